/*
 * Checks that the tool keeps one button for each place and wraps it in new bar items on each call,
 * with the tap action attached once. Taps run through a shared counter, so a doubled or missing
 * action shows in its value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Controller/Base/XQNavItemTool.h"
#include "kit/graphics/Color.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"

namespace {

TEST(NavItemToolTest, BuildsItsButtonsOnce)
{
    auto target = std::make_shared<int>(0);
    int taps = 0;
    auto tool = XQNavItemTool::makeWithTarget(target, [&taps] { ++taps; });

    auto left = tool->registorLeftItem("取消");
    ASSERT_EQ(left.size(), 2u);
    // A spacer of negative width comes first, so the buttons start at index 1.
    EXPECT_EQ(left[0]->width(), -10);
    EXPECT_EQ(left[1]->customView(), tool->leftButton());
    EXPECT_EQ(tool->leftButton()->frame(), (kit::Rect{0, 0, 44, 44}));
    EXPECT_EQ(tool->leftButton()->titleColorForState(kit::ControlState::normal), kit::Color::fromRGB255(127, 127, 142));

    auto right = tool->registorRightItems("草稿", "发布", kit::Color::fromHex(0xFF4455));
    // The first title goes to the extra button, which comes last in the list.
    ASSERT_EQ(right.size(), 3u);
    EXPECT_EQ(right[1]->customView(), tool->rightButton());
    EXPECT_EQ(right[2]->customView(), tool->rightExtendsButton());
    EXPECT_EQ(tool->rightButton()->titleForState(kit::ControlState::normal), "发布");
    EXPECT_EQ(tool->rightExtendsButton()->titleForState(kit::ControlState::normal), "草稿") << "the inner button";

    // A second call re-titles the same button, in new items, and still sends one action a tap.
    auto again = tool->registorRightItem("完成", kit::Color::whiteColor());
    EXPECT_EQ(again[1]->customView(), tool->rightButton());
    EXPECT_NE(again[1], right[1]);
    EXPECT_EQ(tool->rightButton()->titleForState(kit::ControlState::normal), "完成");
    tool->rightButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    // Had the second call attached the action again, this one tap would have counted 2.
    EXPECT_EQ(taps, 1);
    tool->rightExtendsButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(taps, 1) << "the extra button has no action of the tool's";
    tool->leftButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(taps, 2);

    // This drops the only strong reference, so the silence that follows also shows that the tool
    // does not keep its target alive.
    target.reset();
    tool->rightButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(taps, 2) << "a tool outliving its target sends nothing";
}

} // namespace
