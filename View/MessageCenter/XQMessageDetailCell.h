#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/notice/ATNoticeOfficialsModel.h"
#include "api/notice/ATNoticeTrendsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class ImageView;
class Label;
} // namespace kit

class XQMessageDetailCellDelgate {
public:
    virtual ~XQMessageDetailCellDelgate() = default;
    // The sender's avatar was tapped (a sender id other than 0).
    virtual void showMyPage(int64_t userId) = 0;
};

// The row of the older message lists, in one of two layouts chosen at creation: a notice (avatar
// with badge, name, reply text with mentions or a like line after a heart, a post line for type
// 16, the time and a 60-point picture of the item) or an official message (text, time, cover).
class XQMessageDetailCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQMessageDetailCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<XQMessageDetailCell> initWithOfficalIdentifier(std::string reuseIdentifier);

    std::weak_ptr<XQMessageDetailCellDelgate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMessageDetailCellDelgate> delegate) { delegate_ = std::move(delegate); }
    bool isOfficial() const { return official_; }

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::ImageView>& vipImageView() const { return vipImageView_; }
    const std::shared_ptr<kit::ImageView>& rightImageView() const { return rightImageView_; }
    const std::shared_ptr<kit::ImageView>& favImageView() const { return favImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::Label>& topicLabel() const { return topicLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::string& rightImageUrl() const { return rightImageUrl_; }

    // A notice: pictures, then fillModelForHeight.
    void fillModel(const kit::Object& model) override;
    // A notice's texts and the time's place.
    void fillModelForHeight(const kit::Object& model) override;
    void fillOfficalModel(const ATNoticeOfficialsModel& official);
    void fillOfficalModelForHeight(const ATNoticeOfficialsModel& official);
    // The right picture's address: the entry's url sized to 60 points; none past the list.
    static std::optional<std::string> getImages(const std::vector<ATImageModel>& images, int64_t index);

    void avatarTaped();

protected:
    friend class kit::Creation;
    XQMessageDetailCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool official = false);
    void setup() override;
    void setupConstraints() override;

private:
    void setupOfficalsConstraints();
    void placeTimeUnder(const std::shared_ptr<kit::View>& view);

    bool official_ = false;
    std::weak_ptr<XQMessageDetailCellDelgate> delegate_;
    std::optional<ATNoticeTrendsModel> noticeTrendsModel_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::ImageView> rightImageView_;
    std::shared_ptr<kit::ImageView> favImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::Label> topicLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::BuiltConstraint> timeTop_;
    std::shared_ptr<kit::BuiltConstraint> timeUnderContent_;
    std::shared_ptr<kit::BuiltConstraint> timeUnderTopic_;
    std::string rightImageUrl_;
};
