/*
 * Holds text fields and text views to one editing conversation. Each case acts on an input through
 * the interface both kinds share, while a delegate and three notification observers append to a
 * single log, so the relative order of delegate calls and notifications can be compared exactly.
 * The run helper builds a new input for each case and kind, performs the case, checks the final
 * text and returns the log. A separate test follows attributed text through edits and plain
 * assignments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/NotificationCenter.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit {
namespace {

// What a text input told, in order: its delegate's calls ("shouldBegin", "change 0,0 a", ...) and
// its notifications ("begin!", "change!", "end!").
using EtLog = std::vector<std::string>;

// A range at 0 of length 2 replaced by "ni" gives "change 0,2 ni"; the expected logs below are
// written in this form.
std::string etChange(TextRange range, const std::string& text)
{
    return "change " + std::to_string(range.location) + "," + std::to_string(range.length) + " " + text;
}

// Both delegates refuse an edit that types "x" and, when told, the end of editing.
class EtFieldDelegate final : public TextFieldDelegate {
public:
    explicit EtFieldDelegate(EtLog& log) : log_(log) {}
    bool allowEnd = true;
    bool textFieldShouldBeginEditing(TextField&) override { return record("shouldBegin"); }
    void textFieldDidBeginEditing(TextField&) override { log_.push_back("didBegin"); }
    // record() stands first and returns true, so the question is logged even when the answer is
    // no.
    bool textFieldShouldEndEditing(TextField&) override { return record("shouldEnd") && allowEnd; }
    void textFieldDidEndEditing(TextField&) override { log_.push_back("didEnd"); }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override
    {
        // Logs before judging the text, so a refused "x" still leaves its "change" entry.
        return record(etChange(range, text)) && text != "x";
    }

private:
    bool record(std::string event)
    {
        log_.push_back(std::move(event));
        return true;
    }
    // Refers to the caller's log, which has to outlive the delegate.
    EtLog& log_;
};

class EtViewDelegate final : public TextViewDelegate {
public:
    explicit EtViewDelegate(EtLog& log) : log_(log) {}
    bool allowEnd = true;
    bool textViewShouldBeginEditing(TextView&) override { return record("shouldBegin"); }
    void textViewDidBeginEditing(TextView&) override { log_.push_back("didBegin"); }
    bool textViewShouldEndEditing(TextView&) override { return record("shouldEnd") && allowEnd; }
    void textViewDidEndEditing(TextView&) override { log_.push_back("didEnd"); }
    bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& text) override
    {
        return record(etChange(range, text)) && text != "x";
    }
    // This call and the selection one below have no counterpart in the field's delegate above,
    // which is why the expected logs of the two kinds differ.
    void textViewDidChange(TextView&) override { log_.push_back("didChange"); }
    void textViewDidChangeSelection(TextView&) override { log_.push_back("selection"); }

private:
    bool record(std::string event)
    {
        log_.push_back(std::move(event));
        return true;
    }
    EtLog& log_;
};

// One input under test, either kind, seen through the operations both share.
struct EtInput {
    // The responder and the input are the same object seen through two interfaces.
    Responder& responder;
    TextInput& input;
    std::function<const std::string&()> text;
    std::function<void(bool)> allowEnd;
    EtLog& log;
};

// One case serves both kinds: the final text is common, while the expected log is given once for
// the field and once for the view.
struct EtCase {
    const char* name;
    std::function<void(EtInput&)> act;
    std::string text;
    EtLog field;
    EtLog view;
};

class EditableTextTest : public testing::VirtualClockTest {
protected:
    void TearDown() override
    {
        // Done before the base class takes its own fixture down, so no keyboard state is carried
        // into the next test.
        Keyboard::resetForTesting();
        VirtualClockTest::TearDown();
    }

    // Runs `c` on a new input with its delegate and observers of its kind's three notifications.
    template <class Input, class Delegate> EtLog run(const EtCase& c, const char* const (&names)[3])
    {
        // Declared first and so destroyed last, after the delegate and the observer tokens that go
        // with closures writing to it.
        EtLog log;
        auto input = Input::create({0, 0, 300, 44});
        // The local pointer keeps the delegate alive for the whole run, whatever kind of reference
        // the input holds.
        auto delegate = std::make_shared<Delegate>(log);
        input->setDelegate(delegate);
        std::vector<ObserverToken> tokens;
        for (const char* suffix : {"begin!", "change!", "end!"}) {
            // tokens grows by one each turn, so its size is the index: 0 for begin, 1 for change,
            // 2 for end. The names have to be passed in that order.
            const char* name = names[tokens.size()];
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [&log, suffix](const Notification&) { log.push_back(suffix); }));
        }
        // The explicit return type hands out a reference to the input's text; without it the
        // lambda would return a copy and the reference in EtInput::text would dangle.
        EtInput subject{*input, *input, [&]() -> const std::string& { return input->text(); },
                        [&](bool allow) { delegate->allowEnd = allow; }, log};
        c.act(subject);
        EXPECT_EQ(input->text(), c.text);
        // Copied before the forced end below, whose own entries would otherwise show up in cases
        // that leave the input editing.
        EtLog told = log;
        // Ends editing without asking the delegate, so this also works after a case that set
        // allowEnd to false.
        input->forceEndEditing();
        return told;
    }
};

// The shared order of a text input's conversation, for a field and a text view: begin, an edit
// (asked, then told), the end; refusals tell nothing more; pre-edit text is not asked for until it
// is committed, and a forced end commits it before telling the end; the text view tells a moved
// selection once, after the change it follows.
TEST_F(EditableTextTest, EditingTellsInOneOrderForBothKinds)
{
    const std::vector<EtCase> cases = {
        {"typing, then ending",
         [](EtInput& in) {
             EXPECT_TRUE(in.responder.becomeFirstResponder());
             in.input.insertText("a");
             EXPECT_TRUE(in.responder.resignFirstResponder());
         },
         "a",
         {"shouldBegin", "didBegin", "begin!", "change 0,0 a", "change!", "shouldEnd", "didEnd", "end!"},
         {"shouldBegin", "didBegin", "begin!", "change 0,0 a", "didChange", "change!", "selection", "shouldEnd",
          "didEnd", "end!"}},
        {"a refused edit tells nothing after the question",
         [](EtInput& in) {
             in.responder.becomeFirstResponder();
             in.input.insertText("a");
             // Drops the entries for beginning and for the accepted "a", leaving just what the
             // refused edit tells.
             in.log.clear();
             // The caret stands after "a", so the question names location 1 and length 0.
             in.input.insertText("x");
         },
         "a",
         {"change 1,0 x"},
         {"change 1,0 x"}},
        {"a refused end keeps the input editing",
         [](EtInput& in) {
             in.responder.becomeFirstResponder();
             // Changes the answer to shouldEnd alone; beginning and editing stay allowed.
             in.allowEnd(false);
             in.log.clear();
             EXPECT_FALSE(in.responder.resignFirstResponder());
             EXPECT_TRUE(in.responder.isFirstResponder());
         },
         "",
         {"shouldEnd"},
         {"shouldEnd"}},
        {"pre-edit text is asked for when a forced end commits it",
         [](EtInput& in) {
             in.responder.becomeFirstResponder();
             in.log.clear();
             // Setting pre-edit text logs a change but no question, since nothing has been
             // committed yet.
             in.input.setMarkedText("ni", {2, 0});
             // The commit asks to replace the marked range 0,2 with the same "ni" and then tells a
             // second change. No shouldEnd appears, because a forced end cannot be refused.
             in.input.forceEndEditing();
             EXPECT_FALSE(in.input.markedTextRange());
         },
         "ni",
         {"change!", "change 0,2 ni", "change!", "didEnd", "end!"},
         {"didChange", "change!", "selection", "change 0,2 ni", "didChange", "change!", "selection", "didEnd", "end!"}},
        {"deleting pre-edit text asks nobody",
         [](EtInput& in) {
             in.responder.becomeFirstResponder();
             in.input.setMarkedText("ni", {2, 0});
             in.log.clear();
             // One call removes all of the marked "ni", not just its last character, so the text
             // ends up empty.
             in.input.deleteBackward();
             EXPECT_FALSE(in.input.markedTextRange());
         },
         "",
         {"change!"},
         {"didChange", "change!", "selection"}},
        {"moving the selection tells the text view once",
         [](EtInput& in) {
             in.responder.becomeFirstResponder();
             in.input.insertText("abc");
             in.log.clear();
             // The caret starts at 3 after "abc". Moving to 1 tells once, repeating 1 tells
             // nothing, and 9 is clamped to 3 and tells again: two entries in all.
             in.input.setSelectedRange({1, 0});
             in.input.setSelectedRange({1, 0});
             in.input.setSelectedRange({9, 0});
             EXPECT_EQ(in.input.selectedRange(), (TextRange{3, 0})) << "clamped to the text";
         },
         "abc",
         {},
         {"selection", "selection"}},
    };
    for (const auto& c : cases) {
        // Names the case in failures raised inside its own closure too, where the case is not at
        // hand.
        SCOPED_TRACE(c.name);
        // The extra parentheses keep the commas of the template arguments and of the braces from
        // splitting the macro's arguments.
        EXPECT_EQ((run<TextField, EtFieldDelegate>(c, {kTextFieldTextDidBeginEditingNotification,
                                                       kTextFieldTextDidChangeNotification,
                                                       kTextFieldTextDidEndEditingNotification})),
                  c.field)
            << "text field";
        EXPECT_EQ((run<TextView, EtViewDelegate>(c, {kTextViewTextDidBeginEditingNotification,
                                                     kTextViewTextDidChangeNotification,
                                                     kTextViewTextDidEndEditingNotification})),
                  c.view)
            << "text view";
    }
}

// The attributes given with setAttributedText hold until an edit changes the text; setting plain
// text drops them at once.
TEST_F(EditableTextTest, GivenAttributesLastUntilTheTextChanges)
{
    AttributedString bold("ab", TextAttributes::make(Font::boldSystemFont(20), Color::redColor()));
    auto field = TextField::create({0, 0, 300, 44});
    auto view = TextView::create({0, 0, 300, 44});
    // Reads the first run, so the text passed in must not be empty.
    auto fontAt0 = [](const AttributedString& s) { return s.runs().front().attributes.font; };
    field->setAttributedText(bold);
    view->setAttributedText(bold);
    EXPECT_EQ(fontAt0(field->attributedText()), Font::boldSystemFont(20));
    EXPECT_EQ(fontAt0(view->attributedText()), Font::boldSystemFont(20));

    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("c");
    // The character at 0 was not the one typed: an edit at the end drops the given attributes from
    // the whole text.
    EXPECT_EQ(fontAt0(field->attributedText()), field->font()) << "the field's edit dropped them";
    // Ends the field's editing before the view asks to become first responder.
    field->forceEndEditing();
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("c");
    EXPECT_EQ(fontAt0(view->attributedText()), view->font()) << "the view's edit dropped them";
    view->forceEndEditing();

    view->setAttributedText(bold);
    // Sets the same characters again, so it is the assignment itself that drops the attributes,
    // not a difference in the text.
    view->setText("ab");
    EXPECT_EQ(fontAt0(view->attributedText()), view->font());
}

} // namespace
} // namespace kit
