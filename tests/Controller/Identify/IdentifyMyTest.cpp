// The member's own identify requests: sections, reminder rows and the reminder itself, the empty
// state, and a cache of its own per member.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Identify/IdentifyFixture.h"

#include "Controller/Identify/XQIdentifyDetailViewController.h"
#include "Controller/Identify/XQMyIdentifyViewController.h"
#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace {

using identify_test::IdentifyTest;
using identify_test::kAsker;
using identify_test::kUnbound;
using kiv_test::Event;

// Each test works on the list held in mine_. The expected ids and counts come from the sandbox's
// data, so a change to that data has to be matched here.
class IdentifyMyTest : public IdentifyTest {
protected:
    // Lets go of the list screen before the base clean-up, so this reference does not outlast the
    // fixture's own.
    void releaseScreens() override
    {
        mine_.reset();
        IdentifyTest::releaseScreens();
    }

    // Puts a new list screen in mine_, pushes it and waits for its first page. Counting the
    // earlier requests lets a test call this again after another login without being satisfied by
    // the first visit's request.
    void open()
    {
        size_t before = sentParams("/identify/my").size();
        mine_ = XQMyIdentifyViewController::init();
        push(mine_);
        ASSERT_TRUE(
            waitFor([&] { return sentParams("/identify/my").size() > before && !mine_->isRequestFirstPage(); }));
        settle();
    }

    // Keeps the list order, so the comparisons below check the sorting as well as the content.
    static std::vector<int32_t> ids(const std::vector<std::shared_ptr<ATIdentifyModel>>& rows)
    {
        std::vector<int32_t> out;
        for (const auto& r : rows)
            out.push_back(r->identifyId);
        return out;
    }

    std::shared_ptr<XQMyIdentifyViewController> mine_;
};

// Uses static functions of the cell only, so neither a sandbox nor a login is needed.
TEST_F(IdentifyMyTest, StatesFollowTheSharedTypes)
{
    struct Case {
        int32_t question;
        const char* text;
        bool theme;
    };
    // States 1 and 2 share one text, so the row tells that a verdict exists but not which one.
    // Only state 3, which waits for the member, takes the theme colour.
    for (const auto& c : {Case{0, "未鉴定", false}, Case{1, "已鉴定", false}, Case{2, "已鉴定", false},
                          Case{3, "待补全", true}, Case{4, "无法鉴定", false}}) {
        auto state = XQMyIdentifyCell::stateText(c.question);
        // Compares the characters, because the text is a C string and a plain equality check would
        // compare addresses.
        EXPECT_STREQ(state.text, c.text) << c.question;
        EXPECT_EQ(state.theme, c.theme) << c.question;
    }
    // The two empty cases differ: with no image at the index there is no result at all, while an
    // image without an address gives a result that holds an empty string.
    EXPECT_FALSE(XQMyIdentifyCell::getImages({}, 0));
    EXPECT_EQ(XQMyIdentifyCell::getImages({ATImageModel{}}, 0), std::string());
}

TEST_F(IdentifyMyTest, SectionsReminderRowsAndTheReminderReloads)
{
    sandbox(kAsker);
    open();
    EXPECT_EQ(mine_->title(), "我的鉴定");
    // The file name ends with the member's id, which keeps one member's cached list from being
    // shown to another.
    EXPECT_EQ(mine_->cacheFileName(), "XQMyIdentifyViewController_10001");
    EXPECT_EQ(sentParams("/identify/my")[0]["limit"], "20");
    EXPECT_EQ(sentParams("/identify/my")[0]["lastId"], "");
    auto own = ids(mine_->section(0));
    // Section 0 holds the member's own requests and section 1 those he took part in, each checked
    // in its order.
    EXPECT_EQ(own, (std::vector<int32_t>{8111, 8108}));
    EXPECT_EQ(ids(mine_->section(1)), (std::vector<int32_t>{8106}));
    auto& table = *mine_->tableView();
    EXPECT_EQ(mine_->heightForHeaderInSection(table, 0), 40);
    EXPECT_EQ(mine_->heightForHeaderInSection(table, 1), 40);

    // 8111 waits for photos and offers the reminder: a 110-high rich row.
    EXPECT_EQ(mine_->heightForRowAtIndexPath(table, {0, 0}), 110);
    // A row without the reminder is 80 high. The height and the kind of cell must agree, so both
    // are checked for the same two rows.
    EXPECT_EQ(mine_->heightForRowAtIndexPath(table, {0, 1}), 80);
    auto plain = std::dynamic_pointer_cast<XQMyIdentifyCell>(mine_->cellForRowAtIndexPath(table, {0, 1}));
    ASSERT_TRUE(plain && !plain->isRich());
    EXPECT_EQ(plain->stateLabel()->text(), "已鉴定");
    auto rich = std::dynamic_pointer_cast<XQMyIdentifyCell>(mine_->cellForRowAtIndexPath(table, {0, 0}));
    ASSERT_TRUE(rich && rich->isRich());
    EXPECT_EQ(rich->identId(), 8111);
    EXPECT_EQ(rich->stateLabel()->text(), "待补全");
    EXPECT_EQ(rich->stateLabel()->textColor(), XQTheme::theme);
    EXPECT_EQ(rich->remindLabel()->text(), "    已等待超过24小时，可提醒鉴定师优先鉴定");
    EXPECT_EQ(rich->remindButton()->titleForState(kit::ControlState::normal), "提醒鉴定师");

    rich->remindButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    // The reminder goes to the server first and the list is then loaded again, which makes this
    // the second list request.
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/my").size() == 2 && !mine_->isRequestFirstPage(); }));
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(sentParams("/identify/resetTime").size(), 1u);
    EXPECT_EQ(sentParams("/identify/resetTime")[0]["identifyId"], "8111");
    EXPECT_EQ(events().back(), (Event{"myIdentify", R"({"version_2":"remind"})"}));
    // The spent reminder leaves the row plain.
    EXPECT_EQ(mine_->heightForRowAtIndexPath(table, {0, 0}), 80);

    // Opening a row pushes that request's detail page with the row's model, and makes every later
    // appearance reload.
    XQIdentifyDetailViewController::registerScreens(); // as the program's feature list does
    EXPECT_FALSE(mine_->needRefresh());
    // A copy and not a reference, so the comparison with the detail page still holds if a reload
    // replaces the list's models.
    const ATIdentifyModel joined = *mine_->section(1)[0];
    mine_->didSelectRowAtIndexPath(table, {1, 0});
    settle();
    EXPECT_TRUE(mine_->needRefresh());
    EXPECT_EQ(events().back(), (Event{"myIdentify", R"({"version_2":"participate"})"}));
    auto detail = std::dynamic_pointer_cast<XQIdentifyDetailViewController>(nav_->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->identifyModel().identifyId, 8106);
    EXPECT_EQ(detail->identifyModel().title, joined.title);
    EXPECT_EQ(detail->identifyModel().question, joined.question);
    EXPECT_EQ(detail->identifyModel().userInfo.userId, joined.userInfo.userId);
    // Going back makes the list appear again. With the refresh flag set by the opened row, that
    // appearance sends the third list request awaited below.
    nav_->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/my").size() == 3; }));
}

TEST_F(IdentifyMyTest, AMemberWithoutRequestsSeesTheEmptyStateAndEachMemberHisOwnCache)
{
    sandbox(kUnbound);
    open();
    auto& table = *mine_->tableView();
    EXPECT_TRUE(mine_->section(0).empty());
    EXPECT_TRUE(mine_->section(1).empty());
    // With both sections empty the first header carries the empty state and fills the screen less
    // 64, so a screen 667 high gives 603. The second header shrinks to almost nothing.
    EXPECT_EQ(mine_->heightForHeaderInSection(table, 0), kit::Screen::mainScreen().bounds().size.height - 64);
    EXPECT_EQ(mine_->heightForHeaderInSection(table, 1), 0.01);
    // Called for its effect and not its result: the header is built by hand here so that the
    // button can be fetched and tapped.
    mine_->viewForHeaderInSection(table, 0);
    ASSERT_TRUE(mine_->seeButton());
    mine_->seeButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<XQIdentifyHomeController>(nav_->topViewController()));
    EXPECT_EQ(events().back(), (Event{"identifyPage", R"({"version_1":"see"})"}));
    // Clears the first member's screens before the login changes, so the next member starts from
    // the root.
    nav_->popToRootViewControllerAnimated(false);
    settle();

    // The asker's list, cached under his id, shows at once on his next visit; the unbound
    // member's empty cache is not his.
    login(kAsker);
    open();
    EXPECT_EQ(ids(mine_->section(0)).size(), 2u);
    // This second controller is never pushed. Its sections are read right after the view loads,
    // before any wait, so they show what the cache holds.
    auto again = XQMyIdentifyViewController::init();
    again->loadViewIfNeeded();
    EXPECT_EQ(ids(again->section(0)).size(), 2u);
    EXPECT_EQ(ids(again->section(1)), (std::vector<int32_t>{8106}));
    // Lets the request started by loading the view finish before the test ends and the screens are
    // released.
    ASSERT_TRUE(waitFor([&] { return !again->isRequestFirstPage(); }));
}

} // namespace
