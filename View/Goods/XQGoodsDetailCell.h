#pragma once

#include <memory>

#include "api/identify/ATIdentifyModel.h"
#include "api/posts/ATPostsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class View;
} // namespace kit

// The 65 pt row of a goods page's topic and identify tabs: a post (author's avatar, text, like and
// reply counts) or an identify request (first photo, title, time and verdict). Every fill sets the
// picture and all three texts, so a reused row shows nothing of the previous one.
class XQGoodsDetailCell final : public XQTableViewCell {
public:
    static constexpr double kCellHeight = 65;

    static std::shared_ptr<XQGoodsDetailCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& subLabel() const { return subLabel_; }
    const std::shared_ptr<kit::Label>& sub2Label() const { return sub2Label_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }

    // A post; an identify request is shown in its own form; anything else changes nothing.
    void fillModel(const kit::Object& model) override;
    void fillModel(const ATPostsModel& post);
    void fillIdentifyModel(const ATIdentifyModel& identify);
    // The verdict of an identify request's `question`; "" outside 0 to 4.
    static std::string verdictText(int64_t question);

protected:
    friend class kit::Creation;
    XQGoodsDetailCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;
    void layoutSubviews() override;

private:
    void loadPicture(const std::string& url);

    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> subLabel_;
    std::shared_ptr<kit::Label> sub2Label_;
    std::shared_ptr<kit::View> line_;
};
