// A topic's posts lists against the sandbox: the like / comment / share bar, the post list cell's
// layout and texts at three screen widths, the lists' cache, paging, empty picture and taps, and
// publishing a post from the publish screen through the newest list on the virtual clock.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "core/ImageViewUrl.h"
#include "tests/support/PlaceholderPixels.h"
#include "tests/support/ScreenDriver.h"
#include "sandbox/handlers/Community.h"

#include "Controller/Forum/XQPostsListViewController.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Tools/Compose/XQPostsUploadController.h"
#include "Controller/Publish/XQPublishPostsViewController.h"
#include "View/Base/XQFavAndShareContainerView.h"
#include "View/Forum/XQPostsListCell.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "Util/VexorConstants.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQDefaultModel.h"
#include "api/client/ATInitModel.h"
#include "Controller/Forum/XQPostsDetailViewController.h"
#include "tests/support/NamedScreen.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/services/WeChatSDK.h"
#include "Tools/Share/XQPublishShareView.h"
#include "Tools/Share/XQShareViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"

namespace {

using forum_test::ForumUploadTest;

// The sandbox topic with 48 posts: its newest list comes in three pages of 20, 20 and 8, so the
// paging test sees two full pages and a short last one.
constexpr int32_t kBigTopic = 4010;
// A topic whose first page lists nothing, used for the empty picture.
constexpr int32_t kEmptyTopic = 4011;
// A topic the signed-in member follows: its first page answers isAttention as 1.
constexpr int32_t kFollowedTopic = 4013;

// Writes down what the bar reports, in the order of arrival, so a test can compare a whole run of
// taps with one vector.
class BarOwner final : public XQFavAndShareContainerViewDelegate {
public:
    void favAndShareContainerViewTapedFav(kit::Button& button) override
    {
        // The button is read inside the callback, so the entry also pins the order: the bar has to
        // flip the heart before it tells its owner. A like from an unselected heart must arrive as
        // "fav+", not "fav-".
        calls.push_back(button.isSelected() ? "fav+" : "fav-");
    }
    void favAndShareContainerViewTapedComment() override { calls.push_back("comment"); }
    void favAndShareContainerViewTapedWechatMoment() override { calls.push_back("moment"); }
    void favAndShareContainerViewTapedWeibo() override { calls.push_back("weibo"); }
    void favAndShareContainerViewTapedMore() override { calls.push_back("more"); }
    std::vector<std::string> calls;
};

// Keeps a copy of each topic the list reports; the size of the vector is the number of reports,
// which must stay at 1 however many pages follow.
class ListOwner final : public XQPostsListViewControllerDelegate {
public:
    void setupAndShowExpandView(const ATForumModel& forum) override { forums.push_back(forum); }
    std::vector<ATForumModel> forums;
};

// Sets id and name alone; the remaining fields keep the model's defaults.
ATUsersModel memberNamed(int32_t userId, const std::string& name)
{
    ATUsersModel user;
    user.userId = userId;
    user.userName = name;
    return user;
}

// The author's id is fixed at 10009, since the tests that use these replies compare the author's
// name and the text. A reply with empty text is how a test makes a bare picture reply.
ATPostsReplyModel replyOf(const std::string& author, const std::string& text, std::vector<ATUsersModel> mentions = {})
{
    ATPostsReplyModel reply;
    reply.userInfo = memberNamed(10009, author);
    reply.content = text;
    reply.atUserIds = std::move(mentions);
    return reply;
}

// Shared ground for the tests below: it owns the screens a test opens, counts notifications by
// name, and builds posts with a chosen number of pictures, goods and replies.
class PostsListTest : public ForumUploadTest {
protected:
    void TearDown() override
    {
        // The main screen is process-wide and the width tests change it; without this the next
        // test would lay out at whatever width came last.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        // The router's factories registered by the tests capture local vectors of the test body by
        // reference. Those are gone by now, so the factories have to go before anything can open a
        // screen through them.
        ScreenRouter::shared().resetForTesting();
        ForumUploadTest::TearDown();
    }

    // The fixture holds strong references to the lists and to the presented flow. They are dropped
    // before the base class releases its own screens, otherwise these screens would outlive that
    // step.
    void releaseScreens() override
    {
        lists_.clear();
        flow_.reset();
        ForumUploadTest::releaseScreens();
    }

    // Builds a post whose size depends on the three counts while text, author and topic stay the
    // same. Tests rely on the fixed parts: author 10002 is the member an avatar tap must open, and
    // the topic title appears in the share title. Goods get the ids 3001, 3002 and so on; likes
    // are left at the default and set by the tests that need them.
    static ATPostsModel post(int32_t postsId, int pictures, int goods = 0, int replies = 0)
    {
        ATPostsModel model;
        model.postsId = postsId;
        model.content = "今天入手的新鞋，上脚很舒服";
        model.userInfo = memberNamed(10002, "潮流小鹿");
        model.formatTime = "08-10";
        model.forum.forumId = kBigTopic;
        model.forum.title = "球鞋晒单大本营";
        for (int i = 0; i < pictures; ++i)
            model.images.push_back(picture("p" + std::to_string(i), 750, 500));
        for (int i = 0; i < goods; ++i) {
            ATGoodsModel item;
            item.goodsId = 3001 + i;
            item.title = "Air Max 1 复刻";
            model.goods.push_back(item);
        }
        for (int i = 0; i < replies; ++i)
            model.replyList.push_back(replyOf("鞋友", "好看"));
        return model;
    }

    // The list of a topic on the host stack, its first page answered.
    std::shared_ptr<XQPostsListViewController> showList(int32_t forumId, XQPostsListType type)
    {
        sandbox(10001);
        ATForumModel forum;
        forum.forumId = forumId;
        auto list = XQPostsListViewController::initWithModel(forum, type);
        // No page hosts the list here, so it is made its own top controller. The guest test later
        // expects the login box to name this same list as its top controller.
        list->setTopViewController(list);
        // Keeps the list alive after the caller's pointer is gone. A test that wants a list to die
        // has to clear lists_ as well as its own pointer.
        lists_.push_back(list);
        push(list);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns one. After a timeout the test therefore goes on with a list that
        // has no answered page.
        EXPECT_TRUE(waitForPage(*list));
        return list;
    }

    // Waits until neither a first nor a next page is being requested. That also holds when nothing
    // was ever asked, so the request must be under way before this is called: after a push,
    // requestNextPage or pullRefresh. It settles the screen even after a timeout and leaves it to
    // the caller to check the result.
    bool waitForPage(XQTableViewController& list)
    {
        bool done = waitFor([&] { return !list.isRequestFirstPage() && !list.isRequestNextPage(); });
        settle();
        return done;
    }

    static std::string takeAlertTitle() { return kiv_test::takeAlert().title; }

    // Presents the publish screen in a navigation controller of its own, over the host stack and
    // without animation. The screen is told its list but must not keep it alive: the last part of
    // the publish test drops the list and expects the screen to notice. Each call replaces flow_,
    // so the fixture lets go of the flow presented before.
    std::shared_ptr<XQPublishPostsViewController> presentPublish(const ATForumModel& forum,
                                                                 const std::shared_ptr<kit::ViewController>& list)
    {
        auto screen = XQPublishPostsViewController::initWithForum(forum, list);
        flow_ = kit::NavigationController::makeWithRootViewController(screen);
        nav_->presentViewController(flow_, false);
        settle();
        // Gives the text view its real frame before a test types into it.
        layOutWindow();
        return screen;
    }

    // Looks the name up with find, as operator[] would add an entry for a name that was never
    // posted. A name nobody posted counts as 0.
    size_t posted(const char* name)
    {
        auto it = notices_.find(name);
        return it == notices_.end() ? 0 : it->second;
    }
    // Starts counting from this call on, so it has to come before the action whose notifications
    // are to be counted. The handler writes through this, so it must not run after the fixture has
    // gone.
    void listen(const char* name)
    {
        tokens_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
            name, [this, name](const kit::Notification&) { ++notices_[name]; }));
    }

    std::vector<std::shared_ptr<XQPostsListViewController>> lists_;
    std::shared_ptr<kit::NavigationController> flow_;
    std::map<std::string, size_t> notices_;
    // Declared after notices_ and therefore destroyed before it: the observers' handlers write
    // into that map.
    std::vector<kit::ObserverToken> tokens_;
};

// --- The bar ---------------------------------------------------------------------------------------

TEST_F(PostsListTest, TheBarShowsCountsAndOnlyMembersLikeOrOpenMore)
{
    auto bar = XQFavAndShareContainerView::create();
    auto owner = std::make_shared<BarOwner>();
    bar->setDelegate(owner);

    // One row for the like state: the count, the text for zero, what both labels must show, and
    // the font size of the outer label. A number is set at 13 pt and a word at 14 pt.
    struct FavCase {
        int64_t count;
        const char* zero; // null: the default zero text
        const char* shown;
        double pillFont;
    };
    // Zero and negative counts take the zero text, so -3 reads "like" just as 0 does. A zero text
    // of the caller's own replaces the default, but is ignored as soon as there is something to
    // count: 1 with "赞" still shows "1".
    for (const auto& c : {FavCase{0, nullptr, "like", 14}, FavCase{0, "", "", 14}, FavCase{1234, nullptr, "1234", 13},
                          FavCase{-3, nullptr, "like", 14}, FavCase{1, "赞", "1", 13}}) {
        SCOPED_TRACE(c.count);
        // A null row leaves the argument out, so the bar's default zero text is what gets tested.
        if (c.zero)
            bar->setFavState(c.count, true, c.zero);
        else
            bar->setFavState(c.count, true);
        EXPECT_EQ(bar->favNumLabel()->text(), c.shown);
        EXPECT_EQ(bar->favOutsideLabel()->text(), c.shown);
        EXPECT_DOUBLE_EQ(bar->favOutsideLabel()->font().pointSize(), c.pillFont);
        EXPECT_TRUE(bar->favButton()->isSelected());
        EXPECT_TRUE(bar->favOutsideButton()->isSelected());
    }
    // The visible case comes last on purpose: the text check after the loop reads the label as the
    // count 1 left it.
    for (const auto& [count, hidden] : std::vector<std::pair<int64_t, bool>>{{0, true}, {-1, true}, {1, false}}) {
        bar->setCommentNum(count);
        EXPECT_EQ(bar->commentNumLabel()->isHidden(), hidden) << count;
    }
    EXPECT_EQ(bar->commentNumLabel()->text(), "1");

    // A guest: hearts and more change nothing and reach nobody; comment still reaches the owner.
    KQUserManager::sharedInstance().logout();
    // Starts from an unselected heart at 3, so that a guest's tap that got through would show in
    // both the heart and the number.
    bar->setFavState(3, false);
    bar->favButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    bar->favOutsideView()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    bar->shareMoreTaped();
    bar->commentButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_FALSE(bar->favButton()->isSelected());
    EXPECT_EQ(bar->favNumLabel()->text(), "3");
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"comment"}));

    // A member: each tap flips the heart and moves the count by one, never below 0.
    owner->calls.clear();
    ATUsersModel me = memberNamed(10001, "鞋柜里的白色高帮");
    // The bar was built before the logout and is the same one the guest just tapped. The
    // membership check must thus run on each tap; a bar that remembered its answer from creation
    // would fail here.
    KQUserManager::sharedInstance().saveUser(me, "token");
    bar->favButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(bar->favNumLabel()->text(), "4");
    bar->favButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(bar->favNumLabel()->text(), "3");
    // Selected with a count of 0 is the odd state a stale answer can leave. Unliking it would give
    // -1; the count is held at 0, the label returns to the zero text, and the owner still hears of
    // the unlike.
    bar->setFavState(0, true);
    bar->favButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(bar->favNum(), 0);
    EXPECT_EQ(bar->favNumLabel()->text(), "like");
    bar->shareMoreTaped();
    bar->wechatMomentTaped();
    bar->weiboTaped();
    // The three heart taps went 3 to 4, 4 to 3 and 0 to 0, which gives one "fav+" and two "fav-".
    // The other three entries come from the direct calls, in the order they were made.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"fav+", "fav-", "fav-", "more", "moment", "weibo"}));

    // Inside or outside: exactly one heart shows and takes taps; the pill's heart follows its taps.
    for (bool outside : {true, false}) {
        bar->ajustFavPostion(outside);
        EXPECT_EQ(bar->favButton()->isHidden(), outside);
        EXPECT_EQ(bar->favNumLabel()->isHidden(), outside);
        EXPECT_EQ(bar->favButton()->isUserInteractionEnabled(), !outside);
        EXPECT_EQ(bar->favOutsideView()->isHidden(), !outside);
        EXPECT_EQ(bar->favOutsideView()->isUserInteractionEnabled(), outside);
    }
    // With the heart outside, the tap goes to the whole pill and not to a button in it; both the
    // pill's heart and its number must move, here from 7 to 8.
    bar->ajustFavPostion(true);
    bar->setFavState(7, false);
    bar->favOutsideView()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_TRUE(bar->favOutsideButton()->isSelected());
    EXPECT_EQ(bar->favOutsideLabel()->text(), "8");

    // The more control's form comes from the held configuration when a bar is built: review mode
    // (flag 0, or no configuration) shows "举报", otherwise the share picture. Both forms open the
    // owner's more sheet for a member, and neither does for a guest.
    struct FormCase {
        std::optional<int32_t> flag; // none: no configuration held
        bool review;
    };
    for (const FormCase& c : {FormCase{std::nullopt, true}, FormCase{0, true}, FormCase{1, false}}) {
        SCOPED_TRACE(c.flag ? std::to_string(*c.flag) : "none");
        // Stays null for the row without a flag, and passing null on clears whatever configuration
        // was held before. That is different from a configuration whose flag is 0, though both
        // must give the same form.
        std::shared_ptr<ATInitModel> config;
        if (c.flag) {
            config = std::make_shared<ATInitModel>();
            config->appStoreVerify = *c.flag;
        }
        // Has to be set before the bar is created: the form is chosen while the bar is built, and
        // a bar that already exists is not expected to change.
        XQDefaultModel::sharedInstance().setIniModel(config);
        auto formed = XQFavAndShareContainerView::create();
        auto formOwner = std::make_shared<BarOwner>();
        formed->setDelegate(formOwner);
        const auto more = formed->moreButton();
        if (c.review) {
            EXPECT_EQ(more->titleForState(kit::ControlState::normal).value_or(""), "举报");
            EXPECT_EQ(more->imageForState(kit::ControlState::normal), nullptr);
        } else {
            EXPECT_EQ(more->titleForState(kit::ControlState::normal).value_or(""), "");
            EXPECT_EQ(more->imageForState(kit::ControlState::normal), kit::Image::named("231_share"));
        }
        more->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        EXPECT_EQ(formOwner->calls, (std::vector<std::string>{"more"}));
        // The same control is tapped again as a guest. The list of calls must still hold the
        // single "more" from the member's tap.
        KQUserManager::sharedInstance().logout();
        more->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        EXPECT_EQ(formOwner->calls, (std::vector<std::string>{"more"}));
        // Signs the member in again, since the next row begins with a member's tap.
        KQUserManager::sharedInstance().saveUser(me, "token");
    }

    // The layout: more at the left edge, comment 20 pt right of it, the heart 39 pt in from the right.
    bar->ajustFavPostion(false);
    settle(); // the hearts' bounce ends
    // The width is set by hand because the bar stands in no window; the positions below are only
    // meaningful after the layout pass that follows.
    bar->setFrame({0, 0, 375, XQFavAndShareContainerView::favAndShareBarHeight});
    bar->layoutIfNeeded();
    const kit::Rect more = bar->moreButton()->frame();
    EXPECT_DOUBLE_EQ(more.origin.x, 0);
    EXPECT_DOUBLE_EQ(bar->commentButton()->frame().origin.x, more.origin.x + more.size.width + 20);
    // In numbers: the heart ends at 375 - 39 = 336 and its count starts 5 pt further on, at 341.
    const kit::Rect heart = bar->favButton()->frame();
    EXPECT_DOUBLE_EQ(heart.origin.x + heart.size.width, 375 - 39);
    EXPECT_DOUBLE_EQ(bar->favNumLabel()->frame().origin.x, heart.origin.x + heart.size.width + 5);
}

// --- The post list cell ------------------------------------------------------------------------------

TEST_F(PostsListTest, CellHeightsFollowTheirSumsAtEveryWidth)
{
    // The numbers of pictures, goods and replies in a post. The rows cover each group alone and
    // together, plus more replies than the cell has lines for.
    struct Case {
        const char* name;
        int pictures, goods, replies;
    };
    const Case cases[] = {{"text", 0, 0, 0},
                          {"two pictures", 2, 0, 0},
                          {"five pictures", 5, 0, 0},
                          {"eight pictures", 8, 0, 0},
                          {"two replies", 0, 0, 2},
                          {"goods", 0, 3, 0},
                          {"goods and five replies", 3, 1, 5}};
    for (double width : {320.0, 375.0, 414.0}) {
        // Comes before the cell is created, because the cell derives its picture width from the
        // main screen. A cell made earlier would keep the width of the previous round.
        kit::Screen::configureMain(kit::Size{width, width == 414 ? 736.0 : 667.0}, 2);
        // The side of one picture, rounded down to whole points: 98 at 320 (296 / 3 = 98.67), 117
        // at 375 and 130 at 414.
        const double w = std::floor((width - 24) / 3);
        // One cell serves all the rows of a width, as a reused cell does in a table. Each fill
        // must therefore undo the previous one: a group shown for one post has to be hidden again,
        // and give up its height, for the next.
        auto cell = XQPostsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                   XQPostsListCell::kHeightIdentifier);
        EXPECT_DOUBLE_EQ(cell->width(), w);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(width)));
            auto model = std::make_shared<ATPostsModel>(post(1, c.pictures, c.goods, c.replies));
            cell->fillModelForHeight(kit::Object(model));
            auto content = cell->contentView();
            content->setFrame({0, 0, width, 0});
            // Solves the cell's constraints with the width required and the height free. The
            // content gets its width first, so that the text wraps at the width being tested.
            const double height =
                kit::AutoLayout::systemLayoutSizeFittingSize(*content, {width, 0}, kit::layoutPriorityRequired).height;
            // The text's height is taken from the label itself, so the sum below checks the
            // spacing around it and does not depend on font metrics.
            const double text = cell->contentLabel()->intrinsicContentSize().height;
            const double goods = XQGoodsButtonGroupView::heightFor(static_cast<size_t>(c.goods));
            // At most three reply lines show, 20 pt each: two replies take 40 and five take 60.
            const double lines = 20.0 * std::min(c.replies, 3);
            // What the lower groups add. Goods with replies are 10 pt apart, replies alone start
            // with 3 pt, and each form ends with 15 pt. Two replies without goods give 3 + 40 + 15
            // = 58; a post with neither adds nothing.
            double extra = 0;
            if (c.goods > 0 && c.replies > 0)
                extra = goods + 10 + lines + 15;
            else if (c.goods > 0)
                extra = goods + 15;
            else if (c.replies > 0)
                extra = 3 + lines + 15;
            // The picture row is one square high for two, five or eight pictures alike, so it adds
            // 10 + w once or not at all. For the post with two replies the sum is 10 + 38 + 10 +
            // text + 40 + 58 + 0.5, which is 156.5 plus the text.
            const double expected = 10 + 38 + (c.pictures > 0 ? 10 + w : 0) + 10 + text + 40 + extra + 0.5;
            EXPECT_NEAR(height, expected, 0.5);
            // The line between the groups goes with the replies, not with the goods: a post with
            // goods alone hides it.
            EXPECT_EQ(cell->replyGroupView()->isHidden(), c.replies == 0);
            EXPECT_EQ(cell->midLine()->isHidden(), c.replies == 0);
            EXPECT_EQ(cell->goodsGroupView()->isHidden(), c.goods == 0);
        }
    }
}

TEST_F(PostsListTest, CellShowsPictureCountsReplyLinesAndMentionLinks)
{
    auto cell = XQPostsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                               XQPostsListCell::kReuseIdentifier);
    // The third picture carries "+n" from four pictures on.
    for (const auto& [pictures, plus] :
         std::vector<std::pair<int, const char*>>{{2, nullptr}, {3, nullptr}, {4, "+4"}, {5, "+5"}, {8, "+8"}}) {
        SCOPED_TRACE(pictures);
        cell->fillModel(kit::Object(std::make_shared<ATPostsModel>(post(1, pictures))));
        // The cell has three picture views and fills them from the left; with two pictures the
        // third must be hidden, even when an earlier fill had used it.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(cell->contentImageArray()[i]->isHidden(), static_cast<int>(i) >= pictures);
        // The number is the post's whole count, not the rest: five pictures read "+5" although
        // three of them are on view. Three pictures fit exactly and carry no label.
        EXPECT_EQ(cell->totalLabel()->isHidden(), plus == nullptr);
        if (plus) {
            EXPECT_EQ(cell->totalLabel()->text(), plus);
        }
    }
    // The pictures are asked for at the screen's pixels of their width in points, not more.
    {
        // A width of 0 would make the size check below pass or fail for the wrong reason, so the
        // test stops here first.
        ASSERT_GT(cell->width(), 0);
        // Points times scale, cut to whole pixels: a picture 117 pt wide on a screen of scale 2 is
        // asked for at 234 by 234. The view still holds a picture from the last fill above, the
        // one with eight.
        const int side = static_cast<int>(cell->width() * kit::Screen::mainScreen().scale());
        auto asked = imageViewUrl(*cell->contentImageArray()[0]);
        ASSERT_TRUE(asked);
        const std::string size = "/w/" + std::to_string(side) + "/h/" + std::to_string(side);
        EXPECT_NE(asked->find(size), std::string::npos) << *asked << " wants " << size;
    }

    // Reply lines: name, "：", each mention as "@name", then the text; a bare picture reads "[图]".
    const ATUsersModel a = memberNamed(11, "阿甲"), b = memberNamed(12, "小乙");
    struct ReplyCase {
        ATPostsReplyModel reply;
        const char* line;
    };
    // The picture mark is used when a reply has neither text nor a mention; the third row shows
    // that a mention alone is enough to drop it. The last row shows that text which looks like
    // markup is shown as typed.
    for (const auto& c :
         {ReplyCase{replyOf("鞋友", ""), "鞋友：[图]"}, ReplyCase{replyOf("鞋友", "x", {a, b}), "鞋友：@阿甲@小乙x"},
          ReplyCase{replyOf("鞋友", "", {a}), "鞋友：@阿甲"},
          ReplyCase{replyOf("鞋友", "<b>粗</b>"), "鞋友：<b>粗</b>"}})
        EXPECT_EQ(XQPostsListCell::genReplyString(c.reply).string(), c.line);

    // The body: "@name " per member, then the text; each link covers its own member's span, names
    // stay text, and the link text is the member's id.
    struct BodyCase {
        // The members named by a post, the text the body must show, and for each link the piece of
        // text it has to cover with the id it has to carry.
        const char* name;
        std::vector<ATUsersModel> members;
        const char* text;
        std::vector<std::pair<std::string, int32_t>> links; // the linked span, the id
    };
    // The names are picked to defeat a link built by searching the text for a name. With equal
    // names a search would find the first one twice, and "@AJ" is also found at the start of
    // "@AJ收割机". Links have to come from the place where each name was put in.
    const BodyCase bodies[] = {
        {"two members", {a, b}, "@阿甲 @小乙 x", {{"@阿甲", 11}, {"@小乙", 12}}},
        {"equal names",
         {memberNamed(21, "街头"), memberNamed(22, "街头")},
         "@街头 @街头 x",
         {{"@街头", 21}, {"@街头", 22}}},
        {"a prefix name",
         {memberNamed(31, "AJ收割机"), memberNamed(32, "AJ")},
         "@AJ收割机 @AJ x",
         {{"@AJ收割机", 31}, {"@AJ", 32}}},
        {"markup as a name",
         {memberNamed(41, "<a href=\"y\">鞋</a>")},
         "@<a href=\"y\">鞋</a> x",
         {{"@<a href=\"y\">鞋</a>", 41}}},
    };
    for (const auto& c : bodies) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<ATPostsModel>(post(1, 0));
        model->atUserIds = c.members;
        model->content = "x";
        cell->fillModel(kit::Object(model));
        const std::string shown = cell->contentLabel()->attributedText()->string();
        EXPECT_EQ(shown, c.text);
        const auto& links = cell->contentLabel()->links();
        // Stops the test on a wrong number of links, as the loop below uses one index for both
        // lists.
        ASSERT_EQ(links.size(), c.links.size());
        size_t lastStart = 0;
        for (size_t i = 0; i < links.size(); ++i) {
            // Link ranges count UTF-16 units, while the string holds bytes: "@阿甲" is 3 units but 7
            // bytes in UTF-8. Cutting it with substr would land inside a character.
            EXPECT_EQ(kit::utf16Substring(shown, links[i].range), c.links[i].first);
            EXPECT_EQ(links[i].value, std::to_string(c.links[i].second));
            if (i > 0) {
                // For equal names the covered text is the same in both links, so the start has to
                // tell them apart. In "@街头 @街头 x" the first link starts at 0 and the second at 4.
                EXPECT_GT(links[i].range.location, lastStart) << "each member links its own span";
            }
            lastStart = links[i].range.location;
        }
    }
}

// A like is written into the post and shown at once, and the request follows. When the server
// refuses, the number, the flag, the heart and the label all have to return to what they were,
// here from 1235 to 1234.
TEST_F(PostsListTest, CellLikesWriteThePostAndARefusalPutsThemBack)
{
    sandbox(10001);
    struct Case {
        const char* name;
        int32_t postsId;
        bool refused;
    };
    for (const auto& c :
         {Case{"a post of the sandbox", 4501, false}, Case{"a post the server does not know", 999999, true}}) {
        SCOPED_TRACE(c.name);
        auto cell = XQPostsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                   XQPostsListCell::kReuseIdentifier);
        auto model = std::make_shared<ATPostsModel>(post(c.postsId, 0));
        model->fav = 1234;
        cell->fillModel(kit::Object(model));
        // The request log grows over the whole test, so each row compares with the length it
        // started from.
        size_t before = sentParams("/posts/fav").size();
        KQUtil::clearRecentToasts();
        cell->favAndShareContainerView()->favButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        // Read straight after the tap and before anything is waited for: the post must change
        // without the server's answer.
        EXPECT_EQ(model->fav, 1235);
        EXPECT_EQ(model->isFav, 1);
        ASSERT_TRUE(waitFor([&] { return sentParams("/posts/fav").size() == before + 1; }));
        EXPECT_EQ(sentParams("/posts/fav").back()["postsId"], std::to_string(c.postsId));
        // For a refused like this waits until the flag has been taken back. For an accepted one
        // the condition holds from the start, and the settle below gives a wrong rollback the time
        // to show.
        ASSERT_TRUE(waitFor([&] { return !c.refused || model->isFav == 0; }));
        settle();
        EXPECT_EQ(model->fav, c.refused ? 1234 : 1235);
        EXPECT_EQ(cell->favAndShareContainerView()->favButton()->isSelected(), !c.refused);
        EXPECT_EQ(cell->favAndShareContainerView()->favNumLabel()->text(), c.refused ? "1234" : "1235");
        // The refusal shows the server's own message.
        EXPECT_EQ(KQUtil::recentToasts(),
                  c.refused ? std::vector<std::string>{"内容不存在或已被删除"} : std::vector<std::string>{});
    }
    // Unliking the liked post sends the unlike.
    auto cell = XQPostsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                               XQPostsListCell::kReuseIdentifier);
    auto model = std::make_shared<ATPostsModel>(post(4501, 0));
    model->fav = 1;
    model->isFav = 1;
    cell->fillModel(kit::Object(model));
    cell->favAndShareContainerView()->favButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    // The loop above sent likes and no unlike, so the first entry in this log is the one from this
    // tap.
    ASSERT_TRUE(waitFor([&] { return sentParams("/posts/delFav").size() == 1; }));
    EXPECT_EQ(model->fav, 0);
    EXPECT_EQ(model->isFav, 0);
}

// Taps on a listed post. The avatar, a mention and the comment button need a member and reach the
// delegate (the avatar with the post's author); Moments and Weibo share the post straight to their
// target and More opens the share sheet with its report row, for guests too. Each records its
// event before it acts.
TEST_F(PostsListTest, CellTapsReachTheirMembersDetailAndShareTargets)
{
    sandbox(10001);
    installTrendShareService(); // the shell's share service, which the cell shares through
    // Turns both delegate calls into text with the id they carried, so a row can state its
    // expectation as one string.
    struct Recorder final : XQPostsListCellDelegate {
        void enterMyPage(const ATUsersModel& user) override
        {
            calls.push_back("member " + std::to_string(user.userId));
        }
        void enterDetailShowKeyboard(const ATPostsModel& posts) override
        {
            calls.push_back("detail " + std::to_string(posts.postsId));
        }
        std::vector<std::string> calls;
    };
    auto recorder = std::make_shared<Recorder>();
    auto cell = XQPostsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                               XQPostsListCell::kReuseIdentifier);
    cell->setDelegate(recorder);
    auto model = std::make_shared<ATPostsModel>(post(4501, 2));
    model->atUserIds = {memberNamed(11, "阿甲")};
    cell->fillModel(kit::Object(model));
    // The share screen is one shared object, so what one row leaves in it is still there for the
    // next. The loop resets the report flag for that reason.
    auto share = XQShareViewController::sharedInstance();
    // Asks the outbox anew on every call, so it gives the requests as they are at that moment.
    auto outbox = [] { return kit::WeChatSDK::shared().outbox().requests(); };

    // One tap with everything it may cause. A null pointer in a row means the tap must not cause
    // that effect, and the loop checks for its absence as well.
    struct Case {
        const char* name;
        std::function<void()> tap;
        bool needsMember;
        const char* event; // the "topicDetail" value; nullptr: none
        const char* call;  // what the delegate gets; nullptr: nothing
        const char* sdk;   // the direct share's SDK and target; nullptr: none
        const char* target;
        bool sheet; // the share sheet opens with its report row
    };
    const std::vector<Case> cases = {
        {"avatar", [&] { cell->headerImageTaped(); }, true, "avatar", "member 10002", nullptr, nullptr, false},
        {"mention", [&] { cell->didSelectLinkWithPhoneNumber(*cell->contentLabel(), "11"); }, true, nullptr,
         "member 11", nullptr, nullptr, false},
        {"comment", [&] { cell->favAndShareContainerViewTapedComment(); }, true, nullptr, "detail 4501", nullptr,
         nullptr, false},
        {"Moments", [&] { cell->favAndShareContainerViewTapedWechatMoment(); }, false, "wechatMoment", nullptr,
         "wechat", "timeline", false},
        {"Weibo", [&] { cell->favAndShareContainerViewTapedWeibo(); }, false, "weibo", nullptr, "weibo", "weibo",
         false},
        {"More", [&] { cell->favAndShareContainerViewTapedMore(); }, false, "share", nullptr, nullptr, nullptr, true},
    };
    // The guest's round runs first on the same cell and post, so the member's round also shows
    // that a refused tap leaves nothing behind that blocks a later one.
    for (bool member : {false, true}) {
        if (member)
            login(10001);
        else
            KQUserManager::sharedInstance().logout();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (member ? " by a member" : " by a guest"));
            recorder->calls.clear();
            share->setShowReport(false);
            const size_t eventsBefore = events().size();
            const size_t sentBefore = outbox().size();
            c.tap();
            settle();
            // Whether the tap may do anything at all. A guest's tap on the avatar must not even
            // leave its event, so the event, the delegate call and the share are all tied to this.
            const bool acts = member || !c.needsMember;
            auto recorded = events();
            // Just the events added by this tap, cut off at the length noted before it. Comparing
            // the whole slice also catches an event recorded twice.
            std::vector<kiv_test::Event> since(recorded.begin() + static_cast<std::ptrdiff_t>(eventsBefore),
                                               recorded.end());
            std::vector<kiv_test::Event> expected;
            if (acts && c.event)
                expected.push_back({"topicDetail", kit::Json{{"version_2", c.event}}.dump()});
            EXPECT_EQ(since, expected);
            // The condition covers both parts before the question mark, so a null call is never
            // turned into a string.
            EXPECT_EQ(recorder->calls, acts && c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
            auto sent = outbox();
            if (acts && c.sdk) {
                // Exactly one request for one tap; stopping here also keeps back() from being
                // called on an empty list.
                ASSERT_EQ(sent.size(), sentBefore + 1);
                EXPECT_EQ(sent.back().value("sdk", ""), c.sdk);
                EXPECT_EQ(sent.back().value("target", ""), c.target);
            } else {
                EXPECT_EQ(sent.size(), sentBefore);
            }
            // The direct shares and the sheet must both load the shared screen with this post
            // first: its type, a title made from the topic's name, and an address that contains
            // the post's id.
            if (c.sdk || c.sheet) {
                EXPECT_EQ(share->shareType(), XQShareType::post);
                EXPECT_EQ(share->title(), "分享 「球鞋晒单大本营」 下的帖子");
                EXPECT_NE(share->getShareUrl().find("4501"), std::string::npos) << share->getShareUrl();
            }
            EXPECT_EQ(share->showReport(), c.sheet);
            if (c.sheet) {
                EXPECT_TRUE(share->isAppear());
                // Closes the sheet before the next row, which would otherwise begin with it still
                // open.
                share->hideShare();
                settle();
            }
        }
    }
}

// Text stops at ten lines, however long the post.
TEST_F(PostsListTest, CellTextStopsAtTenLines)
{
    auto cell = XQPostsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                               XQPostsListCell::kHeightIdentifier);
    // Fills the cell with a text of the given number of short lines and returns the height the
    // label wants at 355 pt. No line is long enough to wrap, so the line breaks alone decide the
    // height.
    auto linesOf = [&](int lines) {
        auto model = std::make_shared<ATPostsModel>(post(1, 0));
        model->content.clear();
        for (int i = 0; i < lines; ++i)
            model->content += (i ? "\n" : "") + std::string("第") + std::to_string(i + 1) + "行";
        cell->fillModelForHeight(kit::Object(model));
        return cell->contentLabel()->sizeThatFits({355, 0}).height;
    };
    EXPECT_EQ(cell->contentLabel()->numberOfLines(), 10);
    const double one = linesOf(1);
    const double ten = linesOf(10);
    // Guards the check below it. If the breaks were lost and everything ran together, ten and
    // fifteen lines could be equally high for that reason, and the limit would not have been
    // tested.
    EXPECT_GT(ten, 5 * one);
    EXPECT_DOUBLE_EQ(linesOf(15), ten);
}

// --- The lists ---------------------------------------------------------------------------------------

TEST_F(PostsListTest, EachListShowsItsOwnCachedFirstPageThenPagesToTheEnd)
{
    sandbox(10001);
    // Cached first pages of both lists of the topic, one post each.
    for (int type : {0, 1}) {
        // The record's name ends in the topic and the list's type, here "40100" and "40101".
        // Without the type both lists of a topic would share one cache and show each other's
        // posts.
        auto record = RZAutoCodingWarp::readFromFileName("vexor.XQPostsListViewController" + std::to_string(kBigTopic) +
                                                         std::to_string(type));
        // The ids 90 and 91 tell the two records apart, and also tell a cached post from the posts
        // the server lists.
        record->setModelArray({kit::Object(std::make_shared<ATPostsModel>(post(90 + type, 0)))});
        record->save();
    }
    ATForumModel forum;
    forum.forumId = kBigTopic;
    for (auto type : {XQPostsListType::newPosts, XQPostsListType::hotPosts}) {
        auto list = XQPostsListViewController::initWithModel(forum, type);
        lists_.push_back(list);
        EXPECT_EQ(list->cacheFileName(),
                  "vexor.XQPostsListViewController4010" + std::to_string(static_cast<int>(type)));
        list->view(); // asks for the first page; the answer has not been read yet
        // Nothing has run since the view was asked for, so the single post can have come only from
        // the record. The list must show it without hiding it behind the empty picture, and must
        // not yet count as loaded.
        ASSERT_EQ(list->postsArray().size(), 1u);
        EXPECT_EQ(list->postsArray()[0].postsId, 90 + static_cast<int>(type));
        EXPECT_TRUE(list->emptyView()->isHidden());
        EXPECT_FALSE(list->loadOver());
    }
    auto newest = lists_[0];
    auto owner = std::make_shared<ListOwner>();
    // Set while the first page's answer is still unread, so the owner is in place when the topic
    // arrives with it.
    newest->setDelegate(owner);
    push(newest);
    ASSERT_TRUE(waitForPage(*newest));
    EXPECT_TRUE(newest->loadOver());
    ASSERT_EQ(owner->forums.size(), 1u);
    // The list was made from a bare id, so the title must have come from the server's answer.
    EXPECT_EQ(owner->forums[0].title, "球鞋晒单大本营");
    // Each list asked for its own first page.
    for (const char* type : {"0", "1"}) {
        // The other list's request may still be on its way to the server.
        waitFor([&] {
            auto all = sentParams("/posts/list");
            return std::any_of(all.begin(), all.end(), [&](const kit::Json& p) { return p["type"] == type; });
        });
        // The log may hold several requests by now; the find picks the first for this type, which
        // is the list's first page.
        auto all = sentParams("/posts/list");
        auto sent = std::find_if(all.begin(), all.end(), [&](const kit::Json& p) { return p["type"] == type; });
        ASSERT_NE(sent, all.end()) << type;
        for (const auto& [key, value] :
             std::vector<std::pair<const char*, const char*>>{{"limit", "20"}, {"forumId", "4010"}, {"lastId", ""}})
            EXPECT_EQ((*sent)[key], kit::Json(value)) << key;
    }
    // Newest first, 20 a page, until a page names no cursor; then nothing more is asked.
    std::vector<int32_t> ids;
    for (const auto& p : newest->postsArray())
        ids.push_back(p.postsId);
    ASSERT_EQ(ids.size(), 20u);
    // Sorted when read from the back means falling from the front, which is newest first for ids
    // that grow with each post.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
    size_t asked = sentParams("/posts/list").size();
    // The bound of five further requests ends the loop if the cursor should never run out; the
    // exact number is checked afterwards.
    while (newest->hasNextPage() && sentParams("/posts/list").size() < asked + 5) {
        newest->requestNextPage();
        ASSERT_TRUE(waitForPage(*newest));
    }
    EXPECT_EQ(newest->postsArray().size(), 48u);
    // Two more requests bring 20 and 8 posts to the first 20, which makes 48.
    EXPECT_EQ(sentParams("/posts/list").size(), asked + 2);
    // Asked once more after the end: the list itself has to hold the request back, so the log
    // keeps its length.
    newest->requestNextPage();
    settle();
    EXPECT_EQ(sentParams("/posts/list").size(), asked + 2);
    EXPECT_EQ(owner->forums.size(), 1u) << "later pages tell nobody";

    // The hottest list orders by likes and its cache keeps its own page.
    auto hottest = lists_[1];
    push(hottest);
    ASSERT_TRUE(waitForPage(*hottest));
    auto hot = hottest->postsArray();
    ASSERT_GE(hot.size(), 2u);
    // Two posts tie at 1234 likes, so the test fixes their numbers and not which of them comes
    // first.
    EXPECT_EQ(hot[0].fav, 1234);
    EXPECT_EQ(hot[1].fav, 1234);
    auto hotRecord = RZAutoCodingWarp::readFromFileName("vexor.XQPostsListViewController40101");
    ASSERT_FALSE(hotRecord->modelArray().empty());
    // The record now starts with the server's post and not with the planted 91: an answered first
    // page replaces the cached one.
    EXPECT_EQ(hotRecord->modelArray()[0].as<ATPostsModel>()->postsId, hot[0].postsId);

    // Rows: heights measured once and kept in the post.
    auto table = newest->tableView();
    auto first = newest->postAt(0);
    ASSERT_TRUE(first);
    // A height of 0 stands for not yet measured, so the next question has to measure the row and
    // store the result in the post.
    first->height = 0;
    // Posts are in section 1; section 0 holds the upload rows.
    auto height = newest->heightForRowAtIndexPath(*table, {1, 0});
    ASSERT_TRUE(height);
    EXPECT_GT(*height, 100);
    EXPECT_DOUBLE_EQ(first->height, *height);
    // A value no measuring would give by chance. Getting it back shows that a stored height is
    // used as it is and the row is not measured again.
    first->height = 321;
    EXPECT_DOUBLE_EQ(*newest->heightForRowAtIndexPath(*table, {1, 0}), 321);
}

TEST_F(PostsListTest, EmptyTopicShowsThePictureUntilSomethingIsListed)
{
    auto list = showList(kEmptyTopic, XQPostsListType::newPosts);
    EXPECT_TRUE(list->loadOver());
    auto empty = list->emptyView();
    EXPECT_FALSE(empty->isHidden());
    ASSERT_EQ(empty->subviews().size(), 1u);
    auto picture = std::dynamic_pointer_cast<kit::ImageView>(empty->subviews()[0]);
    ASSERT_TRUE(picture && picture->image());
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    // The picture's top is a quarter of the screen's height down, and its middle is at 187.5, half
    // of the 375 pt width.
    EXPECT_NEAR(picture->frame().origin.y, screenHeight / 4, 0.5);
    EXPECT_NEAR(picture->frame().origin.x + picture->frame().size.width / 2, 375.0 / 2, 0.5);

    // An upload row hides it at once; deleting the row brings it back.
    storageSandbox();
    // Makes the upload fail at its first step, the request for a token, so the row stays in the
    // list with its delete button instead of being sent.
    sandbox_->server().setFault("/client/qiNiuToken", sandbox::Fault{sandbox::Fault::Kind::http500});
    list->publishPosts({tagged(20, 20)}, "第一帖", {}, {});
    settle();
    EXPECT_TRUE(empty->isHidden());
    auto upload = list->uploadPostsArray().at(0);
    ASSERT_TRUE(waitFor([&] { return upload->cell()->state() == XQPublishCell::failed; }));
    settle();
    // The list has neither posts nor upload rows after this; either kind alone would have to keep
    // the picture hidden.
    upload->cell()->deleteButtonTaped();
    settle();
    EXPECT_TRUE(list->uploadPostsArray().empty());
    EXPECT_FALSE(empty->isHidden());
    sandbox_->server().clearFaults();
}

// Both ways to the post page (row tap, comment action) make the list the page's delegate, so a
// post deleted there leaves the list.
TEST_F(PostsListTest, PostPagesOpenedFromTheListReportADeletionBack)
{
    // Keeps the opened pages alive, so their delegates can still be asked for after both have been
    // opened.
    std::vector<std::shared_ptr<XQPostsDetailViewController>> pages;
    // Builds the real post page from the router's parameters, unlike the next test, which needs
    // just a named screen. The delegate is not part of the parameters, so the list has to set it
    // on the screen it gets back.
    ScreenRouter::shared().registerScreen("XQPostsDetailViewController", [&pages](const kit::Json& parameters) {
        auto post = std::make_shared<ATPostsModel>();
        post->postsId = parameters.value("postsId", 0);
        auto page = XQPostsDetailViewController::initWithPostsModel(post, parameters.value("showKeyboard", false));
        pages.push_back(page);
        return std::shared_ptr<kit::ViewController>(page);
    });
    login(10001);
    auto list = showList(kBigTopic, XQPostsListType::newPosts);
    auto first = list->postAt(0);
    ASSERT_TRUE(first);
    list->didSelectRowAtIndexPath(*list->tableView(), {1, 0});
    list->enterDetailShowKeyboard(*first);
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& page : pages) {
        auto delegate = page->delegate().lock();
        // The cast is needed for a fair comparison: with several base classes the delegate part of
        // the list may lie at another address than the list itself.
        EXPECT_EQ(delegate.get(), static_cast<XQPostsDetailViewControllerDelegate*>(list.get()));
    }
    const size_t count = list->postsArray().size();
    // Hands back a copy, as a page with its own post object would, so the list can't find the post
    // by its address.
    pages[0]->delegate().lock()->postsDetailViewControllerDeletePostsSuccess(std::make_shared<ATPostsModel>(*first));
    EXPECT_EQ(list->postsArray().size(), count - 1);
}

TEST_F(PostsListTest, RowsOpenDetailsMembersAndGoodsAndReportsOnlyToast)
{
    std::vector<std::pair<std::string, kit::Json>> opened;
    for (const char* name :
         {"XQPostsDetailViewController", "XQMyPageViewController", "XQGoodsDetailFrameViewController"})
        ScreenRouter::shared().registerScreen(name, [&opened, name](const kit::Json& parameters) {
            // The name is captured by value, as the loop variable changes from one registration to
            // the next; the vector is captured by reference, so every opening lands in one list in
            // order.
            opened.emplace_back(name, parameters);
            return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>(name));
        });
    auto list = showList(kBigTopic, XQPostsListType::newPosts);
    auto table = list->tableView();
    auto first = list->postAt(0);
    ASSERT_TRUE(first);

    // A guest's row tap shows the login box and opens nothing.
    KQUserManager::sharedInstance().logout();
    list->didSelectRowAtIndexPath(*table, {1, 0});
    auto box = XQLoginBoxViewController::shareInstance();
    ASSERT_TRUE(box->window());
    EXPECT_FALSE(box->window()->isHidden());
    EXPECT_EQ(box->topController(), list);
    // Takes the login box away before the next taps, which are meant for the list alone.
    box->hide();
    settle();
    // The goods tap needs a member as well; as a guest it must open nothing, just like the row
    // tap.
    list->goodsButtonGroupViewEnterGoodsDetail(ATGoodsModel{});
    EXPECT_TRUE(opened.empty());

    login(10001);
    list->didSelectRowAtIndexPath(*table, {0, 0}); // upload rows do not react
    list->didSelectRowAtIndexPath(*table, {1, 0});
    settle();
    list->enterDetailShowKeyboard(*first);
    settle();
    list->enterMyPage(first->userInfo);
    settle();
    ATGoodsModel goods;
    goods.goodsId = 3003;
    list->goodsButtonGroupViewEnterGoodsDetail(goods);
    settle();
    // Four openings from five calls: the tap on section 0 must add none, or the indexes below
    // would be shifted by one.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0].first, "XQPostsDetailViewController");
    EXPECT_EQ(opened[0].second["postsId"], first->postsId);
    EXPECT_EQ(opened[0].second["showKeyboard"], false);
    EXPECT_EQ(opened[1].second["showKeyboard"], true);
    EXPECT_EQ(opened[2].first, "XQMyPageViewController");
    EXPECT_EQ(opened[2].second["userId"], first->userInfo.userId);
    EXPECT_EQ(opened[3].first, "XQGoodsDetailFrameViewController");
    EXPECT_EQ(opened[3].second["goodsId"], 3003);
    // Picks out the list's own event name, because other parts of the app may record theirs during
    // the same run.
    std::vector<kiv_test::Event> topicEvents;
    for (const auto& e : events())
        if (e.name == "topicDetail")
            topicEvents.push_back(e);
    // Four screens were opened but three events are expected: the list opens a member's page
    // without recording anything. The guest's taps above are missing too, so an event must not be
    // recorded before the membership check.
    EXPECT_EQ(topicEvents, (std::vector<kiv_test::Event>{{"topicDetail", R"({"version_2":"cell"})"},
                                                         {"topicDetail", R"({"version_2":"sayMore"})"},
                                                         {"topicDetail", R"({"version_2":"goods"})"}}));

    // A post deleted on its detail page leaves the list; an unknown one changes nothing.
    const size_t count = list->postsArray().size();
    list->postsDetailViewControllerDeletePostsSuccess(*first);
    EXPECT_EQ(list->postsArray().size(), count - 1);
    EXPECT_NE(list->postsArray()[0].postsId, first->postsId);
    // An id that is not in the list. The removal must search for the post and do nothing when
    // there is no match, not drop the first row.
    list->postsDetailViewControllerDeletePostsSuccess(post(424242, 0));
    EXPECT_EQ(list->postsArray().size(), count - 1);

    // "reportOK" toasts in the list and removes nothing.
    KQUtil::clearRecentToasts();
    kit::NotificationCenter::defaultCenter().post("reportOK");
    auto toasts = KQUtil::recentToasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "举报成功"), toasts.end());
    EXPECT_EQ(list->postsArray().size(), count - 1);
}

TEST_F(PostsListTest, FollowedTopicsFirstPageCarriesTheFollowState)
{
    // The list is created with the id alone, so the follow state read below can only come from the
    // answer. The page is read from the hottest list; the newest list's report is covered by the
    // cache test.
    auto list = showList(kFollowedTopic, XQPostsListType::hotPosts);
    EXPECT_EQ(list->forumModel().isAttention, 1);
    EXPECT_EQ(list->forumId(), kFollowedTopic);
}

// --- Publishing --------------------------------------------------------------------------------------

TEST_F(PostsListTest, PublishScreenChecksGraphemesAndHandsThePostToItsList)
{
    storageSandbox();
    // Registered before the first attempt, so the check for 0 after the refusals covers all of
    // them.
    listen("kNotificationPublishPostsTaped");
    auto list = showList(kBigTopic, XQPostsListType::newPosts);
    ATForumModel forum;
    forum.forumId = kBigTopic;
    forum.title = "球鞋晒单大本营";
    auto screen = presentPublish(forum, list);
    EXPECT_EQ(screen->title(), "球鞋晒单大本营");

    auto repeat = [](const std::string& unit, size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    // The refusal is the expected alert title; the accepted rows leave it null and don't read it.
    struct Case {
        const char* name;
        std::string text;
        const char* refusal;
    };
    // The limit is 500 characters as a reader sees them. This emoji is a thumb plus a skin tone,
    // two code points and four UTF-16 units, yet must count as one: 501 are refused here and 500
    // pass below. Counting units would refuse it from 126 on.
    const Case refused[] = {{"empty", "", "请添加内容"},
                            {"501 characters", repeat("帖", 501), "长度不超过500字"},
                            {"501 emoji", repeat("👍🏽", 501), "长度不超过500字"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // All refused rows use the same open screen, as a refusal must neither close it nor change
        // its text.
        screen->contentTextView()->setText(c.text);
        screen->publishTaped();
        settle();
        EXPECT_EQ(takeAlertTitle(), c.refusal);
        EXPECT_EQ(screen->contentTextView()->text(), c.text);
        EXPECT_TRUE(list->uploadPostsArray().empty());
    }
    EXPECT_EQ(posted("kNotificationPublishPostsTaped"), 0u);

    // 500 characters, and 500 emoji (each counting one): handed over, the screen closes and the row
    // tops the list.
    const Case accepted[] = {{"500 characters", repeat("帖", 500), nullptr},
                             {"500 emoji", repeat("👍🏽", 500), nullptr}};
    for (size_t i = 0; i < std::size(accepted); ++i) {
        const auto& c = accepted[i];
        SCOPED_TRACE(c.name);
        // The first accepted post goes out from the screen that showed the refusals. It closes on
        // success, so each further post needs a new one.
        if (i > 0)
            screen = presentPublish(forum, list);
        screen->contentTextView()->setText(c.text);
        screen->publishTaped();
        settle();
        EXPECT_EQ(takeAlertTitle(), "");
        EXPECT_FALSE(nav_->presentedViewController());
        ASSERT_EQ(list->uploadPostsArray().size(), i + 1);
        // The rows are in the order of publishing, so the newest has the highest index.
        EXPECT_EQ(list->uploadPostsArray()[i]->content(), c.text);
        EXPECT_EQ(posted("kNotificationPublishPostsTaped"), i + 1);
    }

    // Blanks are text, handed over untrimmed; a further upload row goes below the earlier ones.
    screen = presentPublish(forum, list);
    screen->contentTextView()->setText("   ");
    screen->publishTaped();
    settle();
    ASSERT_EQ(list->uploadPostsArray().size(), 3u);
    EXPECT_EQ(list->uploadPostsArray()[2]->content(), "   ");
    auto table = list->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_LT(table->rectForRowAtIndexPath({0, 0}).origin.y, table->rectForRowAtIndexPath({0, 1}).origin.y);
    EXPECT_LT(table->rectForRowAtIndexPath({0, 1}).origin.y, table->rectForRowAtIndexPath({0, 2}).origin.y);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, 70);

    // Without its list the screen stays open and keeps the text.
    auto orphan = XQPostsListViewController::initWithModel(forum, XQPostsListType::newPosts);
    // This list is in neither lists_ nor on a stack, so the reset below drops its last owner and
    // the screen is left with nobody to hand the post to.
    screen = presentPublish(forum, orphan);
    orphan.reset();
    screen->contentTextView()->setText("还没发出去的帖子");
    screen->publishTaped();
    settle();
    EXPECT_NE(takeAlertTitle(), "");
    EXPECT_TRUE(nav_->presentedViewController());
    EXPECT_EQ(screen->contentTextView()->text(), "还没发出去的帖子");
    // Still 3, from the two long texts and the blanks: the failed attempt must not announce a
    // post.
    EXPECT_EQ(posted("kNotificationPublishPostsTaped"), 3u);
}

TEST_F(PostsListTest, APublishedPostHeadsTheListTwoSecondsLaterAndItsRowGoesTenAfterThat)
{
    storageSandbox();
    auto list = showList(kBigTopic, XQPostsListType::newPosts);
    const size_t listed = list->postsArray().size();
    list->publishPosts({tagged(20, 20)}, "新发的帖子", {"10002"}, {});
    settle();
    auto upload = list->uploadPostsArray().at(0);
    auto table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    // The id is 0 until the server has accepted the post; from that moment the two delays below
    // are counted.
    ASSERT_TRUE(waitFor([&] { return upload->newId() != 0; }));
    EXPECT_EQ(upload->cell()->state(), XQPublishCell::sent);
    // Steps to both sides of each limit. After 1.9 s the post is not listed yet, after 2.1 s it
    // is; at 11.9 s the upload row is still there and at 12.2 s it has gone, ten seconds after the
    // insert.
    advance(1.9);
    EXPECT_EQ(list->postsArray().size(), listed);
    advance(0.2);
    ASSERT_EQ(list->postsArray().size(), listed + 1);
    EXPECT_EQ(list->postsArray()[0].content, "新发的帖子");
    // The inserted post carries the server's id, which is what later lets a refresh or a second
    // insert recognise it.
    EXPECT_EQ(list->postsArray()[0].postsId, upload->newId());
    EXPECT_EQ(list->uploadPostsArray().size(), 1u);
    advance(9.8);
    EXPECT_EQ(list->uploadPostsArray().size(), 1u);
    advance(0.3);
    EXPECT_TRUE(list->uploadPostsArray().empty());
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    // Dropping the controller is not enough: the cell must have left the table's view as well.
    EXPECT_FALSE(upload->cell()->superview());

    // The server's newest list now starts with it too.
    list->pullRefresh();
    ASSERT_TRUE(waitForPage(*list));
    EXPECT_EQ(list->postsArray()[0].postsId, upload->newId());

    // A pull within the 2 s brings the post from the server: the insert then lists it only once.
    list->publishPosts({tagged(21, 21)}, "刷新抢先", {}, {});
    auto early = list->uploadPostsArray().back();
    ASSERT_TRUE(waitFor([&] { return early->newId() != 0; }));
    list->pullRefresh();
    ASSERT_TRUE(waitForPage(*list));
    // Makes sure the pull has already brought the post. Otherwise the count of one below could be
    // the insert's own and would say nothing about duplicates.
    ASSERT_EQ(list->postsArray()[0].postsId, early->newId());
    advance(2.1);
    auto shown = list->postsArray();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const ATPostsModel& posts) { return posts.postsId == early->newId(); }),
              1);
    // Together with the 2.1 s above this passes the twelve seconds, so the early post's row has
    // left and the next upload is the one found at index 0.
    advance(10.5);

    // A refused token leaves a failed row offering retry and delete.
    sandbox_->server().setFault("/client/qiNiuToken", sandbox::Fault{sandbox::Fault::Kind::http500});
    list->publishPosts({tagged(20, 20)}, "令牌被拒", {}, {});
    auto failed = list->uploadPostsArray().at(0);
    ASSERT_TRUE(waitFor([&] { return failed->cell()->state() == XQPublishCell::failed; }));
    settle();
    EXPECT_FALSE(failed->cell()->refreshButton()->isHidden());
    EXPECT_FALSE(failed->cell()->deleteButton()->isHidden());
    // The fault has to be lifted before the retry, which asks for a token again.
    sandbox_->server().clearFaults();
    // Retries with the same controller and row; the test checks that this one object reaches the
    // sent state, not that a new upload appears.
    failed->cell()->refreshButtonTaped();
    ASSERT_TRUE(waitFor([&] { return failed->newId() != 0; }));
    settle();
    EXPECT_EQ(failed->cell()->state(), XQPublishCell::sent);
}

// Once a post is published its row offers the share pop: the buttons open from the row with the
// list as their delegate, a button shares the published post to its target, and closing them
// gives the row its own share button back.
TEST_F(PostsListTest, ThePublishedRowsSharePopSendsThePostToTheTappedTarget)
{
    storageSandbox();
    auto list = showList(kBigTopic, XQPostsListType::newPosts);
    list->publishPosts({tagged(20, 20)}, "分享这一帖", {}, {});
    settle();
    auto upload = list->uploadPostsArray().at(0);
    ASSERT_TRUE(waitFor([&] { return upload->newId() != 0; }));
    settle();
    auto pop = XQPublishShareView::sharedInstance();
    // Called the way the row's share button reaches the list, with the row's own cell, which is
    // where the buttons open from.
    list->publishCellPopShareView(*upload->cell());
    settle();
    EXPECT_TRUE(pop->isShow());
    EXPECT_EQ(pop->delegate().get(), static_cast<XQPublishShareViewDelegate*>(list.get()));

    const size_t sentBefore = kit::WeChatSDK::shared().outbox().requests().size();
    // The Weibo share is read from the same outbox as the WeChat ones; the sdk field is what tells
    // them apart.
    pop->shareWeibo();
    settle();
    auto sent = kit::WeChatSDK::shared().outbox().requests();
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().value("sdk", ""), "weibo");
    auto share = XQShareViewController::sharedInstance();
    EXPECT_EQ(share->shareType(), XQShareType::post);
    // The shared address must contain the id given by the server, so the pop can't work from the
    // post as it was before sending.
    EXPECT_NE(share->getShareUrl().find(std::to_string(upload->newId())), std::string::npos);

    list->publishShareViewHide(upload->cell());
    pop->hide();
    settle();
    EXPECT_FALSE(pop->isShow());
    // Lets the insert after 2 s and the row's removal after 10 more run while the list still
    // exists.
    advance(12);
    settle();
}

// Going back from a list records "back" before the screen leaves.
TEST_F(PostsListTest, GoingBackRecordsItsEvent)
{
    // Pushed on its own (no hosting page), the list has the bar's back arrow.
    sandbox(10001);
    ATForumModel forum;
    forum.forumId = kBigTopic;
    auto list = XQPostsListViewController::initWithModel(forum, XQPostsListType::hotPosts);
    lists_.push_back(list);
    push(list);
    ASSERT_TRUE(waitForPage(*list));
    const size_t depth = nav_->viewControllers().size();
    const size_t before = events().size();
    ASSERT_TRUE(kiv_test::tapBackItem(list));
    settle();
    auto recorded = events();
    // Exactly one event for one tap; the depth check below shows that the screen really left the
    // stack.
    ASSERT_EQ(recorded.size(), before + 1);
    EXPECT_EQ(recorded.back(), (kiv_test::Event{"topicDetail", R"({"version_2":"back"})"}));
    EXPECT_EQ(nav_->viewControllers().size(), depth - 1);
}

// Closing the topic page does not end a publish under way: the post still reaches the server under
// its topic, a failed attempt does not keep its controller, and the controller goes once its answer
// is in.
TEST_F(PostsListTest, APublishUnderWayOutlivesItsClosedList)
{
    storageSandbox();
    // The text of the post, which also finds it again on the server, and whether its token request
    // fails.
    struct Case {
        const char* content;
        bool tokenFails;
    };
    for (const Case& c : {Case{"页面关了照样发出", false}, Case{"令牌失败不留下", true}}) {
        SCOPED_TRACE(c.content);
        auto list = showList(kBigTopic, XQPostsListType::newPosts);
        // The token answer (or its failure) comes late enough that the page is closed first.
        sandbox::Fault late;
        // With the kind set to none the request is answered normally and only late, so both rows
        // run through the same two-second gap.
        late.kind = c.tokenFails ? sandbox::Fault::Kind::http500 : sandbox::Fault::Kind::none;
        late.delay = 2;
        sandbox_->server().setFault("/client/qiNiuToken", late);
        const size_t sentBefore = sandbox_->requestLog("/posts/add").size();
        list->publishPosts({tagged(20, 20)}, c.content, {}, {});
        // Weak pointers, so the test's own references can't be what keeps the controller or the
        // list alive.
        std::weak_ptr<XQPostsUploadController> upload = list->uploadPostsArray().at(0);
        std::weak_ptr<XQPostsListViewController> gone = list;
        // Close the page while the token request is still out.
        nav_->popViewControllerAnimated(false);
        // The list has three owners here: the stack, lists_ and the local pointer. All of them
        // must let go before it can be expected to die.
        lists_.clear();
        list.reset();
        settle();
        // The running upload must not own its list, or closing the page would free nothing.
        ASSERT_TRUE(gone.expired());
        // The controller must be held by something other than the list while its request is out;
        // otherwise the post would be lost with the page.
        ASSERT_FALSE(upload.expired());

        // Once the answer is in, or the failure, that hold has to end. A failed upload has no row
        // left to retry from, so nothing may keep it.
        ASSERT_TRUE(waitFor([&] { return upload.expired(); }));
        sandbox_->server().clearFaults();
        settle();
        // Runs past both delays of a finished upload, so a timer that still expected its list
        // would fire here, with the list gone.
        advance(XQUploadController::kInsertDelay + XQUploadController::kRemoveDelay + 1);
        const auto sent = requestParams("/posts/add");
        if (c.tokenFails) {
            EXPECT_EQ(sent.size(), sentBefore);
            continue;
        }
        ASSERT_EQ(sent.size(), sentBefore + 1);
        EXPECT_EQ(sent.back().value("content", ""), c.content);
        // The topic has to be known to the upload itself, as the list it came from no longer
        // exists when the post is sent.
        EXPECT_EQ(sent.back().value("forumId", ""), std::to_string(kBigTopic));
    }

    // The topic's newest list, opened again, starts with the post.
    auto again = showList(kBigTopic, XQPostsListType::newPosts);
    ASSERT_FALSE(again->postsArray().empty());
    // The failed row ran second, so had it reached the server its text would stand here instead.
    EXPECT_EQ(again->postsArray()[0].content, "页面关了照样发出");
}

// --- On screen -------------------------------------------------------------------------------------

TEST_F(PostsListTest, ListsAndThePublishScreenOnScreenAtThreeWidths)
{
    storageSandbox();
    // The post sent below shows its time: one time, whenever the test runs.
    sandbox::community::fixNow(1'798'416'000); // 2026-12-28 00:00 UTC
    // Gives the sandbox its running clock back from a destructor, so this happens on every way out
    // of the test and later tests don't inherit the fixed time.
    struct BackToTheClock {
        ~BackToTheClock() { sandbox::community::fixNow(std::nullopt); }
    } backToTheClock;
    ATForumModel forum;
    forum.forumId = kBigTopic;
    forum.title = "球鞋晒单大本营";
    for (const auto& [width, height] : std::vector<std::pair<double, double>>{{320, 568}, {375, 667}, {414, 736}}) {
        SCOPED_TRACE(width);
        // Set before the round's screens are made, since cells and layouts take their width from
        // the main screen.
        kit::Screen::configureMain(kit::Size{width, height}, 2);
        const std::string suffix = "-" + std::to_string(static_cast<int>(width)) + ".png";
        // Shows a screen in a window of its own, runs the given steps, and compares the picture's
        // placeholder pixels with 0. Width and height are captured by name because they are
        // structured bindings, which a plain capture can't take before C++20. The file name gets
        // the width, for example "posts-empty-320.png".
        auto shoot = [&, width = width, height = height](const std::shared_ptr<kit::ViewController>& screen,
                                                         const std::string& name, const std::function<void()>& before) {
            auto nav = kit::NavigationController::makeWithRootViewController(screen);
            auto window = kit::Window::create({0, 0, width, height});
            window->setRootViewController(nav);
            window->makeKeyAndVisible();
            settle();
            // Runs once the window is visible, since showing the screen is what starts its
            // requests; the second layout then picks up whatever these steps brought in.
            before();
            window->layoutIfNeeded();
            settle();
            EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, std::string(FORUM_SHOTS_DIR) + "/" + name + suffix),
                      0)
                << name;
            // Hides the window, so that the next screen is not drawn with this one still on
            // display.
            window->setHidden(true);
            settle();
        };
        // A topic without posts.
        ATForumModel empty;
        empty.forumId = kEmptyTopic;
        auto emptyList = XQPostsListViewController::initWithModel(empty, XQPostsListType::newPosts);
        lists_.push_back(emptyList);
        shoot(emptyList, "posts-empty", [&] { EXPECT_TRUE(waitForPage(*emptyList)); });
        // The newest list with a post just sent above the topic's posts.
        auto list = XQPostsListViewController::initWithModel(forum, XQPostsListType::newPosts);
        lists_.push_back(list);
        shoot(list, "posts-uploading", [&] {
            EXPECT_TRUE(waitForPage(*list));
            list->publishPosts({tagged(60, 60)}, "今天的新鞋", {}, {});
            // Sent, and every row's pictures from the sandbox shown.
            EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading";
        });
        // The publish screen of the topic.
        auto screen = XQPublishPostsViewController::initWithForum(forum, list);
        // Needs no steps of its own, as the publish screen loads no page before it can be drawn.
        shoot(screen, "publish-post", [] {});
    }
}

} // namespace
