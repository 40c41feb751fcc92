/*
 * Builds a paged, full-screen picture viewer in two stages. Loading the view makes one image view
 * for each address, and the first layout pass with a real width sizes them, starts the image loads
 * and scrolls to the initial page. pages_ and photoURLs_ run in parallel, so index i means the
 * same picture in both. The page on show is not stored but worked out from the pager's offset.
 */
#include "ui/VQBPhotoBrowser.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

std::shared_ptr<VQBPhotoBrowser> VQBPhotoBrowser::initWithPhotoURLs(std::vector<std::string> photoURLs,
                                                                    std::shared_ptr<kit::View> animatedFromView,
                                                                    bool sizeFixed,
                                                                    std::vector<ATImageModel> imageModelArray)
{
    (void)animatedFromView; // the browser opens without a zoom from its source
    return kit::create<VQBPhotoBrowser>(std::move(photoURLs), std::move(imageModelArray), sizeFixed);
}

VQBPhotoBrowser::VQBPhotoBrowser(std::vector<std::string> photoURLs, std::vector<ATImageModel> imageModelArray,
                                 bool sizeFixed)
    : photoURLs_(std::move(photoURLs)), imageModelArray_(std::move(imageModelArray)), sizeFixed_(sizeFixed)
{}

void VQBPhotoBrowser::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::Color::blackColor());
    pager_ = kit::ScrollView::create();
    pager_->setPagingEnabled(true);
    root->addSubview(pager_);
    // The browser owns the pages, which own their recognizers; a strong pointer in the tap handler
    // would close that ring and keep the browser alive.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    for (size_t i = 0; i < photoURLs_.size(); ++i) {
        auto page = kit::ImageView::create();
        page->setContentMode(kit::ContentMode::scaleAspectFit);
        page->setUserInteractionEnabled(true);
        page->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto browser = weak.lock())
                browser->dismissViewController(true);
        }));
        pager_->addSubview(page);
        pages_.push_back(page);
    }
    counterLabel_ = kit::Label::create();
    counterLabel_->setTextColor(kit::Color::whiteColor());
    counterLabel_->setTextAlignment(kit::TextAlignment::center);
    root->addSubview(counterLabel_);
    // The pager has no width yet, so this first text comes from the initial page index.
    showCounter();
}

void VQBPhotoBrowser::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    kit::Rect b = view()->bounds();
    // Read before the new frame is set, since a width of 0 is what marks the pager as not yet laid
    // out. Later passes only resize and leave the images and the scroll position alone.
    bool first = pager_->frame().size.width == 0;
    pager_->setFrame(b);
    pager_->setContentSize({b.size.width * static_cast<double>(pages_.size()), b.size.height});
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setFrame({b.size.width * static_cast<double>(i), 0, b.size.width, b.size.height});
        if (first)
            KQUtil::loadImage(pages_[i], photoURLs_[i], kPlaceholderImage(), b.size);
    }
    if (first && !pages_.empty()) {
        // The empty check above keeps size() - 1 from wrapping round. With 5 pages, an index of 9
        // gives page 4.
        size_t start = std::min(initialPageIndex_, pages_.size() - 1);
        pager_->setContentOffset({b.size.width * static_cast<double>(start), 0});
    }
    counterLabel_->setFrame({0, 30, b.size.width, 24});
    // Comes last because the page number depends on the pager's new frame and offset.
    showCounter();
}

size_t VQBPhotoBrowser::currentPageIndex() const
{
    if (!pager_ || pages_.empty() || pager_->frame().size.width <= 0)
        return pages_.empty() ? 0 : std::min(initialPageIndex_, pages_.size() - 1);
    // Rounds to the nearer page: at width 400, offset 620 gives 1.55 and so page 2. The next line
    // lifts a negative offset to 0 before the unsigned cast and holds one beyond the end at the
    // last page.
    double page = std::round(pager_->contentOffset().x / pager_->frame().size.width);
    return std::min(static_cast<size_t>(std::max(0.0, page)), pages_.size() - 1);
}

void VQBPhotoBrowser::showCounter()
{
    counterLabel_->setHidden(!displayCounterLabel_ || pages_.empty());
    if (!pages_.empty())
        counterLabel_->setText(std::to_string(currentPageIndex() + 1) + "/" + std::to_string(pages_.size()));
}
