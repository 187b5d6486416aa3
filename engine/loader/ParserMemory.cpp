#include "engine/loader/ParserMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <cstring>

namespace velmark {

void ParserMemory::StartLoad(uint64_t budget)
{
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
    if (size > m_limit - m_held) {
        m_exhausted = true;
        throw xercesc::OutOfMemoryException();
    }
    void* block = std::malloc(size + kHeader);
    if (!block)
        throw xercesc::OutOfMemoryException();
    std::memcpy(block, &size, sizeof size);
    m_held += size;
    return static_cast<char*>(block) + kHeader;
}

void ParserMemory::deallocate(void* p)
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - kHeader;
    XMLSize_t size = 0;
    std::memcpy(&size, block, sizeof size);
    m_held -= size;
    std::free(block);
}

}  // namespace velmark
