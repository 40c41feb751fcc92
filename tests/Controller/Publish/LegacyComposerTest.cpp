// The older trend and post composers: their limits, the picture grid, the cancel question and the
// hand-over to the trends home and to a topic's posts list.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Forum/XQPostsListViewController.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "Tools/Compose/XQPostsUploadController.h"
#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "core/ScreenRouter.h"
#include "Controller/Publish/XQPublishViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"

namespace {

using publish_test::PublishTest;

// Presents the older trend and post composers, fills them through their own methods and checks
// what they refuse, hold and hand over. A composer sits in its own navigation controller over
// nav_, so closing it shows as nav_ presenting nothing. The hand-over is read from the receiving
// screen's upload list and from notifications counted by name. The receiving screen and the
// listener must therefore be in place before the publish button is pressed.
class LegacyTest : public PublishTest {
protected:
    void TearDown() override
    {
        // The provider is static and its function holds the home screen by a shared pointer, so
        // without this the screen would live on into later tests.
        XQPublishViewController::setTrendsHomeProvider(nullptr);
        PublishTest::TearDown();
    }

    // Presents the composer in a navigation controller of its own, as the publish entries do.
    template <class Composer> std::shared_ptr<Composer> present(std::shared_ptr<Composer> composer)
    {
        auto nav = kit::NavigationController::makeWithRootViewController(composer);
        nav_->presentViewController(nav, false);
        settle();
        // Handing the composer back lets a test create and present it in one expression.
        return composer;
    }

    size_t posted(const char* name)
    {
        // Uses find, so asking about a name that was never heard gives 0 and adds no entry.
        auto it = notices_.find(name);
        return it == notices_.end() ? 0 : it->second;
    }
    void listen(const char* name)
    {
        // Counts from this call on, so it has to come before the action that posts. The token is
        // kept for as long as the fixture, as the observer writes into notices_.
        tokens_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
            name, [this, name](const kit::Notification&) { ++notices_[name]; }));
    }

    std::map<std::string, size_t> notices_;
    // Declared after notices_ and so destroyed before it: the counters outlive the tokens.
    std::vector<kit::ObserverToken> tokens_;
};

TEST_F(LegacyTest, TheTrendComposerChecksItsFormAndHandsTheTrendToTheHome)
{
    storageSandbox();
    auto home = XQThredsViewController::init();
    push(home);
    // Gives the composer the home that the test holds, so the hand-over can be read from it
    // directly.
    XQPublishViewController::setTrendsHomeProvider([home] { return home; });
    listen("kNotificationPublishTaped");
    auto composer = present(XQPublishViewController::initWithTagImageArray({}));
    EXPECT_EQ(composer->placeHolderLabel()->text(), "我想说...");
    EXPECT_EQ(composer->goodsCountLabel()->text(), "0 / 6");

    // pictures is the number the composer must hold before the attempt; a null refusal marks the
    // row that is accepted.
    struct Case {
        size_t pictures;
        std::string text;
        const char* refusal; // none: handed over
    };
    // Five hundred characters of three UTF-8 bytes each make 1500 bytes, so accepting this text
    // shows that the limit counts characters, not bytes.
    std::string five;
    for (int i = 0; i < 500; ++i)
        five += "字";
    // The order is needed: pictures are only ever added, so the row with none comes first, and the
    // accepted row closes the composer, so it comes last. 501 characters are refused, 500 pass.
    const std::vector<Case> cases = {
        {0, "没有图", "请至少添加一张图片喔"}, {1, five + "多", "长度不超过500字"}, {1, five, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        while (composer->tagImageArray().size() < c.pictures)
            composer->addTagImages({tagged(30, 40)});
        composer->contentTextView()->setText(c.text);
        composer->publishButtonTaped();
        settle();
        if (c.refusal) {
            ASSERT_TRUE(composer->alert());
            EXPECT_EQ(composer->alert()->message(), c.refusal);
            composer->alert()->tapButtonAtIndex(0);
            // A refusal must leave the home untouched, not merely show its message.
            EXPECT_TRUE(home->uploadTrendsArray().empty());
            continue;
        }
        ASSERT_EQ(home->uploadTrendsArray().size(), 1u);
        EXPECT_EQ(home->uploadTrendsArray()[0]->content(), five);
        // Exactly one over the whole test, so the two refused attempts posted nothing.
        EXPECT_EQ(posted("kNotificationPublishTaped"), 1u);
        EXPECT_FALSE(nav_->presentedViewController());
    }
}

// Linked goods show in the goods group, six at most, with the count "n / 6"; a deleted one leaves
// the group and the goods handed over; the group's link request opens the link-goods screen.
TEST_F(LegacyTest, TheGoodsGroupHoldsSixAndFollowsDeletions)
{
    sandbox(10001); // nothing is uploaded: the screens stay unregistered
    ATGoodsModel first;
    first.goodsId = 100;
    first.title = "先标识的鞋";
    auto composer = XQPublishViewController::initWithTagImageArray({});
    // Set before the composer is presented, so the group already holds one item when it first
    // shows.
    composer->setFirstGoods(first);
    present(composer);
    ASSERT_TRUE(composer->goodsGroupView());
    EXPECT_EQ(composer->goodsCountLabel()->text(), "1 / 6");
    // Offers seven items to a list that holds one: 101 to 105 fill it to six, 106 and 107 are
    // dropped without replacing anything.
    for (int32_t id = 101; id <= 107; ++id) {
        ATGoodsModel goods;
        goods.goodsId = id;
        goods.title = "鞋 " + std::to_string(id);
        composer->linkGoodsViewControllerDidSelectGoods(goods);
    }
    EXPECT_EQ(composer->goodsCountLabel()->text(), "6 / 6");
    ASSERT_EQ(composer->goodsArray().size(), 6u);
    EXPECT_EQ(composer->goodsArray().front().goodsId, 100);
    EXPECT_EQ(composer->goodsArray().back().goodsId, 105);
    ASSERT_EQ(composer->goodsGroupView()->goodsButtonArray().size(), 6u);

    auto second = composer->goodsGroupView()->goodsButtonArray()[1];
    // A copy, since the deletion below changes the array it comes from.
    const ATGoodsModel removed = composer->goodsArray()[1];
    composer->goodsGroupView()->linkGoodsButtonDelete(*second, removed);
    EXPECT_EQ(composer->goodsCountLabel()->text(), "5 / 6");
    std::vector<int32_t> ids;
    for (const auto& goods : composer->goodsArray())
        ids.push_back(goods.goodsId);
    // Only the second item has gone and the others keep their order.
    EXPECT_EQ(ids, (std::vector<int32_t>{100, 102, 103, 104, 105}));
    EXPECT_EQ(composer->goodsGroupView()->goodsButtonArray().size(), 5u);

    // Unregistered (whatever an earlier test of the program registered), the link-goods screen
    // does not open.
    ScreenRouter::shared().resetForTesting();
    composer->goodsButtonGroupViewLinkGoods();
    settle();
    EXPECT_EQ(composer->navigationController()->topViewController(), composer);

    // With the program's screen registered, the item named there comes back to the composer.
    ScreenRouter::shared().registerScreen("XQLinkGoodsViewController", [](const kit::Json&) {
        return std::static_pointer_cast<kit::ViewController>(XQLinkGoodsViewController::init());
    }); // as the program registers it
    composer->goodsButtonGroupViewLinkGoods();
    settle();
    auto screen = std::dynamic_pointer_cast<XQLinkGoodsViewController>(
        composer->navigationController()->topViewController());
    ASSERT_TRUE(screen);
    // Fills the module's model directly, in place of typing into the screen's fields.
    screen->linkModule()->goodsModel().brandName = "Nike";
    screen->linkModule()->goodsModel().title = "Air Max 1";
    screen->finishTaped();
    settle();
    EXPECT_EQ(composer->navigationController()->topViewController(), composer);
    // The deletion had left five, so the new item fits and is added at the end.
    EXPECT_EQ(composer->goodsCountLabel()->text(), "6 / 6");
    EXPECT_EQ(composer->goodsArray().back().title, "Air Max 1");
    // The router is shared by the program's tests, so the registration is taken back here.
    ScreenRouter::shared().resetForTesting();
}

TEST_F(LegacyTest, TheGridHoldsSixAndTheViewerDeletes)
{
    auto composer = present(XQPublishViewController::initWithTagImageArray({tagged(20, 20), tagged(21, 21)}));
    const double side = composer->imageWidth();
    // The add tile takes the next free cell: after two pictures that is column 2, two steps of
    // side + 5 from the margin of 15. With a side of 100 it would stand at 225.
    EXPECT_DOUBLE_EQ(composer->addImageButton()->frame().origin.x, 2 * (side + 5) + 15);
    composer->addTagImages({tagged(22, 22), tagged(23, 23), tagged(24, 24)});
    // The fifth picture starts the second row; the add tile follows it.
    EXPECT_DOUBLE_EQ(composer->imageViewArray()[4]->frame().origin.y, side + 5);
    // With five pictures the tile is cell 5. At four to a row that is the second row's column 1,
    // one step from the margin.
    EXPECT_DOUBLE_EQ(composer->addImageButton()->frame().origin.x, 15 + side + 5);
    composer->addTagImages({tagged(25, 25), tagged(26, 26)}); // the seventh is not taken
    EXPECT_EQ(composer->tagImageArray().size(), 6u);
    // A full grid has no add tile: it is taken out of its parent, not just hidden.
    EXPECT_FALSE(composer->addImageButton()->superview());
    composer->removePhoto(9); // beyond the list: only a redraw
    EXPECT_EQ(composer->tagImageArray().size(), 6u);
    composer->thumbnailTaped(1);
    settle();
    auto viewer = std::dynamic_pointer_cast<XQImagesViewerController>(
        composer->navigationController()->topViewController());
    ASSERT_TRUE(viewer);
    viewer->alertClickedButtonAtIndex(1); // "确定" to "要移除这张图片吗?"
    settle();
    EXPECT_EQ(composer->tagImageArray().size(), 5u);
    // Down to five pictures there is room again, and the tile returns.
    EXPECT_TRUE(composer->addImageButton()->superview());
    EXPECT_EQ(events().front(), (kiv_test::Event{"publishTrend", R"({"version_1":"photo"})"}));
}

TEST_F(LegacyTest, CancellingAsksOnlyWhenSomethingWasWritten)
{
    auto empty = present(XQPublishViewController::initWithTagImageArray({}));
    // Nothing was written, so the back item closes the composer at once, without a question.
    ASSERT_TRUE(kiv_test::tapBackItem(empty));
    settle();
    EXPECT_FALSE(nav_->presentedViewController());
    auto written = present(XQPublishViewController::initWithTagImageArray({}));
    written->contentTextView()->setText("写了一半");
    ASSERT_TRUE(kiv_test::tapBackItem(written));
    ASSERT_TRUE(written->alert());
    EXPECT_EQ(written->alert()->message(), "退出此次编辑?");
    written->alert()->tapButtonAtIndex(0); // 取消: stays
    settle();
    EXPECT_TRUE(nav_->presentedViewController());
    // Staying must not use up the question: the next tap on the back item asks again.
    ASSERT_TRUE(kiv_test::tapBackItem(written));
    written->alert()->tapButtonAtIndex(1); // 确定
    settle();
    EXPECT_FALSE(nav_->presentedViewController());
    std::vector<std::string> values;
    for (const auto& e : events())
        values.push_back(e.attributes);
    // The empty composer leaves one cancelYes without a cancel before it. The written one adds
    // cancel and cancelNo for the first question, then cancel and cancelYes for the second.
    EXPECT_EQ(values, (std::vector<std::string>{R"({"version_1":"cancelYes"})", R"({"version_1":"cancel"})",
                                                R"({"version_1":"cancelNo"})", R"({"version_1":"cancel"})",
                                                R"({"version_1":"cancelYes"})"}));
}

TEST_F(LegacyTest, ThePostComposerNeedsTextUpToFiveThousandAndHandsThePostToTheTopic)
{
    storageSandbox();
    listen("kNotificationPublishPostsTaped");
    ATForumModel forum;
    forum.forumId = 4001;
    forum.title = "球鞋清洁保养";
    auto list = XQPostsListViewController::initWithModel(forum, XQPostsListType::newPosts);
    push(list);
    // The composer is given the list itself, so the post arrives there without a provider.
    auto composer = present(XQPublishTopicViewController::initWithForum(forum, list));
    EXPECT_EQ(composer->title(), "球鞋清洁保养");
    std::string limit(5000, 'x');
    // Empty text and 5001 characters are refused, exactly 5000 pass. The accepted row is last
    // because it hands the post over.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", "请添加内容"}, {limit + "x", "长度不超过5000字"}, {limit, nullptr}};
    for (const auto& [text, refusal] : cases) {
        composer->contentTextView()->setText(text);
        composer->publishButtonTaped();
        settle();
        if (refusal) {
            ASSERT_TRUE(composer->alert());
            EXPECT_EQ(composer->alert()->message(), refusal);
            composer->alert()->tapButtonAtIndex(0);
            continue;
        }
        // A single entry also shows that the two refused attempts added nothing to the list.
        ASSERT_EQ(list->uploadPostsArray().size(), 1u); // pictures are not required
        EXPECT_EQ(list->uploadPostsArray()[0]->content(), limit);
        EXPECT_EQ(posted("kNotificationPublishPostsTaped"), 1u);
    }
}

TEST_F(LegacyTest, TheTrendComposerOnScreen)
{
    auto composer = present(XQPublishViewController::initWithTagImageArray({tagged(60, 80), tagged(80, 60)}));
    composer->contentTextView()->setText("今天的战靴");
    // Called by hand to tell the composer of the new text, as the text view would after typing.
    composer->textViewDidChange(*composer->contentTextView());
    settle();
    // The form starts under the opaque bar (status bar 20 + bar 44), not behind it.
    auto onScreen = [&](const std::shared_ptr<kit::View>& view) {
        // Measures in the window's coordinates, so the offset that the navigation bar gives the
        // composer's view is included.
        return view->convertRect(view->bounds(), window_.get()).origin.y;
    };
    EXPECT_DOUBLE_EQ(onScreen(composer->view()), 64);
    // The text begins 10 points below the view's top, at 74 on screen; the next view begins 180
    // below it, at 244.
    EXPECT_DOUBLE_EQ(onScreen(composer->contentTextView()), 64 + 10);
    EXPECT_DOUBLE_EQ(onScreen(composer->atContainerView()), 64 + 180);
    EXPECT_EQ(
        kiv::test::placeholderPixelsOnScreen(window_, std::string(PUBLISH_SHOTS_DIR) + "/legacy-trend-composer.png"),
        0);
}

} // namespace
