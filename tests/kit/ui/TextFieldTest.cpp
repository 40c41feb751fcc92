/*
 * Drives a text field with simulated typing and checks what its delegate is asked, which control
 * events fire, how pre-edit text behaves and what the keyboard posts. The fixture gives each test
 * a fresh field with a recording delegate, under a virtual clock. The typing helpers take no field
 * argument: they act on the field being edited, so a test must make its field first responder
 * before it types. Keyboard, main screen and pasteboard are shared objects, so state left in them
 * can reach a later test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/testing/TypeText.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Button.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"

namespace kit {
namespace {

using testing::typeText;

// A delegate that limits the text to `limit` UTF-16 units, as the screens' counters do, and records
// what it was asked.
class LimitDelegate : public TextFieldDelegate {
public:
    // Far above what the tests type, so the limit matters only where a test lowers it.
    size_t limit = 1000;
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowClear = true;
    std::vector<std::string> calls;

    bool textFieldShouldBeginEditing(TextField&) override
    {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override
    {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool textFieldShouldClear(TextField&) override
    {
        calls.push_back("shouldClear");
        return allowClear;
    }
    bool textFieldShouldReturn(TextField&) override
    {
        calls.push_back("shouldReturn");
        return true;
    }
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override
    {
        // Logged before the limit is checked, so refused edits are recorded too. A deletion has an
        // empty replacement, which leaves the entry with a trailing space.
        calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " " +
                        replacement);
        // With "ab😀" in the field and "c" appended this is 4 - 0 + 1 = 5. The arithmetic is
        // unsigned, so it relies on the range lying inside the current text.
        size_t after = utf16Length(field.text()) - range.length + utf16Length(replacement);
        return after <= limit;
    }
};

class TextFieldTest : public testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        Keyboard::resetForTesting();
        field = TextField::create({0, 0, 300, 44});
        delegate = std::make_shared<LimitDelegate>();
        field->setDelegate(delegate);
    }
    void TearDown() override
    {
        // A test may end with allowEnd still false, and then a plain resign would be refused. The
        // forced end gets past that, and it runs before the keyboard is reset.
        field->forceEndEditing();
        Keyboard::resetForTesting();
        VirtualClockTest::TearDown();
    }

    std::shared_ptr<TextField> field;
    std::shared_ptr<LimitDelegate> delegate;
};

TEST_F(TextFieldTest, TypingGoesThroughTheDelegateAndEditingEvents)
{
    int changed = 0;
    field->addTarget([&] { ++changed; }, ControlEvents::editingChanged);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(typeText("ab"));
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(changed, 2);
    // The helper sends one character at a time, so "ab" gives two questions, each with an empty
    // range at the caret. The comparison covers the whole log, so an extra or reordered call fails
    // too.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 a", "change 1,0 b"}));

    testing::pressBackspace();
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(delegate->calls.back(), "change 1,1 ");
}

TEST_F(TextFieldTest, ShouldChangeVetoesEditsCountedInUtf16Units)
{
    delegate->limit = 4;
    field->becomeFirstResponder();
    typeText("ab😀"); // the emoji takes two units: 4 in all
    EXPECT_EQ(field->text(), "ab😀");
    typeText("c");
    EXPECT_EQ(field->text(), "ab😀") << "a fifth unit is refused";
    testing::pressBackspace();
    EXPECT_EQ(field->text(), "ab") << "backspace removes the whole emoji";
}

// The limit of 2 is passed while composing and enforced at the commit, when the marked range is
// replaced as a single edit.
TEST_F(TextFieldTest, PreEditTextDoesNotCountUntilCommitted)
{
    delegate->limit = 2;
    int changed = 0;
    field->addTarget([&] { ++changed; }, ControlEvents::editingChanged);
    field->becomeFirstResponder();
    typeText("中");
    testing::typeMarkedText("wen");
    EXPECT_EQ(field->text(), "中wen");
    ASSERT_TRUE(field->markedTextRange().has_value());
    // The marked range starts after the one unit of 中 and covers the three letters.
    EXPECT_EQ(*field->markedTextRange(), (TextRange{1, 3}));
    EXPECT_EQ(delegate->calls.back(), "change 0,0 中") << "pre-edit text is not offered to the delegate";

    // The delegate sees the marked letters as the text being replaced: 4 - 3 + 1 = 2 units, which
    // just fits.
    testing::commitMarkedText("文");
    EXPECT_EQ(field->text(), "中文");
    EXPECT_FALSE(field->markedTextRange());
    EXPECT_EQ(delegate->calls.back(), "change 1,3 文");

    testing::typeMarkedText("zi");
    // Here the field holds 中文zi, so the result would be 4 - 2 + 1 = 3 units, over the limit.
    testing::commitMarkedText("字");
    EXPECT_EQ(field->text(), "中文") << "a refused commit drops the pre-edit text";
    EXPECT_FALSE(field->markedTextRange());
    // One event for each of the five typing calls: 中, wen, 文, zi and the refused 字, which still
    // changes the text because zi goes away.
    EXPECT_EQ(changed, 5);
}

TEST_F(TextFieldTest, KeyboardNotificationsCarryFrames)
{
    std::vector<Notification> seen;
    auto token = NotificationCenter::defaultCenter().addObserver("", [&](const Notification& n) {
        if (n.name.rfind("UIKeyboard", 0) == 0)
            seen.push_back(n);
    });
    Screen::configureMain(Screen::Preset::standard);
    field->becomeFirstResponder();
    ASSERT_GE(seen.size(), 2u);
    // Another keyboard notification comes first, so the show notification is at index 1. Its
    // frames run from just below the 667-point screen to y = 414.
    EXPECT_EQ(seen[1].name, kKeyboardWillShowNotification);
    EXPECT_EQ(keyboardEndFrame(seen[1]), (Rect{0, 667 - 253, 375, 253}));
    EXPECT_EQ(keyboardBeginFrame(seen[1]), (Rect{0, 667, 375, 253}));
    EXPECT_DOUBLE_EQ(keyboardAnimationDuration(seen[1]), 0.25);
    // Goes past the 0.25 s animation, so the notification posted at its end has arrived.
    advance(0.3);
    EXPECT_EQ(seen.back().name, kKeyboardDidChangeFrameNotification);

    // Moving to another field keeps the keyboard up; resigning the last one hides it.
    auto other = TextField::create({0, 50, 300, 44});
    // Drops the notifications of the first show, so the loop below looks only at those caused by
    // the move between fields.
    seen.clear();
    other->becomeFirstResponder();
    EXPECT_TRUE(Keyboard::shared().isVisible());
    for (const auto& n : seen)
        EXPECT_NE(n.name, kKeyboardWillHideNotification);
    EXPECT_FALSE(field->isEditing());
    other->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(seen.back().name, kKeyboardWillHideNotification);
    EXPECT_EQ(keyboardEndFrame(seen.back()).y(), 667);

    Screen::configureMain(Screen::Preset::compact);
    EXPECT_DOUBLE_EQ(Keyboard::shared().height(), 216);
    // The main screen is shared, and this fixture's TearDown does not set it, so the standard
    // preset is put back here.
    Screen::configureMain(Screen::Preset::standard);
}

TEST_F(TextFieldTest, DelegateRefusalsAndForcedEnd)
{
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());

    delegate->allowBegin = true;
    auto container = View::create({0, 0, 375, 667});
    container->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    // The call is given the container, not the field, so it has to find the first responder among
    // the subviews. Unforced, it respects the delegate's refusal and reports false.
    EXPECT_FALSE(endEditing(*container, false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(endEditing(*container, true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->calls.back(), "didEnd");
}

TEST_F(TextFieldTest, ClearButtonAsksTheDelegateAndReturnKey)
{
    field->setClearButtonMode(TextFieldViewMode::whileEditing);
    field->becomeFirstResponder();
    typeText("13800000000");
    field->layoutIfNeeded();
    ASSERT_TRUE(field->clearButton());
    EXPECT_FALSE(field->clearButton()->isHidden());
    EXPECT_TRUE(field->clearButton()->imageForState(ControlState::highlighted));

    delegate->allowClear = false;
    // The clear goes through textFieldShouldClear, so a refusal leaves the whole number in place.
    field->clearText();
    EXPECT_EQ(field->text(), "13800000000");
    delegate->allowClear = true;
    field->clearText();
    EXPECT_EQ(field->text(), "");

    int exits = 0;
    field->addTarget([&] { ++exits; }, ControlEvents::editingDidEndOnExit);
    testing::pressReturn();
    EXPECT_EQ(delegate->calls.back(), "shouldReturn");
    // The delegate returned true for the return key, and the exit event follows once.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(field->text(), "") << "a field never takes a line break";
}

TEST_F(TextFieldTest, SecureEntryIsNotCopied)
{
    field->setSecureTextEntry(true);
    field->becomeFirstResponder();
    typeText("secret");
    // A known value goes in first, so an unchanged pasteboard can be told from one that copy()
    // emptied. The selection below spans all six characters, so there is something to copy.
    Pasteboard::generalPasteboard().setString("before");
    field->setSelectedRange({0, 6});
    field->copy();
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "before");
}

} // namespace
} // namespace kit

#include "kit/ui/KeyboardAvoider.h"
#include "kit/ui/ScrollView.h"

namespace kit {
namespace {

// The content can normally scroll by only 800 - 667 = 133 points, but the field needs 230. The
// 253-point inset raises the maximum to 386, so it must be in place before the scroll.
TEST_F(TextFieldTest, FocusedFieldInAScrollViewIsScrolledAboveTheKeyboard)
{
    Screen::configureMain(Screen::Preset::standard);
    auto scroll = kit::create<ScrollView>(Rect{0, 0, 375, 667});
    scroll->setContentSize({375, 800});
    field->setFrame({0, 600, 375, 44});
    scroll->addSubview(field);
    KeyboardAvoider avoider(scroll);

    field->becomeFirstResponder();
    EXPECT_DOUBLE_EQ(avoider.addedBottomInset(), 253);
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 253);
    // The field's bottom edge is at 600 + 44 = 644 and the keyboard's top at 414, so the offset of
    // 230 puts the two edges together.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 644 - (667 - 253));
    field->resignFirstResponder();
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 0);
}

} // namespace
} // namespace kit
