#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/trend/ATTrendModel.h"
#include "kit/ui/CollectionViewCell.h"

namespace kit {
class BuiltConstraint;
class Button;
class ImageView;
class Label;
} // namespace kit

// The host of hot grid tiles: sends the like or unlike for the trend's new state. The tile has
// already switched `isFav` and moved `fav`; a host whose request is refused or fails puts both back,
// fills the tile again and shows the server's message.
class XQTrendsHotListCellDelegate {
public:
    virtual ~XQTrendsHotListCellDelegate() = default;
    virtual void fav(const std::shared_ptr<ATTrendModel>& model) = 0;
};

// One trend as a tile of a two-column grid: avatar with member-group badge, name and time, one
// square picture, a like button with the count and the reply count. Tiles of even rows (from 0) show
// a separator on their right and run their bottom separator 15 beyond their left edge; odd rows hide
// the right separator and run it 15 beyond their right edge. The avatar and picture sit 15 from the
// tile's left edge, so a tile half the screen wide ends at its right separator.
class XQTrendsHotListCell final : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsHotListCell";
    static constexpr double kAvatarSide = 30;
    static constexpr double kLeftInset = 15;

    static std::shared_ptr<XQTrendsHotListCell> create(const std::string& reuseIdentifier = kReuseIdentifier,
                                                       const kit::Rect& frame = {});
    // (screen width - 30 - 20) x 0.5: the picture's side on a screen that wide.
    static double widthForScreenWidth(double screenWidth);

    double width() const { return width_; }
    std::shared_ptr<ATTrendModel> model() const { return model_.lock(); }
    std::weak_ptr<XQTrendsHotListCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsHotListCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::ImageView>& userIconImageView() const { return userIconImageView_; }
    const std::shared_ptr<kit::ImageView>& vipImageView() const { return vipImageView_; }
    const std::shared_ptr<kit::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<kit::Label>& formatTimeLabel() const { return formatTimeLabel_; }
    const std::shared_ptr<kit::ImageView>& trendsImageView() const { return trendsImageView_; }
    const std::shared_ptr<kit::Button>& favButton() const { return favButton_; }
    const std::shared_ptr<kit::Label>& favNumLabel() const { return favNumLabel_; }
    const std::shared_ptr<kit::ImageView>& replyImageView() const { return replyImageView_; }
    const std::shared_ptr<kit::Label>& replyNumLabel() const { return replyNumLabel_; }
    const std::shared_ptr<kit::View>& rightLine() const { return rightLine_; }
    const std::shared_ptr<kit::View>& bottomLine() const { return bottomLine_; }

    // Shows the trend (held weakly; the host keeps it) as a tile of grid row `row`.
    void fillModel(const std::shared_ptr<ATTrendModel>& model, int64_t row);
    void favTaped();

protected:
    friend class kit::Creation;
    XQTrendsHotListCell(std::string reuseIdentifier, const kit::Rect& frame);
    void setup() override;

private:
    void setupConstraints();

    double width_ = 0;
    std::weak_ptr<ATTrendModel> model_;
    std::weak_ptr<XQTrendsHotListCellDelegate> delegate_;
    std::shared_ptr<kit::BuiltConstraint> constraint_;
    std::shared_ptr<kit::ImageView> userIconImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> formatTimeLabel_;
    std::shared_ptr<kit::ImageView> trendsImageView_;
    std::shared_ptr<kit::Button> favButton_;
    std::shared_ptr<kit::Label> favNumLabel_;
    std::shared_ptr<kit::ImageView> replyImageView_;
    std::shared_ptr<kit::Label> replyNumLabel_;
    std::shared_ptr<kit::View> rightLine_;
    std::shared_ptr<kit::View> bottomLine_;
};
