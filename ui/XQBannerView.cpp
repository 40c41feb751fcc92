/*
 * Shows an endless run of banners with three picture views, of which the middle one is in view at
 * rest. A drag or the timer moves the scroll offset, and scrollViewDidScroll does the rest: it
 * fills empty side views, and when the offset reaches either end it lets turnTo move the index and
 * then puts the offset back to the middle. That reset calls scrollViewDidScroll again, which loads
 * the neighbours of the new index. Layout has to run first, since the page width that these steps
 * compare with is set there.
 */
#include "ui/XQBannerView.h"

#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilJson.h"
#include "core/XQTheme.h"
#include "kit/base/Numbers.h"
#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "ui/XQBannerPageControl.h"

namespace {

// A number of a banner dictionary: a number's integer value, a text's leading integer, else 0.
int64_t bannerInteger(const kit::Json& banner, const char* key)
{
    if (!banner.is_object() || !banner.contains(key))
        return 0;
    const kit::Json& value = banner[key];
    // Integers are tested before numbers in general, because a large id would lose digits above
    // 2^53 on its way through a double.
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number())
        return kit::clampedInteger<int64_t>(value.get<double>());
    if (value.is_string())
        return kit::integerValue(value.get<std::string>());
    return 0;
}

std::string bannerText(const kit::Json& banner, const char* key)
{
    return KQUtil::getStringElementForKey(key, banner);
}

} // namespace

std::shared_ptr<XQBannerView> XQBannerView::makeWithBannerArray(std::vector<kit::Json> bannerArray)
{
    return kit::create<XQBannerView>(std::move(bannerArray));
}

// The count is read before the array is moved from because bannerCount_ is declared before
// bannerArray_, and members are initialised in declaration order. Swapping the declarations would
// make the count come from an emptied vector.
XQBannerView::XQBannerView(std::vector<kit::Json> bannerArray)
    : kit::View(kit::Rect{}), bannerCount_(static_cast<int64_t>(bannerArray.size())),
      bannerArray_(std::move(bannerArray))
{}

XQBannerView::~XQBannerView()
{
    if (timer_)
        timer_->invalidate();
}

void XQBannerView::setup()
{
    kit::View::setup();
    addSubview(scrollView());
    addSubview(pageControl());
    // With fewer than two banners scrolling stays off, as scrollView() left it, and no timer
    // starts.
    if (bannerCount_ >= 2) {
        scrollView_->setScrollEnabled(true);
        addBannerTimer();
    }
}

const std::shared_ptr<kit::ScrollView>& XQBannerView::scrollView()
{
    if (scrollView_)
        return scrollView_;
    scrollView_ = kit::ScrollView::create({0, 0, bounds().width(), bounds().height()});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setDelegate(kit::sharedFrom(this));
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setScrollEnabled(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->addSubview(preImageView());
    scrollView_->addSubview(currentImageView());
    scrollView_->addSubview(nextImageView());
    return scrollView_;
}

std::shared_ptr<kit::ImageView> XQBannerView::makeImageView()
{
    auto imageView = kit::ImageView::create();
    imageView->setUserInteractionEnabled(true);
    imageView->setContentMode(kit::ContentMode::scaleToFill);
    imageView->setBackgroundColor(XQTheme::lightGrayText);
    return imageView;
}

const std::shared_ptr<kit::ImageView>& XQBannerView::preImageView()
{
    if (!preImageView_)
        preImageView_ = makeImageView();
    return preImageView_;
}

const std::shared_ptr<kit::ImageView>& XQBannerView::currentImageView()
{
    if (currentImageView_)
        return currentImageView_;
    currentImageView_ = makeImageView();
    // weak_from_this is empty until a shared pointer owns the view, so calling this from the
    // constructor would leave a tap without effect. The weak reference also keeps the recogniser
    // from holding its own view alive.
    std::weak_ptr<View> weak = weak_from_this();
    currentImageView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto self = std::static_pointer_cast<XQBannerView>(weak.lock()))
                self->tapedCurrentBanner();
        }));
    return currentImageView_;
}

const std::shared_ptr<kit::ImageView>& XQBannerView::nextImageView()
{
    if (!nextImageView_)
        nextImageView_ = makeImageView();
    return nextImageView_;
}

const std::shared_ptr<XQBannerPageControl>& XQBannerView::pageControl()
{
    if (pageControl_)
        return pageControl_;
    pageControl_ = XQBannerPageControl::create();
    pageControl_->setHidesForSinglePage(true);
    pageControl_->setNumberOfPages(bannerCount_);
    pageControl_->setCurrentPage(0);
    pageControl_->setPageIndicatorTintColor(kit::Color::fromWhite(1, 0.5));
    pageControl_->setCurrentPageIndicatorTintColor(kit::Color::whiteColor());
    pageControl_->defersCurrentPageDisplay = true;
    return pageControl_;
}

void XQBannerView::layoutSubviews()
{
    kit::View::layoutSubviews();
    // Updated before the scroll view is touched, because scrollViewDidScroll compares the offset
    // with it. With an old width of 160, a new middle at 320 would read as 2 * 160 and turn the
    // page.
    bannerWidth_ = bounds().width();
    bannerHeight_ = bounds().height();
    double w = bannerWidth_, h = bannerHeight_;
    scrollView_->setFrame({0, 0, w, h});
    scrollView_->setContentSize({3 * w, h});
    preImageView_->setFrame({0, 0, w, h});
    currentImageView_->setFrame({w, 0, w, h});
    nextImageView_->setFrame({2 * w, 0, w, h});
    scrollView_->setContentOffset({w, 0});
    if (!bannerArray_.empty())
        loadBanner(currentImageView_, index_);
    pageControl_->setFrame({0, h - 13, w, 20});
}

void XQBannerView::loadBanner(const std::shared_ptr<kit::ImageView>& imageView, int64_t bannerIndex,
                              std::shared_ptr<kit::Image> shown)
{
    // A negative index reads as a huge unsigned one and loads nothing.
    if (static_cast<uint64_t>(bannerIndex) >= bannerArray_.size())
        return;
    // Made once and shared, so that turnTo can recognise it by comparing pointers.
    if (!placeholder_)
        placeholder_ = KQUtil::createImageWithColor(XQTheme::line);
    // The loader puts back the mode it finds once the picture shows: a load that replaces one still
    // on its way would find the placeholder's.
    imageView->setContentMode(kit::ContentMode::scaleToFill);
    KQUtil::ImageLoadOptions options;
    options.defaultImage = shown ? std::move(shown) : placeholder_;
    // The size comes from the view's frame, so the frame must be set before a load; layoutSubviews
    // keeps that order.
    options.scaleSize = imageView->frame().size;
    options.round = false;
    options.placeHolderContentMode = 2;
    KQUtil::loadImage(imageView, bannerText(bannerArray_[static_cast<size_t>(bannerIndex)], "url"), options);
}

void XQBannerView::turnTo(const std::shared_ptr<kit::ImageView>& side, int64_t newIndex)
{
    // The side may still show the placeholder (its picture on its way, or let go while off screen),
    // and its load goes on for the banner the side shows next. So the middle keeps showing what the
    // side showed, without a flash, and becomes the one its banner's picture is loaded into (at once
    // from the memory tier when the side had it).
    std::shared_ptr<kit::Image> shown = side->image();
    if (shown == placeholder_)
        shown = nullptr;
    currentImageView_->setImage(shown ? shown : placeholder_);
    // An empty side is the mark that it needs a new picture. The local `shown` still holds the old
    // one for the load below.
    side->setImage(nullptr);
    index_ = newIndex;
    pageControl_->setCurrentPage(index_);
    loadBanner(currentImageView_, index_, shown);
}

void XQBannerView::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    double x = scrollView.contentOffset().x;
    // One empty side is enough to reload both, since after a turn both neighbours have changed.
    if (!preImageView_->image() || !nextImageView_->image()) {
        // With four banners, index 3 has 0 as next and 2 as previous. With one banner both are 0;
        // with none they are 1 and -1, which loadBanner turns away.
        int64_t nextIndex = index_ == bannerCount_ - 1 ? 0 : index_ + 1;
        int64_t preIndex = index_ == 0 ? bannerCount_ - 1 : index_ - 1;
        loadBanner(nextImageView_, nextIndex);
        loadBanner(preImageView_, preIndex);
    }
    // The side picture is cleared and the index moved before the offset goes back to the middle, so
    // the callback of that reset refills both sides for the new index.
    if (bannerWidth_ > 0 && x == 0) {
        turnTo(preImageView_, index_ == 0 ? bannerCount_ - 1 : index_ - 1);
        scrollView.setContentOffset({bannerWidth_, 0});
        return;
    }
    // At a width of 320 this is offset 640. The reset to 320 matches neither end, so the nested
    // callback turns no further page.
    if (bannerWidth_ > 0 && x == 2 * bannerWidth_) {
        turnTo(nextImageView_, index_ + 1 >= bannerCount_ ? 0 : index_ + 1);
        scrollView.setContentOffset({bannerWidth_, 0});
    }
}

void XQBannerView::scrollViewWillBeginDragging(kit::ScrollView&)
{
    removeBannerTimer();
}

void XQBannerView::scrollViewDidEndDragging(kit::ScrollView&, bool)
{
    addBannerTimer();
}

// Does not check the number of banners itself: setup and didMoveToWindow do so before calling, and
// a drag needs scrolling, which is on only from two banners up.
void XQBannerView::addBannerTimer()
{
    // Stopping the old timer first keeps a single one running; two would turn pages twice per
    // interval. The new one starts a full interval again.
    if (timer_)
        timer_->invalidate();
    std::weak_ptr<View> weak = weak_from_this();
    timer_ = kit::Timer::scheduled(kBannerInterval, true, [weak](kit::Timer&) {
        if (auto self = std::static_pointer_cast<XQBannerView>(weak.lock()))
            self->timerUpdate();
    });
}

void XQBannerView::removeBannerTimer()
{
    if (timer_)
        timer_->invalidate();
    // Cleared as well as stopped, because didMoveToWindow takes a null timer as the sign that it
    // may start one.
    timer_ = nullptr;
}

void XQBannerView::timerUpdate()
{
    // From the middle at width 320 the slide runs from 320 to 640, where scrollViewDidScroll
    // completes the turn just as after a drag.
    kit::Point offset = scrollView_->contentOffset();
    scrollView_->setContentOffset({offset.x + bannerWidth_, 0}, true);
}

void XQBannerView::tapedCurrentBanner()
{
    auto owner = delegate_.lock();
    // Index 0 of an empty list is caught here too, so a tap without banners reports nothing.
    if (!owner || static_cast<uint64_t>(index_) >= bannerArray_.size())
        return;
    const kit::Json& banner = bannerArray_[static_cast<size_t>(index_)];
    owner->bannerViewTapedBanner(bannerInteger(banner, "bannerId"), bannerInteger(banner, "key"),
                                 bannerText(banner, "val"));
}

void XQBannerView::didMoveToWindow()
{
    kit::View::didMoveToWindow();
    if (!window()) {
        removeBannerTimer();
        return;
    }
    // The timer started in setup is kept when the view first enters a window. During a drag the
    // start is left to scrollViewDidEndDragging.
    if (bannerCount_ >= 2 && !timer_ && !scrollView_->isDragging())
        addBannerTimer();
}
