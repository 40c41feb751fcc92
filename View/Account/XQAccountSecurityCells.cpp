/*
 * Builds two kinds of account security row: one shows the bound mobile number, the other binds or
 * unbinds a social account. A social row must be filled before its button reacts, since filling
 * stores the account's id and name and connects the action. A tap then either asks the delegate to
 * start a login or opens a confirmation alert. The alert's answer comes back to the cell, which
 * sends the unbind request, saves the returned account list and has the delegate reload.
 */
#include "View/Account/XQAccountSecurityCells.h"

#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/base/Json.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/AttributedString.h"

#include "api/union/ATUnionUnbindFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"

namespace {

constexpr kit::Color kGray = XQTheme::lightGrayText;
constexpr kit::Color kTheme = XQTheme::theme;

std::shared_ptr<kit::Label> label(const std::string& text, const kit::Color& color)
{
    auto l = kit::Label::create();
    l->setText(text);
    l->setTextColor(color);
    l->setFont(kit::Font::systemFont(16));
    return l;
}

} // namespace

// --- Mobile row ---------------------------------------------------------------------------------------------

XQAccountSecurityMobileCell::XQAccountSecurityMobileCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier))
{
    leftLabel_ = label("绑定手机", kit::Color::blackColor());
    mobileLabel_ = label("", kGray);
    rightLabel_ = label("更换号码", kGray);
    rightLabel_->setTextAlignment(kit::TextAlignment::right);
    contentView()->addSubview(leftLabel_);
    contentView()->addSubview(mobileLabel_);
    contentView()->addSubview(rightLabel_);
    setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
}

void XQAccountSecurityMobileCell::fillModel(const ATUsersModel& model)
{
    mobileLabel_->setText(model.mobile);
}

void XQAccountSecurityMobileCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    leftLabel_->setFrame({15, 14, 120, 18});
    // The first label ends at 14 + 18 = 32, so the number starts at 37.
    mobileLabel_->setFrame({15, leftLabel_->frame().maxY() + 5, 200, 18});
    // Keeps 30 points free at the right edge, where the disclosure indicator sits. In a row 320
    // wide the label spans 190 to 290.
    double right = bounds().size.width - 30;
    rightLabel_->setFrame({right - 100, (bounds().size.height - 18) / 2, 100, 18});
}

// --- Social rows ------------------------------------------------------------------------------------------

XQAccountSecuritySociaCell::XQAccountSecuritySociaCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier))
{
    iconImageView_ = kit::ImageView::create({15, 20, 30, 30});
    // Stays hidden because the row shows its icon through the cell's built-in image view, which
    // fillModel sets as well.
    iconImageView_->setHidden(true);
    iconLabel_ = label("", kit::Color::blackColor());
    rightButton_ = kit::create<kit::Button>();
    rightButton_->titleLabel()->setFont(kit::Font::systemFont(16));
    rightButton_->layer().setCornerRadius(4);
    rightButton_->layer().setBorderWidth(1);
    rightButton_->setClipsToBounds(true);
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(iconLabel_);
    contentView()->addSubview(rightButton_);
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
}

// The bound value chooses only the button's title and colour, while unionId decides what a tap
// does. Callers must pass values that agree, or a button titled for binding would open the unbind
// question.
void XQAccountSecuritySociaCell::fillModel(const std::string& imageName, const std::string& sociaName, int64_t bound,
                                           int32_t unionId, bool notUnbind)
{
    auto icon = kit::Image::namedIfExists(imageName);
    iconImageView_->setImage(icon);
    imageView()->setImage(icon);
    iconLabel_->setText(sociaName);
    unionId_ = unionId;
    sociaName_ = sociaName;
    notUnbind_ = notUnbind;
    kit::Color color = bound ? kGray : kTheme;
    rightButton_->setTitle(bound ? "解绑" : "绑定", kit::ControlState::normal);
    rightButton_->setTitleColor(color, kit::ControlState::normal);
    rightButton_->layer().setBorderColor(color);
    // A reused cell is filled many times, and a second registration could make one tap act twice.
    // The weak pointer keeps the button, which the cell owns, from owning the cell in turn.
    if (rightButton_->allControlEvents() == 0) {
        std::weak_ptr<XQAccountSecuritySociaCell> weakSelf = kit::sharedFrom(this);
        rightButton_->addTarget(
            kit::weakAction(weakSelf, &XQAccountSecuritySociaCell::rightButtonTaped),
            kit::ControlEvents::touchUpInside);
    }
    // The name's position depends on whether there is an icon, which may have changed with this
    // fill.
    setNeedsLayout();
}

void XQAccountSecuritySociaCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Without an icon the name moves left to the row's 15-point margin.
    double iconLeft = imageView()->image() ? 58 : 15;
    iconLabel_->setFrame({iconLeft, 26, 150, 18});
    rightButton_->setFrame({bounds().size.width - 15 - 60, 20, 60, 25});
}

void XQAccountSecuritySociaCell::rightButtonTaped()
{
    // A non-zero id means an account is bound, so the tap leads to unbinding; zero falls through
    // to the login.
    if (unionId_ != 0) {
        if (notUnbind_) {
            // This notice has no delegate, so closing it does not reach clickedButtonAtIndex and
            // nothing is sent.
            alert_ = kit::AlertView::makeWithTitle("", "未绑定其它登录方式前，无法换绑或解绑。", {}, "确定");
            alert_->show();
            return;
        }
        auto self = kit::sharedFrom(this);
        alert_ = kit::AlertView::makeWithTitle("", "解绑后，将不能再用" + sociaName_ + "登录，要继续解除吗？",
                                               std::weak_ptr<kit::AlertViewDelegate>(self), "取消", {"确定"});
        // The answer unbinds the account this row showed when asked, whatever the cell shows by then.
        alertUnionId_ = unionId_;
        alert_->show();
        return;
    }
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // The login is chosen by the displayed name, so these strings must match what fillModel
    // receives. Changing a caller's wording alone would leave the button without effect, as other
    // names are ignored.
    if (sociaName_ == "微信帐号")
        delegate->weixinLogin();
    else if (sociaName_ == "QQ帐号")
        delegate->qqLogin();
    else if (sociaName_ == "新浪微博")
        delegate->sinaLogin();
}

void XQAccountSecuritySociaCell::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Taken and cleared before anything else, so each question can send at most one request; a
    // repeated answer finds 0 and stops.
    const int32_t unionId = alertUnionId_;
    alertUnionId_ = 0;
    // Index 1 is the confirm button; every other index counts as a cancel.
    if (buttonIndex != 1 || unionId == 0)
        return;
    std::weak_ptr<XQAccountSecuritySociaCell> weakSelf = kit::sharedFrom(this);
    auto facade = std::make_shared<ATUnionUnbindFacade>();
    // The callback holds the facade so that it outlives this method, but holds the cell weakly,
    // since the cell may be gone when the answer arrives.
    facade->unbindunionId(unionId, [weakSelf, facade](std::shared_ptr<ATUnionUnbindResult> result,
                                                      std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
        auto self = weakSelf.lock();
        if (!result)
            return;
        if (result->status == 200) {
            // Saved before the reload so that rows filled again can draw on the new list, and
            // saved even when the cell no longer exists.
            KQUserManager::sharedInstance().saveATUsersUnionListForModel(result->data);
            if (self)
                if (auto delegate = self->delegate_.lock())
                    delegate->reloadData();
        }
        // Shows the server's message for success and refusal alike; without a result the callback
        // has already returned.
        KQUtil::showText(result->msg, self ? std::static_pointer_cast<kit::View>(self) : nullptr);
    });
}
