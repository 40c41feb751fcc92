/*
 * Checks a cache of measured sizes keyed by identifier, width and row: when it calls the measuring
 * closure, what each kind of invalidation removes, and how it sheds entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/FittingSizeCache.h"

namespace kit {
namespace {

TEST(FittingSizeCache, MeasuresEachRowOnceAtEachWidth)
{
    FittingSizeCache cache;
    int measured = 0;
    // Each closure returns its own height and counts its calls, so a result shows which
    // measurement it came from. A height of 999 would mean the cached 80 was ignored.
    auto measure = [&](double height) {
        return [&measured, height] {
            ++measured;
            return Size{320, height};
        };
    };
    EXPECT_EQ(cache.fittingSize("cell", 320, "row-1", measure(80)), (Size{320, 80}));
    EXPECT_EQ(cache.fittingSize("cell", 320, "row-1", measure(999)), (Size{320, 80}));
    EXPECT_EQ(measured, 1);
    // Another width, identifier or row is another size.
    cache.fittingSize("cell", 375, "row-1", measure(70));
    cache.fittingSize("other", 320, "row-1", measure(60));
    cache.fittingSize("cell", 320, "row-2", measure(50));
    EXPECT_EQ(measured, 4);
    // The closure would give 0, so 70 can come from the cache alone.
    EXPECT_EQ(cache.fittingSize("cell", 375, "row-1", measure(0)).height, 70);

    // A row whose content changed is measured again; so is everything of an identifier.
    cache.invalidate("cell", "row-1");
    EXPECT_FALSE(cache.contains("cell", 320, "row-1"));
    EXPECT_FALSE(cache.contains("cell", 375, "row-1"));
    EXPECT_TRUE(cache.contains("other", 320, "row-1"));
    EXPECT_TRUE(cache.contains("cell", 320, "row-2"));
    cache.invalidateIdentifier("cell");
    EXPECT_FALSE(cache.contains("cell", 320, "row-2"));
    // What remains is the entry of "other", untouched by both invalidations.
    EXPECT_EQ(cache.count(), 1u);
}

TEST(FittingSizeCache, StaysWithinItsLimitAndEmptiesOnAMemoryWarning)
{
    FittingSizeCache cache;
    cache.setCountLimit(2);
    // Three rows against a limit of two force one entry out.
    for (int row = 0; row < 3; ++row)
        cache.fittingSize("cell", 320, "row-" + std::to_string(row), [] { return Size{1, 1}; });
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_FALSE(cache.contains("cell", 320, "row-0")); // the oldest went first
    EXPECT_TRUE(cache.contains("cell", 320, "row-2"));

    // The test never connects the cache to the notification, so the cache has to be listening by
    // itself.
    NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.count(), 0u);
}

} // namespace
} // namespace kit
