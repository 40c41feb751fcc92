/*
 * Exercises the topic cell, the topic page and the topic list as a user would meet them, from a
 * single filled cell up to whole screens. Cell tests fill a cell from a hand-made model and read
 * its views back, with a recording delegate in place of the page. Page and list tests start a
 * sandbox first, push a controller, wait for its answer and then compare rows, sent request
 * parameters and recorded screen events. The screen preset is shared state, so the tests that
 * change it set it before building views and put the standard one back at the end.
 */
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/Trends/XQTrendsBridgePostsViewController.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Controller/Trends/XQTrendsTopicDetailViewController.h"
#include "Controller/Trends/XQTrendsTopicListViewController.h"
#include "View/Trends/XQTrendsTopicDetailCell.h"
#include "View/Trends/XQTrendsTopicListCell.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "kit/base/Date.h"
#include "shell/KivAppDelegate.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/TableView.h"
#include "ui/XQNavgationBar.h"
#include "ui/XQWebViewController.h"

namespace trends_test {
namespace {

// The sample topic with 28 generated trends; its activity is a web address.
constexpr int32_t kDailyTopic = 7004;
// Handed to sandbox(), which also makes the test run logged in: the like test is a guest until
// that call.
constexpr int64_t kTopicViewer = 10003;

// Records what a topic cell reports.
struct TopicCellOwner final : XQTrendsTopicDetailCellDelegate {
    // One entry per report, in order, so the size counts the taps that got through and repeats
    // stay visible.
    std::vector<int32_t> liked;
    std::vector<int32_t> members;
    int browsers = 0;
    void fav(ATTrendModel& trend) override { liked.push_back(trend.trendId); }
    void enterMyPage(const ATUsersModel& user) override { members.push_back(user.userId); }
    void trendsTopicDetailCellShowPhotoBrowser() override { ++browsers; }
};

// Fills only the id and the name; the other fields keep their defaults, so a test must not rely on
// them.
ATUsersModel someone(int32_t userId, const std::string& name)
{
    ATUsersModel user;
    user.userId = userId;
    user.userName = name;
    return user;
}

// The author's id is the same for each reply, only the name differs. The fixed time "07-10" is
// what the height test expects to read back as "07-10回复".
ATTrendReplyModel replyBy(const std::string& name, const std::string& content, std::vector<ATUsersModel> mentions = {})
{
    ATTrendReplyModel reply;
    reply.userInfo = someone(10009, name);
    reply.content = content;
    reply.atUserIds = std::move(mentions);
    reply.formatTime = "07-10";
    return reply;
}

class TopicPagesTest : public TrendsTest {
protected:
    // Copies the fixture's trend into a new record, so a test may change likes, text or mentions
    // freely. Its own time, "08-01", differs from the replies' "07-10", which lets a test tell
    // which of the two a cell shows.
    std::shared_ptr<ATTrendDetailReplyModel> item(int32_t trendId, int pictures, int replies)
    {
        auto made = std::make_shared<ATTrendDetailReplyModel>();
        made->detail = *trend(trendId, pictures);
        made->detail.formatTime = "08-01";
        for (int r = 0; r < replies; ++r)
            made->reply.push_back(replyBy("回复者" + std::to_string(r), "说得好"));
        return made;
    }

    // Without an owner the cell gets no delegate, which is enough for tests that only read its
    // views.
    std::shared_ptr<XQTrendsTopicDetailCell> cell(const std::shared_ptr<TopicCellOwner>& owner = nullptr)
    {
        auto made = XQTrendsTopicDetailCell::initWithStyle(kit::TableViewCellStyle::subtitle,
                                                           XQTrendsTopicDetailCell::kReuseIdentifier);
        if (owner)
            made->setDelegate(owner);
        return made;
    }

    // Pins the content view to the screen's width and asks the constraints for the height they
    // need at that width. The screen preset must be configured before the call, as the width comes
    // from the main screen.
    static double fittingHeight(XQTrendsTopicDetailCell& cell)
    {
        double w = kit::Screen::mainScreen().bounds().size.width;
        auto content = cell.contentView();
        content->setFrame({0, 0, w, content->frame().size.height});
        return kit::AutoLayout::systemLayoutSizeFittingSize(*content, {w, 0}, kit::layoutPriorityRequired).height;
    }

    // Opens a topic page by id and waits for its first answer.
    std::shared_ptr<XQTrendsTopicDetailViewController> openTopic(int32_t topicId = kDailyTopic)
    {
        // The sandbox has to stand before the page is made and pushed, since the page's first
        // request goes to it.
        sandbox(kTopicViewer);
        auto page = XQTrendsTopicDetailViewController::initWithTopicId(topicId);
        push(page);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // gives back a value. Both conditions count: the topic fills the header, and the end of
        // the first request means that a later requestNextPage starts from a settled list.
        EXPECT_TRUE(waitFor([&] { return page->topicModel().has_value() && !page->isRequestFirstPage(); }));
        settle();
        return page;
    }

    // How often the screen event was recorded (other records, such as slow-request logs, may
    // come in between).
    size_t recorded(const kiv_test::Event& event) const
    {
        // The whole event is compared, name and parameters, so the same event name with another
        // version_1 is not counted.
        size_t n = 0;
        for (const auto& e : events())
            n += e == event ? 1 : 0;
        return n;
    }

    // Section 1 holds the trends, and its row numbers are the indexes that itemAt takes.
    static int64_t trendRows(XQTrendsTopicDetailViewController& page)
    {
        return page.numberOfRowsInSection(*page.tableView(), 1);
    }
};

// --- The topic detail cell -----------------------------------------------------------------------------

TEST_F(TopicPagesTest, CellShowsUpToThreePicturesWithATotalBadgeAndKeepsThePictureRow)
{
    struct Case {
        int pictures;
        size_t shown;
        bool badge;
        std::string badgeText;
    };
    // One cell serves all cases, in rising order of pictures, so views left over from the case
    // before would show up in the counts.
    auto row = cell();
    for (Case c : {Case{0, 0, false, ""}, Case{1, 1, false, ""}, Case{2, 2, false, ""}, Case{3, 3, false, ""},
                   Case{4, 3, true, "共 4 张"}, Case{9, 3, true, "共 9 张"}}) {
        auto model = item(300 + c.pictures, c.pictures, 0);
        row->fillModel(model); // the same cell refilled: nothing of the previous item stays
        // Counts the visible picture views. With 9 pictures the three views are all visible, and
        // the badge gives the total of 9, not the 6 left out.
        size_t shown = 0;
        for (size_t i = 0; i < 3; ++i)
            shown += row->imageViewAt(i)->isHidden() ? 0 : 1;
        EXPECT_EQ(shown, c.shown) << c.pictures;
        EXPECT_EQ(!row->imageCountLabel()->isHidden(), c.badge) << c.pictures;
        if (c.badge)
            EXPECT_EQ(row->imageCountLabel()->text(), c.badgeText);
        // The index equal to the number of pictures is one past the last, so it must give an empty
        // address instead of reading outside the list. For a trend without pictures that is index
        // 0.
        EXPECT_EQ(row->getImageUrlWithIndex(static_cast<size_t>(c.pictures)), "") << c.pictures;
    }
}

TEST_F(TopicPagesTest, CellHeightFollowsTextPicturesAndReplyLinesAtEachWidth)
{
    // The expected reply block fits 20 points a line plus 10: one line gives 30, three lines give
    // 70, and no reply gives 0 with no padding left behind. Five replies still show three lines.
    struct Case {
        int replies;
        size_t lines;
        double replyBlock;
        std::string time;
    };
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        // Set before the cell is built and measured, because both the expected side and
        // fittingHeight read the main screen's width.
        kit::Screen::configureMain(preset);
        double w = kit::Screen::mainScreen().bounds().size.width;
        // Three pictures share what is left of the width, and the row is as high as one picture is
        // wide. A width of 320 would give (320 - 80) / 3 = 80.
        double side = (w - 70 - 10) / 3;
        for (Case c : {Case{0, 0, 0, "08-01发布"}, Case{1, 1, 30, "07-10回复"}, Case{5, 3, 70, "07-10回复"}}) {
            auto row = cell();
            row->fillModel(item(400, 2, c.replies));
            EXPECT_EQ(row->shownReplyLines().size(), c.lines) << w << " " << c.replies;
            EXPECT_EQ(row->timeLabel()->text(), c.time);
            // The text height is taken from the label, since it depends on the font; only the
            // spacing around it is fixed here.
            double text = row->contentLabel()->intrinsicContentSize().height;
            // The fixed parts add up to 94.5. With a side of 80 and five replies the cell is 94.5
            // + 80 + 70 = 244.5 points high, plus the text.
            EXPECT_NEAR(fittingHeight(*row), 32 + text + 7 + side + 15 + 25 + c.replyBlock + 15 + 0.5, 0.01)
                << w << " " << c.replies;
        }
        // A trend without pictures keeps the picture row.
        auto bare = cell();
        // The side stays in the sum although there is no picture, while the reply block drops out.
        bare->fillModel(item(401, 0, 0));
        double text = bare->contentLabel()->intrinsicContentSize().height;
        EXPECT_NEAR(fittingHeight(*bare), 32 + text + 7 + side + 15 + 25 + 15 + 0.5, 0.01) << w;
    }
    // Later tests read the same main screen, so the last preset of the loop must not stay in
    // force.
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

TEST_F(TopicPagesTest, ReplyLinesAndMentionLinks)
{
    // The first name is the start of the second, so a link found by a plain search for the name
    // could land on the wrong member.
    ATUsersModel a = someone(10002, "小鹿");
    ATUsersModel b = someone(10005, "小鹿鹿");
    struct Case {
        ATTrendReplyModel reply;
        std::string text;
    };
    // Each mention is written as "@name " with its trailing space, before the body. The "[图]" text
    // stands in only when there is neither a body nor a mention.
    for (const Case& c :
         {Case{replyBy("阿杰", ""), "阿杰: [图]"}, Case{replyBy("阿杰", "", {a, b}), "阿杰: @小鹿 @小鹿鹿 "},
          Case{replyBy("阿杰", "好看", {a}), "阿杰: @小鹿 好看"}})
        EXPECT_EQ(XQTrendsTopicDetailCell::genReplyContentWithReplyModel(c.reply).string(), c.text);

    // Mentions of a and b stand before the text; each link covers its own member's name, also when
    // one name starts the other and the body names a again.
    auto owner = std::make_shared<TopicCellOwner>();
    auto row = cell(owner);
    auto model = item(500, 1, 0);
    model->detail.atUserIds = {a, b};
    model->detail.content = "和@小鹿 一起";
    row->fillModel(model);
    auto label = row->contentLabel();
    EXPECT_EQ(label->attributedText()->string(), "@小鹿 @小鹿鹿 和@小鹿 一起");
    ASSERT_EQ(label->links().size(), 2u);
    // Ranges count characters, not bytes. "@小鹿" takes 0 to 2 and its space is 3, so the second
    // link starts at 4 and covers the four characters of "@小鹿鹿". The "@小鹿" inside the body, at 10,
    // gets no link.
    EXPECT_EQ(label->links()[0].range.location, 0u);
    EXPECT_EQ(label->links()[0].range.length, 3u);
    EXPECT_EQ(label->links()[1].range.location, 4u);
    EXPECT_EQ(label->links()[1].range.length, 4u);
    // Feeds each link's value back through the tap handler. The two ids in order show that the
    // value leads to the right member even though the names overlap.
    for (const auto& link : label->links())
        row->didSelectLinkWithPhoneNumber(*label, link.value);
    EXPECT_EQ(owner->members, (std::vector<int32_t>{10002, 10005}));
}

TEST_F(TopicPagesTest, LikeMovesTheCountByOneNeverBelowZeroAndNeedsALogin)
{
    auto owner = std::make_shared<TopicCellOwner>();
    auto row = cell(owner);
    auto model = item(600, 1, 0);
    row->fillModel(model);
    EXPECT_EQ(row->favNumLabel()->text(), ""); // 0 likes show no count

    row->favTaped(); // a guest: nothing changes, nothing goes out
    EXPECT_EQ(model->detail.isFav, 0);
    EXPECT_TRUE(owner->liked.empty());

    // From here on the same cell and model are used with a login, so the guest's tap must have
    // left them untouched.
    sandbox(kTopicViewer);
    struct Step {
        int32_t isFav, fav;
        std::string shown;
    };
    // The first tap likes and the second takes it back. After a tap a count of 0 is written as
    // "0", unlike a freshly filled cell, which leaves the label empty.
    for (Step s : {Step{1, 1, "1"}, Step{0, 0, "0"}}) {
        row->favTaped();
        EXPECT_EQ(model->detail.isFav, s.isFav);
        EXPECT_EQ(model->detail.fav, s.fav);
        EXPECT_EQ(row->favNumLabel()->text(), s.shown);
        EXPECT_EQ(row->favButton()->isSelected(), s.isFav == 1);
    }
    // A liked trend whose count says 0 (the server's count lagging) never shows -1.
    model->detail.isFav = 1;
    // Taking the like back would give 0 - 1 = -1; the count has to stop at 0 while the tap still
    // goes out.
    model->detail.fav = 0;
    row->fillModel(model);
    row->favTaped();
    EXPECT_EQ(model->detail.fav, 0);
    // Three taps with a login give three reports, the one with the lagging count included; the
    // guest's tap adds none.
    EXPECT_EQ(owner->liked, (std::vector<int32_t>{600, 600, 600}));
}

TEST_F(TopicPagesTest, PictureTapsOpenTheBrowserAtThatPictureAndNothingPastTheLast)
{
    // Stays null until the registered screen is built, so is_null() below proves that the browser
    // was never asked for.
    kit::Json browserParameters;
    ScreenRouter::shared().registerScreen("VQBPhotoBrowser", [&](const kit::Json& parameters) {
        browserParameters = parameters;
        return kit::create<kit::ViewController>();
    });
    auto owner = std::make_shared<TopicCellOwner>();
    auto row = cell(owner);
    auto model = item(700, 2, 0); // the page's list owns its items; the cell only looks at them
    row->fillModel(model);
    row->trendImageViewTaped(2); // the third view shows no picture of a two-picture trend
    EXPECT_TRUE(browserParameters.is_null());
    EXPECT_EQ(owner->browsers, 0);
    row->trendImageViewTaped(1);
    settle();
    ASSERT_TRUE(browserParameters.is_object());
    // The index is zero-based and the list holds both pictures, not just the tapped one, so the
    // browser can page between them.
    EXPECT_EQ(browserParameters["initialPageIndex"].get<int64_t>(), 1);
    EXPECT_EQ(browserParameters["photoURLs"].size(), 2u);
    EXPECT_EQ(owner->browsers, 1);
    // The registered factory refers to a local variable of this test, so it must not remain after
    // the test ends.
    ScreenRouter::shared().resetForTesting();
}

// --- The topic page --------------------------------------------------------------------------------------

TEST_F(TopicPagesTest, PageLoadsByIdPagesAndKeepsItsFirstPagePerTopic)
{
    auto page = openTopic();
    auto sent = sentParams("/trend/topic");
    ASSERT_EQ(sent.size(), 1u);
    // Parameters are compared as text. The empty default lets a missing lastId and an empty one
    // pass alike, as both ask for the first page.
    EXPECT_EQ(sent[0].value("topicId", ""), "7004");
    EXPECT_EQ(sent[0].value("limit", ""), "20");
    EXPECT_EQ(sent[0].value("lastId", ""), "");
    EXPECT_EQ(trendRows(*page), 20);
    EXPECT_EQ(page->titleLabel()->text(), "#每日上脚#");
    EXPECT_EQ(page->navTitleLabel()->text(), "#每日上脚#");
    EXPECT_EQ(page->countLabel()->text(), "已有 1280 位鞋友参与");
    EXPECT_TRUE(page->cameraButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->trendModelArray()->size(), 20u);
    EXPECT_EQ(page->trendModelArray()->front()->type, 0);

    // The topic has 28 trends and a page holds 20, so the second page brings the last 8. It must
    // name a lastId, or the server would have no place to go on from.
    page->requestNextPage();
    ASSERT_TRUE(waitFor([&] { return trendRows(*page) == 28; }));
    EXPECT_FALSE(sentParams("/trend/topic").back().value("lastId", "").empty());
    EXPECT_EQ(page->trendModelArray()->size(), 28u);

    // Opened again (the record read back from its store), the topic shows its cached first page at
    // once, under an empty header; another topic has a record of its own.
    RZAutoCodingWarp::dropMemoryTier();
    auto again = XQTrendsTopicDetailViewController::initWithTopicId(kDailyTopic);
    // Asking for the view loads it without pushing the page. The rows are read straight after,
    // with no wait, so they can only come from the cache: 20 rows, since the second page is not
    // kept.
    again->view();
    EXPECT_EQ(trendRows(*again), 20);
    EXPECT_EQ(again->titleLabel()->text(), "");
    EXPECT_FALSE(again->cameraButton()->isUserInteractionEnabled());
    auto other = XQTrendsTopicDetailViewController::initWithTopicId(7001);
    other->view();
    EXPECT_EQ(trendRows(*other), 0);
}

TEST_F(TopicPagesTest, HeaderFadesAndStretchesWithTheScroll)
{
    struct Case {
        double y;
        double header;
        double title, barTitle, barBackground;
        double pictureTop, pictureHeight;
    };
    // The compact preset gives the header height of 120 on which the figures in this test rest.
    kit::Screen::configureMain(kit::Screen::Preset::compact);
    sandbox(kTopicViewer);
    ATTopicsModel topic;
    topic.topicId = 7007;
    topic.title = "#鞋盒改造#";
    auto page = XQTrendsTopicDetailViewController::initWithTopicModel(topic);
    push(page);
    double h = page->headerHeight();
    ASSERT_DOUBLE_EQ(h, 120);
    // The header fades over this distance: (120 - 64) * 2 / 7 = 16.
    double l = (h - 64) * 2 / 7; // 16
    auto table = page->tableView();
    // At y = 8 the header's alpha is 1 - 7 / 15, about 0.53, and the title has already moved to
    // the bar. At y = 56 the bar is still clear, and one point further its background appears. The
    // picture's top follows y and its height is 120 - y, so pulling down to -40 stretches it to
    // 160.
    for (Case c : {Case{0, 1, 1, 0, 0, 0, h}, Case{l / 2, 1 - (l / 2 - 1) / (l - 1), 0, 1, 0, l / 2, h - l / 2},
                   Case{l, 0, 0, 1, 0, l, h - l}, Case{h - 64, 0, 0, 1, 0, h - 64, 64},
                   Case{h - 63, 0, 0, 1, 1, h - 63, 63}, Case{-40, 1, 1, 0, 0, -40, h + 40}}) {
        table->setContentOffset({0, c.y});
        // Called directly after the offset is set, so the checks see the result of this very
        // offset.
        page->scrollViewDidScroll(*table);
        // Only the header fades gradually and needs a tolerance; the other alphas switch between
        // exactly 0 and 1.
        EXPECT_NEAR(page->headerView()->alpha(), c.header, 1e-9) << c.y;
        EXPECT_EQ(page->titleLabel()->alpha(), c.title) << c.y;
        EXPECT_EQ(page->navTitleLabel()->alpha(), c.barTitle) << c.y;
        EXPECT_EQ(page->customBar()->bgView()->alpha(), c.barBackground) << c.y;
        EXPECT_EQ(page->barBgImgView()->alpha(), c.barBackground) << c.y;
        EXPECT_DOUBLE_EQ(page->headerBgImgView()->frame().origin.y, c.pictureTop) << c.y;
        EXPECT_DOUBLE_EQ(page->headerBgImgView()->frame().size.height, c.pictureHeight) << c.y;
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

TEST_F(TopicPagesTest, ActivityLinkOpensByTypeAndOnlyWebAddressesInTheBrowser)
{
    struct Case {
        std::optional<ATTopicsActivityModel> activity;
        std::string opened; // the class pushed; empty: nothing
    };
    sandbox(kTopicViewer);
    registerFeatures(); // as the program does at launch: the news and member pages come from their features
    // Rises in each pass, including those that open nothing: the tap is recorded whether or not
    // the activity leads anywhere.
    size_t eventDetails = 0;
    for (const Case& c : {Case{ATTopicsActivityModel{0, "8001", "活动详情"}, "XQNewsContentViewController"},
                          Case{ATTopicsActivityModel{1, "2001", "看看"}, "XQTrendsDetailViewController"},
                          Case{ATTopicsActivityModel{2, "10002", "主页"}, "XQMyPageViewController"},
                          Case{ATTopicsActivityModel{3, "https://127.0.0.1:9/a", "规则"}, "XQWebViewController"},
                          Case{ATTopicsActivityModel{3, "http://127.0.0.1:9/a", "规则"}, "XQWebViewController"},
                          Case{ATTopicsActivityModel{3, "javascript:alert(1)", "规则"}, ""},
                          Case{ATTopicsActivityModel{3, "file:///etc/passwd", "规则"}, ""},
                          Case{ATTopicsActivityModel{4, "1", "新的"}, ""},
                          // Ids are read exactly: "12a" is not item 12, "abc" not item 0.
                          Case{ATTopicsActivityModel{0, "12a", "活动详情"}, ""},
                          Case{ATTopicsActivityModel{1, "abc", "看看"}, ""},
                          Case{ATTopicsActivityModel{2, " 10002", "主页"}, ""}, Case{std::nullopt, ""}}) {
        ATTopicsModel topic;
        topic.topicId = 7007;
        topic.title = "#鞋盒改造#";
        topic.activity = c.activity;
        auto page = XQTrendsTopicDetailViewController::initWithTopicModel(topic);
        push(page);
        EXPECT_EQ(page->detailButton()->isHidden(), !c.activity.has_value());
        // Called directly, so the case without an activity is covered too, although its button is
        // hidden.
        page->enterActivityDetail();
        settle();
        auto top = nav_->topViewController();
        std::string opened;
        // The page still being on top means that nothing was pushed, and opened stays empty. An
        // unexpected class becomes "?", which matches no case and so fails.
        if (top != page) {
            if (std::dynamic_pointer_cast<XQTrendsDetailViewController>(top))
                opened = "XQTrendsDetailViewController";
            else if (std::dynamic_pointer_cast<XQNewsContentViewController>(top))
                opened = "XQNewsContentViewController";
            else if (std::dynamic_pointer_cast<XQMyPageViewController>(top))
                opened = "XQMyPageViewController";
            else if (std::dynamic_pointer_cast<XQWebViewController>(top))
                opened = "XQWebViewController";
            else
                opened = "?";
        }
        EXPECT_EQ(opened, c.opened) << (c.activity ? c.activity->unionId : "none");
        EXPECT_EQ(recorded({"topicDetail", R"({"version_1":"eventDetail"})"}), ++eventDetails);
        // Each pass starts again from the root, so a page left from the case before cannot be
        // taken for the new one.
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TopicPagesTest, IntroductionAndActivityTitleAreCentredAsAPair)
{
    ATTopicsModel topic;
    topic.topicId = 7007;
    topic.title = "#鞋盒改造#";
    topic.intro = "改造你的鞋盒";
    auto page = XQTrendsTopicDetailViewController::initWithTopicModel(topic);
    push(page);
    double w = kit::Screen::mainScreen().bounds().size.width;
    double introWidth = page->introLabel()->intrinsicContentSize().width;
    // Without an activity the introduction is centred as if the activity title had width 0.
    page->view()->layoutIfNeeded();
    page->headerView()->layoutIfNeeded();
    // The pair is the introduction, a gap of 10 and the activity title. With a width of 320 and an
    // introduction of 100 it starts at (320 - 100 - 0 - 10) / 2 = 105.
    EXPECT_NEAR(page->introLabel()->frame().origin.x, (w - introWidth - 10) / 2, 0.5);
}

TEST_F(TopicPagesTest, TrendRowsOpenTheContainerWhichAsksForPagesAndDeletes)
{
    auto page = openTopic();
    page->didSelectRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(3, 1));
    settle();
    auto container = page->trendsDetailRootViewController();
    ASSERT_TRUE(container);
    EXPECT_EQ(nav_->topViewController(), container);
    EXPECT_EQ(container->trendsModelArray(), page->trendModelArray()); // the same live list
    EXPECT_EQ(container->row(), 3);
    EXPECT_EQ(recorded({"topicDetail", R"({"version_1":"topicDetailCell"})"}), 1u);

    // The container asks the page for more, and the page loads into the list they share, so both
    // must end at 28.
    page->requestNextPageFormTrendDetailRootView();
    ASSERT_TRUE(waitFor([&] { return trendRows(*page) == 28; }));
    settle();
    EXPECT_EQ(container->trendsModelArray()->size(), 28u);

    // Taken before the deletion, since afterwards index 0 is another trend.
    int64_t first = page->itemAt(0)->detail.trendId;
    page->deleteTrendCoterieType(0, 999999); // not in the list: only reloads
    EXPECT_EQ(trendRows(*page), 28);
    page->deleteTrendCoterieType(3, first);
    EXPECT_EQ(trendRows(*page), 27);
    EXPECT_EQ(container->trendsModelArray()->size(), 27u);
    EXPECT_NE(container->trendsModelArray()->front()->trends.trendId, first);

    // Rows outside the list: no height, no action.
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(99, 1)).value_or(-1), 0.0);
    // There is nothing to compare here; the call only has to return without touching row 99.
    page->scrollToTrend(99);
}

TEST_F(TopicPagesTest, ANextPageKeepsTheShownPageAndItsLikesReachTheRows)
{
    auto page = openTopic();
    page->didSelectRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(3, 1));
    settle();
    auto container = page->trendsDetailRootViewController();
    ASSERT_TRUE(container);
    // Slot 1 holds the page for row 3; its like is looked for in that row further down.
    auto shown = container->pageAt(1);
    ASSERT_TRUE(shown);
    auto record = container->trendsModelArray()->at(3);
    // The page's trend is the loaded detail once it has come (the row's own record before).
    ASSERT_TRUE(waitFor([&] { return shown->trendsModel() && shown->trendsModel().get() != &record->trends; }));
    settle();
    auto detail = shown->trendsModel();

    page->requestNextPageFormTrendDetailRootView();
    ASSERT_TRUE(waitFor([&] { return trendRows(*page) == 28; }));
    settle();
    // These compare pointers, not contents: the page, its loaded detail and the row's record must
    // be the same objects as before, so a reload with equal data would fail.
    EXPECT_EQ(container->pageAt(1), shown);
    EXPECT_EQ(shown->trendsModel(), detail); // not loaded again: its scroll and requests go on
    EXPECT_EQ(container->trendsModelArray()->at(3), record);
    EXPECT_EQ(container->trendsModelArray()->back()->trends.trendId, page->itemAt(27)->detail.trendId);

    // A like in the container shows in the topic row once the page is back.
    auto trend = detail;
    // Read first, so the test works whether the sandbox's trend starts liked or not; the old state
    // also decides which of the two requests is expected.
    int32_t isFav = trend->isFav;
    int32_t fav = trend->fav;
    trend->isFav = isFav ? 0 : 1; // as the cell does before telling its owner
    trend->fav += isFav ? -1 : 1;
    shown->fav(trend);
    ASSERT_TRUE(waitFor([&] { return !sandbox_->requestLog(isFav ? "/trend/delFav" : "/trend/addFav").empty(); }));
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(page->itemAt(3)->detail.isFav, isFav ? 0 : 1);
    EXPECT_EQ(page->itemAt(3)->detail.fav, fav + (isFav ? -1 : 1));

    // A deletion drops only that trend's record.
    auto next = container->trendsModelArray()->at(4);
    page->deleteTrendCoterieType(0, page->itemAt(0)->detail.trendId);
    EXPECT_EQ(container->trendsModelArray()->at(2), record);
    EXPECT_EQ(container->trendsModelArray()->at(3), next);
}

TEST_F(TopicPagesTest, ARefusedLikeIsTakenBackWithTheServersMessage)
{
    auto page = openTopic();
    auto item = page->itemAt(0);
    ASSERT_TRUE(item);
    // The cell comes from the page's own data source, so the page is its owner and the tap takes
    // the full way to the server.
    auto row = std::dynamic_pointer_cast<XQTrendsTopicDetailCell>(
        page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(row);
    int32_t fav = item->detail.fav;
    int32_t isFav = item->detail.isFav;
    // Fails only the request this tap will send, chosen by the trend's present state. It must be
    // set before the tap.
    sandbox_->server().setFault(isFav ? "/trend/delFav" : "/trend/addFav",
                                sandbox::Fault{sandbox::Fault::Kind::http500});
    // Drops messages from earlier work, so the check at the end can only be met by one from this
    // refusal.
    KQUtil::clearRecentToasts();
    row->favTaped();
    EXPECT_NE(item->detail.isFav, isFav); // at once
    ASSERT_TRUE(waitFor([&] { return item->detail.isFav == isFav; }));
    EXPECT_EQ(item->detail.fav, fav);
    EXPECT_FALSE(KQUtil::recentToasts().empty());
    // The tap is recorded once, although the like itself is taken back.
    EXPECT_EQ(recorded({"topicDetail", R"({"version_1":"topicDetailFavor"})"}), 1u);
}

// --- The topic list --------------------------------------------------------------------------------------

TEST_F(TopicPagesTest, TopicListRefreshesOnScreenOnlyAfterThreeHundredSeconds)
{
    sandbox(kTopicViewer);
    auto list = XQTrendsTopicListViewController::create();
    list->setTopViewController(root_);
    push(list);
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage() && list->topicAt(0); }));
    EXPECT_EQ(sentParams("/trend/topicList").size(), 1u);
    EXPECT_EQ(sentParams("/trend/topicList")[0].value("limit", ""), "20");

    // The time counts from the last load. 400 seconds off screen ask for nothing; coming on screen
    // then makes the second request. 299 seconds later it is still too early, and 2 more make 301,
    // which brings the third.
    struct Step {
        double advanceBy;
        bool onScreen;
        size_t asked;
    };
    // Not on screen: never by itself, also when the application becomes active.
    for (Step s : {Step{400, false, 1}, Step{0, true, 2}, Step{299, true, 2}, Step{2, true, 3}}) {
        advance(s.advanceBy);
        list->setIsInMainScreen(s.onScreen);
        ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
        // Becoming active is a second trigger. It must follow the same rule, so it adds no request
        // off screen or right after a refresh.
        kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidBecomeActiveNotification);
        ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
        EXPECT_EQ(sentParams("/trend/topicList").size(), s.asked) << s.advanceBy;
    }
}

TEST_F(TopicPagesTest, TopicListOpensTheTappedOrPressedTopic)
{
    // Set before the list is made, so that its cells are built with force touch available.
    kit::Previewing::setForceTouchAvailableForTesting(true);
    sandbox(kTopicViewer);
    auto list = XQTrendsTopicListViewController::create();
    list->setTopViewController(root_);
    push(list);
    ASSERT_TRUE(waitFor([&] { return list->topicAt(1) != nullptr; }));
    settle();
    auto second = std::dynamic_pointer_cast<XQTrendsTopicListCell>(
        list->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(second);
    // The press is carried through to the end, so the previewed page itself lands on the stack,
    // which the check of the top controller relies on.
    auto preview = kit::Previewing::pressForTesting(second->imageViewAt(1), true);
    auto page = std::dynamic_pointer_cast<XQTrendsTopicDetailViewController>(preview);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->topicId(), list->topicAt(1)->topicId);
    settle();
    EXPECT_EQ(nav_->topViewController(), page);
    // A force-touch preview is not a visit: only a tap records the topic.
    EXPECT_EQ(recorded({"topicPage", "{\"version_1\":\"topic[" + std::to_string(list->topicAt(1)->topicId) + "]\"}"}),
              0u);
    nav_->popToRootViewControllerAnimated(false);
    push(list);

    // Taps another row than the one pressed, so the two topics' records cannot be mixed up.
    list->didSelectRowAtIndexPath(*list->tableView(), kit::IndexPath::forRow(0, 0));
    settle();
    auto tapped = std::dynamic_pointer_cast<XQTrendsTopicDetailViewController>(nav_->topViewController());
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->topicId(), list->topicAt(0)->topicId);
    EXPECT_EQ(recorded({"topicPage", "{\"version_1\":\"topic[" + std::to_string(list->topicAt(0)->topicId) + "]\"}"}),
              1u);
}

// --- Screens ---------------------------------------------------------------------------------------------

TEST_F(TopicPagesTest, Screenshots)
{
    sandbox(kTopicViewer);
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double w = kit::Screen::mainScreen().bounds().size.width;
        std::string suffix = "-" + std::to_string(static_cast<int>(w));
        // Opened after the preset is set, once for each width, so the window takes the new size.
        openHostWindow();
        auto shoot = [&](const std::string& name) {
            EXPECT_TRUE(letPicturesArrive(window_)) << name;
            // The width is part of the name, as in "topic-list-320.png" for a width of 320, so the
            // presets do not overwrite each other's files.
            std::string path = std::string(TRENDS_SHOTS_DIR) + "/" + name + suffix + ".png";
            EXPECT_TRUE(kit::testing::screenshot(window_, path));
            EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << name;
        };

        auto page = XQTrendsTopicDetailViewController::initWithTopicId(kDailyTopic);
        push(page);
        ASSERT_TRUE(waitFor([&] { return page->topicModel().has_value(); }));
        shoot("topic-detail");
        auto table = page->tableView();
        // Goes 40 points past the header, well beyond the point where the bar gets its background,
        // so the shot shows the bar in its scrolled state.
        table->setContentOffset({0, page->headerHeight() + 40});
        page->scrollViewDidScroll(*table);
        shoot("topic-scrolled");
        nav_->popToRootViewControllerAnimated(false);
        settle();

        auto list = XQTrendsTopicListViewController::create();
        list->setTopViewController(root_);
        push(list);
        ASSERT_TRUE(waitFor([&] { return list->topicAt(0) != nullptr; }));
        shoot("topic-list");
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

} // namespace
} // namespace trends_test
