// The composers' album picker over the photo library: pictures only, in ticking order, at most the
// room the composer has left, upright pictures handed through the tag editor to the composer, and
// the cancel.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"

#include "Tools/Pictures/XQPhotoTagEditViewController.h"
#include "Tools/Pictures/ZPKAssetTablePicker.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Tools/Compose/KQPostReplyViewController.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/SampleLibrary.h"
#include "kit/ui/NavigationController.h"

namespace {

using publish_test::PublishTest;

class AlbumTest : public PublishTest {
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        ZPKConsole::resetForTesting();
        kit::AssetsLibrary::setSeedsSampleLibrary(false);
        kit::AssetsLibrary::setAuthorizationStatus(kit::AuthorizationStatus::authorized);
    }
    void TearDown() override
    {
        ZPKConsole::resetForTesting();
        PublishTest::TearDown();
    }

    // A picture of w x h pixels in the camera roll, dated `date` (newest first in the grid), with an
    // EXIF orientation.
    void addPicture(const std::string& name, int w, int h, double date, int exifOrientation = 1)
    {
        std::string folder = kit::files::join(kit::AssetsLibrary::libraryFolder(), "Camera Roll");
        ASSERT_TRUE(kit::files::makeFolders(folder));
        std::string path = kit::files::join(folder, name);
        kit::ImageContext context({double(w), double(h)}, true, 1);
        context.canvas().fillRect({0, 0, double(w) / 2, double(h)}, kit::Color::fromRGB255(200, 80, 40));
        ASSERT_TRUE(kit::media::writeJpegWithOrientation(*context.image(), path, exifOrientation));
        kit::files::setModificationDate(path, date);
    }

    // The camera roll holds a 4032 x 3024 camera photo, a square, a landscape and a portrait picture
    // stored sideways (640 x 360 with EXIF 6, upright 360 x 640), newest first in that order.
    void fillCameraRoll()
    {
        addPicture("a-camera.jpg", 4032, 3024, 4000);
        addPicture("b-shot.jpg", 300, 300, 3000);
        addPicture("c-wide.jpg", 640, 360, 2000);
        addPicture("d-tall.jpg", 640, 360, 1000, 6);
    }

    // Waits until the picker's album list has opened the camera roll in the grid (albums are read
    // off the main thread and the first one opens a quarter second later on the virtual clock).
    std::shared_ptr<ZPKAssetTablePicker> gridOf(const std::shared_ptr<ZPKImagePickerController>& picker)
    {
        auto grid = [&] { return std::dynamic_pointer_cast<ZPKAssetTablePicker>(picker->topViewController()); };
        for (int i = 0; i < 100 && !grid(); ++i) {
            waitFor([&] { return grid() != nullptr; }, 0.1);
            kit::RunLoop::main().advance(0.3);
            settle();
        }
        // The grid reads its album off the main thread and fills on it.
        if (grid())
            EXPECT_TRUE(waitFor([&] { return grid()->isLoaded(); }));
        return grid();
    }
};

TEST_F(AlbumTest, PicksInOrderUpToTheRoomLeftAndHandsUprightPicturesToTheComposer)
{
    storageSandbox();
    fillCameraRoll();
    auto owner = kit::create<kit::ViewController>();
    push(owner);
    auto composer = KQPostReplyViewController::initWithThrendsId(2001);
    composer->setTopViewController(owner);
    owner->view()->addSubview(composer->view());
    composer->placeInHost();
    composer->addTagImages({tagged(20, 20), tagged(21, 21), tagged(22, 22), tagged(23, 23)});

    composer->showPhotoLibraryPicker();
    settle();
    auto picker = composer->imagePicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isNewsReply);
    EXPECT_EQ(picker->postReplyController.lock(), composer);
    EXPECT_EQ(picker->maximumImagesCount, 2); // 4 attached, 6 at most
    EXPECT_TRUE(picker->returnsImage);
    EXPECT_TRUE(picker->returnsOriginalImage);
    EXPECT_TRUE(picker->onOrder());
    EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{kUTTypeImage}));
    auto grid = gridOf(picker);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->elcAssets().size(), 4u);
    grid->toggleAssetAtIndex(3);
    grid->toggleAssetAtIndex(0);
    grid->toggleAssetAtIndex(1); // a third is refused
    EXPECT_FALSE(grid->elcAssets()[1]->selected());
    EXPECT_EQ(ZPKConsole::mainConsole().numOfSelectedElements(), 2);
    // A reply's picks are tagged first: the tag editor opens on them, in ticking order, and only
    // its "next" hands them to the composer.
    grid->doneAction();
    auto tagEditor = [&] {
        return std::dynamic_pointer_cast<XQPhotoTagEditViewController>(picker->topViewController());
    };
    ASSERT_TRUE(waitFor([&] { return tagEditor() != nullptr; }));
    settle();
    EXPECT_EQ(composer->picArray().size(), 4u);
    ASSERT_EQ(tagEditor()->imageArray().size(), 2u);
    EXPECT_EQ(tagEditor()->imageArray()[0].fullScreenImage->size(), (kit::Size{360, 640})); // ticked first, upright
    const kit::Size wide = tagEditor()->imageArray()[1].fullScreenImage->size(); // the camera photo, screen-sized
    EXPECT_NEAR(wide.width / wide.height, 4.0 / 3.0, 0.01);
    tagEditor()->nextButtonTaped();
    settle();
    ASSERT_EQ(composer->picArray().size(), 6u);
    // Red is the stored picture's left half: the top of the upright tall one, the left of the other.
    auto redAt = [](const kit::ImagePtr& picture, double fx, double fy) {
        kit::Color c = picture->pixelColor(int(fx * picture->pixelWidth()), int(fy * picture->pixelHeight()));
        return c.red > 0.5 && c.green < 0.5;
    };
    EXPECT_TRUE(redAt(composer->picArray()[4], 0.9, 0.1));
    EXPECT_FALSE(redAt(composer->picArray()[4], 0.9, 0.9));
    EXPECT_TRUE(redAt(composer->picArray()[5], 0.1, 0.9));
    EXPECT_FALSE(redAt(composer->picArray()[5], 0.9, 0.1));
    EXPECT_TRUE(composer->tagImageModelArray()->at(5)->tagModelArray.empty());
    EXPECT_FALSE(owner->presentedViewController());

    // Cancelling closes the picker and adds nothing.
    composer->deleteImage(*kit::Button::buttonWithType(kit::Button::Type::custom));
    composer->showPhotoLibraryPicker();
    settle();
    picker = composer->imagePicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumImagesCount, 1);
    ASSERT_TRUE(gridOf(picker));
    picker->cancelImagePicker();
    settle();
    EXPECT_FALSE(owner->presentedViewController());
    EXPECT_EQ(composer->picArray().size(), 5u);
}

TEST_F(AlbumTest, PickedInfosBecomeUntaggedUprightModels)
{
    // A picture without a representation's image is left out; a sideways one is drawn upright.
    auto sideways = kit::Image::withColor(kit::Color::fromRGB255(10, 20, 30), {80, 40}, 1);
    std::vector<ZPKPickedInfo> infos(3);
    infos[0].originalImage = sideways;
    infos[0].orientation = kit::ImageOrientation::right;
    infos[2].originalImage = sideways;
    auto models = ZPKImagePickerController::tagImagesForInfos(infos);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]->image->size(), (kit::Size{40, 80}));
    EXPECT_EQ(models[0]->image->orientation(), kit::ImageOrientation::up);
    EXPECT_EQ(models[1]->image, sideways);
    EXPECT_TRUE(models[0]->tagModelArray.empty());
}

} // namespace
