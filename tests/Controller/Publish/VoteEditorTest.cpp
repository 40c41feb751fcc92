// The vote options editor: its rows around the limit of six, the 15-character cut, the blank check
// on save, and what goes back to the opener.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Publish/XQPublishCallVoteController.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

namespace {

using publish_test::PublishTest;

// Runs the vote options editor in a presented navigation flow and checks its rows, its stored
// texts and what a save hands to its delegate. present() builds a new editor and a new recording
// delegate for each case; the test then calls the editor's handlers or types into a cell, and
// compares the table with voteArray(). Most checks depend on when editing ends, because that is
// when a typed text is cut and stored. The table cases call close() before the next present(),
// since they share the fixture's nav_.
class SavedOptions final : public XQPublishCallVoteControllerDelegate {
public:
    void publishCallVoteControllerDidSave(const std::vector<std::string>& options) override
    {
        saved.push_back(options);
    }
    // One entry per save, so a save that never happened differs from one that handed over an empty
    // list.
    std::vector<std::vector<std::string>> saved;
};

class VoteEditorTest : public PublishTest {
public:
    void TearDown() override
    {
        // The screenshot test changes the main screen's preset, which is shared by the whole
        // process; without this reset later tests would lay out at its last width.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        PublishTest::TearDown();
    }

    void releaseScreens() override
    {
        editor_.reset();
        flow_.reset();
        PublishTest::releaseScreens();
    }

    std::shared_ptr<XQPublishCallVoteController> present(const std::vector<std::string>& options)
    {
        // A new recorder each time, so a case in a loop never sees the saves of the one before.
        saved_ = std::make_shared<SavedOptions>();
        editor_ = XQPublishCallVoteController::initWithOptions(options);
        editor_->setDelegate(saved_);
        flow_ = kit::NavigationController::makeWithRootViewController(editor_);
        nav_->presentViewController(flow_, false);
        settle();
        layOutWindow();
        return editor_;
    }

    // Does nothing when a successful save has already dismissed the editor, so loops can call it
    // after either outcome.
    void close()
    {
        if (nav_->presentedViewController()) {
            flow_->dismissViewController(false);
            settle();
        }
    }

    // Section 0 holds the options. The result is null when the table has no such cell, so callers
    // check it before use.
    std::shared_ptr<XQPublishCallVoteCell> optionRow(int64_t row)
    {
        return std::dynamic_pointer_cast<XQPublishCallVoteCell>(
            editor_->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0)));
    }

    static std::shared_ptr<kit::AlertController> visibleAlert() { return kiv_test::visibleAlert(); }

    // The alert's title (the editor's alerts have an empty message), closing it; "" without one.
    static std::string takeAlertTitle() { return kiv_test::takeAlert().title; }

    // Replaces the row's text and leaves its field focused, so the edit is still open on return.
    // The callers rely on that to see what cancelInput() or saveTaped() does with unfinished
    // typing. A failed ASSERT here leaves only this helper, not the calling test.
    void typeInto(int64_t row, const std::string& text)
    {
        auto cell = optionRow(row);
        ASSERT_TRUE(cell);
        cell->optionField()->becomeFirstResponder();
        cell->optionField()->setText("");
        ASSERT_TRUE(kit::testing::typeText(text));
    }

    std::shared_ptr<XQPublishCallVoteController> editor_;
    std::shared_ptr<kit::NavigationController> flow_;
    std::shared_ptr<SavedOptions> saved_;
};

std::vector<std::string> optionsOf(size_t n)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back("选项" + std::to_string(i + 1));
    return out;
}

TEST_F(VoteEditorTest, RowsAroundTheLimitOfSix)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        // Receives the fixture too, so that an action can find a cell through optionRow(); null
        // leaves the editor as presented.
        std::function<void(XQPublishCallVoteController&, VoteEditorTest&)> act;
        size_t rows;
        bool addRow;
    };
    const Case cases[] = {
        {"no options gives two empty rows", {}, nullptr, 2, true},
        {"one option", {"Nike"}, nullptr, 1, true},
        {"five options", optionsOf(5), nullptr, 5, true},
        {"six options", optionsOf(6), nullptr, 6, false},
        {"adding the sixth removes the add row", optionsOf(5),
         [](XQPublishCallVoteController& e, VoteEditorTest&) { e.publishCallVoteCellWillAddOption(); }, 6, false},
        {"deleting one of six brings it back", optionsOf(6),
         [](XQPublishCallVoteController& e, VoteEditorTest& t) { e.publishCallVoteCellDidRemove(*t.optionRow(2)); }, 5,
         true},
        {"the first rows cannot be deleted but a third can", optionsOf(3),
         [](XQPublishCallVoteController& e, VoteEditorTest& t) { e.publishCallVoteCellDidRemove(*t.optionRow(2)); }, 2,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = present(c.options);
        EXPECT_EQ(editor->title(), "发起投票");
        if (c.act)
            c.act(*editor, *this);
        settle();
        layOutWindow();
        auto table = editor->tableView();
        ASSERT_EQ(table->numberOfRowsInSection(0), int64_t(c.rows));
        // Section 1 is the add row, present only below six options: five show it, six do not.
        EXPECT_EQ(table->numberOfRowsInSection(1), c.addRow ? 1 : 0);
        ASSERT_EQ(editor->voteArray().size(), c.rows);
        for (size_t i = 0; i < c.rows; ++i) {
            auto row = optionRow(int64_t(i));
            ASSERT_TRUE(row) << i;
            // Placeholders follow the rows' positions, also after a delete.
            EXPECT_EQ(row->optionField()->placeholder(), "投票选项 " + std::to_string(i + 1));
            // The first two rows never offer deletion. After a delete the rule follows the new
            // positions, as the placeholders do.
            EXPECT_EQ(row->delButton()->isHidden(), i < 2);
            EXPECT_EQ(row->optionModel(), editor->voteArray()[i]);
            EXPECT_EQ(row->optionField()->text(), editor->voteArray()[i]->content);
        }
        close();
    }
}

TEST_F(VoteEditorTest, AnOptionIsCutTo15CharactersWhenItsEditingEnds)
{
    struct Case {
        const char* typed;
        const char* stored;
        bool alert;
    };
    // Exactly 15 characters pass without an alert; a 16th is dropped and reported. An emoji counts
    // as one character although it takes two UTF-16 units, and surrounding spaces are kept.
    const Case cases[] = {
        {"一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四五", false},
        {"一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四五", true},
        {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", true},
        {" a ", " a ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto editor = present({});
        typeInto(0, c.typed);
        // Taken after the typing, so the clickVote event checked below comes from ending the edit
        // and not from the keys.
        const auto eventsBefore = events().size();
        editor->cancelInput();
        settle();
        // Also closes the alert, which would otherwise still be up when the next case starts.
        EXPECT_EQ(takeAlertTitle(), c.alert ? "投票名称不能超过15个字" : "");
        EXPECT_EQ(editor->voteArray()[0]->content, c.stored);
        // The visible field must take the cut text as well as the model, or the row would show
        // more than is saved.
        EXPECT_EQ(optionRow(0)->optionField()->text(), c.stored);
        ASSERT_GT(events().size(), eventsBefore);
        EXPECT_EQ(events()[eventsBefore], (kiv_test::Event{"publishTrend", R"({"version_2":"clickVote"})"}));
        close();
    }
}

TEST_F(VoteEditorTest, SaveRefusesABlankOptionAndHandsBackTheTextsUntrimmed)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* typedInLast; // typed into the last row while "保存" is tapped; null: nothing
        const char* alert;
        std::vector<std::string> saved;
    };
    // An empty list opens with two blank rows, so it is refused like any blank option. Blankness
    // ignores spaces and tabs, yet " a " is handed back with its spaces.
    const Case cases[] = {
        {"empty options", {}, nullptr, "选项不能为空！", {}},
        {"spaces only", {"Nike", " \t "}, nullptr, "选项不能为空！", {}},
        {"a letter between spaces", {"Nike", " a "}, nullptr, "", {"Nike", " a "}},
        {"one option", {"Nike"}, nullptr, "", {"Nike"}},
        {"the text being typed is stored first", {"Nike", ""}, "Adidas", "", {"Nike", "Adidas"}},
        {"a long text being typed is cut and saved",
         {"Nike", ""},
         "一二三四五六七八九十一二三四五六",
         "投票名称不能超过15个字",
         {"Nike", "一二三四五六七八九十一二三四五"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = present(c.options);
        // The last row's index is the option count less one: for {"Nike", ""} the text goes into
        // row 1.
        if (c.typedInLast)
            typeInto(int64_t(editor->voteArray().size()) - 1, c.typedInLast);
        // The field is still being edited here, so the save has to end that edit before it checks
        // for blanks; otherwise the last option would still be "" and be refused.
        editor->saveTaped();
        settle();
        EXPECT_EQ(takeAlertTitle(), c.alert);
        // An empty list in the table stands for a refused save. The cut of a long text is no
        // refusal: its alert shows and the save still goes through.
        if (c.saved.empty()) {
            EXPECT_TRUE(saved_->saved.empty());
            EXPECT_EQ(nav_->presentedViewController(), flow_) << "the editor stays";
        } else {
            ASSERT_EQ(saved_->saved.size(), 1u);
            EXPECT_EQ(saved_->saved[0], c.saved);
            EXPECT_FALSE(nav_->presentedViewController());
            EXPECT_EQ(events().back(), (kiv_test::Event{"publishTrend", R"({"version_2":"completeVote"})"}));
        }
        close();
    }
    // Cancelling after edits hands nothing back.
    auto editor = present({"Nike", "Adidas"});
    typeInto(1, "Vans");
    // Leaves through the back item with "Vans" typed but not saved; the delegate must hear
    // nothing.
    ASSERT_TRUE(kiv_test::tapBackItem(editor));
    settle();
    EXPECT_TRUE(saved_->saved.empty());
    EXPECT_FALSE(nav_->presentedViewController());
}

TEST_F(VoteEditorTest, ScreenshotsAtThreeWidths)
{
    const struct {
        const char* preset;
        int width;
    } widths[] = {{"320x568@2", 320}, {"375x667@2", 375}, {"414x736@3", 414}};
    for (const auto& w : widths) {
        // The preset is set before the window is created, so the window and its screens are built
        // at the new width. The lookup is dereferenced unchecked, so the names above must be known
        // presets.
        kit::Screen::configureMain(*kit::Screen::presetNamed(w.preset));
        auto root = kit::create<kit::ViewController>();
        auto nav = kit::NavigationController::makeWithRootViewController(root);
        auto window = kit::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
        // Two filled options and a blank third put texts, a placeholder and a row with a delete
        // button into one picture.
        auto editor = XQPublishCallVoteController::initWithOptions({"Air Jordan 1", "Yeezy 350", ""});
        auto flow = kit::NavigationController::makeWithRootViewController(editor);
        nav->presentViewController(flow, false);
        settle();
        std::string path = std::string(PUBLISH_SHOTS_DIR) + "/vote-editor-" + std::to_string(w.width) + ".png";
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, path), 0);
        flow->dismissViewController(false);
        settle();
        // Takes this width's window off the screen before the next one is made.
        window->setHidden(true);
    }
}

} // namespace
