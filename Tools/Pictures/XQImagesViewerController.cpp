/*
 * Shows a list of pictures in a paging scroll view, either picker assets that can be ticked or
 * plain images that can be removed. With four or more pictures only a window of three page views
 * is kept, and each finished swipe moves the current index, refills the window and scrolls back to
 * the matching page. A page number is therefore a place in that window, while selectedIndex_ is a
 * place in the whole list. Ticks are kept in step between the asset, the shared console, the index
 * list and the two buttons.
 */
#include "Tools/Pictures/XQImagesViewerController.h"

#include <algorithm>
#include <cmath>

#include "View/Editor/XQZoomImageView.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Font.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "ui/XQDoneButton.h"

namespace {

constexpr double kViewerButtonSide = 44;

} // namespace

// --- Viewer ------------------------------------------------------------------------------------------

std::shared_ptr<XQImagesViewerController> XQImagesViewerController::initWithImagsAssets(
    std::vector<std::shared_ptr<ZPKAsset>> assets, int64_t selectedIndex)
{
    auto viewer = kit::create<XQImagesViewerController>();
    viewer->imageAssetsArray_ = std::move(assets);
    viewer->type_ = 0;
    // imageCount depends on type_ and the array, so both are set first. Index 9 of 5 pictures
    // becomes 4; an empty list gives the range 0 to 0 and index 0.
    viewer->selectedIndex_ = std::clamp<int64_t>(selectedIndex, 0, std::max<int64_t>(viewer->imageCount() - 1, 0));
    return viewer;
}

std::shared_ptr<XQImagesViewerController> XQImagesViewerController::initWithUIImages(std::vector<kit::ImagePtr> images,
                                                                                     int64_t selectedIndex)
{
    auto viewer = kit::create<XQImagesViewerController>();
    viewer->uiimagesArray_ = std::move(images);
    viewer->type_ = 1;
    viewer->selectedIndex_ = std::clamp<int64_t>(selectedIndex, 0, std::max<int64_t>(viewer->imageCount() - 1, 0));
    return viewer;
}

void XQImagesViewerController::setAllMode(bool allMode)
{
    allMode_ = allMode;
    if (!allMode)
        return;
    // Turning the mode on replaces any list set earlier, while turning it off leaves the list as
    // it is. The assets' own selected state is not touched.
    selectedIndexArray_.clear();
    for (int64_t i = 0; i < int64_t(imageAssetsArray_.size()); ++i)
        selectedIndexArray_.push_back(i);
}

int64_t XQImagesViewerController::imageCount() const
{
    return type_ == 0 ? int64_t(imageAssetsArray_.size()) : int64_t(uiimagesArray_.size());
}

double XQImagesViewerController::pageWidth() const
{
    // Zero until the view has loaded.
    return scrollView_ ? scrollView_->frame().size.width : 0;
}

kit::ImagePtr XQImagesViewerController::pictureAtIndex(int64_t index) const
{
    if (index < 0 || index >= imageCount())
        return nullptr;
    if (type_ == 1)
        return uiimagesArray_[size_t(index)];
    const auto& asset = imageAssetsArray_[size_t(index)];
    // An asset without a usable representation yields null, and its page then stays blank instead
    // of being left out.
    if (!asset || !asset->asset() || !asset->asset()->defaultRepresentation())
        return nullptr;
    return asset->asset()->defaultRepresentation()->fullScreenImage();
}

kit::ImagePtr XQImagesViewerController::pictureOnPage(int64_t page) const
{
    // The page is a slot in the window: with 10 pictures and the sixth shown, page 1 holds picture
    // 5.
    if (page < 0 || size_t(page) >= imagesView_.size() || !imagesView_[size_t(page)])
        return nullptr;
    return imagesView_[size_t(page)]->image();
}

void XQImagesViewerController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::Color::blackColor());
    scrollView_ = kit::ScrollView::create(root->bounds());
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    auto self = kit::sharedFrom(this);
    scrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    root->addSubview(scrollView_);

    // The button and tap actions hold the viewer weakly; a strong pointer would form a cycle,
    // since the viewer owns the views that keep those actions.
    std::weak_ptr<XQImagesViewerController> weak = self;
    selectedButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    selectedButton_->setFrame({0, 0, kViewerButtonSide, kViewerButtonSide});
    if (type_ == 0) {
        selectedButton_->setImage(kit::Image::named("icon_unselected"), kit::ControlState::normal);
        selectedButton_->setImage(kit::Image::named("icon_selected"), kit::ControlState::selected);
        selectedButton_->addTarget(
            kit::weakAction(weak, &XQImagesViewerController::selectedButtonTaped),
            kit::ControlEvents::touchUpInside);
    } else {
        selectedButton_->setImage(kit::Image::named("icon_rubbish"), kit::ControlState::normal);
        selectedButton_->addTarget(
            kit::weakAction(weak, &XQImagesViewerController::deleteImage),
            kit::ControlEvents::touchUpInside);
    }
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-15), kit::BarButtonItem::makeWithCustomView(selectedButton_)});

    doneButton_ = XQDoneButton::buttonWithType(kit::Button::Type::custom);
    doneButton_->setFrame({0, 0, kViewerButtonSide, kViewerButtonSide});
    doneButton_->setTitle("完成", kit::ControlState::normal);
    doneButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    doneButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
    doneButton_->addTarget(
        kit::weakAction(weak, &XQImagesViewerController::finishButtonTaped),
        kit::ControlEvents::touchUpInside);
    // The count comes from the shared console, so it includes pictures picked before this viewer
    // opened.
    doneButton_->increaseNum(uint64_t(ZPKConsole::mainConsole().numOfSelectedElements()));

    updateSelectedStatus(selectedIndex_);
    scrollView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto viewer = weak.lock())
            viewer->viewTaped();
    }));
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    // Comes after the scroll view is created, because page positions are computed from its width.
    refreshAllImage();
}

void XQImagesViewerController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation)
        return;
    navigation->navigationBar()->setTranslucent(true);
    if (type_ == 0) {
        navigation->setToolbarHidden(false, animated);
        auto bar = navigation->toolbar();
        // The toolbar belongs to the navigation controller, so the button is added when the viewer
        // appears and taken off when it disappears. On a bar 375 wide and 44 high it sits at x =
        // 323, y = 0, and the flexible left margin keeps the gap of 8 on the right.
        if (bar && doneButton_->superview() != bar) {
            kit::Size size = bar->bounds().size;
            doneButton_->setFrame({size.width - kViewerButtonSide - 8, (size.height - kViewerButtonSide) / 2,
                                   kViewerButtonSide, kViewerButtonSide});
            doneButton_->setAutoresizingMask(kit::Autoresizing::flexibleLeftMargin);
            bar->addSubview(doneButton_);
        }
    }
}

void XQImagesViewerController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        // A tap may have hidden the bar, so it is brought back for the next screen.
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(true, animated);
    }
    doneButton_->removeFromSuperview();
}

void XQImagesViewerController::viewTaped()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The navigation bar's state decides for both bars, so they hide and show together.
    bool hide = !navigation->isNavigationBarHidden();
    navigation->setNavigationBarHidden(hide, true);
    if (type_ == 0)
        navigation->setToolbarHidden(hide, true);
}

void XQImagesViewerController::replaceIndexZoomImage(int64_t page, int64_t pictureIndex)
{
    kit::Rect bounds = view()->bounds();
    double width = pageWidth();
    // Views are placed by slot, so the old one must leave the scroll view before its slot is
    // overwritten, or it would stay underneath.
    if (size_t(page) < imagesView_.size() && imagesView_[size_t(page)])
        imagesView_[size_t(page)]->removeFromSuperview();
    // A refilled page starts unzoomed: a new view each time.
    auto zoom = XQZoomImageView::create({width * double(page), 0, bounds.size.width, bounds.size.height});
    zoom->viewerMode = true;
    // One-based, so the first picture has tag 1 and not 0.
    zoom->setTag(pictureIndex + 1);
    if (auto picture = pictureAtIndex(pictureIndex))
        zoom->setImage(picture);
    scrollView_->addSubview(zoom);
    if (size_t(page) >= imagesView_.size())
        imagesView_.resize(size_t(page) + 1);
    imagesView_[size_t(page)] = zoom;
}

void XQImagesViewerController::fillPagesAroundCurrent()
{
    int64_t n = imageCount();
    double width = pageWidth();
    // Up to three pictures each get their own page, so page and picture index are the same and no
    // window has to move.
    if (n < 4) {
        for (int64_t page = 0; page < n; ++page)
            replaceIndexZoomImage(page, page);
        scrollView_->setContentSize({width * double(n), scrollView_->frame().size.height});
        scrollView_->setContentOffset({width * double(selectedIndex_), 0});
        lastPage_ = selectedIndex_;
        return;
    }
    // The window is shifted at both ends to stay inside the list. With 10 pictures, index 0 gives
    // first 0 and page 0, index 5 gives first 4 and page 1, and index 9 gives first 7 and page 2.
    int64_t first = selectedIndex_ == 0 ? 0 : selectedIndex_ == n - 1 ? n - 3 : selectedIndex_ - 1;
    for (int64_t page = 0; page < 3; ++page)
        replaceIndexZoomImage(page, first + page);
    lastPage_ = selectedIndex_ - first;
    scrollView_->setContentSize({width * 3, scrollView_->frame().size.height});
    scrollView_->setContentOffset({width * double(lastPage_), 0});
}

void XQImagesViewerController::refreshAllImage()
{
    // All pages go, not just those about to be refilled: after a removal from 3 pictures to 2, the
    // third page would otherwise remain.
    for (const auto& page : imagesView_)
        if (page)
            page->removeFromSuperview();
    imagesView_.clear();
    fillPagesAroundCurrent();
}

void XQImagesViewerController::scrollViewDidEndDecelerating(kit::ScrollView&)
{
    double width = pageWidth();
    // Guards the division below.
    if (width <= 0)
        return;
    int64_t page = int64_t(std::floor(scrollView_->contentOffset().x / width));
    int64_t n = imageCount();
    // The page is compared with the one last settled on, so a swipe that springs back changes
    // nothing.
    if (page != lastPage_) {
        if (n < 4) {
            selectedIndex_ = std::clamp<int64_t>(page, 0, n - 1);
            lastPage_ = selectedIndex_;
        } else {
            // From the middle page, page 0 means one back and page 2 one forward: at index 5 of
            // 10, landing on page 2 gives 6, and the refill puts picture 6 on page 1 again.
            if (page == 0)
                selectedIndex_ = std::max<int64_t>(selectedIndex_ - 1, 0);
            else if (page == 2)
                selectedIndex_ = std::min<int64_t>(selectedIndex_ + 1, n - 1);
            else
                selectedIndex_ = lastPage_ == 0 ? std::min<int64_t>(selectedIndex_ + 1, n - 1)
                                                : std::max<int64_t>(selectedIndex_ - 1, 0);
            fillPagesAroundCurrent();
        }
    }
    updateSelectedStatus(selectedIndex_);
}

void XQImagesViewerController::updateSelectedStatus(int64_t index)
{
    if (type_ != 0 || !selectedButton_)
        return;
    // Reads the index list, not the asset, so the list must be set beforehand for pictures already
    // ticked to show as such.
    selectedButton_->setSelected(std::find(selectedIndexArray_.begin(), selectedIndexArray_.end(), index) !=
                                 selectedIndexArray_.end());
}

void XQImagesViewerController::selectedButtonTaped()
{
    if (type_ != 0 || selectedIndex_ < 0 || selectedIndex_ >= imageCount())
        return;
    auto& asset = imageAssetsArray_[size_t(selectedIndex_)];
    bool wanted = !selectedButton_->isSelected();
    bool was = asset->selected();
    if (was != wanted)
        asset->setSelected(wanted);
    // Read back instead of assumed, so the button, the numbering and the list follow the state the
    // asset really took.
    bool now = asset->selected();
    selectedButton_->setSelected(now);
    auto& console = ZPKConsole::mainConsole();
    // Only a real change touches the console and the list. If the asset was already selected while
    // the button showed it unticked, just the button is corrected, and nothing is counted twice.
    if (now && !was) {
        asset->setIndex(console.addIndex());
        selectedIndexArray_.push_back(selectedIndex_);
    } else if (!now && was) {
        console.removeIndex();
        // An unticked asset carries -1 in place of a pick number.
        asset->setIndex(-1);
        selectedIndexArray_.erase(std::remove(selectedIndexArray_.begin(), selectedIndexArray_.end(), selectedIndex_),
                                  selectedIndexArray_.end());
    }
    doneButton_->increaseNum(uint64_t(console.numOfSelectedElements()));
}

void XQImagesViewerController::finishButtonTaped()
{
    if (ZPKConsole::mainConsole().numOfSelectedElements() > 0) {
        if (auto owner = delegate.lock())
            owner->finishButtonTaped();
        return;
    }
    // With nothing picked yet, finishing ticks the picture on screen first, so that one is what
    // gets delivered.
    selectedButtonTaped();
    std::weak_ptr<XQImagesViewerControllerDelegate> owner = delegate;
    // The short delay leaves the new tick visible for a moment. The action holds the delegate
    // weakly and not the viewer, so it still arrives if the viewer has gone and is dropped if the
    // delegate has.
    kit::dispatch::after(kFinishDelay, kit::weakAction(owner, &XQImagesViewerControllerDelegate::finishButtonTaped));
}

void XQImagesViewerController::deleteImage()
{
    XQAnalytics::recordEvent("publishTrend", {{"version_1", "delete"}});
    auto alert = kit::AlertView::makeWithTitle(std::string(), "要移除这张图片吗?", {}, "取消", {"确定"});
    std::weak_ptr<XQImagesViewerController> weak = std::static_pointer_cast<XQImagesViewerController>(
        shared_from_this());
    // The alert may still be open when the viewer goes away; the answer is then ignored.
    alert->onClicked = [weak](int64_t index) {
        if (auto viewer = weak.lock())
            viewer->alertClickedButtonAtIndex(index);
    };
    alert->show();
}

void XQImagesViewerController::alertClickedButtonAtIndex(int64_t index)
{
    if (index != 1 || type_ != 1 || selectedIndex_ < 0 || selectedIndex_ >= imageCount())
        return;
    // The index is saved before it is adjusted, because the delegate needs the position the
    // picture had before removal to drop the same entry from its own list.
    int64_t removed = selectedIndex_;
    uiimagesArray_.erase(uiimagesArray_.begin() + removed);
    if (auto owner = delegate.lock())
        owner->removePhoto(removed);
    // Removing index 4 of 5 moves back to 3, while removing index 2 keeps 2, which is now the
    // following picture. Removing the last one left gives -1, which the range checks above reject.
    if (selectedIndex_ > imageCount() - 1)
        selectedIndex_ = imageCount() - 1;
    // Leaves before the refresh, since there is no page to build or scroll to for index -1.
    if (imageCount() == 0) {
        if (auto navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    refreshAllImage();
}
