/*
 * Declares a list row whose contents come from fillModel, either with the concrete record or
 * through the base class's generic object, which is forwarded to the concrete overload when the
 * type fits.
 */
#pragma once

#include <memory>

#include "api/clockIn/ATClockInModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
class XQIconLabel;

// One 65-point row of the clock-in list: the cover, the title, "<total>人参加" and the kind
// ("图片打卡" for any `isImg` but 0, else "快捷打卡").
class XQClockInListCell final : public XQTableViewCell {
public:
    // Fits the layout: 10 points above the cover, 45 for the cover and 10 below it.
    static constexpr double kRowHeight = 65;

    static std::shared_ptr<XQClockInListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    void fillModel(const ATClockInModel& model);
    void fillModel(const kit::Object& model) override;

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<XQIconLabel>& clockInTypeLabel() const { return clockInTypeLabel_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

protected:
    friend class kit::Creation;
    XQClockInListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    // These are created in setup, so the accessors above return null pointers until it has run.
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> subTitleLabel_;
    std::shared_ptr<XQIconLabel> clockInTypeLabel_;
    std::shared_ptr<kit::View> line_;
};
