/*
 * Checks that LruCache keeps at most its given number of entries, counting a find as a use.
 * Inserting past the limit drops the entry least lately inserted or found, and inserting an
 * existing key replaces its value without growing the cache.
 */
#include "word/layout/lru_cache.h"

#include <gtest/gtest.h>

namespace lindenmoor {
namespace {

TEST(LruCache, StaysWithinItsSizeForgettingWhatWasUsedLeastLately)
{
    LruCache<int> cache(3);
    cache.insert("a", 1);
    cache.insert("b", 2);
    cache.insert("c", 3);
    EXPECT_EQ(cache.find("a"), 1); // now the most lately used
    cache.insert("d", 4); // "b" goes
    EXPECT_EQ(cache.find("b"), std::nullopt);
    EXPECT_EQ(cache.find("a"), 1);
    EXPECT_EQ(cache.find("c"), 3);
    EXPECT_EQ(cache.find("d"), 4);
    cache.insert("c", 30); // replaced, not added
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("c"), 30);

    // A long run of new keys keeps the size fixed at 3 and leaves the newest key findable.
    for (int i = 0; i < 100000; ++i)
        cache.insert("U+" + std::to_string(i), i);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("U+99999"), 99999);
}

} // namespace
} // namespace lindenmoor
