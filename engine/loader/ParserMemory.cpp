/*
 * Each block handed out carries a Block header just before it and is linked into a ring headed by
 * m_list, so m_held and the ring always describe the same blocks; allocate refuses any request
 * larger than the room left under m_limit, and deallocate steps back one header from the pointer
 * it was given to unlink the block and subtract its size.
 */
#include "engine/loader/ParserMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>

namespace velmark {

ParserMemory::ParserMemory() : m_list{&m_list, &m_list, 0} {}

void ParserMemory::StartLoad(uint64_t budget)
{
    // The sum saturates instead of wrapping: with m_held at 100 and a budget of UINT64_MAX - 50,
    // the limit becomes UINT64_MAX.
    m_limit = (UINT64_MAX - m_held > budget) ? m_held + budget : UINT64_MAX;
    m_exhausted = false;
}

xercesc::MemoryManager* ParserMemory::getExceptionMemoryManager()
{
    // Exceptions must still be raised when the budget is spent.
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* ParserMemory::allocate(XMLSize_t size)
{
    // m_held never passes m_limit (StartLoad and Extend only raise the limit, and this check keeps
    // allocations under it), so the difference cannot wrap.
    if (size > m_limit - m_held) {
        m_exhausted = true;
        throw xercesc::OutOfMemoryException();
    }
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    // A failed malloc leaves m_exhausted false: Exhausted reports only refusals by the budget.
    if (!block)
        throw xercesc::OutOfMemoryException();
    block->size = size;
    block->prev = &m_list;
    block->next = m_list.next;
    m_list.next->prev = block;
    m_list.next = block;
    m_held += size;
    return block + 1;
}

void ParserMemory::deallocate(void* p)
{
    if (!p)
        return;
    Block* block = static_cast<Block*>(p) - 1;
    block->prev->next = block->next;
    block->next->prev = block->prev;
    m_held -= block->size;
    std::free(block);
}

void ParserMemory::ReleaseAll()
{
    // Each deallocate unlinks the head's next block, so the loop ends once the ring closes on the
    // head again.
    while (m_list.next != &m_list)
        deallocate(m_list.next + 1);
}

}  // namespace velmark
