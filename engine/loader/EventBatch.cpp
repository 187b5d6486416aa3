#include "engine/loader/EventBatch.h"

#include <algorithm>

namespace velmark {

void EventBatch::Grow(size_t more)
{
    // Grows to the largest of double the capacity, the needed size and 4096 units; from empty,
    // Reserve(5) gives 4096.
    const size_t capacity = std::max({m_capacity * 2, m_size + more, size_t(4096)});
    std::unique_ptr<char16_t[]> data(new char16_t[capacity]);
    if (m_size)
        std::memcpy(data.get(), m_data.get(), m_size * sizeof(char16_t));
    m_data = std::move(data);
    m_capacity = capacity;
}

}  // namespace velmark
