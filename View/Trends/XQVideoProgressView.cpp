/*
 * Draws the recording bar and keeps its list of segments in step with the fill. signSubsection
 * stores the current fraction as the start of a new segment, so the fill must already stand at the
 * end of the previous one when it is called. deleteSubsection rolls the fill back to the last
 * stored start. Whether a deletion is pending is kept in no field: it is the presence of a subview
 * carrying the selection tag.
 */
#include "View/Trends/XQVideoProgressView.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// The 3-second mark of 30 seconds.
constexpr double kMinimumFraction = 0.1;
constexpr double kMarkWidth = 1.5;
constexpr double kNotchHeight = 3;
constexpr double kHeadSide = 22.5;
constexpr double kHeadOffset = 10;

double videoScreenWidth()
{
    return kScreenSize().width;
}

} // namespace

std::shared_ptr<XQVideoProgressView> XQVideoProgressView::init()
{
    return kit::create<XQVideoProgressView>();
}

void XQVideoProgressView::setup()
{
    kit::ProgressView::setup();
    setProgressTintColor(XQTheme::brightTeal);
    dotView_ = kit::View::create({kMinimumFraction * videoScreenWidth(), 0, kMarkWidth, bounds().size.height});
    dotView_->setBackgroundColor(XQTheme::lightGrayText);
    addSubview(dotView_);
    headView_ = kit::ImageView::create({-kHeadOffset, -kHeadOffset, kHeadSide, kHeadSide});
    headView_->setImage(kit::Image::named("22_video_dot"));
    // Invisible until hideHeadView(false) fades it in.
    headView_->setAlpha(0);
    addSubview(headView_);
}

std::shared_ptr<kit::View> XQVideoProgressView::selectionView() const
{
    for (const auto& view : subviews())
        if (view->tag() == kSelectionTag)
            return view;
    return nullptr;
}

void XQVideoProgressView::setProgress(double fraction, bool animated)
{
    kit::ProgressView::setProgress(fraction, animated);
    // The base setter moves the fill; the head image follows in layoutSubviews, so a layout has to
    // be requested.
    setNeedsLayout();
}

void XQVideoProgressView::layoutSubviews()
{
    kit::ProgressView::layoutSubviews();
    kit::Rect dot = dotView_->frame();
    dotView_->setFrame({kMinimumFraction * videoScreenWidth(), 0, dot.size.width, bounds().size.height});
    kit::Rect head = headView_->frame();
    // At progress 0.5 on a screen 400 wide, x is 400 * 0.5 - 10 = 190.
    headView_->setFrame(
        {videoScreenWidth() * progress() - kHeadOffset, head.origin.y, head.size.width, head.size.height});
}

void XQVideoProgressView::hideHeadView(bool hide)
{
    auto head = headView_;
    kit::ViewAnimation::animateWithDuration(hide ? 0.25 : 0.1, [head, hide] { head->setAlpha(hide ? 0 : 1); });
}

void XQVideoProgressView::signSubsection()
{
    // Starting a new segment cancels a pending deletion.
    if (auto selection = selectionView())
        selection->removeFromSuperview();
    auto notch = kit::View::create({bounds().size.width * progress() + 1, 0, kMarkWidth, kNotchHeight});
    notch->setBackgroundColor(XQTheme::black);
    // The first segment starts at 0 and shows no notch, but its view is still stored with the
    // section.
    if (progress() > 0)
        addSubview(notch);
    sectionArray_.push_back(std::make_shared<XQProgressSection>(progress(), notch));
    bringSubviewToFront(headView_);
}

std::pair<std::shared_ptr<XQProgressSection>, int64_t> XQVideoProgressView::deleteSubsection()
{
    if (sectionArray_.empty())
        return {nullptr, 0};
    auto last = sectionArray_.back();
    double width = bounds().size.width;
    auto selection = selectionView();
    if (!selection) {
        // With width 400, a last start of 0.4 and progress 0.6, the red covers 80.5 from x = 160.
        auto red = kit::View::create(
            {width * last->progress, 0, width * (progress() - last->progress) + 0.5, bounds().size.height});
        red->setTag(kSelectionTag);
        red->setBackgroundColor(XQTheme::red);
        addSubview(red);
        bringSubviewToFront(headView_);
        layoutIfNeeded();
        return {nullptr, 0};
    }
    selection->removeFromSuperview();
    if (last->sectionView)
        last->sectionView->removeFromSuperview();
    kit::ProgressView::setProgress(last->progress, false);
    setNeedsLayout();
    sectionArray_.pop_back();
    // After the pop, the size equals the index the removed section had.
    return {last, int64_t(sectionArray_.size())};
}

void XQVideoProgressView::reset()
{
    kit::ProgressView::setProgress(0, false);
    for (const auto& section : sectionArray_)
        if (section->sectionView)
            section->sectionView->removeFromSuperview();
    sectionArray_.clear();
    if (auto selection = selectionView())
        selection->removeFromSuperview();
    setNeedsLayout();
}
