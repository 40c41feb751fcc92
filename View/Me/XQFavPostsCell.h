#pragma once

#include <memory>
#include <optional>

#include "api/users/ATFavModel.h"
#include "api/users/ATUsersModel.h"
#include "kit/ui/ConstraintMaker.h"
#include "ui/XQTableViewCell.h"

class XQClockInTextView;

class XQFavPostsCellDelegate {
public:
    virtual ~XQFavPostsCellDelegate() = default;
    virtual void enterMyPage(const ATUsersModel& member) = 0;
};

// A liked trend or post: the author's avatar, name, the text (two lines), a post's topic, the time
// of the like and at the right a 60-pt picture, video cover or clock-in summary. The row's height
// comes from its constraints (fillModelForHeight sets texts and constraints, loads no picture).
class XQFavPostsCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQFavViewCellFavPosts";
    static constexpr const char* kHeightIdentifier = "XQFavViewCellFavPostsHeight";

    void fillModel(const kit::Object& model) override;
    void fillModelForHeight(const kit::Object& model) override;
    void headerTaped();
    // The row's height by the layout's sum: 10, the name, then for a post 6 + text + 6 + topic + 5,
    // for a trend with text 6 + text + 5, without text 8; the time, the line gap (5, or 25 for a
    // trend without text) and the line's 0.5. The text takes at most two lines at screen width - 165.
    static double heightFor(const ATFavModel& m);

    std::weak_ptr<XQFavPostsCellDelegate> delegate;
    const std::optional<ATFavModel>& favModel() const { return favModel_; }
    const std::shared_ptr<kit::ImageView>& leftImageView() const { return leftImageView_; }
    const std::shared_ptr<kit::ImageView>& rightImageView() const { return rightImageView_; }
    const std::shared_ptr<XQClockInTextView>& rightClockin() const { return rightClockin_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::Label>& topicLabel() const { return topicLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

protected:
    friend class kit::Creation;
    XQFavPostsCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    void setupViews();
    void layoutTexts(const ATFavModel& m);
    void loadRightPicture(const std::vector<ATImageModel>& images);

    std::optional<ATFavModel> favModel_;
    std::shared_ptr<kit::BuiltConstraint> timeTopConstraint_, lineTopConstraint_;
    std::shared_ptr<kit::ImageView> leftImageView_, rightImageView_;
    std::shared_ptr<XQClockInTextView> rightClockin_;
    std::shared_ptr<kit::Label> nameLabel_, contentLabel_, topicLabel_, timeLabel_;
    std::shared_ptr<kit::View> line_;
};
