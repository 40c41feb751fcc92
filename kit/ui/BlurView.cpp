/*
 * Takes a picture of what lies beneath the view, blurs and tints it, and sets it as the layer's
 * contents. Setters, joining a superview and layout do not blur at once: they post a single update
 * to the main queue, which ends in updateBlur(). Live views are also kept in a shared list that
 * updateLiveBlurs() walks, and each one redraws only when the signature of what lies beneath has
 * changed. The vibrancy form shares the class but leaves every one of these paths early.
 */
#include "kit/ui/BlurView.h"

#include <cmath>
#include <vector>

#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace kit {

std::shared_ptr<BlurView> BlurView::create(const Rect& frame)
{
    return kit::create<BlurView>(frame);
}

std::shared_ptr<BlurView> BlurView::createVibrancy(const BlurView& blur, const Rect& frame)
{
    auto view = kit::create<BlurView>(frame);
    view->blurRadius_ = blur.blurRadius_;
    view->tint_ = blur.tint_;
    view->makeVibrancy();
    return view;
}

// Clipping is turned off again here because the constructor turns it on. With vibrancy_ set, later
// calls to scheduleUpdate() do nothing.
void BlurView::makeVibrancy()
{
    vibrancy_ = true;
    setClipsToBounds(false);
    contentView_ = View::create(bounds());
    contentView_->setClipsToBounds(false);
    contentView_->setUserInteractionEnabled(false);
    contentView_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    contentView_->setAlpha(kVibrancyStrength);
    addSubview(contentView_);
}

BlurView::BlurView(const Rect& frame) : View(frame)
{
    setClipsToBounds(true);
    setContentMode(ContentMode::scaleToFill);
}

void BlurView::setBlurRadius(double radius)
{
    blurRadius_ = std::max(0.0, radius);
    scheduleUpdate();
}

void BlurView::setBlurTintColor(std::optional<Color> tint)
{
    tint_ = tint;
    scheduleUpdate();
}

// The set view is held weakly; once it is gone, or if none was set, the superview takes its place.
std::shared_ptr<View> BlurView::underlyingView() const
{
    if (auto v = underlying_.lock())
        return v;
    return superview();
}

void BlurView::setUnderlyingView(std::weak_ptr<View> view)
{
    underlying_ = std::move(view);
    scheduleUpdate();
}

void BlurView::didMoveToSuperview()
{
    scheduleUpdate();
}

void BlurView::layoutSubviews()
{
    View::layoutSubviews();
    if (contentView_)
        contentView_->setFrame(bounds());
    scheduleUpdate();
}

// Gathers changes: setting radius and tint in a row costs one blur, not two. The queued block
// holds the view weakly, so a waiting update does not keep it alive.
void BlurView::scheduleUpdate()
{
    if (vibrancy_ || updateScheduled_)
        return;
    updateScheduled_ = true;
    std::weak_ptr<BlurView> weak = std::static_pointer_cast<BlurView>(weak_from_this().lock());
    dispatch::main([weak] {
        if (auto self = weak.lock()) {
            // Cleared before the blur is taken, so that a change made during it can queue another.
            self->updateScheduled_ = false;
            self->updateBlur();
        }
    });
}

namespace {

std::vector<std::weak_ptr<BlurView>>& liveBlurViews()
{
    static std::vector<std::weak_ptr<BlurView>> views;
    return views;
}

} // namespace

void BlurView::setLive(bool live)
{
    if (live_ == live)
        return;
    live_ = live;
    liveSignature_ = 0;
    auto& views = liveBlurViews();
    // The view is removed before it may be added, so it stands in the list at most once; dead
    // entries go along the way.
    std::erase_if(views, [this](const std::weak_ptr<BlurView>& weak) {
        auto view = weak.lock();
        return !view || view.get() == this;
    });
    if (live)
        views.push_back(sharedFrom(this));
    scheduleUpdate();
}

void BlurView::updateLiveBlurs()
{
    auto& views = liveBlurViews();
    std::erase_if(views, [](const std::weak_ptr<BlurView>& weak) { return weak.expired(); });
    // Walks a copy, so the list may change during an update without breaking the loop.
    for (const auto& weak : std::vector<std::weak_ptr<BlurView>>(views))
        if (auto view = weak.lock(); view && view->isShownOnScreen())
            view->updateLiveBlur();
}

bool BlurView::isShownOnScreen() const
{
    auto host = window();
    if (!host || host->isHidden())
        return false;
    for (const View* view = this; view; view = view->superview().get())
        if (view->isHidden() || view->alpha() <= 0)
            return false;
    return true;
}

void BlurView::updateLiveBlur()
{
    if (bounds().size.isEmpty())
        return;
    const uint64_t signature = beneathSignature(layer(), bounds());
    if (signature == liveSignature_ && layer().contents())
        return;
    liveSignature_ = signature;
    // At a screen scale of 2 this gives 0.25 pixels per point: a view 400 points wide is blurred
    // as 100 pixels.
    const double scale = Screen::mainScreen().scale() / kLiveDownscale;
    auto picture = snapshotBeneath(layer(), bounds(), scale);
    if (!picture)
        return;
    auto blurred = picture->applyBlur(blurRadius_, tint_, 1.8);
    layer().setContents(blurred ? blurred : picture);
    ++blurCount_;
}

void BlurView::updateBlur()
{
    if (vibrancy_)
        return; // the blur beneath is the picture
    if (live_) {
        liveSignature_ = 0; // asked for a new picture: take one whatever the signature says
        updateLiveBlur();
        return;
    }
    auto below = underlyingView();
    if (!below || bounds().size.isEmpty())
        return;
    double scale = Screen::mainScreen().scale();
    bool wasHidden = isHidden();
    // Hidden while the picture is taken, or the view would blur its own earlier picture. The old
    // state is put back before any early return.
    layer().setHidden(true);
    auto picture = snapshotView(*below, false, scale);
    layer().setHidden(wasHidden);
    if (!picture)
        return;
    Rect area = convertRect(bounds(), below.get());
    // Points become whole pixels, origin down and size up: at scale 2, x 10.3 gives 20 and width
    // 50.2 gives 101.
    Rect pixels{std::floor(area.origin.x * scale), std::floor(area.origin.y * scale),
                std::ceil(area.size.width * scale), std::ceil(area.size.height * scale)};
    auto piece = picture->cropped(pixels);
    if (!piece)
        return;
    auto blurred = piece->applyBlur(blurRadius_, tint_, 1.8);
    // If blurring gives nothing, the sharp piece is shown instead.
    layer().setContents(blurred ? blurred : piece);
    ++blurCount_;
}

} // namespace kit
