#pragma once
// The memory manager of the loader's parser: it counts what the parser holds and refuses
// allocations beyond the budget of the current load with the parser's own out-of-memory
// exception, which ends the parse. Entity expansion inside one attribute value grows a parser
// buffer before any handler sees it; this is the bound that stops it.
#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <cstdint>

namespace velmark {

class ParserMemory : public xercesc::MemoryManager {
public:
    // Starts a load that may hold `budget` bytes beyond what the parser holds now.
    void StartLoad(uint64_t budget);
    // Lets the current load hold `bytes` more.
    void Extend(uint64_t bytes) { m_limit = (UINT64_MAX - m_limit > bytes) ? m_limit + bytes : UINT64_MAX; }
    // True when the budget of the current load refused an allocation.
    bool Exhausted() const { return m_exhausted; }

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

private:
    static constexpr size_t kHeader = 16;  // keeps the size; preserves malloc's alignment
    uint64_t m_held = 0;
    uint64_t m_limit = UINT64_MAX;
    bool m_exhausted = false;
};

}  // namespace velmark
