#pragma once

#include <memory>
#include <string>

#include "api/news/ATNewsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The news list row with one thumbnail: the title (two lines at most) and the time with the read
// count on the left, the article's first picture (100 x 75) on the right.
class XQNewsTableViewCell final : public XQTableViewCell {
public:
    static constexpr double kPictureWidth = 100;
    static constexpr double kPictureHeight = 75;

    static std::shared_ptr<XQNewsTableViewCell> initWithStyle(kit::TableViewCellStyle style,
                                                              std::string reuseIdentifier);

    // The height a row of `width` needs for the article.
    static double rowHeight(const ATNewsModel& news, double width);

    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::ImageView>& pictureView() const { return pictureView_; }

    void fillModel(const ATNewsModel& news);
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQNewsTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::ImageView> pictureView_;
};
