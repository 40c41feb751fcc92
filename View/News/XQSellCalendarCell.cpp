/*
 * Shows one release as a list row, with the picture on the left, the texts in the middle and the
 * calendar badge on the right. Construction takes the picture size from the shared margin manager,
 * setup builds the views, and a fill writes the values and requests a layout. The layout pass
 * places the picture and the badge first, because the title is fitted between them and the price,
 * icon and count line up with the picture's bottom edge.
 */
#include "View/News/XQSellCalendarCell.h"

#include <cmath>

#include "Util/XQMarginManager.h"
#include "View/News/XQCalendarView.h"
#include "View/Base/XQNewsBaseCell.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Size kSellRowBadgeSize{65, 80};

} // namespace

std::shared_ptr<XQSellCalendarCell> XQSellCalendarCell::initWithStyle(kit::TableViewCellStyle style,
                                                                      std::string reuseIdentifier)
{
    return kit::create<XQSellCalendarCell>(style, std::move(reuseIdentifier));
}

// The picture size is copied here once, so a later change in the margin manager does not reach an
// existing cell. Layout, the picture request and the position of the line all use these copies.
XQSellCalendarCell::XQSellCalendarCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier)), width_(XQMarginManager::sharedInstance().newsNormalWidth),
      height_(XQMarginManager::sharedInstance().newsNormalHeight)
{}

void XQSellCalendarCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
}

void XQSellCalendarCell::setupConstraints()
{
    headerImageView_ = genImageView();
    titleLabel_ = kit::create<kit::Label>();
    titleLabel_->setNumberOfLines(2);
    moneyLabel_ = kit::create<kit::Label>();
    moneyLabel_->setFont(kit::Font::systemFont(18));
    moneyLabel_->setTextColor(XQTheme::red);
    clockImageView_ = genImageView();
    clockImageView_->setImage(kit::Image::named("sell_remind_list"));
    // Centre mode draws the icon at its own size instead of stretching it.
    clockImageView_->setContentMode(kit::ContentMode::center);
    clockLabel_ = kit::create<kit::Label>();
    clockLabel_->setFont(kit::Font::systemFont(14));
    clockLabel_->setTextColor(XQTheme::lightGrayText);
    calendarView_ = XQCalendarView::init();
    line_ = kit::View::create();
    line_->setBackgroundColor(XQTheme::darkLine);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView_, titleLabel_, moneyLabel_, clockImageView_, clockLabel_, calendarView_, line_})
        contentView()->addSubview(view);
}

void XQSellCalendarCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Size content = contentView()->bounds().size;
    headerImageView_->setFrame({10, 10, width_, height_});
    // The badge keeps its 65 x 80 layout frame; a 320-point screen draws it at 90 %.
    calendarView_->setTransform(kit::AffineTransform::identity());
    // The scale of an earlier pass is cleared just before the frame is assigned, so repeated
    // layouts start from the same state.
    calendarView_->setFrame({content.width - 10 - kSellRowBadgeSize.width, 10, kSellRowBadgeSize.width, kSellRowBadgeSize.height});
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Scaling turns the 65 x 80 badge into 58.5 x 72.
    if (screen.width == 320 && (screen.height == 568 || screen.height == 480))
        calendarView_->setTransform(kit::AffineTransform::makeScale(0.9, 0.9));
    double textX = headerImageView_->frame().maxX() + 5;
    // With 375 points of content and a picture 100 wide, the text starts at 115 and the badge at
    // 300, which leaves 300 - 15 - 115 = 170 for the title. The clamp covers content too narrow
    // for both.
    double titleWidth = std::max(0.0, calendarView_->frame().minX() - 15 - textX);
    kit::Size title = titleLabel_->sizeThatFits({titleWidth, 1000});
    titleLabel_->setFrame({textX, 10, titleWidth, std::ceil(title.height)});
    kit::Size price = moneyLabel_->sizeThatFits({content.width, 100});
    double bottom = headerImageView_->frame().maxY();
    // Price, icon and count form a line built from left to right: the price stands on the
    // picture's bottom edge, and the other two are centred on it and start from their neighbour's
    // right edge.
    moneyLabel_->setFrame({textX, bottom - std::ceil(price.height), std::ceil(price.width), std::ceil(price.height)});
    double centre = moneyLabel_->frame().midY();
    kit::Size icon = clockImageView_->image() ? clockImageView_->image()->size() : kit::Size{12, 12};
    clockImageView_->setFrame({moneyLabel_->frame().maxX() + 18, centre - icon.height / 2, icon.width, icon.height});
    kit::Size count = clockLabel_->sizeThatFits({200, 100});
    clockLabel_->setFrame({clockImageView_->frame().maxX() + 4, std::round(centre - std::ceil(count.height) / 2),
                           std::ceil(count.width), std::ceil(count.height)});
    // The half-point line ends at height_ + 20, the bottom of the row height the list gives.
    line_->setFrame({15, height_ + 19.5, kit::Screen::mainScreen().bounds().size.width, 0.5});
}

// A model of another type is ignored and leaves the row as it was.
void XQSellCalendarCell::fillModel(const kit::Object& model)
{
    if (auto sell = model.as<ATSellModel>())
        fillSell(*sell);
}

void XQSellCalendarCell::fillSell(const ATSellModel& sell)
{
    std::optional<std::string> url;
    // The list is tested before front() is called, since front() on an empty vector is undefined.
    // Without a usable address the optional stays empty, and loadPicture is still called so that
    // the picture is set on every fill.
    if (!sell.image.empty() && !sell.image.front().empty())
        url = KQUtil::matchUrl(sell.image.front(), {width_, height_});
    XQNewsBaseCell::loadPicture(headerImageView_, url, {width_, height_});
    titleLabel_->setText(sell.title);
    moneyLabel_->setText(sell.price);
    clockLabel_->setText(std::to_string(sell.remind));
    calendarView_->update(sell.month, sell.day, sell.week);
    setNeedsLayout();
}
