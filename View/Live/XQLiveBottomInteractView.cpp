/*
 * Builds a right-aligned row of square image buttons and turns their taps into delegate calls.
 * Setup creates the buttons, then setupView wires and places them from one table, so image, action
 * and position stay together. The full-screen flag is fixed at construction and decides both the
 * table's length and viewSize. The question button works only after fillApply has stored a price.
 */
#include "View/Live/XQLiveBottomInteractView.h"

#include "core/XQAnalytics.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"

std::shared_ptr<XQLiveBottomInteractView> XQLiveBottomInteractView::initWithFullScreen(bool fullScreen)
{
    return kit::create<XQLiveBottomInteractView>(fullScreen);
}

void XQLiveBottomInteractView::setup()
{
    kit::View::setup();
    applyButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    giftButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    chatButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    setupView();
}

kit::Size XQLiveBottomInteractView::viewSize() const
{
    const double n = isFullScreen_ ? 3 : 2;
    // Three buttons with two gaps give 3 * 50 + 2 * 20 = 190. The size is only reported here; the
    // owner has to apply it.
    return {n * patternWidth + (n - 1) * margin, patternWidth};
}

void XQLiveBottomInteractView::setupView()
{
    auto self = shared_from_this();
    std::weak_ptr<XQLiveBottomInteractView> weak = std::static_pointer_cast<XQLiveBottomInteractView>(self);
    struct Row {
        std::shared_ptr<kit::Button> button;
        const char* image;
        void (XQLiveBottomInteractView::*action)();
        double rightInset;
    };
    // The insets go up by 70, one button of 50 plus a gap of 20. A change to patternWidth or
    // margin must be carried into these numbers by hand.
    std::vector<Row> rows = {{applyButton_, "232_live_interact_apply", &XQLiveBottomInteractView::applyTaped, 0},
                             {giftButton_, "232_live_interact_gift", &XQLiveBottomInteractView::giftTaped, 70}};
    // The comment button is made in portrait too but only placed in full screen.
    if (isFullScreen_)
        rows.push_back({chatButton_, "232_live_interact_comment", &XQLiveBottomInteractView::commentTaped, 140});
    for (const auto& row : rows) {
        row.button->imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
        row.button->setImage(kit::Image::named(row.image), kit::ControlState::normal);
        auto action = row.action;
        // The member pointer is captured by value, because rows is gone once setupView returns.
        // The view is held weakly, since it owns the button that holds this callback.
        row.button->addTarget([weak, action] { if (auto v = weak.lock()) ((*v).*action)(); },
                              kit::ControlEvents::touchUpInside);
        addSubview(row.button);
        kit::makeConstraints(row.button, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(self);
            make.size().equalTo(kit::Size{patternWidth, patternWidth});
            make.right().equalTo(self).offset(-row.rightInset);
        });
    }
}

void XQLiveBottomInteractView::applyTaped()
{
    // With no price stored there is nothing to ask at, so the tap is dropped.
    if (!applyModel_)
        return;
    if (auto d = delegate_.lock())
        d->liveBottomInteractViewWillFillQuestion(*applyModel_);
}

void XQLiveBottomInteractView::giftTaped()
{
    // Recorded before the delegate is looked up, so the tap counts even when no delegate is set.
    XQAnalytics::recordEventVersion2Value("live", "enterGift");
    if (auto d = delegate_.lock())
        d->liveBottomInteractViewDidExpandGifts();
}

void XQLiveBottomInteractView::commentTaped()
{
    if (auto d = delegate_.lock())
        d->liveBottomInteractViewWillComment();
}
