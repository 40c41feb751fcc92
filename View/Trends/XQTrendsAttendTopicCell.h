#pragma once

#include <memory>

#include "api/trend/ATTrendCoterieModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// What the followed-topic row asks of its host; every operation is optional.
class XQTrendsAttendTopicCellDelegate {
public:
    virtual ~XQTrendsAttendTopicCellDelegate() = default;
    // The row has already switched the post's like state and count.
    virtual void favPosts(const std::shared_ptr<ATPostsModel>& post) { (void)post; }
    virtual void enterMyPage(const ATUsersModel& user) { (void)user; }
    virtual void enterForum(const ATForumModel& forum) { (void)forum; }
    virtual void enterPostsDetailShowKeyboard(const std::shared_ptr<ATPostsModel>& post) { (void)post; }
};

// The follow-feed row of a post in a followed topic: the topic's title, the poster's avatar, name
// and time, the text (three lines at most), the first picture as a square and the like and reply
// counts. Its height follows from the post (cellHeight after a fill).
class XQTrendsAttendTopicCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQAttendTopicCell";

    static std::shared_ptr<XQTrendsAttendTopicCell> initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier);

    std::weak_ptr<XQTrendsAttendTopicCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsAttendTopicCellDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<kit::Label> forumLabel() const { return forumLabel_; }
    std::shared_ptr<kit::Label> contentLabel() const { return contentLabel_; }
    std::shared_ptr<kit::Button> favButton() const { return favButton_; }
    std::shared_ptr<ATPostsModel> post() const { return post_.lock(); }

    void fillModel(const std::shared_ptr<ATTrendCoterieModel>& row);
    void fillModelForHeight(const std::shared_ptr<ATTrendCoterieModel>& row);
    double cellHeight() const { return height_; }
    void favTaped();
    void showFavState();

protected:
    friend class kit::Creation;
    XQTrendsAttendTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    void fill(const std::shared_ptr<ATTrendCoterieModel>& row, bool loadPictures);
    double layoutRows(bool apply);

    std::weak_ptr<XQTrendsAttendTopicCellDelegate> delegate_;
    std::weak_ptr<ATPostsModel> post_;
    bool hasPicture_ = false;
    double height_ = 0;
    std::shared_ptr<kit::Label> forumLabel_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::ImageView> pictureView_;
    std::shared_ptr<kit::Button> favButton_;
    std::shared_ptr<kit::Button> commentButton_;
    std::shared_ptr<kit::View> line_;
};
