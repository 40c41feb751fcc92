/*
 * Plays a gift's animation: a pill naming the sender and the gift, with either a car that moves
 * through or shoes that pop up and shrink away. showAnimation fills the pill, lays it out and
 * calls one play method, which builds its layers on first use, shows them and queues springs by
 * start time. The spring that starts last reports to animationEnded, which resets the view and
 * tells the delegate. generation_ and playing_ tie that report to its own showing, so a late one
 * is ignored. The layers stay, hidden, for the next showing.
 */
#include "View/Gift/XQGiftAnimationView.h"

#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/SpriteSheet.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/SpriteSheetLayer.h"
#include "kit/ui/TimingFunction.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"

namespace {

constexpr double kAvatarSide = 28;
constexpr double kPictureScale = 0.8;
// Layer centres: where the car starts, where it comes to rest, and where reset() parks it.
constexpr kit::Point kCarStart{-300, 50};
constexpr kit::Point kCarRest{0, 130};
constexpr kit::Point kCarIdle{-300, 100};
// Seconds from the start of a showing, not lengths: the shoes begin to shrink at 5, the car begins
// to move in at 2 and out at 7.
constexpr double kShoesHold = 5.0;
constexpr double kCarMoveIn = 2.0;
constexpr double kCarMoveOut = 7.0;

std::shared_ptr<kit::SpriteSheetLayer> makeSheetLayer(const std::optional<kit::SpriteSheet>& sheet, const char* image)
{
    // A missing description draws nothing; the phases and their end keep their timing.
    return kit::SpriteSheetLayer::makeWithSheet(sheet.value_or(kit::SpriteSheet{}), kit::Image::named(image));
}

kit::Transform3D pictureScale()
{
    return kit::Transform3D::makeScale(kPictureScale, kPictureScale, 1);
}

} // namespace

// --- XQGiftHeaderView ---

void XQGiftHeaderView::setup()
{
    kit::View::setup();
    setupUI();
}

void XQGiftHeaderView::setupUI()
{
    auto self = shared_from_this();
    bgView_ = kit::View::create();
    bgView_->setBackgroundColor(XQTheme::black);
    bgView_->setAlpha(0.5);
    // The avatar's radius of 14 plus its 2.5 inset is 16.5, so the avatar and the pill's top left
    // corner curve around the same point.
    bgView_->layer().setCornerRadius(16.5);
    bgView_->setClipsToBounds(true);
    addSubview(bgView_);
    kit::makeConstraints(bgView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(self); });

    headerImageView_ = kit::ImageView::create();
    headerImageView_->layer().setCornerRadius(kAvatarSide / 2);
    headerImageView_->setClipsToBounds(true);
    addSubview(headerImageView_);
    kit::makeConstraints(headerImageView_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(self).offset(2.5);
        make.size().equalTo(kit::Size{kAvatarSide, kAvatarSide});
    });

    contentLabel_ = kit::Label::create();
    addSubview(contentLabel_);
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(self);
        make.left().equalTo(kit::rightAnchor(headerImageView_)).offset(5);
        make.right().equalTo(self);
    });
}

// Needs setupUI to have run, since it writes into the label and the avatar made there.
void XQGiftHeaderView::fillModel(const ATGiftModel& gift, const ATUsersModel& userInfo)
{
    kit::AttributedString text(userInfo.userName, {.font = XQTheme::fontRegular(12), .foregroundColor = kit::Color::whiteColor()});
    text.append(" 送出 ", {.font = XQTheme::fontLight(11), .foregroundColor = kit::Color::whiteColor()});
    text.append(gift.name, {.font = XQTheme::fontRegular(12), .foregroundColor = colorFromHex(0xFAF5A6)});
    contentLabel_->setAttributedText(text);
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(userInfo.icon, {kAvatarSide, kAvatarSide}));
}

// --- XQGiftAnimationView ---

void XQGiftAnimationView::setup()
{
    kit::View::setup();
    setUserInteractionEnabled(false);
    headerView_ = kit::create<XQGiftHeaderView>();
    headerView_->setHidden(true);
    addSubview(headerView_);
    auto self = shared_from_this();
    kit::makeConstraints(headerView_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(70);
        make.height().equalTo(XQGiftHeaderView::kHeight);
    });
}

void XQGiftAnimationView::showAnimation(XQGiftAnimationType type, const ATUsersModel& userInfo, const ATGiftModel& gift)
{
    headerView_->fillModel(gift, userInfo);
    // The pill takes the width of its new text.
    setNeedsLayout();
    layoutIfNeeded();
    // Every type other than Car plays the shoes.
    if (type == XQGiftAnimationType::Car)
        playCarAnimation();
    else
        playShoesAnimation();
}

void XQGiftAnimationView::setupCarLayers()
{
    // One set of layers serves all showings; without this check each play would add another pair.
    if (firstFrameCarLayer_)
        return;
    const auto sheet = kit::SpriteSheet::named("car.plist");
    firstFrameCarLayer_ = makeSheetLayer(sheet, "car");
    firstFrameCarLayer_->showFrameNamed("bg");
    layer().addSublayer(firstFrameCarLayer_);
    spriteCarLayer_ = makeSheetLayer(sheet, "car");
    // Added after the background layer, so the moving frames draw over it.
    layer().addSublayer(spriteCarLayer_);
    // The layers keep their centre anchor, so the positions the phases name are their centres.
    // Each is twice the picture's width with the picture at its right, so the car's left edge
    // stands at that position: it waits wholly left of the screen, rests against the left edge
    // and leaves wholly to the right.
    const kit::Size picture = firstFrameCarLayer_->bounds().size;
    for (const auto& car : {firstFrameCarLayer_, spriteCarLayer_}) {
        car->setBounds({0, 0, 2 * picture.width, picture.height});
        car->setContentsGravity(kit::ContentsGravity::right);
    }
}

void XQGiftAnimationView::setupShoesLayers()
{
    if (firstFrameShoesLayer_)
        return;
    const auto sheet = kit::SpriteSheet::named("shoes.plist");
    firstFrameShoesLayer_ = makeSheetLayer(sheet, "shoes");
    firstFrameShoesLayer_->setFrame({0, 0, 375, 333});
    firstFrameShoesLayer_->setContentsGravity(kit::ContentsGravity::center);
    firstFrameShoesLayer_->showFrameNamed("bg");
    layer().addSublayer(firstFrameShoesLayer_);
    spriteShoesLayer_ = makeSheetLayer(sheet, "shoes");
    spriteShoesLayer_->setFrame({0, 0, 375, 333});
    spriteShoesLayer_->setContentsGravity(kit::ContentsGravity::center);
    layer().addSublayer(spriteShoesLayer_);
}

void XQGiftAnimationView::playShoesAnimation()
{
    // Clears what an earlier showing left running, so that its springs do not mix with the new
    // ones.
    kit::removeAllAnimations(layer());
    setupShoesLayers();
    // The completion block keeps this number. Once another showing has raised generation_, an end
    // from the earlier one no longer matches.
    const uint64_t generation = ++generation_;
    playing_ = true;
    firstFrameShoesLayer_->setHidden(false);
    spriteShoesLayer_->setHidden(false);
    headerView_->setHidden(false);
    spriteShoesLayer_->playAnimation(10, 3, false);
    const double screenWidth = currentScreenSize().width;
    for (const auto& sheet : {firstFrameShoesLayer_, spriteShoesLayer_}) {
        // The scale must be set before the frame is read, because the frame includes it: 375 × 0.8
        // is the 300 used below. On a screen 414 wide, x becomes 57. Setting it each time also
        // undoes the shrink to nothing of the showing before.
        sheet->setTransform(pictureScale());
        kit::Rect frame = sheet->frame();
        frame.origin.x = (screenWidth - 300) / 2;
        sheet->setFrame(frame);
    }
    const double now = kit::currentMediaTime();
    // Of two springs on one property the one added last shows, and a waiting one shows its start:
    // the shrink goes on first, so that the pop shows until it is due.
    auto reduce = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerScaleXY);
    reduce->toValue = kit::Point{0, 0};
    reduce->beginTime = now + kShoesHold;
    std::weak_ptr<kit::View> weak = weak_from_this();
    // The layer keeps the animation and the view keeps the layer, so a strong reference here would
    // be a cycle. If the view has gone, the end is dropped.
    reduce->completionBlock = [weak, generation](bool) {
        if (auto self = std::static_pointer_cast<XQGiftAnimationView>(weak.lock()))
            self->animationEnded(generation);
    };
    // Both springs act on the background layer only; the sprite layer keeps its 0.8 scale until
    // reset() hides it.
    kit::pop::addAnimation(*firstFrameShoesLayer_, reduce, "reduceAni");
    auto pop = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerScaleXY);
    pop->fromValue = kit::Point{0, 0};
    // Ends at the same scale that pictureScale() set, so the picture settles at its normal size.
    pop->toValue = kit::Point{kPictureScale, kPictureScale};
    kit::pop::addAnimation(*firstFrameShoesLayer_, pop, "scaleAni");
}

void XQGiftAnimationView::playCarAnimation()
{
    kit::removeAllAnimations(layer());
    setupCarLayers();
    const uint64_t generation = ++generation_;
    playing_ = true;
    firstFrameCarLayer_->setHidden(false);
    spriteCarLayer_->setHidden(false);
    headerView_->setHidden(false);
    spriteCarLayer_->playAnimation(5, 20, true);
    for (const auto& sheet : {firstFrameCarLayer_, spriteCarLayer_}) {
        // reset() leaves the layers at kCarIdle, so each showing has to put them back at the
        // start.
        sheet->setPosition(kCarStart);
        sheet->setTransform(pictureScale());
    }
    const double now = kit::currentMediaTime();
    const double screenWidth = currentScreenSize().width;
    std::weak_ptr<kit::View> weak = weak_from_this();
    // The move out goes on first (see the shoes); only the sprite's copy reports the end, once.
    for (const auto& sheet : {firstFrameCarLayer_, spriteCarLayer_}) {
        auto out = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerPosition);
        // The centre ends on the screen's right edge, and the picture fills only the layer's right
        // half, so the car is then out of sight.
        out->toValue = kit::Point{screenWidth, 180};
        out->beginTime = now + kCarMoveOut;
        out->dynamicsMass = 20;
        out->dynamicsFriction = 100;
        // Both layers get springs with the same values, so background and sprite move together.
        if (sheet == spriteCarLayer_) {
            out->completionBlock = [weak, generation](bool) {
                if (auto self = std::static_pointer_cast<XQGiftAnimationView>(weak.lock()))
                    self->animationEnded(generation);
            };
        }
        kit::pop::addAnimation(*sheet, out, "moveOutAni");
        auto in = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerPosition);
        in->toValue = kCarRest;
        in->beginTime = now + kCarMoveIn;
        in->dynamicsFriction = 200;
        in->dynamicsMass = 50;
        kit::pop::addAnimation(*sheet, in, "moveani");
    }
}

void XQGiftAnimationView::animationEnded(uint64_t generation)
{
    // The number rejects an end from an earlier showing; playing_ rejects one that comes after
    // reset() was called midway. If showing 3 is reset, generation_ stays 3 and only playing_
    // stops its late end from reaching the delegate.
    if (generation != generation_ || !playing_)
        return;
    // Reset before telling the owner, who may start the next gift from animationDidStop; the other
    // way round, reset() would hide that new showing.
    reset();
    if (auto owner = delegate.lock())
        owner->animationDidStop();
}

void XQGiftAnimationView::reset()
{
    // Cleared before the animations are removed, so that an end reported during the removal is
    // ignored by animationEnded.
    playing_ = false;
    headerView_->setHidden(true);
    kit::removeAllAnimations(layer());
    // The layers of a kind exist only once that kind has been played, hence the null checks here
    // and below.
    for (const auto& sprite : {spriteCarLayer_, spriteShoesLayer_})
        if (sprite)
            sprite->stopAnimation();
    for (const auto& car : {firstFrameCarLayer_, spriteCarLayer_})
        if (car)
            car->setPosition(kCarIdle);
    for (const auto& sheet : {firstFrameCarLayer_, spriteCarLayer_, firstFrameShoesLayer_, spriteShoesLayer_})
        if (sheet)
            sheet->setHidden(true);
}
