#include "kit/ui/BlurView.h"

#include <cmath>

#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"

namespace kit {

std::shared_ptr<BlurView> BlurView::create(const Rect& frame)
{
    return kit::create<BlurView>(frame);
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
    scheduleUpdate();
}

void BlurView::scheduleUpdate()
{
    if (updateScheduled_)
        return;
    updateScheduled_ = true;
    std::weak_ptr<BlurView> weak = std::static_pointer_cast<BlurView>(weak_from_this().lock());
    dispatch::main([weak] {
        if (auto self = weak.lock()) {
            self->updateScheduled_ = false;
            self->updateBlur();
        }
    });
}

void BlurView::updateBlur()
{
    auto below = underlyingView();
    if (!below || bounds().size.isEmpty())
        return;
    double scale = Screen::mainScreen().scale();
    bool wasHidden = isHidden();
    layer().setHidden(true);
    auto picture = snapshotView(*below, false, scale);
    layer().setHidden(wasHidden);
    if (!picture)
        return;
    Rect area = convertRect(bounds(), below.get());
    Rect pixels{std::floor(area.origin.x * scale), std::floor(area.origin.y * scale),
                std::ceil(area.size.width * scale), std::ceil(area.size.height * scale)};
    auto piece = picture->cropped(pixels);
    if (!piece)
        return;
    auto blurred = piece->applyBlur(blurRadius_, tint_, 1.8);
    layer().setContents(blurred ? blurred : piece);
}

} // namespace kit
