/*
 * Lists the picture files below the home folder's "Pictures", shows them in a four-column grid and
 * hands the picked ones to a composer held weakly. One index ties the state together: position i
 * in assetPaths_ is tile i in tiles_ and the value stored in picked_, so the list must be filled
 * before viewDidLoad builds the grid and keep its order afterwards. Taps go through
 * toggleAssetAtIndex to updateMarks; finishPicking or cancel ends the session.
 */
#include "ui/ZPKImagePickerController.h"

#include <algorithm>
#include <cmath>

#include "ui/XQDoneButton.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

namespace {

bool zpkIsPictureFile(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The name must be longer than the ending: a file called just ".jpg" does not count, while
    // "IMG.JPG" does after lower-casing.
    for (const char* ext : {".jpg", ".jpeg", ".png"})
        if (lower.size() > std::string(ext).size() && lower.ends_with(ext))
            return true;
    return false;
}

} // namespace

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerHeaderPhoto()
{
    auto picker = kit::create<ZPKImagePickerController>();
    picker->isPickerHeaderPhoto = true;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initEditGoods(int64_t goodsId)
{
    auto picker = kit::create<ZPKImagePickerController>();
    picker->editGoodsId = goodsId;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithPublish(
    std::weak_ptr<XQTagImagesReceiver> composer)
{
    auto picker = kit::create<ZPKImagePickerController>(Mode::publish, std::move(composer));
    picker->loadAssetPaths();
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithReply(
    std::weak_ptr<XQTagImagesReceiver> composer)
{
    auto picker = kit::create<ZPKImagePickerController>(Mode::reply, std::move(composer));
    picker->loadAssetPaths();
    return picker;
}

void ZPKImagePickerController::loadAssetPaths()
{
    assetPaths_.clear();
    // The photo library's folder (the albums' folders below it).
    std::string root = kit::files::join(kit::files::home(), "Pictures");
    // Hidden entries are left out at any depth: "Trip/.cache/a.jpg" fails the "/." test and
    // ".a.jpg" the first-character test. relative[0] exists because the ending test has already
    // passed.
    for (const auto& relative : kit::files::enumerate(root, kit::files::Recursion::deep))
        if (zpkIsPictureFile(relative) && relative.find("/.") == std::string::npos && relative[0] != '.')
            assetPaths_.push_back(kit::files::join(root, relative));
}

void ZPKImagePickerController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("相机胶卷");
    view()->setBackgroundColor(kit::Color::whiteColor());
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The screen owns the buttons that keep these actions, so the actions reach it through a weak
    // pointer and form no cycle.
    auto picker = [weak] { return std::static_pointer_cast<ZPKImagePickerController>(weak.lock()); };
    navigationItem().setLeftBarButtonItem(
        kit::BarButtonItem::makeWithTitle("取消", kit::BarButtonItem::Style::plain, [picker] {
            if (auto self = picker())
                self->cancel();
        }));
    doneButton_ = XQDoneButton::buttonWithType(kit::Button::Type::custom);
    doneButton_->setFrame({0, 0, 44, 44});
    doneButton_->setTitle("完成", kit::ControlState::normal);
    doneButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    doneButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
    doneButton_->addTarget(
        [picker] {
            if (auto self = picker())
                self->finishPicking();
        },
        kit::ControlEvents::touchUpInside);
    doneButton_->increaseNum(picked_.size());
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::makeWithCustomView(doneButton_));
    buildGrid();
    updateMarks();
}

void ZPKImagePickerController::buildGrid()
{
    const double w = kit::Screen::mainScreen().bounds().size.width;
    // Five gaps: two at the edges and three between tiles. Were kGap 4 on a screen 320 wide, a
    // side would be (320 - 20) / 4 = 75, and tile 5, in column 1 of row 1, would start at x = y =
    // 4 + 79 = 83.
    const double side = (w - 5 * kGap) / 4;
    grid_ = kit::ScrollView::create(view()->bounds());
    grid_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    view()->addSubview(grid_);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    for (size_t i = 0; i < assetPaths_.size(); ++i) {
        auto tile = kit::Button::buttonWithType(kit::Button::Type::custom);
        tile->setFrame({kGap + static_cast<double>(i % 4) * (side + kGap),
                        kGap + static_cast<double>(i / 4) * (side + kGap), side, side});
        tile->setBackgroundColor(XQTheme::line);
        tile->setClipsToBounds(true);
        tile->addTarget(
            [weak, i] {
                if (auto self = std::static_pointer_cast<ZPKImagePickerController>(weak.lock()))
                    self->toggleAssetAtIndex(i);
            },
            kit::ControlEvents::touchUpInside);
        grid_->addSubview(tile);
        tiles_.push_back(tile);
        // Thumbnails are made off the main thread.
        std::string path = assetPaths_[i];
        // The work copies the path and holds the tile weakly, so it needs nothing from the screen;
        // a tile gone by then is skipped. The tile is changed only back on the main thread.
        std::weak_ptr<kit::Button> weakTile = tile;
        kit::dispatch::async([path, weakTile, side] {
            auto image = kit::Image::fromFile(path);
            auto thumb = image ? image->resized({side, side}) : nullptr;
            kit::dispatch::main([weakTile, thumb] {
                if (auto t = weakTile.lock())
                    t->setBackgroundImage(thumb, kit::ControlState::normal);
            });
        });
    }
    // Rounding up counts a part-filled row: 9 files give 3 rows; no files give 0 rows and a height
    // of one gap.
    double rows = std::ceil(static_cast<double>(assetPaths_.size()) / 4);
    grid_->setContentSize({w, kGap + rows * (side + kGap)});
}

void ZPKImagePickerController::toggleAssetAtIndex(size_t index)
{
    if (index >= assetPaths_.size())
        return;
    // Picks stay in tap order: from 3, 7, 5 a second tap on 7 leaves 3, 5. At maximumImagesCount_
    // a new tile is ignored, but a picked one can still be removed.
    auto it = std::find(picked_.begin(), picked_.end(), index);
    if (it != picked_.end())
        picked_.erase(it);
    else if (picked_.size() < maximumImagesCount_)
        picked_.push_back(index);
    updateMarks();
}

void ZPKImagePickerController::updateMarks()
{
    for (size_t i = 0; i < tiles_.size(); ++i) {
        bool on = std::find(picked_.begin(), picked_.end(), i) != picked_.end();
        tiles_[i]->layer().setBorderWidth(on ? 3 : 0);
        tiles_[i]->layer().setBorderColor(XQTheme::theme);
    }
    // Passes the total, not a difference. Before the view loads there is no button and no tile, so
    // a call then draws nothing.
    if (doneButton_)
        doneButton_->increaseNum(picked_.size());
}

void ZPKImagePickerController::finishPicking()
{
    std::vector<std::shared_ptr<XQTagImageModel>> models;
    for (size_t index : picked_) {
        auto image = kit::Image::fromFile(assetPaths_[index]);
        // A file that fails to load is skipped, so the composer may get fewer pictures than were
        // picked, even an empty list.
        if (!image)
            continue;
        auto model = std::make_shared<XQTagImageModel>();
        model->image = image;
        models.push_back(model);
    }
    // Keeps the screen alive to the end of the method, since the composer's call or the dismissal
    // may drop the last other reference.
    auto keep = shared_from_this();
    if (auto composer = composer_.lock())
        composer->addTagImages(models);
    dismissViewController(true);
}

void ZPKImagePickerController::cancel()
{
    auto keep = shared_from_this();
    // With a live delegate the screen does not dismiss itself; closing it is left to the delegate.
    if (auto delegate = delegate_.lock()) {
        delegate->zpkImagePickerControllerDidCancel(*this);
        return;
    }
    dismissViewController(true);
}
