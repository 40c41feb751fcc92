#include "kit/base/WeakAction.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Base {
    virtual ~Base() = default;
    int taps = 0;
    void tap() { ++taps; }
};

struct Screen final : Base {
    std::string last;
    void select(const std::string& text, int row) { last = text + ":" + std::to_string(row); }
};

TEST(WeakActionTest, CallsTheOwnerWhileItLivesAndNothingAfter)
{
    auto screen = std::make_shared<Screen>();
    std::function<void()> tap = kit::weakAction(screen, &Base::tap);
    std::function<void(const std::string&, int)> select = kit::weakAction(screen, &Screen::select);
    tap();
    tap();
    select("row", 3);
    EXPECT_EQ(screen->taps, 2);
    EXPECT_EQ(screen->last, "row:3");

    EXPECT_EQ(screen.use_count(), 1) << "the handlers do not keep the owner alive";
    std::weak_ptr<Screen> gone = screen;
    screen.reset();
    EXPECT_TRUE(gone.expired());
    tap(); // nothing to call, no crash
    select("row", 4);
}

} // namespace
