#pragma once
// The bounds of a load grow with the bytes it reads: every input it opens (the document, its
// DTDs, external entities and schemas, from files or fetched) reports its size to the meter of
// the load running on the same thread.
#include <cstdint>

namespace velmark {

class InputMeter {
public:
    virtual ~InputMeter() = default;
    virtual void AddInput(uint64_t bytes) = 0;
};

// Reports `bytes` read by the load running on this thread (nothing outside a load).
void NoteInputBytes(uint64_t bytes);

// Makes `meter` the meter of this thread while the object lives.
class ScopedInputMeter {
public:
    explicit ScopedInputMeter(InputMeter& meter);
    ~ScopedInputMeter();
    ScopedInputMeter(const ScopedInputMeter&) = delete;
    ScopedInputMeter& operator=(const ScopedInputMeter&) = delete;

private:
    InputMeter* m_previous;
};

}  // namespace velmark
