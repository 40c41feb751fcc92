/*
 * Stacks one row per message, each icon hung 15 points below the one before, and ties the last
 * icon to the view's bottom so that the rows give the height. setup builds the rows in the style
 * chosen at creation; update clears the view and builds them again in style 1. A tap on the button
 * of an unmet condition goes to bindMobile, which passes it to the delegate if that still exists.
 */
#include "View/Forum/XQPreView.h"

#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "ui/XQEnlargeEdgeButton.h"

std::shared_ptr<XQPreView> XQPreView::initWithMsgs(std::vector<ATRestraintMsgModel> msgs, int64_t labelColor)
{
    return kit::create<XQPreView>(std::move(msgs), labelColor);
}

XQPreView::XQPreView(std::vector<ATRestraintMsgModel> msgs, int64_t labelColor)
    : kit::View(kit::Rect{}), msgArray_(std::move(msgs)), labelColor_(labelColor)
{}

void XQPreView::setup()
{
    kit::View::setup();
    view(labelColor_);
}

void XQPreView::view(int64_t labelColor)
{
    auto self = shared_from_this();
    // Holds the icon of the row above; while it is still the view itself, no row has been built.
    std::shared_ptr<kit::View> previous = self;
    std::weak_ptr<kit::View> weak = self;
    for (size_t i = 0; i < msgArray_.size(); ++i) {
        const auto& msg = msgArray_[i];
        auto icon = kit::ImageView::createWithImage(kit::Image::named(msg.isAllow > 0 ? "19_allow" : "19_disable"));
        addSubview(icon);
        kit::makeConstraints(icon, [&](kit::ConstraintMaker& make) {
            make.left().equalTo(self);
            make.width().height().equalTo(14.0);
            // Three rows put the icons at 0, 29 and 58, and the last ends at 72, which is what
            // contentHeight gives: 3 × 29 − 15.
            if (i == 0)
                make.top().equalTo(self);
            else
                make.top().equalTo(kit::bottomAnchor(previous)).offset(15);
        });
        auto label = kit::Label::create();
        label->setFont(XQTheme::fontRegular(17));
        label->setText(msg.msg);
        if (labelColor == 1) {
            label->setFont(kit::Font::boldSystemFont(17));
            label->setTextColor(kit::Color::whiteColor());
        }
        addSubview(label);
        kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
            make.centerY().equalTo(std::static_pointer_cast<kit::View>(icon));
            make.left().equalTo(kit::rightAnchor(icon)).offset(8);
            if (i == 0)
                make.right().equalTo(self);
        });
        // The icon tests isAllow > 0 but the button needs exactly 0, so a negative value shows the
        // cross without a button.
        if (msg.type == 1 && msg.isAllow == 0) {
            auto button = kit::create<XQEnlargeEdgeButton>();
            button->titleLabel()->setFont(XQTheme::fontLight(16));
            button->setTitle("去绑定", kit::ControlState::normal);
            button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
            button->setUserInteractionEnabled(true);
            // The button is a subview, so a strong reference back to the view would keep both
            // alive.
            button->addTarget(kit::weakAction(weak, &XQPreView::bindMobile), kit::ControlEvents::touchUpInside);
            if (labelColor == 1) {
                button->setEnlargeEdgeWithTop(10, 20, 10, 20);
                button->titleLabel()->setFont(kit::Font::boldSystemFont(16));
            }
            addSubview(button);
            // Held weakly, as the view owns its subviews. If several rows qualify, the last one's
            // button is kept.
            bindButton_ = button;
            kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
                make.left().equalTo(self).offset(120);
                make.centerY().equalTo(std::static_pointer_cast<kit::View>(label));
            });
        }
        previous = icon;
    }
    // With no messages there is no icon to tie, and the view would be constrained to itself.
    if (previous != self)
        kit::updateConstraints(previous, [&](kit::ConstraintMaker& make) { make.bottom().equalTo(self); });
}

void XQPreView::update(std::vector<ATRestraintMsgModel> msgs)
{
    bindButton_.reset();
    auto rows = subviews(); // a copy: removing changes the list
    // The old rows must go first: view() only adds, and its first row starts at the view's top
    // again.
    for (const auto& sub : rows)
        sub->removeFromSuperview();
    msgArray_ = std::move(msgs);
    view(1);
}

void XQPreView::bindMobile()
{
    if (auto delegate = delegate_.lock())
        delegate->bindMobile();
}
