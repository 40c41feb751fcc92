#pragma once

#include <memory>
#include <string>

#include "api/room/ATRewardTopModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Image;
class ImageView;
class Label;
} // namespace kit

// One of the first three rows of a reward ranking, 85 points high: the medal of places 1 to 3 on
// the left, a 70-point avatar, the name and "打赏<amount>Kiv币" under it. A place outside 1 to 3
// shows no medal (the cell may have shown one for an earlier row).
class XQLiveRewardListMedalCell final : public XQTableViewCell {
public:
    static constexpr double kRowHeight = 85;

    static std::shared_ptr<XQLiveRewardListMedalCell> initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier);

    void fillModel(const kit::Object& model) override;
    void fillModel(const ATRewardTopModel& model);

    const std::shared_ptr<kit::ImageView>& headerView() const { return headerView_; }
    const std::shared_ptr<kit::ImageView>& medalView() const { return medalView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& commentLabel() const { return commentLabel_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

protected:
    friend class kit::Creation;
    XQLiveRewardListMedalCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> headerView_;
    std::shared_ptr<kit::ImageView> medalView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> commentLabel_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::Image> firMedal_;
    std::shared_ptr<kit::Image> sndMedal_;
    std::shared_ptr<kit::Image> trdMedal_;
};
