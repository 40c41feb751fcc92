#pragma once

#include <array>
#include <memory>
#include <string>

#include "api/trend/ATTrendHotCategoryModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class GestureRecognizer;
class ImageView;
class Label;
} // namespace kit
class XQTextImageView;

// The host of hot-category cells: opens a tapped item of the category.
class XQTrendsHotCategoryCellDelegate {
public:
    virtual ~XQTrendsHotCategoryCellDelegate() = default;
    virtual void showTrendsDetail(const ATTrendCoterieModel& model) = 0;
};

// One hot category: its title with an arrow at the right, six square places in two rows of three
// (a trend's first picture or video cover, a post's first picture or text cover, a live room's cover
// with the live badge) and a hairline. All six places are always laid out, so the cell is
// 2 x hotPieceWidth + 55 high whatever the number of items.
class XQTrendsHotCategoryCell final : public XQTableViewCell {
public:
    static constexpr size_t kPlaces = 6;

    // The plain cell, with a 245,245,249 selected background.
    static std::shared_ptr<XQTrendsHotCategoryCell> initWithStyle(kit::TableViewCellStyle style,
                                                                  std::string reuseIdentifier);
    // The same without a selection highlight.
    static std::shared_ptr<XQTrendsHotCategoryCell> initWithStyle2(kit::TableViewCellStyle style,
                                                                   std::string reuseIdentifier);

    double width() const { return width_; }
    std::weak_ptr<XQTrendsHotCategoryCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsHotCategoryCellDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ATTrendHotCategoryModel> model() const { return model_.lock(); }

    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::ImageView> superStarCountArrowImageView();
    std::shared_ptr<XQTextImageView> threeImageView(size_t index);
    std::shared_ptr<kit::View> bottomLine();

    void setupConstraints() override;
    // Shows the category (held weakly; the host keeps it); `hiddenBottomLine` hides the arrow and
    // the hairline.
    void fillModel(const std::shared_ptr<ATTrendHotCategoryModel>& model, bool hiddenBottomLine);
    // Sets only the title, for measuring.
    void fillModelForHeight(const ATTrendHotCategoryModel& model);
    void imageTaped(kit::GestureRecognizer& recognizer);

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

protected:
    friend class kit::Creation;
    XQTrendsHotCategoryCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool highlights);
    void setup() override;
    void layoutSubviews() override;

private:
    void showSelection();

    bool highlights_ = true;
    double width_ = 0;
    std::weak_ptr<ATTrendHotCategoryModel> model_;
    std::weak_ptr<XQTrendsHotCategoryCellDelegate> delegate_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> arrow_;
    std::array<std::shared_ptr<XQTextImageView>, kPlaces> imageViewArr_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::View> selectedBackground_;
};
