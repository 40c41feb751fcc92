/*
 * Checks a multi-line text view in two ways: typed input with a delegate that turns a line break
 * into a send, and layout, where content height and scroll offset follow the text. Typing needs
 * the view to be first responder; the layout test sets text directly and needs no keyboard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/TypeText.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextView.h"

namespace kit {
namespace {

// Sends on a line break instead of inserting it, as the chat composer does.
class SendOnReturn : public TextViewDelegate {
public:
    int sends = 0;
    int changes = 0;
    bool shouldChangeTextInRange(TextView&, TextRange, const std::string& text) override
    {
        if (text == "\n") {
            ++sends;
            return false;
        }
        return true;
    }
    void textViewDidChange(TextView&) override { ++changes; }
};

class TextViewTest : public testing::VirtualClockTest {
protected:
    void TearDown() override
    {
        Keyboard::resetForTesting();
        VirtualClockTest::TearDown();
    }
};

TEST_F(TextViewTest, LineBreakVetoAndPreEditText)
{
    auto view = TextView::create({0, 0, 200, 40});
    auto delegate = std::make_shared<SendOnReturn>();
    view->setDelegate(delegate);
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    testing::typeText("hi");
    testing::pressReturn();
    EXPECT_EQ(view->text(), "hi");
    EXPECT_EQ(delegate->sends, 1);

    testing::typeMarkedText("ni");
    EXPECT_EQ(view->text(), "hini");
    EXPECT_TRUE(view->markedTextRange());
    testing::commitMarkedText("你");
    EXPECT_EQ(view->text(), "hi你");
    // Counts h, i, the pre-edit "ni" and the commit. The vetoed line break adds nothing.
    EXPECT_EQ(delegate->changes, 4);
    view->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextViewTest, GrowsAndScrollsToTheLastLine)
{
    auto view = TextView::create({0, 0, 200, 40});
    // Set before measuring, so both heights compared below use the same font.
    view->setFont(Font::systemFont(16));
    double oneLine = view->contentSize().height;
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "word ";
    view->setText(longText);
    EXPECT_GT(view->contentSize().height, oneLine * 3);
    // An empty range at the end stands for the caret after the last character. The greatest offset
    // is the content height less the 40-point frame.
    view->scrollRangeToVisible({utf16Length(longText), 0});
    EXPECT_NEAR(view->contentOffset().y, view->contentSize().height - 40, 1.0);
    // An offset above the top is clamped to 0.
    view->setContentOffset({0, -50});
    EXPECT_EQ(view->contentOffset().y, 0);
}

} // namespace
} // namespace kit
