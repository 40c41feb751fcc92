/*
 * Lays out and fills a reusable list row. setup creates the subviews once, and fillModel then
 * overwrites their contents for each record and asks for a new layout, because the label frames
 * depend on the text. In layoutSubviews the kind label on the right is placed first, and the title
 * and subtitle share what is left between it and the cover.
 */
#include "View/ClockIn/XQClockInListCell.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "View/Base/XQIconLabel.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {
// Used both for the cover's frame and for the size passed along with its URL, so the two stay
// equal.
constexpr double kListCoverSide = 45;
} // namespace

std::shared_ptr<XQClockInListCell> XQClockInListCell::initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier)
{
    return kit::create<XQClockInListCell>(style, std::move(reuseIdentifier));
}

XQClockInListCell::XQClockInListCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQClockInListCell::setup()
{
    XQTableViewCell::setup();
    headerImageView_ = kit::ImageView::create();
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    // Aspect fill lets a cover that is not square overflow its frame; clipping cuts it to the
    // 45-point square.
    headerImageView_->setClipsToBounds(true);
    titleLabel_ = kit::Label::create();
    titleLabel_->setFont(XQTheme::fontLight(17));
    titleLabel_->setTextColor(XQTheme::black);
    subTitleLabel_ = kit::Label::create();
    subTitleLabel_->setFont(XQTheme::fontLight(12));
    subTitleLabel_->setTextColor(XQTheme::grayText);
    clockInTypeLabel_ = XQIconLabel::create();
    clockInTypeLabel_->label()->setFont(XQTheme::fontRegular(12));
    clockInTypeLabel_->label()->setTextColor(XQTheme::lightGrayText);
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::background);
    auto content = contentView();
    // The element type is spelled out because the pointers are of different classes, from which a
    // braced list could not deduce one common type.
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, titleLabel_, subTitleLabel_, clockInTypeLabel_, line_})
        content->addSubview(view);
}

void XQClockInListCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Rect b = contentView()->bounds();
    kit::Rect cover{10, 10, kListCoverSide, kListCoverSide};
    headerImageView_->setFrame(cover);
    kit::Size type = clockInTypeLabel_->intrinsicContentSize();
    kit::Rect typeFrame{b.width() - 20 - type.width, (b.height() - type.height) / 2, type.width, type.height};
    clockInTypeLabel_->setFrame(typeFrame);
    const double x = cover.maxX() + 10;
    // With a 375-point content width and a 60-point kind label, that label starts at 295 and the
    // text column at 65, leaving 295 - 8 - 65 = 222 points. A very wide kind label would make this
    // negative, hence the floor of 0.
    const double width = std::max(0.0, typeFrame.x() - 8 - x);
    kit::Size title = titleLabel_->intrinsicContentSize();
    titleLabel_->setFrame({x, 13, std::min(width, title.width), title.height});
    kit::Size sub = subTitleLabel_->intrinsicContentSize();
    // Hung from the cover's lower edge: the cover ends at 55, so the subtitle's bottom is at 53
    // whatever its height.
    subTitleLabel_->setFrame({x, cover.maxY() - 2 - sub.height, std::min(width, sub.width), sub.height});
    line_->setFrame({10, b.height() - 0.5, kit::Screen::mainScreen().bounds().size.width, 0.5});
}

void XQClockInListCell::fillModel(const kit::Object& model)
{
    // An object of another type leaves the row as it was, including what a reused cell showed
    // before.
    if (auto record = model.as<ATClockInModel>())
        fillModel(*record);
}

void XQClockInListCell::fillModel(const ATClockInModel& model)
{
    titleLabel_->setText(model.title);
    subTitleLabel_->setText(std::to_string(model.total) + "人参加");
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(model.cover, {kListCoverSide, kListCoverSide}));
    const bool picture = model.isImg != 0;
    clockInTypeLabel_->setIconNamed(picture ? "231_pic_list" : "231_quick_list");
    clockInTypeLabel_->updateTitle(picture ? "图片打卡" : "快捷打卡");
    // The new texts have new widths, and the kind label's width also decides how much room the
    // title gets.
    setNeedsLayout();
}
