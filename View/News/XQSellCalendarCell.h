#pragma once

#include <memory>
#include <string>

#include "api/sell/ATSellModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit
class XQCalendarView;

// A release among the articles of a news list: its picture, title and price, the reminder icon
// with the number of reminders, and the calendar badge on the right. Display only. The list gives
// it the height newsNormalHeight + 20.
class XQSellCalendarCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQSellCalendarCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    double width() const { return width_; }
    double height() const { return height_; }

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<kit::ImageView>& clockImageView() const { return clockImageView_; }
    const std::shared_ptr<kit::Label>& clockLabel() const { return clockLabel_; }
    const std::shared_ptr<XQCalendarView>& calendarView() const { return calendarView_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

    void setupConstraints() override;
    void fillModel(const kit::Object& model) override;
    // Every fill sets the picture (the placeholder when the release has none), the title, the
    // price (empty when none), the count and the badge, so a reused row shows nothing of the last.
    void fillSell(const ATSellModel& sell);
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQSellCalendarCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    double width_ = 0;
    double height_ = 0;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> moneyLabel_;
    std::shared_ptr<kit::ImageView> clockImageView_;
    std::shared_ptr<kit::Label> clockLabel_;
    std::shared_ptr<XQCalendarView> calendarView_;
    std::shared_ptr<kit::View> line_;
};
