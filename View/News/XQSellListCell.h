#pragma once

#include <memory>
#include <string>

#include "api/sell/ATSellModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A row of a month's release timeline (102 points high): the day and a dot on the left of the
// line, then the title, the picture, the price and the reminder count.
class XQSellListCell final : public XQTableViewCell {
public:
    static constexpr double kRowHeight = 102;
    static constexpr double kTimelineX = 60;

    static std::shared_ptr<XQSellListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    bool isDotHidden() const { return isDotHidden_; }
    void setIsDotHidden(bool hidden);
    bool isLastLine() const { return lastLine_; }

    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<kit::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<kit::Label>& hintLabel() const { return hintLabel_; }
    const std::shared_ptr<kit::ImageView>& timeLineImageView() const { return timeLineImageView_; }
    const std::shared_ptr<kit::ImageView>& verticalLine() const { return verticalLine_; }
    const std::shared_ptr<kit::ImageView>& line() const { return line_; }

    // Every fill sets the picture (the placeholder without one), the texts and the end of the line.
    void fillModel(const ATSellModel& sell, bool lastLine);
    void setupConstraints() override;
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    using XQTableViewCell::XQTableViewCell;
    void setup() override;

private:
    bool isDotHidden_ = false;
    bool lastLine_ = false;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> dateLabel_;
    std::shared_ptr<kit::Label> moneyLabel_;
    std::shared_ptr<kit::ImageView> hintImageView_;
    std::shared_ptr<kit::Label> hintLabel_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<kit::ImageView> line_;
    std::shared_ptr<kit::ImageView> timeLineImageView_;
    std::shared_ptr<kit::ImageView> verticalLine_;
};

// A row of My reminders (102 points high): title, picture, price and the release day ("7月2日").
class XQSellViewCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQSellViewCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<kit::ImageView>& leftImageView() const { return leftImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }

    // The address of picture `index` sized for 80 x 50 points; the caller checks that it exists.
    static std::string getImages(const std::vector<std::string>& images, size_t index);
    void fillModel(const kit::Object& model) override;
    void fillSell(const ATSellModel& sell);
    void setupConstraints() override;
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    using XQTableViewCell::XQTableViewCell;
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<kit::ImageView> leftImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> priceLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
};
