/*
 * Swaps one live page view in and out of a scroll view, with pictures standing in for the pages
 * beside it. Loading the view sizes the scroll view for the whole list and shows page 0. When a
 * scroll comes to rest, the two end-of-scroll callbacks turn the offset into an index, and
 * refreshPage swaps the live view and has captureSide retake the pictures. currentPage_ ties these
 * steps together: it names the view to remove at the next swap.
 */
#include "ui/XQMutliViewController.h"

#include <cmath>

#include "core/KQUtilImageProcessing.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/graphics/Geometry.h"

namespace {

kit::Size screenSize()
{
    return kit::Screen::mainScreen().bounds().size;
}

void moveX(kit::View& view, double x)
{
    auto frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

} // namespace

std::shared_ptr<XQMutliViewController> XQMutliViewController::makeWithViewControllers(
    std::vector<std::shared_ptr<XQViewController>> pages)
{
    return kit::create<XQMutliViewController>(std::move(pages));
}

XQMutliViewController::XQMutliViewController(std::vector<std::shared_ptr<XQViewController>> pages)
    : viewControllers_(std::move(pages))
{}

std::shared_ptr<kit::ScrollView> XQMutliViewController::scrollView()
{
    if (!scrollView_) {
        scrollView_ = kit::ScrollView::create(kit::Screen::mainScreen().bounds());
        scrollView_->setPagingEnabled(true);
        scrollView_->setScrollsToTop(false);
    }
    return scrollView_;
}

std::shared_ptr<kit::ImageView> XQMutliViewController::leftImage()
{
    if (!leftImage_)
        leftImage_ = kit::create<kit::ImageView>(kit::Screen::mainScreen().bounds());
    return leftImage_;
}

std::shared_ptr<kit::ImageView> XQMutliViewController::rightImage()
{
    if (!rightImage_)
        rightImage_ = kit::create<kit::ImageView>(kit::Screen::mainScreen().bounds());
    return rightImage_;
}

void XQMutliViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    initScrollView();
}

void XQMutliViewController::initScrollView()
{
    const kit::Size screen = screenSize();
    auto scroll = scrollView();
    // Three pages on a 375-point-wide screen give a content width of 1125.
    scroll->setContentSize({static_cast<double>(viewControllers_.size()) * screen.width, screen.height});
    auto self = std::dynamic_pointer_cast<XQMutliViewController>(shared_from_this());
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    setView(scroll);
    scroll->addSubview(leftImage());
    scroll->addSubview(rightImage());
    refreshPage(0);
}

void XQMutliViewController::refreshPage(int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(viewControllers_.size()))
        return;
    auto pageView = viewControllers_[static_cast<size_t>(index)]->view();
    // The old view goes out before the new one comes in: when index equals currentPage_ both are
    // the same view, and the reverse order would leave the page empty.
    if (currentPage_ >= 0 && currentPage_ < static_cast<int64_t>(viewControllers_.size()))
        viewControllers_[static_cast<size_t>(currentPage_)]->view()->removeFromSuperview();
    scrollView()->addSubview(pageView);
    moveX(*pageView, static_cast<double>(index) * screenSize().width);
    currentPage_ = index;
    captureSide(index);
}

void XQMutliViewController::captureSide(int64_t index)
{
    const double width = screenSize().width;
    auto left = leftImage();
    auto right = rightImage();
    // Both pictures first go left of the content, so the first and last pages, which lack a
    // neighbour on one side, show no stale picture there.
    moveX(*left, -2 * width);
    moveX(*right, -2 * width);
    const auto count = static_cast<int64_t>(viewControllers_.size());
    if (index > 0 && index - 1 < count) {
        left->setImage(KQUtil::capture(viewControllers_[static_cast<size_t>(index - 1)]->view()));
        moveX(*left, static_cast<double>(index - 1) * width);
    }
    if (index >= 0 && index < count - 1) {
        right->setImage(KQUtil::capture(viewControllers_[static_cast<size_t>(index + 1)]->view()));
        moveX(*right, static_cast<double>(index + 1) * width);
    }
}

void XQMutliViewController::scrollViewDidScroll(kit::ScrollView& scroll)
{
    if (auto d = delegate_.lock())
        d->scrollViewDidScroll(scroll);
}

void XQMutliViewController::scrollViewDidEndDecelerating(kit::ScrollView& scroll)
{
    // The delegate hears of the stop first, so currentPage() still gives the old page inside its
    // callback.
    if (auto d = delegate_.lock())
        d->scrollViewDidEndDecelerating(scroll);
    showPageUnderOffset(scroll);
}

void XQMutliViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scroll)
{
    if (auto d = delegate_.lock())
        d->scrollViewDidEndScrollingAnimation(scroll);
    showPageUnderOffset(scroll);
}

void XQMutliViewController::showPageUnderOffset(kit::ScrollView& scroll)
{
    const double width = screenSize().width;
    // A zero width would make the division infinite or NaN, which has no defined conversion to an
    // integer.
    if (width <= 0)
        return;
    // At width 375, offset 750 gives page 2 and 740 gives page 1; a small negative offset such as
    // -10 truncates to 0.
    refreshPage(static_cast<int64_t>(std::trunc(scroll.contentOffset().x / width)));
}
