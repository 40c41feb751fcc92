// Checks of a reply list whose rows are measured as they come on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/ui/TableView.h"

namespace kiv_test {

// Every row of `section` on screen has its reply's measured height, its cell stands where the table
// places it, and the rows next to it join it without a gap or an overlap. Returns how many were
// shown. `Reply` holds the measured height in `height` (0 until measured).
template <typename Reply> size_t checkShownRowsMeasured(kit::TableView& table,
                                                        const std::vector<std::shared_ptr<Reply>>& replies,
                                                        int64_t section, const std::string& where)
{
    SCOPED_TRACE(where);
    size_t shown = 0;
    for (const auto& path : table.indexPathsForVisibleRows()) {
        if (path.section != section)
            continue;
        ++shown;
        const auto& reply = replies[static_cast<size_t>(path.row)];
        kit::Rect rect = table.rectForRowAtIndexPath(path);
        EXPECT_GT(reply->height, 0) << path.row;
        EXPECT_DOUBLE_EQ(rect.height(), reply->height) << path.row;
        // The shown cell stands there (its frame is aligned to the screen's pixels).
        kit::Rect frame = table.cellForRowAtIndexPath(path)->frame();
        EXPECT_NEAR(frame.y(), rect.y(), 0.5) << path.row;
        EXPECT_NEAR(frame.height(), rect.height(), 0.5) << path.row;
        if (path.row > 0) {
            kit::Rect above = table.rectForRowAtIndexPath(kit::IndexPath::forRow(path.row - 1, section));
            EXPECT_DOUBLE_EQ(above.y() + above.height(), rect.y()) << path.row;
        }
        if (path.row + 1 < static_cast<int64_t>(replies.size())) {
            EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(kit::IndexPath::forRow(path.row + 1, section)).y(),
                             rect.y() + rect.height())
                << path.row;
        }
    }
    return shown;
}

} // namespace kiv_test
