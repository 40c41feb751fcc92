/*
 * Declares a table row that shows one member's status. Callers create it through initWithStyle and
 * fill it through either fillModel: the general one checks the model's type and hands over to the
 * typed one.
 */
#pragma once

#include <memory>
#include <string>

#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
struct ATUsersStatusModel;

// A member row: the avatar (45 x 45) with its group badge, the name with the sex mark and the
// signature under it.
class XQFansListCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQFansListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    void fillModel(const kit::Object& model) override;
    void fillModel(const ATUsersStatusModel& model);

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::ImageView>& vipImageView() const { return vipImageView_; }
    const std::shared_ptr<kit::ImageView>& sexView() const { return sexView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::Label>& detailLabel() const { return detailLabel_; }

protected:
    // The constructor is protected, so creation has to go through kit::create.
    friend class kit::Creation;
    XQFansListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    // Null until setup has run; afterwards the same views are refilled for each member.
    std::shared_ptr<kit::ImageView> headerImageView_, vipImageView_, sexView_;
    std::shared_ptr<kit::Label> userNameLabel_, detailLabel_;
};
