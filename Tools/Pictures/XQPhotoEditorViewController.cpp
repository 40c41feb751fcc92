/*
 * Runs the picture editor screen: it holds the pictures and their tag records, owns the top,
 * content and bottom controllers, and passes messages between them as their delegate. A factory
 * fills the lists, the controllers are made on first use, and viewDidLoad stacks their views.
 * Pictures, records, thumbnails, zoom views and effect choices sit in parallel lists matched by
 * index, so adding, swapping and removing must keep them in step. Finishing bakes the pictures off
 * the main thread, writes the results into the records back on the main thread, and gives these to
 * a waiting receiver or a preview.
 */
#include "Tools/Pictures/XQPhotoEditorViewController.h"

#include <algorithm>
#include <cstdio>

#include "Tools/Pictures/XQPhotoEditorBottomController.h"
#include "Tools/Pictures/XQPhotoEditorContentController.h"
#include "Tools/Pictures/XQPhotoEditorTopController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Util/VexorConstants.h"
#include "View/Editor/XQHollowView.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilHud.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"
#include "ui/RZNavigationBaseViewController.h"

namespace {

// Fade-out time of the sticker guide, in seconds.
constexpr double kEditorGuideFade = 0.5;
// Width and height of the guide picture, in points.
constexpr double kEditorGuideSide = 100;

} // namespace

// --- Making -----------------------------------------------------------------------------------------

XQPhotoEditorViewController::XQPhotoEditorViewController()
{
    margin_ = 10;
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // The editing area is a square inset by the margin on both sides: a screen 320 points wide
    // gives 320 - 2 * 10 = 300 for width_ and height_. Tag positions and selected areas are later
    // worked out from these two values.
    width_ = float(screen.width - 2 * margin_);
    height_ = width_;
    setNavgationBarStyle(XQBarStyle::untouched);
}

// The records are built after the pictures are converted, because initTagImageArray makes one per
// entry of imageArray_ and skipped assets must not get one.
std::shared_ptr<XQPhotoEditorViewController> XQPhotoEditorViewController::initWithALAssetArray(
    const std::vector<kit::AssetPtr>& assets)
{
    auto editor = kit::create<XQPhotoEditorViewController>();
    editor->transitionALAsset(assets);
    editor->initTagImageArray();
    return editor;
}

// Pictures without a full-screen image are dropped here, so the result can hold fewer entries than
// were passed in. The list is taken by value, which lets the kept ones be moved.
std::shared_ptr<XQPhotoEditorViewController> XQPhotoEditorViewController::initWithAssets(std::vector<XQAsset> assets)
{
    auto editor = kit::create<XQPhotoEditorViewController>();
    for (auto& asset : assets)
        if (asset.fullScreenImage)
            editor->imageArray_.push_back(std::move(asset));
    editor->initTagImageArray();
    return editor;
}

// Does not call initTagImageArray: transitionTagImageArray fills both lists itself, and rebuilding
// the records would lose the tags they bring.
std::shared_ptr<XQPhotoEditorViewController> XQPhotoEditorViewController::initWithTagImageModelArray(
    const std::vector<std::shared_ptr<XQTagImageModel>>& models)
{
    auto editor = kit::create<XQPhotoEditorViewController>();
    editor->transitionTagImageArray(models);
    return editor;
}

std::shared_ptr<XQPhotoEditorViewController> XQPhotoEditorViewController::self()
{
    // Works only while a shared_ptr owns the editor, so it can't be used in the constructor. That
    // is why the delegates are set in the lazy getters below.
    return kit::sharedFrom(this);
}

void XQPhotoEditorViewController::transitionALAsset(const std::vector<kit::AssetPtr>& assets)
{
    for (const auto& asset : assets) {
        // A null asset or one without a representation is skipped, as is one whose full-screen
        // image is missing, so imageArray_ has no gaps and later code can count on a picture at
        // each index.
        if (!asset || !asset->defaultRepresentation())
            continue;
        XQAsset picked;
        picked.fullScreenImage = asset->defaultRepresentation()->fullScreenImage();
        picked.thumbnail = asset->thumbnail();
        if (picked.fullScreenImage)
            imageArray_.push_back(std::move(picked));
    }
}

void XQPhotoEditorViewController::initTagImageArray()
{
    // Starts from nothing and gives each picture a fresh record that shares its image. Tags held
    // in earlier records are lost, so this belongs to setup.
    tagImageArray_.clear();
    for (const auto& asset : imageArray_) {
        auto record = std::make_shared<XQTagImageModel>();
        record->image = asset.fullScreenImage;
        tagImageArray_.push_back(record);
    }
}

void XQPhotoEditorViewController::transitionTagImageArray(const std::vector<std::shared_ptr<XQTagImageModel>>& models)
{
    // Starting at -1 makes the first new tag id 0 when the models hold no tags. With ids 3 and 7
    // the largest is 7 and the next id becomes 8, so new tags can't clash with restored ones.
    int32_t largest = -1;
    for (const auto& model : models) {
        if (!model || !model->image)
            continue;
        XQAsset asset;
        asset.fullScreenImage = model->image;
        imageArray_.push_back(asset);
        // The editor works on its own record, so replacing the image or the selected area later
        // leaves the caller's record as it was.
        auto copy = std::make_shared<XQTagImageModel>(*model);
        tagImageArray_.push_back(copy);
        for (const auto& tag : model->tagModelArray)
            largest = std::max(largest, int32_t(tag.tagId));
    }
    tagIdGen_ = largest + 1;
}

// --- Parts -----------------------------------------------------------------------------------------

std::shared_ptr<XQPhotoEditorTopController> XQPhotoEditorViewController::topContainerController()
{
    if (!topContainerController_) {
        topContainerController_ = XQPhotoEditorTopController::create();
        // Set right after creation so the bar has its delegate before anyone else can use it. The
        // bar holds it weakly, so the editor and the bar don't keep each other alive.
        topContainerController_->delegate = std::static_pointer_cast<XQPhotoEditorTopControllerDelegate>(self());
    }
    return topContainerController_;
}

std::shared_ptr<XQPhotoEditorContentController> XQPhotoEditorViewController::contentController()
{
    if (!contentController_) {
        contentController_ = XQPhotoEditorContentController::create();
        contentController_->delegate = std::static_pointer_cast<XQPhotoEditorContentControllerDelegate>(self());
    }
    return contentController_;
}

std::shared_ptr<XQPhotoEditorBottomController> XQPhotoEditorViewController::bottomController()
{
    if (!bottomController_) {
        bottomController_ = XQPhotoEditorBottomController::create();
        bottomController_->delegate = std::static_pointer_cast<XQPhotoEditorBottomControllerDelegate>(self());
        // Sized from the pictures present at this moment, one -1 for each. The pictures must
        // therefore be loaded before the first call; addAssets appends an entry for those that
        // come later.
        bottomController_->effectSelectedArray.assign(imageArray_.size(), -1);
    }
    return bottomController_;
}

std::shared_ptr<kit::View> XQPhotoEditorViewController::topContainerView()
{
    return topContainerController()->topContainerView();
}

std::shared_ptr<ZPKImagePickerController> XQPhotoEditorViewController::picker() const
{
    // Null when the editor has no navigation controller or sits in one of another type, so callers
    // must check the result.
    return std::dynamic_pointer_cast<ZPKImagePickerController>(navigationController());
}

const XQAsset* XQPhotoEditorViewController::currentAsset() const
{
    // An index out of range, including any index into an empty list, gives null. The pointer leads
    // into imageArray_ itself, so don't keep it across adding or removing pictures.
    if (currentIndex_ < 0 || size_t(currentIndex_) >= imageArray_.size())
        return nullptr;
    return &imageArray_[size_t(currentIndex_)];
}

std::shared_ptr<XQTagImageModel> XQPhotoEditorViewController::currentTagImageModel() const
{
    if (currentIndex_ < 0 || size_t(currentIndex_) >= tagImageArray_.size())
        return nullptr;
    return tagImageArray_[size_t(currentIndex_)];
}

std::shared_ptr<XQZoomImageView> XQPhotoEditorViewController::currentZoomImageView()
{
    // Checked against the zoom list's own length rather than that of imageArray_, since the
    // content controller owns that list.
    auto& zooms = contentController()->zoomImageArray();
    if (currentIndex_ < 0 || size_t(currentIndex_) >= zooms.size())
        return nullptr;
    return zooms[size_t(currentIndex_)];
}

// --- Screen ---------------------------------------------------------------------------------------

void XQPhotoEditorViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(XQTheme::black);
    root->setAlpha(1);
    // The order of adding sets the stacking: the pictures lie at the bottom, with the top bar and
    // then the bottom bar above them.
    root->addSubview(contentController()->contentView());
    root->addSubview(topContainerView());
    root->addSubview(bottomController()->bottomContainerView());
    updateEffectScrollView();
}

void XQPhotoEditorViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
        navigation->setToolbarHidden(true, animated);
    }
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent);
}

void XQPhotoEditorViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    // While a sheet of the editor is presented over it, the editor will come back, so the
    // navigation bar stays hidden. It is shown again only when the editor really gives way to
    // another screen.
    if (!isInnerPresent_)
        if (auto navigation = navigationController())
            navigation->setNavigationBarHidden(false, animated);
}

void XQPhotoEditorViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    // With the edge swipe off, a sideways drag that begins at the screen's edge can't pop the
    // editor.
    if (auto navigation = navigationController())
        if (auto pop = navigation->interactivePopGestureRecognizer())
            pop->setEnabled(false);
    // The first-load key is looked up only if the guide is offered at all. When the guide shows,
    // the magnify animation waits until hideStickerGuideShow has faded it out, so the two don't
    // overlap.
    if (offersStickerGuide() && KQUtil::isFirstLoadForKey(std::string("kPublishFirstLoad"))) {
        stickerGuideShow();
        return;
    }
    contentController()->showMagnifyAnimation();
}

void XQPhotoEditorViewController::stickerGuideShow()
{
    kit::Rect screen = kit::Screen::mainScreen().bounds();
    stickerGuideWindow_ = kit::Window::create(screen);
    auto blur = kit::BlurView::create(screen);
    blur->setBlurTintColor(kit::Color::blackColor());
    blur->setAlpha(0.75);
    blur->setUserInteractionEnabled(true);
    // The editor owns the window, which holds the blur and its gesture. A strong reference in the
    // handler would close that circle and keep the editor alive.
    std::weak_ptr<XQPhotoEditorViewController> weak = self();
    blur->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto editor = weak.lock())
            editor->hideStickerGuideShow();
    }));
    stickerGuideWindow_->addSubview(blur);
    kit::Size pixels = kit::Screen::mainScreen().pixelSize();
    double d = 144;
    if (pixels.width == 640 && pixels.height == 960)
        d = 100;
    else if (pixels.width == 1242 && pixels.height == 2208)
        d = 174;
    auto guide = kit::ImageView::createWithImage(kit::Image::named("17_sticker_guide"));
    guide->setFrame({screen.size.width * 0.5 - 48, screen.size.height - 76 - d, kEditorGuideSide, kEditorGuideSide});
    stickerGuideWindow_->addSubview(guide);
    stickerGuideWindow_->layoutIfNeeded();
    stickerGuideWindow_->makeKeyAndVisible();
}

void XQPhotoEditorViewController::hideStickerGuideShow()
{
    // The local copy goes into the animation block, while the completion holds the window and the
    // editor weakly and copes with either being gone.
    auto window = stickerGuideWindow_;
    if (!window)
        return;
    std::weak_ptr<XQPhotoEditorViewController> weak = self();
    kit::ViewAnimation::animateWithDuration(
        kEditorGuideFade, [window] { window->setAlpha(0); },
        [weak, weakWindow = std::weak_ptr<kit::Window>(window)](bool) {
            auto shown = weakWindow.lock();
            if (shown)
                shown->setHidden(true);
            if (auto editor = weak.lock()) {
                // Lets go of the window only if it is still the one that faded, so a guide window
                // put up in the meantime isn't dropped.
                if (shown && editor->stickerGuideWindow_ == shown)
                    editor->stickerGuideWindow_.reset();
                editor->contentController()->showMagnifyAnimation();
            }
        });
}

// --- Pictures -------------------------------------------------------------------------------------

void XQPhotoEditorViewController::updateSelectedImageView(int64_t index)
{
    contentController()->addZoomImageAtIndex(index);
}

void XQPhotoEditorViewController::updateEffectScrollView()
{
    bottomController()->updateEffectScrollView();
}

void XQPhotoEditorViewController::removePhotosFromContentView()
{
    // Takes the zoom views off the screen but leaves them in the list, so their indexes stay valid
    // and they can be added back.
    for (const auto& zoom : contentController()->zoomImageArray())
        zoom->removeFromSuperview();
}

void XQPhotoEditorViewController::exchangeAllImageAtIndex(int64_t first, int64_t second)
{
    size_t count = imageArray_.size();
    // Bad or equal indexes leave the lists untouched. currentIndex_ isn't changed by a swap
    // either, so the caller must move it if the current picture should stay selected.
    if (first < 0 || second < 0 || size_t(first) >= count || size_t(second) >= count || first == second)
        return;
    auto a = size_t(first), b = size_t(second);
    auto& thumbs = topContainerController()->topImageArray();
    // This list belongs to the top bar, so its length is checked separately; the same goes for the
    // zoom views and effect choices below.
    if (a < thumbs.size() && b < thumbs.size())
        std::swap(thumbs[a], thumbs[b]);
    std::swap(imageArray_[a], imageArray_[b]);
    // Not checked again: tagImageArray_ must have the same length as imageArray_, which the
    // factories and the add and remove methods keep.
    std::swap(tagImageArray_[a], tagImageArray_[b]);
    auto& zooms = contentController()->zoomImageArray();
    if (a < zooms.size() && b < zooms.size())
        std::swap(zooms[a], zooms[b]);
    auto& effects = bottomController()->effectSelectedArray;
    if (a < effects.size() && b < effects.size())
        std::swap(effects[a], effects[b]);
    // The swapped views still carry their old tags, and zoomImageViewDidZoom finds the record
    // through the tag. Without renumbering, a zoom would be written to the other picture's record.
    refreshAllTag();
}

void XQPhotoEditorViewController::removeAllImageAtIndex(int64_t index)
{
    // A bad index changes nothing. After a removal the later entries move down by one, so in a
    // list of three, removing 1 turns entry 2 into entry 1. currentIndex_ is left for the caller
    // to correct.
    if (index < 0 || size_t(index) >= imageArray_.size())
        return;
    auto i = size_t(index);
    auto& thumbs = topContainerController()->topImageArray();
    if (i < thumbs.size())
        thumbs.erase(thumbs.begin() + std::ptrdiff_t(i));
    imageArray_.erase(imageArray_.begin() + std::ptrdiff_t(i));
    tagImageArray_.erase(tagImageArray_.begin() + std::ptrdiff_t(i));
    auto& zooms = contentController()->zoomImageArray();
    if (i < zooms.size()) {
        auto zoom = zooms[i];
        // Its stickers go with it.
        for (auto it = addedStickerArray_.begin(); it != addedStickerArray_.end();) {
            auto layer = zoom->stickerLayerView();
            // A sticker doesn't record its picture; the layer it sits on tells. The check has to
            // come before the zoom view is dropped from the list.
            if ((*it)->superview() == layer) {
                if (currentStickerView_ == *it)
                    currentStickerView_.reset();
                // Erasing invalidates the iterator, so the loop goes on from the one erase returns
                // and advances by hand only when nothing was removed.
                it = addedStickerArray_.erase(it);
            } else {
                ++it;
            }
        }
        zoom->removeFromSuperview();
        zooms.erase(zooms.begin() + std::ptrdiff_t(i));
    }
    auto& effects = bottomController()->effectSelectedArray;
    if (i < effects.size())
        effects.erase(effects.begin() + std::ptrdiff_t(i));
    refreshAllTag();
}

void XQPhotoEditorViewController::refreshAllTag()
{
    // Sets every thumbnail's and zoom view's tag to its index plus one: index 0 gets tag 1, index
    // 2 gets tag 3. Code that reads a tag subtracts one again.
    auto& thumbs = topContainerController()->topImageArray();
    for (size_t i = 0; i < thumbs.size(); ++i)
        thumbs[i]->setTag(int64_t(i) + 1);
    auto& zooms = contentController()->zoomImageArray();
    for (size_t i = 0; i < zooms.size(); ++i)
        zooms[i]->setTag(int64_t(i) + 1);
}

void XQPhotoEditorViewController::addAssetsArray(const std::vector<kit::AssetPtr>& assets)
{
    // Filters the assets just as transitionALAsset does, but goes through addAssets, because the
    // views may already exist and the maximum must hold.
    std::vector<XQAsset> converted;
    for (const auto& asset : assets) {
        if (!asset || !asset->defaultRepresentation())
            continue;
        XQAsset picked;
        picked.fullScreenImage = asset->defaultRepresentation()->fullScreenImage();
        picked.thumbnail = asset->thumbnail();
        if (picked.fullScreenImage)
            converted.push_back(std::move(picked));
    }
    addAssets(std::move(converted));
}

void XQPhotoEditorViewController::addAssets(std::vector<XQAsset> assets)
{
    // Never beyond the editor's maximum, whatever a picker hands over.
    size_t room = imageArray_.size() < kMaximumPictures ? kMaximumPictures - imageArray_.size() : 0;
    // Cuts from the end, so the earliest picks survive: with room for two, five pictures become
    // the first two. With no room the list becomes empty and the loops below do nothing.
    if (assets.size() > room)
        assets.resize(room);
    // Taken before appending, so it is the index of the first new picture: with three pictures
    // present, the new ones get 3, 4 and so on.
    size_t start = imageArray_.size();
    // Copied rather than moved, because the second loop still reads assets[k].
    for (auto& asset : assets)
        imageArray_.push_back(asset);
    auto top = topContainerController();
    auto content = contentController();
    auto bottom = bottomController();
    for (size_t k = 0; k < assets.size(); ++k) {
        int64_t i = int64_t(start + k);
        auto record = std::make_shared<XQTagImageModel>();
        record->image = assets[k].fullScreenImage;
        // The record goes in before the views are made, since zoomImageViewInitFrame ignores an
        // index that has no record yet.
        tagImageArray_.push_back(record);
        top->addAsset(assets[k], i);
        content->addAsset(assets[k], i);
        bottom->effectSelectedArray.push_back(-1);
    }
    top->updateAddImageButtonHidden();
    // Applies the current tag mode again so the new zoom views get the same tap setting as the old
    // ones. If the mode is on, this also starts the tag guide animation.
    tagButtonTaped(isTagActive_);
}

// --- Zoom views -----------------------------------------------------------------------------------

void XQPhotoEditorViewController::zoomImageViewInitFrame(kit::Point offset, double scale, int64_t index)
{
    if (index < 0 || size_t(index) >= tagImageArray_.size() || scale <= 0)
        return;
    // Dividing by the scale turns screen points into the picture's own coordinates. With width_
    // 300, scale 0.5 and offset x 50, the area starts at x = 100 and is 600 wide. A scale of zero
    // or less is refused above.
    auto& area = tagImageArray_[size_t(index)]->selectedArea;
    area = {float(offset.x / scale), float(offset.y / scale), float(width_ / scale), float(height_ / scale)};
}

void XQPhotoEditorViewController::zoomImageViewDidZoom(kit::Point relativeOffset, double relativeScale,
                                                       kit::Size originSize, XQZoomImageView& sender)
{
    // Tags start at 1, so a view whose tag is still 0 gives -1 and is turned away below.
    int64_t index = sender.tag() - 1;
    if (index < 0 || size_t(index) >= tagImageArray_.size())
        return;
    // Makes the thumbnail follow the large picture. The offset arrives as a fraction of the view,
    // so 0.25 on a thumbnail 60 points wide scrolls it by 15 points. If the cast finds no such
    // thumbnail, the record is still updated.
    if (auto thumb = std::dynamic_pointer_cast<XQZoomImageView>(
            topContainerController()->thumbnailZoomImageViewWithIndex(sender.tag()))) {
        thumb->setScale(relativeScale);
        kit::Size size = thumb->frame().size;
        thumb->scrollView()->setContentOffset({relativeOffset.x * size.width, relativeOffset.y * size.height});
    }
    auto scroll = sender.scrollView();
    double z = scroll->zoomScale();
    if (z <= 0)
        return;
    kit::Point o = scroll->contentOffset();
    auto& area = tagImageArray_[size_t(index)]->selectedArea;
    // Capped at the picture's size, because a picture zoomed far out covers less than the square:
    // 300 / 0.25 = 1200 becomes 1000 for a picture 1000 wide.
    area = {float(o.x / z), float(o.y / z), float(std::min(width_ / z, originSize.width)),
            float(std::min(height_ / z, originSize.height))};
}

void XQPhotoEditorViewController::zoomImageViewTapedAtPos(kit::Point point)
{
    bottomController()->showTagSearchController(point);
}

void XQPhotoEditorViewController::zoomImageViewTapedForStickerResginFirstResponse()
{
    if (currentStickerView_ && currentStickerView_->isStickerFirstResponder())
        currentStickerView_->setIsStickerFirstResponder(false);
}

// --- Tags -------------------------------------------------------------------------------------------

void XQPhotoEditorViewController::updateTagLocation(XQTagLabel& label)
{
    auto record = currentTagImageModel();
    if (!record || width_ <= 0 || height_ <= 0)
        return;
    ATTagModel& tag = record->findWithTagId(label.tagId());
    tag.tagName = label.text();
    kit::Rect f = label.frame();
    // Moves from the label's frame to the tag's anchor: 10 points left of the frame, or 10 points
    // beyond its right edge when the label is rotated. With width_ 300, a frame at x = 100 and 80
    // wide gives (100 - 10) / 300 = 0.3, or (100 + 90) / 300 = 0.633 when rotated.
    double a = label.currentRotate() == 1 ? f.size.width + 10 : -10;
    tag.x = (f.origin.x + a) / width_;
    // Stored as a fraction of the editing square, so the position doesn't depend on the screen's
    // size.
    tag.y = (f.origin.y + 10) / height_;
    char line[96];
    std::snprintf(line, sizeof line, "标签位置x:%f,y:%f", tag.x, tag.y);
    kit::log::debug(line);
}

void XQPhotoEditorViewController::tagLabelTaped(XQTagLabel& label)
{
    auto record = currentTagImageModel();
    if (!record)
        return;
    ATTagModel& tag = record->findWithTagId(label.tagId());
    // Flips between 0 and 1; a value other than 0 goes back to 0. The record changes first and the
    // label is then turned to match it.
    tag.direction = tag.direction == 0 ? 1 : 0;
    label.tagLabelRotate(uint32_t(tag.direction));
}

void XQPhotoEditorViewController::deleteTag(XQTagLabel& label)
{
    // Kept for the alert's handler, which locks it again: if the label has gone by the time of the
    // answer, nothing is deleted.
    tmpDeleteTagLabel_ = std::static_pointer_cast<XQTagLabel>(label.shared_from_this());
    pendingAlert_ = kit::AlertView::makeWithTitle(std::string(), "删除此标签？", {}, "取消", {"确定"});
    pendingAlert_->setTag(0);
    std::weak_ptr<XQPhotoEditorViewController> weak = self();
    pendingAlert_->onClicked = [weak](int64_t index) {
        auto editor = weak.lock();
        if (!editor)
            return;
        auto labelShown = editor->tmpDeleteTagLabel_.lock();
        // Button 0 is cancel, 1 the confirming one. The tag leaves both the record and the screen;
        // removing only the label would leave the tag in the data to be published.
        if (index == 1 && labelShown) {
            // The label's own picture, which is the current one while its alert shows.
            if (auto record = editor->currentTagImageModel())
                record->removeWithTagId(labelShown->tagId());
            labelShown->removeFromSuperview();
        }
        editor->tmpDeleteTagLabel_.reset();
        editor->pendingAlert_.reset();
    };
    pendingAlert_->show();
}

void XQPhotoEditorViewController::tagButtonTaped(bool active)
{
    // Remembered so addAssets can give the same mode to pictures added later.
    isTagActive_ = active;
    for (const auto& zoom : contentController()->zoomImageArray())
        zoom->setTapGestureActive(active);
    if (active)
        contentController()->showTagGuideAnimation();
}

// --- Stickers ---------------------------------------------------------------------------------------

void XQPhotoEditorViewController::allStickersEnabled(bool enabled)
{
    for (const auto& sticker : addedStickerArray_)
        sticker->setUserInteractionEnabled(enabled);
}

void XQPhotoEditorViewController::setCurrentStickerView(std::shared_ptr<XQPhotoEditorStickerAddView> sticker)
{
    currentStickerView_ = std::move(sticker);
    if (!currentStickerView_)
        return;
    // Reordering applies only if the sticker lies on the current picture's layer; one on another
    // picture still becomes current but stays where it is in its own stack.
    if (auto zoom = currentZoomImageView())
        if (auto layer = zoom->stickerLayerView(); layer && currentStickerView_->superview() == layer)
            layer->bringSubviewToFront(currentStickerView_);
}

void XQPhotoEditorViewController::photoEditorStickerControllerAddSticker(const kit::ImagePtr& picture)
{
    auto zoom = currentZoomImageView();
    if (!zoom || !picture)
        return;
    // The sticker edited so far gives up first responder before the new one takes its place, while
    // currentStickerView_ still points to it.
    zoomImageViewTapedForStickerResginFirstResponse();
    auto sticker = XQPhotoEditorStickerAddView::initWithId(newStickerId(), picture);
    sticker->delegate = std::static_pointer_cast<XQPhotoEditorStickerAddViewDelegate>(self());
    auto layer = zoom->stickerLayerView();
    kit::Rect bounds = layer->bounds();
    // Centres the sticker in the layer's own coordinates, counting in the bounds origin: bounds at
    // (0, 0) of 300 x 300 give (150, 150).
    sticker->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
    // Must come before setCurrentStickerView, which brings a sticker forward only once it is on
    // the layer.
    layer->addSubview(sticker);
    addedStickerArray_.push_back(sticker);
    setCurrentStickerView(sticker);
}

void XQPhotoEditorViewController::photoEditorStickerControllerExistNewStickers(bool exist)
{
    // False changes nothing: this call can raise the stored mark for new stickers but not clear
    // it.
    if (!exist)
        return;
    kit::UserDefaults::standard().setBool(true, XQPhotoEditorBottomController::kExistNewStickerKey);
    kit::UserDefaults::standard().synchronize();
    bottomController()->setExistNewSticker(true);
}

void XQPhotoEditorViewController::photoEditorStickerAddViewBecomeFirstResponder(int64_t stickerId)
{
    // The former sticker steps back first, so two aren't active together. An id that isn't in the
    // list leaves currentStickerView_ as it was.
    if (currentStickerView_ && currentStickerView_->stickerId() != stickerId)
        currentStickerView_->setIsStickerFirstResponder(false);
    for (const auto& sticker : addedStickerArray_)
        if (sticker->stickerId() == stickerId) {
            setCurrentStickerView(sticker);
            return;
        }
}

void XQPhotoEditorViewController::photoEditorStickerAddViewRemove(int64_t stickerId)
{
    XQAnalytics::recordEvent("sticker", {{"version_1", "delete"}});
    // Clears the editor's own references only, and doesn't take the view off its layer.
    addedStickerArray_.erase(std::remove_if(addedStickerArray_.begin(), addedStickerArray_.end(),
                                            [stickerId](const auto& s) { return s->stickerId() == stickerId; }),
                             addedStickerArray_.end());
    if (currentStickerView_ && currentStickerView_->stickerId() == stickerId)
        currentStickerView_.reset();
}

// --- Finishing --------------------------------------------------------------------------------------

void XQPhotoEditorViewController::nextButtonTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "finish"}});
    // The tap has been recorded by now, but a second one during baking starts no further work and
    // shows no alert.
    if (baking_)
        return;
    // When nothing lies outside the picture, publishing starts at once; otherwise the user must
    // confirm that the parts outside will be cut off.
    std::vector<int32_t> outside = contentController()->tagsOutsideImageBoard();
    if (outside.empty()) {
        processImageForPublish();
        return;
    }
    pendingAlert_ = kit::AlertView::makeWithTitle(std::string(), "超出照片的贴纸和标签会被裁掉喔~", {}, "重新编辑",
                                                  {"确定"});
    pendingAlert_->setTag(1);
    std::weak_ptr<XQPhotoEditorViewController> weak = self();
    pendingAlert_->onClicked = [weak](int64_t index) {
        auto editor = weak.lock();
        if (!editor)
            return;
        editor->pendingAlert_.reset();
        // Index 1 is the confirming button. Cancel, index 0, just drops the alert and leaves the
        // editor open for changes.
        if (index == 1)
            editor->processImageForPublish();
    };
    pendingAlert_->show();
}

void XQPhotoEditorViewController::combineUploadingImagesWithStickers()
{
    // The active sticker gives up first responder before the content controller works on the
    // pictures.
    if (currentStickerView_)
        currentStickerView_->setIsStickerFirstResponder(false);
    contentController()->resizeUploadingImagesWithStickers();
}

void XQPhotoEditorViewController::processImageForPublish()
{
    if (baking_)
        return;
    // Set before any work begins and cleared on the main thread when the results are in, so two
    // bakes can't write into the records at once.
    baking_ = true;
    // Without a key window the progress display goes on the editor's own view.
    auto window = kit::Window::keyWindow();
    std::shared_ptr<kit::View> hudView = window ? std::static_pointer_cast<kit::View>(window) : view();
    KQUtil::showHud(hudView);
    // Done before bakeInputs is called, so the inputs are taken with the sticker no longer active.
    if (currentStickerView_)
        currentStickerView_->setIsStickerFirstResponder(false);
    // Everything the background work reads is taken here, on the main thread.
    auto content = contentController();
    // Held through a shared_ptr, so copying the block copies a pointer and not the whole list of
    // inputs.
    auto inputs = std::make_shared<std::vector<XQPhotoEditorContentController::BakeInput>>(content->bakeInputs());
    auto outside = content->tagIdArrayOutSide;
    double scale = kit::Screen::mainScreen().scale();
    std::weak_ptr<XQPhotoEditorViewController> weak = self();
    std::weak_ptr<kit::View> weakHud = hudView;
    kit::dispatch::async([inputs, outside, scale, weak, weakHud] {
        auto outputs = std::make_shared<std::vector<XQPhotoEditorContentController::BakeOutput>>();
        // Results are appended in input order, which is what lets entry i be matched with record i
        // afterwards.
        for (const auto& input : *inputs)
            outputs->push_back(XQPhotoEditorContentController::bake(input, outside, scale));
        kit::dispatch::main([outputs, weak, weakHud] {
            // Comes before the check on the editor: the display may sit on the key window, which
            // can outlive the editor and would otherwise stay covered.
            if (auto hud = weakHud.lock())
                KQUtil::hideHud(hud);
            auto editor = weak.lock();
            if (!editor)
                return;
            auto& records = editor->tagImageArray_;
            // Bounded by both lists, so a difference in length can't run past either end. The
            // baked image goes into the record alone; imageArray_ keeps the unbaked one.
            for (size_t i = 0; i < outputs->size() && i < records.size(); ++i) {
                records[i]->image = (*outputs)[i].image;
                records[i]->tagModelArray = std::move((*outputs)[i].tags);
            }
            editor->baking_ = false;
            editor->handOver();
        });
    });
}

namespace {

XQPhotoEditorViewController::PreviewMaker& photoEditorPreviewMaker()
{
    // A function-local static is built on first use, so setPreviewMaker can be called early
    // without depending on the order of static initialisation. All editors share this one maker.
    static XQPhotoEditorViewController::PreviewMaker maker;
    return maker;
}

} // namespace

void XQPhotoEditorViewController::setPreviewMaker(PreviewMaker maker)
{
    photoEditorPreviewMaker() = std::move(maker);
}

void XQPhotoEditorViewController::handOver()
{
    // A copy of the list, sharing the records, so the preview block can still use them after the
    // editor is gone.
    auto records = tagImageArray_;
    auto pickerStack = picker();
    std::shared_ptr<XQTagImagesReceiver> waiting;
    if (pickerStack) {
        // The publish controller is asked first. If it is gone or can't take tagged images, the
        // picker's tagImagesReceiver gets its turn.
        waiting = std::dynamic_pointer_cast<XQTagImagesReceiver>(pickerStack->publishController.lock());
        if (!waiting)
            waiting = pickerStack->tagImagesReceiver.lock();
    }
    if (waiting) {
        waiting->addTagImages(records);
        // pickerStack can't be null here, because a receiver is only found through it. Dismissing
        // the picker takes the editor in its stack along.
        pickerStack->dismissViewController(true);
        return;
    }
    auto presentPreview = [records] {
        auto& maker = photoEditorPreviewMaker();
        // With no maker set, or one that returns null, no preview is presented and the method ends
        // quietly.
        auto preview = maker ? maker(records) : nullptr;
        if (!preview)
            return;
        auto wrapper = kit::NavigationController::makeWithRootViewController<RZNavigationBaseViewController>(preview);
        if (auto root = rootNavController())
            root->presentViewController(wrapper, true);
    };
    // Inside a picker the whole stack has to go, not just the editor; otherwise the editor itself
    // is the screen to dismiss.
    std::shared_ptr<kit::ViewController> presented = pickerStack
                                                         ? std::static_pointer_cast<kit::ViewController>(pickerStack)
                                                         : std::static_pointer_cast<kit::ViewController>(self());
    // The preview goes up from the dismissal's completion, since presenting while another screen
    // is still leaving can fail. If nothing was presented, there is nothing to wait for.
    if (presented->presentingViewController())
        presented->dismissViewController(true, presentPreview);
    else
        presentPreview();
}

// --- Variant hooks ----------------------------------------------------------------------------------

void XQPhotoEditorViewController::showAddTagViewIsThumbnailHidden(bool hidden)
{
    // thumbnailHidden is a plain field, so setting it doesn't by itself redraw a bar that is
    // already built.
    topContainerController()->thumbnailHidden = hidden;
    bottomController()->onlyShowTag = true;
}

void XQPhotoEditorViewController::setTagLabelDesc(const std::string& text)
{
    bottomController()->tagDesc = text;
}

void XQPhotoEditorViewController::zoomImageViewNormalScale()
{
    contentController()->normalScale = true;
}
