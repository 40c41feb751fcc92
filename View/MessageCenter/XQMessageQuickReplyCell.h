#pragma once

#include <memory>
#include <optional>
#include <string>

#include "View/Base/XQUserAvatorView.h"
#include "api/notice/ATNoticeTrendsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class ImageView;
class Label;
class View;
} // namespace kit
class XQClockInTextView;

// What the replies list hears from a quick-reply row.
class XQMessageQuickReplyCellDelegate {
public:
    virtual ~XQMessageQuickReplyCellDelegate() = default;
    // The "回复" button of a row filled with fillModel was tapped.
    virtual void enterQuikReply(const ATNoticeTrendsModel& notice) = 0;
    virtual void enterMyPage(const ATUsersModel& userInfo) = 0;
};

// A reply or mention notice that can be answered in place: avatar, name, time, a "回复" button at
// the top right, the text with its mentions below the avatar (up to five lines) and a 60-point
// picture of the target under the button. The measuring copy (fillModelForHeight only) never
// reports a notice.
class XQMessageQuickReplyCell final : public XQTableViewCell, public XQUserAvatorViewDelegate {
public:
    static constexpr double kPictureSide = 60;

    static std::shared_ptr<XQMessageQuickReplyCell> initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier);

    std::weak_ptr<XQMessageQuickReplyCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMessageQuickReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<ATNoticeTrendsModel>& noticeModel() const { return noticeModel_; }

    const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<XQUserAvatorView>& headerView() const { return headerView_; }
    const std::shared_ptr<kit::ImageView>& rightImgView() const { return rightImgView_; }
    const std::shared_ptr<XQClockInTextView>& rightImgViewClockin() const { return rightImgViewClockin_; }
    const std::shared_ptr<kit::Button>& replyButton() const { return replyButton_; }
    const std::string& pictureUrl() const { return pictureUrl_; }

    // Remembers the notice, then fills the views.
    void fillModel(const kit::Object& model) override;
    // Fills the views without remembering the notice.
    void fillModelForHeight(const kit::Object& model) override;

    void replyTaped();
    void enterMyPage(const ATUsersModel& userInfo) override;

protected:
    friend class kit::Creation;
    XQMessageQuickReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    void fillViews(const ATNoticeTrendsModel& notice);
    void choosePicture(const ATNoticeTrendsModel& notice);
    void showFirstPicture(const std::vector<ATImageModel>& images);
    void showPicture(const std::string& url);

    std::weak_ptr<XQMessageQuickReplyCellDelegate> delegate_;
    std::optional<ATNoticeTrendsModel> noticeModel_;
    std::shared_ptr<kit::Label> usernameLabel_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<XQUserAvatorView> headerView_;
    std::shared_ptr<kit::ImageView> rightImgView_;
    std::shared_ptr<XQClockInTextView> rightImgViewClockin_;
    std::shared_ptr<kit::Button> replyButton_;
    std::shared_ptr<kit::View> bottomLine_;
    std::string pictureUrl_;
};
