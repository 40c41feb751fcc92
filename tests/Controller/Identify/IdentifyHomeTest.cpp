// The identify home against the sandbox: pages, the filter, the bar's fade, the ask window for each
// kind of member, and the share prompt after a sent request.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Identify/IdentifyFixture.h"

#include "View/Forum/XQPreView.h"
#include "Controller/Identify/XQIdentifyGuideShareController.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/services/WeChatSDK.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "ui/XQNavgationBar.h"

namespace {

using identify_test::IdentifyTest;
using identify_test::kAsker;
using identify_test::kUnbound;
using kiv_test::Event;

// Most steps call the controller's handlers directly instead of sending touches. The results are
// then read from three places: the requests the sandbox received, the analytics events recorded,
// and the state of the views.
class IdentifyHomeTest : public IdentifyTest {
protected:
    // Drops this class's reference to the home controller before the base clean-up runs, so home_
    // does not keep the screen alive while the fixture releases the rest.
    void releaseScreens() override
    {
        home_.reset();
        IdentifyTest::releaseScreens();
    }

    // Reduces the models to their ids in list order, so that two lists can be compared by content.
    // Comparing the shared pointers themselves would compare addresses, and two controllers need
    // not hold the same objects.
    std::vector<int32_t> ids(const std::vector<std::shared_ptr<ATIdentifyModel>>& requests)
    {
        std::vector<int32_t> out;
        for (const auto& r : requests)
            out.push_back(r->identifyId);
        return out;
    }

    // Asks for the conditions and waits for the ask window.
    void openAskWindow()
    {
        // The log of sent requests grows over the whole test, so the wait below looks for more
        // than this count. A plain check for any request would pass at once on a second opening.
        size_t before = sentParams("/identify/restraint").size();
        home_->showIdentifyPage();
        // A failed ASSERT returns from this helper only, and the calling test goes on. The first
        // failure reported is therefore the one to read.
        ASSERT_TRUE(
            waitFor([&] { return sentParams("/identify/restraint").size() > before && home_->restraintModel(); }));
        ASSERT_TRUE(waitFor([&] { return !home_->requestIdentifyWindow()->isHidden(); }));
        settle();
    }

    // Writes the member's ask count straight into the sandbox's store, replacing any entry he had,
    // so that a test need not send real requests to use up the day.
    void useTodaysAsks(int64_t member, int64_t count)
    {
        // Whole days since the epoch, counted in UTC: 1,700,000,000 seconds divided by 86400 gives
        // day 19675. The local date plays no part.
        int64_t day = static_cast<int64_t>(std::time(nullptr) / 86400);
        sandbox_->server().store().update("identify", [&](kit::Json& d) {
            d["asks"][std::to_string(member)] = {{"day", day}, {"count", count}};
        });
    }

    std::shared_ptr<XQIdentifyHomeController> home_;
};

// Follows one visit from the first page through the second and then through each filter option.
// The steps depend on each other: every filter round starts from the option the round before left
// on show.
TEST_F(IdentifyHomeTest, PagesTwoPerRowWithExpertsAndTheFilterSendsItsOwnCodes)
{
    sandbox(kAsker);
    home_ = openHome();
    auto& table = *home_->tableView();
    EXPECT_EQ(home_->title(), "鉴定");
    EXPECT_EQ(home_->requests().size(), 10u);
    EXPECT_EQ(home_->experts().size(), 6u);
    EXPECT_FALSE(home_->isIdentifier());
    // Section 0 is a single row whatever the number of requests. Section 1 holds the requests in
    // pairs, so 10 of them make 5 rows.
    EXPECT_EQ(home_->numberOfSectionsInTableView(table), 2);
    EXPECT_EQ(home_->numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(home_->numberOfRowsInSection(table, 1), 5);
    auto first = sentParams("/identify/center");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["lastId"], "");
    EXPECT_FALSE(first[0].contains("question")) << "a first visit sends no filter";

    // Dragging to the end loads the rest; the odd last request stands alone on the left.
    home_->requestNextPage();
    // Waits for the loading flag as well as the 12 requests, so the filter rounds below do not
    // start while a page is still loading.
    ASSERT_TRUE(waitFor([&] { return home_->requests().size() == 12u && !home_->isRequestNextPage(); }));
    EXPECT_EQ(home_->numberOfRowsInSection(table, 1), 6);

    // The three numbers are separate codes and must not be mixed up. For 鉴定为真 the button's index
    // is 3, the question sent to the server is 2, and the models that come back carry state 1.
    struct Case {
        size_t option;
        const char* title;
        int question;
        const char* analytics;
        int state; // the state every listed request is in; -1 any
    };
    // The order matters: no option follows itself, because tapping the one on show sends no
    // request and the wait would fail. 全部 comes last so that the check after the loop can tap
    // index 0 again.
    const Case cases[] = {{1, "未鉴定", 1, "none", 0},
                          {3, "鉴定为真", 2, "real", 1},
                          {4, "鉴定为假", 3, "fake", 2},
                          {2, "无法鉴定", 5, "unknow", 4},
                          {0, "全部", 0, "all", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Taken before the tap, so the wait can demand exactly one more request. A filter change
        // that loaded the list twice would not match the count.
        size_t sent = sentParams("/identify/center").size();
        auto events0 = events().size();
        home_->filtrateButtonTaped(home_->filtrateButton());
        settle();
        EXPECT_FALSE(home_->filtrateContainerView()->isHidden());
        home_->detailButtonTaped(home_->optionButtons()[c.option]);
        ASSERT_TRUE(
            waitFor([&] { return sentParams("/identify/center").size() == sent + 1 && !home_->isRequestFirstPage(); }));
        settle();
        EXPECT_EQ(sentParams("/identify/center").back()["question"], std::to_string(c.question));
        EXPECT_EQ(home_->filtrateButton()->titleForState(kit::ControlState::normal), c.title);
        EXPECT_TRUE(home_->filtrateContainerView()->isHidden());
        EXPECT_TRUE(home_->optionButtons()[c.option]->isSelected());
        for (const auto& r : home_->requests()) {
            // The state is compared with the model's question field, not with the question
            // parameter that was sent. The -1 of 全部 skips the comparison, since that list may mix
            // states.
            if (c.state >= 0) {
                EXPECT_EQ(r->question, c.state) << r->identifyId;
            }
        }
        auto all = events();
        // Each round must record exactly three events. Only the middle one, the chosen option's,
        // is compared in full; an event added to or removed from either handler breaks the count
        // here.
        ASSERT_EQ(all.size(), events0 + 3);
        EXPECT_EQ(all[events0 + 1],
                  (Event{"identifyMainPull", "{\"version_2\":\"" + std::string(c.analytics) + "\"}"}));
    }
    // The option on show again: its analytics only; the list and the overlay stay.
    size_t sent = sentParams("/identify/center").size();
    home_->filtrateButtonTaped(home_->filtrateButton());
    settle();
    // Index 0 was left selected by the last round, so this tap repeats the current choice.
    home_->detailButtonTaped(home_->optionButtons()[0]);
    settle();
    EXPECT_EQ(sentParams("/identify/center").size(), sent);
    EXPECT_FALSE(home_->filtrateContainerView()->isHidden());
    EXPECT_EQ(events().back(), (Event{"identifyMainPull", R"({"version_2":"all"})"}));
    // The backdrop closes it as the title does.
    home_->bgViewTaped();
    settle();
    EXPECT_TRUE(home_->filtrateContainerView()->isHidden());
}

TEST_F(IdentifyHomeTest, CachedFirstPageShowsBeforeTheAnswerAndThreeRequestsMakeTwoRows)
{
    // The filtered page is loaded first so that it is the one left in the cache. Its ids then tell
    // the cached list apart from the unfiltered answer that follows.
    sandbox(kAsker);
    home_ = openHome();
    home_->detailButtonTaped(home_->optionButtons()[1]); // 未鉴定
    // Two requests in all: one from opening the home and one from the filter.
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/center").size() == 2 && !home_->isRequestFirstPage(); }));
    auto filtered = ids(home_->requests());
    ASSERT_FALSE(filtered.empty());

    // A new visit shows the last (filtered) first page at once, and asks for all requests.
    auto again = XQIdentifyHomeController::init();
    again->loadViewIfNeeded();
    // Read straight after the view loads, with no wait in between, so these ids have to come from
    // the cache and not from the server.
    EXPECT_EQ(ids(again->requests()), filtered);
    EXPECT_EQ(again->experts().size(), 6u);
    EXPECT_FALSE(again->isIdentifier());
    // Both controllers talk to the same sandbox, so the new visit's request is the third in the
    // shared log.
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/center").size() == 3 && !again->isRequestFirstPage(); }));
    EXPECT_FALSE(sentParams("/identify/center").back().contains("question"));

    // Three requests: the second row holds the third alone.
    auto& rows = again->dataSource()->modelArray();
    // The array is a reference to the controller's own list, so cutting it to three changes what
    // the table methods below report. Three requests at two a row need 2 rows.
    rows.resize(3);
    auto& table = *again->tableView();
    EXPECT_EQ(again->numberOfRowsInSection(table, 1), 2);
    // Row 1 covers the list indexes 2 and 3. Index 2 fills the left view, and index 3 does not
    // exist, so the right view has to be hidden.
    auto cell = std::dynamic_pointer_cast<XQIdentifyRequestCell>(again->cellForRowAtIndexPath(table, {1, 1}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->leftView()->isHidden());
    EXPECT_TRUE(cell->rightView()->isHidden());
    EXPECT_EQ(cell->leftView()->identifyModel()->identifyId, rows[2].as<ATIdentifyModel>()->identifyId);
}

TEST_F(IdentifyHomeTest, BarFadesInBetweenOffsets150And250)
{
    sandbox(kAsker);
    home_ = openHome();
    auto table = home_->tableView();
    // Content 3000 high leaves room to scroll to each offset used below.
    table->setContentSize({375, 3000});
    auto background = home_->customBar()->bgView();
    struct Case {
        double y;
        double alpha;
    };
    // In order: 150 keeps what 200 set.
    for (const auto& c : {Case{100, 0}, Case{200, 0.5}, Case{150, 0.5}, Case{260, 1}, Case{250, 1}, Case{149, 0}}) {
        table->setContentOffset({0, c.y});
        // The scroll callback is called by hand, so the check does not rely on the offset setter
        // to deliver it.
        home_->scrollViewDidScroll(*table);
        EXPECT_DOUBLE_EQ(background->alpha(), c.alpha) << c.y;
    }
    // The ask button's bar controls sit on the faded layer.
    EXPECT_EQ(home_->navIndentButton()->superview(), background);
    EXPECT_EQ(home_->filtrateButton()->superview(), background);
}

// One home controller serves all the members in turn, with only the login changing. This shows
// that the window follows the conditions fetched for the current member and not those left from
// the one before.
TEST_F(IdentifyHomeTest, AskWindowForAGuestAnAskerAnUnboundMemberAndOneWhoseAsksAreUsed)
{
    // A guest: the login box, nothing asked, nothing recorded.
    sandbox(0);
    home_ = XQIdentifyHomeController::init();
    push(home_);
    home_->showIdentifyPage();
    settle();
    EXPECT_FALSE(XQLoginBoxViewController::shareInstance()->window()->isHidden());
    EXPECT_TRUE(sentParams("/identify/restraint").empty());
    // Looks through every event, since other steps of opening the screen may have recorded some of
    // their own.
    for (const auto& e : events())
        EXPECT_NE(e.attributes, R"({"version_2":"askFor"})");
    XQLoginBoxViewController::shareInstance()->hide();
    settle();

    // Allowed: both type buttons on, the shoes button presents the form for shoes.
    login(kAsker);
    openAskWindow();
    EXPECT_TRUE(home_->typeButton(0)->isEnabled());
    EXPECT_TRUE(home_->typeButton(1)->isEnabled());
    // The second type button starts 15 below the bottom edge of the first.
    EXPECT_EQ(home_->typeButton(0)->frame().maxY() + 15, home_->typeButton(1)->frame().origin.y);
    EXPECT_EQ(events().back(), (Event{"identifyMain", R"({"version_2":"askFor"})"}));
    home_->enterRequestidentify(home_->typeButton(0));
    settle();
    EXPECT_TRUE(home_->requestIdentifyWindow()->isHidden());
    // The form is presented inside a navigation controller of its own, so it is reached through
    // that controller's top screen and not directly from nav_.
    auto presented = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
    ASSERT_TRUE(presented);
    auto form = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(presented->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->identifyType(), 0u);
    EXPECT_EQ(events().back(), (Event{"identifyMain", R"({"version_2":"shoes"})"}));
    // Dismissed without animation so that nav_ presents nothing from here on. The later check that
    // a refused member gets no form depends on it.
    presented->dismissViewController(false);
    settle();

    // Asks used up: grey buttons; a type closes the window with the waiting message.
    useTodaysAsks(kAsker, 3);
    // The window asks for the conditions again on each opening, so the count just written to the
    // store takes effect without a new screen or login.
    openAskWindow();
    EXPECT_FALSE(home_->typeButton(0)->isEnabled());
    EXPECT_FALSE(home_->typeButton(1)->isEnabled());
    KQUtil::clearRecentToasts();
    // The handler is called directly although the button is disabled, so this checks the handler's
    // own refusal: it closes the window and shows the message instead of the form.
    home_->enterRequestidentify(home_->typeButton(1));
    settle();
    EXPECT_TRUE(home_->requestIdentifyWindow()->isHidden());
    EXPECT_EQ(KQUtil::recentToasts(), (std::vector<std::string>{"今日提问次数已用完，请明天再来"}));
    EXPECT_FALSE(nav_->presentedViewController());

    // No mobile number: refused with the binding row, whose "去绑定" opens the binding screen.
    login(kUnbound);
    openAskWindow();
    EXPECT_FALSE(home_->typeButton(0)->isEnabled());
    auto bind = home_->preView()->bindButton();
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->titleForState(kit::ControlState::normal), "去绑定");
    KQUtil::clearRecentToasts();
    home_->enterRequestidentify(home_->typeButton(0));
    settle();
    EXPECT_TRUE(KQUtil::recentToasts().empty()) << "no waiting message to show";
    // The type chosen above closed the window, so it is opened again for the binding button. The
    // button was fetched at the earlier opening and still has to work here.
    openAskWindow();
    bind->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    EXPECT_TRUE(home_->requestIdentifyWindow()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<XQRegisterViewController>(nav_->topViewController()));
}

// Each opening lays the conditions out for the rows it shows: more rows than the first time stay
// inside the conditions' frame, above the type buttons, and "去绑定" stays where a tap reaches it.
TEST_F(IdentifyHomeTest, TheAskWindowLaysItsConditionsOutOnEveryOpening)
{
    sandbox(kAsker);
    home_ = XQIdentifyHomeController::init();
    push(home_);
    // The route handler holds its own share of this count, so it stays valid for as long as the
    // router keeps the handler. Each round changes the number to decide how many rows the next
    // answer has.
    auto rows = std::make_shared<size_t>(1);
    sandbox_->server().router().replace("GET", "/identify/restraint", sandbox::Access::login, [rows](sandbox::Context&) {
        kit::Json list = kit::Json::array();
        // With 4 rows the first three are type 0 and allowed, and the last is type 1 and refused,
        // which puts the button at the bottom, where a frame that is too short would cut it off
        // first.
        for (size_t i = 0; i < *rows; ++i)
            list.push_back({{"type", i + 1 == *rows ? 1 : 0}, // the binding row last
                            {"msg", "条件" + std::to_string(i)},
                            {"isAllow", i + 1 == *rows ? 0 : 1}});
        return sandbox::Reply::ok({{"list", list}, {"count", 0}, {"isAllow", 0}, {"remainingTime", ""}});
    });
    // One row first, then more, then fewer. A height kept from the first opening would be too
    // small for 4 rows, and one kept from the second would be too large for 2.
    for (size_t count : {1u, 4u, 2u}) {
        SCOPED_TRACE(count);
        *rows = count;
        openAskWindow();
        auto conditions = home_->preView();
        // The frame is as high as its rows but never lower than a single row.
        EXPECT_DOUBLE_EQ(conditions->frame().size.height,
                         std::max(conditions->contentHeight(), XQPreView::kRowHeight));
        // At least 35 must remain between the conditions and the first type button. The tiny
        // allowance absorbs floating-point rounding.
        EXPECT_LE(conditions->frame().maxY() + 35, home_->typeButton(0)->frame().origin.y + 1e-9);
        auto bind = conditions->bindButton();
        ASSERT_TRUE(bind);
        kit::Rect inWindow = bind->convertRect(bind->bounds(), nullptr);
        // Tests the button's centre in window coordinates. The hit must be that very button, so a
        // view lying over it would fail here even if the frames look right.
        EXPECT_EQ(home_->requestIdentifyWindow()->hitTest(
                      {inWindow.origin.x + inWindow.size.width / 2, inWindow.origin.y + inWindow.size.height / 2}),
                  bind);
        // A tap where no button is closes the window.
        kit::testing::tapAt(home_->requestIdentifyWindow(), {10, 10});
        settle();
        // This has to hold before the next round, because a window still open would satisfy the
        // wait in openAskWindow at once, before the new layout.
        ASSERT_TRUE(home_->requestIdentifyWindow()->isHidden());
    }
}

TEST_F(IdentifyHomeTest, ASentRequestReloadsWithTheFilterAndTheSharePromptEarnsPriority)
{
    // The first argument of dismissed tells the two cases apart: 1 reloads the list and nothing
    // more, while 0 reloads it and then offers the share prompt for the request id given.
    sandbox(kAsker);
    home_ = openHome();
    home_->detailButtonTaped(home_->optionButtons()[3]); // 鉴定为真
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/center").size() == 2 && !home_->isRequestFirstPage(); }));

    // A verdict form only reloads.
    home_->dismissed(1, 0);
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/center").size() == 3 && !home_->isRequestFirstPage(); }));
    // The code 2 belongs to 鉴定为真, chosen above. A reload after a form keeps the member's filter
    // instead of going back to the full list.
    EXPECT_EQ(sentParams("/identify/center").back()["question"], "2");
    settle();
    // Checked after settling, so that a prompt still fading in would have had time to appear.
    EXPECT_TRUE(home_->guideShareController()->window()->isHidden());

    home_->dismissed(0, 8101);
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/center").size() == 4 && !home_->isRequestFirstPage(); }));
    EXPECT_EQ(sentParams("/identify/center").back()["question"], "2");
    auto prompt = home_->guideShareController();
    settle();
    EXPECT_FALSE(prompt->window()->isHidden());
    EXPECT_DOUBLE_EQ(prompt->window()->alpha(), 1);

    // The backdrop: cancel recorded, nothing sent.
    prompt->dismiss();
    settle();
    EXPECT_TRUE(prompt->window()->isHidden());
    EXPECT_EQ(events().back(), (Event{"identifyMain", R"({"version_2":"sharePageCancel"})"}));
    // Closing the prompt must not earn priority, so no guide request may have gone out by now.
    EXPECT_TRUE(sentParams("/identify/guide").empty());

    // QQ: the priority request, then the application (not the request) to QQ 0.2 s after the fade.
    prompt->showWithIdentifyId(8101);
    settle();
    // The outbox belongs to a shared SDK object and may already hold entries, so only the growth
    // by one is checked.
    size_t outbox = kit::WeChatSDK::shared().outbox().requests().size();
    prompt->transShare(prompt->shareButton(3));
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/guide").size() == 1; }));
    EXPECT_EQ(sentParams("/identify/guide")[0]["isShare"], "1");
    EXPECT_EQ(sentParams("/identify/guide")[0]["identifyId"], "8101");
    // The fade, then the share service's own 0.2 s.
    settle();
    // Advancing by 0.3 passes the 0.2 s delay with some margin. Settling first matters because
    // that delay starts only when the fade is over.
    advance(0.3);
    ASSERT_EQ(kit::WeChatSDK::shared().outbox().requests().size(), outbox + 1);
    auto shared = kit::WeChatSDK::shared().outbox().requests().back();
    EXPECT_EQ(shared.value("sdk", ""), "qq");
    EXPECT_EQ(shared.value("title", ""), "这里有最Kiv的运动×潮流×装备，你也赶快加入吧！");
    EXPECT_TRUE(prompt->window()->isHidden());
    bool recorded = false;
    // Searches the whole list because other events may be recorded after the share.
    for (const auto& e : events())
        recorded = recorded || e == Event{"identifyMain", R"({"version_2":"sharePageQQ"})"};
    EXPECT_TRUE(recorded);
}

} // namespace
