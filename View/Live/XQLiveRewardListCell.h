#pragma once

#include <memory>
#include <string>

#include "api/room/ATRewardTopModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A reward ranking row from the fourth on, 50 points high: the place number, a 38-point avatar,
// the name and "送出<amount>Kiv币" after it on the same line.
class XQLiveRewardListCell final : public XQTableViewCell {
public:
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<XQLiveRewardListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    void fillModel(const kit::Object& model) override;
    void fillModel(const ATRewardTopModel& model);

    const std::shared_ptr<kit::Label>& rankLabel() const { return rankLabel_; }
    const std::shared_ptr<kit::ImageView>& headerView() const { return headerView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& commentLabel() const { return commentLabel_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

protected:
    friend class kit::Creation;
    XQLiveRewardListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::Label> rankLabel_;
    std::shared_ptr<kit::ImageView> headerView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> commentLabel_;
    std::shared_ptr<kit::View> line_;
};
