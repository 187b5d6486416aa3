#pragma once
// Indexes over an array of name ids (the child groups of an element), for pairing the groups of
// two elements with many distinct child names. The caller owns the id array.
// HashByteNameIndex holds below 256 ids (32 buckets), HashWordNameIndex up to 65535 (256 buckets,
// by the low byte of the id, which is the name's bucket in the name table).
#include <cstdint>
#include <vector>

namespace velmark {

class HashNameIndex {
public:
    static constexpr int32_t kNotFound = -1;

    HashNameIndex() = default;
    HashNameIndex(const HashNameIndex&) = delete;
    HashNameIndex& operator=(const HashNameIndex&) = delete;
    virtual ~HashNameIndex() = default;

    // Index of the first entry equal to `id`, or kNotFound.
    virtual int32_t Find(int32_t id) const = 0;
};

class HashByteNameIndex final : public HashNameIndex {
public:
    static constexpr uint32_t kMaxEntries = 255;
    static constexpr uint32_t kBuckets = 32;

    // `count` at most kMaxEntries; `ids` must outlive the index.
    HashByteNameIndex(const int32_t* ids, uint32_t count);
    int32_t Find(int32_t id) const override;

private:
    uint8_t m_bucketStart[kBuckets];
    uint8_t m_order[kMaxEntries];
    const int32_t* m_ids;
    uint32_t m_count;
};

class HashWordNameIndex final : public HashNameIndex {
public:
    static constexpr uint32_t kMaxEntries = 65535;
    static constexpr uint32_t kBuckets = 256;

    HashWordNameIndex(const int32_t* ids, uint32_t count);
    int32_t Find(int32_t id) const override;

private:
    uint16_t m_bucketStart[kBuckets];
    std::vector<uint16_t> m_order;
    const int32_t* m_ids;
    uint32_t m_count;
};

// Calls use(index) with the variant that fits `count` ids (at most 65535), built on the stack.
template <class Use>
void WithNameIndex(const int32_t* ids, uint32_t count, Use&& use)
{
    if (count <= HashByteNameIndex::kMaxEntries) {
        const HashByteNameIndex index(ids, count);
        use(static_cast<const HashNameIndex&>(index));
    } else {
        const HashWordNameIndex index(ids, count);
        use(static_cast<const HashNameIndex&>(index));
    }
}

}  // namespace velmark
