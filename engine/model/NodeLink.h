#pragma once
// A link from one element record to another (parent, child, sibling, partner), or to an array of
// words in a document's pool, in 32 bits: the target's distance from the start of the PageSpace,
// in 8-byte steps, where all records and pools of all documents lie. It reads and writes like a
// pointer: `node->firstChild->name`, assignment from a pointer, comparison with one and with
// nullptr. Only targets inside the span, 8-aligned, can be linked.
#include "engine/model/PageSpace.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace velmark {

struct XMLNode;

template <class T>
class SpanLink {
public:
    SpanLink() = default;
    SpanLink(std::nullptr_t) {}
    explicit SpanLink(T* target) : m_step(Encode(target)) {}

    SpanLink& operator=(T* target)
    {
        m_step = Encode(target);
        return *this;
    }
    SpanLink& operator=(std::nullptr_t)
    {
        m_step = 0;
        return *this;
    }

    T* Get() const { return m_step ? At() : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return At(); }
    T& operator*() const { return *At(); }
    T& operator[](size_t i) const { return At()[i]; }
    explicit operator bool() const { return m_step != 0; }

private:
    T* At() const { return reinterpret_cast<T*>(PageSpace::Start() + size_t(m_step) * PageSpace::kStep); }
    static uint32_t Encode(const T* target)
    {
        if (!target)
            return 0;
        const auto* at = reinterpret_cast<const std::byte*>(target);
        assert(at > PageSpace::Start() && (at - PageSpace::Start()) % PageSpace::kStep == 0);
        return static_cast<uint32_t>(static_cast<size_t>(at - PageSpace::Start()) / PageSpace::kStep);
    }

    uint32_t m_step = 0;
};

using NodeLink = SpanLink<XMLNode>;

}  // namespace velmark
