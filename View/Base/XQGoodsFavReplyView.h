#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
class XQEnlargeEdgeButton;

// The row that acts on the bar's like button.
class XQGoodsFavReplyViewDelegate {
public:
    virtual ~XQGoodsFavReplyViewDelegate() = default;
    // Asked before anything changes: false keeps the bar as it is (a guest is asked to log in).
    virtual bool favTapAllowed() { return true; }
    // The like button was tapped; sent before the bar changes its own state, so the row still sees
    // its model as it was.
    virtual void favTaped() = 0;
};

// The small bar at the right end of a goods feed row: the reply count beside a reply icon and the
// like (or collect) count beside a like button. The bar sends nothing itself; a tap flips its own
// display after telling the delegate. Its size follows from its content: as tall as the reply icon.
class XQGoodsFavReplyView final : public kit::View {
public:
    static std::shared_ptr<XQGoodsFavReplyView> initWithFrame(const kit::Rect& frame);

    std::weak_ptr<XQGoodsFavReplyViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsFavReplyViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::ImageView>& replyImageView() const { return replyImageView_; }
    const std::shared_ptr<kit::Label>& replyLabel() const { return replyLabel_; }
    const std::shared_ptr<XQEnlargeEdgeButton>& favButton() const { return favButton_; }
    const std::shared_ptr<kit::Label>& favLabel() const { return favLabel_; }
    // The state as the bar shows it; setting it does not touch the display.
    bool faved() const { return faved_; }
    void setFaved(bool faved) { faved_ = faved; }
    int64_t favorNum() const { return favorNum_; }
    void setFavorNum(int64_t favorNum) { favorNum_ = favorNum; }

    void favButtonTaped();
    // Shows the counts and the like state; a count of 0 reads as the control's word.
    void refreshFav(int64_t favNum, int64_t replyNum, bool isFav);

    // The like button's enlarged touch area reaches past the bar.
    bool pointInside(kit::Point point, const kit::Event* event = nullptr) const override;

protected:
    friend class kit::Creation;
    using kit::View::View;
    void setup() override;

private:
    void showFavImage();

    std::weak_ptr<XQGoodsFavReplyViewDelegate> delegate_;
    std::shared_ptr<kit::ImageView> replyImageView_;
    std::shared_ptr<kit::Label> replyLabel_;
    std::shared_ptr<XQEnlargeEdgeButton> favButton_;
    std::shared_ptr<kit::Label> favLabel_;
    bool faved_ = false;
    int64_t favorNum_ = 0;
};
