#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Controller/Account/AccountFixture.h"

#include "Controller/Picker/ZPKAssetTablePicker.h"
#include "Controller/Picker/ZPKImagePickerController.h"
#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/SampleLibrary.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace {

// The three phone widths the screens are looked at.
const std::vector<std::pair<kit::Screen::Preset, double>> kPhones = {
    {kit::Screen::Preset::compact, 320}, {kit::Screen::Preset::standard, 375}, {kit::Screen::Preset::large, 414}};

class ResultCatcher final : public ZPKImagePickerControllerDelegate {
public:
    bool imagePickerControllerDidFinishPickingMediaWithInfo(ZPKImagePickerController&,
                                                            const std::vector<ZPKPickedInfo>& info) override
    {
        results.push_back(info);
        return true;
    }
    std::vector<std::vector<ZPKPickedInfo>> results;
};

class AlbumPickerTest : public account_test::AccountTest {
protected:
    const char* homeTag() const override { return "picker"; }

    void SetUp() override
    {
        AccountTest::SetUp();
        ZPKConsole::resetForTesting();
        kit::AssetsLibrary::setSeedsSampleLibrary(false);
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    }
    void TearDown() override
    {
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
        ZPKConsole::resetForTesting();
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        AccountTest::TearDown();
    }
    void releaseScreens() override
    {
        picker_.reset();
        AccountTest::releaseScreens();
    }

    // A picture of w x h pixels in an album folder, dated `date`, with an EXIF orientation.
    std::string addPicture(const std::string& album, const std::string& name, int w, int h, double date,
                           int exifOrientation = 1)
    {
        std::string folder = kit::files::join(kit::AssetsLibrary::libraryFolder(), album);
        kit::files::makeFolders(folder);
        std::string path = kit::files::join(folder, name);
        kit::ImageContext context({double(w), double(h)}, true, 1);
        context.canvas().fillRect({0, 0, double(w) / 2, double(h)}, kit::Color::fromRGB255(200, 80, 40));
        EXPECT_TRUE(kit::media::writeJpegWithOrientation(*context.image(), path, exifOrientation));
        kit::files::setModificationDate(path, date);
        return path;
    }

    // Presents the picker and waits until the album list has opened album 0 in the grid: the albums
    // are read off the main thread, and the list opens the first one 0.25 s (virtual) later.
    std::shared_ptr<ZPKAssetTablePicker> present(std::shared_ptr<ZPKImagePickerController> picker)
    {
        picker_ = std::move(picker);
        nav_->presentViewController(picker_, false);
        settle();
        auto grid = [&] { return std::dynamic_pointer_cast<ZPKAssetTablePicker>(picker_->topViewController()); };
        for (int i = 0; i < 100 && !grid(); ++i) {
            waitFor([&] { return grid() != nullptr; }, 0.1);
            advance(0.3);
            settle();
        }
        EXPECT_TRUE(grid());
        return grid();
    }

    // The alert showing in a window of its own, if any.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    std::shared_ptr<ZPKImagePickerController> picker_;
};

TEST_F(AlbumPickerTest, InitialisersSetTheirFlagsOnTheCommonBase)
{
    auto editor = kit::create<kit::ViewController>();
    struct Case {
        const char* name;
        std::shared_ptr<ZPKImagePickerController> picker;
        std::function<bool(const ZPKImagePickerController&)> flag;
    };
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
        EXPECT_EQ(c.picker->maximumImagesCount, 4);
        EXPECT_TRUE(c.picker->returnsImage);
        EXPECT_FALSE(c.picker->returnsOriginalImage);
        ASSERT_TRUE(c.picker->albumPicker());
        EXPECT_TRUE(c.picker->albumPicker()->donotAddRefresh());
        EXPECT_EQ(c.picker->mediaTypes(), (std::vector<std::string>{kUTTypeImage, kUTTypeMovie}));
    }

    // onOrder is one flag for every picker.
    cases[0].picker->setOnOrder(true);
    EXPECT_TRUE(cases[1].picker->onOrder());
}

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
        auto asset = ZPKAsset::make(nullptr, {});
        EXPECT_EQ(picker->shouldSelectAsset(*asset, c.previous), c.allowed);
        auto alert = visibleAlert();
        if (c.allowed) {
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message().value_or(""), "最多选择" + std::to_string(c.maximum) + "张图片，已超出上限");
            EXPECT_EQ(alert->actions()[0]->title(), "确定");
            alert->tapActionAtIndex(0);
            settle();
        }
    }
}

// The camera roll leads even when empty; other albums follow when they hold anything; the first
// album opens at once in the grid.
TEST_F(AlbumPickerTest, AlbumOrderTitlesAndTheFirstAlbumOpens)
{
    kit::files::makeFolders(kit::files::join(kit::AssetsLibrary::libraryFolder(), "Camera Roll"));
    addPicture("Sneakers", "a.jpg", 64, 48, 1000);
    addPicture("Sneakers", "b.jpg", 64, 48, 2000);
    addPicture("Streets", "c.jpg", 64, 48, 3000);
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
    EXPECT_EQ(picker->library.lock(), albums->library);

    // Later reloads only refresh the list behind the grid.
    albums->reloadTableViewWithAssetsGroup();
    settle();
    EXPECT_EQ(picker->viewControllers().size(), 2u);
}

TEST_F(AlbumPickerTest, DeniedAccessShowsTheAuthorisationAlertAndAnEmptyUntitledList)
{
    kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::denied);
    picker_ = ZPKImagePickerController::initImagePicker();
    nav_->presentViewController(picker_, false);
    ASSERT_TRUE(waitFor([&] { return visibleAlert() != nullptr; }));
    auto alert = visibleAlert();
    EXPECT_EQ(alert->alertTitle().value_or(""), "相册授权");
    EXPECT_EQ(alert->message().value_or(""), "没有权限访问您的照片，请在“设置－隐私－照片”中允许使用");
    EXPECT_TRUE(picker_->albumPicker()->assetGroups.empty());
    EXPECT_EQ(picker_->albumPicker()->navigationItem().title(), "");
    EXPECT_EQ(picker_->viewControllers().size(), 1u);
}

// Ticks in the grid reach the delegate in ticking order (onOrder) with the picture each asks for.
TEST_F(AlbumPickerTest, ResultsFollowTheFlagsAndTheTickingOrder)
{
    addPicture("Camera Roll", "wide.jpg", 80, 40, 1000);
    // Stored 80 x 40, shown upright as 40 x 80 (EXIF 6: turn right).
    addPicture("Camera Roll", "turned.jpg", 80, 40, 2000, 6);

    struct Case {
        const char* name;
        bool returnsImage;
        bool returnsOriginalImage;
        bool onOrder;
    };
    const std::vector<Case> cases = {
        {"full-screen, ticking order", true, false, true},
        {"full resolution with orientation, grid order", true, true, false},
        {"no pictures", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto catcher = std::make_shared<ResultCatcher>();
        auto picker = ZPKImagePickerController::initImagePicker();
        picker->imagePickerDelegate = catcher;
        picker->returnsImage = c.returnsImage;
        picker->returnsOriginalImage = c.returnsOriginalImage;
        picker->setOnOrder(c.onOrder);
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->elcAssets().size(), 2u);
        // Newest first: [turned, wide]; tick wide first.
        grid->toggleAssetAtIndex(1);
        grid->toggleAssetAtIndex(0);
        grid->doneAction();
        ASSERT_EQ(catcher->results.size(), 1u);
        const auto& infos = catcher->results[0];
        ASSERT_EQ(infos.size(), 2u);
        const ZPKPickedInfo& turned = c.onOrder ? infos[1] : infos[0];
        EXPECT_EQ(turned.mediaType, "ALAssetTypePhoto");
        ASSERT_TRUE(turned.referenceURL);
        EXPECT_NE(turned.referenceURL->find("assets-library://asset/"), std::string::npos);
        if (!c.returnsImage) {
            EXPECT_FALSE(turned.originalImage);
        } else if (c.returnsOriginalImage) {
            ASSERT_TRUE(turned.originalImage);
            EXPECT_EQ(turned.originalImage->size(), (kit::Size{80, 40}));
            EXPECT_EQ(turned.orientation, kit::ImageOrientation::right);
        } else {
            ASSERT_TRUE(turned.originalImage);
            EXPECT_EQ(turned.originalImage->size(), (kit::Size{40, 80}));
            EXPECT_EQ(turned.orientation, kit::ImageOrientation::up);
        }
        picker_->dismissViewController(false);
        settle();
    }
}

TEST_F(AlbumPickerTest, WithoutADelegateThePickerFallsBackToItsRoot)
{
    addPicture("Camera Roll", "a.jpg", 64, 48, 1000);
    auto picker = ZPKImagePickerController::initImagePicker();
    auto grid = present(picker);
    ASSERT_TRUE(grid);
    grid->toggleAssetAtIndex(0);
    grid->doneAction();
    settle();
    EXPECT_EQ(picker->topViewController(), picker->albumPicker());

    picker_->dismissViewController(false);
    settle();

    // A refused tick leaves the asset unticked and the console's count as it was.
    auto full = ZPKImagePickerController::initImagePicker();
    full->maximumImagesCount = 0;
    auto again = present(full);
    ASSERT_TRUE(again);
    again->toggleAssetAtIndex(0);
    EXPECT_FALSE(again->elcAssets()[0]->selected());
    EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), 0);
    ASSERT_TRUE(visibleAlert());
    visibleAlert()->tapActionAtIndex(0);
    settle();
}

TEST_F(AlbumPickerTest, ScreenshotsOfTheAlbumListAndTheGrid)
{
    ASSERT_TRUE(kit::media::installSampleLibrary(kit::AssetsLibrary::libraryFolder()));
    for (auto [preset, width] : kPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        window_->setFrame(kit::Screen::mainScreen().bounds());
        auto picker = ZPKImagePickerController::initTrendsPhoto();
        picker->maximumImagesCount = 6;
        picker->setMediaTypes({kUTTypeImage});
        auto grid = present(picker);
        ASSERT_TRUE(grid);
        grid->toggleAssetAtIndex(2);
        grid->toggleAssetAtIndex(0);
        settle();
        std::string w = std::to_string(int(width));
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/picker-grid-" + w + ".png"));
        picker->popViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/picker-albums-" + w + ".png"));
        auto albums = picker->albumPicker();
        ASSERT_GE(albums->assetGroups.size(), 3u);
        EXPECT_EQ(kit::testing::textOf(*albums->tableView()->visibleCells().at(0)->textLabel()).rfind("相机胶卷 (", 0),
                  0u);
        picker_->dismissViewController(false);
        settle();
    }
}

} // namespace
