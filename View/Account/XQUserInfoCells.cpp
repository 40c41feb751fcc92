/*
 * Lays out two rows of a profile screen: one with an avatar and badge, one with a signature text.
 * The constructors build the views, and the avatar row connects its tap in setup, from where it
 * reaches the delegate. In the signature row, idiograph measures a text to give the row height,
 * while layoutSubviews measures it again to place it. Both use the same width, so they agree on
 * where the lines break.
 */
#include "View/Account/XQUserInfoCells.h"

#include <cmath>

#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/AttributedString.h"

#include "core/KQUtilImages.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

// --- Avatar row -----------------------------------------------------------------------------------------------

XQUserInfoIconCell::XQUserInfoIconCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier))
{
    leftLabel_ = kit::Label::create();
    leftLabel_->setFont(kit::Font::systemFont(16));
    leftLabel_->setText("头像");
    userIconView_ = kit::ImageView::create();
    // The tap recogniser added in setup sits on this view, so it has to accept touches.
    userIconView_->setUserInteractionEnabled(true);
    vipImageView_ = kit::ImageView::create();
    vipImageView_->setHidden(true);
    contentView()->addSubview(leftLabel_);
    contentView()->addSubview(userIconView_);
    contentView()->addSubview(vipImageView_);
}

void XQUserInfoIconCell::setup()
{
    kit::TableViewCell::setup();
    std::weak_ptr<XQUserInfoIconCell> weakSelf = kit::sharedFrom(this);
    userIconView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weakSelf](kit::GestureRecognizer&) {
            // The recogniser belongs to a view the cell owns, so the closure holds the cell weakly
            // to avoid a cycle. If the cell or its delegate is gone, the tap does nothing.
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (auto delegate = self->delegate_.lock())
                delegate->showUserIcon();
        }));
}

void XQUserInfoIconCell::fillModel(const ATUsersModel& model)
{
    userIconView_->setFrame({0, 0, 60, 60});
    KQUtil::loadImage(userIconView_, KQUtil::matchUrl(model.icon, {60, 60}), kit::Image::namedIfExists("icon_header"));
    // Set on both paths, so a reused cell drops the badge of its previous user when the new one
    // has no group. The 13 below is the side of the badge in layoutSubviews.
    vipImageView_->setHidden(model.group.empty());
    if (!model.group.empty())
        KQUtil::groupsIconUrl(model, 13, vipImageView_);
}

void XQUserInfoIconCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    double height = bounds().size.height;
    leftLabel_->setFrame({18, (height - 20) / 2, 60, 20});
    kit::Rect avatar{bounds().size.width - 35 - 60, (height - 60) / 2, 60, 60};
    userIconView_->setFrame(avatar);
    // The badge hangs 2.5 points over the avatar's lower right corner: in a row 375 wide the
    // avatar ends at x 340 and the badge spans 329.5 to 342.5.
    vipImageView_->setFrame({avatar.maxX() + 2.5 - 13, avatar.maxY() + 2.5 - 13, 13, 13});
}

// --- Signature row ----------------------------------------------------------------------------------------------

XQUserInfoIdiographCell::XQUserInfoIdiographCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier))
{
    leftLabel_ = kit::Label::create();
    leftLabel_->setFont(kit::Font::systemFont(16));
    leftLabel_->setText("简介");
    rightLabel_ = kit::Label::create();
    rightLabel_->setFont(kit::Font::systemFont(14));
    rightLabel_->setTextColor(XQTheme::lightGrayText);
    // Zero lifts the line limit, so sizeThatFits reports the height of the whole text.
    rightLabel_->setNumberOfLines(0);
    rightLabel_->setTextAlignment(kit::TextAlignment::right);
    contentView()->addSubview(leftLabel_);
    contentView()->addSubview(rightLabel_);
}

void XQUserInfoIdiographCell::fillModel(const std::string& idiograph)
{
    rightLabel_->setText(idiograph);
    // The label's frame is as tall as its text, so a new text needs a new layout.
    setNeedsLayout();
}

// Measures with the row's own label, so the call also replaces the text that label shows.
double XQUserInfoIdiographCell::idiograph(const std::string& text)
{
    rightLabel_->setText(text);
    double width = kScreenSize().width - 85;
    kit::Size size = rightLabel_->sizeThatFits({width, 1e6});
    double lineHeight = rightLabel_->font().lineHeight();
    // The division is cut to whole lines: with a line height of 16.7, a measured height of 34
    // gives 2 and a row of 60. A font reporting no line height counts as 0 lines, which avoids
    // dividing by zero.
    int lines = lineHeight > 0 ? static_cast<int>(size.height / lineHeight) : 0;
    return lines == 2 ? 60 : 43;
}

void XQUserInfoIdiographCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    double height = bounds().size.height;
    leftLabel_->setFrame({15, (height - 20) / 2, 60, 20});
    // Must stay equal to the width in idiograph, or the text could wrap differently from what the
    // row height was chosen for. In a row and screen 375 wide the label is 290 wide, from x 60 to
    // 350.
    double width = kScreenSize().width - 85;
    kit::Size size = rightLabel_->sizeThatFits({width, 1e6});
    rightLabel_->setFrame({bounds().size.width - 25 - width, (height - size.height) / 2, width, size.height});
}
