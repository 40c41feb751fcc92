/*
 * Shows a gift banner by moving a fixed set of views between two poses: a start pose with the
 * avatar tiny and the panel pushed aside, and a full pose with only the combo count still to pop
 * in. A new banner is filled by the caller before its entrance, while a combo fills itself and
 * skips straight to the full pose. The two ways out differ: delayHide fades through a view
 * animation and removes the banner, whereas a combo fades with a spring on the banner's own layer
 * and leaves it in its superview. A generation number ties each delayHide to the showing it began
 * under.
 */
#include "View/Live/XQGiftEffectView.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilTextStyle.h"
#include "core/XQTheme.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr kit::Color kGiftPanelColor = kit::Color::fromHex(0x444C66);
constexpr double kGiftBannerHeight = 38;

// A delay of zero leaves beginTime untouched; a positive one is added to the current media time,
// because beginTime is an absolute moment and not an offset.
std::shared_ptr<kit::pop::SpringAnimation> giftSpring(const char* property, kit::AnimationValue to, double delay = 0)
{
    auto animation = kit::pop::SpringAnimation::animationWithPropertyNamed(property);
    animation->toValue = std::move(to);
    if (delay > 0)
        animation->beginTime = kit::currentMediaTime() + delay;
    return animation;
}

} // namespace

std::shared_ptr<XQGiftEffectView> XQGiftEffectView::create()
{
    return kit::create<XQGiftEffectView>();
}

void XQGiftEffectView::setup()
{
    kit::View::setup();
    auto self = shared_from_this();
    // The container clips, so the panel can wait to the left of it unseen and slide in by changing
    // a single constraint.
    animatContainerView_ = kit::View::create();
    animatContainerView_->setClipsToBounds(true);
    backView_ = kit::View::create();
    backView_->setBackgroundColor(kGiftPanelColor);
    backView_->setClipsToBounds(true);
    headerContainerView_ = kit::View::create();
    headerContainerView_->setBackgroundColor(kGiftPanelColor);
    headerContainerView_->layer().setCornerRadius(19);
    headerContainerView_->setClipsToBounds(true);
    headerView_ = kit::ImageView::create();
    headerView_->layer().setCornerRadius(15);
    headerView_->setClipsToBounds(true);
    nameLabel_ = kit::Label::create();
    nameLabel_->setFont(XQTheme::fontLight(9));
    nameLabel_->setTextColor(kit::Color::fromWhite(1));
    contentLabel_ = kit::Label::create();
    contentLabel_->setFont(XQTheme::fontMedium(11));
    contentLabel_->setTextColor(kit::Color::fromWhite(1));
    giftView_ = kit::ImageView::create();
    giftView_->setContentMode(kit::ContentMode::scaleAspectFit);
    continueHitLabel_ = kit::Label::create();
    continueHitLabel_->setFont(XQTheme::fontMedium(22));
    continueHitLabel_->setTextColor(kit::Color::fromWhite(1));
    continueHitLabel_->layer().setShadowColor(XQTheme::lightGrayText);
    continueHitLabel_->layer().setShadowOpacity(0.6);

    // The order sets the depth: the avatar is added after the container and covers the panel's
    // left end, so the panel seems to come out from behind it. The gift and the count are children
    // of the banner itself, which keeps them clear of the container's clipping and the panel's
    // mask.
    addSubview(animatContainerView_);
    animatContainerView_->addSubview(backView_);
    backView_->addSubview(nameLabel_);
    backView_->addSubview(contentLabel_);
    addSubview(headerContainerView_);
    headerContainerView_->addSubview(headerView_);
    addSubview(giftView_);
    addSubview(continueHitLabel_);

    // The left inset of 19 is half the avatar's 38, so the panel starts under the middle of the
    // circle. The width of 196 holds only until the first fillModel.
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*animatContainerView_, false);
    containerWidth_ = kit::widthAnchor(animatContainerView_).constraintEqualToConstant(196);
    kit::LayoutConstraint::activateConstraints({
        kit::leftAnchor(animatContainerView_).constraintEqualToAnchor(kit::leftAnchor(self), 19),
        kit::topAnchor(animatContainerView_).constraintEqualToAnchor(kit::topAnchor(self)),
        kit::heightAnchor(animatContainerView_).constraintEqualToConstant(kGiftBannerHeight),
        containerWidth_,
    });
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*backView_, false);
    // Kept as a member because the entrance animates its constant from kHiddenOffset to 0. At -196
    // a masked panel up to 196 wide, which means a text up to 121 wide, ends at or before the
    // container's left edge.
    backViewConstraint_ =
        kit::leftAnchor(backView_).constraintEqualToAnchor(kit::leftAnchor(animatContainerView_), kHiddenOffset);
    kit::LayoutConstraint::activateConstraints({
        backViewConstraint_,
        kit::topAnchor(backView_).constraintEqualToAnchor(kit::topAnchor(animatContainerView_)),
        kit::widthAnchor(backView_).constraintEqualToAnchor(kit::widthAnchor(animatContainerView_)),
        kit::heightAnchor(backView_).constraintEqualToAnchor(kit::heightAnchor(animatContainerView_)),
    });
    // The 24 counts from the panel, which itself begins at 19, so the text starts at 43, just past
    // the avatar's right edge at 38.
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(backView_).offset(5);
        make.left().equalTo(backView_).offset(24);
    });
    kit::makeConstraints(contentLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(nameLabel_);
        make.bottom().equalTo(backView_).offset(-4);
    });
    kit::makeConstraints(headerContainerView_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(self);
        make.size().equalTo(kit::Size{kGiftBannerHeight, kGiftBannerHeight});
    });
    kit::makeConstraints(headerView_, [&](kit::ConstraintMaker& make) {
        make.top().left().equalTo(headerContainerView_).offset(4);
        make.size().equalTo(kit::Size{30, 30});
    });
    // Tied to the container's right edge, so a new width in fillModel moves the gift, and with it
    // the count that hangs on the gift's right side.
    kit::makeConstraints(giftView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{40, 48});
        make.right().equalTo(animatContainerView_).offset(-20);
        make.bottom().equalTo(self).offset(-5.5);
    });
    kit::makeConstraints(continueHitLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(giftView_)).offset(14);
        make.centerY().equalTo(self);
    });
}

// Changes content and width only; poses, alpha and running animations are left to the status
// methods.
void XQGiftEffectView::fillModel(const XQLiveMsgGiftModel& model)
{
    nameLabel_->setText(model.userInfo.userName);
    if (!model.userInfo.icon.empty())
        KQUtil::loadImage(headerView_, KQUtil::matchUrl(model.userInfo.icon, {30, 30}));
    // Room beside the text: 75 leaves space for the gift's picture, 40 is enough when type 3 hides
    // it.
    double extra = 75;
    if (model.type == 3) {
        giftView_->setHidden(true);
        contentLabel_->setText("默默地离开");
        extra = 40;
    } else {
        giftView_->setHidden(false);
        contentLabel_->setText(model.type == 2 ? "潇洒地走了，并赏了主播" : "送给了主播");
        if (!model.gift.image.empty())
            KQUtil::loadImage(giftView_, model.gift.image);
    }
    continueHitLabel_->setText(model.continueHitNumber >= 1 ? "x" + std::to_string(model.continueHitNumber) : "");
    // Measured with the same font contentLabel_ uses, so the two must change together; the name's
    // length plays no part. For a gift text 55 wide the mask is 130 and the container 140. The
    // gift then spans 80 to 120 inside the container, and the count starts at 134, just beyond the
    // panel's rounded end.
    const double w = KQUtil::calFontSize(XQTheme::fontMedium(11), contentLabel_->text()).width;
    auto mask = kit::ShapeLayer::create();
    mask->setPath(kit::Path::roundedRect({0, 0, w + extra, kGiftBannerHeight}, kit::cornerTopRight | kit::cornerBottomRight,
                                         {19, 19}));
    backView_->layer().setMask(mask);
    containerWidth_->setConstant(w + extra + 10);
    setNeedsLayout();
}

// Fades started by delayHide compare their stored number with this one, so raising it turns their
// blocks into no-ops. The alpha is restored here because an outdated fade no longer does so
// itself.
void XQGiftEffectView::cancelPendingFade()
{
    ++fadeGeneration_;
    setAlpha(1);
}

// The start pose of the entrance: everything that showAnimation springs in is shrunk, enlarged,
// shifted or transparent.
void XQGiftEffectView::resetStatus()
{
    cancelPendingFade();
    kit::removeAllAnimations(layer());
    headerContainerView_->setTransform(kit::AffineTransform::makeScale(0.01, 0.01));
    backViewConstraint_->setConstant(kHiddenOffset);
    giftView_->setTransform(kit::AffineTransform::makeScale(2, 2));
    giftView_->setAlpha(0);
    continueHitLabel_->setTransform(kit::AffineTransform::makeScale(continueHitScale, continueHitScale));
    continueHitLabel_->setAlpha(0);
}

// The end pose of the entrance, reached without animating it. Only the count is put back to four
// times its size and transparent, so that a combo can pop it in again.
void XQGiftEffectView::fullStatus()
{
    cancelPendingFade();
    kit::removeAllAnimations(layer());
    kit::pop::removeAnimation(layer(), "giftAlphaAni");
    // Drops the completion of an earlier combo, so a fade that has been overtaken can't report its
    // end.
    continueAniBlock_ = nullptr;
    headerContainerView_->setTransform(kit::AffineTransform::identity());
    backViewConstraint_->setConstant(0);
    giftView_->setTransform(kit::AffineTransform::identity());
    giftView_->setAlpha(1);
    continueHitLabel_->setTransform(kit::AffineTransform::makeScale(continueHitScale, continueHitScale));
    continueHitLabel_->setAlpha(0);
    setAlpha(1);
}

// Expects fillModel to have run, since it sets no content itself. The avatar and the count start
// at once, the panel follows after 0.15 s and the gift after 0.25 s. The argument is ignored.
void XQGiftEffectView::showAnimation(int64_t)
{
    ++entranceCount_;
    resetStatus();
    // Lays out the start pose first, so the springs set out from it.
    layoutIfNeeded();
    kit::pop::addAnimation(headerContainerView_->layer(), giftSpring(kit::pop::kLayerScaleXY, kit::Point{1, 1}),
                           "headerAni");
    kit::pop::addAnimation(*backViewConstraint_, giftSpring(kit::pop::kLayoutConstraintConstant, 0.0, 0.15),
                           "backViewAni");
    kit::pop::addAnimation(giftView_->layer(), giftSpring(kit::pop::kLayerScaleXY, kit::Point{1, 1}, 0.25),
                           "giftScaleAni");
    kit::pop::addAnimation(giftView_->layer(), giftSpring(kit::pop::kLayerOpacity, 1.0, 0.25), "giftAlphaAni");
    auto scale = giftSpring(kit::pop::kLayerScaleXY, kit::Point{1, 1});
    scale->springBounciness = 15;
    kit::pop::addAnimation(continueHitLabel_->layer(), scale, "continueScaleAni");
    auto alpha = giftSpring(kit::pop::kLayerOpacity, 1.0);
    alpha->springSpeed = 18;
    kit::pop::addAnimation(continueHitLabel_->layer(), alpha, "continueAlphaAni");
}

void XQGiftEffectView::showContinueAni(const XQLiveMsgGiftModel& model, Completion completion)
{
    ++comboCount_;
    // Must come before the new completion is stored, because fullStatus clears continueAniBlock_.
    fullStatus();
    fillModel(model);
    auto scale = giftSpring(kit::pop::kLayerScaleXY, kit::Point{1, 1});
    scale->springBounciness = 15;
    kit::pop::addAnimation(continueHitLabel_->layer(), scale, "continueScaleAni");
    auto alpha = giftSpring(kit::pop::kLayerOpacity, 1.0);
    alpha->springSpeed = 18;
    kit::pop::addAnimation(continueHitLabel_->layer(), alpha, "continueAlphaAni");
    // The combo's own fade: 4 s on, the banner springs to transparent and stays until the next gift.
    continueAniBlock_ = std::move(completion);
    auto fade = giftSpring(kit::pop::kLayerOpacity, 0.0, kShowSeconds);
    std::weak_ptr<XQGiftEffectView> weak = std::static_pointer_cast<XQGiftEffectView>(shared_from_this());
    // The block is moved out and the member emptied before the call, so the completion may start
    // another combo without its new block being wiped afterwards. An unfinished fade drops the
    // block uncalled.
    fade->completionBlock = [weak](bool finished) {
        auto view = weak.lock();
        if (!view)
            return;
        auto block = std::move(view->continueAniBlock_);
        view->continueAniBlock_ = nullptr;
        if (finished && block)
            block(*view);
    };
    kit::pop::addAnimation(layer(), fade, "giftAlphaAni");
}

// Waits 4 s and fades for 1 s, unless resetStatus or fullStatus raises the generation in the
// meantime. The completion runs only after a finished, still current fade, when the banner has
// already left its superview.
void XQGiftEffectView::delayHide(Completion completion)
{
    std::weak_ptr<XQGiftEffectView> weak = std::static_pointer_cast<XQGiftEffectView>(shared_from_this());
    const uint64_t generation = fadeGeneration_;
    kit::ViewAnimation::animateWithDuration(
        kFadeSeconds, kShowSeconds, 0,
        [weak, generation] {
            if (auto view = weak.lock(); view && view->fadeGeneration_ == generation)
                view->setAlpha(0);
        },
        [weak, generation, completion](bool finished) {
            // The locked pointer keeps the banner alive through removeFromSuperview and the
            // completion, even if the superview held the last other reference.
            auto view = weak.lock();
            if (!view)
                return;
            // Read once, before the completion can start a new showing and raise the generation. A
            // current fade that was cut short leaves the banner in place and only gets its alpha
            // back; an outdated one touches nothing.
            const bool current = view->fadeGeneration_ == generation;
            if (finished && current) {
                view->removeFromSuperview();
                if (completion)
                    completion(*view);
            }
            if (current)
                view->setAlpha(1);
        });
}
