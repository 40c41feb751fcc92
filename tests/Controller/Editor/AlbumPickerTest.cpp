/*
 * Drives the photo picker from its album list through the grid to whatever receives the picks, on
 * pictures the tests write into the library folder themselves. A typical test writes dated JPEGs,
 * builds a picker with one of its initialisers, sets its options and hands it to `present`, which
 * returns the loaded grid. Ticks, taps and the done action then lead to a delegate, an editor, a
 * viewer or a crop screen, and the test reads the outcome there. The library's authorisation, the
 * screen size, the tick counter in `ZPKConsole` and the `onOrder` flag outlive a single picker, so
 * the fixture or the test itself puts them into a known state. Pictures have to exist before the
 * picker is presented, and a loop dismisses its picker before the next case.
 */
#include <algorithm>
#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Controller/Editor/EditorFixture.h"

#include "Controller/Identify/XQIdentifyPhotoEditViewController.h"
#include "Tools/Pictures/XQPhotoEditorViewController.h"
#include "Tools/Pictures/XQPhotoSelecteController.h"
#include "Tools/Pictures/XQPhotoTagEditViewController.h"
#include "Controller/Identify/XQIdentifyViewController.h"
#include "Tools/Pictures/XQImagesViewerController.h"
#include "Tools/Pictures/ZPKAssetCell.h"
#include "Tools/Pictures/ZPKAssetTablePicker.h"
#include "View/Editor/XQAlbumImageView.h"
#include "View/Editor/ZPKOverlayImageView.h"
#include "core/XQTheme.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQDoneButton.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/SampleLibrary.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace {

// The three phone widths the screens are looked at.
const std::vector<std::pair<kit::Screen::Preset, double>> kPhones = {
    {kit::Screen::Preset::compact, 320}, {kit::Screen::Preset::standard, 375}, {kit::Screen::Preset::large, 414}};

// Stands in for the picker's owner and keeps what the done action delivers. The picker refers to
// its delegate weakly (tests read it with `lock()`), so a test must hold the catcher in a
// `shared_ptr` of its own for as long as results may arrive.
class ResultCatcher final : public ZPKImagePickerControllerDelegate {
public:
    bool imagePickerControllerDidFinishPickingMediaWithInfo(ZPKImagePickerController&,
                                                            const std::vector<ZPKPickedInfo>& info) override
    {
        results.push_back(info);
        return true;
    }
    // One outer entry for each delivery and one inner entry for each picture in it, so a test can
    // tell "called once with two pictures" from "called twice".
    std::vector<std::vector<ZPKPickedInfo>> results;
};

// The fixture for picker tests: it starts each test with an unseeded library, granted access and a
// cleared console, and offers helpers to write pictures, present a picker and find its alert. The
// grid tests further down derive from it.
class AlbumPickerTest : public editor_test::EditorTest {
protected:
    const char* homeTag() const override { return "picker"; }

    void SetUp() override
    {
        EditorTest::SetUp();
        // The count of ticked assets lives in one console shared by all grids. Ticks left over
        // from an earlier test would count towards the maximum of the next one.
        ZPKConsole::resetForTesting();
        // With seeding off the library holds just what a test writes, which the exact album titles
        // and asset counts below depend on.
        kit::AssetsLibrary::setSeedsSampleLibrary(false);
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    }
    void TearDown() override
    {
        // One test denies access, and the status belongs to the library as a whole, so it is
        // granted again here whatever the test did.
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
        ZPKConsole::resetForTesting();
        // The rotation test can stop at a failed assertion while the device is still in landscape,
        // so the turn back is done here and not left to the test.
        if (kit::Device::current().orientation() != kit::Device::Orientation::portrait)
            kit::Device::current().setOrientation(kit::Device::Orientation::portrait);
        // Several tests switch to another phone size. The standard one is put back before the base
        // class finishes its own clean-up.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        EditorTest::TearDown();
    }
    void releaseScreens() override
    {
        // Drops the fixture's hold on the picker before the base lets go of the screens that
        // presented it.
        picker_.reset();
        EditorTest::releaseScreens();
    }

    // A picture of w x h pixels in an album folder, dated `date`, with an EXIF orientation.
    std::string addPicture(const std::string& album, const std::string& name, int w, int h, double date,
                           int exifOrientation = 1)
    {
        // An album is simply a folder inside the library folder, and its name is the album's name.
        // Calling this twice with one album adds to the same folder.
        std::string folder = kit::files::join(kit::AssetsLibrary::libraryFolder(), album);
        kit::files::makeFolders(folder);
        std::string path = kit::files::join(folder, name);
        // The context is drawn at scale 1, so points equal pixels and a test can recognise a
        // picture later by its pixel width.
        kit::ImageContext context({double(w), double(h)}, true, 1);
        context.canvas().fillRect({0, 0, double(w) / 2, double(h)}, kit::Color::fromRGB255(200, 80, 40));
        // The orientation goes into the file's metadata and the pixels stay w x h. With 80 x 40
        // and orientation 6 the file still stores 80 x 40, while a viewer that honours EXIF shows
        // 40 x 80.
        EXPECT_TRUE(kit::media::writeJpegWithOrientation(*context.image(), path, exifOrientation));
        // The date has to be set after the file is written, because writing stamps it with the
        // current time. The grid sorts by it, newest first, so the dates decide each picture's
        // index.
        kit::files::setModificationDate(path, date);
        return path;
    }

    // Presents the picker and waits until the album list has opened album 0 in the grid: the albums
    // are read off the main thread, and the list opens the first one 0.25 s (virtual) later.
    std::shared_ptr<ZPKAssetTablePicker> present(std::shared_ptr<ZPKImagePickerController> picker)
    {
        // The fixture becomes an owner of the picker, replacing the one from a previous case. The
        // helper below reads `picker_`, so this has to come before the first call to it.
        picker_ = std::move(picker);
        nav_->presentViewController(picker_, false);
        settle();
        // Looks at the top controller afresh on each call and gives null while the album list is
        // still on top.
        auto grid = [&] { return std::dynamic_pointer_cast<ZPKAssetTablePicker>(picker_->topViewController()); };
        // Two kinds of waiting alternate here: `waitFor` gives the background read time to finish,
        // and `advance` moves the virtual clock by 0.3 s, past the list's 0.25 s delay. Neither
        // alone would bring up the grid. After 100 rounds the loop gives up, so a picker that
        // never opens its album fails the test instead of hanging it.
        for (int i = 0; i < 100 && !grid(); ++i) {
            waitFor([&] { return grid() != nullptr; }, 0.1);
            advance(0.3);
            settle();
        }
        // A function that returns a value cannot use the ASSERT macros, so a failure is only
        // recorded here and null is returned. Callers therefore need their own `ASSERT_TRUE(grid)`
        // before they use the result.
        EXPECT_TRUE(grid());
        // The grid reads its album off the main thread and fills on it.
        if (grid())
            EXPECT_TRUE(waitFor([&] { return grid()->isLoaded(); }));
        settle();
        return grid();
    }

    // The alert showing in a window of its own, if any.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        // Goes through the windows and takes the first visible one whose root controller is an
        // alert shown in its own window. Hidden windows are passed over, so an alert that has been
        // closed but whose window still exists does not count.
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // The picker presented last. `present` overwrites it, which is why loops dismiss it at the end
    // of each case and tests that need the picker for longer keep a pointer of their own.
    std::shared_ptr<ZPKImagePickerController> picker_;
};

TEST_F(AlbumPickerTest, InitialisersSetTheirFlagsOnTheCommonBase)
{
    // Held here for the whole test because the pickers keep only weak references to it. If it were
    // released, `lock()` would give null and the comparisons in the table would fail.
    auto editor = kit::create<kit::ViewController>();
    struct Case {
        const char* name;
        std::shared_ptr<ZPKImagePickerController> picker;
        std::function<bool(const ZPKImagePickerController&)> flag;
    };
    // Each entry pairs an initialiser with the flags it must set. The plain picker has none, so
    // its check always passes and only the common defaults in the loop matter for it. The last
    // entry goes through the lookup by name and has to end up with the same flags as a direct
    // `initEditGoods` call.
    const std::vector<Case> cases = {
        {"plain", ZPKImagePickerController::initImagePicker(), [](auto&) { return true; }},
        {"editor", ZPKImagePickerController::initPickerWithEditor(editor),
         [&](auto& p) { return p.photoEditController.lock() == editor; }},
        {"reply", ZPKImagePickerController::initPickerWithReply(editor),
         [&](auto& p) { return p.isNewsReply && p.postReplyController.lock() == editor; }},
        {"avatar", ZPKImagePickerController::initPickerHeaderPhoto(), [](auto& p) { return p.isPickerHeaderPhoto; }},
        {"registration", ZPKImagePickerController::initRegisterPhoto(),
         [](auto& p) { return p.isPickerHeaderPhoto && p.isRegisiterPhoto; }},
        {"goods", ZPKImagePickerController::initEditGoods(3001),
         [](auto& p) { return p.isEditGoods && p.goodsId == 3001; }},
        {"request identify", ZPKImagePickerController::initPickerWithRequestIdentify(nullptr),
         [](auto& p) { return p.isRequestIdentify; }},
        {"identify", ZPKImagePickerController::initPickerWithIdentify(), [](auto& p) { return p.isIdentify; }},
        {"chat", ZPKImagePickerController::initPickerWithChat(), [](auto& p) { return p.isChat; }},
        {"trends", ZPKImagePickerController::initTrendsPhoto(), [](auto& p) { return p.isTrends; }},
        {"by name", ZPKImagePickerController::makeFromParameters({{"initializer", "initEditGoods"}, {"goodsId", 7}}),
         [](auto& p) { return p.isEditGoods && p.goodsId == 7; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.flag(*c.picker));
        // These defaults hold for all the initialisers in the table. Other tests rely on them, for
        // example on `returnsOriginalImage` starting out false.
        EXPECT_EQ(c.picker->maximumImagesCount, 4);
        EXPECT_TRUE(c.picker->returnsImage);
        EXPECT_FALSE(c.picker->returnsOriginalImage);
        // Has to stop the test on null, as the next line uses the album picker.
        ASSERT_TRUE(c.picker->albumPicker());
        EXPECT_TRUE(c.picker->albumPicker()->donotAddRefresh());
        EXPECT_EQ(c.picker->mediaTypes(), (std::vector<std::string>{kUTTypeImage, kUTTypeMovie}));
    }

    // onOrder is one flag for every picker.
    cases[0].picker->setOnOrder(true);
    EXPECT_TRUE(cases[1].picker->onOrder());
}

// A tick is allowed only while the number already ticked is below the maximum. With a maximum of
// 4, the fourth tick (3 so far) passes and the fifth (4 so far) is refused. A maximum of 0 refuses
// even the first.
TEST_F(AlbumPickerTest, LimitRefusesTicksAtTheMaximumWithTheMessage)
{
    struct Case {
        int64_t maximum;
        int64_t previous;
        bool allowed;
    };
    const std::vector<Case> cases = {{0, 0, false}, {4, 3, true}, {4, 4, false}, {6, 5, true}, {6, 6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maximum << " / " << c.previous);
        auto picker = ZPKImagePickerController::initImagePicker();
        picker->maximumImagesCount = c.maximum;
        // An asset without a library picture is enough, since the two numbers of the case decide
        // the answer.
        auto asset = ZPKAsset::make(nullptr, {});
        EXPECT_EQ(picker->shouldSelectAsset(*asset, c.previous), c.allowed);
        auto alert = visibleAlert();
        if (c.allowed) {
            // This also proves that the alert of the case before is gone, as `visibleAlert` would
            // still find it.
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message().value_or(""), "最多选择" + std::to_string(c.maximum) + "张图片，已超出上限");
            EXPECT_EQ(alert->actions()[0]->title(), "确定");
            // The refused case has to close its alert, or the next allowed case would find it and
            // fail.
            alert->tapActionAtIndex(0);
            settle();
        }
    }
}

// The camera roll leads even when empty; other albums follow when they hold anything; the first
// album opens at once in the grid.
TEST_F(AlbumPickerTest, AlbumOrderTitlesAndTheFirstAlbumOpens)
{
    // The camera roll's own folder stays empty, yet its title below counts 3: the two Sneakers
    // pictures and the one from Streets.
    kit::files::makeFolders(kit::files::join(kit::AssetsLibrary::libraryFolder(), "Camera Roll"));
    addPicture("Sneakers", "a.jpg", 64, 48, 1000);
    addPicture("Sneakers", "b.jpg", 64, 48, 2000);
    addPicture("Streets", "c.jpg", 64, 48, 3000);
    // An album folder without pictures, which must not turn up in the list. Four folders therefore
    // give three groups.
    kit::files::makeFolders(kit::files::join(kit::AssetsLibrary::libraryFolder(), "Empty"));

    auto picker = ZPKImagePickerController::initImagePicker();
    picker->setMediaTypes({kUTTypeImage});
    auto grid = present(picker);
    ASSERT_TRUE(grid);
    auto albums = picker->albumPicker();
    ASSERT_EQ(albums->assetGroups.size(), 3u);
    EXPECT_EQ(albums->rowTitle(albums->assetGroups[0]), "相机胶卷 (3)");
    EXPECT_EQ(albums->rowTitle(albums->assetGroups[1]), "Sneakers (2)");
    EXPECT_EQ(albums->rowTitle(albums->assetGroups[2]), "Streets (1)");
    EXPECT_EQ(albums->navigationItem().title(), "照片");
    EXPECT_EQ(grid->elcAssets().size(), 3u) << "the camera roll holds every album's pictures";
    // The list's cancel item shows the platform's text in the program's language.
    auto cancel = albums->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->systemItem(), kit::BarButtonItem::SystemItem::cancel);
    // The list lies under the grid, so the grid is popped first to make the bar show the list's
    // own items.
    picker->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(kit::testing::findViewByText(picker->navigationBar(), "取消"));
    EXPECT_FALSE(kit::testing::findViewByText(picker->navigationBar(), "Cancel"));
    // Opens the camera roll again, so that the reload below happens with a grid on top, as it
    // would after a change in the library.
    albums->pushAssetGroup(0, false);
    settle();
    // The list owns the library object and the picker only refers to it weakly, so both must lead
    // to the same one.
    EXPECT_EQ(picker->library.lock(), albums->library);

    // Later reloads only refresh the list behind the grid.
    albums->reloadTableViewWithAssetsGroup();
    settle();
    // Two controllers are the list and the one grid. If a reload opened the first album again,
    // there would be three.
    EXPECT_EQ(picker->viewControllers().size(), 2u);
}

// The grid of the camera roll shows its toolbar dark while it is on top; going back, by the back
// button (animated) or a plain pop, leaves the album list without it.
TEST_F(AlbumPickerTest, TheGridsToolbarLeavesWithTheGrid)
{
    addPicture("Camera Roll", "a.jpg", 64, 48, 1000);
    addPicture("Camera Roll", "b.jpg", 64, 48, 2000);
    struct Case {
        const char* name;
        std::function<void(ZPKImagePickerController&, ZPKAssetTablePicker&)> goBack;
    };
    // The two ways back differ in timing. The back button pops with an animation, the plain pop
    // without one, and the toolbar has to be gone after both.
    const std::vector<Case> cases = {
        {"back button",
         [](ZPKImagePickerController& picker, ZPKAssetTablePicker&) {
             EXPECT_TRUE(kiv_test::tapView(kiv_test::backItemView(kit::sharedFrom(&picker))));
         }},
        {"plain pop",
         [](ZPKImagePickerController& picker, ZPKAssetTablePicker&) { picker.popViewControllerAnimated(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = ZPKImagePickerController::initTrendsPhoto();
        picker->maximumImagesCount = 6;
        picker->setMediaTypes({kUTTypeImage});
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->navigationItem().title(), "相机胶卷");
        // The controller's idea of the toolbar and the view's own hidden state are separate, so
        // both are checked here and again after going back.
        EXPECT_FALSE(picker->isToolbarHidden());
        EXPECT_FALSE(picker->toolbar()->isHidden());
        EXPECT_EQ(picker->toolbar()->backgroundColor(), XQTheme::black);
        // The done button is placed in the picker's toolbar, which outlives the grid. It has to be
        // taken out when the grid leaves, or it would remain in a bar that belongs to the picker.
        EXPECT_EQ(grid->doneButton()->superview(), picker->toolbar());

        c.goBack(*picker, *grid);
        settle();
        // Moves the virtual clock far enough for the animated pop to end. The settling on either
        // side runs the work queued before and after that.
        advance(1);
        settle();
        EXPECT_EQ(picker->topViewController(), picker->albumPicker());
        EXPECT_TRUE(picker->isToolbarHidden());
        EXPECT_TRUE(picker->toolbar()->isHidden());
        // The local `grid` pointer keeps the popped grid alive, so its button can still be asked
        // where it sits.
        EXPECT_FALSE(grid->doneButton()->superview());
        picker_->dismissViewController(false);
        settle();
    }
}

// Presents by hand and not through `present`, which waits for a grid and reports a failure when
// none comes. Without access no album is opened.
TEST_F(AlbumPickerTest, DeniedAccessShowsTheAuthorisationAlertAndAnEmptyUntitledList)
{
    kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::denied);
    picker_ = ZPKImagePickerController::initImagePicker();
    nav_->presentViewController(picker_, false);
    // The alert does not have to be there as soon as the picker is presented, so the test waits
    // for it before reading its texts.
    ASSERT_TRUE(waitFor([&] { return visibleAlert() != nullptr; }));
    auto alert = visibleAlert();
    EXPECT_EQ(alert->alertTitle().value_or(""), "相册授权");
    EXPECT_EQ(alert->message().value_or(""), "没有权限访问您的照片，请在“设置－隐私－照片”中允许使用");
    EXPECT_TRUE(picker_->albumPicker()->assetGroups.empty());
    EXPECT_EQ(picker_->albumPicker()->navigationItem().title(), "");
    // Only the album list is on the stack, so no grid was opened behind the alert.
    EXPECT_EQ(picker_->viewControllers().size(), 1u);
}

// Ticks in the grid reach the delegate in ticking order (onOrder) with the picture each asks for.
TEST_F(AlbumPickerTest, ResultsFollowTheFlagsAndTheTickingOrder)
{
    // The dates fix the indices used below: turned.jpg (2000) is the newer one and gets index 0,
    // wide.jpg (1000) gets index 1.
    addPicture("Camera Roll", "wide.jpg", 80, 40, 1000);
    // Stored 80 x 40, shown upright as 40 x 80 (EXIF 6: turn right).
    addPicture("Camera Roll", "turned.jpg", 80, 40, 2000, 6);

    struct Case {
        const char* name;
        bool returnsImage;
        bool returnsOriginalImage;
        bool onOrder;
    };
    // The flags act separately: `returnsImage` decides whether a picture comes along at all,
    // `returnsOriginalImage` which version of it, and `onOrder` the order of the results.
    const std::vector<Case> cases = {
        {"full-screen, ticking order", true, false, true},
        {"full resolution with orientation, grid order", true, true, false},
        {"no pictures", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catcher for each case, so that exactly one delivery can be expected below.
        auto catcher = std::make_shared<ResultCatcher>();
        auto picker = ZPKImagePickerController::initImagePicker();
        picker->imagePickerDelegate = catcher;
        picker->returnsImage = c.returnsImage;
        picker->returnsOriginalImage = c.returnsOriginalImage;
        // The flag is shared by all pickers, so each case sets it explicitly. Otherwise the value
        // of the case before would still apply.
        picker->setOnOrder(c.onOrder);
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->elcAssets().size(), 2u);
        // Newest first: [turned, wide]; tick wide first.
        grid->toggleAssetAtIndex(1);
        grid->toggleAssetAtIndex(0);
        grid->doneAction();
        // There is no waiting between the done action and this check: a delegate has its results
        // by the time `doneAction` returns. The route to an editor further down is different and
        // has to be waited for.
        ASSERT_EQ(catcher->results.size(), 1u);
        const auto& infos = catcher->results[0];
        ASSERT_EQ(infos.size(), 2u);
        // wide.jpg was ticked first and turned.jpg second. In ticking order the turned picture is
        // therefore at position 1, in grid order at position 0.
        const ZPKPickedInfo& turned = c.onOrder ? infos[1] : infos[0];
        EXPECT_EQ(turned.mediaType, "ALAssetTypePhoto");
        ASSERT_TRUE(turned.referenceURL);
        EXPECT_NE(turned.referenceURL->find("assets-library://asset/"), std::string::npos);
        if (!c.returnsImage) {
            EXPECT_FALSE(turned.originalImage);
        } else if (c.returnsOriginalImage) {
            ASSERT_TRUE(turned.originalImage);
            // Full resolution hands out the stored pixels, 80 x 40, and leaves the turning to the
            // receiver through the orientation. Both values are needed to show the picture
            // upright.
            EXPECT_EQ(turned.originalImage->size(), (kit::Size{80, 40}));
            EXPECT_EQ(turned.orientation, kit::ImageOrientation::right);
        } else {
            ASSERT_TRUE(turned.originalImage);
            // The full-screen version is already turned, so its sides are swapped to 40 x 80 and
            // the orientation is `up`. Turning it once more would be wrong.
            EXPECT_EQ(turned.originalImage->size(), (kit::Size{40, 80}));
            EXPECT_EQ(turned.orientation, kit::ImageOrientation::up);
        }
        picker_->dismissViewController(false);
        settle();
    }
}

TEST_F(AlbumPickerTest, WithoutADelegateThePicksGoToANewEditor)
{
    addPicture("Camera Roll", "a.jpg", 64, 48, 1000);
    auto picker = ZPKImagePickerController::initImagePicker();
    auto grid = present(picker);
    ASSERT_TRUE(grid);
    grid->toggleAssetAtIndex(0);
    grid->doneAction();
    // Decoded off the main thread under the HUD, then pushed.
    ASSERT_TRUE(waitFor([&] { return picker->topViewController() != grid; }));
    settle();
    auto editor = std::dynamic_pointer_cast<XQPhotoEditorViewController>(picker->topViewController());
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->imageArray().size(), 1u);
    // The full-screen version of a small picture keeps its 64 pixels and is not scaled up, which
    // is what lets tests recognise pictures by their width.
    EXPECT_EQ(editor->imageArray()[0].fullScreenImage->pixelWidth(), 64);
    // Only the presence of the finish event is checked, not its position, as other events may be
    // recorded around it.
    auto recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), kiv_test::Event{"selectPhoto", R"({"version_1":"finish"})"}),
              recorded.end());

    picker_->dismissViewController(false);
    settle();

    // A refused tick leaves the asset unticked and the console's count as it was.
    auto full = ZPKImagePickerController::initImagePicker();
    // With a maximum of 0 the very first tick is refused, so the test needs a single picture to
    // reach the refusal.
    full->maximumImagesCount = 0;
    auto again = present(full);
    ASSERT_TRUE(again);
    again->toggleAssetAtIndex(0);
    EXPECT_FALSE(again->elcAssets()[0]->selected());
    // The first picker's tick went through this same console, so a count of 0 also shows that
    // nothing of it carried over into the second picker.
    EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), 0);
    ASSERT_TRUE(visibleAlert());
    visibleAlert()->tapActionAtIndex(0);
    settle();
}

// The finish opens the editor the picker's mode asks for: a reply's picks go to the tag editor
// even when the composer is also the result delegate and the receiver of the pictures; other
// multi-pick pickers open the photo editor. Either way in ticking order.
TEST_F(AlbumPickerTest, TheFinishOpensTheEditorOfThePickersMode)
{
    // Different widths identify the pictures in the editor, and falling dates put a, b and c at
    // grid positions 0, 1 and 2.
    addPicture("Camera Roll", "a.jpg", 64, 48, 3000);
    addPicture("Camera Roll", "b.jpg", 66, 48, 2000);
    addPicture("Camera Roll", "c.jpg", 68, 48, 1000);
    // A composer that is a screen and a receiver of tagged images at once. It counts the models it
    // gets, so the test can show that none arrive when the tag editor merely opens.
    struct ReplyComposer final : public kit::ViewController, public XQTagImagesReceiver {
        void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) override
        {
            received += models.size();
        }
        size_t received = 0;
    };
    auto composer = kit::create<ReplyComposer>();
    auto catcher = std::make_shared<ResultCatcher>();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ZPKImagePickerController>()> make;
        bool tagEditor;
    };
    const std::vector<Case> cases = {
        {"reply with a composer",
         [&] {
             // The receiver is passed weakly, but the pointer it is made from shares ownership
             // with `composer`. It stays valid as long as the composer does, which is to the end
             // of the test.
             auto picker = ZPKImagePickerController::initPickerWithReply(
                 composer, std::weak_ptr<XQTagImagesReceiver>(std::static_pointer_cast<XQTagImagesReceiver>(composer)),
                 6);
             // Elsewhere a delegate receives the picks directly. Setting one here checks that the
             // reply mode takes precedence over it.
             picker->imagePickerDelegate = catcher;
             return picker;
         },
         true},
        {"news reply", [] { return ZPKImagePickerController::initPickerWithNewsReply(); }, true},
        {"trends", [] { return ZPKImagePickerController::initTrendsPhoto(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = c.make();
        picker->maximumImagesCount = 6;
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->zpkAssets().size(), 3u);
        // Ticks c, a and b, which are 68, 64 and 66 pixels wide. Neither grid order nor its
        // reverse gives that sequence, so the widths below prove the ticking order.
        for (size_t index : {2u, 0u, 1u})
            grid->toggleAssetAtIndex(index);
        grid->doneAction();
        ASSERT_TRUE(waitFor([&] { return picker->topViewController() != grid; }));
        settle();
        auto top = picker->topViewController();
        // The tag editor is itself a kind of photo editor, so the cast to the base type below
        // succeeds in all the cases. Only this narrower cast tells the two screens apart.
        EXPECT_EQ(std::dynamic_pointer_cast<XQPhotoTagEditViewController>(top) != nullptr, c.tagEditor);
        auto editor = std::dynamic_pointer_cast<XQPhotoEditorViewController>(top);
        ASSERT_TRUE(editor);
        std::vector<int> widths;
        for (const auto& asset : editor->imageArray())
            widths.push_back(asset.fullScreenImage->pixelWidth());
        EXPECT_EQ(widths, (std::vector<int>{68, 64, 66}));
        // Opening the editor hands nothing over yet: the delegate has no results and the composer
        // no models at this point.
        EXPECT_TRUE(catcher->results.empty());
        EXPECT_EQ(composer->received, 0u);
        picker_->dismissViewController(false);
        settle();
    }
}

// Assets compare by the order they were ticked in and describe themselves by it.
TEST_F(AlbumPickerTest, AssetsCompareAndDescribeByTheirTickingOrder)
{
    struct Case {
        int64_t index;
        int64_t other;
        std::strong_ordering order;
        const char* description;
    };
    // Covers smaller, equal and greater. The pair 12 and 2 shows that indices compare as numbers,
    // since as text "12" would come before "2". A negative index sorts before 0 and is printed
    // with its sign.
    const std::vector<Case> cases = {
        {0, 3, std::strong_ordering::less, "ZPKAsset index:0"},
        {5, 5, std::strong_ordering::equal, "ZPKAsset index:5"},
        {12, 2, std::strong_ordering::greater, "ZPKAsset index:12"},
        {-1, 0, std::strong_ordering::less, "ZPKAsset index:-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        auto one = ZPKAsset::make(nullptr, {});
        auto other = ZPKAsset::make(nullptr, {});
        one->setIndex(c.index);
        other->setIndex(c.other);
        EXPECT_EQ(one->compareWithIndex(*other), c.order);
        EXPECT_EQ(one->description(), c.description);
    }
}

TEST_F(AlbumPickerTest, ScreenshotsOfTheAlbumListAndTheGrid)
{
    // The fixture turned automatic seeding off, so the sample pictures are installed explicitly,
    // and before a picker reads the library.
    ASSERT_TRUE(kit::media::installSampleLibrary(kit::AssetsLibrary::libraryFolder()));
    for (auto [preset, width] : kPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        // The window already exists when the screen changes size, so it is given the new bounds
        // before the picker is presented in it.
        window_->setFrame(kit::Screen::mainScreen().bounds());
        auto picker = ZPKImagePickerController::initTrendsPhoto();
        picker->maximumImagesCount = 6;
        picker->setMediaTypes({kUTTypeImage});
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        // Two ticks, so that the shot shows ticked tiles and an enabled toolbar next to plain
        // tiles.
        grid->toggleAssetAtIndex(2);
        grid->toggleAssetAtIndex(0);
        settle();
        std::string w = std::to_string(int(width));
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/picker-grid-" + w + ".png"));
        // Uncovers the album list for the second shot. The pop is not animated, so settling is
        // enough before the picture is taken.
        picker->popViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/picker-albums-" + w + ".png"));
        auto albums = picker->albumPicker();
        ASSERT_GE(albums->assetGroups.size(), 3u);
        // `rfind` with position 0 can match only at the very start, so this tests the prefix. The
        // number after the bracket is left open, as it depends on the sample library.
        EXPECT_EQ(kit::testing::textOf(*albums->tableView()->visibleCells().at(0)->textLabel()).rfind("相机胶卷 (", 0),
                  0u);
        picker_->dismissViewController(false);
        settle();
    }
}

// --- The grid -----------------------------------------------------------------------------------------

class AlbumGridTest : public AlbumPickerTest {
protected:
    // `count` pictures in the camera roll, newest first in the order of their numbers (picture i
    // is 40 + i pixels wide).
    void fill(int count)
    {
        // Falling dates make a picture's number equal to its album position. Picture 0 is dated
        // 10000 and is 40 wide, picture 3 is dated 9997 and is 43 wide, so a width of 43 always
        // means position 3 here.
        for (int i = 0; i < count; ++i)
            addPicture("Camera Roll", "p" + std::to_string(i) + ".jpg", 40 + i, 30, 10000.0 - i);
    }
    // The camera roll with `photos` pictures in a trends picker that takes at most `maximum`,
    // presented and laid out (`picker_` holds the picker).
    std::shared_ptr<ZPKAssetTablePicker> presentTrendsGrid(int photos, int maximum)
    {
        // The pictures are written first, because the grid reads its album when it opens.
        fill(photos);
        auto picker = ZPKImagePickerController::initTrendsPhoto();
        picker->maximumImagesCount = maximum;
        picker->setMediaTypes({kUTTypeImage});
        auto grid = present(picker);
        // Null means that `present` has already recorded a failure, and the caller checks for it.
        // The layout pass lets callers ask for the cells of the visible rows straight away.
        if (grid)
            window_->layoutIfNeeded();
        return grid;
    }
    // The album positions a row shows, in slot order (-1 for the camera tile).
    static std::vector<int64_t> rowContents(ZPKAssetTablePicker& grid, int64_t row)
    {
        std::vector<int64_t> out;
        // A row without a cell gives an empty list, the same as a row whose cell holds no photo.
        // The expected `{}` rows in the table below accept either.
        auto cell = grid.cellForRow(row);
        if (!cell)
            return out;
        for (int slot = 0; slot < ZPKAssetCell::kSlots; ++slot) {
            if (cell->hasCameraTile() && slot == 0) {
                out.push_back(-1);
                continue;
            }
            auto asset = cell->assetAtSlot(slot);
            // Photos fill a row from the left, so the first slot without an asset ends the row.
            if (!asset)
                break;
            const auto& all = grid.zpkAssets();
            // The distance from the start is the album position. An asset that is not in the album
            // would give the album's size, which matches no expected position.
            out.push_back(std::find(all.begin(), all.end(), asset) - all.begin());
        }
        return out;
    }
};

TEST_F(AlbumGridTest, RowsAndSlotsWithAndWithoutTheCameraTile)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ZPKImagePickerController>()> make;
        int photos;
        std::vector<std::vector<int64_t>> rows;
    };
    // The camera tile takes slot 0 of row 0 and moves the photos on by one. For albums that hold
    // photos, the expected number of rows is photos / 4 + 1 in whole numbers: 4 and 7 photos give
    // 2 rows, 8 give 3. With 8 photos and no camera tile two rows are full and the third is empty.
    // An empty album has no rows, so not even the camera tile shows.
    const std::vector<Case> cases = {
        {"camera, empty album", [] { return ZPKImagePickerController::initImagePicker(); }, 0, {}},
        {"camera, 4 photos", [] { return ZPKImagePickerController::initImagePicker(); }, 4, {{-1, 0, 1, 2}, {3}}},
        {"camera, 7 photos",
         [] { return ZPKImagePickerController::initPickerWithChat(); },
         7,
         {{-1, 0, 1, 2}, {3, 4, 5, 6}}},
        {"trends, 8 photos",
         [] { return ZPKImagePickerController::initTrendsPhoto(); },
         8,
         {{0, 1, 2, 3}, {4, 5, 6, 7}, {}}},
        {"avatar, 8 photos",
         [] { return ZPKImagePickerController::initPickerHeaderPhoto(); },
         8,
         {{0, 1, 2, 3}, {4, 5, 6, 7}, {}}},
    };
    // The tile arithmetic below is written out for a width of 320, so the screen and the window
    // are set to the compact size first.
    kit::Screen::configureMain(kit::Screen::Preset::compact);
    window_->setFrame(kit::Screen::mainScreen().bounds());
    // Carries over between the cases, because pictures are added and never removed. The cases must
    // therefore stay sorted by their number of photos, or the size check below would fail for a
    // smaller one.
    int filled = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The album only grows from case to case.
        for (; filled < c.photos; ++filled)
            addPicture("Camera Roll", "p" + std::to_string(filled) + ".jpg", 40 + filled, 30, 10000.0 - filled);
        auto picker = c.make();
        picker->setMediaTypes({kUTTypeImage});
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->zpkAssets().size(), size_t(c.photos));
        ASSERT_EQ(grid->numberOfRows(), int64_t(c.rows.size()));
        window_->layoutIfNeeded();
        for (size_t row = 0; row < c.rows.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(rowContents(*grid, int64_t(row)), c.rows[row]);
        }
        if (!c.rows.empty()) {
            auto cell = grid->cellForRow(0);
            ASSERT_TRUE(cell);
            // A row is a quarter of the width high, 320 / 4 = 80. The last tile starts at 4 + 3 x
            // 79 = 241 and ends at 316, which leaves the same 4 points on the right as between the
            // tiles.
            EXPECT_DOUBLE_EQ(cell->frame().size.height, 80);
            // Four tiles of (320 - 20) / 4 = 75 points, 4 apart.
            for (size_t slot = 0; slot < cell->imageViewArray().size(); ++slot)
                EXPECT_EQ(cell->imageViewArray()[slot]->frame(), (kit::Rect{4 + 79.0 * double(slot), 2, 75, 75}));
            bool camera = c.rows[0][0] == -1;
            EXPECT_EQ(cell->imageViewArray()[0]->showsCamera(), camera);
            // Tick overlays are attached only in modes that have ticks, and never over the camera
            // tile. The overlay's tag serves as its slot number, so with a camera tile the one
            // tagged 0 must be without a superview.
            bool ticks = grid->hasTicks();
            for (const auto& overlay : cell->overlayViewArray())
                EXPECT_EQ(overlay->superview() != nullptr, ticks && overlay->tag() >= (camera ? 1 : 0));
        }
        picker_->dismissViewController(false);
        settle();
    }
}

// A tap on a photo acts by the picker's mode; the camera tile opens the camera in a new picker that
// keeps the old one's settings.
TEST_F(AlbumGridTest, TapsByMode)
{
    fill(5);
    // Kept alive by the test because the identify editor refers to the form weakly. The check
    // compares the two through `lock()`.
    auto form = XQIdentifyViewController::initWithIdentifyId(0, 0);
    auto catcher = std::make_shared<ResultCatcher>();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ZPKImagePickerController>()> make;
        int64_t row;
        int slot;
        std::function<void(ZPKImagePickerController&)> check;
    };
    // The album position behind a tap is row x 4 + slot, less 1 where the camera tile is shown.
    // Row 1 slot 0 is thus photo 3 in the plain picker and photo 4 in the trends picker, which the
    // two viewer cases expect.
    const std::vector<Case> cases = {
        {"avatar", [] { return ZPKImagePickerController::initPickerHeaderPhoto(); }, 0, 1,
         [](ZPKImagePickerController& p) {
             auto crop = std::dynamic_pointer_cast<XQPhotoSelecteController>(p.topViewController());
             ASSERT_TRUE(crop);
             EXPECT_EQ(crop->takePhotoType(), 1u);
         }},
        {"registration", [] { return ZPKImagePickerController::initRegisterPhoto(); }, 0, 0,
         [](ZPKImagePickerController& p) {
             auto crop = std::dynamic_pointer_cast<XQPhotoSelecteController>(p.topViewController());
             ASSERT_TRUE(crop);
             // A registration picker has the avatar flag set as well, so the grid has to tell them
             // apart by the registration flag. Going by the avatar flag alone would give type 1
             // here.
             EXPECT_EQ(crop->takePhotoType(), 2u);
         }},
        {"goods cover", [] { return ZPKImagePickerController::initEditGoods(3001); }, 1, 0,
         [](ZPKImagePickerController& p) {
             auto crop = std::dynamic_pointer_cast<XQPhotoSelecteController>(p.topViewController());
             ASSERT_TRUE(crop);
             EXPECT_EQ(crop->takePhotoType(), 3u);
             EXPECT_EQ(crop->goodsId(), 3001);
         }},
        {"chat",
         [&] {
             auto p = ZPKImagePickerController::initPickerWithChat();
             p->imagePickerDelegate = catcher;
             return p;
         },
         1, 1,
         [&](ZPKImagePickerController&) {
             // The catcher is shared by the whole test, but in the table only the chat case uses
             // it. The tap on the tile delivers at once, without a done action.
             ASSERT_EQ(catcher->results.size(), 1u);
             ASSERT_EQ(catcher->results[0].size(), 1u);
             ASSERT_TRUE(catcher->results[0][0].originalImage);
             // Row 1 slot 1 with the camera tile: photo 4, 44 pixels wide.
             EXPECT_EQ(catcher->results[0][0].originalImage->pixelWidth(), 44);
         }},
        {"identify",
         [&] {
             auto p = ZPKImagePickerController::initPickerWithIdentify();
             p->identifyViewController = form;
             return p;
         },
         0, 2,
         [&](ZPKImagePickerController& p) {
             auto editor = std::dynamic_pointer_cast<XQIdentifyPhotoEditViewController>(p.topViewController());
             ASSERT_TRUE(editor);
             EXPECT_EQ(editor->identifyController.lock(), form);
         }},
        {"multi-pick viewer", [] { return ZPKImagePickerController::initImagePicker(); }, 1, 0,
         [](ZPKImagePickerController& p) {
             auto viewer = std::dynamic_pointer_cast<XQImagesViewerController>(p.topViewController());
             ASSERT_TRUE(viewer);
             // The viewer gets the whole album of five photos, not just the tapped one, and the
             // camera tile is not counted as a page.
             EXPECT_EQ(viewer->imageCount(), 5);
             EXPECT_EQ(viewer->selectedIndex(), 3);
         }},
        {"trends viewer", [] { return ZPKImagePickerController::initTrendsPhoto(); }, 1, 0,
         [](ZPKImagePickerController& p) {
             auto viewer = std::dynamic_pointer_cast<XQImagesViewerController>(p.topViewController());
             ASSERT_TRUE(viewer);
             EXPECT_EQ(viewer->selectedIndex(), 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = c.make();
        picker->setMediaTypes({kUTTypeImage});
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        window_->layoutIfNeeded();
        auto cell = grid->cellForRow(c.row);
        ASSERT_TRUE(cell);
        // Calls the tile's handler directly with the slot, which skips hit testing but runs the
        // same handling by mode.
        cell->tileTapped(c.slot);
        settle();
        c.check(*picker);
        picker_->dismissViewController(false);
        settle();
    }

    // The camera tile: the picker closes and a camera picker with the old settings opens.
    auto picker = ZPKImagePickerController::initPickerWithChat();
    // Differs from the default of 4, so finding 3 in the new picker below proves that the setting
    // was copied.
    picker->maximumImagesCount = 3;
    picker->imagePickerDelegate = catcher;
    auto grid = present(picker);
    ASSERT_TRUE(grid);
    window_->layoutIfNeeded();
    grid->cellForRow(0)->tileTapped(0);
    settle();
    EXPECT_EQ(events().back(), (kiv_test::Event{"selectPhoto", R"({"version_1":"photo"})"}));
    // The new picker is presented by the same navigation controller as the old one. The old picker
    // is still held by `picker`, so the inequality below really compares two living objects.
    auto fresh = std::dynamic_pointer_cast<ZPKImagePickerController>(nav_->presentedViewController());
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, picker);
    ASSERT_TRUE(fresh->takePhotoController.lock());
    EXPECT_EQ(fresh->topViewController(), fresh->takePhotoController.lock());
    EXPECT_EQ(fresh->maximumImagesCount, 3);
    EXPECT_TRUE(fresh->isChat);
    // A chat picker starts with this flag off and the test does not set it, so it is switched on
    // somewhere on the way to the camera picker.
    EXPECT_TRUE(fresh->returnsOriginalImage);
    EXPECT_EQ(fresh->imagePickerDelegate.lock(), catcher);
    // Closes the new picker through its own pointer, since `picker_` still refers to the old one
    // that has already gone.
    fresh->dismissViewController(false);
    settle();
}

// Ticks through the tick targets: the maximum refuses with the alert and leaves everything as it
// was; the done badge and the buttons follow; ticked tiles show no order number; the preview shows
// the ticked photos in album order.
TEST_F(AlbumGridTest, TicksTheMaximumAndThePreview)
{
    // Without a camera tile, slot i of row 0 is photo i, so slots and album positions are the same
    // number throughout this test.
    auto grid = presentTrendsGrid(4, 2);
    ASSERT_TRUE(grid);
    auto picker = picker_;
    auto cell = grid->cellForRow(0);
    ASSERT_TRUE(cell);
    // Presses the overlay's own button, so the tick takes the route of a real touch and not the
    // shortcut `toggleAssetAtIndex`. It captures `cell` by reference and therefore works on the
    // new cell once the variable is assigned again after the preview.
    auto tick = [&](int slot) {
        auto overlay = cell->overlayViewArray()[size_t(slot)];
        overlay->innerButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        settle();
    };
    EXPECT_FALSE(grid->doneButton()->isEnabled());
    EXPECT_FALSE(grid->previewButton()->isEnabled());
    EXPECT_EQ(grid->doneButton()->titleForState(kit::ControlState::normal).value_or(""), "选中");
    tick(3);
    tick(1);
    // Photo 3 was ticked before photo 1. The index array is sorted by album position, {1, 3},
    // while the assets array keeps the ticking order and starts with photo 3.
    EXPECT_EQ(grid->selectedIndexArray(), (std::vector<int64_t>{1, 3}));
    ASSERT_EQ(grid->selectedAssetsArray().size(), 2u);
    EXPECT_EQ(grid->selectedAssetsArray()[0], grid->zpkAssets()[3]->asset());
    EXPECT_EQ(grid->doneButton()->number(), 2u);
    EXPECT_TRUE(grid->previewButton()->isEnabled());
    EXPECT_TRUE(cell->overlayViewArray()[3]->selected());
    EXPECT_TRUE(kit::testing::findViewsOfClass<kit::Label>(cell->overlayViewArray()[3]).empty()) << "no order number";

    tick(0); // beyond the maximum
    ASSERT_TRUE(visibleAlert());
    EXPECT_EQ(visibleAlert()->message().value_or(""), "最多选择2张图片，已超出上限");
    auto recorded = events();
    // Guards the index below: the size is unsigned, so with fewer than two events `size() - 2`
    // would wrap round to a huge number.
    ASSERT_GE(recorded.size(), 2u);
    EXPECT_EQ(recorded[recorded.size() - 2], (kiv_test::Event{"selectPhoto", R"({"version_1":"selected"})"}));
    EXPECT_EQ(recorded.back(), (kiv_test::Event{"selectPhoto", R"({"version_1":"confirm"})"}));
    visibleAlert()->tapActionAtIndex(0);
    settle();
    // A tick is kept in three places: the asset, its overlay and the shared counter. A refused one
    // must leave all three unchanged, or the tile and the badge would disagree.
    EXPECT_FALSE(grid->zpkAssets()[0]->selected());
    EXPECT_FALSE(cell->overlayViewArray()[0]->selected());
    EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), 2);

    grid->previewButtonTaped();
    settle();
    auto viewer = std::dynamic_pointer_cast<XQImagesViewerController>(picker->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageCount(), 2);
    // Photo 3 was ticked first, yet page 0 shows photo 1 with 40 + 1 = 41 pixels, so the preview
    // follows the index array and not the ticking order.
    EXPECT_EQ(viewer->pictureOnPage(0)->pixelWidth(), 41) << "album order: photo 1 first";
    picker->popViewControllerAnimated(false);
    settle();

    // Unticking the last ticked photo empties the badge and disables both buttons.
    cell = grid->cellForRow(0);
    tick(1);
    tick(3);
    EXPECT_EQ(grid->doneButton()->number(), 0u);
    // At zero the badge is taken out of the button altogether and does not stay there showing 0.
    EXPECT_FALSE(grid->doneButton()->numImageView()->superview());
    EXPECT_FALSE(grid->doneButton()->isEnabled());
    EXPECT_FALSE(grid->previewButton()->isEnabled());
    EXPECT_TRUE(grid->selectedAssetsArray().empty());
}

// The grid coming back on top: the done and preview buttons follow the shared counter (another grid
// opened meanwhile empties it), and the bar a screen pushed over the grid hid shows again.
TEST_F(AlbumGridTest, AppearingFollowsTheSharedCounterAndShowsTheBar)
{
    auto grid = presentTrendsGrid(4, 6);
    ASSERT_TRUE(grid);
    auto picker = picker_;
    auto cell = grid->cellForRow(0);
    ASSERT_TRUE(cell);
    cell->overlayViewArray()[1]->innerButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    ASSERT_TRUE(grid->doneButton()->isEnabled());
    ASSERT_TRUE(grid->previewButton()->isEnabled());

    struct Case {
        const char* name;
        bool emptyTheCounter;
    };
    // The order of the cases matters. The first leaves the one tick in the counter, the second
    // empties it for good. Swapped round, the case that expects enabled buttons would find 0.
    for (const Case& c : {Case{"the counter still holds the tick", false}, Case{"another grid emptied it", true}}) {
        SCOPED_TRACE(c.name);
        auto over = kit::create<kit::ViewController>();
        picker->pushViewController(over, false);
        // Plays the part of a pushed screen that hides the bar and does not bring it back, so the
        // grid has to do that itself when it appears.
        picker->setNavigationBarHidden(true);
        settle();
        if (c.emptyTheCounter) {
            // Loading the view of a second grid is enough to reset the shared counter. It is never
            // shown, and the first grid hears nothing of it until it appears again.
            auto other = ZPKAssetTablePicker::make(grid->assetGroup());
            other->loadViewIfNeeded();
            EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), 0);
        }
        picker->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(picker->topViewController(), grid);
        EXPECT_FALSE(picker->isNavigationBarHidden());
        EXPECT_FALSE(picker->navigationBar()->isHidden());
        // The buttons are worked out anew from the counter when the grid appears: enabled with a
        // count of 1, disabled with 0.
        EXPECT_EQ(grid->doneButton()->isEnabled(), !c.emptyTheCounter);
        EXPECT_EQ(grid->previewButton()->isEnabled(), !c.emptyTheCounter);
    }
}

// Turning the device gives the grid the screen's other side as its width: the rows are loaded again,
// a quarter of the new width high, with tiles of (W - 20) / 4; turning back restores them.
TEST_F(AlbumGridTest, TurningTheDeviceReloadsTheRowsForTheNewWidth)
{
    // Six photos and the camera tile fill row 0 and three slots of row 1, so the checks cover a
    // full row and a partly filled one.
    fill(6);
    auto picker = ZPKImagePickerController::initImagePicker();
    picker->setMediaTypes({kUTTypeImage});
    auto grid = present(picker);
    ASSERT_TRUE(grid);
    window_->layoutIfNeeded();
    EXPECT_TRUE(grid->shouldAutorotate());
    // Both sides are read before the first turn, as the screen's bounds may swap them afterwards.
    const double side = kit::Screen::mainScreen().bounds().size.height;
    const double portrait = kit::Screen::mainScreen().bounds().size.width;
    for (auto [orientation, width] : {std::pair{kit::Device::Orientation::landscapeRight, side},
                                      std::pair{kit::Device::Orientation::portrait, portrait}}) {
        SCOPED_TRACE(width);
        kit::Device::current().setOrientation(orientation);
        // Layout runs before and after settling. The first pass brings the new width to the views,
        // and rows that are reloaded in response need a pass of their own before their frames can
        // be read.
        window_->layoutIfNeeded();
        settle();
        window_->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(grid->tableView()->bounds().size.width, width);
        for (int64_t row = 0; row < grid->numberOfRows(); ++row) {
            SCOPED_TRACE(row);
            auto cell = grid->cellForRow(row);
            ASSERT_TRUE(cell);
            // For a width of 375 this is 93.75, with tiles of (375 - 20) / 4 = 88.75. The tile
            // frames are compared with the cell's own formula, whose numbers the compact-screen
            // test pins down separately.
            EXPECT_DOUBLE_EQ(cell->frame().size.height, width / 4);
            for (size_t slot = 0; slot < cell->imageViewArray().size(); ++slot)
                EXPECT_EQ(cell->imageViewArray()[slot]->frame(), ZPKAssetCell::tileFrame(int(slot), width));
        }
        EXPECT_DOUBLE_EQ(picker->toolbar()->frame().size.width, width);
    }
}

// A whole trends run: six ticks across two rows, a seventh refused with the alert, and the six
// reach a new editor in ticking order.
TEST_F(AlbumGridTest, ASeventhTickOnTheTrendsPickerIsRefusedAndSixReachTheEditor)
{
    fill(8);
    auto picker = ZPKImagePickerController::initTrendsPhoto();
    picker->maximumImagesCount = 6;
    // Asks for ticking order explicitly. In grid order the widths at the end would be 40, 41, 42,
    // 45, 46, 47.
    picker->setOnOrder(true);
    picker->setMediaTypes({kUTTypeImage});
    auto grid = present(picker);
    ASSERT_TRUE(grid);
    window_->layoutIfNeeded();
    // Album position i sits in row i / 4, slot i % 4 (no camera tile in this mode).
    auto tick = [&](int index) {
        // The cell is looked up for each tick, so a row that was reloaded in between is not used
        // through an old pointer. Index 5, for example, is row 1, slot 1. The assertion leaves
        // only this lambda, and the test itself goes on.
        auto cell = grid->cellForRow(index / ZPKAssetCell::kSlots);
        ASSERT_TRUE(cell);
        cell->overlayViewArray()[size_t(index % ZPKAssetCell::kSlots)]->innerButton()->sendActionsForControlEvents(
            kit::ControlEvents::touchUpInside);
        settle();
    };
    // The sequence is neither rising nor falling and jumps between the rows, so a result sorted by
    // position or grouped by row would show. Photos 3 and 4 stay unticked, which leaves 3 for the
    // seventh attempt.
    const std::vector<int> order = {5, 0, 7, 2, 6, 1};
    for (int index : order)
        tick(index);
    // The sixth tick comes with 5 already counted and is still allowed, so there must be no alert
    // yet.
    ASSERT_FALSE(visibleAlert());
    EXPECT_EQ(grid->doneButton()->number(), 6u);

    // Now 6 are counted, which is no longer below the maximum of 6, so this tick is refused.
    tick(3);
    ASSERT_TRUE(visibleAlert());
    EXPECT_EQ(visibleAlert()->message().value_or(""), "最多选择6张图片，已超出上限");
    visibleAlert()->tapActionAtIndex(0);
    settle();
    EXPECT_FALSE(grid->zpkAssets()[3]->selected());
    EXPECT_EQ(grid->selectedAssetsArray().size(), 6u);

    grid->doneAction();
    // Gives null as long as the grid is on top, so it serves both as the condition to wait for and
    // as the way to reach the editor afterwards.
    auto editorShown = [&] {
        return std::dynamic_pointer_cast<XQPhotoEditorViewController>(picker->topViewController());
    };
    ASSERT_TRUE(waitFor([&] { return editorShown() != nullptr; }));
    settle();
    std::vector<int> widths;
    for (const auto& asset : editorShown()->imageArray())
        widths.push_back(asset.fullScreenImage->pixelWidth());
    // Each width is 40 plus the index from `order`: 5, 0, 7, 2, 6, 1 become 45, 40, 47, 42, 46,
    // 41. The refused photo 3 would show up as 43.
    EXPECT_EQ(widths, (std::vector<int>{45, 40, 47, 42, 46, 41})) << "picture i is 40 + i pixels wide";
}

TEST_F(AlbumGridTest, ScreenshotsOfTheGridWithTheCameraTile)
{
    ASSERT_TRUE(kit::media::installSampleLibrary(kit::AssetsLibrary::libraryFolder()));
    for (auto [preset, width] : kPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        auto picker = ZPKImagePickerController::initImagePicker();
        picker->maximumImagesCount = 6;
        picker->setMediaTypes({kUTTypeImage});
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        // The indices are album positions and do not count the camera tile, so each tick shows one
        // tile further on: position 1 in slot 2 of row 0, positions 4 and 6 in slots 1 and 3 of
        // row 1.
        for (size_t index : {size_t(4), size_t(1), size_t(6)})
            grid->toggleAssetAtIndex(index);
        settle();
        // The shots of the trends grid go to the same folder, and the different name keeps the two
        // sets from overwriting each other.
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/picker-grid-camera-" +
                                                          std::to_string(int(width)) + ".png"));
        picker_->dismissViewController(false);
        settle();
    }
}

} // namespace
