/*
 * Shows legacy alert views, alert controllers and action sheets in windows and checks button
 * numbering, callback order and which window is key. The fixture makes a key main window first; a
 * test then shows its alerts, taps buttons and expects key status to fall back to the window
 * beneath. Button indices tie the pieces together: one number selects the title, the button to tap
 * and the value passed to the callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/VirtualClock.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

namespace kit {
namespace {

class RecordingAlertDelegate : public AlertViewDelegate {
public:
    // Calls are kept as text in arrival order, so one comparison checks order, indices and tag
    // together.
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView& a, int64_t i) override
    {
        // The tag shows that the view handed to the callback is the one the test configured.
        calls.push_back("clicked " + std::to_string(i) + " tag " + std::to_string(a.tag()));
    }
    void willDismissWithButtonIndex(AlertView&, int64_t i) override { calls.push_back("will " + std::to_string(i)); }
    void didDismissWithButtonIndex(AlertView&, int64_t i) override { calls.push_back("did " + std::to_string(i)); }
};

class AlertTest : public testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        mainWindow = Window::create();
        mainWindow->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Key and visible windows are reached through static calls, so hiding this one keeps it
        // from counting as visible in a later test.
        mainWindow->setHidden(true);
        VirtualClockTest::TearDown();
    }
    std::shared_ptr<Window> mainWindow;
};

TEST_F(AlertTest, LegacyAlertIndicesReachTheDelegateAndKeyGoesBack)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    {
        // The cancel title takes index 0 and the listed titles follow, which puts "去看看" at 1.
        auto alert = AlertView::makeWithTitle("已有相同话题", "不能创建相同名称的话题喲~", delegate, "好", {"去看看"});
        alert->setTag(7);
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "去看看");
        alert->show();
    }
    // The shown alert lives on without its maker's reference, in a window above the main one.
    auto key = Window::keyWindow();
    ASSERT_TRUE(key);
    EXPECT_NE(key, mainWindow);
    EXPECT_EQ(key->windowLevel(), Window::levelAlert);
    // The visible windows are ordered from back to front, so the last one is on top.
    EXPECT_EQ(Window::visibleWindows().back(), key);

    auto alertController = std::dynamic_pointer_cast<AlertController>(key->rootViewController());
    ASSERT_TRUE(alertController);
    ASSERT_EQ(alertController->actionButtons().size(), 2u);
    // This takes the path of a touch on the button itself. The clock is not advanced afterwards,
    // so the callbacks, the dismissal and the return of key status must be done when the call
    // returns.
    alertController->actionButtons()[1]->sendActionsForControlEvents(ControlEvents::touchUpInside);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked 1 tag 7", "will 1", "did 1"}));
    EXPECT_EQ(Window::keyWindow(), mainWindow);
    EXPECT_TRUE(key->isHidden());
}

TEST_F(AlertTest, AlertOverAlertStacksAndUnwinds)
{
    // Declared before the controllers because their handlers capture it by reference.
    std::vector<std::string> order;
    auto first = AlertController::alertControllerWithTitle(std::nullopt, "内容长度不能超过500",
                                                           AlertControllerStyle::alert);
    first->addAction(AlertAction::actionWithTitle("确定", AlertActionStyle::defaultStyle,
                                                  [&](AlertAction& a) { order.push_back(a.title()); }));
    first->showInOwnWindow();
    auto firstWindow = Window::keyWindow();

    auto second = AlertController::alertControllerWithTitle("版本更新", "新版本", AlertControllerStyle::alert);
    second->addAction(AlertAction::actionWithTitle("去更新", AlertActionStyle::defaultStyle,
                                                   [&](AlertAction& a) { order.push_back(a.title()); }));
    second->addAction(AlertAction::actionWithTitle("取消", AlertActionStyle::cancel));
    second->addAction(AlertAction::actionWithTitle("多余", AlertActionStyle::cancel)); // refused: one cancel only
    EXPECT_EQ(second->actions().size(), 2u);
    second->showInOwnWindow();
    auto secondWindow = Window::keyWindow();
    EXPECT_NE(secondWindow, firstWindow);
    EXPECT_EQ(Window::visibleWindows().back(), secondWindow);

    // Two actions sit side by side, the cancel one on the left.
    auto buttons = second->actionButtons();
    // Buttons come in the order the actions were added, so index 1 is the cancel action even
    // though it is drawn first from the left.
    EXPECT_LT(buttons[1]->frame().x(), buttons[0]->frame().x());
    EXPECT_EQ(buttons[0]->frame().y(), buttons[1]->frame().y());

    // Closing the upper alert must hand key status to the lower alert, not straight to the main
    // window.
    second->tapActionAtIndex(0);
    EXPECT_EQ(Window::keyWindow(), firstWindow);
    first->tapActionAtIndex(0);
    EXPECT_EQ(Window::keyWindow(), mainWindow);
    EXPECT_EQ(order, (std::vector<std::string>{"去更新", "确定"}));
}

TEST_F(AlertTest, TextInputStyleAndActionSheetIndices)
{
    auto alert = AlertView::makeWithTitle("name", std::nullopt, {}, "取消", {"确定"});
    alert->setAlertViewStyle(AlertViewStyle::plainTextInput);
    // Starts at -1, which is no button index, so a callback that does not arrive is noticed.
    int64_t clicked = -1;
    alert->onClicked = [&](int64_t i) { clicked = i; };
    alert->show();
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    alert->textFieldAtIndex(0)->insertText("abc");
    // This reference lets the text and focus be read after the alert has been dismissed.
    auto field = alert->textFieldAtIndex(0);
    alert->tapButtonAtIndex(1);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_FALSE(field->isFirstResponder());

    auto sheet = ActionSheet::makeWithTitle(std::nullopt, {}, "取消", "删除", {"回复", "复制"});
    // The destructive row comes first, the two plain rows take 1 and 2, and cancel is last at 3.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    std::vector<int64_t> taps;
    sheet->onClicked = [&](int64_t i) { taps.push_back(i); };
    sheet->showInView(mainWindow);
    auto controller = sheet->controller();
    ASSERT_TRUE(controller);
    // Rows stack upwards from the cancel row at the bottom edge.
    auto rows = controller->actionButtons();
    // Both rows are converted to a common coordinate space, since their frames may be relative to
    // different parents.
    Rect cancel = rows[3]->convertRect(rows[3]->bounds(), nullptr);
    Rect copy = rows[2]->convertRect(rows[2]->bounds(), nullptr);
    EXPECT_NEAR(cancel.y() + cancel.height(), mainWindow->bounds().height() - 8, 0.01);
    EXPECT_LT(copy.y(), cancel.y());
    // Index 2 is "复制", after "删除" at 0 and "回复" at 1.
    sheet->tapButtonAtIndex(2);
    EXPECT_EQ(taps, (std::vector<int64_t>{2}));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(Window::keyWindow(), mainWindow);
}

} // namespace
} // namespace kit
