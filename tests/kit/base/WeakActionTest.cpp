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

struct Other final : Base {};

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

// The owner held as its base (the weak_from_this() of a base class): the method runs only on an
// owner of the method's class, and not once it is gone.
TEST(WeakActionTest, AnOwnerHeldAsItsBaseIsCalledOnlyAsTheMethodsClass)
{
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Base> held = screen;
    std::function<void(const std::string&, int)> select = kit::weakAction(held, &Screen::select);
    select("row", 5);
    EXPECT_EQ(screen->last, "row:5");
    EXPECT_EQ(screen.use_count(), 1) << "the handler does not keep the owner alive";

    auto other = std::make_shared<Other>();
    std::weak_ptr<Base> notAScreen = other;
    std::function<void(const std::string&, int)> misplaced = kit::weakAction(notAScreen, &Screen::select);
    misplaced("row", 6); // an owner of another class: nothing is called

    screen.reset();
    select("row", 7); // gone: nothing to call, no crash
}

} // namespace
