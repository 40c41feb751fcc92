/*
 * Builds two buttons whose motion runs as layer animations. The hexagon button is set up at a
 * hundredth of its size with its endless turns already added; blowUp then grows it, and
 * roationWithValue turns the same layer transforms further. Scale and extra turn share one
 * transform, so blowUp, which resets it to identity, also drops any turn added before. The bobbing
 * button adds its movement during setup and needs no later call.
 */
#include "View/Identify/XQIdentifyEnterButton.h"

#include <random>

#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

// 2^31 repeats: without end, as the platform counts them.
constexpr double kIdentifyEndlessRepeats = 2147483648.0;

// Gives whole seconds from `from` to from + span - 1: (2, 3) yields 2, 3 or 4. The span must be
// above zero, as the remainder is taken by it.
int identifyRandomSeconds(int from, int span)
{
    // One generator, seeded on the first call, serves both buttons, so each draw takes the next
    // number of a single sequence.
    static std::minstd_rand generator{std::random_device{}()};
    return static_cast<int>(generator() % static_cast<unsigned>(span)) + from;
}

} // namespace

// --- Ask button --------------------------------------------------------------------------------------

std::shared_ptr<XQIdentifyEnterButton> XQIdentifyEnterButton::init()
{
    return kit::create<XQIdentifyEnterButton>();
}

XQIdentifyEnterButton::XQIdentifyEnterButton() : kit::Button({}, kit::Button::Type::custom) {}

void XQIdentifyEnterButton::setup()
{
    kit::Button::setup();
    backImageView_ = kit::ImageView::createWithImage(kit::Image::named("indent_hexagon1"));
    forgimageView_ = kit::ImageView::createWithImage(kit::Image::named("indent_hexagon2"));
    for (const auto& hexagon : {backImageView_, forgimageView_}) {
        hexagon->setFrame({0, 0, kSide, kSide});
        hexagon->setUserInteractionEnabled(false);
        hexagon->setContentMode(kit::ContentMode::center);
        // At this scale the 85-point side measures 0.85 points, so the hexagons are practically
        // unseen until blowUp.
        hexagon->layer().setTransform(kit::Transform3D::makeScale(0.01, 0.01, 1));
        addSubview(hexagon);
    }
    setupAnimation();
}

void XQIdentifyEnterButton::setupAnimation()
{
    auto back = kit::BasicAnimation::make("transform.rotation.z");
    back->fromValue = 0.0;
    back->toValue = 2 * kit::kPi;
    back->duration = 15;
    back->repeatCount = kIdentifyEndlessRepeats;
    back->removedOnCompletion = false;
    kit::addAnimation(backImageView_->layer(), back, "buttonRotationAnimation");

    auto front = kit::BasicAnimation::make("transform.rotation.z");
    front->toValue = -2 * kit::kPi;
    front->duration = 13;
    front->repeatCount = kIdentifyEndlessRepeats;
    front->removedOnCompletion = false;
    kit::addAnimation(forgimageView_->layer(), front, "buttonRotationAnimation");
}

void XQIdentifyEnterButton::blowUp()
{
    auto self = kit::sharedFrom(this);
    // The aliasing pointer shares the button's ownership but points at its AnimationDelegate base;
    // kept weak, it does not hold the button alive.
    std::weak_ptr<kit::AnimationDelegate> delegate(std::shared_ptr<kit::AnimationDelegate>(self, this));
    const std::pair<const std::shared_ptr<kit::ImageView>*, const char*> targets[] = {{&backImageView_, "blowUpAni"},
                                                                                      {&forgimageView_, "blowUpAni1"}};
    for (const auto& [view, key] : targets) {
        auto grow = kit::BasicAnimation::make("transform.scale");
        grow->fromValue = 0.01;
        grow->toValue = 1.0;
        grow->duration = 1.5;
        grow->timingFunction = kit::TimingFunction::defaultCurve();
        grow->fillMode = kit::FillMode::forwards;
        grow->removedOnCompletion = false;
        grow->delegate = delegate;
        kit::addAnimation((*view)->layer(), grow, key);
        // The model keeps the full size, so the hexagons stay once the animation has ended.
        (*view)->layer().setTransform(kit::Transform3D::identity());
    }
}

// Works on differences that add up in the transform: going from 0 to 0.5 gives a change of -0.5,
// so the back turns by -0.5 and the front by -0.1. Returning to 0 undoes both, and repeating a
// value turns nothing.
void XQIdentifyEnterButton::roationWithValue(float value)
{
    double change = lastValue_ - value;
    forgimageView_->layer().setTransform(forgimageView_->layer().transform().rotated(change / 5));
    backImageView_->layer().setTransform(backImageView_->layer().transform().rotated(change));
    lastValue_ = value;
}

// blowUp names the button as delegate, but the end of the growth needs no work here: the layers
// already hold the full size.
void XQIdentifyEnterButton::animationDidStop(kit::Animation&, bool) {}

std::shared_ptr<kit::BasicAnimation> XQIdentifyEnterButton::genTransformAnimation()
{
    auto pulse = kit::BasicAnimation::make("transform.scale.y");
    pulse->byValue = 0.1;
    pulse->duration = identifyRandomSeconds(2, 3);
    pulse->autoreverses = true;
    pulse->repeatCount = kit::Animation::repeatForever;
    pulse->fillMode = kit::FillMode::forwards;
    pulse->removedOnCompletion = false;
    return pulse;
}

// --- Bobbing button ----------------------------------------------------------------------------------

std::shared_ptr<XQIdentifyEnterRightButton> XQIdentifyEnterRightButton::initWithImageName(std::string imageName)
{
    return kit::create<XQIdentifyEnterRightButton>(std::move(imageName));
}

XQIdentifyEnterRightButton::XQIdentifyEnterRightButton(std::string imageName)
    : kit::Button({}, kit::Button::Type::custom), imageName_(std::move(imageName))
{}

void XQIdentifyEnterRightButton::setup()
{
    kit::Button::setup();
    bgImageView_ = kit::ImageView::createWithImage(kit::Image::named(imageName_));
    bgImageView_->setUserInteractionEnabled(false);
    if (auto image = bgImageView_->image())
        bgImageView_->setFrame({0, 0, image->size().width, image->size().height});
    addSubview(bgImageView_);
    titleLabel()->setFont(kit::Font::systemFont(13));
    setTitleEdgeInsets({60, 0, 0, 0});

    auto bob = kit::BasicAnimation::make("transform.translation.y");
    bob->fromValue = -4.0;
    bob->toValue = 3.0;
    bob->duration = identifyRandomSeconds(3, 5);
    // Running back the same way joins 3 to -4 without a jump between repeats.
    bob->autoreverses = true;
    bob->repeatCount = kIdentifyEndlessRepeats;
    bob->removedOnCompletion = false;
    // Added to the button's own layer, not the picture's, so picture and title move together.
    kit::addAnimation(layer(), bob, "bgImageUpDownAnimation");
}
