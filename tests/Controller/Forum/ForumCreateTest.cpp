// Creating a topic against the sandbox: the conditions view and the step strip, the conditions
// screen with its gate and the bind-mobile road, the title checks of the create-topic screen, the
// duplicate and refused titles, searching while typing, the publish screen and the success view.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Forum/XQForumCreatePostsViewController.h"
#include "Controller/Forum/XQForumPreCreateViewController.h"
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "Controller/Login/LoginFeature.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Me/XQMyTopicViewController.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "Controller/Publish/XQPublishCreateForumViewController.h"
#include "View/Me/XQMyTopicCell.h"
#include "View/Forum/XQCreateForumStepView.h"
#include "View/Forum/XQPreView.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQHttpManager.h"
#include "core/ScreenRouter.h"
#include "tests/support/NamedScreen.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/net/HttpSession.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Window.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Finder.h"
#include "core/XQTheme.h"
#include "ui/XQNavigationController.h"

namespace {

using forum_test::ForumTest;

// Builds one row for the conditions view tests. In the cases below, isAllow 1 gives the allow icon
// and both 0 and -1 give the disable icon. The bind button comes with the row that has isAllow 0
// and type 1, and not with type 2 or with -1.
ATRestraintMsgModel condition(const std::string& msg, int32_t isAllow, int32_t type)
{
    ATRestraintMsgModel model;
    model.msg = msg;
    model.isAllow = isAllow;
    model.type = type;
    return model;
}

// The publish screen of a new topic as the create-topic screen reaches it: it keeps its title and
// tells its delegate of a success when the test says so.
class PublishStandIn final : public NamedScreen, public XQPublishCreateForumDelegating {
public:
    explicit PublishStandIn(std::string title)
        : NamedScreen("XQPublishCreateForumViewController"), title_(std::move(title))
    {}
    void setPublishCreateForumDelegate(std::weak_ptr<XQPublishCreateForumViewControllerDelegate> delegate) override
    {
        delegate_ = std::move(delegate);
    }
    // Plays a finished publish. The delegate hears of it first, so its success view goes up while
    // the publish screen still covers it, and then the flow navigation is dismissed. A delegate
    // that is gone, or a missing navigation, skips its step.
    void succeed()
    {
        if (auto delegate = delegate_.lock())
            delegate->publishCreateForumViewControllerDidSucceed();
        if (auto navigation = navigationController())
            navigation->dismissViewController(true);
    }
    // The title exactly as it came through the router, so a test can compare it with the trimmed
    // title sent to the server.
    const std::string& forumTitle() const { return title_; }

private:
    std::string title_;
    std::weak_ptr<XQPublishCreateForumViewControllerDelegate> delegate_;
};

// Counts the taps that reach the owner of a conditions view, without a screen behind it.
struct BindOwner final : XQPreViewDelegate {
    int taps = 0;
    void bindMobile() override { ++taps; }
};

class ForumCreateTest : public ForumTest {
protected:
    void SetUp() override
    {
        ForumTest::SetUp();
        // The number binding opens the login feature's form.
        LoginFeature::registerFeature();
        // The maker keeps the screen it hands out in publish_, so a non-null publish_ is how the
        // tests see that a title was accepted. A missing forumTitle becomes an empty string.
        ScreenRouter::shared().registerScreen(
            "XQPublishCreateForumViewController", [this](const kit::Json& parameters) {
                publish_ = kit::create<PublishStandIn>(parameters.value("forumTitle", ""));
                return std::static_pointer_cast<kit::ViewController>(publish_);
            });
        // Opening a topic page records its parameters, so a test can check which topic was asked
        // for without loading the page.
        ScreenRouter::shared().registerScreen("XQPostsWarpViewController", [this](const kit::Json& parameters) {
            topicPages_.push_back(parameters);
            return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>("XQPostsWarpViewController"));
        });
    }

    void TearDown() override
    {
        // The router is shared and its makers hold this fixture's address, so they are dropped
        // before the fixture goes away.
        ScreenRouter::shared().resetForTesting();
        ForumTest::TearDown();
    }

    // The fixture's own references go before the base releases its screens; otherwise publish_ and
    // host_ would keep a screen and a window alive past that point.
    void releaseScreens() override
    {
        publish_.reset();
        host_.reset();
        ForumTest::releaseScreens();
    }

    // Finds an alert by walking the windows, because an alert sits as the root of a window of its
    // own and not in the navigation stack. A hidden window does not count, and null means no alert
    // is up.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // Waits for `count` answers of the path.
    bool waitForRequests(const std::string& path, size_t count)
    {
        // The count is the total in the log, not the number of new requests, so a caller that
        // wants one more passes the earlier size plus one. More requests than asked for also pass.
        // The settle runs even after a failed wait.
        bool done = waitFor([&] { return sandbox_->requestLog(path).size() >= count; });
        settle();
        return done;
    }

    // The conditions screen of a member, pushed with its first answer shown.
    std::shared_ptr<XQForumPreCreateViewController> showConditions()
    {
        // Brings up the conditions screen and waits in two steps: first for the server's log to
        // grow, then for the screen to hold the model, since a logged answer may not have been
        // taken in yet. The log is measured before the push, which is what sets the request off. A
        // test that expects no answer must push the screen itself.
        auto screen = XQForumPreCreateViewController::init();
        size_t before = sandbox_->requestLog("/forum/restraint").size();
        push(screen);
        EXPECT_TRUE(waitForRequests("/forum/restraint", before + 1));
        EXPECT_TRUE(waitFor([&] { return screen->restraintModel().has_value(); }));
        settle();
        return screen;
    }

    std::shared_ptr<XQForumCreatePostsViewController> showCreate()
    {
        auto screen = XQForumCreatePostsViewController::init();
        push(screen);
        return screen;
    }

    // Types a title, commits it and waits for the answer of its check.
    void commitTitle(XQForumCreatePostsViewController& screen, const std::string& text)
    {
        // Returns when the check is over, whatever its result: accepted, refused or timed out.
        // Callers therefore wait separately for the alert or for publish_.
        screen.searchBar()->setText(text);
        screen.createPosts();
        EXPECT_TRUE(waitFor([&] { return !screen.isChecking(); }));
        settle();
    }

    void setApplicationsLeft(int64_t userId, int64_t left)
    {
        // JSON object keys are strings, so the user id is turned into one. Call this before the
        // screen makes its request, because a screen already shown keeps what it has fetched.
        sandbox_->server().store().update("forum",
                                          [&](kit::Json& doc) { doc["applications"][std::to_string(userId)] = left; });
    }

    void setMobile(int64_t userId, const std::string& mobile)
    {
        // An empty number makes the member unbound. The int64_t default sets the type the id is
        // read as and stands in for a missing id; if no member matches, the store's members stay
        // as they were.
        sandbox_->server().store().update("members", [&](kit::Json& doc) {
            for (auto& member : doc["members"])
                if (member.value("userId", int64_t{0}) == userId)
                    member["mobile"] = mobile;
        });
    }

    std::shared_ptr<PublishStandIn> publish_;
    // One entry for each topic page opened, in order.
    std::vector<kit::Json> topicPages_;
    // Window for the tests that show a bare view without a screen.
    std::shared_ptr<kit::Window> host_;
};

// --- Conditions view and step strip -------------------------------------------------------------------

TEST_F(ForumCreateTest, ConditionsViewRowsButtonsAndHeight)
{
    struct Case {
        const char* name;
        std::vector<ATRestraintMsgModel> msgs;
        double height;
        std::vector<std::string> icons;
        size_t buttons;
    };
    // The third row of the middle case is refused but has type 2, so it gets the disable icon and
    // no button: three icons, one button. The last case shows that a row with empty text still
    // takes 14 points, while no rows at all take 0.
    const std::vector<Case> cases = {
        {"no conditions", {}, 0, {}, 0},
        {"three conditions",
         {condition("已绑定手机", 1, 1), condition("请先绑定手机", 0, 1), condition("次数用完", 0, 2)},
         72,
         {"19_allow", "19_disable", "19_disable"},
         1},
        {"refused in another way", {condition("", -1, 1)}, 14, {"19_disable"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = XQPreView::initWithMsgs(c.msgs);
        host_ = kit::Window::create();
        host_->makeKeyAndVisible();
        host_->addSubview(view);
        // The width is fixed at 180 and the height left at 0, so the fitted height has to come
        // from the rows themselves. The frame is then set to that height and laid out before any
        // button position is read.
        view->setFrame({20, 100, 180, 0});
        auto fitted = kit::AutoLayout::systemLayoutSizeFittingSize(*view, {180, 0}, kit::layoutPriorityDefaultLow);
        EXPECT_DOUBLE_EQ(fitted.height, c.height);
        view->setFrame({20, 100, 180, fitted.height});
        host_->layoutIfNeeded();
        std::vector<std::shared_ptr<kit::Image>> icons, expected;
        std::vector<std::shared_ptr<kit::Button>> buttons;
        for (const auto& sub : view->subviews()) {
            if (auto icon = std::dynamic_pointer_cast<kit::ImageView>(sub))
                icons.push_back(icon->image());
            if (auto button = std::dynamic_pointer_cast<kit::Button>(sub))
                buttons.push_back(button);
        }
        // Images are compared by pointer, so this relies on a name giving the same image object
        // each time it is looked up. The order counts too: icons are gathered in subview order,
        // which must match the order of the conditions.
        for (const auto& name : c.icons)
            expected.push_back(kit::Image::named(name));
        EXPECT_EQ(icons, expected);
        ASSERT_EQ(buttons.size(), c.buttons);
        for (const auto& button : buttons) {
            // In the view's own coordinates: 120 leaves 60 points up to the right edge of the 180
            // wide view.
            EXPECT_DOUBLE_EQ(button->frame().origin.x, 120);
            // A fresh owner for each button starts at zero. The first tap comes before the
            // delegate is set and must do no harm, so after the second tap exactly 1 is expected;
            // 2 would mean that one tap reported twice.
            auto owner = std::make_shared<BindOwner>();
            button->sendActionsForControlEvents(kit::ControlEvents::touchUpInside); // no owner: nothing
            view->setDelegate(owner);
            button->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
            EXPECT_EQ(owner->taps, 1);
        }
    }
    // The dark style: white bold text, rebuilt from scratch by update.
    auto dark = XQPreView::initWithMsgs({condition("注册满 7 天", 1, 2)}, 1);
    // The view starts with one row and is updated with two. Two labels at the end show that the
    // old row was removed; rows added to the old ones would make three.
    dark->update({condition("请先绑定手机", 0, 1), condition("剩余次数", 1, 2)});
    size_t labels = 0;
    for (const auto& sub : dark->subviews()) {
        if (auto label = std::dynamic_pointer_cast<kit::Label>(sub)) {
            ++labels;
            EXPECT_EQ(label->textColor(), kit::Color::whiteColor());
        }
    }
    EXPECT_EQ(labels, 2u);
}

TEST_F(ForumCreateTest, StepStripMarksItsStep)
{
    const kit::Color teal = XQTheme::theme;
    struct Case {
        const char* name;
        // With no value setStep is not called, and the case checks the strip as init leaves it.
        std::optional<XQCreateForumStep> step;
        std::vector<bool> dotsShown, flagsShown, tealLines; // fir, snd(left,right), trd
        std::vector<bool> tealCaptions;
    };
    // Passing a step swaps its dot for a flag, while teal marks the current step alone. At post,
    // for example, the first dot is hidden and its flag shown, and the two middle lines and the
    // second caption are teal. At review two flags stand and the colour has moved to the last
    // line. The third flag stays hidden in every case.
    const std::vector<Case> cases = {
        {"unmarked",
         std::nullopt,
         {true, true, true},
         {false, false, false},
         {false, false, false, false},
         {false, false, false}},
        {"create",
         XQCreateForumStep::create,
         {true, true, true},
         {false, false, false},
         {true, false, false, false},
         {true, false, false}},
        {"post",
         XQCreateForumStep::post,
         {false, true, true},
         {true, false, false},
         {false, true, true, false},
         {false, true, false}},
        {"review",
         XQCreateForumStep::review,
         {false, false, true},
         {true, true, false},
         {false, false, false, true},
         {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto strip = XQCreateForumStepView::init();
        EXPECT_EQ(strip->frame(), (kit::Rect{0, 0, 250, 40}));
        if (c.step)
            strip->setStep(*c.step);
        EXPECT_EQ((std::vector<bool>{!strip->firDot()->isHidden(), !strip->sndDot()->isHidden(),
                                     !strip->trdDot()->isHidden()}),
                  c.dotsShown);
        EXPECT_EQ((std::vector<bool>{!strip->firFlag()->isHidden(), !strip->sndFlag()->isHidden(),
                                     !strip->trdFlag()->isHidden()}),
                  c.flagsShown);
        EXPECT_EQ((std::vector<bool>{
                      strip->firLine()->backgroundColor() == teal, strip->sndLeftLine()->backgroundColor() == teal,
                      strip->sndRightLine()->backgroundColor() == teal, strip->trdLine()->backgroundColor() == teal}),
                  c.tealLines);
        EXPECT_EQ((std::vector<bool>{strip->firLabel()->textColor() == teal, strip->sndLabel()->textColor() == teal,
                                     strip->trdLabel()->textColor() == teal}),
                  c.tealCaptions);
        // The markers' row is 235 points wide, centred in the strip.
        strip->layoutIfNeeded();
        // The strip is 250 wide, so (250 - 235) / 2 = 7.5 is left on each side. The right end is
        // 7.5 + 235 = 242.5, which the next line reaches by adding the last dot's 5 points to its
        // left edge.
        EXPECT_DOUBLE_EQ(strip->firDot()->frame().origin.x, 7.5);
        EXPECT_DOUBLE_EQ(strip->trdDot()->frame().origin.x + 5, 242.5);
    }
}

// --- Conditions screen ------------------------------------------------------------------------------

TEST_F(ForumCreateTest, AllowedMemberCreatesInTheConditionsScreensPlace)
{
    sandbox(10001);
    auto screen = showConditions();
    EXPECT_EQ(screen->title(), "创建话题");
    EXPECT_TRUE(screen->createButton()->isEnabled());
    EXPECT_EQ(screen->createButton()->layer().borderColor(), XQTheme::theme);
    EXPECT_EQ(screen->lastLabel()->text(), "今天还可以申请2次");
    ASSERT_TRUE(screen->preView());
    EXPECT_EQ(screen->preView()->msgArray().size(), 2u);

    screen->createButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    // The stack still has two screens, so the create-topic screen took the place of the conditions
    // screen instead of going on top of it. Going back from it leads to the root and not to the
    // conditions again.
    auto stack = nav_->viewControllers();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], root_);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQForumCreatePostsViewController>(stack[1]));
    EXPECT_EQ(events().back(), (kiv_test::Event{"topicPage", R"({"version_2":"createPromptly"})"}));
}

TEST_F(ForumCreateTest, UnboundMemberBindsAndComesBackToOneConditionsView)
{
    sandbox(10001);
    // The number is cleared before the screen is shown, since the first answer decides whether
    // creating is allowed.
    setMobile(10001, "");
    auto screen = showConditions();
    EXPECT_FALSE(screen->createButton()->isEnabled());
    EXPECT_EQ(screen->createButton()->layer().borderColor(), XQTheme::lightGrayText);
    auto bind = kit::testing::findViewByText(screen->preView(), "去绑定");
    ASSERT_TRUE(bind);
    std::dynamic_pointer_cast<kit::Button>(bind)->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    auto form = std::dynamic_pointer_cast<XQRegisterViewController>(nav_->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->mode(), XQRegisterViewController::modeBind);

    // A failed fetch on the way back keeps the last conditions.
    setMobile(10001, "13800138000");
    // The server already holds the new number here, so an answer that got through would enable the
    // button. With the request dropped, a button that is still disabled shows that the old state
    // was kept.
    sandbox::Fault drop;
    drop.kind = sandbox::Fault::Kind::drop;
    sandbox_->server().setFault("/forum/restraint", drop);
    // Both are taken before the pop: the count because going back triggers the new request, the
    // view so that it can be compared by identity afterwards.
    size_t before = sandbox_->requestLog("/forum/restraint").size();
    auto shownBefore = screen->preView();
    nav_->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(waitForRequests("/forum/restraint", before + 1));
    // The failed answer has reached the screen once no request to the path is unfinished.
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/forum/restraint") == 0; }));
    settle();
    // The same object is expected, not merely an equal one: a failed fetch must not rebuild the
    // view.
    EXPECT_EQ(screen->preView(), shownBefore);
    EXPECT_FALSE(screen->createButton()->isEnabled());

    // Bound and back again: one conditions view, creating allowed.
    sandbox_->server().clearFaults();
    // Covering the screen and uncovering it makes it appear again, which is what sets off another
    // fetch.
    push(kit::create<NamedScreen>("elsewhere"));
    nav_->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(waitFor([&] { return screen->createButton()->isEnabled(); }));
    settle();
    // The screen has been through several appearances by now. A new conditions view must replace
    // the one before it, or the old rows would stay underneath.
    size_t views = 0;
    for (const auto& sub : screen->view()->subviews())
        views += std::dynamic_pointer_cast<XQPreView>(sub) ? 1 : 0;
    EXPECT_EQ(views, 1u);
}

TEST_F(ForumCreateTest, MemberWithoutApplicationsLeftCannotCreate)
{
    sandbox(10001);
    setApplicationsLeft(10001, 0);
    auto screen = showConditions();
    EXPECT_FALSE(screen->createButton()->isEnabled());
    EXPECT_EQ(screen->lastLabel()->text(), "今天还可以申请0次");
    // The server refuses the title check too, and the screen shows its message.
    auto create = showCreate();
    // The title is new and within the length limit, so the used-up applications are the one reason
    // left for a refusal.
    commitTitle(*create, "全新的话题");
    ASSERT_TRUE(waitFor([&] { return visibleAlert() != nullptr; }));
    EXPECT_EQ(visibleAlert()->message().value_or(""), "本月创建话题的次数已用完");
    EXPECT_FALSE(publish_);
}

// --- Create-topic screen ----------------------------------------------------------------------------

TEST_F(ForumCreateTest, TitleIsTrimmedCountedAndCheckedBeforeTheServer)
{
    sandbox(10001);
    auto screen = showCreate();
    struct Case {
        const char* name;
        std::string typed;
        std::string alert;   // empty: the check is sent
        std::string checked; // the title sent and handed to the publish screen
    };
    // Twenty characters but 60 bytes in UTF-8, so the limit has to count characters. One more
    // makes 21 and is refused, while spaces around the twenty are trimmed before counting.
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    // A title refused on the screen has an alert and no checked title; the others have the
    // reverse. Each shoe emoji takes two UTF-16 units and four UTF-8 bytes, so counting by either
    // would wrongly refuse that case. In the last case the outer spaces go and the inner one
    // stays.
    const std::vector<Case> cases = {
        {"spaces only", "   \t ", "标题不能为空", ""},
        {"full-width spaces only", "\u3000\u3000", "标题不能为空", ""},
        {"twenty-one characters", twenty + "一", "标题不能超多20个汉字哦~", ""},
        {"twenty with spaces around", " \u3000" + twenty + "\t ", "", twenty},
        {"emoji count one each", "👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟", "", "👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟👟"},
        {"inner spaces count", " 球 鞋 ", "", "球 鞋"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the wait for publish_ further down would be met at once by the screen of an
        // earlier case.
        publish_.reset();
        size_t before = sandbox_->requestLog("/forum/checkTitle").size();
        screen->searchBar()->setText(c.typed);
        screen->createPosts();
        if (!c.alert.empty()) {
            settle();
            auto alert = visibleAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message().value_or(""), c.alert);
            alert->tapActionAtIndex(0);
            settle();
            // An unchanged count shows that the title was refused on the screen, with nothing
            // sent. The alert has been tapped away first so that the next case cannot find it.
            EXPECT_EQ(sandbox_->requestLog("/forum/checkTitle").size(), before);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return publish_ != nullptr; }));
        settle();
        EXPECT_EQ(sentParams("/forum/checkTitle").back()["title"], c.checked);
        EXPECT_EQ(publish_->forumTitle(), c.checked);
        // An accepted title is cleared from the field. The timeout test below relies on the
        // opposite, that a title without an answer stays.
        EXPECT_EQ(screen->searchBar()->text(), "");
        ASSERT_TRUE(screen->navigationController()->presentedViewController());
        // The same screen serves all cases, so the modal has to be gone before the next title is
        // committed.
        screen->navigationController()->dismissViewController(false);
        settle();
    }
}

TEST_F(ForumCreateTest, ExistingTitleOffersItsTopicAndPublishSuccessShowsTheReviewView)
{
    sandbox(10001);
    auto screen = showCreate();
    // The spaces are trimmed before the check, so this matches the title the sandbox already has
    // as topic 4001.
    commitTitle(*screen, "  球鞋清洁保养 ");
    ASSERT_TRUE(waitFor([&] { return visibleAlert() != nullptr; }));
    auto alert = visibleAlert();
    EXPECT_EQ(alert->alertTitle().value_or(""), "已有相同话题");
    ASSERT_TRUE(screen->sameForumModel());
    EXPECT_EQ(screen->sameForumModel()->forumId, 4001);
    alert->tapActionAtIndex(1); // "去看看"
    settle();
    ASSERT_EQ(topicPages_.size(), 1u);
    EXPECT_EQ(topicPages_[0].value("forumId", 0), 4001);
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(screen->needShowTab()); // used and set back when the topic page covered the screen

    // A new title: the publish screen opens modally; its success covers the screen.
    commitTitle(*screen, "我的第一个话题");
    ASSERT_TRUE(waitFor([&] { return publish_ != nullptr; }));
    settle();
    // Tells the screen and then dismisses the modal; the 0.25 s that follow let the success view
    // reach full opacity.
    publish_->succeed();
    advance(0.25);
    settle();
    EXPECT_DOUBLE_EQ(screen->createSuccessView()->alpha(), 1);
    EXPECT_EQ(screen->createSuccessView()->superview(), screen->view());
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItems().empty());
    EXPECT_TRUE(kit::testing::findViewByText(screen->createSuccessView(), "回到话题首页"));
}

// End to end with the program's publish screen: the accepted title opens it modally, a real
// /forum/add files the topic, the success view shows (fully after 0.25 s), and the author's topics list
// the new one as under review.
TEST_F(ForumCreateTest, APublishedTopicShowsTheSuccessViewAndIsUnderReviewInMyTopics)
{
    sandbox(10001);
    std::shared_ptr<XQPublishCreateForumViewController> publish;
    ScreenRouter::shared().registerScreen("XQPublishCreateForumViewController", [&](const kit::Json& parameters) {
        publish = XQPublishCreateForumViewController::initWithForumTitle(kit::json::text(parameters, "forumTitle"));
        return std::static_pointer_cast<kit::ViewController>(publish);
    });
    auto screen = showCreate();
    commitTitle(*screen, "  旧鞋改造大赛 ");
    ASSERT_TRUE(waitFor([&] { return publish != nullptr; }));
    settle();
    auto flow = std::dynamic_pointer_cast<XQNavigationController>(nav_->presentedViewController());
    ASSERT_TRUE(flow) << "the publish screen comes modally in a flow navigation of its own";
    EXPECT_EQ(flow->topViewController(), publish);
    EXPECT_EQ(publish->newForumTitle(), "旧鞋改造大赛");
    // Linking goods opens inside the flow, and coming back finds the form as it was.
    publish->linkGoodsTaped();
    settle();
    // The goods screen is looked for on the flow's own stack, not on nav_, which lies under the
    // modal. After the pop the same publish object must be on top again.
    EXPECT_TRUE(std::dynamic_pointer_cast<XQLinkGoodsViewController>(flow->topViewController()));
    flow->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(flow->topViewController(), publish);

    publish->contentTextView()->setText("把穿旧的球鞋改造成新作品，晒出你的改造过程");
    publish->publishTaped();
    ASSERT_TRUE(waitFor([&] { return screen->createSuccessView()->superview() == screen->view(); }));
    auto sent = sentParams("/forum/add");
    // Exactly one request: a second one would mean that a single tap filed the topic twice.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["title"], "旧鞋改造大赛");
    advance(0.25);
    kit::RunLoop::main().runUntilIdle();
    // Opacity is read before the settle, and the modal's removal after it, because the dismissal
    // may still be under way at this point.
    EXPECT_DOUBLE_EQ(screen->createSuccessView()->alpha(), 1);
    settle();
    EXPECT_FALSE(nav_->presentedViewController());

    // The author's topics: the new one, under review.
    ATUsersModel me;
    // Only the id is filled in, so the list has to find the member's topics by it.
    me.userId = 10001;
    auto mine = XQPersonalForumViewController::initWithUserModel(me);
    push(mine);
    auto list = mine->createController();
    list->loadViewIfNeeded();
    // Both halves are needed: the page number shows that a first page has arrived, and the flag
    // that no request for it is still running.
    ASSERT_TRUE(waitFor([&] { return list->currentPage() >= 1 && !list->isRequestFirstPage(); }));
    settle();
    EXPECT_EQ(mine->title(), "我的话题");
    const auto& rows = list->dataSource()->modelArray();
    // The row is found by title because its place in the list is not fixed here. Rows of another
    // model type are skipped, and -1 left at the end fails the assertion below.
    int64_t row = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (auto topic = rows[i].as<ATForumModel>(); topic && topic->title == "旧鞋改造大赛")
            row = static_cast<int64_t>(i);
    ASSERT_GE(row, 0);
    // The cell is asked for directly from the list, so the row does not have to be scrolled into
    // view.
    auto cell = std::dynamic_pointer_cast<XQMyTopicCell>(
        list->cellForRowAtIndexPath(*list->tableView(), kit::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->statusLabel()->text(), "审核中");
}

// A conditions answer or a title check that comes after the client gave up changes nothing: the
// screen stays as it was and the same title goes through once the server answers in time.
TEST_F(ForumCreateTest, ATimedOutRestraintOrCheckChangesNothing)
{
    sandbox(10001);
    kit::net::HttpSession::Configuration impatient;
    // The client waits 0.3 s and the server 5 s, so the client has given up long before either
    // answer is sent.
    impatient.timeoutInterval = 0.3;
    XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(impatient));
    sandbox::Fault late;
    late.delay = 5;
    sandbox_->server().setFault("/forum/restraint", late);
    sandbox_->server().setFault("/forum/checkTitle", late);

    auto conditions = XQForumPreCreateViewController::init();
    push(conditions);
    // The screen's spinner goes when the client gave up; the sandbox answers (and logs) later.
    ASSERT_TRUE(waitFor([&] { return !kit::ProgressHUD::HUDForView(conditions->view()); }));
    ASSERT_TRUE(waitForRequests("/forum/restraint", 1));
    // After the timeout the screen must look as if nothing had come: no model, no conditions view,
    // and creating still disabled.
    EXPECT_FALSE(conditions->restraintModel().has_value());
    EXPECT_FALSE(conditions->preView());
    EXPECT_FALSE(conditions->createButton()->isEnabled());
    nav_->popToRootViewControllerAnimated(false);
    settle();

    auto create = showCreate();
    // Returns once the client has stopped waiting, which is well before the server logs the
    // request; hence the separate wait on the next line.
    commitTitle(*create, "全新的话题");
    ASSERT_TRUE(waitForRequests("/forum/checkTitle", 1)); // answered after the client gave up
    EXPECT_FALSE(publish_);
    EXPECT_FALSE(visibleAlert());
    EXPECT_FALSE(nav_->presentedViewController());
    EXPECT_EQ(create->searchBar()->text(), "全新的话题") << "the title stays for another try";

    XQHttpManager::sharedInstance().setManager(nullptr); // the test's patient client again
    sandbox_->server().clearFaults();
    // Commits what is still in the field, so this also proves that the title kept there can be
    // used as it is.
    commitTitle(*create, create->searchBar()->text());
    ASSERT_TRUE(waitFor([&] { return publish_ != nullptr; }));
    EXPECT_EQ(publish_->forumTitle(), "全新的话题");
}

TEST_F(ForumCreateTest, SearchFollowsTheCommittedTextOnly)
{
    sandbox(10001);
    auto screen = showCreate();
    // The typing helpers below send their text to the focused field, so the search bar needs the
    // focus first.
    ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
    EXPECT_FALSE(screen->commitButton()->isEnabled());

    // Composing text searches nothing; the commit searches it.
    ASSERT_TRUE(kit::testing::typeMarkedText("qiuxie"));
    // Gives a search wrongly started by the composed letters the chance to show up before the log
    // is checked.
    settle();
    EXPECT_TRUE(sentParams("/forum/search").empty());
    ASSERT_TRUE(kit::testing::commitMarkedText("球鞋"));
    ASSERT_TRUE(waitForRequests("/forum/search", 1));
    ASSERT_TRUE(waitFor([&] { return !screen->isRequestFirstPage(); }));
    settle();
    EXPECT_EQ(sentParams("/forum/search").at(0)["keyword"], "球鞋");
    EXPECT_TRUE(screen->commitButton()->isEnabled());
    ASSERT_GT(screen->dataSource()->modelArray().size(), 0u);
    EXPECT_EQ(screen->descLabel()->text(), "已有下列话题可以选择，也可以继续创建该话题");
    // The cancel gesture is off while results are listed and, as the end of this test shows, on
    // when the list is empty.
    EXPECT_FALSE(screen->cancelGestureInstalled());

    // Text typed while a search runs is searched once the answer has come.
    size_t before = sentParams("/forum/search").size();
    // The first character starts a search at once, and the second is typed while that search is
    // running.
    ASSERT_TRUE(kit::testing::typeText("清"));
    ASSERT_TRUE(screen->isRequestFirstPage());
    ASSERT_TRUE(kit::testing::typeText("洁"));
    // Two requests are expected: one for the text ending in the first character and, after its
    // answer, one for the full text. Waiting for the flag as well makes sure that the second
    // answer has been taken in.
    ASSERT_TRUE(
        waitFor([&] { return sentParams("/forum/search").size() == before + 2 && !screen->isRequestFirstPage(); }));
    settle();
    EXPECT_EQ(sentParams("/forum/search").back()["keyword"], "球鞋清洁");

    // Clearing empties the list at once and sends nothing.
    size_t sent = sentParams("/forum/search").size();
    // The field is emptied and the text change then reported by hand, as the screen reacts to the
    // report.
    screen->searchBar()->setText("");
    screen->textDidChange(*screen->searchBar(), "");
    EXPECT_TRUE(screen->dataSource()->modelArray().empty());
    EXPECT_FALSE(screen->commitButton()->isEnabled());
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 0), 0);
    EXPECT_EQ(screen->descLabel()->text(), "话题名简洁明了有助于快速通过审核");
    settle();
    EXPECT_EQ(sentParams("/forum/search").size(), sent);

    // Cleared while a search runs: its answer, when it comes, leaves the list empty.
    ASSERT_TRUE(kit::testing::typeText("鞋"));
    // Checked so that the clearing below really happens during a search; with the search already
    // over, the case would prove nothing about a late answer.
    ASSERT_TRUE(screen->isRequestFirstPage());
    screen->searchBar()->setText("");
    screen->textDidChange(*screen->searchBar(), "");
    ASSERT_TRUE(waitFor([&] { return !screen->isRequestFirstPage(); }));
    settle();
    EXPECT_TRUE(screen->dataSource()->modelArray().empty());
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 0), 0);
    EXPECT_EQ(screen->descLabel()->text(), "话题名简洁明了有助于快速通过审核");
    EXPECT_TRUE(screen->cancelGestureInstalled());
}

// --- Screenshots ----------------------------------------------------------------------------------------

TEST_F(ForumCreateTest, Screenshots)
{
    sandbox(10001);
    kiv_test::forEachScreenWidth([&](double w) {
        // Each width gets a host window of its own, and the stack is popped to the root at the
        // end, so nothing carries over from one size to the next.
        openHostWindow();
        std::string suffix = "-" + std::to_string(static_cast<int>(w)) + ".png";
        // An unbound member makes the picture include the bind button. The number is put back
        // right after the shot, before the create-topic screen is opened.
        setMobile(10001, "");
        showConditions();
        std::string path = std::string(FORUM_SHOTS_DIR) + "/create-conditions" + suffix;
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        // The shot must contain no placeholder pixels, which would mean that a picture had not
        // been drawn.
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        setMobile(10001, "13800138000");

        auto create = showCreate();
        create->searchBar()->setText("球鞋");
        create->textDidChange(*create->searchBar(), "球鞋");
        // The list and then its pictures have to arrive before the shot, or it would catch them
        // half loaded.
        ASSERT_TRUE(waitFor([&] { return !create->isRequestFirstPage(); }));
        ASSERT_TRUE(letPicturesArrive(window_));
        path = std::string(FORUM_SHOTS_DIR) + "/create-topic" + suffix;
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);

        // The success is reported directly to the screen, so no topic is filed and the sandbox's
        // list stays the same for the next width.
        create->publishCreateForumViewControllerDidSucceed();
        advance(0.25);
        settle();
        path = std::string(FORUM_SHOTS_DIR) + "/create-success" + suffix;
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
