/*
 * Keeps each thread's current meter in a thread-local pointer; each scope restores the previous
 * one, so scopes nest.
 */
#include "engine/loader/InputMeter.h"

namespace velmark {
namespace {
thread_local InputMeter* t_meter = nullptr;
}

void NoteInputBytes(uint64_t bytes)
{
    if (t_meter)
        t_meter->AddInput(bytes);
}

ScopedInputMeter::ScopedInputMeter(InputMeter& meter) : m_previous(t_meter) { t_meter = &meter; }

ScopedInputMeter::~ScopedInputMeter() { t_meter = m_previous; }

}  // namespace velmark
