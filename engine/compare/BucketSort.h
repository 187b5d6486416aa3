#pragma once
// Counting sort of index entries into a fixed number of buckets, shared by the hash indexes:
// one pass counts the entries per bucket, one places them. Inside a bucket the entries keep
// their array order, so a lookup that takes the first match finds the earliest entry.
#include <algorithm>
#include <cstdint>

namespace velmark {

// bucketStart[b] = number of entries in the buckets before b; order lists the entry indexes
// bucket by bucket. `next` is scratch of `buckets` counters.
template <class Offset, class BucketOf>
void SortIntoBuckets(Offset* bucketStart, uint32_t buckets, Offset* order, uint32_t count,
                     BucketOf&& bucketOf, uint32_t* next)
{
    std::fill(next, next + buckets, 0u);
    for (uint32_t i = 0; i < count; ++i)
        ++next[bucketOf(i)];
    uint32_t sum = 0;
    for (uint32_t b = 0; b < buckets; ++b) {
        bucketStart[b] = static_cast<Offset>(sum);
        const uint32_t inBucket = next[b];
        next[b] = sum;
        sum += inBucket;
    }
    for (uint32_t i = 0; i < count; ++i)
        order[next[bucketOf(i)]++] = static_cast<Offset>(i);
}

// The order positions of bucket b: from its start up to the next bucket's start, or up to
// `count` for the last bucket.
template <class Offset>
inline void BucketRange(const Offset* bucketStart, uint32_t buckets, uint32_t count, uint32_t b,
                        uint32_t& begin, uint32_t& end)
{
    begin = bucketStart[b];
    end = (b + 1 < buckets) ? bucketStart[b + 1] : count;
}

}  // namespace velmark
