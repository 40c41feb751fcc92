/*
 * Drives the photo editor, its identify and tag-edit variants, the effects, the bake step, the
 * crop screen, the camera and the picture resizing through their real controllers, and checks what
 * the user would see or what a waiting screen would receive. Most tests open an editor inside a
 * picker presented over the host navigation, call the handlers that taps would reach, let the main
 * loop settle and then compare lists, frames, alerts, toasts and logged requests. Pictures are
 * told apart by object identity or by width, so helpers make a fresh image for each one. Work done
 * off the main thread has to be waited for or drained before settling, because its result comes
 * back through the main loop. Screen presets, camera settings, the toast list and the picker
 * console are shared between tests, so tests set or clear what they depend on.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Controller/Editor/EditorFixture.h"
#include "kit/ui/BlurView.h"
#include "tests/support/NavigationHost.h"

#include "Tools/Pictures/XQCamera360.h"
#include "Controller/Identify/XQIdentifyPhotoEditViewController.h"
#include "Tools/Pictures/XQPhotoEditorBottomController.h"
#include "Tools/Pictures/XQPhotoEditorContentController.h"
#include "Tools/Pictures/XQPhotoEditorTopController.h"
#include "Tools/Pictures/XQPhotoEditorViewController.h"
#include "Tools/Pictures/XQPhotoSelecteController.h"
#include "Tools/Pictures/XQPhotoTagEditViewController.h"
#include "Controller/Login/XQFinishRegViewController.h"
#include "Controller/Trends/XQTrendsPreviewViewController.h"
#include "core/AppDelegate.h"
#include "core/KQUserManager.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/CameraController.h"
#include "kit/media/SampleLibrary.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/RZNavigationBaseViewController.h"
#include "ui/XQNavigationController.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/UploadManager.h"
#include "Tools/Pictures/XQSearchTagViewController.h"
#include "Controller/Identify/XQIdentifyViewController.h"
#include "Tools/Pictures/ZPKAssetTablePicker.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "View/Editor/XQAlbumImageView.h"
#include "View/Editor/XQHollowView.h"
#include "View/Editor/XQWobbleImageView.h"
#include "core/KQImageResize.h"
#include "core/KQUtilToast.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Canvas.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "shell/KivAppDelegate.h"

namespace {

// The preset configures the main screen, while the width in points serves only as trace text and
// as part of the screenshot file names.
const std::vector<std::pair<kit::Screen::Preset, double>> kEditorPhones = {
    {kit::Screen::Preset::compact, 320}, {kit::Screen::Preset::standard, 375}, {kit::Screen::Preset::large, 414}};

// A picture of w x h pixels in one colour with a darker top-left quarter.
kit::ImagePtr editorPicture(double w, double h, kit::Color colour)
{
    // Scale 1 makes one point one pixel, so tests can state crop areas and expected sizes directly
    // in the numbers passed here.
    kit::ImageContext context({w, h}, true, 1);
    context.canvas().fillRect({0, 0, w, h}, colour);
    // The dark quarter makes the picture uneven, so samples at two places differ: in a 120 x 80
    // picture it covers x below 60 and y below 40, which puts (10, 10) in the dark and (70, 60) in
    // the plain colour.
    context.canvas().fillRect({0, 0, w / 2, h / 2}, kit::Color::fromRGB255(30, 30, 40));
    return context.takeImage();
}

// Makes `count` landscape pictures that are 700 high and grow by 60 in width: 900, 960, 1020 and
// so on. Each call creates new image objects, which is what lets order() and the record checks
// recognise a picture by its pointer. Colours repeat after six, so colour alone does not identify
// a picture in a longer list.
std::vector<XQAsset> editorAssets(size_t count)
{
    const kit::Color colours[] = {kit::Color::fromRGB255(220, 80, 60),  kit::Color::fromRGB255(60, 160, 220),
                                  kit::Color::fromRGB255(90, 200, 120), kit::Color::fromRGB255(230, 200, 60),
                                  kit::Color::fromRGB255(160, 90, 210), kit::Color::fromRGB255(240, 140, 40)};
    std::vector<XQAsset> assets;
    for (size_t i = 0; i < count; ++i) {
        XQAsset asset;
        // Every width here is greater than 700, so a square crop always has to cut the sides;
        // tests that expect a square result rely on that.
        asset.fullScreenImage = editorPicture(900 + 60 * double(i), 700, colours[i % 6]);
        asset.thumbnail = editorPicture(150, 150, colours[i % 6]);
        assets.push_back(asset);
    }
    return assets;
}

// A publish screen or reply composer waiting for the pictures.
class WaitingComposer final : public kit::ViewController, public XQTagImagesReceiver {
public:
    void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) override
    {
        // Each call is stored as a batch of its own, so received.size() counts the hand-overs and
        // a double delivery shows up as a second entry.
        received.push_back(models);
    }
    std::vector<std::vector<std::shared_ptr<XQTagImageModel>>> received;

protected:
    // The constructor is protected, so kit::create needs this friendship to build the composer.
    friend class kit::Creation;
    WaitingComposer() = default;
};

// The verdict form the identify editor hands its pictures to (its view never loaded).
std::shared_ptr<XQIdentifyViewController> verdictForm()
{
    // The caller has to keep the returned pointer for the whole test, because the identify
    // editor's identifyController is a weak reference that is read through lock().
    return XQIdentifyViewController::initWithIdentifyId(1, 0);
}

// Adds picker handling to the common editor fixture. open() puts an editor into picker_ and
// presents it over nav_, and the later helpers and tests reach the presented screens through that
// member. A test that opens several editors in turn dismisses picker_ between cases, since open()
// overwrites the pointer.
class PhotoEditorTest : public editor_test::EditorTest {
protected:
    const char* homeTag() const override { return "photoeditor"; }
    void TearDown() override
    {
        // The main screen is global and the screenshot tests change its preset, so it goes back to
        // standard here; otherwise the next test would lay out for a different width.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        EditorTest::TearDown();
    }
    void releaseScreens() override
    {
        // The fixture's own reference to the picker goes first, then the base class releases its
        // screens; a picker still held here would keep its editor alive past that point.
        picker_.reset();
        EditorTest::releaseScreens();
    }

    // The editor pushed on a picker presented over the host, as the album grid does.
    template <class Editor> std::shared_ptr<Editor> open(std::shared_ptr<Editor> editor, int64_t maximum = 6)
    {
        // The picker gets its root editor and its maximum before it is presented, and settle()
        // runs before the return, because callers inspect the editor's parts at once.
        picker_ = kit::create<ZPKImagePickerController>();
        picker_->initWithRootViewController(editor);
        picker_->maximumImagesCount = maximum;
        nav_->presentViewController(picker_, false);
        settle();
        return editor;
    }

    // Opens the ordinary editor on fresh pictures. The default maximum of 6 leaves room to add
    // pictures; tests of the limit pass their own.
    std::shared_ptr<XQPhotoEditorViewController> openPlain(size_t pictures, int64_t maximum = 6)
    {
        return open(XQPhotoEditorViewController::initWithAssets(editorAssets(pictures)), maximum);
    }

    // The pictures' identities in list order, as indexes into `original`.
    static std::vector<int> order(XQPhotoEditorViewController& editor, const std::vector<kit::ImagePtr>& original)
    {
        // Compares pointers rather than pixels. If pictures 0 and 1 have changed places the result
        // is {1, 0, 2}, and a picture that is not in `original` adds nothing, so the result comes
        // out shorter and the caller's comparison fails.
        std::vector<int> out;
        for (const auto& asset : editor.imageArray())
            for (size_t i = 0; i < original.size(); ++i)
                if (asset.fullScreenImage == original[i])
                    out.push_back(int(i));
        return out;
    }

    // The five lists have one entry per picture, in the same order, with view tags 1..n.
    static void expectInStep(XQPhotoEditorViewController& editor)
    {
        // Holds only while no effect is applied, because it expects each record's image to be the
        // very object in imageArray(), and an effect gives the record a new image. The count comes
        // from imageArray() and the other lists are measured against it.
        size_t n = editor.imageArray().size();
        auto& thumbs = editor.topContainerController()->topImageArray();
        auto& zooms = editor.contentController()->zoomImageArray();
        // The sizes are asserted before the loop because the loop indexes all the lists with one
        // counter. A failed ASSERT leaves only this helper, so the calling test carries on with
        // its next statement.
        ASSERT_EQ(editor.tagImageArray().size(), n);
        ASSERT_EQ(thumbs.size(), n);
        ASSERT_EQ(zooms.size(), n);
        ASSERT_EQ(editor.bottomController()->effectSelectedArray.size(), n);
        for (size_t i = 0; i < n; ++i) {
            // View tags count from 1 while list indexes count from 0, so the thumbnail at index 2
            // carries tag 3.
            EXPECT_EQ(thumbs[i]->tag(), int64_t(i) + 1);
            EXPECT_EQ(zooms[i]->tag(), int64_t(i) + 1);
            EXPECT_EQ(zooms[i]->image(), editor.imageArray()[i].fullScreenImage);
            EXPECT_EQ(editor.tagImageArray()[i]->image, editor.imageArray()[i].fullScreenImage);
        }
    }

    // What shows over the editor: the picker holding it presents on its behalf.
    std::shared_ptr<kit::ViewController> presentedOver(XQPhotoEditorViewController& editor)
    {
        // The editor's own answer is taken first and the picker is asked only when that is null.
        // Null from both, or no picker at all, means nothing is presented.
        if (auto shown = editor.presentedViewController())
            return shown;
        return picker_ ? picker_->presentedViewController() : nullptr;
    }

    // The picker opened last. open() sets it, and tests that build a picker themselves store it
    // here too, so that presentedOver() and releaseScreens() work on the right one.
    std::shared_ptr<ZPKImagePickerController> picker_;
};

// Checks the state right after opening, before any tap: all lists in step, picture 0 current, the
// sticker tool selected and the crop records already filled.
TEST_F(PhotoEditorTest, BuildsItsThreePartsOnTheCurrentPicture)
{
    auto editor = openPlain(3);
    auto top = editor->topContainerController();
    auto bottom = editor->bottomController();
    expectInStep(*editor);
    EXPECT_EQ(editor->currentIndex(), 0);
    // Thumbnails in their slots, the add button in the next one, the red frame on picture 0.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(top->topImageArray()[i]->frame().origin.x, top->slotX(int64_t(i)));
    EXPECT_FALSE(top->addImageButton()->isHidden());
    // Slots count from 0, so with three pictures in slots 0 to 2 the add button takes slot 3.
    EXPECT_DOUBLE_EQ(top->addImageButton()->frame().origin.x, top->slotX(3));
    EXPECT_DOUBLE_EQ(top->frameView()->frame().origin.x, top->slotX(0));
    EXPECT_EQ(top->addImageButton()->tag(), XQPhotoEditorTopController::kAddButtonTag);
    // The sticker tool is open; the effect row is built for picture 0 with the frame on "原图".
    EXPECT_TRUE(bottom->stickersButton()->isSelected());
    EXPECT_FALSE(bottom->filterButton()->isSelected());
    // Button 8 is the last of the row: button 0 is the unchanged picture and buttons 1 to 8 are
    // the eight effects. Its existence shows that the whole row was built, which the next check
    // needs when it reads button 0.
    ASSERT_TRUE(bottom->effectButtonAt(8));
    EXPECT_DOUBLE_EQ(bottom->effectFrameView()->frame().origin.x, bottom->effectButtonAt(0)->frame().origin.x);
    EXPECT_TRUE(kit::testing::findViewByText(editor->view(), "完成"));
    // Only picture 0 is in the content area.
    auto content = editor->contentController()->contentView();
    // Just the current picture has a superview; the others wait in zoomImageArray() without being
    // part of the view tree.
    EXPECT_EQ(editor->contentController()->zoomImageArray()[0]->superview(), content);
    EXPECT_EQ(editor->contentController()->zoomImageArray()[1]->superview(), nullptr);
    // Each record's crop is the square that shows, in the picture's pixels: a 900 x 700 picture
    // filling the square shows its middle 700 x 700.
    const auto& area = editor->tagImageArray()[0]->selectedArea;
    // The spare width is split evenly: (900 - 700) / 2 = 100. The tolerance of 1 allows for a
    // pixel of rounding between view points and picture pixels.
    EXPECT_NEAR(area.x, 100, 1);
    EXPECT_NEAR(area.y, 0, 1);
    EXPECT_NEAR(area.width, 700, 1);
    EXPECT_NEAR(area.height, 700, 1);
}

// Runs a table of reorder and delete steps and checks after each case that pictures, records,
// thumbnails, zoom views and chosen effects moved together. It works through the handlers a drag
// or a delete tap would call, then leaves reorder mode before comparing.
TEST_F(PhotoEditorTest, SwapsAndDeletesKeepTheListsInStep)
{
    // Each case starts from pictures 0, 1, 2 with picture `current` shown; a step swaps the
    // thumbnail with tag `tag` towards a side, or deletes the thumbnail with that tag.
    struct Step {
        // `left` and `right` go through moveAround(), and `remove` through the delete handler of
        // the thumbnail.
        enum Kind { left, right, remove } kind;
        int64_t tag;
    };
    struct Case {
        const char* name;
        int64_t current;
        std::vector<Step> steps;
        // `order` lists the starting indexes of the pictures in their final order. `current` and
        // `currentAfter` are indexes from 0, unlike the step tags, which count from 1.
        std::vector<int> order;
        int64_t currentAfter;
    };
    // Tags are renumbered after each step, so a later step means the thumbnail then in that slot.
    // In "swap then delete" the swap gives 1, 0, 2 with index 1 current; removing tag 1 takes out
    // picture 1 and leaves 0, 2, and index 1 now shows picture 2. In "delete before the current"
    // index 2 no longer exists among two pictures, so the last one, index 1, is current.
    const std::vector<Case> cases = {
        {"current moves right with its picture", 0, {{Step::right, 1}}, {1, 0, 2}, 1},
        {"neighbour dragged onto the current", 1, {{Step::left, 3}}, {0, 2, 1}, 2},
        {"first slot cannot go further left", 0, {{Step::left, 1}}, {0, 1, 2}, 0},
        {"last slot cannot go further right", 2, {{Step::right, 3}}, {0, 1, 2}, 2},
        {"swap elsewhere keeps the selection", 0, {{Step::right, 2}}, {0, 2, 1}, 0},
        {"delete before the current", 2, {{Step::remove, 1}}, {1, 2}, 1},
        {"delete the current last", 2, {{Step::remove, 3}}, {0, 1}, 1},
        {"delete after the current", 0, {{Step::remove, 3}}, {0, 1}, 0},
        // The selection stays at its index when a picture before it goes (the content area re-shows it).
        {"swap then delete", 0, {{Step::right, 1}, {Step::remove, 1}}, {0, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = openPlain(3);
        std::vector<kit::ImagePtr> original;
        for (const auto& asset : editor->imageArray())
            original.push_back(asset.fullScreenImage);
        auto top = editor->topContainerController();
        // Makes picture `current` the shown one before reorder mode starts, so that the case
        // begins from a known selection.
        top->imageViewTaped(*top->topImageArray()[size_t(c.current)]);
        // Each picture keeps its effect when it moves.
        auto& effects = editor->bottomController()->effectSelectedArray;
        // Gives the pictures the marks 3, 4 and 5. Final order 1, 0, 2 must then read 4, 3, 5. The
        // marks are written straight into the list without running an effect, so the images stay
        // as picked and expectInStep() still applies.
        for (size_t i = 0; i < effects.size(); ++i)
            effects[i] = int(i) + 3;
        top->startAllWobble();
        settle();
        for (const auto& step : c.steps) {
            // The pointer keeps the thumbnail alive after a delete has taken it out of the list,
            // so that its dragState can still be read below.
            std::shared_ptr<XQWobbleImageView> thumb;
            // The thumbnail is looked up again for each step because its position and tag may have
            // changed in the step before.
            for (const auto& t : top->topImageArray())
                if (t->tag() == step.tag)
                    thumb = t;
            ASSERT_TRUE(thumb);
            if (step.kind == Step::remove) {
                top->deleteWobbleTaped(*thumb);
            } else {
                // Stands in for a drag under way, as moveAround() is called directly instead of
                // through a moved gesture. The ended gesture below must bring dragState back to 0,
                // also when the move was refused at either end of the row.
                thumb->dragState = 1;
                top->moveAround(step.kind == Step::left, *thumb);
                thumb->handleGesture(kit::GestureRecognizer::State::ended, {}, false);
            }
            settle();
            EXPECT_EQ(thumb->dragState, 0u);
        }
        // Ends reorder mode. The checks of slots, red frame and editState below describe the state
        // outside it and would not hold while the thumbnails wobble.
        top->topEditMaskViewTaped();
        settle();
        EXPECT_EQ(order(*editor, original), c.order);
        EXPECT_EQ(editor->currentIndex(), c.currentAfter);
        expectInStep(*editor);
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(effects[i], c.order[i] + 3);
        // Thumbnails back in their slots, the red frame on the current picture after reorder mode.
        for (size_t i = 0; i < top->topImageArray().size(); ++i)
            EXPECT_DOUBLE_EQ(top->topImageArray()[i]->frame().origin.x, top->slotX(int64_t(i)));
        EXPECT_DOUBLE_EQ(top->frameView()->frame().origin.x, top->slotX(editor->currentIndex()));
        EXPECT_FALSE(top->frameView()->isHidden());
        EXPECT_EQ(top->editState, 0u);
        // After a swap or delete the content area must show the zoom view at the new current
        // index, not the one that was there before.
        EXPECT_EQ(editor->contentController()->zoomImageArray()[size_t(editor->currentIndex())]->superview(),
                  editor->contentController()->contentView());
        // The next case presents another picker over the same host, so this one has to be gone
        // first.
        picker_->dismissViewController(false);
        settle();
    }
}

// Checks the alerts that keep the picture count between one and the maximum, then the path where
// adding is allowed. In each refusal the list stays as it was and no new picker comes up.
TEST_F(PhotoEditorTest, RefusalsOfTheTopBar)
{
    struct Case {
        const char* name;
        size_t pictures;
        int64_t maximum; // the picker's; 0: none of its own
        bool deleteOne;  // else: the add button
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"the last picture stays", 1, 6, true, "仅剩一张图了"},
        {"the picker's maximum is reached", 4, 4, false, "选择的图片已达上限"},
        {"a picker without a maximum counts as six", 6, 0, false, "选择的图片已达上限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = openPlain(c.pictures, c.maximum);
        auto top = editor->topContainerController();
        if (c.deleteOne) {
            // Deletion starts from reorder mode, where the thumbnails show their delete buttons.
            top->startAllWobble();
            settle();
            top->deleteWobbleTaped(*top->topImageArray()[0]);
        } else {
            top->addImageButtonTaped();
        }
        settle();
        ASSERT_TRUE(top->alert());
        EXPECT_EQ(top->alert()->message().value_or(""), c.alert);
        // The count is checked while the alert is still up, so a picture removed or a picker
        // opened before the user answers would be caught.
        EXPECT_EQ(editor->imageArray().size(), c.pictures);
        EXPECT_FALSE(presentedOver(*editor));
        top->alert()->tapButtonAtIndex(0);
        settle();
        picker_->dismissViewController(false);
        settle();
    }
    // Below the maximum the add button asks a new picker for the remainder, and the pictures it
    // hands back join the editor with no effect.
    auto editor = openPlain(4, 6);
    auto top = editor->topContainerController();
    top->addImageButtonTaped();
    settle();
    auto more = std::dynamic_pointer_cast<ZPKImagePickerController>(picker_->presentedViewController());
    ASSERT_TRUE(more);
    // The new picker may choose only what still fits: 6 - 4 = 2.
    EXPECT_EQ(more->maximumImagesCount, 2);
    // The weak link back to this editor is how the new picker knows where its pictures go.
    EXPECT_EQ(more->photoEditController.lock(), editor);
    // Hands over one more than fits: 4 + 3 would be 7, and the editor stops at 6. The lists must
    // be in step after the cut as well, and the add button disappears because the editor is full.
    editor->addAssets(editorAssets(3));
    expectInStep(*editor);
    EXPECT_EQ(editor->imageArray().size(), 6u);
    EXPECT_TRUE(top->addImageButton()->isHidden());
    // -1 stands for no effect, and every added picture needs such an entry, or the effect list
    // would be shorter than the picture list.
    EXPECT_EQ(editor->bottomController()->effectSelectedArray.back(), -1);
}

// The close button asks first; only "确定" closes the picker holding the editor, and leaving hands
// nothing to a waiting screen.
TEST_F(PhotoEditorTest, CloseAsksAndOnlyConfirmDismisses)
{
    struct Case {
        // Index of the alert button: 0 keeps editing, 1 confirms.
        int64_t button;
        bool dismissed;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.button);
        auto composer = kit::create<WaitingComposer>();
        auto editor = openPlain(2);
        // The composer is set as the picker's receiver so that the final check means something:
        // with a receiver waiting, leaving must still deliver nothing.
        picker_->publishController = composer;
        auto top = editor->topContainerController();
        ASSERT_TRUE(kit::testing::tap(top->closeButton()));
        settle();
        ASSERT_FALSE(events().empty());
        // The event is recorded on the tap itself, before the user answers the alert, so it is
        // expected in both cases.
        EXPECT_EQ(events().back(), (kiv_test::Event{"editPhoto", R"({"version_1":"cancel"})"}));
        ASSERT_TRUE(top->alert());
        EXPECT_EQ(top->alert()->message().value_or(""), "取消编辑图片？");
        ASSERT_EQ(top->alert()->numberOfButtons(), 2);
        EXPECT_EQ(top->alert()->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(top->alert()->buttonTitleAtIndex(1), "确定");
        top->alert()->tapButtonAtIndex(c.button);
        settle();
        EXPECT_EQ(nav_->presentedViewController() == nullptr, c.dismissed);
        // Holds in both cases, as picker_ still keeps the picker and its stack after a dismissal.
        EXPECT_EQ(picker_->topViewController(), editor);
        EXPECT_EQ(editor->imageArray().size(), 2u);
        EXPECT_TRUE(composer->received.empty());
        // The confirmed case has already dismissed the picker; only the cancelled one still has it
        // up.
        if (!c.dismissed) {
            picker_->dismissViewController(false);
            settle();
        }
    }
}

// Follows tags through placing, flipping, the limit, a second picture and deletion. Each step
// changes both the record (tagModelArray) and the label in the zoom view, and the two have to
// agree.
TEST_F(PhotoEditorTest, TagsArePlacedFlippedAndDeletedOnTheirPicture)
{
    sandbox();
    auto editor = openPlain(2);
    auto bottom = editor->bottomController();
    // Tag mode is switched on for all pictures at once, which is why the loop below checks every
    // zoom view and not just the current one.
    bottom->tagItemTaped();
    settle();
    EXPECT_TRUE(editor->isTagActive());
    for (const auto& zoom : editor->contentController()->zoomImageArray())
        EXPECT_TRUE(zoom->tapGestureActive());
    EXPECT_TRUE(kit::testing::findViewByText(editor->view(), "点击照片添加标签"));

    // A tap on the picture opens the search; the chosen name lands with its label at the point.
    auto zoom = editor->currentZoomImageView();
    // The tap opens the search and keeps the point; the addTag() call below uses it, and the
    // label's frame starts exactly there.
    zoom->taped({60, 80});
    settle();
    auto search = std::dynamic_pointer_cast<XQSearchTagViewController>(presentedOver(*editor));
    ASSERT_TRUE(search);
    // Called directly while the search is still up, in place of choosing a result; the cancel tap
    // afterwards only closes the search.
    bottom->addTag("AJ 1");
    ASSERT_TRUE(kiv_test::tapView(search->cancelButton()));
    settle();
    auto record = editor->currentTagImageModel();
    ASSERT_EQ(record->tagModelArray.size(), 1u);
    // Refers into the vector, so it must not be read after another tag is added, since growth may
    // move the elements. The later checks therefore index the vector again, and x is copied out.
    const ATTagModel& tag = record->tagModelArray[0];
    auto labels = kit::testing::findViewsOfClass<XQTagLabel>(zoom);
    ASSERT_EQ(labels.size(), 1u);
    auto label = labels[0];
    EXPECT_DOUBLE_EQ(label->frame().origin.x, 60);
    EXPECT_DOUBLE_EQ(label->frame().origin.y, 80);
    double side = zoom->bounds().size.width;
    // The stored point is a fraction of the picture's side, offset from the label's corner by 10
    // to the left and 10 down. With a side of 375 the corner (60, 80) gives 50 / 375 = 0.133 and
    // 90 / 375 = 0.24.
    EXPECT_NEAR(tag.x, (60 - 10) / side, 1e-6);
    EXPECT_NEAR(tag.y, (80 + 10) / side, 1e-6);
    EXPECT_EQ(tag.tagName, "AJ 1");
    EXPECT_EQ(tag.tagId, 0);

    // A flip changes the side and keeps the stored point; twice returns it.
    double x = tag.x;
    editor->tagLabelTaped(*label);
    EXPECT_EQ(record->tagModelArray[0].direction, 1);
    EXPECT_EQ(label->currentRotate(), 1u);
    EXPECT_DOUBLE_EQ(record->tagModelArray[0].x, x);
    editor->tagLabelTaped(*label);
    EXPECT_EQ(record->tagModelArray[0].direction, 0);

    // Six tags at most on one picture; another picture still takes tags.
    for (int i = 0; i < 5; ++i)
        bottom->addTag("tag" + std::to_string(i));
    ASSERT_EQ(record->tagModelArray.size(), 6u);
    // Clears earlier toasts so that the one read below can come only from the refused tap.
    KQUtil::clearRecentToasts();
    // With six tags present the button must not open the search; it shows only the toast.
    bottom->addTagButtonTaped();
    settle();
    EXPECT_FALSE(presentedOver(*editor));
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "标签数量不能超过6个");

    auto top = editor->topContainerController();
    top->imageViewTaped(*top->topImageArray()[1]);
    settle();
    bottom->addTag("other");
    EXPECT_EQ(editor->tagImageArray()[1]->tagModelArray.size(), 1u);
    // The id counter runs across the whole editor, not per picture: the six tags on picture 0 took
    // ids 0 to 5, so this one gets 6.
    EXPECT_EQ(editor->tagImageArray()[1]->tagModelArray[0].tagId, 6);

    // Deleting asks first; "取消" keeps the tag, "确定" removes tag and label.
    top->imageViewTaped(*top->topImageArray()[0]);
    settle();
    // Only raises the alert; record and label change when button 1 is pressed.
    editor->deleteTag(*label);
    ASSERT_TRUE(editor->pendingAlert());
    EXPECT_EQ(editor->pendingAlert()->message().value_or(""), "删除此标签？");
    editor->pendingAlert()->tapButtonAtIndex(0);
    settle();
    EXPECT_EQ(record->tagModelArray.size(), 6u);
    editor->deleteTag(*label);
    editor->pendingAlert()->tapButtonAtIndex(1);
    settle();
    EXPECT_EQ(record->tagModelArray.size(), 5u);
    // The local pointer keeps the label alive, so its missing superview can be checked after the
    // deletion.
    EXPECT_EQ(label->superview(), nullptr);
}

// Applies an effect to one of two pictures and switches between them, checking that image, stored
// index and the frame in the effect row belong to the picture being shown.
TEST_F(PhotoEditorTest, EffectsFollowEachPicture)
{
    auto editor = openPlain(2);
    auto bottom = editor->bottomController();
    auto top = editor->topContainerController();
    bottom->filterItemTaped();
    settle();
    EXPECT_TRUE(bottom->filterButton()->isSelected());
    // Kept before any effect runs. The same object must come back when the effect is taken away,
    // which shows that the picked picture is held and not calculated back.
    const kit::ImagePtr picked = editor->imageArray()[1].fullScreenImage;
    double w = bottom->filterImageWidth;

    top->imageViewTaped(*top->topImageArray()[1]);
    settle();
    // Works on the current picture, so picture 1 was shown first. The record gets a new image of
    // the same size and the zoom view must show that very object.
    bottom->processEffectChange(3);
    settle();
    auto zoom = editor->currentZoomImageView();
    EXPECT_NE(editor->tagImageArray()[1]->image, picked);
    EXPECT_EQ(zoom->imageView()->image(), editor->tagImageArray()[1]->image);
    EXPECT_EQ(editor->tagImageArray()[1]->image->size(), picked->size());
    EXPECT_EQ(bottom->effectSelectedArray[1], 3);

    struct Case {
        int64_t picture;
        int expected; // effect index: -1 "原图"
    };
    // Goes to picture 0, to 1 and back, so a frame that stayed on the last picture's effect would
    // fail in the third step.
    for (const Case& c : std::vector<Case>{{0, -1}, {1, 3}, {0, -1}}) {
        SCOPED_TRACE(c.picture);
        top->imageViewTaped(*top->topImageArray()[size_t(c.picture)]);
        settle();
        // Effect e sits at button e + 1, each button taking its width plus a gap of 10 after a
        // margin of 10. Without an effect that gives x = 10; effect 3 with a width of 60 gives 4 x
        // 70 + 10 = 290.
        EXPECT_DOUBLE_EQ(bottom->effectFrameView()->frame().origin.x, (c.expected + 1) * (w + 10) + 10);
    }
    // "原图" restores the picture as picked.
    top->imageViewTaped(*top->topImageArray()[1]);
    settle();
    bottom->processEffectChange(-1);
    // Read without settling first: going back to the picked picture takes hold within the call.
    EXPECT_EQ(editor->tagImageArray()[1]->image, picked);
    EXPECT_EQ(bottom->effectSelectedArray[1], -1);
}

// Checks the effect table and the processing itself, including what comes back for an index or
// picture that cannot be processed.
TEST(PhotoEffectsTest, NamesSettingsAndUnchangedInputOnFailure)
{
    // A shared instance, so an effect that built on the previous call's result would show up here.
    XQCamera360& effects = XQCamera360::sharedInstance();
    const std::vector<std::string> names = {"HDR", "丽人", "美肤", "清新", "甜美", "温暖", "回忆", "枫叶"};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(effects.effectName(i), names[i]);
    EXPECT_EQ(effects.effectSetting(0), "Effect=C360_HDR_Soft|EffectOpacity=100");
    EXPECT_EQ(effects.effectSetting(7), "Effect=C360_LOMO_Leaf|EffectOpacity=100");
    auto picture = editorPicture(120, 80, kit::Color::fromRGB255(200, 120, 60));
    // Each effect starts from the picture given: 3 then 5 equals 5 alone.
    auto five = effects.processWithEffect(5, picture);
    // The result is dropped on purpose of the check: this call only puts another effect between
    // the two runs of effect 5.
    effects.processWithEffect(3, picture);
    auto again = effects.processWithEffect(5, picture);
    ASSERT_TRUE(five && again);
    EXPECT_EQ(five->pixelWidth(), again->pixelWidth());
    // Samples one point in the dark quarter and one in the plain area; both must match between the
    // two runs, and the plain one must differ from the input to show that the effect did
    // something.
    EXPECT_EQ(five->pixelColor(10, 10), again->pixelColor(10, 10));
    EXPECT_EQ(five->pixelColor(70, 60), again->pixelColor(70, 60));
    EXPECT_NE(five->pixelColor(70, 60), picture->pixelColor(70, 60));
    // Valid effects are 0 to 7. Index 8 gives back the same picture object, and a null picture
    // gives null, so callers can use the result without a separate error path.
    EXPECT_EQ(effects.processWithEffect(8, picture), picture);
    EXPECT_EQ(effects.processWithEffect(0, nullptr), nullptr);
    const std::vector<std::string> analytics = {"origin", "HDR",  "beauty", "skin", "fresh",
                                                "sweat",  "warm", "memory", "leaf"};
    // These values go by button position, one ahead of the effect index: 0 is the unchanged
    // picture, and effect 7 is found at 8.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(XQPhotoEditorBottomController::effectAnalyticsValue(i), analytics[size_t(i)]);
}

// Calls the bake function directly with plain input and checks output size, tag positions and
// stickers. The scale is an argument, so no screen has to be configured.
TEST(EditorBakeTest, CropSizeTagsAndStickers)
{
    using Input = XQPhotoEditorContentController::BakeInput;
    auto tagAt = [](int32_t id, double x, double y) {
        ATTagModel tag;
        tag.tagId = id;
        tag.x = x;
        tag.y = y;
        return tag;
    };
    struct Case {
        const char* name;
        kit::Size picture;
        // The part of the picture to keep, in the picture's own pixels.
        XQTagImageModel::Area area;
        double scale;
        // Ids of the tags to leave out of the result.
        std::vector<int32_t> outside;
        kit::Size pixels;
        std::vector<std::pair<double, double>> tags; // expected x, y of the kept tags 1, 2
    };
    // Tag 1 at (0.25, 0.5), tag 2 at (0.5, 0.125).
    const std::vector<Case> cases = {
        {"large landscape is limited to 1500 px",
         {2000, 1000},
         {0, 0, 2000, 1000},
         2,
         {},
         {1500, 750},
         {{0.25, (0.5 - 0.25) / 0.5}, {0.5, (0.125 - 0.25) / 0.5}}},
        {"small square grows to 300 points",
         {400, 400},
         {0, 0, 400, 400},
         2,
         {},
         {600, 600},
         {{0.25, 0.5}, {0.5, 0.125}}},
        {"upright: x moves, y stays",
         {600, 1200},
         {0, 0, 600, 1200},
         2,
         {},
         {600, 1200},
         {{(0.25 - 0.25) / 0.5, 0.5}, {(0.5 - 0.25) / 0.5, 0.125}}},
        {"outside tags are dropped", {800, 800}, {100, 100, 640, 640}, 2, {2, 2}, {640, 640}, {{0.25, 0.5}}},
        {"square at 3x keeps its pixels", {900, 900}, {0, 0, 900, 900}, 3, {}, {900, 900}, {{0.25, 0.5}, {0.5, 0.125}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        input.image = editorPicture(c.picture.width, c.picture.height, kit::Color::fromRGB255(40, 180, 90));
        input.selectedArea = c.area;
        // Tags enter as fractions of the square window and leave as fractions of the baked
        // picture. A 2:1 landscape covers half the window's height, starting at 0.25, so y = 0.5
        // becomes (0.5 - 0.25) / 0.5 = 0.5. y = 0.125 becomes -0.25 and is still kept: only ids
        // listed in `outside` are dropped, and listing one twice, as {2, 2}, does no harm.
        input.tags = {tagAt(1, 0.25, 0.5), tagAt(2, 0.5, 0.125)};
        input.viewSize = {355, 355};
        auto out = XQPhotoEditorContentController::bake(input, c.outside, c.scale);
        ASSERT_TRUE(out.image);
        EXPECT_EQ(out.image->pixelWidth(), int(c.pixels.width));
        EXPECT_EQ(out.image->pixelHeight(), int(c.pixels.height));
        // Asserted before the loop, which reads out.tags by the index of the expected list.
        ASSERT_EQ(out.tags.size(), c.tags.size());
        for (size_t i = 0; i < c.tags.size(); ++i) {
            EXPECT_NEAR(out.tags[i].x, c.tags[i].first, 1e-9);
            EXPECT_NEAR(out.tags[i].y, c.tags[i].second, 1e-9);
        }
    }

    // Stickers: a red square at the window's top-left quarter of an upright picture lands on the
    // part over the picture only, scaled with it.
    Input input;
    input.image = editorPicture(500, 1000, kit::Color::fromRGB255(40, 180, 90));
    input.selectedArea = {0, 0, 500, 1000};
    input.viewSize = {200, 200};
    // The layer matches the 200-point window, not the picture, and is drawn at 2x like the bake,
    // so it also covers the empty strips at both sides of the upright picture.
    kit::ImageContext layer({200, 200}, false, 2);
    // The picture shows between x 50 and 150 (r = 0.5, o = 0.25); the sticker covers x 50-100, y 0-100.
    layer.canvas().fillRect({50, 0, 50, 100}, kit::Color::fromRGB255(255, 0, 0));
    input.stickerLayer = layer.takeImage();
    auto out = XQPhotoEditorContentController::bake(input, {}, 2);
    ASSERT_TRUE(out.image);
    // 250 points wide at 2x: enlarged to 300 x 600 points.
    ASSERT_EQ(out.image->pixelWidth(), 600);
    ASSERT_EQ(out.image->pixelHeight(), 1200);
    // Colour components run from 0 to 1. The green limit keeps the picture's own green and its
    // dark quarter from counting as red.
    auto red = [](const kit::Color& c) { return c.red > 0.8 && c.green < 0.25; };
    // The sticker covers half of the picture's shown width and half of its height, so in the 600 x
    // 1200 result it fills x up to 300 and y up to 600. The three samples lie inside it, to its
    // right and below it.
    EXPECT_TRUE(red(out.image->pixelColor(120, 240)));  // top-left quarter of the baked picture
    EXPECT_FALSE(red(out.image->pixelColor(480, 240))); // top-right
    EXPECT_FALSE(red(out.image->pixelColor(120, 960))); // bottom-left
}

// Takes the finish button through both answers of its warning. Going back must keep everything;
// going on must bake, drop the outside tag, deliver one batch and close the picker.
TEST_F(PhotoEditorTest, FinishWarnsBakesAndHandsTheRecordsToTheWaitingScreen)
{
    sandbox();
    auto composer = kit::create<WaitingComposer>();
    auto editor = openPlain(2);
    picker_->publishController = composer;
    auto bottom = editor->bottomController();
    bottom->tagItemTaped();
    settle();
    // One tag inside, one dragged above the picture's top edge.
    bottom->addTag("inside");
    bottom->addTag("outside");
    settle();
    auto zoom = editor->currentZoomImageView();
    auto labels = kit::testing::findViewsOfClass<XQTagLabel>(zoom);
    ASSERT_EQ(labels.size(), 2u);
    kit::Rect f = labels[1]->frame();
    // A y of -5 puts the label above the edge. Setting the frame moves only the view, so
    // updateTagLocation() is called next to tell the editor, as the end of a drag would.
    labels[1]->setFrame({f.origin.x, -5, f.size.width, f.size.height});
    editor->updateTagLocation(*labels[1]);
    // A sticker on picture 0.
    bottom->stickersButtonTaped();
    settle();
    // Goes in through the sticker picker's callback; the new sticker becomes the current one and
    // is active for editing.
    editor->photoEditorStickerControllerAddSticker(editorPicture(80, 80, kit::Color::fromRGB255(250, 0, 0)));
    ASSERT_EQ(editor->addedStickerArray().size(), 1u);
    EXPECT_TRUE(editor->currentStickerView()->isStickerFirstResponder());

    editor->nextButtonTaped();
    settle();
    ASSERT_TRUE(editor->pendingAlert());
    EXPECT_EQ(editor->pendingAlert()->message().value_or(""), "超出照片的贴纸和标签会被裁掉喔~");
    EXPECT_EQ(editor->pendingAlert()->buttonTitleAtIndex(0), "重新编辑");
    // Button 0 only closes the warning: nothing is delivered and both tags are still in the
    // record.
    editor->pendingAlert()->tapButtonAtIndex(0);
    settle();
    EXPECT_TRUE(composer->received.empty());
    EXPECT_EQ(editor->tagImageArray()[0]->tagModelArray.size(), 2u);

    editor->nextButtonTaped();
    // Button 1 starts the bake. The next two checks come before any draining: baking is under way
    // and the sticker has already given up its active state.
    editor->pendingAlert()->tapButtonAtIndex(1);
    EXPECT_TRUE(editor->isBaking());
    EXPECT_FALSE(editor->currentStickerView()->isStickerFirstResponder());
    // The order matters: draining lets the background bake finish, and settling then lets its
    // result reach the main thread and the composer.
    kit::dispatch::drainBackground();
    settle();
    ASSERT_EQ(composer->received.size(), 1u);
    const auto& records = composer->received[0];
    ASSERT_EQ(records.size(), 2u);
    // The tag above the edge is gone from the delivered record, while the one inside survives.
    ASSERT_EQ(records[0]->tagModelArray.size(), 1u);
    EXPECT_EQ(records[0]->tagModelArray[0].tagName, "inside");
    EXPECT_TRUE(records[0]->image);
    // The record carries the baked image; imageArray() still holds the picture as picked.
    EXPECT_NE(records[0]->image, editor->imageArray()[0].fullScreenImage);
    EXPECT_FALSE(nav_->presentedViewController());
}

// Covers the variant for a single photo, which opens in tag mode without thumbnails or bottom bar
// and hands its record to the form, and then the reopening of that record with its tags.
TEST_F(PhotoEditorTest, IdentifyVariantMarksOnePhotoForTheForm)
{
    auto form = verdictForm();
    auto first = XQIdentifyPhotoEditViewController::initWithAssets(editorAssets(1));
    first->identifyController = form;
    open(first);
    auto top = first->topContainerController();
    auto bottom = first->bottomController();
    // The thumbnail object still exists in the list but is in no view, so code that goes through
    // topImageArray() keeps working.
    EXPECT_TRUE(top->topImageArray()[0]->superview() == nullptr);
    EXPECT_EQ(top->addImageButton()->superview(), nullptr);
    EXPECT_TRUE(top->frameView()->isHidden());
    EXPECT_TRUE(bottom->bottomBarView()->isHidden());
    EXPECT_TRUE(bottom->tagButton()->isSelected());
    EXPECT_TRUE(first->isTagActive());
    EXPECT_TRUE(first->contentController()->normalScale);
    EXPECT_TRUE(kit::testing::findViewByText(first->view(), "点击照片标注问题"));
    EXPECT_FALSE(first->stickerGuideWindow());

    bottom->addTag("鞋标");
    // addTag() places its label at this point, so the second tag lands apart from the first
    // without a tap.
    bottom->tmpTagPos = {200, 40};
    bottom->addTag("走线");
    // Flips the second tag to side 1. The reopened editor has to show it that way, which is
    // checked further down.
    first->tagLabelTaped(*kit::testing::findViewsOfClass<XQTagLabel>(first->currentZoomImageView())[1]);
    first->nextButtonTaped();
    settle();
    ASSERT_EQ(form->editorPhotosArray().size(), 1u);
    auto record = form->editorPhotosArray()[0];
    ASSERT_EQ(record->tagModelArray.size(), 2u);
    // The form receives the picked image object itself: this variant does not bake or crop.
    EXPECT_EQ(record->image, first->imageArray()[0].fullScreenImage);

    // Reopened with its tags: labels on their sides again, new ids after the largest.
    auto second = XQIdentifyPhotoEditViewController::initWithTagImageModelArray({record});
    second->identifyController = form;
    open(second);
    // The record came with ids 0 and 1, so the counter must go on at 2, or a new tag would share
    // an id with an old one.
    EXPECT_EQ(second->tagIdGen(), 2);
    auto labels = kit::testing::findViewsOfClass<XQTagLabel>(second->currentZoomImageView());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1]->currentRotate(), 1u);
    // Reopened labels answer to the editor: a flip changes the stored tag.
    labels[1]->tagTaped();
    EXPECT_EQ(second->tagImageArray()[0]->findWithTagId(labels[1]->tagId()).direction, 0);
}

// Covers the variant for replies, which keeps the thumbnails but hides the bottom bar, and
// delivers all its pictures in one batch even when just one has a tag.
TEST_F(PhotoEditorTest, TagEditVariantHandsAllPicturesToTheComposer)
{
    auto composer = kit::create<WaitingComposer>();
    auto editor = XQPhotoTagEditViewController::initWithAssets(editorAssets(3));
    open(editor);
    // The receiver is set on the picker after opening, since open() is what creates the picker; it
    // only has to be there before the finish button.
    picker_->postReplyController = composer;
    auto top = editor->topContainerController();
    EXPECT_EQ(top->topImageArray()[2]->superview(), top->topScrollView());
    EXPECT_TRUE(editor->bottomController()->bottomBarView()->isHidden());
    EXPECT_TRUE(kit::testing::findViewByText(editor->view(), "点击照片添加标签"));
    editor->bottomController()->addTag("回复");
    editor->nextButtonTaped();
    settle();
    ASSERT_EQ(composer->received.size(), 1u);
    ASSERT_EQ(composer->received[0].size(), 3u);
    EXPECT_EQ(composer->received[0][0]->tagModelArray.size(), 1u);
    // Cropped to the square that showed.
    auto baked = composer->received[0][1]->image;
    ASSERT_TRUE(baked);
    // Picture 1 was 960 x 700 as picked, so equal sides can come only from the crop.
    EXPECT_EQ(baked->pixelWidth(), baked->pixelHeight());
}

// Checks first which points reach a wobbling thumbnail's delete button, then how far a drag must
// go before two thumbnails change places.
TEST_F(PhotoEditorTest, WobbleDeleteAreaAndDragSteps)
{
    auto editor = openPlain(3);
    auto top = editor->topContainerController();
    auto thumb = top->topImageArray()[1];
    struct Case {
        kit::Point point;
        bool wobbling;
        bool deleteButton;
    };
    // The delete area reaches outside the thumbnail's corner: (-4, -4) and (9, 9) still hit it,
    // while -5 and 10 are out. Outside reorder mode even (0, 0) must not reach the button.
    const std::vector<Case> cases = {
        {{-4, -4}, true, true}, {{9, 9}, true, true},    {{0, 0}, true, true},   {{-5, 0}, true, false},
        {{10, 2}, true, false}, {{20, 20}, true, false}, {{0, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        thumb->state = c.wobbling ? 1 : 0;
        auto hit = thumb->hitTest(c.point);
        EXPECT_EQ(hit == thumb->deleteButton(), c.deleteButton);
    }
    // The table set the state by hand; it goes back to rest before the real reorder mode starts.
    thumb->state = 0;

    // A drag asks for one swap once it is more than a thumbnail width from home.
    top->startAllWobble();
    settle();
    using State = kit::GestureRecognizer::State;
    // Home is the thumbnail's resting point, and the gesture points are measured from it, not from
    // the previous gesture point.
    double home = thumb->originPoint.x;
    double w = thumb->bounds().size.width;
    thumb->handleGesture(State::began, {home, 10}, false);
    // One point short of the width leaves the tag at 2. The next move, one point past it, swaps to
    // tag 3, and moving on by two more points must not ask for another swap.
    thumb->handleGesture(State::changed, {home + w - 1, 10}, false);
    EXPECT_EQ(thumb->tag(), 2);
    thumb->handleGesture(State::changed, {home + w + 1, 10}, false);
    EXPECT_EQ(thumb->tag(), 3);
    thumb->handleGesture(State::changed, {home + w + 3, 10}, false);
    EXPECT_EQ(thumb->tag(), 3);
    // Lets the swap finish before the finger is lifted, so that the release snaps the thumbnail to
    // its new slot.
    settle();
    thumb->handleGesture(State::ended, {home + w + 3, 10}, false);
    settle();
    // Tag 3 means slot index 2.
    EXPECT_DOUBLE_EQ(thumb->frame().origin.x, top->slotX(2));
    // Letting go ends the drag but not reorder mode: the thumbnail goes on wobbling until the mask
    // is tapped.
    EXPECT_EQ(thumb->state, 1u);
    top->topEditMaskViewTaped();
    settle();
    EXPECT_EQ(thumb->state, 0u);
    EXPECT_TRUE(thumb->deleteButton()->isHidden());
}

TEST_F(PhotoEditorTest, CutOutAndAlbumTile)
{
    auto below = kit::Button::buttonWithType(kit::Button::Type::custom);
    below->setFrame({0, 0, 300, 300});
    window_->addSubview(below);
    auto hollow = XQHollowView::initWithFrame({0, 0, 300, 300}, {50, 50, 200, 200});
    window_->addSubview(hollow);
    // One point lies on the darkened rim and one in the hole. Both must reach the button beneath,
    // so the overlay takes no touches anywhere.
    for (kit::Point p : {kit::Point{10, 10}, kit::Point{150, 150}})
        EXPECT_EQ(window_->hitTest(p), below);
    hollow->removeFromSuperview();
    below->removeFromSuperview();

    auto tile = XQAlbumImageView::initWithImage(editorPicture(40, 40, kit::Color::fromRGB255(1, 2, 3)));
    // The camera view lives only as long as the tile has no picture of its own: setting an image
    // takes it away again.
    tile->setUpCamera();
    EXPECT_TRUE(tile->showsCamera());
    tile->setImage(editorPicture(40, 40, kit::Color::fromRGB255(4, 5, 6)));
    EXPECT_FALSE(tile->showsCamera());
}

// The cut-out's darkening is a live blur of what lies beneath it in the window, where it lies: an
// overlay reaching past the band it sits in (as the editor's does) shows the band's picture only
// over the band, and a picture changed or moved shows in the next frame's blur.
TEST_F(PhotoEditorTest, TheCutOutBlursWhatLiesBeneathItLive)
{
    window_->setBackgroundColor(kit::Color::whiteColor());
    auto band = kit::View::create({0, 100, 300, 200});
    window_->addSubview(band);
    auto picture = kit::View::create({0, 0, 300, 200});
    picture->setBackgroundColor(kit::Color::fromRGB255(220, 20, 20));
    band->addSubview(picture);
    // The overlay starts 100 points above its band, which itself starts at y 100 in the window. So
    // overlay points and window points are the same numbers, and the band covers y 100 to 300.
    auto hollow = XQHollowView::initWithFrame({0, -100, 300, 400}, {50, 150, 200, 100});
    band->addSubview(hollow);
    settle();
    // Refreshes the blur first and then reads the layer's picture, so each call sees the views as
    // they are at that moment.
    auto colourAt = [&](kit::Point point) {
        kit::BlurView::updateLiveBlurs();
        auto contents = hollow->layer().contents();
        // EXPECT is used with a fallback return because ASSERT needs a function without a return
        // value, and this lambda returns a colour.
        EXPECT_TRUE(contents);
        if (!contents)
            return kit::Color{};
        // The blurred picture may have more or fewer pixels than the view has points, so the point
        // is scaled before it is sampled.
        const double scale = contents->pixelWidth() / hollow->bounds().size.width;
        return contents->pixelColor(static_cast<int>(point.x * scale), static_cast<int>(point.y * scale));
    };
    // The margin of 0.1 keeps a neutral white or grey from counting as red or blue through small
    // blur differences.
    auto reddish = [](const kit::Color& c) { return c.red > c.blue + 0.1; };
    auto bluish = [](const kit::Color& c) { return c.blue > c.red + 0.1; };
    // Over the band, beside the hole: the picture; above the band: the window, not the picture.
    EXPECT_TRUE(reddish(colourAt({20, 200})));
    auto above = colourAt({150, 30});
    EXPECT_FALSE(reddish(above)) << above.red << " " << above.green << " " << above.blue;
    // Taken before the change, to show later that a further blur was made and not an old one
    // reused.
    const uint64_t taken = hollow->blurCount();

    // The picture changes: the next frame's blur shows it.
    picture->setBackgroundColor(kit::Color::fromRGB255(20, 20, 220));
    EXPECT_TRUE(bluish(colourAt({20, 200})));
    EXPECT_GT(hollow->blurCount(), taken);
    // The picture is dragged down out of the band's top half: the top half now shows the band's
    // own (clear) background, the window's white.
    picture->setFrame({0, 150, 300, 200});
    auto dragged = colourAt({20, 120});
    EXPECT_FALSE(bluish(dragged)) << dragged.red << " " << dragged.green << " " << dragged.blue;
    EXPECT_TRUE(bluish(colourAt({20, 290})));
}

// Checks the crop window's shape for each type and the make-up of the name an uploaded picture is
// stored under.
TEST_F(PhotoEditorTest, CropWindowsAndStorageKey)
{
    struct Case {
        uint32_t type;
        double ratio; // height / width of the window
    };
    // Types 1 and 2 use a square window, type 3 a flat one. On a 375-point screen the width is
    // 345, so the type 3 window is 345 x 0.625 = 215.625 high, centred vertically.
    for (const Case& c : std::vector<Case>{{1, 1}, {2, 1}, {3, 0.625}}) {
        SCOPED_TRACE(c.type);
        auto screen = XQPhotoSelecteController::initWithImage(editorPicture(1200, 800, kit::Color::fromRGB255(9, 9, 9)),
                                                              3001);
        screen->setTakePhotoType(c.type);
        kit::Rect window = screen->cropWindow();
        kit::Size bounds = kit::Screen::mainScreen().bounds().size;
        EXPECT_DOUBLE_EQ(window.size.width, bounds.width - 30);
        EXPECT_DOUBLE_EQ(window.size.height, window.size.width * c.ratio);
        EXPECT_DOUBLE_EQ(window.origin.y, (bounds.height - window.size.height) / 2);
        EXPECT_EQ(screen->goodsId(), 3001);
    }
    // The signed-in user's id is the start of the key, so a user has to be set before the key is
    // made.
    login(88);
    auto square = kit::Image::blank(640, 640, 1);
    std::string key = XQPhotoSelecteController::genImageFileNameWithImage(*square, 51234);
    // The key is the user id 88, the number 51234 passed in, 32 digits and the size with its
    // extension. The first two parts take 7 characters, so the digits fill positions 7 to 38 and
    // the size starts at 39.
    ASSERT_EQ(key.size(), std::string("8851234").size() + 32 + std::string("w640h640.png").size());
    EXPECT_EQ(key.substr(0, 7), "8851234");
    // Only upper-case hexadecimal digits are allowed; lower-case ones fail.
    for (char ch : key.substr(7, 32))
        EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << key;
    EXPECT_EQ(key.substr(39), "w640h640.png");
}

// Runs the crop screen's use button to success for all three types. The upload comes first, and
// its address then goes to the avatar request, to a notification or to the cover request,
// depending on the type.
TEST_F(PhotoEditorTest, CropUploadsThenChangesAvatarNotifiesOrSubmitsCover)
{
    sandbox();
    registerFeatures(); // as the program does at launch: the uploader takes the settings' host
    std::vector<std::string> addresses;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        kNotificationUploadHeaderSuccess, [&](const kit::Notification& note) {
            if (auto url = std::static_pointer_cast<std::string>(note.object))
                addresses.push_back(*url);
        });
    struct Case {
        uint32_t type;
        const char* path;  // the request after the upload; none for the registration avatar
        const char* toast; // shown on success
    };
    const std::vector<Case> cases = {
        {1, "/users/set", nullptr}, {2, nullptr, nullptr}, {3, "/goods/addCover", "编辑成功，等待审核"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto crop = XQPhotoSelecteController::initWithImage(
            editorPicture(1200, 800, kit::Color::fromRGB255(200, 60, 60)), 3001);
        crop->setTakePhotoType(c.type);
        picker_ = kit::create<ZPKImagePickerController>();
        picker_->initWithRootViewController(crop);
        nav_->presentViewController(picker_, false);
        settle();
        // The request log grows over the whole test, so each case counts from its own starting
        // point.
        size_t before = c.path ? sandbox_->requestLog(c.path).size() : 0;
        KQUtil::clearRecentToasts();
        crop->useButtonTaped();
        crop->useButtonTaped(); // ignored while the first attempt runs
        ASSERT_TRUE(waitFor([&] { return !crop->isUploading(); }));
        settle();
        EXPECT_EQ(sandbox_->requestLog("/storage/upload").size() >= 1, true);
        if (c.path) {
            // Exactly one more request, although the button was tapped twice.
            ASSERT_EQ(sandbox_->requestLog(c.path).size(), before + 1);
            auto params = sentParams(c.path).back();
            std::string address = c.type == 1 ? params.value("icon", "") : params.value("cover", "");
            EXPECT_NE(address.find("/"), std::string::npos);
            if (c.type == 1) {
                // The "?" default tells a missing field from an empty one: the name must be sent,
                // and sent empty.
                EXPECT_EQ(params.value("userName", "?"), "");
                // After success the local user record holds the same address that was sent to the
                // server.
                EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().icon, address);
            } else {
                EXPECT_EQ(params.value("goodsId", ""), "3001");
                // Held for review; the public cover stays.
                EXPECT_EQ(sandbox_->server().store().get("coverReviews").value("reviews", kit::Json::array()).size(),
                          1u);
            }
        } else {
            // The count covers the whole test, so exactly one here also shows that the avatar case
            // before it sent no notification.
            ASSERT_EQ(addresses.size(), 1u);
        }
        if (c.toast) {
            ASSERT_FALSE(KQUtil::recentToasts().empty());
            EXPECT_EQ(KQUtil::recentToasts().back(), c.toast);
        }
        // Success closes the picker, which also leaves the host free for the next case.
        EXPECT_FALSE(nav_->presentedViewController());
    }
}

// A refused upload token must end the attempt at its first step: the server's message is shown, no
// avatar request goes out and the crop screen stays on top.
TEST_F(PhotoEditorTest, CropKeepsTheScreenWhenTheTokenIsRefused)
{
    sandbox();
    // Replaces the token route before the screen is opened, so the first attempt already meets the
    // refusal.
    sandbox_->server().router().replace("GET", "/client/qiNiuToken", sandbox::Access::signed_, [](sandbox::Context&) {
        return sandbox::Reply::fail(500, "上传凭证获取失败");
    });
    auto crop = XQPhotoSelecteController::initWithImage(editorPicture(800, 800, kit::Color::fromRGB255(20, 90, 160)));
    crop->setTakePhotoType(1);
    push(crop);
    KQUtil::clearRecentToasts();
    crop->useButtonTaped();
    ASSERT_TRUE(waitFor([&] { return !crop->isUploading(); }));
    settle();
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "上传凭证获取失败");
    EXPECT_TRUE(sandbox_->requestLog("/users/set").empty());
    EXPECT_EQ(nav_->topViewController(), crop);
}

// The request after the upload fails: refused, or its connection dropped. The screen stays for
// another try, nothing is stored as if it had worked and no success is told; the cover says
// "编辑失败，请重新上传", a refused avatar shows the server's message.
TEST_F(PhotoEditorTest, CropKeepsTheScreenWhenTheAvatarOrCoverRequestFails)
{
    sandbox();
    registerFeatures(); // as the program does at launch: the uploader takes the settings' host
    // This replacement lasts for the whole test, also during the second attempts below.
    sandbox_->server().router().replace("POST", "/users/set", sandbox::Access::login,
                                        [](sandbox::Context&) { return sandbox::Reply::fail(500, "头像修改失败"); });
    struct Case {
        const char* name;
        uint32_t type;
        int32_t goodsId;
        const char* path;
        bool drop;         // else refused
        const char* toast; // the last toast; null: any (the request client tells a dropped connection)
    };
    const std::vector<Case> cases = {
        {"avatar refused", 1, 0, "/users/set", false, "头像修改失败"},
        {"avatar dropped", 1, 0, "/users/set", true, nullptr},
        {"cover of an unknown goods item", 3, 987654, "/goods/addCover", false, "编辑失败，请重新上传"},
        {"cover dropped", 3, 3001, "/goods/addCover", true, "编辑失败，请重新上传"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored avatar address, read before the attempt; neither a refusal nor a dropped
        // connection may change it.
        const std::string iconBefore = KQUserManager::sharedInstance().getUserInfo().icon;
        // Set only for the cases that lose the connection. The others are refused by the replaced
        // route or, for the cover, because its goods item is unknown.
        if (c.drop)
            sandbox_->server().setFault(c.path, sandbox::Fault{.kind = sandbox::Fault::Kind::drop});
        auto crop = XQPhotoSelecteController::initWithImage(
            editorPicture(1200, 800, kit::Color::fromRGB255(200, 60, 60)), c.goodsId);
        crop->setTakePhotoType(c.type);
        picker_ = kit::create<ZPKImagePickerController>();
        picker_->initWithRootViewController(crop);
        nav_->presentViewController(picker_, false);
        settle();
        size_t asked = sandbox_->requestLog(c.path).size();
        KQUtil::clearRecentToasts();
        crop->useButtonTaped();
        ASSERT_TRUE(waitFor([&] { return !crop->isUploading(); }));
        settle();
        // The request went out once: a failure is not repeated by itself.
        ASSERT_EQ(sandbox_->requestLog(c.path).size(), asked + 1);
        ASSERT_FALSE(KQUtil::recentToasts().empty());
        if (c.toast) {
            EXPECT_EQ(KQUtil::recentToasts().back(), c.toast);
        }
        for (const auto& toast : KQUtil::recentToasts())
            EXPECT_NE(toast, "编辑成功，等待审核");
        EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().icon, iconBefore);
        EXPECT_EQ(nav_->presentedViewController(), picker_) << "the screen stays";
        EXPECT_EQ(picker_->topViewController(), crop);
        // A toast is also shown as a HUD, in text mode, so only a HUD of another kind would mean a
        // spinner left behind.
        auto hud = kit::ProgressHUD::HUDForView(crop->view());
        EXPECT_TRUE(!hud || hud->mode() == kit::ProgressHUDMode::text) << "no spinner is left (a toast may show)";

        // "使用照片" works again: a new attempt asks for a token.
        sandbox_->server().clearFaults();
        size_t tokens = sandbox_->requestLog("/client/qiNiuToken").size();
        crop->useButtonTaped();
        ASSERT_TRUE(waitFor([&] { return !crop->isUploading(); }));
        settle();
        EXPECT_EQ(sandbox_->requestLog("/client/qiNiuToken").size(), tokens + 1);
        // The second attempt may end either way: an avatar is still refused and its screen stays,
        // while the cover of item 3001 can now succeed and close the screen itself.
        if (nav_->presentedViewController()) {
            nav_->dismissViewController(false);
            settle();
        }
    }
}

// Fixture for the camera tests. It adds a camera that is present and permitted, an empty picture
// library and the routes a finished shot takes, and two helpers that wait for the steps done off
// the main thread.
class CameraTest : public PhotoEditorTest {
protected:
    void SetUp() override
    {
        PhotoEditorTest::SetUp();
        // These settings are static and apply to every camera made later, so they are set before a
        // test creates its first one.
        kit::CameraController::setCameraAvailable(true);
        kit::CameraController::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
        kit::AssetsLibrary::setSeedsSampleLibrary(false);
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
        ZPKImagePickerController::installTakePhotoRoutes();
    }

    // Takes a shot and waits for its normalised picture (made off the main thread).
    void shoot(const std::shared_ptr<XQTakePhotoViewController>& camera)
    {
        // The size has to be set before the shutter call, since the shot is made at that moment.
        camera->camera()->captureSize = {800, 600};
        camera->takePhoto();
        settle();
        // Types other than 0 go straight on to the crop screen and have no preview to confirm, so
        // there is no use button to wait for.
        if (camera->type() != 0)
            return;
        // Settles inside the condition, because the finished picture arrives through the main
        // loop; waiting alone would never see the button enabled.
        ASSERT_TRUE(waitFor([&] {
            settle();
            return camera->useButton() && camera->useButton()->isEnabled();
        }));
    }

    // Uses the shot and waits until it is saved and routed.
    void use(const std::shared_ptr<XQTakePhotoViewController>& camera)
    {
        camera->usePhoto();
        // Each round moves the clock on a little and settles, so that both timed steps and queued
        // results can get through before isSaving() is read again.
        ASSERT_TRUE(waitFor([&] {
            advance(0.1);
            settle();
            return !camera->isSaving();
        }));
        settle();
    }
};

// Takes one shot per case and checks where it ends up. The picker's settings alone decide: a new
// editor, an editor already waiting, a reply's tag editor or the identify editor.
TEST_F(CameraTest, UsePhotoWaitsForTheNormalisedPictureAndRoutesBySetting)
{
    auto composer = kit::create<WaitingComposer>();
    auto form = verdictForm();
    struct Case {
        const char* name;
        // Gets the picker and an editor holding one picture; cases that do not need the editor
        // ignore it.
        std::function<void(ZPKImagePickerController&, std::shared_ptr<XQPhotoEditorViewController>)> configure;
        std::function<bool(ZPKImagePickerController&, XQPhotoEditorViewController&)> routed;
    };
    const std::vector<Case> cases = {
        {"a new editor", [](auto&, auto) {},
         [](ZPKImagePickerController& p, auto&) {
             auto top = p.topViewController();
             // The two variants are derived from the plain editor and would pass the first cast as
             // well, so they are ruled out by name.
             return std::dynamic_pointer_cast<XQPhotoEditorViewController>(top) &&
                    !std::dynamic_pointer_cast<XQPhotoTagEditViewController>(top) &&
                    !std::dynamic_pointer_cast<XQIdentifyPhotoEditViewController>(top);
         }},
        {"the waiting editor", [](auto& p, auto editor) { p.photoEditController = editor; },
         [](ZPKImagePickerController& p, XQPhotoEditorViewController& e) {
             // The waiting editor had one picture and now has the shot as its second, and the
             // picker has gone, uncovering it.
             return e.imageArray().size() == 2 && !p.presentingViewController();
         }},
        {"a reply's tag editor",
         [&](auto& p, auto editor) {
             // Both settings are made here: the reply flag has to win over the waiting editor.
             p.isNewsReply = true;
             p.photoEditController = editor;
         },
         [](ZPKImagePickerController& p, auto&) {
             return std::dynamic_pointer_cast<XQPhotoTagEditViewController>(p.topViewController()) != nullptr;
         }},
        {"the identify editor", [&](auto& p, auto) { p.identifyViewController = form; },
         [&](ZPKImagePickerController& p, auto&) {
             auto editor = std::dynamic_pointer_cast<XQIdentifyPhotoEditViewController>(p.topViewController());
             return editor && editor->identifyController.lock() == form;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto waiting = XQPhotoEditorViewController::initWithAssets(editorAssets(1));
        auto camera = XQTakePhotoViewController::init();
        auto picker = ZPKImagePickerController::initPickerWithTakePhoto(camera);
        c.configure(*picker, waiting);
        nav_->presentViewController(picker, false);
        settle();
        // Does the steps of shoot() by hand, because the checks in between look at the time before
        // the picture is ready.
        camera->camera()->captureSize = {800, 600};
        // The shot is reported at once; its normalised picture only through the main loop.
        camera->takePhoto();
        ASSERT_TRUE(camera->previewView());
        EXPECT_EQ(camera->previewView()->superview(), camera->view());
        EXPECT_FALSE(camera->useButton()->isEnabled());
        camera->usePhoto(); // refused until the picture is normalised
        EXPECT_FALSE(camera->isSaving());
        ASSERT_TRUE(waitFor([&] {
            settle();
            return camera->useButton()->isEnabled();
        }));
        use(camera);
        EXPECT_TRUE(c.routed(*picker, *waiting));
        // In the waiting-editor case the picker has already dismissed itself.
        if (picker->presentingViewController())
            picker->dismissViewController(false);
        settle();
    }
    // The shots landed in the camera roll.
    EXPECT_GE(kit::files::enumerate(kit::AssetsLibrary::cameraRollFolder()).size(), 4u);
}

// Covers the way back from a shot, and then the typed cameras, whose shot leads directly to a crop
// screen carrying the same type and goods number.
TEST_F(CameraTest, RetakeDisablesUseAndCropTypesPushTheCropScreen)
{
    auto camera = XQTakePhotoViewController::init();
    auto picker = ZPKImagePickerController::initPickerWithTakePhoto(camera);
    nav_->presentViewController(picker, false);
    settle();
    shoot(camera);
    camera->retake();
    // The preview object is kept but is in no view, and the button is off until the next shot has
    // been prepared.
    EXPECT_EQ(camera->previewView()->superview(), nullptr);
    EXPECT_FALSE(camera->useButton()->isEnabled());
    picker->dismissViewController(false);
    settle();

    struct Case {
        int64_t type;
        int64_t goodsId;
        int32_t expectedGoods;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 0}, {2, 0, 0}, {3, 3001, 3001}}) {
        SCOPED_TRACE(c.type);
        auto shooter = XQTakePhotoViewController::initWithType(c.type);
        shooter->setGoodsId(c.goodsId);
        auto navigation = XQNavigationController::makeWithRoot(shooter);
        nav_->presentViewController(navigation, false);
        settle();
        shoot(shooter);
        auto crop = std::dynamic_pointer_cast<XQPhotoSelecteController>(navigation->topViewController());
        ASSERT_TRUE(crop);
        // The type is passed on unchanged, so the crop screen picks the window shape that belongs
        // to the camera's purpose.
        EXPECT_EQ(crop->takePhotoType(), uint32_t(c.type));
        EXPECT_EQ(crop->goodsId(), c.expectedGoods);
        // The camera drops its preview once the crop screen is up, so going back shows the live
        // camera.
        EXPECT_FALSE(shooter->previewView());
        navigation->dismissViewController(false);
        settle();
    }
}

// Checks the guide picture's timing on both sides of five seconds, then the flash and
// camera-switch buttons.
TEST_F(CameraTest, GuidePictureFadesAfterFiveSecondsAndButtonsToggle)
{
    auto camera = XQTakePhotoViewController::init();
    auto picker = ZPKImagePickerController::initPickerWithTakePhoto(camera);
    nav_->presentViewController(picker, false);
    settle();
    camera->setGuideImage(editorPicture(300, 300, kit::Color::fromRGB255(255, 255, 255)));
    settle();
    ASSERT_TRUE(camera->guideImageView());
    // 4.9 seconds is just before the limit, and another 0.2 makes 5.1, just past it.
    advance(4.9);
    settle();
    EXPECT_DOUBLE_EQ(camera->guideImageView()->alpha(), 1);
    advance(0.2);
    settle();
    // The fade stops at 0.01 and not at 0, and the view stays where it is.
    EXPECT_DOUBLE_EQ(camera->guideImageView()->alpha(), 0.01);
    EXPECT_TRUE(camera->guideImageView()->superview());

    EXPECT_FALSE(camera->splashButton()->isSelected());
    camera->splashButtonTaped();
    EXPECT_EQ(camera->camera()->flashMode(), kit::CameraFlashMode::on);
    // Each tap switches to the other device: first to 0, then back to 1.
    camera->overturnButtonTaped();
    EXPECT_EQ(camera->camera()->cameraDevice(), 0);
    camera->overturnButtonTaped();
    EXPECT_EQ(camera->camera()->cameraDevice(), 1);
}

// A camera that cannot run (no device, or access refused) says so over the black picture, and so
// does a shutter tap on it; the program's one answer to "has a camera" is the kit camera's.
TEST_F(CameraTest, ACameraThatCannotRunSaysSo)
{
    // Both settings are static, so they are read here and put back at the end for whatever runs
    // next.
    const bool hadCamera = kit::CameraController::isCameraAvailable();
    const auto access = kit::CameraController::authorizationStatus();
    struct Case {
        const char* name;
        bool available;
        kit::AuthorizationStatus access;
        const char* message; // nullptr: the camera runs
    };
    for (const Case& c : {Case{"no camera", false, kit::AuthorizationStatus::authorized, "此设备没有可用的相机"},
                          Case{"refused", true, kit::AuthorizationStatus::denied, "无法使用相机，请在设置中允许访问相机"},
                          Case{"running", true, kit::AuthorizationStatus::authorized, nullptr}}) {
        SCOPED_TRACE(c.name);
        kit::CameraController::setCameraAvailable(c.available);
        kit::CameraController::setAuthorizationStatus(c.access);
        // Asks about the device only: with access refused the answer is still yes, although the
        // camera does not run.
        EXPECT_EQ(XQTakePhotoViewController::isCameraAvailable(), c.available);
        auto camera = XQTakePhotoViewController::init();
        auto picker = ZPKImagePickerController::initPickerWithTakePhoto(camera);
        nav_->presentViewController(picker, false);
        settle();
        EXPECT_EQ(camera->camera()->isRunning(), c.message == nullptr);
        if (c.message) {
            ASSERT_TRUE(camera->failureLabel());
            EXPECT_FALSE(camera->failureLabel()->isHidden());
            EXPECT_EQ(camera->failureLabel()->text(), c.message);
            // Hidden by hand, so that the shutter tap itself must bring the message back and the
            // first display cannot stand in for it.
            camera->failureLabel()->setHidden(true);
            camera->takePhoto();
            settle();
            EXPECT_FALSE(camera->failureLabel()->isHidden());
        } else {
            // A running camera may never have made the label, so a null pointer is accepted as
            // well as a hidden label.
            EXPECT_TRUE(!camera->failureLabel() || camera->failureLabel()->isHidden());
        }
        nav_->dismissViewController(false);
        settle();
    }
    kit::CameraController::setCameraAvailable(hadCamera);
    kit::CameraController::setAuthorizationStatus(access);
}

// Follows pictures from the library grid through the editor and the bake to the preview. The order
// in which they are ticked has to survive all the way, while background results are allowed in
// only at chosen points.
TEST_F(PhotoEditorTest, TrendsPickerHandsTicksInOrderToANewEditor)
{
    // Clears the picker's shared console before the test and again at its end, so that ticks from
    // elsewhere cannot mix in.
    ZPKConsole::resetForTesting();
    // Without the sample pictures the grid holds just the three files written below, which the
    // exact count relies on.
    kit::AssetsLibrary::setSeedsSampleLibrary(false);
    kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    // Three pictures told apart by their width, dated so that the grid shows C, B, A.
    std::string folder = kit::AssetsLibrary::cameraRollFolder();
    kit::files::makeFolders(folder);
    const std::vector<std::pair<std::string, int>> pictures = {{"a.jpg", 400}, {"b.jpg", 500}, {"c.jpg", 600}};
    double date = 1700000000;
    for (const auto& [name, width] : pictures) {
        kit::ImageContext context({double(width), 300}, true, 1);
        context.canvas().fillRect({0, 0, double(width), 300}, kit::Color::fromRGB255(120, 120, 200));
        std::string path = kit::files::join(folder, name);
        ASSERT_TRUE(kit::media::writeJpegWithOrientation(*context.image(), path, 1));
        // Each file is dated a minute after the one before, so a.jpg is the oldest and c.jpg the
        // newest.
        kit::files::setModificationDate(path, date += 60);
    }
    picker_ = ZPKImagePickerController::initTrendsPhoto();
    picker_->maximumImagesCount = 6;
    // Without this the order of the ticks would not be what the picker hands on.
    picker_->setOnOrder(true);
    nav_->presentViewController(picker_, false);
    settle();
    // Asks for the top screen afresh on each call; it is null until the grid has been pushed.
    auto grid = [&] { return std::dynamic_pointer_cast<ZPKAssetTablePicker>(picker_->topViewController()); };
    // Waits in short rounds and moves the clock on in each, with a limit of 100 so that a grid
    // that never comes ends in a failed assertion and not in a hang.
    for (int i = 0; i < 100 && !grid(); ++i) {
        waitFor([&] { return grid() != nullptr; }, 0.1);
        advance(0.3);
        settle();
    }
    ASSERT_TRUE(grid());
    ASSERT_TRUE(waitFor([&] { return grid()->isLoaded(); }));
    ASSERT_EQ(grid()->elcAssets().size(), 3u);
    // Newest first: C, B, A; ticked C, A, B.
    for (size_t index : {size_t(0), size_t(2), size_t(1)})
        grid()->toggleAssetAtIndex(index);
    grid()->doneAction();
    // The pictures are read off the main thread under the HUD; the editor is pushed on it.
    auto editorShown = [&] {
        return std::dynamic_pointer_cast<XQPhotoEditorViewController>(picker_->topViewController());
    };
    ASSERT_TRUE(waitFor([&] { return editorShown() != nullptr; }));
    settle();
    auto editor = editorShown();
    ASSERT_TRUE(editor);
    std::vector<int> widths;
    for (const auto& asset : editor->imageArray())
        widths.push_back(asset.fullScreenImage->pixelWidth());
    EXPECT_EQ(widths, (std::vector<int>{600, 400, 500}));

    // "完成" with no publish screen waiting: a tag on the first picture, then the bake runs under the
    // HUD on the key window; when it is done the HUD goes, the picker is dismissed and the preview
    // comes up on the root navigation, in a navigation controller of its own, with the baked
    // pictures in page order.
    AppDelegate::setShared(std::make_shared<kiv_test::NavigationHostDelegate>(nav_));
    auto bottom = editor->bottomController();
    bottom->tagItemTaped();
    settle();
    bottom->addTag("inside");
    settle();
    auto hudOnKeyWindow = [] { return kit::ProgressHUD::HUDForView(kit::Window::keyWindow()); };
    EXPECT_FALSE(hudOnKeyWindow());
    // A finger on the button reaches it; its action runs here with the main loop standing still, so
    // the bake on its background thread cannot hand its result back before the checks below.
    auto next = editor->topContainerController()->nextButton();
    ASSERT_TRUE(next->window());
    // The button's centre is converted to window coordinates, since the hit test starts at the
    // window. A child of the button counts as a hit too.
    auto touched = next->window()->hitTest(next->convertPoint(next->bounds().center(), nullptr));
    ASSERT_TRUE(touched && (touched == next || touched->isDescendantOfView(next.get())));
    next->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_FALSE(editor->pendingAlert()) << "nothing reaches beyond the pictures";
    EXPECT_TRUE(editor->isBaking());
    ASSERT_TRUE(hudOnKeyWindow());
    EXPECT_FALSE(hudOnKeyWindow()->isHidden());
    // Finishes the bake but leaves its result queued for the main thread; that is why the HUD must
    // still be there and goes only after settle().
    kit::dispatch::drainBackground();
    EXPECT_TRUE(hudOnKeyWindow()) << "the HUD stays until the result is back on the main thread";
    settle();
    EXPECT_FALSE(editor->isBaking());
    EXPECT_FALSE(hudOnKeyWindow());
    // Also shows that the picker is gone, as the host now presents the preview's navigation in its
    // place.
    auto wrapper = std::dynamic_pointer_cast<RZNavigationBaseViewController>(nav_->presentedViewController());
    ASSERT_TRUE(wrapper) << "the picker is gone and the preview's navigation is up";
    auto preview = std::dynamic_pointer_cast<XQTrendsPreviewViewController>(wrapper->topViewController());
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->imageArray().size(), 3u);
    // The preview shows the editor's own records, not copies, so tags and baked images come along
    // with them.
    EXPECT_EQ(preview->imageArray(), editor->tagImageArray());
    ASSERT_EQ(preview->imageArray()[0]->tagModelArray.size(), 1u);
    EXPECT_EQ(preview->imageArray()[0]->tagModelArray[0].tagName, "inside");
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(preview->imageArray()[i]->image);
        // Baked: cut to the square the canvas showed.
        EXPECT_EQ(preview->imageArray()[i]->image->pixelWidth(), preview->imageArray()[i]->image->pixelHeight());
    }
    EXPECT_TRUE(preview->isViewLoaded());
    ZPKConsole::resetForTesting();
}

// Writes two pictures of the editor for each phone size, one while editing and one in reorder
// mode. Only the writing is checked; the look is left to the eye.
TEST_F(PhotoEditorTest, Screenshots)
{
    sandbox();
    for (auto [preset, width] : kEditorPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        // Changing the preset does not resize a window that already exists, so it is fitted to the
        // new bounds before anything is opened.
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
        auto editor = openPlain(3);
        auto bottom = editor->bottomController();
        bottom->tagItemTaped();
        bottom->addTag("AJ1 芝加哥");
        // Moves the point for the second label, so that the two do not lie on top of each other in
        // the picture.
        bottom->tmpTagPos = {30, 200};
        bottom->addTag("球鞋");
        bottom->stickersButtonTaped();
        editor->photoEditorStickerControllerAddSticker(kit::Image::named("16_new"));
        bottom->filterItemTaped();
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/photo-editor-" +
                                                          std::to_string(int(width)) + ".png"));
        auto top = editor->topContainerController();
        top->startAllWobble();
        // Lets the wobble run for a moment, so that the picture is taken during the movement.
        advance(0.3);
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/photo-editor-reorder-" +
                                                          std::to_string(int(width)) + ".png"));
        top->topEditMaskViewTaped();
        picker_->dismissViewController(false);
        settle();
    }
}

} // namespace

namespace {

// Checks fitting into a box, the unchanged return for a picture that already has the exact size,
// and the one-colour picture.
TEST(ImageResizeTest, FitsExactSizesAndOrientations)
{
    // The standard screen is drawn at 2x, and the results are expected at that scale even when the
    // size in points stays the same.
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    auto bitmap = [](int w, int h) { return kit::Image::blank(w, h, 1); };
    struct Case {
        const char* name;
        int w, h;
        kit::ImageOrientation orientation;
        kit::Size box;
        bool scaleIfSmaller;
        kit::Size points;
    };
    // Fractions are cut off: 40 x 30 fitted to 70 gives 70 x 52.5, so 52 is expected. For the
    // turned picture the box counts as 140 x 70, and 400 x 70 / 300 = 93.3 gives 93 x 70.
    const std::vector<Case> cases = {
        {"small stays", 40, 30, kit::ImageOrientation::up, {70, 70}, false, {40, 30}},
        {"small scaled up", 40, 30, kit::ImageOrientation::up, {70, 70}, true, {70, 52}},
        {"large fitted", 400, 300, kit::ImageOrientation::up, {70, 70}, false, {70, 52}},
        {"tall fitted", 300, 400, kit::ImageOrientation::up, {70, 70}, false, {52, 70}},
        {"turned box", 400, 300, kit::ImageOrientation::right, {70, 140}, false, {93, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = bitmap(c.w, c.h)->withOrientation(c.orientation);
        auto fitted = ImageResize::resizedImageToFitInSize(image, c.box, c.scaleIfSmaller);
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->size(), c.points);
        EXPECT_EQ(fitted->scale(), 2);
    }
    auto same = bitmap(64, 48);
    // Compares the objects: nothing is drawn when the bitmap already has the size asked for.
    EXPECT_EQ(ImageResize::resizedImageToSize(same, {64, 48}), same);
    auto dot = ImageResize::createImageWithColor(kit::Color::fromRGB255(1, 194, 195), {1, 1});
    ASSERT_TRUE(dot);
    // One pixel for one point, so this picture does not take on the screen's scale.
    EXPECT_EQ(dot->pixelWidth(), 1);
    EXPECT_EQ(dot->pixelColor(0, 0), kit::Color::fromRGB255(1, 194, 195));
}

// Draws one small bitmap in all eight orientations and compares it with the picture's own upright
// version, so no expected corner has to be listed by hand.
TEST(ImageResizeTest, EveryOrientationIsDrawnUpright)
{
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    // A 4 x 2 bitmap whose top-left pixel is red, drawn for each orientation: the red pixel must
    // land where the platform shows that corner.
    std::vector<uint32_t> pixels(8, 0xFF0000FFu);
    // The bytes are alpha, red, green, blue: opaque red here, opaque blue in the other seven
    // pixels.
    pixels[0] = 0xFFFF0000u;
    auto stored = kit::Image::fromPixels(4, 2, pixels, 1);
    ASSERT_TRUE(stored);
    using O = kit::ImageOrientation;
    for (O o : {O::up, O::down, O::left, O::right, O::upMirrored, O::downMirrored, O::leftMirrored, O::rightMirrored}) {
        SCOPED_TRACE(int(o));
        auto turned = stored->withOrientation(o);
        auto expected = turned->upright();
        // Twice the bitmap, so that it is drawn (its own size returns the picture as it is).
        auto drawn = ImageResize::resizedImageToSize(turned, {8, 4});
        ASSERT_TRUE(drawn && expected);
        kit::Size size = turned->size();
        // The expected size comes from the turned picture itself, doubled, so the same check
        // serves quarter turns and half turns.
        EXPECT_EQ(drawn->size(), (kit::Size{size.width * 2, size.height * 2}));
        // Compare by fractions of the picture (the result is at the screen's scale).
        for (double fy : {0.25, 0.75})
            for (double fx : {0.125, 0.875}) {
                // The fractions are pixel centres of a 4 x 2 picture: 0.125 x 4 falls in column 0
                // and 0.875 x 4 in column 3, while 0.25 and 0.75 fall in rows 0 and 1.
                auto a = drawn->pixelColor(int(fx * drawn->pixelWidth()), int(fy * drawn->pixelHeight()));
                auto b = expected->pixelColor(int(fx * expected->pixelWidth()), int(fy * expected->pixelHeight()));
                // Only red or not red is compared, since enlarging may blend neighbouring pixels a
                // little.
                EXPECT_EQ(a.red > 0.5, b.red > 0.5) << fx << "," << fy;
            }
    }
}

} // namespace

namespace {

// Writes the live camera, the preview after a shot and the crop screens for each phone size.
TEST_F(CameraTest, ScreenshotsOfTheCameraAndTheCropScreens)
{
    for (auto [preset, width] : kEditorPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
        std::string suffix = std::to_string(int(width)) + ".png";
        auto camera = XQTakePhotoViewController::init();
        auto picker = ZPKImagePickerController::initPickerWithTakePhoto(camera);
        nav_->presentViewController(picker, false);
        settle();
        // Gives the camera half a second to show its picture before the first shot of the screen
        // is saved.
        advance(0.5);
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/camera-live-" + suffix));
        shoot(camera);
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/camera-preview-" + suffix));
        picker->dismissViewController(false);
        settle();
        // Type 2 is left out: its window is the same square as that of type 1.
        for (uint32_t type : {1u, 3u}) {
            auto crop = XQPhotoSelecteController::initWithImage(
                editorPicture(1600, 1200, kit::Color::fromRGB255(230, 120, 50)), 3001);
            crop->setTakePhotoType(type);
            auto navigation = XQNavigationController::makeWithRoot(crop);
            nav_->presentViewController(navigation, false);
            settle();
            EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/crop-" +
                                                              (type == 1 ? "avatar-" : "cover-") + suffix));
            navigation->dismissViewController(false);
            settle();
        }
    }
}

} // namespace
