/*
 * Builds three kinds of table row with constraints: a product with its price button, a balance
 * header and a service footer. Their setups run the base setup first, turn selection off, then add
 * each subview to the content view before constraining it to that view or to a sibling made
 * earlier. In the product row, fillData writes the texts and a tap travels from the button through
 * buttonTaped to the delegate. The header's balance number gets its icon, font and colour here but
 * no value; that is set through balNumLabel().
 */
#include "View/Recharge/XQRechargeCells.h"

#include "kit/base/WeakAction.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"

#include "View/Base/XQIconLabel.h"
#include "api/client/ATPayConfigModel.h"
#include "core/XQTheme.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kBalanceNumberColour = kit::Color::fromRGB255(255, 250, 187);

// Read while a cell is being set up; the size constraints made from it keep that number
// afterwards.
double screenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

// --- XQRechargeCell ---

void XQRechargeCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupUI();
}

void XQRechargeCell::setupUI()
{
    const auto& content = contentView();
    descLabel_ = kit::Label::create();
    descLabel_->setFont(XQTheme::fontMedium(15));
    descLabel_->setTextColor(XQTheme::black);
    content->addSubview(descLabel_);
    kit::makeConstraints(descLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(15);
        make.centerY().equalTo(content);
    });

    rechargeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    rechargeButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    rechargeButton_->titleLabel()->setFont(XQTheme::fontMedium(15));
    rechargeButton_->layer().setBorderWidth(0.5);
    rechargeButton_->layer().setBorderColor(XQTheme::theme);
    rechargeButton_->layer().setCornerRadius(3.5);
    rechargeButton_->setClipsToBounds(true);
    // The button is a subview of this cell, so its action takes a weak pointer; a strong one would
    // make the cell and its button hold each other.
    std::weak_ptr<kit::View> weak = weak_from_this();
    rechargeButton_->addTarget(kit::weakAction(weak, &XQRechargeCell::buttonTaped), kit::ControlEvents::touchUpInside);
    content->addSubview(rechargeButton_);
    kit::makeConstraints(rechargeButton_, [&](kit::ConstraintMaker& make) {
        // In a row of kHeight 53 the centred button leaves (53 - 38) / 2 = 7.5 points above and
        // below.
        make.size().equalTo(kit::Size{90, 38});
        make.right().equalTo(content).offset(-15);
        make.centerY().equalTo(content);
    });
}

// Overwrites both texts, so a reused cell keeps nothing of the product it showed before. Call it
// after setup, which creates the label and the button.
void XQRechargeCell::fillData(const ATPayConfigModel& product)
{
    descLabel_->setText(product.info);
    // std::to_string prints a whole number plainly, so 30 shows as "￥30"; a floating-point amount
    // would show six decimals.
    rechargeButton_->setTitle("￥" + std::to_string(product.money), kit::ControlState::normal);
}

// Passes the cell itself, so the delegate has to find out which product it stands for. If the
// delegate is gone the tap does nothing.
void XQRechargeCell::buttonTaped()
{
    if (auto target = delegate.lock())
        target->rechargeTaped(*this);
}

// --- XQRechargeHeaderCell ---

void XQRechargeHeaderCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    const auto& content = contentView();

    bgView_ = kit::View::create();
    bgView_->setBackgroundColor(XQTheme::black);
    content->addSubview(bgView_);
    // The plate is 130 high in a row of kHeight 135, so the last 5 points stay uncovered.
    kit::makeConstraints(bgView_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(content);
        make.size().equalTo(kit::Size{screenWidth(), 130});
    });

    balanceLabel_ = kit::Label::create();
    balanceLabel_->setText("剩余Kiv币");
    balanceLabel_->setFont(XQTheme::fontRegular(12));
    balanceLabel_->setTextColor(XQTheme::lightGrayText);
    content->addSubview(balanceLabel_);
    kit::makeConstraints(balanceLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.top().equalTo(content).offset(20);
    });

    balNumLabel_ = XQIconLabel::create();
    balNumLabel_->setIconNamed("23_balance");
    balNumLabel_->label()->setFont(XQTheme::fontRegular(32));
    balNumLabel_->label()->setTextColor(kBalanceNumberColour);
    content->addSubview(balNumLabel_);
    // Hangs from the caption above, so a change to that label's font or offset moves the number
    // too.
    kit::makeConstraints(balNumLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.top().equalTo(kit::bottomAnchor(balanceLabel_)).offset(5);
    });

    infoLabel_ = kit::Label::create();
    infoLabel_->setText("Kiv币用于直播问答与打赏，不能提现与退款");
    infoLabel_->setFont(XQTheme::fontRegular(11));
    infoLabel_->setTextColor(XQTheme::lightGrayText);
    content->addSubview(infoLabel_);
    // Tied to the row's bottom, not to the number: at kHeight 135 the text ends at 126, 4 points
    // above the plate's lower edge.
    kit::makeConstraints(infoLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.bottom().equalTo(content).offset(-9);
    });
}

// --- XQRechargeFooterCell ---

void XQRechargeFooterCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    const auto& content = contentView();

    whiteView_ = kit::View::create();
    whiteView_->setBackgroundColor(kit::Color::whiteColor());
    content->addSubview(whiteView_);
    kit::makeConstraints(whiteView_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(content);
        make.size().equalTo(kit::Size{screenWidth(), 5});
    });

    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::line);
    content->addSubview(line_);
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content);
        make.top().equalTo(kit::bottomAnchor(whiteView_));
        make.size().equalTo(kit::Size{screenWidth(), 0.5});
    });

    label_ = kit::Label::create();
    label_->setText("充值问题请 联系客服");
    label_->setFont(XQTheme::fontRegular(12));
    label_->setTextColor(XQTheme::grayText);
    content->addSubview(label_);
    kit::makeConstraints(label_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(content);
        make.top().equalTo(kit::bottomAnchor(line_)).offset(10);
    });
}
