#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATTrendCoterieModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class GestureRecognizer;
class Label;
class ViewController;
} // namespace kit
class XQTextImageView;

// The host of newest-trend rows: opens the tapped entry (a trend or a post).
class XQTrendsNewsListCellDelegate {
public:
    virtual ~XQTrendsNewsListCellDelegate() = default;
    virtual void showTrendsDetailFromTrendsHotCategoryCell(const ATTrendCoterieModel& model) = 0;
};

// A table row of three square pictures, each one entry of a feed: a trend's first picture or a
// short video's cover frame, a post's first picture, or for a post without pictures a text cover
// with its topic title and content. With `showImageNum` a trend of two or more pictures shows
// "共N张" in its picture's corner. The row is hotPieceWidth + hotMidMargin high; its pictures stay
// square and top-aligned (the tie to the row's bottom gives way).
class XQTrendsNewestListCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsNewestListCellIdent";

    static std::shared_ptr<XQTrendsNewestListCell> initWithStyle(kit::TableViewCellStyle style,
                                                                 std::string reuseIdentifier);
    // hotPieceWidth + hotMidMargin.
    static double cellHeight();

    double width() const { return width_; }
    bool showImageNum() const { return showImageNum_; }
    void setShowImageNum(bool value) { showImageNum_ = value; }
    std::weak_ptr<XQTrendsNewsListCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsNewsListCellDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<XQTextImageView> threeImageView(size_t index);
    std::shared_ptr<kit::Label> imageNumLabel(size_t index);
    const std::vector<ATTrendCoterieModel>& cateModelArr() const { return cateModelArr_; }

    void setupConstraints() override;
    // Shows the present entries left to right (absent ones are skipped, not left as gaps); `row` is
    // the list index of the first entry and sets the text covers' dark/light alternation.
    void fillModel(const std::optional<ATTrendCoterieModel>& model0, const std::optional<ATTrendCoterieModel>& model1,
                   const std::optional<ATTrendCoterieModel>& model2, int64_t row);
    void imageTaped(kit::GestureRecognizer& recognizer);
    // Registers the host for previewing each picture when force touch is available.
    void registerForceTouch(const std::shared_ptr<kit::ViewController>& host);

protected:
    friend class kit::Creation;
    XQTrendsNewestListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    double width_ = 0;
    bool showImageNum_ = false;
    std::weak_ptr<XQTrendsNewsListCellDelegate> delegate_;
    std::array<std::shared_ptr<XQTextImageView>, 3> imageViewArr_;
    std::array<std::shared_ptr<kit::Label>, 3> numLabelArr_;
    std::vector<ATTrendCoterieModel> cateModelArr_;
};
