#pragma once

#include <memory>
#include <optional>
#include <string>

#include "View/Base/XQUserAvatorView.h"
#include "api/notice/ATNoticeTrendsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit
class XQClockInTextView;

// What a replies or likes list hears from its rows.
class XQMessageReplyCellDelegate {
public:
    virtual ~XQMessageReplyCellDelegate() = default;
    // The sender's avatar was tapped (only for a member whose id is 1 or more).
    virtual void enterMyPage(const ATUsersModel& userInfo) = 0;
    // The thumbnail, the clock-in summary or the arrow of a reply row was tapped.
    virtual void enterDetail(const ATNoticeTrendsModel& notice) = 0;
};

// One reply or like notice as a row: avatar, name, text (mentions in front for replies), time, and
// at the right a 60-point thumbnail of the notice's item, a small clock-in summary or an arrow.
// Views and constraints are built once; a fill only sets texts, visibility and picture addresses,
// and decides the right-hand content afresh, so a reused cell keeps nothing of the row before.
class XQMessageReplyCell final : public XQTableViewCell, public XQUserAvatorViewDelegate {
public:
    static constexpr double kThumbnailSide = 60;

    static std::shared_ptr<XQMessageReplyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQMessageReplyCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMessageReplyCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<XQUserAvatorView>& imgView() const { return imgView_; }
    const std::shared_ptr<kit::ImageView>& rightImgView() const { return rightImgView_; }
    const std::shared_ptr<XQClockInTextView>& rightImgViewClockin() const { return rightImgViewClockin_; }
    const std::shared_ptr<kit::View>& arrowView() const { return arrowView_; }
    const std::shared_ptr<kit::View>& bottomLine() const { return bottomLine_; }
    const ATUsersModel& userInfo() const { return userInfo_; }
    const std::optional<ATNoticeTrendsModel>& noticeModel() const { return noticeModel_; }
    // The address the thumbnail was last asked to load (empty when none).
    const std::string& thumbnailUrl() const { return thumbnailUrl_; }

    // A reply notice: mentions before the text; the right-hand content by the reply table.
    void fillModel(const kit::Object& model) override;
    void fillModelForHeight(const kit::Object& model) override;
    // A like notice: one line of text, no mentions; only the avatar reacts to taps.
    void fillFavModel(const kit::Object& model);

    void arrowTaped();
    void enterMyPage(const ATUsersModel& userInfo) override;

protected:
    friend class kit::Creation;
    XQMessageReplyCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    void fillCommon(const ATNoticeTrendsModel& notice, const std::string& text);
    void chooseReplyThumbnail(const ATNoticeTrendsModel& notice);
    void chooseFavThumbnail(const ATNoticeTrendsModel& notice);
    void showPicture(const std::string& url);
    void showFirstPicture(const std::vector<ATImageModel>& images);

    std::weak_ptr<XQMessageReplyCellDelegate> delegate_;
    std::shared_ptr<kit::Label> usernameLabel_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<XQUserAvatorView> imgView_;
    std::shared_ptr<kit::ImageView> rightImgView_;
    std::shared_ptr<XQClockInTextView> rightImgViewClockin_;
    std::shared_ptr<kit::View> arrowView_;
    std::shared_ptr<kit::ImageView> arrowImage_;
    std::shared_ptr<kit::View> bottomLine_;
    ATUsersModel userInfo_;
    std::optional<ATNoticeTrendsModel> noticeModel_;
    std::string thumbnailUrl_;
};
