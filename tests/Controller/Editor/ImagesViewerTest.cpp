/*
 * Runs the full-screen picture viewer through paging, removal and ticking of album assets, each
 * time pushed on the host's navigation controller. Pictures are recognised by their width, so a
 * test can compare the selected index with what a page really shows. Swipes are imitated by moving
 * the scroll view and calling its end-of-scroll callback, and alerts are found by searching the
 * windows. The ticking test also depends on ZPKConsole, whose shared count must agree with the
 * flags on the assets.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Controller/Editor/EditorFixture.h"

#include "Tools/Pictures/XQImagesViewerController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "ui/XQDoneButton.h"
#include "kit/graphics/Canvas.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

// Picture i is (100 + i) points wide, so a page tells which picture it shows.
std::vector<kit::ImagePtr> numberedPictures(int n)
{
    std::vector<kit::ImagePtr> pictures;
    for (int i = 0; i < n; ++i) {
        kit::ImageContext context({100.0 + i, 150}, true, 1);
        // The red part differs for the handful of pictures used here: 0, 40, 80 and so on up to
        // 200 for the sixth.
        context.canvas().fillRect({0, 0, 100.0 + i, 150}, kit::Color::fromRGB255(40 * i % 255, 120, 200));
        pictures.push_back(context.takeImage());
    }
    return pictures;
}

// Turns a picture's width back into its number: 103 points is picture 3. A page without a picture
// gives -1, which no numbered picture can have.
int shownPicture(const XQImagesViewerController& viewer, int64_t page)
{
    auto picture = viewer.pictureOnPage(page);
    return picture ? int(picture->size().width) - 100 : -1;
}

// Counts finishes and keeps the removed indices in order. Each index is the picture's position at
// the moment of its removal.
class Removals final : public XQImagesViewerControllerDelegate {
public:
    void finishButtonTaped() override { ++finishes; }
    void removePhoto(int64_t index) override { removed.push_back(index); }
    int finishes = 0;
    std::vector<int64_t> removed;
};

class ImagesViewerTest : public editor_test::EditorTest {
protected:
    const char* homeTag() const override { return "viewer"; }

    // The delegate is set before the push. Settling afterwards lets the viewer lay itself out, so
    // that swipeTo finds a real page width.
    std::shared_ptr<XQImagesViewerController> push(std::shared_ptr<XQImagesViewerController> viewer)
    {
        viewer->delegate = delegate_;
        nav_->pushViewController(viewer, false);
        settle();
        return viewer;
    }

    // Page is a position in the scroll view, not a picture index: with six pictures, page 1 may
    // hold any of the inner ones. Setting the offset stands in for the finger, and the callback is
    // called by hand because that is where the viewer settles its index and rearranges its pages.
    void swipeTo(const std::shared_ptr<XQImagesViewerController>& viewer, int64_t page)
    {
        double width = viewer->scrollView()->frame().size.width;
        viewer->scrollView()->setContentOffset({width * double(page), 0});
        viewer->scrollViewDidEndDecelerating(*viewer->scrollView());
    }

    // The alert showing in a window of its own, if any.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        // A window whose root is not an alert gives a null cast and is passed over, as is a hidden
        // one. With no match the result is null, which the tests use to check that an alert came
        // up.
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // GoogleTest builds a new fixture for each test, so the lists start empty every time. Viewers
    // pushed within one test share this recorder.
    std::shared_ptr<Removals> delegate_ = std::make_shared<Removals>();
};

// Pages: every picture its own page below four; three pages around the current one from four on.
TEST_F(ImagesViewerTest, PagingKeepsIndexAndPictureInStep)
{
    // One swipe and the state after it: the picture index, the page the viewer then rests on, and
    // the picture on each page. In every row pages[page] equals index.
    struct Step {
        int64_t swipeToPage;
        int64_t index;
        int64_t page;
        std::vector<int> pages;
    };
    struct Case {
        const char* name;
        int count;
        int64_t start;
        int64_t startPage;
        std::vector<Step> steps;
    };
    // With six pictures the three pages slide along. From {0, 1, 2}, a swipe to page 2 selects
    // picture 2, reloads the pages as {1, 2, 3} and returns to page 1, so the next swipe to page 2
    // reaches picture 3. At the end the pages stay {3, 4, 5} and the last picture rests on page 2.
    // Repeated rows check that landing on the current page changes nothing.
    const std::vector<Case> cases = {
        {"three pictures",
         3,
         0,
         0,
         {{1, 1, 1, {0, 1, 2}}, {2, 2, 2, {0, 1, 2}}, {2, 2, 2, {0, 1, 2}}, {0, 0, 0, {0, 1, 2}}}},
        {"six from the first",
         6,
         0,
         0,
         {{1, 1, 1, {0, 1, 2}},
          {2, 2, 1, {1, 2, 3}},
          {2, 3, 1, {2, 3, 4}},
          {2, 4, 1, {3, 4, 5}},
          {2, 5, 2, {3, 4, 5}},
          {1, 4, 1, {3, 4, 5}},
          {1, 4, 1, {3, 4, 5}},
          {0, 3, 1, {2, 3, 4}}}},
        {"six from the last", 6, 5, 2, {{1, 4, 1, {3, 4, 5}}, {0, 3, 1, {2, 3, 4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = push(XQImagesViewerController::initWithUIImages(numberedPictures(c.count), c.start));
        EXPECT_EQ(viewer->selectedIndex(), c.start);
        EXPECT_EQ(viewer->lastPage(), c.startPage);
        // However many pictures there are, the viewer keeps at most three image views.
        EXPECT_LE(viewer->imagesView().size(), 3u);
        for (size_t s = 0; s < c.steps.size(); ++s) {
            SCOPED_TRACE(s);
            const Step& step = c.steps[s];
            swipeTo(viewer, step.swipeToPage);
            EXPECT_EQ(viewer->selectedIndex(), step.index);
            EXPECT_EQ(viewer->lastPage(), step.page);
            // The picture on the resting page must be the selected one, or a removal or tick would
            // hit a different picture from the one on view.
            EXPECT_EQ(shownPicture(*viewer, step.page), step.index);
            for (size_t p = 0; p < step.pages.size(); ++p)
                EXPECT_EQ(shownPicture(*viewer, int64_t(p)), step.pages[p]);
            EXPECT_LE(viewer->imagesView().size(), 3u);
        }
        nav_->popViewControllerAnimated(false);
        settle();
    }
}

// deleteImage only raises the question; the picture goes when the alert's second action is tapped.
// Starting on the last of two pictures also shows where the index moves once its picture is gone.
TEST_F(ImagesViewerTest, RemovingAsksFirstAndTheLastRemovalPops)
{
    auto viewer = push(XQImagesViewerController::initWithUIImages(numberedPictures(2), 1));
    viewer->deleteImage();
    auto alert = visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""), "要移除这张图片吗?");
    alert->tapActionAtIndex(0);
    settle();
    EXPECT_TRUE(delegate_->removed.empty()) << "取消 keeps the picture";

    viewer->deleteImage();
    visibleAlert()->tapActionAtIndex(1);
    settle();
    // Picture 1 was the last, so the selection falls back to 0, and page 0 must show the picture
    // that is left.
    EXPECT_EQ(delegate_->removed, (std::vector<int64_t>{1}));
    EXPECT_EQ(viewer->selectedIndex(), 0);
    EXPECT_EQ(shownPicture(*viewer, 0), 0);

    viewer->deleteImage();
    visibleAlert()->tapActionAtIndex(1);
    settle();
    // The second removal reports 0, the position in the shortened list.
    EXPECT_EQ(delegate_->removed, (std::vector<int64_t>{1, 0}));
    EXPECT_NE(nav_->topViewController(), viewer) << "no picture left: the viewer goes";
    EXPECT_EQ(events().back(), (kiv_test::Event{"publishTrend", R"({"version_1":"delete"})"}));
}

// Previewing the ticked assets: every tick shows; unticking lowers the count; done with nothing
// ticked ticks the picture shown and finishes 0.25 s later.
TEST_F(ImagesViewerTest, TicksInAlbumMode)
{
    // The picker is the assets' selection delegate, and its maximum of 2 is the limit the third
    // tick runs into.
    auto picker = ZPKImagePickerController::initImagePicker();
    picker->maximumImagesCount = 2;
    auto parent = std::static_pointer_cast<ZPKAssetSelectionDelegate>(picker);
    std::vector<std::shared_ptr<ZPKAsset>> assets;
    for (int i = 0; i < 3; ++i)
        assets.push_back(ZPKAsset::make(nullptr, parent));
    // A tick has two parts: the flag on the asset and a number drawn from the shared console. Both
    // are set here so that the console's count agrees with the flags.
    for (int i = 0; i < 2; ++i) {
        assets[size_t(i)]->setSelected(true);
        assets[size_t(i)]->setIndex(ZPKConsole::mainConsole().addIndex());
    }
    auto preview = XQImagesViewerController::initWithImagsAssets({assets[0], assets[1]}, 0);
    preview->setAllMode(true);
    push(preview);
    EXPECT_TRUE(preview->selectedButton()->isSelected());
    swipeTo(preview, 1);
    EXPECT_TRUE(preview->selectedButton()->isSelected());
    // Unticking the second asset has to show in four places: its own flag, the console's count,
    // the viewer's index list and the number on the done button.
    preview->selectedButtonTaped();
    EXPECT_FALSE(assets[1]->selected());
    EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), 1);
    EXPECT_EQ(preview->selectedIndexArray(), (std::vector<int64_t>{0}));
    EXPECT_EQ(preview->doneButton()->numLabel()->text(), "1");
    nav_->popViewControllerAnimated(false);
    settle();

    // All three: the third tick meets the limit of 2 and is refused.
    auto browse = XQImagesViewerController::initWithImagsAssets(assets, 2);
    // Asset 0 is still ticked from the preview, so the new viewer is told about it.
    browse->setSelectedIndexArray({0});
    push(browse);
    // Ticking asset 1 again brings the count back to the limit of 2, so the tap on asset 2 is one
    // too many.
    assets[1]->setSelected(true);
    assets[1]->setIndex(ZPKConsole::mainConsole().addIndex());
    browse->selectedButtonTaped();
    // A refused tick must leave both the asset and the button unticked, or the two would disagree.
    EXPECT_FALSE(assets[2]->selected());
    EXPECT_FALSE(browse->selectedButton()->isSelected());
    ASSERT_TRUE(visibleAlert());
    EXPECT_EQ(visibleAlert()->message().value_or(""), "最多选择2张图片，已超出上限");
    visibleAlert()->tapActionAtIndex(0);
    settle();
    nav_->popViewControllerAnimated(false);
    settle();

    // Nothing ticked: done ticks the picture shown, then finishes after 0.25 s.
    ZPKConsole::resetForTesting();
    // The flags live on the assets and not in the console, so they are cleared one by one.
    for (auto& asset : assets)
        if (asset->selected())
            asset->setSelected(false);
    auto none = push(XQImagesViewerController::initWithImagsAssets(assets, 1));
    none->finishButtonTaped();
    EXPECT_TRUE(assets[1]->selected());
    EXPECT_EQ(delegate_->finishes, 0);
    // The two steps bracket the delay: nothing at 0.2 s, exactly one finish by 0.3 s.
    advance(0.2);
    EXPECT_EQ(delegate_->finishes, 0);
    advance(0.1);
    EXPECT_EQ(delegate_->finishes, 1);
}

TEST_F(ImagesViewerTest, Screenshots)
{
    const std::vector<std::pair<kit::Screen::Preset, int>> phones = {
        {kit::Screen::Preset::compact, 320}, {kit::Screen::Preset::standard, 375}, {kit::Screen::Preset::large, 414}};
    for (auto [preset, width] : phones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
        std::vector<kit::ImagePtr> pictures;
        for (int i = 0; i < 3; ++i) {
            kit::ImageContext context({1080, 1440}, true, 1);
            context.canvas().fillRect({0, 0, 1080, 1440}, kit::Color::fromRGB255(30, 110, 190));
            // The block leaves margins of 200 at the sides and 300 above and below, so a cropped
            // or off-centre picture is easy to spot.
            context.canvas().fillRect({200, 300, 680, 840}, kit::Color::fromRGB255(240, 190, 50));
            pictures.push_back(context.takeImage());
        }
        // Opens on the middle of three pictures, so there is a neighbour on either side.
        auto viewer = push(XQImagesViewerController::initWithUIImages(pictures, 1));
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/viewer-" +
                                                          std::to_string(width) + ".png"));
        nav_->popViewControllerAnimated(false);
        settle();
    }
    // The preset outlives the test, and this fixture has no TearDown of its own to put it back.
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

} // namespace
