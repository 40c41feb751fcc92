#pragma once

#include <memory>
#include <string>

#include "ui/XQFollowButtonController.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit
class XQUserAvatorView;
struct ATUsersNoticeModel;

// An official notice as a row: its picture, its text (two lines) and its time. The row is
// 10 + text + 6 + time + 10 + 0.5 points high; the picture takes no part in it.
class XQMessageNoticeCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQMessageNoticeCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::Label> timeLabel();
    std::shared_ptr<kit::ImageView> imgView();
    std::shared_ptr<kit::View> bottomLine();
    const std::string& coverUrl() const { return coverUrl_; }

    // An ATUsersNoticeModel; anything else is ignored.
    void fillModel(const kit::Object& model) override;
    void fillModelForHeight(const kit::Object& model) override { fillModel(model); }

protected:
    friend class kit::Creation;
    XQMessageNoticeCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::ImageView> imgView_;
    std::shared_ptr<kit::View> bottomLine_;
    std::string coverUrl_;
};

// A new-follower notice as a row: the follower's avatar, "<name> 关注了我", the notice's time and
// the follow button. Its height follows the two texts as the notice cell's does. A follow change
// is written into the notice, so the row shows it again when it comes back into view.
class XQMessageNoticeFollowCell final : public XQTableViewCell, public XQFollowButtonControllerDelgate {
public:
    static std::shared_ptr<XQMessageNoticeFollowCell> initWithStyle(kit::TableViewCellStyle style,
                                                                    std::string reuseIdentifier);

    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::Label> timeLabel();
    std::shared_ptr<XQUserAvatorView> imgView();
    std::shared_ptr<XQFollowButtonController> followButton();
    std::shared_ptr<kit::View> bottomLine();

    void fillModel(const kit::Object& model) override;
    void changeFollowValue(int32_t isFollow) override;

protected:
    friend class kit::Creation;
    XQMessageNoticeFollowCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<XQUserAvatorView> imgView_;
    std::shared_ptr<XQFollowButtonController> followButton_;
    std::shared_ptr<kit::View> bottomLine_;
    std::weak_ptr<ATUsersNoticeModel> notice_;
};
