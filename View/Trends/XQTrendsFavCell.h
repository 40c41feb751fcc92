#pragma once

#include <memory>

#include "api/trend/ATTrendCoterieModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The follow-feed row that announces a like: the liker's avatar and name, "喜欢 %@ 的动态" with the
// trend author's name, and a 60 x 60 cover of the liked trend at the right. 70 high.
class XQTrendsFavCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQThrendsFavCell";
    static constexpr double kHeight = 70;

    static std::shared_ptr<XQTrendsFavCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<kit::ImageView> headerImageView() const { return headerImageView_; }
    std::shared_ptr<kit::Label> userNameLabel() const { return userNameLabel_; }
    std::shared_ptr<kit::Label> contentLabel() const { return contentLabel_; }
    std::shared_ptr<kit::ImageView> coverImageView() const { return coverImageView_; }

    void setupConstraints() override;
    void fillModel(const ATTrendCoterieModel& row);
    void fillModel(const kit::Object& model) override;

protected:
    friend class kit::Creation;
    XQTrendsFavCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> contentLabel_;
    std::shared_ptr<kit::ImageView> coverImageView_;
    std::shared_ptr<kit::View> line_;
};
