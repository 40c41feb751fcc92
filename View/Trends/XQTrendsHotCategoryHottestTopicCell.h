#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "api/trend/ATTopicHotModel.h"
#include "kit/graphics/Geometry.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class BuiltConstraint;
class Button;
class ImageView;
class Label;
} // namespace kit

// The host of the hottest-topics cell: decides what a tapped topic opens.
class XQTrendsHotCategoryHottestTopicCellDelegate {
public:
    virtual ~XQTrendsHotCategoryHottestTopicCellDelegate() = default;
    virtual void hottestTopicCellTapedTopic(const ATTopicHotModel& topic) = 0;
};

// Up to four hot topics: an optional title "最热话题", a square picture of the first topic on the
// left and the titles of the next three as text rows to its right, between hairlines. Text sizes and
// hairline spacings grow by the screen factor (1.3 on the 1242 x 2208-pixel mode, 1.1 on 750 x 1334,
// else 1).
class XQTrendsHotCategoryHottestTopicCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQTrendsHotCategoryHottestTopicCell> initWithStyle(kit::TableViewCellStyle style,
                                                                              std::string reuseIdentifier);

    // The screen factor for a display mode of `pixels`.
    static double suitableScaleForPixels(kit::Size pixels);
    // The row height with the title shown or hidden.
    static double suitableHeightDidHideTitle(bool hideTitle);

    double iphoneSuitableScale() const { return iphoneSuitableScale_; }
    std::weak_ptr<XQTrendsHotCategoryHottestTopicCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsHotCategoryHottestTopicCellDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    const std::vector<ATTopicHotModel>& hottestTopicArray() const { return hottestTopicArray_; }

    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::ImageView> leftImageView();
    // Rows 1 (top), 2 (middle) and 3 (bottom): the tap area, the text and the hairline.
    std::shared_ptr<kit::Button> rowButton(int row);
    std::shared_ptr<kit::Label> rowTitle(int row);
    std::shared_ptr<kit::View> rowLine(int row);

    void setupConstraints() override;
    void fillHottestTopicArray(const std::vector<ATTopicHotModel>& topics, bool hideTitle);
    void leftTopicTaped();
    void rightTopicButtonTaped(const kit::Button& button);

protected:
    friend class kit::Creation;
    XQTrendsHotCategoryHottestTopicCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    void installImageTop(bool hideTitle);

    double iphoneSuitableScale_ = 1;
    std::weak_ptr<XQTrendsHotCategoryHottestTopicCellDelegate> delegate_;
    std::vector<ATTopicHotModel> hottestTopicArray_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> leftImageView_;
    std::array<std::shared_ptr<kit::Button>, 3> buttons_;
    std::array<std::shared_ptr<kit::Label>, 3> titles_;
    std::array<std::shared_ptr<kit::View>, 3> lines_;
    std::shared_ptr<kit::BuiltConstraint> imageTopConstraint_;
};
