#pragma once
// Indexes over an array of element pointers, keyed by each element's hash-index key (IndexKey).
// They replace linear scans for long child lists. The caller owns the indexed array and sets
// matched entries to null while the index is in use (and never back); Find skips them.
//
// Variants by size: HashByteIndex below 256 entries (32 buckets, one byte per entry),
// HashWordIndex up to 65535 entries (256 buckets, two bytes per entry), HashLargeIndex above
// (buckets in proportion to the entries, four bytes per entry).
#include "engine/compare/EngineSettings.h"

#include <cstdint>
#include <vector>

namespace velmark {

struct XMLNode;

class HashIndex {
public:
    static constexpr int32_t kNotFound = -1;

    HashIndex() = default;
    HashIndex(const HashIndex&) = delete;
    HashIndex& operator=(const HashIndex&) = delete;
    virtual ~HashIndex() = default;

    // Index into the indexed array of the earliest entry, in array order, that is not null and
    // identical to `probe` (IsIdentical); kNotFound when none is.
    virtual int32_t Find(const XMLNode& probe) const = 0;

    // Entries looked at by all lookups so far. Taking every entry of a run of identical ones, in
    // order, looks at each about once.
    uint64_t Examined() const { return m_examined; }

protected:
    mutable uint64_t m_examined = 0;
};

class HashByteIndex final : public HashIndex {
public:
    static constexpr uint32_t kMaxEntries = 255;
    static constexpr uint32_t kBuckets = 32;

    // `count` at most kMaxEntries; `nodes` and `settings` must outlive the index.
    HashByteIndex(XMLNode* const* nodes, uint32_t count, const EngineSettings& settings);
    int32_t Find(const XMLNode& probe) const override;

private:
    uint8_t m_bucketStart[kBuckets];
    mutable uint8_t m_cursor[kBuckets];  // per bucket: the first entry that may still be unmatched
    uint8_t m_order[kMaxEntries];
    uint32_t m_count;
    XMLNode* const* m_nodes;
    const EngineSettings& m_settings;
};

class HashWordIndex final : public HashIndex {
public:
    static constexpr uint32_t kMaxEntries = 65535;
    static constexpr uint32_t kBuckets = 256;

    HashWordIndex(XMLNode* const* nodes, uint32_t count, const EngineSettings& settings);
    int32_t Find(const XMLNode& probe) const override;

private:
    uint16_t m_bucketStart[kBuckets];
    mutable uint16_t m_cursor[kBuckets];
    std::vector<uint16_t> m_order;
    uint32_t m_count;
    XMLNode* const* m_nodes;
    const EngineSettings& m_settings;
};

class HashLargeIndex final : public HashIndex {
public:
    HashLargeIndex(XMLNode* const* nodes, uint32_t count, const EngineSettings& settings);
    int32_t Find(const XMLNode& probe) const override;

private:
    uint32_t m_mask;
    std::vector<uint32_t> m_bucketStart;
    mutable std::vector<uint32_t> m_cursor;
    std::vector<uint32_t> m_order;
    uint32_t m_count;
    XMLNode* const* m_nodes;
    const EngineSettings& m_settings;
};

// Calls use(index) with the variant that fits `count` entries, built on the stack.
template <class Use>
void WithHashIndex(XMLNode* const* nodes, uint32_t count, const EngineSettings& settings, Use&& use)
{
    if (count <= HashByteIndex::kMaxEntries) {
        const HashByteIndex index(nodes, count, settings);
        use(static_cast<const HashIndex&>(index));
    } else if (count <= HashWordIndex::kMaxEntries) {
        const HashWordIndex index(nodes, count, settings);
        use(static_cast<const HashIndex&>(index));
    } else {
        const HashLargeIndex index(nodes, count, settings);
        use(static_cast<const HashIndex&>(index));
    }
}

}  // namespace velmark
