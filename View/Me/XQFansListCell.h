#pragma once

#include <memory>
#include <string>

#include "api/users/ATUsersStatusModel.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A member row: avatar, name, group badge, signature, sex and the follow button. In restriction mode
// (the blacklist) the button reads "取消限制" and lifts the restriction.
class XQFansListCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQFansListCell> initWithRestrictMode(kit::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);
    static constexpr double kHeight = 66;

    void fillModel(const ATUsersStatusModel& model);

    const std::shared_ptr<kit::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& idiographLabel() const { return idiographLabel_; }
    const std::shared_ptr<XQFollowButtonController>& followButtonController() const { return followButtonController_; }

protected:
    friend class kit::Creation;
    XQFansListCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool restrictMode);
    void setup() override;
    void layoutSubviews() override;

private:
    bool restrictMode_;
    std::shared_ptr<kit::ImageView> iconView_, groupView_, sexView_;
    std::shared_ptr<kit::Label> nameLabel_, idiographLabel_;
    std::shared_ptr<XQFollowButtonController> followButtonController_;
};
