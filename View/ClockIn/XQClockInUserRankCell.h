#pragma once

#include <memory>
#include <string>

#include "api/clockIn/ATClockInUsersModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Label;
} // namespace kit
class XQUserAvatorView;

// One 50-point row of a clock-in ranking: the rank, the avatar and name, the accumulated days after
// the name, and the day count large with "天" at the right edge. The rank's type shrinks with its
// digits (bounds 10, 99, 999, 9999 and 99999).
class XQClockInUserRankCell final : public XQTableViewCell {
public:
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<XQClockInUserRankCell> initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier);

    // Every text, the avatar and the rank's type from the record.
    void fillModel(const ATClockInUsersModel& model);
    void fillModel(const kit::Object& model) override;
    // True: the name reads "我" (the viewer's own row); false changes nothing.
    void changeUsername(bool mine);

    // The rank's type size for a rank.
    static double rankFontSize(int64_t rank);

    const std::shared_ptr<kit::Label>& rankLabel() const { return rankLabel_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<XQUserAvatorView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<kit::Label>& totalLabel() const { return totalLabel_; }
    const std::shared_ptr<kit::Label>& constantLabel() const { return constantLabel_; }
    const std::shared_ptr<kit::Label>& dayAppendLabel() const { return dayAppendLabel_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    void setLine(std::shared_ptr<kit::View> line);

protected:
    friend class kit::Creation;
    XQClockInUserRankCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> rankLabel_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<XQUserAvatorView> avatarImageView_;
    std::shared_ptr<kit::Label> totalLabel_;
    std::shared_ptr<kit::Label> constantLabel_;
    std::shared_ptr<kit::Label> dayAppendLabel_;
    std::shared_ptr<kit::View> line_;
};
