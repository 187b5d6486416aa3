#pragma once
// The memory manager of the loader's parser: it counts what the parser holds and refuses
// allocations beyond the budget of the current load with the parser's own out-of-memory
// exception, which ends the parse. Entity expansion inside one attribute value grows a parser
// buffer before any handler sees it; this is the bound that stops it.
//
// It also keeps every block it hands out on a list, so that what the parser never returns is
// freed once the parser itself is gone: the parser library of this platform leaves one record
// behind for every external DTD it reads.
#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <cstdint>

namespace velmark {

class ParserMemory : public xercesc::MemoryManager {
public:
    ParserMemory();
    ~ParserMemory() override { ReleaseAll(); }
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;

    // Starts a load that may hold `budget` bytes beyond what the parser holds now.
    void StartLoad(uint64_t budget);
    // Lets the current load hold `bytes` more.
    void Extend(uint64_t bytes) { m_limit = (UINT64_MAX - m_limit > bytes) ? m_limit + bytes : UINT64_MAX; }
    // True when the budget of the current load refused an allocation.
    bool Exhausted() const { return m_exhausted; }
    // Bytes handed out and not returned.
    uint64_t Held() const { return m_held; }
    // Frees every block not returned. Only when no parser that used this manager exists.
    void ReleaseAll();

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

private:
    struct alignas(16) Block {
        Block* prev;
        Block* next;
        size_t size;
    };

    Block m_list;  // the list head: its prev and next close the ring
    uint64_t m_held = 0;
    uint64_t m_limit = UINT64_MAX;
    bool m_exhausted = false;
};

}  // namespace velmark
