/*
 * Draws a small badge: a background picture with three centred text lines stacked over it. setup
 * makes the views once, update swaps the texts and asks for a layout, and layoutSubviews then
 * measures the labels again and places them from the top down. Only the month goes through a
 * number parser; the other two texts are shown as given.
 */
#include "View/News/XQCalendarView.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "View/Base/XQNewsLook.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

std::shared_ptr<kit::Label> badgeBadgeLabel(double size)
{
    auto label = kit::create<kit::Label>();
    label->setTextColor(XQTheme::grayText);
    label->setFont(XQNewsLook::fontRegular(size));
    label->setTextAlignment(kit::TextAlignment::center);
    return label;
}

// An optional sign followed by decimal digits and nothing else.
std::optional<long long> badgeWholeNumber(const std::string& text)
{
    // std::from_chars accepts no leading plus, so the sign is cut off here and applied again on
    // return.
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    long long value = 0;
    // Leftover text or a value too big for long long gives nullopt: "3a" fails, while "03" gives
    // 3.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::shared_ptr<XQCalendarView> XQCalendarView::init()
{
    return kit::create<XQCalendarView>();
}

void XQCalendarView::setup()
{
    kit::View::setup();
    bgImageView_ = kit::create<kit::ImageView>();
    bgImageView_->setImage(kit::Image::named("20_sell_calendar"));
    monthLabel_ = badgeBadgeLabel(13);
    dayLabel_ = badgeBadgeLabel(25);
    weekLabel_ = badgeBadgeLabel(13);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{bgImageView_, monthLabel_, dayLabel_, weekLabel_})
        addSubview(view);
}

void XQCalendarView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Size size = bounds().size;
    bgImageView_->setFrame(bounds());
    double top = 7.5;
    const std::pair<std::shared_ptr<kit::Label>, double> lines[] = {{monthLabel_, 0}, {dayLabel_, -3}, {weekLabel_, -2}};
    for (const auto& [label, gap] : lines) {
        kit::Size fit = label->sizeThatFits({size.width, 100});
        // An empty line keeps the height of its font, so the lines below keep their place.
        double h = std::ceil(std::max(fit.height, label->font().lineHeight()));
        top += gap;
        label->setFrame({(size.width - std::ceil(fit.width)) / 2, top, std::ceil(fit.width), h});
        top += h;
    }
}

void XQCalendarView::update(const std::string& month, const std::string& day, const std::string& week)
{
    auto number = badgeWholeNumber(month);
    monthLabel_->setText(number ? std::to_string(*number) + "月" : std::string());
    dayLabel_->setText(day);
    weekLabel_->setText(week);
    setNeedsLayout();
}
