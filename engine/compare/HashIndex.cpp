#include "engine/compare/HashIndex.h"

#include "engine/compare/BucketSort.h"
#include "engine/compare/Identity.h"

#include <algorithm>
#include <bit>

namespace velmark {
namespace {

// The cursor of a bucket passes the entries at its front that are matched (null): they stay null
// while the index is in use, so a run of identical entries is taken one after the other without
// scanning the taken ones again.
template <class Offset>
int32_t FindIn(const Offset* bucketStart, Offset* cursor, uint32_t buckets, const Offset* order, uint32_t count,
               XMLNode* const* nodes, const EngineSettings& settings, const XMLNode& probe, uint32_t mask,
               uint64_t& examined)
{
    uint32_t begin = 0;
    uint32_t end = 0;
    const uint32_t b = IndexKey(probe, settings) & mask;
    BucketRange(bucketStart, buckets, count, b, begin, end);
    begin = cursor[b];
    while (begin < end && !nodes[order[begin]])
        ++begin;
    examined += begin - cursor[b];
    cursor[b] = static_cast<Offset>(begin);
    for (uint32_t p = begin; p < end; ++p) {
        ++examined;
        const uint32_t j = order[p];
        if (IsIdentical(probe, nodes[j], settings))
            return static_cast<int32_t>(j);
    }
    return HashIndex::kNotFound;
}

// Bucket of entry i; entries already matched (null) go to bucket 0 and are never returned.
auto BucketOfNode(XMLNode* const* nodes, const EngineSettings& settings, uint32_t mask)
{
    return [nodes, &settings, mask](uint32_t i) { return nodes[i] ? IndexKey(*nodes[i], settings) & mask : 0u; };
}

}  // namespace

HashByteIndex::HashByteIndex(XMLNode* const* nodes, uint32_t count, const EngineSettings& settings)
    : m_count(count < kMaxEntries ? count : kMaxEntries), m_nodes(nodes), m_settings(settings)
{
    uint32_t next[kBuckets];
    SortIntoBuckets(m_bucketStart, kBuckets, m_order, m_count, BucketOfNode(nodes, settings, kBuckets - 1), next);
    std::copy(m_bucketStart, m_bucketStart + kBuckets, m_cursor);
}

int32_t HashByteIndex::Find(const XMLNode& probe) const
{
    return FindIn(m_bucketStart, m_cursor, kBuckets, m_order, m_count, m_nodes, m_settings, probe, kBuckets - 1,
                  m_examined);
}

HashWordIndex::HashWordIndex(XMLNode* const* nodes, uint32_t count, const EngineSettings& settings)
    : m_order(count < kMaxEntries ? count : kMaxEntries),
      m_count(static_cast<uint32_t>(m_order.size())),
      m_nodes(nodes),
      m_settings(settings)
{
    uint32_t next[kBuckets];
    SortIntoBuckets(m_bucketStart, kBuckets, m_order.data(), m_count, BucketOfNode(nodes, settings, kBuckets - 1), next);
    std::copy(m_bucketStart, m_bucketStart + kBuckets, m_cursor);
}

int32_t HashWordIndex::Find(const XMLNode& probe) const
{
    return FindIn(m_bucketStart, m_cursor, kBuckets, m_order.data(), m_count, m_nodes, m_settings, probe,
                  kBuckets - 1, m_examined);
}

// About two entries per bucket: a long list of records keeps lookups short.
HashLargeIndex::HashLargeIndex(XMLNode* const* nodes, uint32_t count, const EngineSettings& settings)
    : m_mask(std::bit_ceil(std::max(count / 2u, 256u)) - 1u),
      m_bucketStart(m_mask + 1u),
      m_order(count),
      m_count(count),
      m_nodes(nodes),
      m_settings(settings)
{
    std::vector<uint32_t> next(m_mask + 1u);
    SortIntoBuckets(m_bucketStart.data(), m_mask + 1u, m_order.data(), m_count, BucketOfNode(nodes, settings, m_mask),
                    next.data());
    m_cursor = m_bucketStart;
}

int32_t HashLargeIndex::Find(const XMLNode& probe) const
{
    return FindIn(m_bucketStart.data(), m_cursor.data(), m_mask + 1u, m_order.data(), m_count, m_nodes, m_settings,
                  probe, m_mask, m_examined);
}

}  // namespace velmark
