// The common publish screen through a small publish screen of the test's own: the picture grid and
// its add cell for every count, the content height, the picker's room, removing a picture, what
// "发布" hands on, leaving with and without something to lose, and linking goods up to six.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "Controller/Publish/XQPublishBaseViewController.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

namespace {

using publish_test::PublishTest;

// A publish screen that records what "发布" hands it.
class RecordingPublishScreen final : public XQPublishBaseViewController {
public:
    // Pictures are kept as a count, while the text, goods and user ids are copied. Later edits on
    // the screen therefore leave an earlier record as it was.
    struct Publish {
        size_t images = 0;
        std::string content;
        std::vector<ATGoodsModel> goods;
        std::vector<std::string> atUsers;
    };
    // Recording takes the place of an upload, so the screen stays open and one test can publish
    // from it more than once.
    void readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images, const std::string& content,
                         const std::vector<ATGoodsModel>& goods, const std::vector<std::string>& atUsers) override
    {
        published.push_back({images.size(), content, goods, atUsers});
    }
    std::vector<Publish> published;

protected:
    // The constructor is protected, so kit::create needs this friendship to build the object.
    friend class kit::Creation;
    RecordingPublishScreen() = default;
};

class PublishBaseTest : public PublishTest {
protected:
    void TearDown() override
    {
        // The grid test walks through several screen sizes and ends on the widest one. Without
        // this reset the next test would be laid out at that width.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        PublishTest::TearDown();
    }

    void releaseScreens() override
    {
        screen_.reset();
        flow_.reset();
        PublishTest::releaseScreens();
    }

    // Pictures are handed over before the screen is presented, so the first layout already has to
    // place them. Their widths differ: present(3) makes pictures 200, 201 and 202 wide, all 200
    // high.
    std::shared_ptr<RecordingPublishScreen> present(size_t pictures)
    {
        screen_ = kit::create<RecordingPublishScreen>();
        std::vector<std::shared_ptr<XQTagImageModel>> images;
        for (size_t i = 0; i < pictures; ++i)
            images.push_back(tagged(int(200 + i), 200));
        screen_->setImageModelArray(images);
        flow_ = kit::NavigationController::makeWithRootViewController(screen_);
        nav_->presentViewController(flow_, false);
        settle();
        layOutWindow();
        return screen_;
    }

    // Does nothing when no screen is presented, so a test may call it after the screen has already
    // closed itself.
    void close()
    {
        if (nav_->presentedViewController()) {
            nav_->presentedViewController()->dismissViewController(false);
            settle();
        }
    }

    // Looks for an alert through the windows, without asking the screen under test. The first
    // visible alert that is the root of its own window is returned, or null, which is how a test
    // shows that nothing was asked.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // The number goes into the title alone, so goodsItem(1) can be recognised as "Air Max 1" after
    // a hand-over.
    static ATGoodsModel goodsItem(int i)
    {
        ATGoodsModel goods;
        goods.brandName = "Nike";
        goods.title = "Air Max " + std::to_string(i);
        goods.userPrice = "1299";
        return goods;
    }

    std::shared_ptr<RecordingPublishScreen> screen_;
    std::shared_ptr<kit::NavigationController> flow_;
};

// `width` has to agree with the size in the preset's name, because the expected cell sizes are
// worked out from it and not from the screen.
const struct {
    const char* preset;
    int width;
} kBaseWidths[] = {{"320x568@2", 320}, {"375x667@2", 375}, {"414x736@3", 414}};

TEST_F(PublishBaseTest, TheGridTheAddCellThePickerRoomAndTheContentHeightForEachCount)
{
    for (const auto& w : kBaseWidths) {
        // The size is set before present() so that the new screen is created and laid out at this
        // width.
        kit::Screen::configureMain(*kit::Screen::presetNamed(w.preset));
        for (size_t n = 0; n <= 6; ++n) {
            SCOPED_TRACE(std::to_string(w.width) + " wide, " + std::to_string(n) + " pictures");
            auto screen = present(n);
            // Four cells share what is left after 60 points of margins and gaps, and three gaps of
            // 10 take half of that. The result is 65 at 320 wide, 78.75 at 375 and 88.5 at 414.
            const double side = (w.width - 60) / 4.0;
            EXPECT_DOUBLE_EQ(screen->imageWidth(), side);
            // Thumbnails without a picture may stay in the array as hidden views, so the visible
            // ones are counted and the array's size is not used.
            size_t shown = 0;
            for (const auto& thumbnail : screen->imageViewArray())
                shown += thumbnail->isHidden() ? 0 : 1;
            EXPECT_EQ(shown, n);
            auto add = screen->addImageButton();
            // With six pictures there is nothing left to add, and the add cell is taken out of the
            // container instead of being hidden.
            if (n == 6) {
                EXPECT_FALSE(add->superview());
            } else {
                ASSERT_EQ(add->superview(), screen->imagesContainerView());
                // The add cell takes the slot after the last picture, four to a row. With 3
                // pictures it is in column 3 of row 0, with 4 in column 0 of row 1, and with 5 in
                // column 1 of row 1.
                EXPECT_NEAR(add->frame().origin.x, double(n % 4) * (side + 10), 0.01);
                EXPECT_NEAR(add->frame().origin.y, double(n / 4) * (side + 10), 0.01);
            }
            // `q` is the number of rows beyond the first, with the add cell counted in. 3 pictures
            // give 4 / 5 = 0, and 4 give 5 / 5 = 1. 6 give 7 / 5 = 1, which is still two rows.
            const size_t q = (n + 1) / 5;
            EXPECT_NEAR(screen->imagesContainerView()->frame().size.height, double(q + 1) * side + double(q) * 10, 0.5);
            // The content height uses the cell side rounded down and leaves out the gap between
            // rows, unlike the container's height above. At 375 wide with 4 pictures it is 364 + 2
            // * 78 = 520, while the container is 2 * 78.75 + 10 = 167.5 high.
            const double expected = 64 + 100 + 80 + 30 + 40 + 50 + double(q + 1) * std::floor(side);
            EXPECT_DOUBLE_EQ(screen->scrollHeight(), expected);
            EXPECT_NEAR(screen->scrollView()->contentSize().height, expected, 0.01);
            if (n < 6) {
                screen->addImageTaped();
                settle();
                auto picker = screen->lastPicker();
                ASSERT_TRUE(picker);
                // The picker may return no more than the free places: 6 on an empty screen and 1
                // with five pictures.
                EXPECT_EQ(picker->maximumImagesCount, int64_t(6 - n));
                EXPECT_TRUE(picker->returnsOriginalImage);
                EXPECT_TRUE(picker->onOrder());
                EXPECT_EQ(picker->mediaTypes(), std::vector<std::string>{kUTTypeImage});
                // The picker is dismissed by itself first, since close() deals with the screen
                // that nav_ presents.
                picker->dismissViewController(false);
                settle();
            }
            close();
        }
        // Goods are added to the full grid at one width. The 120 stands for the same 30 + 40 + 50
        // as above, and three goods take two button heights on top of the two picture rows.
        if (w.width == 375) {
            auto screen = present(6);
            for (int i = 0; i < 3; ++i)
                screen->linkGoodsViewControllerDidSelectGoods(std::make_shared<ATGoodsModel>(goodsItem(i)));
            settle();
            EXPECT_DOUBLE_EQ(screen->scrollHeight(), 64 + 100 + 80 + 120 + 2 * std::floor(screen->imageWidth()) +
                                                         2 * XQMarginManager::sharedInstance().goodsButtonHeight);
            std::string path = std::string(PUBLISH_SHOTS_DIR) + "/publish-base-375.png";
            EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, path), 0);
            close();
        }
    }
}

namespace {
// Whether a thumbnail shows `picture`: its pixels, or a picture larger than the thumbnail reduced
// to its pixels (a copy made from that picture's pixels).
bool publishBaseShows(const kit::ImageView& thumbnail, const kit::ImagePtr& picture)
{
    // A thumbnail without an image, or a missing picture to compare with, counts as not shown.
    const auto shown = thumbnail.image();
    if (!shown || !picture)
        return false;
    if (shown->pixels() == picture->pixels())
        return true;
    // A reduced copy has pixels of its own, so the comparison has to go back to the picture it was
    // made from. Without a known source the answer is false.
    const auto source = kit::isReducedForDisplay(*shown) ? kit::pictureReducedFrom(*shown) : nullptr;
    return source && source->pixels() == picture->pixels();
}
} // namespace

TEST_F(PublishBaseTest, RemovingAPictureMovesTheLaterOnesUpAndAddingFillsFromTheEnd)
{
    // Switched on before the screen makes its reduced copies, so that publishBaseShows can later
    // ask which picture a copy came from.
    kit::keepPicturesReducedFrom(true);
    auto screen = present(3);
    // The picked pictures are larger than their cells: the cells show copies of their pixels.
    EXPECT_TRUE(kit::isReducedForDisplay(*screen->imageViewArray()[0]->image()));
    // Both models are kept here because the removal changes the screen's array: `second` is added
    // again later, and `third` is needed to recognise the picture that moves up.
    auto second = screen->imageModelArray()[1];
    auto third = screen->imageModelArray()[2];
    screen->removePhoto(1);
    settle();
    ASSERT_EQ(screen->imageModelArray().size(), 2u);
    // Slot 1 now has the former third picture, slot 2 is empty and hidden, and the add cell has
    // moved back into slot 2.
    EXPECT_TRUE(publishBaseShows(*screen->imageViewArray()[1], third->image));
    EXPECT_TRUE(screen->imageViewArray()[2]->isHidden());
    EXPECT_NEAR(screen->addImageButton()->frame().origin.x, 2 * (screen->imageWidth() + 10), 0.01);
    // Two pictures are left, so 7 is past the end and -1 is before the start. Both are ignored and
    // the array keeps its size.
    screen->removePhoto(7);
    screen->removePhoto(-1);
    EXPECT_EQ(screen->imageModelArray().size(), 2u);
    // Two pictures and three more make five. The returning one lands at index 2, behind those that
    // stayed, and the add cell goes to slot 5, in the second row.
    screen->addTagImages({second, tagged(90, 90), tagged(91, 91)});
    settle();
    EXPECT_EQ(screen->imageModelArray().size(), 5u);
    EXPECT_TRUE(publishBaseShows(*screen->imageViewArray()[2], second->image));
    EXPECT_FALSE(screen->imageViewArray()[4]->isHidden());
    EXPECT_NEAR(screen->addImageButton()->frame().origin.y, screen->imageWidth() + 10, 0.01);
}

TEST_F(PublishBaseTest, PublishHandsOnWhatIsThereUnchecked)
{
    auto screen = present(0);
    // The base screen passes even an empty form on to readyForPublish, so a derived screen cannot
    // rely on it to have refused one.
    screen->publishTaped();
    ASSERT_EQ(screen->published.size(), 1u);
    EXPECT_EQ(screen->published[0].images, 0u);
    EXPECT_EQ(screen->published[0].content, "");
    EXPECT_TRUE(screen->published[0].goods.empty());
    EXPECT_TRUE(screen->published[0].atUsers.empty());

    // Typed text needs a focused field to arrive in, and the focus also gives the publish below a
    // keyboard to dismiss.
    screen->contentTextView()->becomeFirstResponder();
    ASSERT_TRUE(kit::testing::typeText("新鞋到手 😀"));
    screen->linkGoodsViewControllerDidSelectGoods(std::make_shared<ATGoodsModel>(goodsItem(1)));
    screen->addTagImages({tagged(120, 120)});
    screen->publishTaped();
    settle();
    EXPECT_FALSE(screen->contentTextView()->isFirstResponder()) << "the keyboard goes first";
    // The second record is a full one beside the first, so the empty publish above must not have
    // been merged or replaced.
    ASSERT_EQ(screen->published.size(), 2u);
    EXPECT_EQ(screen->published[1].images, 1u);
    EXPECT_EQ(screen->published[1].content, "新鞋到手 😀");
    ASSERT_EQ(screen->published[1].goods.size(), 1u);
    EXPECT_EQ(screen->published[1].goods[0].title, "Air Max 1");
}

TEST_F(PublishBaseTest, ThePlaceholderFollowsTheText)
{
    auto screen = present(0);
    EXPECT_EQ(screen->placeHolderLabel()->text(), "我想说...");
    // The label is shown by being a subview of the text view and is taken out of it when there is
    // text. The checks therefore look at its superview and not at a hidden flag.
    EXPECT_EQ(screen->placeHolderLabel()->superview(), screen->contentTextView());
    screen->contentTextView()->becomeFirstResponder();
    ASSERT_TRUE(kit::testing::typeText("a"));
    settle();
    EXPECT_FALSE(screen->placeHolderLabel()->superview());
    // Deleting the single character makes the text empty again, which has to bring the same label
    // back.
    ASSERT_TRUE(kit::testing::pressBackspace());
    settle();
    EXPECT_EQ(screen->placeHolderLabel()->superview(), screen->contentTextView());
    screen->setPlaceholder("今天打卡了吗");
    EXPECT_EQ(screen->placeHolderLabel()->text(), "今天打卡了吗");
}

TEST_F(PublishBaseTest, LeavingAsksOnlyWhenTextOrPicturesWouldBeLost)
{
    struct Case {
        const char* name;
        size_t pictures;
        const char* text;
        bool goods;
        bool asks;
    };
    // Goods alone may be dropped without a question. A single blank already counts as text, so the
    // check works without trimming.
    const Case cases[] = {
        {"nothing", 0, "", false, false},
        {"only goods", 0, "", true, false},
        {"a space", 0, " ", false, true},
        {"a picture", 1, "", false, true},
    };
    for (const auto& c : cases) {
        // A case that asks is run twice on a fresh screen, once for staying (0) and once for
        // leaving (1).
        for (int64_t button : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " / button " + std::to_string(button));
            auto screen = present(c.pictures);
            screen->contentTextView()->setText(c.text);
            if (c.goods)
                screen->linkGoodsViewControllerDidSelectGoods(std::make_shared<ATGoodsModel>(goodsItem(1)));
            ASSERT_TRUE(kiv_test::tapBackItem(screen));
            settle();
            // Without an alert there is no button to choose, so the break skips the second round.
            if (!c.asks) {
                EXPECT_FALSE(visibleAlert());
                EXPECT_FALSE(nav_->presentedViewController());
                break;
            }
            auto alert = screen->alert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message().value_or(""), "退出编辑？");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
            alert->tapButtonAtIndex(button);
            settle();
            // Button 0 is "取消" and keeps the screen presented, while button 1 lets it go.
            EXPECT_EQ(bool(nav_->presentedViewController()), button == 0);
            // Needed after button 0, which leaves the screen up for the next round to collide
            // with. After button 1 it does nothing.
            close();
        }
    }
}

TEST_F(PublishBaseTest, GoodsAreLinkedThroughTheLinkGoodsScreenUpToSix)
{
    auto screen = present(0);
    // The first five go straight in through the delegate call, which leaves the sixth, the last
    // one allowed, to take the way through the link-goods screen.
    for (int i = 0; i < 5; ++i)
        screen->linkGoodsViewControllerDidSelectGoods(std::make_shared<ATGoodsModel>(goodsItem(i)));
    screen->linkGoodsTaped();
    settle();
    auto linker = std::dynamic_pointer_cast<XQLinkGoodsViewController>(flow_->topViewController());
    ASSERT_TRUE(linker) << "with five goods the link-goods screen opens";
    // This has to be a reference: the fields are filled in on the module's own model, which
    // finishTaped then hands on. With a copy the module would stay blank.
    auto& item = linker->linkModule()->goodsModel();
    item.brandName = "Vans";
    item.title = "Old Skool";
    item.userPrice = "499";
    linker->finishTaped();
    settle();
    EXPECT_EQ(flow_->topViewController(), screen);
    ASSERT_EQ(screen->goodsGroupView()->goodsModelArray().size(), 6u);
    // The new item is appended, so with five before it the index is 5.
    EXPECT_EQ(screen->goodsGroupView()->goodsModelArray()[5].title, "Old Skool");

    // With six linked, the tap leads to an alert and pushes nothing, so the publish screen stays
    // on top and the goods are unchanged.
    screen->linkGoodsTaped();
    settle();
    EXPECT_EQ(flow_->topViewController(), screen) << "a seventh is refused";
    ASSERT_TRUE(screen->alert());
    EXPECT_EQ(screen->alert()->message().value_or(""), "最多可添加6个物品");
    EXPECT_EQ(screen->alert()->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(screen->goodsGroupView()->goodsModelArray().size(), 6u);
}

} // namespace
