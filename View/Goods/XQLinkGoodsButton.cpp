/*
 * Shows a linked goods item as a bordered button with name, price and a small delete button in its
 * corner. setGoodsModel stores the item and writes the texts, while layoutSubviews places
 * everything from the current bounds and the hiddenDelete_ flag. Deleting takes the button off its
 * parent first and then reports the item to the delegate. The setters write to views that setup
 * creates, so they can be used only after it has run.
 */
#include "View/Goods/XQLinkGoodsButton.h"

#include "core/KQUtilPictures.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Label.h"

namespace {
constexpr double kDeleteSide = 20;
}

std::shared_ptr<XQLinkGoodsButton> XQLinkGoodsButton::init()
{
    return kit::create<XQLinkGoodsButton>();
}

XQLinkGoodsButton::XQLinkGoodsButton() : kit::Button(kit::Rect{}, kit::Button::Type::custom) {}

void XQLinkGoodsButton::setup()
{
    kit::Button::setup();
    setBackgroundColor(kit::Color::whiteColor());
    layer().setBorderWidth(0.5);
    layer().setBorderColor(XQTheme::line);
    nameLabel_ = kit::Label::create();
    nameLabel_->setFont(XQTheme::fontRegular(13));
    nameLabel_->setTextColor(XQTheme::black);
    nameLabel_->setNumberOfLines(1);
    // With interaction off on both labels, a tap on the text counts as a tap on the button itself.
    nameLabel_->setUserInteractionEnabled(false);
    addSubview(nameLabel_);
    priceLabel_ = kit::Label::create();
    priceLabel_->setFont(XQTheme::fontMedium(12));
    priceLabel_->setTextColor(XQTheme::theme);
    priceLabel_->setUserInteractionEnabled(false);
    addSubview(priceLabel_);
    deleteButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    deleteButton_->setImage(kit::Image::named("icon_at_delete"), kit::ControlState::normal);
    // The delete button is held by this view and holds the closure, so a strong capture would be a
    // cycle.
    std::weak_ptr<View> weak = weak_from_this();
    deleteButton_->addTarget(
        [weak] {
            if (auto button = std::static_pointer_cast<XQLinkGoodsButton>(weak.lock()))
                button->deleteTaped();
        },
        kit::ControlEvents::touchUpInside);
    addSubview(deleteButton_);
}

void XQLinkGoodsButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    kit::Rect b = bounds();
    // Ten is kept free on each side, plus the delete button's width while it is visible: 200 wide
    // gives 160 with it and 180 without.
    double inner = b.size.width - 20 - (hiddenDelete_ ? 0 : kDeleteSide);
    // The two 18-high lines sit around the middle with a gap of 2: in a 50-high button the name
    // spans 6 to 24 and the price 26 to 44.
    nameLabel_->setFrame({10, b.size.height / 2 - 19, inner, 18});
    priceLabel_->setFrame({10, b.size.height / 2 + 1, inner, 18});
    deleteButton_->setFrame({b.size.width - kDeleteSide, 0, kDeleteSide, kDeleteSide});
}

void XQLinkGoodsButton::setGoodsModel(std::optional<ATGoodsModel> model)
{
    goodsModel_ = std::move(model);
    // Clearing the item also blanks the texts, so nothing of the former goods stays on show.
    if (!goodsModel_) {
        nameLabel_->setText("");
        priceLabel_->setText("");
        return;
    }
    // The name is made on a copy, so goodsModel_, which the delegate receives on deletion, keeps
    // its own title.
    ATGoodsModel shown = *goodsModel_;
    nameLabel_->setText(KQUtil::goodsNameFromModel(shown));
    priceLabel_->setText("¥ " + goodsModel_->userPrice);
}

void XQLinkGoodsButton::setHiddenDelete(bool hidden)
{
    hiddenDelete_ = hidden;
    deleteButton_->setHidden(hidden);
    // The text width depends on the flag, so hiding the button alone would leave the labels at
    // their old width.
    setNeedsLayout();
}

void XQLinkGoodsButton::deleteTaped()
{
    // Leaving the parent may drop the last other reference to this button; holding one here keeps
    // the members and the delegate's argument valid to the end. Without an item the button still
    // goes away, but nobody is told.
    auto self = kit::sharedFrom(this);
    removeFromSuperview();
    auto owner = delegate_.lock();
    if (goodsModel_ && owner)
        owner->linkGoodsButtonDelete(*self, *goodsModel_);
}
