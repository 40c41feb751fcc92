/*
 * Draws a rounded box with an indicator and up to two texts over a view. The setters store a value
 * and mark the view for redrawing, layout or both; layoutSubviews then measures the parts into
 * box_ and indicator_, and draw paints from those, so layout has to come before drawing. Showing
 * and hiding switch the alpha at once, whatever `animated` says. hideGeneration_ is the shared
 * counter by which a newer show or delayed hide cancels an older delayed hide.
 */
#include "kit/ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Dispatch.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"

namespace kit {

namespace {
constexpr double kIndicatorSide = 37;
constexpr double kPadding = 4;
} // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated)
{
    // Without a view the HUD gets an empty frame and no parent, and only the returned pointer
    // holds it.
    auto hud = kit::create<ProgressHUD>(view ? view->bounds() : Rect{});
    hud->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    if (view)
        view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view)
{
    if (!view)
        return nullptr;
    const auto& subviews = view->subviews();
    // Searched from the last subview, so the most recently added of several HUDs is found.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it))
            return hud;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    // Must be set before hiding, because done() reads it.
    hud->removeFromSuperViewOnHide = true;
    hud->hide(animated);
    return true;
}

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame)
{
    // draw paints just the box, so the rest must let the view below show through. The alpha stays
    // 0 until show().
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    setAlpha(0);
}

void ProgressHUD::setMode(ProgressHUDMode mode)
{
    mode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setLabelText(std::string text)
{
    labelText_ = std::move(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setDetailsLabelText(std::string text)
{
    detailsText_ = std::move(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setProgress(double progress)
{
    // Only a redraw is needed, as the box's size does not depend on the progress.
    progress_ = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view)
{
    if (customView_)
        customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_)
        addSubview(customView_);
    setNeedsLayout();
}

void ProgressHUD::show(bool animated)
{
    (void)animated;
    // Cancels a delayed hide that is still waiting.
    ++hideGeneration_;
    showing_ = true;
    setAlpha(1);
    setHidden(false);
    // The box is placed by layout: a HUD shown before any layout pass would draw it at the corner.
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::hide(bool animated)
{
    (void)animated;
    // A repeated hide stops here, so the completion does not run twice for one showing.
    if (!showing_)
        return;
    done();
}

void ProgressHUD::hide(bool animated, double afterDelay)
{
    // If this call takes number 5 and show() then makes it 6, the timer finds 5 != 6 and does
    // nothing.
    uint64_t generation = ++hideGeneration_;
    // The waiting timer must not keep a discarded HUD alive.
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(weak_from_this().lock());
    dispatch::after(afterDelay, [weak, generation, animated] {
        auto self = weak.lock();
        if (self && self->hideGeneration_ == generation)
            self->hide(animated);
    });
}

void ProgressHUD::done()
{
    // Removal from the parent may drop the last other reference, and completionBlock is read after
    // it.
    auto keep = shared_from_this();
    showing_ = false;
    setAlpha(0);
    if (removeFromSuperViewOnHide)
        removeFromSuperview();
    if (completionBlock)
        completionBlock();
}

void ProgressHUD::layoutSubviews()
{
    Rect b = bounds();
    double width = 0, height = 0;
    bool hasIndicator = mode_ != ProgressHUDMode::text;
    // A custom view keeps its own size, and since it is later given a frame of that same size,
    // repeated layouts agree. Custom mode without a view falls back to the standard square.
    Size indicator = mode_ == ProgressHUDMode::customView && customView_ ? customView_->frame().size
                     : hasIndicator                                      ? Size{kIndicatorSide, kIndicatorSide}
                                                                         : Size{0, 0};
    // Leaves a margin inside and outside the box on both sides: a width of 320 with margin 20
    // gives 240 for text.
    double maxText = b.size.width - 4 * margin;
    Size label = labelText_.empty()
                     ? Size{}
                     : ceilSize(AttributedString(labelText_, TextAttributes::make(labelFont, Color::whiteColor()))
                                    .sizeThatFits({maxText, 0}, 1));
    Size details = detailsText_.empty()
                       ? Size{}
                       : AttributedString(detailsText_, TextAttributes::make(detailsLabelFont, Color::whiteColor()))
                             .sizeThatFits({maxText, 0}, 0);
    width = std::max({indicator.width, label.width, details.width}) + 2 * margin;
    height = indicator.height + label.height + details.height + 2 * margin;
    // Padding goes only between parts that are present, so a lone text or indicator has just the
    // margins.
    if (indicator.height > 0 && label.height > 0)
        height += kPadding;
    if (details.height > 0 && (label.height > 0 || indicator.height > 0))
        height += kPadding;
    width = std::max(width, height * 0 + 2 * margin);
    // The origin is rounded to whole units so that the edges do not fall at fractions.
    box_ = {std::round((b.size.width - width) / 2), std::round((b.size.height - height) / 2 + yOffset), width, height};
    indicator_ = {box_.origin.x + (width - indicator.width) / 2, box_.origin.y + margin, indicator.width,
                  indicator.height};
    if (customView_) {
        // Outside its mode the custom view stays a subview but is hidden.
        customView_->setHidden(mode_ != ProgressHUDMode::customView);
        customView_->setFrame(indicator_);
    }
}

void ProgressHUD::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    canvas.fillPath(Path::roundedRect(box_, cornerRadius), Color::fromRGBA(0, 0, 0, opacity));
    Point c{indicator_.origin.x + indicator_.size.width / 2, indicator_.origin.y + indicator_.size.height / 2};
    StrokeStyle stroke;
    stroke.width = 3;
    stroke.cap = LineCap::round;
    if (mode_ == ProgressHUDMode::indeterminate) {
        // The platform's large white spinner: twelve spokes fading round the circle.
        for (int i = 0; i < 12; ++i) {
            // Spokes stand 30 degrees apart and run from radius 9 to 17; with the round cap of a
            // 3-wide stroke they reach 18.5, half the 37 side. Opacity climbs from 0.25 at the
            // first to 1 at the last.
            double a = i * M_PI / 6;
            Path spoke;
            spoke.moveTo({c.x + std::cos(a) * 9, c.y + std::sin(a) * 9});
            spoke.lineTo({c.x + std::cos(a) * 17, c.y + std::sin(a) * 17});
            canvas.strokePath(spoke, Color::fromRGBA(1, 1, 1, 0.25 + 0.75 * i / 11.0), stroke);
        }
    } else if (mode_ == ProgressHUDMode::determinate || mode_ == ProgressHUDMode::annularDeterminate) {
        // For the 37 square this gives 16.5, and the stroke's outer edge at 18 stays inside it.
        double r = indicator_.size.width / 2 - 2;
        canvas.strokePath(Path::arc(c, r, 0, 2 * M_PI, true), Color::fromRGBA(1, 1, 1, 0.2), stroke);
        // Starts at the top, -pi/2; a progress of 0.25 ends at angle 0. Zero is skipped because
        // the round cap could leave a dot.
        if (progress_ > 0)
            canvas.strokePath(Path::arc(c, r, -M_PI / 2, -M_PI / 2 + progress_ * 2 * M_PI, true), Color::whiteColor(),
                              stroke);
    }
    // Follows the same padding rule as layout: no gap when there is no indicator.
    double y = indicator_.origin.y + indicator_.size.height + (indicator_.size.height > 0 ? kPadding : 0);
    double maxText = box_.size.width - 2 * margin;
    auto drawText = [&](const std::string& text, const Font& font, int lines) {
        if (text.empty())
            return;
        ParagraphStyle p;
        p.alignment = TextAlignment::center;
        TextAttributes a = TextAttributes::make(font, Color::whiteColor());
        a.paragraphStyle = p;
        AttributedString s(text, a);
        Size size = s.sizeThatFits({maxText, 0}, lines);
        s.draw(canvas, {box_.origin.x + margin, y, maxText, size.height}, lines);
        // `y` is captured by reference, so the details land below the label; an empty text returns
        // earlier and takes no room.
        y += size.height + kPadding;
    };
    drawText(labelText_, labelFont, 1);
    drawText(detailsText_, detailsLabelFont, 0);
}

} // namespace kit
