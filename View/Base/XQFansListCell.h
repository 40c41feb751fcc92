#pragma once

#include <memory>
#include <string>

#include "api/users/ATUsersStatusModel.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class ImageView;
class Label;
} // namespace kit

// A member as a row of the fans, follows, likers and blacklist lists: avatar with group badge, name
// with the sex mark, signature, and the follow button at the right (in restrict mode the button
// lifts a blacklisting, "取消限制"). A follow change the button reports is written into the row's
// model, so the row shows it when it scrolls back.
class XQFansListCell final : public XQTableViewCell, public XQFollowButtonControllerDelgate {
public:
    static constexpr double kRowHeight = 66;

    static std::shared_ptr<XQFansListCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<XQFansListCell> initWithRestrictMode(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier);

    bool restrictionMode() const { return restrictionMode_; }
    std::shared_ptr<ATUsersStatusModel> model() const { return model_.lock(); }
    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::ImageView>& vipImageView() const { return vipImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::ImageView>& sexView() const { return sexView_; }
    const std::shared_ptr<kit::Label>& detailLabel() const { return detailLabel_; }
    std::shared_ptr<XQFollowButtonController> followButtonController();
    // Whether the name is held at its width cap now.
    bool nameCapped() const;
    const std::string& sexImageName() const { return sexImageName_; }

    // An ATUsersStatusModel (held weakly): the avatar, then everything else.
    void fillModel(const kit::Object& model) override;
    void fillModelForHeight(const kit::Object& model) override;
    void fillModelWithUser(const kit::Object&) {}
    void changeFollowValue(int32_t isFollow) override;

protected:
    friend class kit::Creation;
    XQFansListCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool restrictionMode);
    void setup() override;
    void setupConstraints() override;

private:
    bool restrictionMode_ = false;
    std::weak_ptr<ATUsersStatusModel> model_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::ImageView> sexView_;
    std::shared_ptr<kit::Label> detailLabel_;
    std::shared_ptr<XQFollowButtonController> followButtonController_;
    std::shared_ptr<kit::BuiltConstraint> nameCap_;
    std::string sexImageName_;
};
