/*
 * Builds a bucket-sorted permutation of a borrowed id array, the bucket being the low bits of each
 * id, and answers lookups by scanning only the probe's bucket. Both index variants share FindId
 * and differ only in bucket count, offset width and storage of the order. m_bucketStart and
 * m_order are filled once by SortIntoBuckets and then only read.
 */
#include "engine/compare/HashNameIndex.h"

#include "engine/compare/BucketSort.h"

namespace velmark {
namespace {

// Masking with buckets - 1 needs a power-of-two bucket count, as 32 and 256 are: with 32 buckets
// id 70 lands in bucket 6.
template <class Offset>
int32_t FindId(const Offset* bucketStart, uint32_t buckets, const Offset* order, uint32_t count, const int32_t* ids,
               int32_t id)
{
    uint32_t begin = 0;
    uint32_t end = 0;
    BucketRange(bucketStart, buckets, count, static_cast<uint32_t>(id) & (buckets - 1), begin, end);
    for (uint32_t p = begin; p < end; ++p) {
        if (ids[order[p]] == id)
            return static_cast<int32_t>(order[p]);
    }
    return HashNameIndex::kNotFound;
}

}  // namespace

// Ids past kMaxEntries are never indexed and so never found.
HashByteNameIndex::HashByteNameIndex(const int32_t* ids, uint32_t count)
    : m_ids(ids), m_count(count < kMaxEntries ? count : kMaxEntries)
{
    uint32_t next[kBuckets];
    SortIntoBuckets(m_bucketStart, kBuckets, m_order, m_count,
                    [ids](uint32_t i) { return static_cast<uint32_t>(ids[i]) & (kBuckets - 1); }, next);
}

int32_t HashByteNameIndex::Find(int32_t id) const
{
    return FindId(m_bucketStart, kBuckets, m_order, m_count, m_ids, id);
}

// m_count is read from m_order.size(), so m_order must stay declared before m_count.
HashWordNameIndex::HashWordNameIndex(const int32_t* ids, uint32_t count)
    : m_order(count < kMaxEntries ? count : kMaxEntries), m_ids(ids), m_count(static_cast<uint32_t>(m_order.size()))
{
    uint32_t next[kBuckets];
    SortIntoBuckets(m_bucketStart, kBuckets, m_order.data(), m_count,
                    [ids](uint32_t i) { return static_cast<uint32_t>(ids[i]) & (kBuckets - 1); }, next);
}

int32_t HashWordNameIndex::Find(int32_t id) const
{
    return FindId(m_bucketStart, kBuckets, m_order.data(), m_count, m_ids, id);
}

}  // namespace velmark
