// The native topic header: its fitted height per kind at three widths, the share row's spacing, the
// bobbing arrow on the virtual clock, review mode, what each tap reports and records, and what a
// share sends as its thumbnail.
#include <memory>

#include "kit/ui/Screen.h"
#include <string>
#include <vector>

#include "tests/Controller/Forum/TopicShareFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Util/VexorConstants.h"
#include "View/Forum/XQFourmTitleExpandView.h"
#include "View/Base/XQTrendShareService.h"
#include "api/client/ATInitModel.h"
#include "core/KQUtilImages.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Window.h"

namespace {

using kiv_test::Event;
using topic_share_test::TopicShareTest;

// One call of shareTopicWithTarget as the recorder saw it. The thumbnail is kept as the pointer
// that was passed, so comparing it with a view's image asks whether both are the same image
// object, not whether two pictures look alike.
struct SharedTopic {
    int64_t target;
    std::string forumId;
    std::string title;
    std::shared_ptr<kit::Image> thumbnail;
};

// Takes the place of the share service while a test runs. Only the topic share leaves a record;
// the other overrides do nothing, so a header that called one of them by mistake would show up as
// a missing entry in shares.
struct TopicShareRecorder final : XQTrendShareService {
    std::vector<SharedTopic> shares;
    // Trends' shares: not used by the header.
    void setShowReport(bool) override {}
    void setIsTrendDetail(bool) override {}
    void configShareWithVote(ImagePtr, const std::string&) override {}
    void configShareWithClockInId(int64_t, const std::string&, const std::string&, const std::string&, int64_t) override
    {}
    void configShareWithTrendsId(const std::string&, const std::string&, const std::vector<ImagePtr>&, ImagePtr,
                                 const std::string&, ImagePtr) override
    {}
    void configShareWithTrendModel(const ATTrendModel&, ImagePtr) override {}
    void configShareWithVideoId(const std::string&, const std::string&, ImagePtr) override {}
    void shareVoteWithTarget(int64_t, ImagePtr, const std::string&) override {}
    void shareClockWithTarget(int64_t, int64_t, const std::string&, const std::string&, const std::string&,
                              int64_t) override
    {}
    void shareTrendsWithTarget(int64_t, const std::string&, const std::string&, ImagePtr, ImagePtr) override {}
    void shareTrendsWithTarget(int64_t, const ATTrendModel&, ImagePtr) override {}
    void shareVideoWithTarget(int64_t, const std::string&, const std::string&, ImagePtr) override {}
    void shareTopicWithTarget(int64_t target, const std::string& forumId, const std::string& title,
                              ImagePtr coverImage) override
    {
        shares.push_back({target, forumId, title, std::move(coverImage)});
    }
};

// Counts what the header reports to its delegate. The image addresses are kept in tap order, and
// the view passed along with an address is ignored.
struct HeaderOwner final : XQFourmTitleExpandViewDelegate {
    int members = 0;
    int folds = 0;
    std::vector<std::string> images;
    void enterMyPage() override { ++members; }
    void showImage(const std::string& url, const std::shared_ptr<kit::View>&) override { images.push_back(url); }
    void closeHeader() override { ++folds; }
};

// A topic in which only kind, title and cover vary, so height differences between tests come from
// those three. The id 4107 is a number here and comes back as the string "4107" in a share.
ATForumModel headerTopic(int32_t type, const std::string& title, const std::string& cover)
{
    ATForumModel topic;
    topic.forumId = 4107;
    topic.title = title;
    topic.type = type;
    topic.cover = cover;
    topic.desc = "聊聊你的鞋，分享你的故事。聊聊你的鞋，分享你的故事。聊聊你的鞋，分享你的故事。";
    topic.userInfo.userId = 10002;
    topic.userInfo.userName = "鞋友小王";
    topic.formatTime = "2016-08-12";
    topic.readCount = 12345;
    topic.postsCount = 0;
    return topic;
}

class ForumHeaderTest : public TopicShareTest {
protected:
    void SetUp() override
    {
        TopicShareTest::SetUp();
        // Installed after the base set-up, so the recorder is the service in place when the test
        // body starts. The outbox test replaces it through installTrendShareService().
        XQTrendShareService::install(recorder_);
    }

    void TearDown() override
    {
        // The service is global: without this, the recorder would stay installed after its test.
        XQTrendShareService::install(nullptr);
        // The width test ends on the large preset, and a later test that reads the main screen's
        // bounds would inherit it.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        TopicShareTest::TearDown();
    }

    void releaseScreens() override
    {
        // The window holds the last placed header as a subview, so it goes before the base class
        // releases its own screens.
        host_.reset();
        TopicShareTest::releaseScreens();
    }

    // Sets a configuration with appStoreVerify at 1 on the shared model. Without a configuration
    // the header hides its four share buttons, so each test that needs them calls this before
    // place().
    static void leaveReviewMode()
    {
        auto config = std::make_shared<ATInitModel>();
        config->appStoreVerify = 1;
        XQDefaultModel::sharedInstance().setIniModel(config);
    }

    // The header made, measured and placed as the topic page does it.
    std::shared_ptr<XQFourmTitleExpandView> place(const ATForumModel& topic)
    {
        auto header = XQFourmTitleExpandView::initWithModel(topic);
        double width = kit::Screen::mainScreen().bounds().size.width;
        // The width is fixed at required priority and the height is left to the constraints, so
        // the result is the height the content needs. It becomes the frame's height below, which
        // is what the tests compare.
        double height =
            kit::AutoLayout::systemLayoutSizeFittingSize(*header, {width, 0}, kit::layoutPriorityRequired).height;
        // A second place() in the same test replaces the window of the first. Only the latest
        // header is on the host, though a test may still hold an earlier one.
        host_ = kit::Window::create();
        host_->makeKeyAndVisible();
        host_->setBackgroundColor(kit::Color::whiteColor());
        header->setFrame({0, 64, width, height});
        host_->addSubview(header);
        host_->layoutIfNeeded();
        // Started after layout, when the arrow already has its resting frame. This call is also
        // time zero for the moments in the bobbing test.
        header->closeArrowAnimation();
        return header;
    }

    // GoogleTest builds a new fixture object for each test, so the list of shares starts empty
    // every time.
    std::shared_ptr<TopicShareRecorder> recorder_ = std::make_shared<TopicShareRecorder>();
    std::shared_ptr<kit::Window> host_;
};

TEST_F(ForumHeaderTest, FitsItsKindAndSpacesTheShareRowByWidth)
{
    leaveReviewMode();
    // Expected positions for one screen width: a is the margin at both edges, b the gap between
    // neighbouring share buttons, and x the arrow's left edge. Buttons step by 35 + b. On compact
    // that is 25 for the first, 25 + 35 + 20 = 80 for the second and 25 + 3 * 55 = 190 for the
    // fourth.
    struct Width {
        kit::Screen::Preset preset;
        double a, b, x;
    };
    for (const auto& w : std::vector<Width>{{kit::Screen::Preset::compact, 25, 20, 242},
                                            {kit::Screen::Preset::standard, 40, 25, 283},
                                            {kit::Screen::Preset::large, 40, 25, 322}}) {
        // Must come before place(), which reads the screen's bounds for the header's width.
        kit::Screen::configureMain(w.preset);
        SCOPED_TRACE(kit::Screen::mainScreen().bounds().size.width);
        auto official = place(headerTopic(0, "球鞋收藏", ""));
        // The official kind has the same height at all three widths, although its description is
        // long.
        EXPECT_DOUBLE_EQ(official->frame().size.height, 218.5);
        EXPECT_FALSE(official->descLabel()->frame().size.height == 0);
        EXPECT_DOUBLE_EQ(official->weichatButton()->frame().origin.x, w.a);
        EXPECT_DOUBLE_EQ(official->momentButton()->frame().origin.x, w.a + 35 + w.b);
        // Three steps from the first button, because the Weibo button sits third in the row.
        EXPECT_DOUBLE_EQ(official->qqButton()->frame().origin.x, w.a + 3 * (35 + w.b));
        EXPECT_DOUBLE_EQ(official->closeButton()->frame().maxX(), kit::Screen::mainScreen().bounds().size.width - w.a);
        EXPECT_DOUBLE_EQ(official->closeArrow()->frame().origin.x, w.x);
        // Kinds 1 and 2 follow one rule: a fixed 130.5 plus the title's own height. The two titles
        // try it with a short text and with one too long for a line, so at most 130.5 + 52 =
        // 182.5.
        for (int32_t type : {1, 2}) {
            for (const std::string& title : {std::string("球鞋"), std::string(60, 'W')}) {
                auto other = place(headerTopic(type, title, ""));
                double titleHeight = other->titleLabel()->frame().size.height;
                EXPECT_DOUBLE_EQ(other->frame().size.height, 130.5 + titleHeight);
                EXPECT_DOUBLE_EQ(other->coverImageView()->frame().size.width, 0); // no cover shown
                EXPECT_LE(titleHeight, 2 * 26.0);                                 // two lines at most
            }
        }
    }
}

TEST_F(ForumHeaderTest, ArrowBobsOnTheVirtualClockAndReviewModeHidesSharing)
{
    // leaveReviewMode() must not be called in this test, or the share buttons would be visible.
    auto header = place(headerTopic(1, "球鞋", ""));
    // No configuration: review mode, the fold control alone.
    for (const auto& button :
         {header->weichatButton(), header->momentButton(), header->sinaButton(), header->qqButton()})
        EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(header->closeButton()->isHidden());
    // A time in seconds since the animation began and the arrow's top at that time. The arrow
    // rises 3 points in half a second, passing 21.5 halfway, and is back at 23 after a full
    // second.
    struct Moment {
        double at;
        double y;
    };
    double elapsed = 0;
    for (const auto& m : std::vector<Moment>{{0, 23}, {0.25, 21.5}, {0.5, 20}, {1.0, 23}}) {
        // advance() takes a step, not a point in time, so the time already spent is subtracted:
        // the steps are 0, 0.25, 0.25 and 0.5.
        advance(m.at - elapsed);
        elapsed = m.at;
        // The presentation layer carries the position on screen during an animation, while the
        // view's own frame holds the model value. When there is no presentation layer, the frame
        // is used instead.
        auto shown = header->closeArrow()->layer().presentationLayer();
        double y = shown ? shown->frame().origin.y : header->closeArrow()->frame().origin.y;
        EXPECT_NEAR(y, m.y, 0.01) << m.at;
    }
}

TEST_F(ForumHeaderTest, TapsReachTheOwnerAndRecordTheirEvents)
{
    auto header = place(headerTopic(0, "球鞋收藏", "http://127.0.0.1:9/c.jpg"));
    header->headerTaped(); // no owner: the event alone
    header->coverImageTaped();
    auto owner = std::make_shared<HeaderOwner>();
    header->setDelegate(owner);
    header->headerTaped();
    header->coverImageTaped();
    header->closeHeader();
    EXPECT_EQ(owner->members, 1);
    EXPECT_EQ(owner->folds, 1);
    // Two cover taps but one address: the first came before the delegate was set.
    EXPECT_EQ(owner->images, (std::vector<std::string>{"http://127.0.0.1:9/c.jpg"}));
    // Both header taps are recorded, with and without an owner. The cover taps record nothing, so
    // folding gives the third and last event.
    EXPECT_EQ(events(), (std::vector<Event>{{"topicSpread", R"({"version_2":"avatar"})"},
                                            {"topicSpread", R"({"version_2":"avatar"})"},
                                            {"topicDetail", R"({"version_2":"hide"})"}}));
}

TEST_F(ForumHeaderTest, ShareSendsTheTargetTheLoadedCoverOrTheLogo)
{
    sandbox(10001);
    leaveReviewMode();
    const std::string cached = "http://127.0.0.1:9/header-cover.jpg";
    auto coverImage = kit::Image::withColor(kit::Color::fromRGB255(230, 20, 20), {90, 90}, 2);
    // Stored under the key that matchUrl makes from the address and a 90 by 90 size. A header that
    // looks its cover up under the same key finds the picture without any server behind the
    // address.
    kit::net::ImageLoader::shared().imageCache().storeInMemory(coverImage, KQUtil::matchUrl(cached, {90, 90}));

    // Each button: its tag as the target and its own event value.
    auto official = place(headerTopic(0, "球鞋收藏", cached));
    // Work can pass from the background queue to the main one and back, so both are emptied
    // several times before the clock moves on.
    for (int i = 0; i < 4; ++i) {
        kit::dispatch::drainBackground();
        runUntilIdle();
    }
    advance(1);
    // Sent as control events rather than by calling shareTaped(), so the wiring from each button
    // to its action is tested too.
    for (const auto& button :
         {official->weichatButton(), official->momentButton(), official->sinaButton(), official->qqButton()})
        button->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    ASSERT_EQ(recorder_->shares.size(), 4u);
    std::vector<int64_t> targets;
    for (const auto& share : recorder_->shares) {
        targets.push_back(share.target);
        EXPECT_EQ(share.forumId, "4107");
        EXPECT_EQ(share.title, "球鞋收藏");
        EXPECT_EQ(share.thumbnail, official->coverImageView()->image());
        // Without this check the comparison above would also hold if the cover had never loaded
        // and both sides were the placeholder.
        EXPECT_NE(share.thumbnail, kCoverPlaceholderImage());
    }
    // Targets follow the tap order. The Weibo button is third in the row but has tag 4, and QQ,
    // the fourth, has tag 3.
    EXPECT_EQ(targets, (std::vector<int64_t>{1, 2, 4, 3}));
    std::vector<std::string> values;
    for (const auto& event : events())
        if (event.name == "topicDetail")
            values.push_back(kit::Json::parse(event.attributes).value("version_2", ""));
    EXPECT_EQ(values, (std::vector<std::string>{"wechat", "wechatMoment", "weibo", "qq"}));

    // A personal topic sends the app's logo.
    recorder_->shares.clear();
    // The same cached cover is given here, so it is the topic's kind and not a missing picture
    // that leads to the logo.
    auto personal = place(headerTopic(1, "球鞋", cached));
    personal->shareTaped(personal->weichatButton());
    ASSERT_EQ(recorder_->shares.size(), 1u);
    EXPECT_EQ(recorder_->shares[0].thumbnail, kit::Image::named("icon_sharelogo"));

    // A cover that has not arrived is fetched first, then shared.
    recorder_->shares.clear();
    std::string served = sandbox_->server().baseUrl() + "/storage/samples/sample18.jpg";
    auto checking = place(headerTopic(2, "鞋盒改造", served));
    checking->coverImageView()->setImage(kCoverPlaceholderImage()); // as before the picture arrives
    checking->shareTaped(checking->qqButton());
    checking->shareTaped(checking->qqButton()); // a second tap while fetching adds nothing
    ASSERT_TRUE(waitFor([&] { return !recorder_->shares.empty(); }));
    // waitFor() returns at the first share. Settling gives a second one, had the repeated tap
    // queued it, the time to arrive before the count is checked.
    settle();
    ASSERT_EQ(recorder_->shares.size(), 1u);
    // A null thumbnail would also differ from the placeholder, so it is ruled out first.
    ASSERT_TRUE(recorder_->shares[0].thumbnail);
    EXPECT_NE(recorder_->shares[0].thumbnail, kCoverPlaceholderImage());
    EXPECT_EQ(recorder_->shares[0].target, 3);
}

// Through the real share screen: the four buttons (tags 1, 2, 4, 3) reach the social SDKs' outboxes,
// each request carrying the topic's address; WeChat's and Weibo's carry the loaded cover.
TEST_F(ForumHeaderTest, TheShareButtonsReachTheSocialOutboxesWithTheCover)
{
    sandbox(10001);
    leaveReviewMode();
    installTrendShareService(); // the program's share service in place of the recorder
    // A different address from the other share test, so a picture cached there cannot stand in for
    // this one.
    const std::string cached = "http://127.0.0.1:9/header-outbox-cover.jpg";
    auto coverImage = kit::Image::withColor(kit::Color::fromRGB255(230, 20, 20), {90, 90}, 2);
    kit::net::ImageLoader::shared().imageCache().storeInMemory(coverImage, KQUtil::matchUrl(cached, {90, 90}));
    auto header = place(headerTopic(0, "球鞋收藏", cached));
    for (int i = 0; i < 4; ++i) {
        kit::dispatch::drainBackground();
        runUntilIdle();
    }
    advance(1);
    // Stops the test if the cover has not loaded, since the outbox checks expect the cover and not
    // the placeholder.
    ASSERT_NE(header->coverImageView()->image(), kCoverPlaceholderImage());

    expectShareBarReachesOutboxes(
        {header->weichatButton(), header->momentButton(), header->sinaButton(), header->qqButton()}, "4107");
}

TEST_F(ForumHeaderTest, Screenshots)
{
    sandbox(10001);
    leaveReviewMode();
    std::string cover = sandbox_->server().baseUrl() + "/storage/samples/sample18.jpg";
    std::string avatar = sandbox_->server().baseUrl() + "/storage/samples/sample07.jpg";
    kiv_test::forEachScreenWidth([&](double) {
        // Built inside the callback because the width changes on each round; the cast drops
        // decimals, so the file name carries a whole number.
        std::string suffix = "-" + std::to_string(static_cast<int>(kit::Screen::mainScreen().bounds().size.width)) +
                             ".png";
        struct Shot {
            const char* name;
            int32_t type;
            std::string title;
        };
        for (const auto& shot :
             std::vector<Shot>{{"topic-header-official", 0, "球鞋收藏"},
                               {"topic-header-personal", 1, "球鞋清洁与日常保养的一百种方法合集，欢迎大家分享"}}) {
            auto topic = headerTopic(shot.type, shot.title, cover);
            topic.userInfo.icon = avatar;
            auto header = place(topic);
            // Waits on host_, which place() has just replaced. A failed assertion here leaves only
            // this callback, not the whole test.
            ASSERT_TRUE(letPicturesArrive(host_));
            std::string path = std::string(FORUM_SHOTS_DIR) + "/" + shot.name + suffix;
            EXPECT_TRUE(kit::testing::screenshot(host_, path));
            // Reads the saved file back and expects no pixel of a placeholder, so a picture that
            // never arrived fails the test.
            EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        }
    });
}

} // namespace
