/*
 * Shows up to six pictures of a trend as pages of a scroll view, with a row of thumbnails and a
 * focus frame below when there are at least two. updateImageUrlArray drives it: it trims the urls,
 * empties both view trees and puts back as many of the reused pages and thumbnails as needed.
 * Swipes and thumbnail taps move the focus frame and store the page in the trend's selectedIndex,
 * which the next update reads to restore the position. The trend is held weakly, so each use has
 * to cope with its being gone.
 */
#include "View/Trends/XQTrendsImageView.h"

#include <cmath>

#include "Model/Routes/BrowserRoutes.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"
#include "core/XQTheme.h"

namespace {

// Times both the focus slide and the release of tapped_, so scrolling takes the focus frame over
// again when the slide is due to end.
constexpr double kThumbnailSlideSeconds = 0.25;

kit::Color placeholderColor()
{
    return XQTheme::line;
}

} // namespace

std::shared_ptr<XQTrendsImageView> XQTrendsImageView::init()
{
    return kit::create<XQTrendsImageView>();
}

XQTrendsImageView::XQTrendsImageView()
{
    const XQMarginManager& margins = kMarginManager();
    imageWidth_ = margins.detailTrendsWidth;
    imageHeight_ = margins.detailTrendsHeight;
    // Six sides and five gaps fill the width exactly: a width of 345 with a margin of 9 would give
    // (345 - 45) / 6 = 50.
    thumbnailSide_ = (imageWidth_ - kThumbnailMargin * 5) / 6;
}

std::shared_ptr<XQTrendsImageView> XQTrendsImageView::self()
{
    return kit::sharedFrom(this);
}

void XQTrendsImageView::setup()
{
    kit::View::setup();
    // Room for the thumbnail row is included even when a single picture leaves it empty; updates
    // do not change this frame.
    setFrame({0, 0, imageWidth_, imageHeight_ + thumbnailSide_ + kThumbnailMargin});
}

std::shared_ptr<kit::ScrollView> XQTrendsImageView::contentScrollView()
{
    if (contentScrollView_)
        return contentScrollView_;
    contentScrollView_ = kit::ScrollView::create({0, 0, imageWidth_, imageHeight_});
    // Holds just for the urls known at the first call. The scroll view is built once, so
    // updateImageUrlArray sets the content size again on every fill.
    contentScrollView_->setContentSize({imageWidth_ * static_cast<double>(urlArray_.size()), imageHeight_});
    auto me = self();
    // The aliasing pointer shares the pager's reference count but points at its delegate base.
    // Kept weak, it expires with the pager and makes no ownership cycle with the scroll view the
    // pager owns.
    contentScrollView_->setDelegate(
        std::weak_ptr<kit::ScrollViewDelegate>(std::shared_ptr<kit::ScrollViewDelegate>(me, this)));
    contentScrollView_->setPagingEnabled(true);
    contentScrollView_->setShowsHorizontalScrollIndicator(false);
    contentScrollView_->setShowsVerticalScrollIndicator(false);
    contentScrollView_->setScrollsToTop(false);
    return contentScrollView_;
}

const std::vector<std::shared_ptr<XQSingleImageView>>& XQTrendsImageView::bigImageArray()
{
    // An empty array means not built yet. All six pages are then made at once, whatever the
    // picture count, so any index below kMaxPictures is valid afterwards.
    if (!bigImageArray_.empty())
        return bigImageArray_;
    auto me = self();
    std::weak_ptr<View> weak = me;
    for (int i = 0; i < kMaxPictures; ++i) {
        auto page = XQSingleImageView::initWithFrame({i * imageWidth_, 0, imageWidth_, imageHeight_});
        page->setTag(i);
        page->setDelegate(
            std::weak_ptr<XQSingleImageViewDelegate>(std::shared_ptr<XQSingleImageViewDelegate>(me, this)));
        page->setUserInteractionEnabled(true);
        // The pager owns the page and the page its recognizer, so a strong capture here would
        // close a cycle and keep the pager alive.
        page->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& gesture) {
            if (auto pager = std::static_pointer_cast<XQTrendsImageView>(weak.lock()))
                pager->imagesViewsTaped(gesture);
        }));
        bigImageArray_.push_back(page);
    }
    return bigImageArray_;
}

const std::vector<std::shared_ptr<kit::ImageView>>& XQTrendsImageView::smallImageArray()
{
    if (!smallImageArray_.empty())
        return smallImageArray_;
    std::weak_ptr<View> weak = weak_from_this();
    double s = thumbnailSide_;
    for (int i = 0; i < kMaxPictures; ++i) {
        auto thumbnail = kit::ImageView::create({i * (s + kThumbnailMargin), imageHeight_ + kThumbnailMargin, s, s});
        thumbnail->setClipsToBounds(true);
        // The tag is how smallImageTaped learns which picture was tapped, so it must stay equal to
        // the index.
        thumbnail->setTag(i);
        thumbnail->setUserInteractionEnabled(true);
        thumbnail->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& gesture) {
                if (auto pager = std::static_pointer_cast<XQTrendsImageView>(weak.lock()))
                    pager->smallImageTaped(gesture);
            }));
        smallImageArray_.push_back(thumbnail);
    }
    return smallImageArray_;
}

std::shared_ptr<kit::View> XQTrendsImageView::focusView()
{
    if (focusView_)
        return focusView_;
    focusView_ = kit::View::create({0, imageHeight_ + kThumbnailMargin, thumbnailSide_, thumbnailSide_});
    focusView_->setClipsToBounds(true);
    focusView_->layer().setBorderColor(XQTheme::red);
    focusView_->layer().setBorderWidth(1.5);
    // The frame lies on top of the selected thumbnail; with interaction off, touches there still
    // reach the thumbnail.
    focusView_->setUserInteractionEnabled(false);
    return focusView_;
}

std::vector<std::string> XQTrendsImageView::filterUrlArray(const std::vector<std::string>& urls)
{
    // Past this test there are at least seven urls, so begin() + kMaxPictures stays inside the
    // range.
    if (urls.size() < static_cast<size_t>(kMaxPictures) + 1)
        return urls;
    return {urls.begin(), urls.begin() + kMaxPictures};
}

std::vector<std::string> XQTrendsImageView::filterOriginUrlArray(const std::vector<ATImageModel>& models)
{
    // Unlike filterUrlArray this cuts nothing and keeps empty urls, so entry i still belongs to
    // models[i].
    std::vector<std::string> out;
    out.reserve(models.size());
    for (const auto& model : models)
        out.push_back(model.originUrl);
    return out;
}

// Refills the pager for a new list of urls; `trendsModel` may be null. The urls decide how many
// pages appear, while the trend adds picture sizes and the selected page.
void XQTrendsImageView::updateImageUrlArray(const std::vector<std::string>& urls,
                                            const std::shared_ptr<ATTrendModel>& trendsModel)
{
    trendsModel_ = trendsModel;
    urlArray_ = filterUrlArray(urls);
    auto scroll = contentScrollView();
    // Both loops walk copies, because removal changes the lists. Clearing matters when the count
    // shrinks: going from five pictures to two, pages 2 to 4 and their thumbnails would otherwise
    // stay in view.
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>(subviews()))
        view->removeFromSuperview();
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>(scroll->subviews()))
        view->removeFromSuperview();
    addSubview(scroll);
    size_t count = urlArray_.size();
    scroll->setContentSize({imageWidth_ * static_cast<double>(count), imageHeight_});

    const auto& pages = bigImageArray();
    const auto& thumbnails = smallImageArray();
    // Used where the trend is null or has fewer images than there are urls, so such a page still
    // loads its url.
    static const ATImageModel noModel;
    for (size_t i = 0; i < count; ++i) {
        const ATImageModel& model = trendsModel && i < trendsModel->images.size() ? trendsModel->images[i] : noModel;
        auto& page = pages[i];
        if (i == 0) {
            // A lone 800 x 400 picture on a width of 300 gets a page 300 * 400 / 800 = 150 high.
            // Sides below 2 do not count as a real size and give the full height. The height is
            // written on every fill, since page 0 may still have the one from an earlier landscape
            // picture.
            bool landscape = count == 1 && model.height < model.width && model.height >= 2 && model.width >= 2;
            double height = landscape ? imageWidth_ * model.height / model.width : imageHeight_;
            kit::Rect f = page->frame();
            page->setFrame({f.origin.x, f.origin.y, f.size.width, height});
        }
        page->updateWithUrl(KQUtil::matchUrl(urlArray_[i], {imageWidth_, imageHeight_}, false, false), model, false);
        scroll->addSubview(page);
        if (count >= 2) {
            auto& thumbnail = thumbnails[i];
            thumbnail->setContentMode(kit::ContentMode::scaleAspectFill);
            kit::Size side = thumbnail->frame().size;
            KQUtil::loadImage(thumbnail, KQUtil::matchUrl(urlArray_[i], side),
                              KQUtil::createImageWithColor(placeholderColor()));
            addSubview(thumbnail);
        }
    }
    if (count > 1) {
        auto focus = focusView();
        // Added after the thumbnails so that its border is drawn over them.
        addSubview(focus);
        int64_t selected = trendsModel ? trendsModel->selectedIndex : 0;
        // The stored index may come from outside or from a longer list, so it is checked against
        // the current count. For index 2 the content moves two page widths and the focus frame two
        // thumbnail steps.
        if (selected >= 0 && static_cast<size_t>(selected) < count) {
            scroll->setContentOffset({static_cast<double>(selected) * imageWidth_, 0});
            kit::Rect f = focus->frame();
            focus->setFrame({static_cast<double>(selected) * (thumbnailSide_ + kThumbnailMargin), f.origin.y,
                             f.size.width, f.size.height});
        }
    }
}

std::shared_ptr<kit::Image> XQTrendsImageView::coverImage() const
{
    // Reads the field rather than the lazy getter, so asking for a cover builds no pages; before
    // the first fill the answer is null.
    if (bigImageArray_.empty())
        return nullptr;
    return bigImageArray_.front()->image();
}

std::vector<std::shared_ptr<kit::Image>> XQTrendsImageView::getBigTagImageArray()
{
    auto trend = trendsModel_.lock();
    std::vector<std::shared_ptr<kit::Image>> images;
    if (!trend)
        return images;
    const auto& pages = bigImageArray();
    // A trend may list more pictures than there are pages, so the count is capped before it
    // indexes them.
    size_t count = std::min(trend->images.size(), static_cast<size_t>(kMaxPictures));
    for (size_t i = 0; i < count; ++i) {
        if (auto image = pages[i]->image())
            images.push_back(image);
    }
    return KQUtil::genTagImagesWithImageModels(trend->images, images, {imageWidth_, imageHeight_});
}

std::shared_ptr<XQSingleImageView> XQTrendsImageView::currentImageView()
{
    const auto& pages = bigImageArray();
    // Truncation keeps the left page current until it has fully scrolled off: on a width of 300,
    // offsets 300 to 599 all give page 1. Pulling a point or more left of the first page gives a
    // negative offset and no page.
    double offset = std::trunc(contentScrollView()->contentOffset().x);
    if (imageWidth_ <= 0 || offset < 0)
        return nullptr;
    auto index = static_cast<size_t>(std::trunc(offset / imageWidth_));
    return index < pages.size() ? pages[index] : nullptr;
}

// Gives visible tag labels of the current page the touch before the normal search runs. Where
// labels overlap, the first in subview order wins.
std::shared_ptr<kit::View> XQTrendsImageView::hitTest(kit::Point point, const kit::Event* event)
{
    if (auto current = currentImageView()) {
        for (const auto& view : current->subviews()) {
            auto label = std::dynamic_pointer_cast<XQTagLabel>(view);
            if (!label || label->isHidden())
                continue;
            // The label's frame is in its page's coordinates while `point` is in the pager's, so
            // it is converted before the test.
            kit::Rect inPager = current->convertRect(label->frame(), this);
            if (inPager.contains(point))
                return label;
        }
    }
    return kit::View::hitTest(point, event);
}

void XQTrendsImageView::imagesViewsTaped(kit::GestureRecognizer& gesture)
{
    XQAnalytics::recordEvent("trendsDetail", {{"version_1", "enterPhoto"}});
    auto view = gesture.view();
    // The page's tag is its picture index, so the browser opens on the tapped picture.
    int64_t index = view ? view->tag() : 0;
    // Stays empty when the trend is gone; the browser still receives the urls, which the pager
    // owns.
    std::vector<ATImageModel> images;
    if (auto trend = trendsModel_.lock())
        images = trend->images;
    XQPhotoBrowserRoute route{.photoURLs = urlArray_,
                              .sizeFixed = 1,
                              .imageModelArray = std::move(images),
                              .displayDoneButton = false,
                              .displayActionButton = true,
                              .displayCounterLabel = true,
                              .displayArrowButton = false,
                              .usePopAnimation = true,
                              .initialPageIndex = index};
    // The browser opens nothing without pictures (the router then answers none).
    auto browser = ScreenRouter::shared().make(route);
    auto navigation = rootNavController();
    auto presenter = navigation ? navigation->visibleViewController() : nullptr;
    if (presenter && browser)
        presenter->presentViewController(browser, true);
}

void XQTrendsImageView::smallImageTaped(kit::GestureRecognizer& gesture)
{
    auto view = gesture.view();
    if (!view)
        return;
    int64_t index = view->tag();
    // Stored right at the tap instead of waiting for scrollViewDidEndDecelerating.
    if (auto trend = trendsModel_.lock())
        trend->selectedIndex = static_cast<int32_t>(index);
    auto focus = focusView();
    double x = static_cast<double>(index) * (thumbnailSide_ + kThumbnailMargin);
    kit::ViewAnimation::animateWithDuration(kThumbnailSlideSeconds, 0, kit::ViewAnimationOptions::beginFromCurrentState,
                                            [focus, x] {
                                                kit::Rect f = focus->frame();
                                                focus->setFrame({x, f.origin.y, f.size.width, f.size.height});
                                            });
    contentScrollView()->setContentOffset({static_cast<double>(index) * imageWidth_, 0}, true);
    // While this is set, scrollViewDidScroll leaves the focus frame alone. Without it, the scroll
    // callbacks would set the frame from the moving offset and fight the slide started above.
    tapped_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    kit::dispatch::after(kThumbnailSlideSeconds, [weak] {
        if (auto pager = std::static_pointer_cast<XQTrendsImageView>(weak.lock()))
            pager->tapped_ = false;
    });
}

void XQTrendsImageView::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // Tests the field, not the getter, so scrolling never creates a focus frame that no fill has
    // asked for.
    if (tapped_ || imageWidth_ <= 0 || !focusView_)
        return;
    kit::Rect f = focusView_->frame();
    // Maps one page width to one thumbnail step, so the frame follows the finger: with side 50,
    // margin 9 and width 345, an offset of 172.5 gives 59 * 172.5 / 345 = 29.5, halfway to the
    // second thumbnail.
    double x = (thumbnailSide_ + kThumbnailMargin) * scrollView.contentOffset().x / imageWidth_;
    focusView_->setFrame({x, f.origin.y, f.size.width, f.size.height});
}

void XQTrendsImageView::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    if (imageWidth_ <= 0)
        return;
    // At rest on a page the offset is a whole multiple of the width, for example 690 / 345 = 2.
    // Storing it in the trend lets the next fill reopen there.
    page_ = static_cast<int64_t>(std::trunc(scrollView.contentOffset().x / imageWidth_));
    if (auto trend = trendsModel_.lock())
        trend->selectedIndex = static_cast<int32_t>(page_);
}

void XQTrendsImageView::singleImageViewTapedTagLabel(XQTagLabel& label)
{
    // Passes the tag on to the pager's own delegate; with none alive the tap has no effect.
    if (auto owner = delegate_.lock())
        owner->tagsTaped(label.tagModel());
}
