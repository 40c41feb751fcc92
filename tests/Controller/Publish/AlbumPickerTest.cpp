// The album picker's least form over the photo library's folder: pictures in order, the most that
// may be picked, upright full-resolution pictures handed to the composer, and the cancel.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"

#include "ui/ZPKImagePickerController.h"
#include "Controller/Publish/KQPostReplyViewController.h"
#include "ui/XQDoneButton.h"
#include "kit/base/Files.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/ui/NavigationController.h"

namespace {

using publish_test::PublishTest;

class AlbumTest : public PublishTest {
protected:
    // The camera roll holds a 4032 x 3024 camera photo, a PNG, a landscape and a portrait picture.
    void fillCameraRoll()
    {
        std::string roll = kit::AssetsLibrary::cameraRollFolder();
        ASSERT_TRUE(kit::files::makeFolders(roll));
        auto big = kit::Image::withColor(kit::Color::fromRGB255(120, 80, 40), {4032, 3024}, 1);
        ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(roll, "a-camera.jpg"), big->jpegData(0.8)));
        auto png = kit::Image::withColor(kit::Color::fromRGB255(20, 180, 90), {300, 300}, 1);
        ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(roll, "b-shot.png"), png->pngData()));
        auto wide = kit::Image::withColor(kit::Color::fromRGB255(60, 60, 200), {640, 360}, 1);
        ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(roll, "c-wide.jpg"), wide->jpegData(0.8)));
        auto tall = kit::Image::withColor(kit::Color::fromRGB255(200, 60, 60), {360, 640}, 1);
        ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(roll, "d-tall.jpg"), tall->jpegData(0.8)));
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
    EXPECT_EQ(picker->mode(), ZPKImagePickerController::Mode::reply);
    EXPECT_EQ(picker->maximumImagesCount(), 2u); // 4 attached, 6 at most
    std::vector<std::string> names;
    for (const auto& path : picker->assetPaths())
        names.push_back(path.substr(path.rfind('/') + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"a-camera.jpg", "b-shot.png", "c-wide.jpg", "d-tall.jpg"}));
    picker->toggleAssetAtIndex(3);
    picker->toggleAssetAtIndex(0);
    picker->toggleAssetAtIndex(1); // a third is refused
    EXPECT_EQ(picker->pickedIndexes(), (std::vector<size_t>{3, 0}));
    picker->loadViewIfNeeded();
    ASSERT_TRUE(picker->doneButton());
    EXPECT_EQ(picker->doneButton()->number(), 2u);
    picker->finishPicking();
    settle();
    ASSERT_EQ(composer->picArray().size(), 6u);
    EXPECT_EQ(composer->picArray()[4]->size(), (kit::Size{360, 640}));
    EXPECT_EQ(composer->picArray()[5]->size(), (kit::Size{4032, 3024})); // full resolution
    EXPECT_TRUE(composer->tagImageModelArray()->at(5)->tagModelArray.empty());
    EXPECT_FALSE(owner->presentedViewController());

    // Cancelling closes the picker and adds nothing.
    composer->deleteImage(*kit::Button::buttonWithType(kit::Button::Type::custom));
    composer->showPhotoLibraryPicker();
    settle();
    picker = composer->imagePicker();
    ASSERT_TRUE(picker);
    picker->cancel();
    settle();
    EXPECT_FALSE(owner->presentedViewController());
    EXPECT_EQ(composer->picArray().size(), 5u);
}

} // namespace
