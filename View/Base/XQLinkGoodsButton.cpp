/*
 * Builds a tile for one linked goods item: a card holding a name line and a price line, with a
 * delete corner over its top right. The setters write straight to child views that setup creates,
 * so setup must have run before them. The stored model feeds both lines and is later handed to the
 * delegate, which is held weakly so the tile does not keep it alive.
 */
#include "View/Base/XQLinkGoodsButton.h"

#include "core/KQUtilPictures.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kLinkGoodsDeleteSide = 17;

std::shared_ptr<kit::Label> cardLabel(double size, const char* placeholder)
{
    auto label = kit::Label::create();
    label->setFont(kit::Font::systemFont(size));
    label->setTextColor(XQTheme::black);
    label->setNumberOfLines(1);
    label->setTextAlignment(kit::TextAlignment::left);
    label->setBackgroundColor(XQTheme::background);
    label->setClipsToBounds(true);
    label->setText(placeholder);
    return label;
}
} // namespace

std::shared_ptr<XQLinkGoodsButton> XQLinkGoodsButton::init()
{
    return kit::create<XQLinkGoodsButton>();
}

XQLinkGoodsButton::XQLinkGoodsButton() : kit::Button(kit::Rect{}, kit::Button::Type::custom) {}

// The views are built here and not in the constructor because shared_from_this needs a shared_ptr
// that already owns the tile.
void XQLinkGoodsButton::setup()
{
    kit::Button::setup();
    setBackgroundColor(kit::Color::whiteColor());
    auto self = shared_from_this();
    goodsButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    goodsButton_->setUserInteractionEnabled(false);
    goodsButton_->setBackgroundColor(XQTheme::background);
    goodsButton_->layer().setCornerRadius(1.5);
    goodsButton_->setClipsToBounds(true);
    addSubview(goodsButton_);
    auto card = std::static_pointer_cast<kit::View>(goodsButton_);
    // Bottom and right offsets are negative to move inward: a 100 by 60 tile gets a 90 by 50 card.
    kit::makeConstraints(card, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(self).offset(5);
        make.bottom().equalTo(self).offset(-5);
        make.left().equalTo(self).offset(5);
        make.right().equalTo(self).offset(-5);
    });
    nameLabel_ = cardLabel(15, "相关物品");
    priceLabel_ = cardLabel(12, "¥ -");
    goodsButton_->addSubview(nameLabel_);
    goodsButton_->addSubview(priceLabel_);
    kit::makeConstraints(nameLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(card).offset(7);
        make.left().equalTo(card).offset(10);
        make.right().equalTo(card).offset(-5);
    });
    kit::makeConstraints(priceLabel_, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(kit::bottomAnchor(nameLabel_)).offset(2);
        make.left().equalTo(kit::leftAnchor(nameLabel_));
        make.right().equalTo(kit::rightAnchor(nameLabel_));
    });
    delButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    delButton_->setImage(kit::Image::named("icon_at_delete"), kit::ControlState::normal);
    delButton_->setHidden(true);
    // The tile owns this button, so a strong pointer back to the tile in its action would form a
    // cycle.
    std::weak_ptr<View> weak = weak_from_this();
    delButton_->addTarget(kit::weakAction(weak, &XQLinkGoodsButton::deleteClick), kit::ControlEvents::touchUpInside);
    addSubview(delButton_);
    auto corner = std::static_pointer_cast<kit::View>(delButton_);
    kit::makeConstraints(corner, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(kLinkGoodsDeleteSide);
        make.height().equalTo(kLinkGoodsDeleteSide);
        make.right().equalTo(self);
        make.top().equalTo(self).offset(-5);
    });
}

void XQLinkGoodsButton::setGoodsModel(std::optional<ATGoodsModel> model)
{
    goodsModel_ = std::move(model);
    ATGoodsModel shown = goodsModel_.value_or(ATGoodsModel{}); // named on a copy: the caller's record keeps its title
    nameLabel_->setText(goodsModel_ ? KQUtil::goodsNameFromModel(shown) : std::string(" "));
    // A price of "25" reads "¥ 25"; no model or an empty price gives "¥ -".
    const bool hasPrice = goodsModel_ && !goodsModel_->userPrice.empty();
    priceLabel_->setText(hasPrice ? "¥ " + goodsModel_->userPrice : std::string("¥ -"));
}

void XQLinkGoodsButton::setHiddenDelete(bool hidden)
{
    hiddenDelete_ = hidden;
    delButton_->setHidden(hidden);
    auto self = shared_from_this();
    // The side insets go from 5 to 2.5 whether hiding or showing, so the card of a 100 wide tile
    // grows from 90 to 95.
    kit::updateConstraints(goodsButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(2.5);
        make.right().equalTo(self).offset(-2.5);
    });
}

void XQLinkGoodsButton::deleteClick()
{
    // Leaving the superview may drop the last other owner, so this reference keeps the tile and
    // its model alive for the delegate call.
    auto self = kit::sharedFrom(this);
    removeFromSuperview();
    auto owner = delegate_.lock();
    // Without a model or a living delegate the tile is still gone, but nobody is told.
    if (goodsModel_ && owner)
        owner->linkGoodsButtonDelete(*self, *goodsModel_);
}
