// The mention picker against the sandbox's followed members: pinyin sections, recent picks, the
// limit of five, marks on every row of a user, leaving with or without saving, and the search.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"

#include "Tools/Compose/XQAtSearchDelegateImpl.h"
#include "Tools/Compose/XQAtViewController.h"
#include "View/Publish/XQSearchMoreCell.h"
#include "kit/ui/Label.h"
#include "ui/XQDoneButton.h"
#include "core/KQUtilToast.h"
#include "kit/ui/SectionIndexView.h"
#include "kit/ui/TableView.h"

namespace {

using publish_test::PublishTest;

// Records what the picker reports, so tests can check how often it handed over a selection as well
// as what was in it. Each hand-over adds one list of names in the order given; `results.size()` is
// thus the number of saves.
class Chooser final : public XQAtViewControllerDelegate {
public:
    void didSelectedAtList(const std::vector<XQAtEntry>& selection) override { results.push_back(names(selection)); }
    void selectOneAndReturnForBackButtonTaped() override { ++backs; }
    static std::vector<std::string> names(const std::vector<XQAtEntry>& entries)
    {
        std::vector<std::string> out;
        for (const auto& e : entries)
            out.push_back(e->userInfo.userName);
        return out;
    }
    std::vector<std::vector<std::string>> results;
    int backs = 0;
};

class PickerTest : public PublishTest {
protected:
    // Returns a picker that is on screen with its follow list loaded. A second call in the same
    // test builds a new controller, yet picks made through the first one still show up as recent.
    std::shared_ptr<XQAtViewController> openPicker()
    {
        sandbox(10001);
        auto picker = XQAtViewController::init();
        picker->setDelegate(chooser_);
        push(picker);
        // Both conditions are needed: the flag alone could be down before the request has begun,
        // and rows must exist before any name is looked up. EXPECT is used since GoogleTest's
        // ASSERT macros cannot return from a function with a result.
        EXPECT_TRUE(waitFor([&] { return !picker->isRequestFirstPage() && !picker->userSortedArray().empty(); }));
        settle();
        return picker;
    }

    // The letter-section row of the named user.
    static kit::IndexPath rowOf(const XQAtViewController& picker, const std::string& name)
    {
        // Table section 0 belongs to the recent picks, so `sections[0]` is table section 1: the
        // second user of the first letter is row 1, section 1.
        const auto& sections = picker.userSortedArray();
        for (size_t s = 0; s < sections.size(); ++s)
            for (size_t r = 0; r < sections[s].size(); ++r)
                if (sections[s][r]->userInfo.userName == name)
                    return kit::IndexPath::forRow(static_cast<int64_t>(r), static_cast<int64_t>(s + 1));
        // This fails the test without stopping it; the caller goes on with a default index path.
        ADD_FAILURE() << name << " is not listed";
        return {};
    }
    static void tapName(XQAtViewController& picker, const std::string& name)
    {
        // A tap toggles: the first picks the user, a second unpicks. It goes to the letter row
        // even if the user also has a recent row.
        picker.didSelectRowAtIndexPath(*picker.tableView(), rowOf(picker, name));
    }
    static std::string sectionOf(const XQAtViewController& picker, const std::string& name)
    {
        return picker.indexArray().at(static_cast<size_t>(rowOf(picker, name).section - 1));
    }
    // Marks of every row of the user: recent picks and letter sections.
    static std::vector<int32_t> marksOf(const XQAtViewController& picker, const std::string& name)
    {
        // The recent mark, if there is one, comes before the letter mark. The length counts too:
        // `{0}` means the user is not among the recent picks, `{0, 0}` that they are, but
        // unpicked.
        std::vector<int32_t> marks;
        for (const auto& e : picker.latelyArray())
            if (e->userInfo.userName == name)
                marks.push_back(e->isSelected);
        for (const auto& section : picker.userSortedArray())
            for (const auto& e : section)
                if (e->userInfo.userName == name)
                    marks.push_back(e->isSelected);
        return marks;
    }

    void releaseScreens() override
    {
        // The tests' own reference to the delegate goes before the base class releases the
        // screens; `chooser_` is null from here on.
        chooser_.reset();
        PublishTest::releaseScreens();
    }

    // GoogleTest builds a new fixture for each test, so the recorded results start empty.
    std::shared_ptr<Chooser> chooser_ = std::make_shared<Chooser>();
};

TEST_F(PickerTest, FollowedUsersStandUnderTheInitialsOfTheirPinyinWithOthersLast)
{
    auto picker = openPicker();
    const auto& index = picker->indexArray();
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(index.back(), "#");
    // The last entry is left out because "#" sorts before "A" in ASCII and would break the order.
    EXPECT_TRUE(std::is_sorted(index.begin(), index.end() - 1));
    // Latin names are filed by first letter whatever its case; digits, emoji and punctuation all
    // go to "#".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"阿明", "A"}, {"Alice", "A"},    {"bob_sneaker", "B"}, {"陈一鸣", "C"},     {"张三丰", "Z"},
        {"Zed", "Z"},  {"23号球鞋", "#"}, {"😀开心鞋", "#"},     {"_underline", "#"}, {"#标签控", "#"},
    };
    for (const auto& [name, letter] : cases)
        EXPECT_EQ(sectionOf(*picker, name), letter) << name;
    // An empty name is listed nowhere.
    for (const auto& section : picker->userSortedArray())
        for (const auto& e : section)
            EXPECT_FALSE(e->userInfo.userName.empty());
    EXPECT_EQ(sentParams("/users/follow").at(0)["limit"], "1000");
    // No recent picks: no header for them; a tap on the index scrolls to its letter.
    EXPECT_DOUBLE_EQ(*picker->heightForHeaderInSection(*picker->tableView(), 0), 0);
    auto table = picker->tableView();
    // Index entry 1 is the second letter and therefore table section 2. Offset plus top inset is
    // the content position at the visible top edge, which must meet that section's start.
    picker->sectionIndexTaped(1);
    EXPECT_NEAR(table->contentOffset().y + table->contentInset().top, table->rectForSection(2).origin.y, 0.5);
    picker->sectionIndexTaped(0);
    EXPECT_NEAR(table->contentOffset().y + table->contentInset().top, table->rectForSection(1).origin.y, 0.5);
}

TEST_F(PickerTest, FiveAtMostRecentPicksKeptAndEveryRowOfAUserMarkedAlike)
{
    auto picker = openPicker();
    for (const char* name : {"阿明", "白露", "陈一鸣", "丁丁", "恩泽"})
        tapName(*picker, name);
    EXPECT_EQ(Chooser::names(picker->selectedArray()),
              (std::vector<std::string>{"阿明", "白露", "陈一鸣", "丁丁", "恩泽"}));
    EXPECT_EQ(picker->doneButton()->number(), 5u);
    // The sixth pick is refused. The single 0 checked below also shows that a refused user does
    // not enter the recent picks.
    tapName(*picker, "方圆");
    EXPECT_EQ(KQUtil::recentToasts().back(), "@人数不能超过5人");
    EXPECT_EQ(picker->selectedArray().size(), 5u);
    EXPECT_EQ(marksOf(*picker, "方圆"), std::vector<int32_t>{0});
    // 阿明 shows among the recent picks and under A, both marked; unpicking clears both.
    EXPECT_EQ(marksOf(*picker, "阿明"), (std::vector<int32_t>{1, 1}));
    // The newest pick comes first, so after five picks the first one, 阿明, is in row 4.
    picker->didSelectRowAtIndexPath(*picker->tableView(), kit::IndexPath::forRow(4, 0)); // 阿明 among recent
    EXPECT_EQ(marksOf(*picker, "阿明"), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(picker->selectedArray().size(), 4u);
    tapName(*picker, "阿明"); // picked again: its recent place is unchanged
    picker->finishButtonTaped();
    settle();
    // The selection follows the order of picking, so 阿明, unpicked and picked again, moves to its
    // end, while the recent list keeps the old place.
    EXPECT_EQ(chooser_->results.back(), (std::vector<std::string>{"白露", "陈一鸣", "丁丁", "恩泽", "阿明"}));
    EXPECT_EQ(Chooser::names(picker->latelyArray()),
              (std::vector<std::string>{"恩泽", "丁丁", "陈一鸣", "白露", "阿明"}));

    // A seventh distinct pick drops the oldest; the picks outlive the screen, unmarked.
    picker->clearAllSelected();
    // The same controller is shown again. Its selection had to be cleared first, or these two taps
    // would be refused at the limit of five.
    push(picker);
    tapName(*picker, "方圆");
    tapName(*picker, "高远");
    // Six recent picks are kept: 方圆 makes six, 高远 would make seven and pushes out 阿明, whose second
    // pick had not moved it forward.
    EXPECT_EQ(Chooser::names(picker->latelyArray()),
              (std::vector<std::string>{"高远", "方圆", "恩泽", "丁丁", "陈一鸣", "白露"}));
    auto again = openPicker();
    EXPECT_EQ(Chooser::names(again->latelyArray()), Chooser::names(picker->latelyArray()));
    for (const auto& e : again->latelyArray())
        EXPECT_EQ(e->isSelected, 0);
    EXPECT_DOUBLE_EQ(*again->heightForHeaderInSection(*again->tableView(), 0), XQAtViewController::kHeaderHeight);
    // Restored picks and listed users are separate entries of the same users; a tap marks both rows,
    // and so does the sixth-pick refusal's clearing.
    ASSERT_NE(again->latelyArray()[1], again->getUserInfo(rowOf(*again, "方圆")));
    tapName(*again, "方圆");
    EXPECT_EQ(marksOf(*again, "方圆"), (std::vector<int32_t>{1, 1}));
    // With 方圆 these four fill the selection, so the tap on 恩泽 is the refused sixth. 恩泽 is still
    // among the recent picks, hence two marks to check.
    for (const char* name : {"高远", "丁丁", "陈一鸣", "白露"})
        tapName(*again, name);
    tapName(*again, "恩泽");
    EXPECT_EQ(marksOf(*again, "恩泽"), (std::vector<int32_t>{0, 0}));
}

TEST_F(PickerTest, LeavingAfterAChangeAsksWhetherToSave)
{
    auto picker = openPicker();
    // Saving 阿明 sets the selection that the loop below departs from.
    tapName(*picker, "阿明");
    picker->finishButtonTaped();
    settle();
    // Swapping one user for another keeps the count but is a change.
    for (bool save : {false, true}) {
        push(picker);
        // 阿明 is already picked, so this tap removes it; the next adds 白露, and the count stays at
        // one.
        tapName(*picker, "阿明");
        tapName(*picker, "白露");
        ASSERT_TRUE(kiv_test::tapBackItem(picker));
        ASSERT_TRUE(picker->alert());
        EXPECT_EQ(picker->alert()->message(), "保存本次操作？");
        EXPECT_EQ(picker->alert()->buttonTitleAtIndex(0), "不保存");
        // Button 0 discards and button 1 saves; both leave the screen.
        picker->alert()->tapButtonAtIndex(save ? 1 : 0);
        settle();
        EXPECT_NE(nav_->topViewController(), picker);
        if (!save) {
            EXPECT_EQ(Chooser::names(picker->selectedArray()), std::vector<std::string>{"阿明"});
            EXPECT_EQ(marksOf(*picker, "阿明"), (std::vector<int32_t>{1, 1}));
            // Two marks, not one: discarding restores the selection, but 白露 stays among the recent
            // picks.
            EXPECT_EQ(marksOf(*picker, "白露"), (std::vector<int32_t>{0, 0}));
            // The one result is from the first finish; discarding reports nothing to the delegate.
            EXPECT_EQ(chooser_->results.size(), 1u);
        } else {
            EXPECT_EQ(chooser_->results.back(), std::vector<std::string>{"白露"});
        }
    }
    // Back without a change leaves quietly.
    push(picker);
    // 白露 was saved in the last round and nothing has been tapped since the push, so there is
    // nothing to ask about.
    ASSERT_TRUE(kiv_test::tapBackItem(picker));
    settle();
    EXPECT_FALSE(picker->alert());
    EXPECT_NE(nav_->topViewController(), picker);
}

TEST_F(PickerTest, TheSearchOffersUnpickedFollowsAndAsksTheServerForMore)
{
    auto picker = openPicker();
    auto search = picker->atSerchDelegateImpl();
    // Reads the data source afresh on each call, as every change of the text or server answer
    // alters it.
    auto names = [&] { return Chooser::names(search->dataSource()); };
    search->updateInputString("阿");
    EXPECT_EQ(names(), (std::vector<std::string>{"阿明"}));
    search->updateInputString("ALI");
    EXPECT_EQ(names(), (std::vector<std::string>{"Alice"}));
    tapName(*picker, "Alice");
    // The text is entered again after the pick so that the matches are worked out anew; Alice, now
    // picked, drops out.
    search->updateInputString("ali");
    EXPECT_TRUE(names().empty());
    // Section 1 holds the search-more row, which is offered even when no followed user matches.
    EXPECT_EQ(search->numberOfRowsInSection(*picker->tableView(), 1), 1);
    search->updateInputString("");
    EXPECT_TRUE(names().empty());

    // The search-more row reads the typed text; tapping it asks the server.
    search->updateInputString("阿明");
    auto table = picker->tableView();
    auto moreRow = kit::IndexPath::forRow(0, 1);
    auto more = std::dynamic_pointer_cast<XQSearchMoreCell>(search->cellForRowAtIndexPath(*table, moreRow));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->reuseIdentifier(), "SearchMoreCell");
    EXPECT_EQ(more->titleLabel()->text(), "   搜索“阿明”相关的用户");
    search->didSelectRowAtIndexPath(*table, moreRow);
    // The row goes at once, before the server has answered.
    EXPECT_EQ(search->numberOfRowsInSection(*picker->tableView(), 1), 0);
    // Only one followed user matches 阿明 locally, so a second name means the answer has arrived.
    ASSERT_TRUE(waitFor([&] { return names().size() == 2; }));
    // The first search request already carries 阿明: the texts typed earlier were matched locally
    // and sent nothing.
    auto sent = sentParams("/search/index").at(0);
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent["limit"], "1000");
    EXPECT_EQ(sent["page"], "1");
    EXPECT_EQ(sent["type"], "1");
    EXPECT_EQ(sent["keyword"], "阿明");
    EXPECT_EQ(names(), (std::vector<std::string>{"阿明", "阿明的表哥"}));
    // A server result joins the selection and the recent picks.
    picker->addSearchResult(search->dataSource()[1]);
    EXPECT_EQ(Chooser::names(picker->selectedArray()), (std::vector<std::string>{"Alice", "阿明的表哥"}));
    EXPECT_EQ(picker->latelyArray().front()->userInfo.userName, "阿明的表哥");
    // The next change of the text brings the search-more row back.
    search->updateInputString("阿");
    EXPECT_EQ(search->numberOfRowsInSection(*picker->tableView(), 1), 1);
}

} // namespace
