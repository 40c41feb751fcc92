// The new topic's first post: its header, its checks, a single upload per "发布", the server's
// refusal as a toast on the virtual clock, and the hand-back on success.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Publish/XQPublishCreateForumViewController.h"
#include "View/Forum/XQCreateForumStepView.h"
#include "core/KQUtilToast.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace {

using publish_test::PublishTest;

class SucceededRecorder final : public XQPublishCreateForumViewControllerDelegate {
public:
    // The probe runs inside the callback itself, so a test can check what the screens look like at
    // that very moment. Passing nullptr leaves it empty, and the callback then just counts.
    explicit SucceededRecorder(std::function<void()> probe) : probe_(std::move(probe)) {}
    void publishCreateForumViewControllerDidSucceed() override
    {
        ++calls;
        if (probe_)
            probe_();
    }
    int calls = 0;

private:
    std::function<void()> probe_;
};

class NewTopicTest : public PublishTest {
protected:
    void TearDown() override
    {
        // The main screen's configuration outlives a test, so it goes back to the standard preset
        // before the common teardown.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        PublishTest::TearDown();
    }

    // The test's own references go first. Left in place, they would keep the screen and its flow
    // alive after the fixture has let go of its own.
    void releaseScreens() override
    {
        screen_.reset();
        flow_.reset();
        PublishTest::releaseScreens();
    }

    // The screen gets a navigation controller of its own, presented over nav_ without animation.
    // Settling and laying out come before the return, so a caller can read frames at once.
    std::shared_ptr<XQPublishCreateForumViewController> present(const std::string& title)
    {
        screen_ = XQPublishCreateForumViewController::initWithForumTitle(title);
        flow_ = kit::NavigationController::makeWithRootViewController(screen_);
        nav_->presentViewController(flow_, false);
        settle();
        layOutWindow();
        return screen_;
    }

    static std::string takeAlertTitle() { return kiv_test::takeAlert().title; }

    // Positions 0, 7, 14 and so on hold an emoji, which takes two UTF-16 units and four UTF-8
    // bytes. characters(500) therefore has 72 emoji and 428 plain characters: 500 code points, but
    // 572 UTF-16 units and 1572 bytes. A limit counted in units or bytes would refuse it.
    static std::string characters(size_t n)
    {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += (i % 7 == 0) ? "😀" : "帖";
        return text;
    }

    std::shared_ptr<XQPublishCreateForumViewController> screen_;
    std::shared_ptr<kit::NavigationController> flow_;
};

TEST_F(NewTopicTest, TheHeaderNamesTheTopicAtTheSecondStep)
{
    auto screen = present("限量球鞋收藏");
    EXPECT_EQ(screen->title(), "创建话题");
    EXPECT_EQ(screen->placeHolderLabel()->text(), "为我创建的话题发第一帖...");
    EXPECT_EQ(screen->stepView()->step(), XQCreateForumStep::post);
    EXPECT_EQ(screen->stepView()->sndLabel()->text(), "发帖");
    EXPECT_EQ(screen->topicLabel()->text(), " [话题]限量球鞋收藏");
    EXPECT_DOUBLE_EQ(screen->textViewHeight(), 80);
    EXPECT_NEAR(screen->contentTextView()->frame().origin.y, 130, 0.5);
    EXPECT_NEAR(screen->topicLabel()->frame().origin.y + screen->topicLabel()->frame().size.height, 130.5, 1);
    std::string path = std::string(PUBLISH_SHOTS_DIR) + "/new-topic-375.png";
    EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, path), 0);
}

TEST_F(NewTopicTest, PublishChecksTheLengthAndSendsOneTopicPerTap)
{
    sandbox();
    struct Case {
        const char* name;
        std::string text;
        const char* refusal;
    };
    // 501 is one past the limit, and the accepted publish further down uses exactly 500, so both
    // sides of the boundary are covered.
    const Case cases[] = {
        {"empty", "", "请添加内容"},
        {"501 characters", characters(501), "长度不超过500字"},
    };
    auto screen = present("新话题甲");
    // Both refusals happen on one screen, so a refused tap has to leave it usable. The missing
    // upload controller shows that the check ends before an upload is created.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->contentTextView()->setText(c.text);
        screen->publishTaped();
        settle();
        EXPECT_EQ(takeAlertTitle(), c.refusal);
        EXPECT_FALSE(screen->uploadController());
    }
    EXPECT_TRUE(requestParams("/forum/add").empty());

    // Blanks count; a double tap makes one topic.
    auto recorder = std::make_shared<SucceededRecorder>(
        [this] { EXPECT_TRUE(nav_->presentedViewController()) << "told before the screen closes"; });
    // The probe expects the flow to be still presented during the callback, while the end of the
    // test expects it gone. Together they fix the order: tell the delegate, then close.
    screen->setDelegate(recorder);
    screen->contentTextView()->setText(characters(500));
    screen->publishTaped();
    // Nothing settles between the two calls, so this one arrives while the first upload is still
    // running and has to be dropped.
    screen->publishTaped();
    EXPECT_TRUE(screen->isUploading());
    ASSERT_TRUE(waitFor([&] { return !screen->isUploading(); }));
    settle();
    auto sent = requestParams("/forum/add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["title"], "新话题甲");
    EXPECT_EQ(sent[0]["content"], characters(500));
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_FALSE(nav_->presentedViewController());
}

TEST_F(NewTopicTest, ATakenNameToastsTheServersMessageAndTheFormStays)
{
    sandbox();
    auto screen = present("球鞋清洁保养");
    auto recorder = std::make_shared<SucceededRecorder>(nullptr);
    screen->setDelegate(recorder);
    // Three blanks are not an empty text to the screen, so this publish gets past the local check
    // and the refusal comes from the server.
    screen->contentTextView()->setText("   ");
    screen->publishTaped();
    ASSERT_TRUE(waitFor([&] { return !screen->isUploading(); }));
    settle();
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "该话题已存在");
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(screen->view()));
    // 1.4 s and then 0.2 s more step across the toast's end at 1.5 s without testing the exact
    // instant.
    advance(1.4);
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(screen->view()));
    advance(0.2);
    settle();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(screen->view())) << "the toast lasts 1.5 s";
    EXPECT_EQ(recorder->calls, 0);
    EXPECT_EQ(nav_->presentedViewController(), flow_);
    EXPECT_EQ(screen->contentTextView()->text(), "   ");

    // The next "发布" is a new, independent attempt.
    auto first = screen->uploadController();
    // The first controller is still held by `first`, so the new one cannot reuse its address and
    // the comparison below is meaningful.
    screen->publishTaped();
    ASSERT_TRUE(waitFor([&] { return !screen->isUploading(); }));
    EXPECT_NE(screen->uploadController(), first);
    EXPECT_EQ(requestParams("/forum/add").size(), 2u);
}

} // namespace
