#pragma once

#include <array>
#include <memory>

#include "api/trend/ATTopicsModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class ImageView;
class Label;
class ViewController;
class BuiltConstraint;
} // namespace kit

// The row of one topic in the topic list: title, introduction (hidden when empty) and the number of
// participants, all centred, over up to four square pictures of the topic's trends. Its height
// follows from its layout: with an introduction 15 + 17 + 10 + 12 + 10 + 12 + 10 + width + 10 + 0.5,
// 22 less without one; pictures hidden for a short list keep their space.
class XQTrendsTopicListCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "trendsTopicListCell";
    static constexpr const char* kHeightReuseIdentifier = "trendsTopicListCellHeight";

    static std::shared_ptr<XQTrendsTopicListCell> initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier);
    // (screenWidth - 38) / 4: a picture's side on a screen that wide.
    static double widthForScreenWidth(double screenWidth);

    double width() const { return width_; }
    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::Label> introLabel();
    std::shared_ptr<kit::Label> joinNumberLabel();
    // imageView(1) ... imageView(4), left to right.
    std::shared_ptr<kit::ImageView> imageViewAt(int index);
    std::shared_ptr<kit::View> bottomLine();
    // The participants label's top constraints installed now (always one).
    size_t installedJoinTopConstraintCount() const;

    void setupConstraints() override;
    void fillModel(const ATTopicsModel& model);
    void fillModel(const kit::Object& model) override;
    // Registers the four pictures as force-touch preview sources of the host, when the device has
    // force touch; nothing otherwise.
    void registerForceTouch(const std::shared_ptr<kit::ViewController>& host);

protected:
    friend class kit::Creation;
    XQTrendsTopicListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

private:
    void showSelection();

    double width_ = 0;
    std::shared_ptr<kit::BuiltConstraint> constraint_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> introLabel_;
    std::shared_ptr<kit::Label> joinNumberLabel_;
    std::array<std::shared_ptr<kit::ImageView>, 4> imageViews_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::View> selectedBackgroundView_;
};
