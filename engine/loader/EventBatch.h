#pragma once
// The parser's content events of one stretch of a document, written down in a compact form so
// the tree can be built from them later, possibly on another thread. Each event is a kind unit
// followed by its data; numbers take two units, strings a four-unit length and their units.
// Positions are line and column as the parser's locator gives them.
//
//   Start  the position before the start tag (after the parser's previous event), the name, the
//          attribute count, then per attribute its name and its value
//   End    the position after the end tag
//   Text   the characters
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace velmark {

enum class LoadEvent : char16_t { Start = 1, End, Text };

class EventBatch {
public:
    EventBatch() = default;
    // An empty batch with room for `units` units of events.
    explicit EventBatch(size_t units) { Grow(units); }
    EventBatch(EventBatch&&) noexcept = default;
    EventBatch& operator=(EventBatch&&) noexcept = default;

    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_capacity; }
    bool Empty() const { return m_size == 0; }
    void Clear() { m_size = 0; }
    // Drops the events written after the batch had `size` units.
    void Truncate(size_t size) { m_size = size < m_size ? size : m_size; }
    const char16_t* Data() const { return m_data.get(); }

    // Writing one event: Begin (with a position for Start and End), then its numbers and strings.
    void Begin(LoadEvent kind, int32_t line, int32_t column)
    {
        Reserve(5);
        char16_t* p = m_data.get() + m_size;
        p[0] = static_cast<char16_t>(kind);
        Store32(p + 1, static_cast<uint32_t>(line));
        Store32(p + 3, static_cast<uint32_t>(column));
        m_size += 5;
    }
    void Begin(LoadEvent kind)
    {
        Reserve(1);
        m_data[m_size++] = static_cast<char16_t>(kind);
    }
    void Put32(uint32_t value)
    {
        Reserve(2);
        Store32(m_data.get() + m_size, value);
        m_size += 2;
    }
    void PutString(std::u16string_view text)
    {
        Reserve(4 + text.size());
        char16_t* p = m_data.get() + m_size;
        const uint64_t n = text.size();
        Store32(p, static_cast<uint32_t>(n));
        Store32(p + 2, static_cast<uint32_t>(n >> 32));
        // Names and most values are short: copied in place rather than through a library call.
        if (text.size() <= 16) {
            for (size_t i = 0; i < text.size(); ++i)
                p[4 + i] = text[i];
        } else {
            std::memcpy(p + 4, text.data(), text.size() * sizeof(char16_t));
        }
        m_size += 4 + text.size();
    }

    // A NUL-terminated string (null for an empty one), measured while it is copied; returns
    // its length.
    size_t PutCString(const char16_t* text)
    {
        Reserve(4 + kShortString);
        const size_t head = m_size;
        m_size += 4;
        if (text)
            CopyCString(text);
        const uint64_t n = m_size - head - 4;
        Store32(m_data.get() + head, static_cast<uint32_t>(n));
        Store32(m_data.get() + head + 2, static_cast<uint32_t>(n >> 32));
        return static_cast<size_t>(n);
    }

private:
    static constexpr size_t kShortString = 64;

    static void Store32(char16_t* p, uint32_t value)
    {
        p[0] = static_cast<char16_t>(value);
        p[1] = static_cast<char16_t>(value >> 16);
    }
    // Appends the units of `text` up to its terminator; each unit is read only once the one
    // before it is known not to end the text.
    void CopyCString(const char16_t* text)
    {
        for (;;) {
            char16_t* p = m_data.get() + m_size;
            const char16_t* const end = m_data.get() + m_capacity;
            while (end - p >= 4) {
                if ((p[0] = text[0]) == 0)
                    goto ended0;
                if ((p[1] = text[1]) == 0)
                    goto ended1;
                if ((p[2] = text[2]) == 0)
                    goto ended2;
                if ((p[3] = text[3]) == 0)
                    goto ended3;
                p += 4;
                text += 4;
            }
            while (p != end) {
                if ((*p = *text) == 0)
                    goto ended0;
                ++p;
                ++text;
            }
            m_size = static_cast<size_t>(p - m_data.get());
            Grow(kShortString);
            continue;
        ended3:
            ++p;
        ended2:
            ++p;
        ended1:
            ++p;
        ended0:
            m_size = static_cast<size_t>(p - m_data.get());
            return;
        }
    }
    void Reserve(size_t more)
    {
        if (m_capacity - m_size < more)
            Grow(more);
    }
    void Grow(size_t more);

    std::unique_ptr<char16_t[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Reads the events of a batch in order.
class EventReader {
public:
    explicit EventReader(const EventBatch& batch) : m_p(batch.Data()), m_end(batch.Data() + batch.Size()) {}

    bool AtEnd() const { return m_p == m_end; }
    LoadEvent Kind() { return static_cast<LoadEvent>(*m_p++); }
    uint32_t Get32()
    {
        const uint32_t value = uint32_t(m_p[0]) | (uint32_t(m_p[1]) << 16);
        m_p += 2;
        return value;
    }
    int32_t GetInt() { return static_cast<int32_t>(Get32()); }
    std::u16string_view GetString()
    {
        const uint64_t low = Get32();
        const uint64_t n = low | (uint64_t(Get32()) << 32);
        const std::u16string_view text(m_p, static_cast<size_t>(n));
        m_p += n;
        return text;
    }

private:
    const char16_t* m_p;
    const char16_t* m_end;
};

}  // namespace velmark
