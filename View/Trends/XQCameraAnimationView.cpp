/*
 * Shows a camera image with a ring layer over it and plays a timed opening run on demand. setup
 * builds the still picture; setUpAnimation removes what the last run added, stores the current
 * media time in start_ and calls the step methods, which time their animations from it. Arcs made
 * through addArcLayer go into runLayers_ so that the next run can remove them, while the ring
 * stays for the life of the view.
 */
#include "View/Trends/XQCameraAnimationView.h"

#include <numbers>

#include "Util/VexorConstants.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/TimingFunction.h"
#include "core/XQTheme.h"

namespace {

const kit::Color kMidFill = kit::Color::fromRGB255(62, 61, 66);

} // namespace

std::shared_ptr<XQCameraAnimationView> XQCameraAnimationView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQCameraAnimationView>(frame);
}

XQCameraAnimationView::XQCameraAnimationView(const kit::Rect& frame) : kit::View(frame)
{
    // The drawing is designed on a width of 22, and height plays no part. A width of 44 gives
    // scale 2, a ring frame of {9, 10, 26, 26} and an arc centre of {13, 13}, the middle of that
    // frame in the layer's own coordinates.
    scale_ = frame.size.width / 22;
    cycFrame_ = {4.5 * scale_, 5 * scale_, 13 * scale_, 13 * scale_};
    arcCenter_ = {6.5 * scale_, 6.5 * scale_};
}

// Takes the radius in design units and scales it here. Callers that pass 0.01 / scale_ cancel the
// scaling and get 0.01 points at any size.
kit::Path XQCameraAnimationView::circle(double radius) const
{
    return kit::Path::arc(arcCenter_, radius * scale_, 0, 2 * std::numbers::pi, true);
}

void XQCameraAnimationView::setup()
{
    kit::View::setup();
    setUserInteractionEnabled(false);
    layer().setContents(kit::Image::named("trends_camera_solid"));
    cyc1_ = kit::ShapeLayer::create();
    cyc1_->setFrame(cycFrame_);
    cyc1_->setPath(circle(6));
    cyc1_->setFillColor(XQTheme::brightTeal);
    cyc1_->setStrokeColor(XQTheme::black);
    cyc1_->setLineWidth(1);
    // The resting scale matches the start of "bigSpr" and the end of "sprReduc", so the ring does
    // not jump when a run begins or ends.
    cyc1_->setTransform(kit::Transform3D::makeScale(0.8, 0.8, 0.8));
    layer().addSublayer(cyc1_);
}

// The arc starts as a dot too small to see, because the layer's own path is what shows until its
// first animation begins. Layers are added on top of one another, so the order of calls is the
// drawing order.
std::shared_ptr<kit::ShapeLayer> XQCameraAnimationView::addArcLayer(const kit::Rect& frame, const kit::Color& fill)
{
    auto arc = kit::ShapeLayer::create();
    arc->setFrame(frame);
    arc->setPath(circle(0.01 / scale_));
    arc->setFillColor(fill);
    layer().addSublayer(arc);
    runLayers_.push_back(arc);
    return arc;
}

std::shared_ptr<kit::Animation> XQCameraAnimationView::genAnimation(const kit::Path& from, const kit::Path& to,
                                                                    double beginTime, double duration) const
{
    auto animation = kit::BasicAnimation::make("path");
    animation->fromValue = std::make_shared<const kit::Path>(from);
    animation->toValue = std::make_shared<const kit::Path>(to);
    animation->beginTime = beginTime;
    animation->duration = duration;
    // Holds the end shape, since the layer's own path is never moved to it. Nothing is shown
    // before beginTime, which lets two of these wait on one layer.
    animation->fillMode = kit::FillMode::forwards;
    animation->removedOnCompletion = false;
    return animation;
}

void XQCameraAnimationView::setUpAnimation()
{
    // A new run takes the place of the last one: its arcs and blink go first.
    for (const auto& old : runLayers_)
        old->removeFromSuperlayer();
    runLayers_.clear();
    if (blink_)
        blink_->removeFromSuperview();
    blink_.reset();

    // Read once for the whole run, so that the steps below stay in time with each other.
    start_ = kit::currentMediaTime();
    // A waiting step shows its start value, and of two steps on one property the one added last
    // shows; so the shrink goes on first and the swell over it: until 1 s the swell holds the
    // still scale, until 3.5 s the shrink holds the swollen one the swell left.
    auto back = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerScaleXY);
    back->toValue = kit::Point{1, 1};
    back->beginTime = start_ + kDelay + kReduceDur;
    kit::pop::addAnimation(layer(), back, "sprani1");
    auto swell = kit::pop::BasicAnimation::animationWithPropertyNamed(kit::pop::kLayerScaleXY);
    swell->toValue = kit::Point{1.2, 1.2};
    swell->beginTime = start_ + kDelay;
    swell->duration = kDuration;
    kit::pop::addAnimation(layer(), swell, "sprani");

    // This order sets what covers what: the mid disc lies lowest, then the black pulse, then the
    // white dot, with the flash added last.
    setUpBigArc();
    setUpMidArc();
    setUpSmallArc();
    setupLimitArc();
    setUpBlink();
}

void XQCameraAnimationView::setUpBigArc()
{
    // The outline keeps its new colour after the run; until the delay it shows the colour it had.
    auto colour = kit::BasicAnimation::make("strokeColor");
    // Has to be read before setStrokeColor below replaces it. From the second run on it is already
    // kMidFill, so the colour step then shows no change.
    colour->fromValue = cyc1_->strokeColor();
    colour->toValue = kMidFill;
    colour->beginTime = start_ + kDelay;
    colour->duration = kDuration;
    colour->fillMode = kit::FillMode::both;
    colour->removedOnCompletion = false;
    kit::addAnimation(*cyc1_, colour, "coluce");
    cyc1_->setStrokeColor(kMidFill);

    // As for the icon: the shrink first, the growth (which holds 0.8 until the delay) over it.
    auto shrink = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerScaleXY);
    shrink->fromValue = kit::Point{1, 1};
    shrink->toValue = kit::Point{0.8, 0.8};
    shrink->beginTime = start_ + kDelay + kReduceDur;
    kit::pop::addAnimation(*cyc1_, shrink, "sprReduc");
    auto grow = kit::pop::BasicAnimation::animationWithPropertyNamed(kit::pop::kLayerScaleXY);
    grow->fromValue = kit::Point{0.8, 0.8};
    grow->toValue = kit::Point{1, 1};
    grow->beginTime = start_ + kDelay;
    // Twice kDuration: the ring grows from 1 s to 2 s, while the icon's swell is over at 1.5 s.
    grow->duration = 1.0;
    kit::pop::addAnimation(*cyc1_, grow, "bigSpr");
}

void XQCameraAnimationView::setUpMidArc()
{
    auto arc = addArcLayer(cycFrame_, kMidFill);
    kit::Path zero = circle(0.01 / scale_);
    kit::addAnimation(*arc, genAnimation(zero, circle(5), start_ + kDelay, kDuration), "ani");
    // Both animations drive "path" under different keys. The opening runs from 1 s to 1.5 s and
    // holds radius 5 until this one takes over at 3.5 s. If this one also filled backwards, it
    // would cover the opening, being added later.
    kit::addAnimation(*arc, genAnimation(circle(5), zero, start_ + kDelay + kReduceDur, kDuration), "reduceAni");
}

void XQCameraAnimationView::setUpSmallArc()
{
    auto arc = addArcLayer(cycFrame_, XQTheme::black);
    auto pulse = kit::KeyframeAnimation::make("path");
    for (double r : {0.01, 3.5, 1.5, 6.5, 1.5, 1.5})
        pulse->values.emplace_back(std::make_shared<const kit::Path>(circle(r)));
    // Fractions of the 2.5 s duration. Counted from start_, the radius is 3.5 at 1.67 s, 1.5 at
    // 2.17 s, 6.5 at 2.25 s and 1.5 again at 2.33 s, held until 3.5 s. The closing animation
    // starts at that moment from the same 1.5, so the change does not show. Keep the two in step
    // when altering either.
    pulse->keyTimes = {2.0 / 15, 4.0 / 15, 7.0 / 15, 0.5, 8.0 / 15, 1.0};
    pulse->beginTime = start_ + kDelay;
    pulse->duration = kDuration + 2;
    pulse->fillMode = kit::FillMode::forwards;
    pulse->removedOnCompletion = false;
    kit::addAnimation(*arc, pulse, "keyani");
    kit::addAnimation(*arc, genAnimation(circle(1.5), circle(0.01 / scale_), start_ + kDelay + kReduceDur, kDuration),
                      "reduceAni");
}

void XQCameraAnimationView::setupLimitArc()
{
    // circle still centres on arcCenter_, beyond this 5 by 5 frame; shape layers do not clip their
    // path. At scale 1 the dot's centre is {7 + 6.5, 3 + 6.5} = {13.5, 9.5}, up and to the right
    // of the ring's centre {11, 11.5}.
    auto arc = addArcLayer({7 * scale_, 3 * scale_, 5 * scale_, 5 * scale_}, kit::Color::whiteColor());
    arc->setPath(circle(0));
    kit::addAnimation(*arc, genAnimation(circle(0), circle(1), start_ + kDelay, kDuration), "");
    kit::addAnimation(*arc, genAnimation(circle(1), circle(0.01 / scale_), start_ + kDelay + kReduceDur, kDuration),
                      "reduceAni");
}

void XQCameraAnimationView::setUpBlink()
{
    blink_ = kit::ImageView::create({12 * scale_, -3 * scale_, 9 * scale_, 12.5 * scale_});
    blink_->layer().setContents(kit::Image::named("16_blink"));
    // Keeps the image hidden before and after the flash, as the animation sets no fill of its own.
    blink_->setAlpha(0);
    addSubview(blink_);
    auto flash = kit::KeyframeAnimation::make("opacity");
    flash->values = {0.0, 1.0, 0.0};
    // The flash starts at 2.2 s and peaks 0.05 s later, at 2.25 s, just when the small disc
    // reaches radius 6.5; it has faded by 3.2 s.
    flash->keyTimes = {0, 0.05, 1};
    flash->beginTime = start_ + kDelay + 1.2;
    flash->duration = 1.0;
    kit::addAnimation(blink_->layer(), flash, "ani");
}
