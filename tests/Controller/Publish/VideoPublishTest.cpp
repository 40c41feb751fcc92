// Publishing a short video: the looping recording beside the text, the length in the analytics
// value, the 500-character and six-goods limits, the hand-off to the trends home and the leave
// confirmation.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"
#include "kit/media/PlayerLayer.h"

#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "Controller/Trends/TrendsFeature.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQVidePublishViewController.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/media/SampleVideo.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace {

using publish_test::PublishTest;

// Runs the short video publishing screen inside a navigation flow presented over the fixture's
// nav_, and checks what it lets through, refuses and hands on. The screen tests write a sample
// clip, pass its path to present() and act on the returned controller, with settle() between a tap
// and the checks that follow it. A publish reaches the trends home through the hook registered in
// TrendsFeature, which is shared between tests and therefore cleared in TearDown. The analytics
// length is checked apart from the screen, through a static function.
class VideoPublishTest : public PublishTest {
protected:
    void TearDown() override
    {
        // Works on a copy of the registered hooks and puts it back, so the other hooks keep their
        // values. The hook set by a test captures a shared pointer to its trends home and would
        // keep that controller alive after the test.
        auto hooks = TrendsFeature::hooks();
        hooks.trendsHome = nullptr; // the next test starts without this one's trends home
        TrendsFeature::registerFeature(std::move(hooks));
        PublishTest::TearDown();
    }

    void releaseScreens() override
    {
        screen_.reset();
        flow_.reset();
        trendsHome_.reset();
        PublishTest::releaseScreens();
    }

    // A failed write is only recorded, so the path comes back either way and the caller carries on
    // with it.
    std::string sampleVideo()
    {
        std::string path = kit::files::join(AppTest::home_.string(), "clip.mp4");
        EXPECT_TRUE(kit::media::writeSampleVideo(path, 320, 240, 2, 1));
        return path;
    }

    // The first goods are set before the screen is presented. The returned pointer is the same
    // controller as screen_, and a call without goods passes nullopt on.
    std::shared_ptr<XQVidePublishViewController> present(const std::string& path,
                                                         std::optional<ATGoodsModel> first = std::nullopt)
    {
        screen_ = XQVidePublishViewController::initWithFileUrl(path);
        screen_->setFirstGoods(first);
        flow_ = kit::NavigationController::makeWithRootViewController(screen_);
        nav_->presentViewController(flow_, false);
        settle();
        layOutWindow();
        return screen_;
    }

    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        // An alert is the root controller of a window of its own, so the search goes through the
        // windows rather than nav_. Hidden windows are skipped, the first match wins, and nullptr
        // means no alert is showing.
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    static ATGoodsModel goodsItem(int i)
    {
        ATGoodsModel goods;
        goods.brandName = "Nike";
        goods.title = "Air Max " + std::to_string(i);
        goods.userPrice = "899";
        return goods;
    }

    static std::string characters(size_t n)
    {
        std::string text;
        // Characters 0, 4, 8 and so on are emoji, the rest Chinese. 500 characters are 125 emoji
        // and 375 Chinese: 1625 bytes in UTF-8 or 625 UTF-16 units, so a limit that counted either
        // instead of characters would refuse them.
        for (size_t i = 0; i < n; ++i)
            text += i % 4 == 0 ? "🎬" : "拍";
        return text;
    }

    std::shared_ptr<XQVidePublishViewController> screen_;
    std::shared_ptr<kit::NavigationController> flow_;
    std::shared_ptr<XQThredsViewController> trendsHome_;
    // Counts by notification name; a name that was never posted reads as 0.
    std::map<std::string, size_t> notices_;
    std::vector<kit::ObserverToken> tokens_;
};

TEST_F(VideoPublishTest, TheLengthIsRoundedToHundredthsInTheAnalyticsValue)
{
    struct Case {
        double seconds;
        const char* value;
    };
    // 12.3456 rounds up to 12.35, whole and single-decimal lengths carry no trailing zeros, and
    // 9.999 carries over to 10.
    const Case cases[] = {
        {12.3456, "time12.35"}, {12, "time12"}, {12.3, "time12.3"}, {0.004, "time0"}, {9.999, "time10"}};
    for (const auto& c : cases)
        EXPECT_EQ(XQVidePublishViewController::durationValue(c.seconds), c.value) << c.seconds;
}

TEST_F(VideoPublishTest, ARealFileLoopsAndIsHandedToTheTrendsHomeWithTheGoodsAndText)
{
    storageSandbox();
    trendsHome_ = XQThredsViewController::init();
    push(trendsHome_);
    auto home = trendsHome_;
    auto hooks = TrendsFeature::hooks();
    // The hook hands out the same controller that trendsHome_ holds, so the uploads can be read
    // from it later.
    hooks.trendsHome = [home] { return home; };
    TrendsFeature::registerFeature(std::move(hooks));
    tokens_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
        "kNotificationPublishTaped", [this](const kit::Notification&) { ++notices_["kNotificationPublishTaped"]; }));
    const std::string path = sampleVideo();
    auto screen = present(path, goodsItem(0));
    EXPECT_TRUE(waitFor([&] { return screen->playerView()->videoDuration() > 1.5; })) << "the recording loads";
    EXPECT_EQ(screen->placeHolderLabel()->text(), "我想说...");
    ASSERT_EQ(screen->goodsGroupView()->goodsModelArray().size(), 1u);
    EXPECT_EQ(screen->goodsGroupView()->goodsModelArray()[0].title, "Air Max 0");

    // Five goods: the link-goods screen still opens; the sixth fills the row; a seventh is refused.
    for (int i = 1; i < 5; ++i)
        screen->linkGoodsViewControllerDidSelectGoods(std::make_shared<ATGoodsModel>(goodsItem(i)));
    screen->linkGoodsTaped();
    settle();
    auto linker = std::dynamic_pointer_cast<XQLinkGoodsViewController>(flow_->topViewController());
    ASSERT_TRUE(linker);
    // Fills the module's model directly instead of typing into its fields; finishTaped() then
    // delivers it as the sixth goods.
    linker->linkModule()->goodsModel().brandName = "Vans";
    linker->linkModule()->goodsModel().title = "Old Skool";
    linker->finishTaped();
    settle();
    ASSERT_EQ(screen->goodsGroupView()->goodsModelArray().size(), 6u);
    screen->linkGoodsTaped();
    settle();
    auto refusal = visibleAlert();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message().value_or(""), "最多可添加6个物品");
    refusal->dismissWithoutAction();
    settle();
    EXPECT_EQ(flow_->topViewController(), screen);

    // 501 characters are refused after the length event; 500 go.
    screen->textView()->setText(characters(501));
    // Marks where the next event will land, so events()[eventsBefore] is the first one that
    // publish() records.
    const auto eventsBefore = events().size();
    screen->publish();
    settle();
    auto tooLong = visibleAlert();
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->message().value_or(""), "内容不能超过500字");
    tooLong->dismissWithoutAction();
    settle();
    ASSERT_GT(events().size(), eventsBefore);
    EXPECT_EQ(events()[eventsBefore].name, "publishVideo");
    EXPECT_NE(events()[eventsBefore].attributes.find("time"), std::string::npos);
    // The length event is sent even for a refused text, but nothing may reach the trends home.
    EXPECT_TRUE(trendsHome_->uploadTrendsArray().empty());

    screen->textView()->setText(characters(500));
    screen->publish();
    settle();
    EXPECT_FALSE(nav_->presentedViewController());
    // The observer has been counting since before the refused attempt, so exactly 1 also shows
    // that the 501 characters posted no notice.
    EXPECT_EQ(notices_["kNotificationPublishTaped"], 1u);
    ASSERT_EQ(trendsHome_->uploadTrendsArray().size(), 1u);
    auto upload = trendsHome_->uploadTrendsArray().back();
    // The upload goes on after the screen has closed, so the request is read only once the
    // published trend is there.
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend().has_value(); }));
    auto sent = sentParams("/trend/add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["type"], "1");
    EXPECT_EQ(sent[0]["content"], characters(500));
    // The goods travel as a JSON string inside the parameters and need a second parse. Their order
    // is that of the row: the first goods at 0, the linked one at 5.
    auto goods = kit::Json::parse(sent[0]["goods"].get<std::string>());
    ASSERT_EQ(goods.size(), 6u);
    EXPECT_EQ(goods[0]["goodsTitle"], "Air Max 0");
    EXPECT_EQ(goods[5]["goodsTitle"], "Old Skool");
}

TEST_F(VideoPublishTest, WithoutATrendsHomeOrOnCancelTheScreenStays)
{
    const std::string path = sampleVideo();
    auto screen = present(path);
    screen->textView()->setText("留着");
    screen->publish();
    settle();
    EXPECT_EQ(nav_->presentedViewController(), flow_);
    EXPECT_EQ(screen->textView()->text(), "留着");

    // "取消" has to come first: it leaves the flow presented, so close() can ask again, while "确定"
    // dismisses it.
    for (const char* choice : {"取消", "确定"}) {
        screen->close();
        settle();
        auto alert = screen->closeAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().value_or(""), "取消发送？");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "确定");
        alert->tapActionAtIndex(std::string(choice) == "确定" ? 0 : 1);
        settle();
        EXPECT_EQ(bool(nav_->presentedViewController()), std::string(choice) == "取消");
    }
}

TEST_F(VideoPublishTest, ThePlaceholderHidesWithTheFirstCharacter)
{
    auto screen = present(sampleVideo());
    screen->textView()->becomeFirstResponder();
    // An emoji is one character made of several code units, so a single backspace must empty the
    // text and bring the placeholder back.
    ASSERT_TRUE(kit::testing::typeText("👟"));
    settle();
    EXPECT_TRUE(screen->placeHolderLabel()->isHidden());
    ASSERT_TRUE(kit::testing::pressBackspace());
    settle();
    EXPECT_FALSE(screen->placeHolderLabel()->isHidden());
    // The player shows the recording's first frame (decoded on a thread of its own) before the shot.
    ASSERT_TRUE(waitFor([&] { return screen->playerView()->playerLayer()->isReadyForDisplay(); }))
        << "the recording's player never shows a frame";
    std::string shot = std::string(PUBLISH_SHOTS_DIR) + "/short-video-375.png";
    EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, shot), 0);
}

} // namespace
