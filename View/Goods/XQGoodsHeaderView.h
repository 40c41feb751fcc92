#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/View.h"

namespace kit {
class Button;
class Image;
class ImageView;
class Label;
} // namespace kit

// Hears the taps of the goods page's header.
class XQGoodsHeaderViewDelegate {
public:
    virtual ~XQGoodsHeaderViewDelegate() = default;
    // The want control was tapped while the item was not wanted. The delegate moves its record's
    // want count and shows it (setShownWantCount); the header flips only the mark.
    virtual void wantTaped() = 0;
    // The want control was tapped while the item was wanted.
    virtual void unWantTaped() = 0;
    // The review control ("点评") was tapped.
    virtual void ownedTaped() = 0;
    // Asked before a want tap changes anything; false leaves the header as it is (a guest is
    // asked to log in instead).
    virtual bool wantTapAllowed() { return true; }
};

// The picture header at the top of a goods page: the cover under a dark veil, the title, the want
// control ("关注" with the want count) and the review control ("点评" with the review count) either
// side of a short dashed divider. A want tap flips the want mark at once and tells the delegate,
// which moves and shows the count and sends the request; the header keeps no goods record and no
// count of its own.
class XQGoodsHeaderView final : public kit::View {
public:
    static constexpr double kHeight = 235;

    // The header of `frame`, showing `image` until a cover is loaded.
    static std::shared_ptr<XQGoodsHeaderView> initWithFrame(const kit::Rect& frame, std::shared_ptr<kit::Image> image);

    std::weak_ptr<XQGoodsHeaderViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQGoodsHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::ImageView>& bgImageView() const { return bgImageView_; }
    const std::shared_ptr<kit::View>& bgMaskView() const { return bgMaskView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& wantImageView() const { return wantImageView_; }
    const std::shared_ptr<kit::Label>& wantLabel() const { return wantLabel_; }
    const std::shared_ptr<kit::Label>& wantNumLabel() const { return wantNumLabel_; }
    const std::shared_ptr<kit::Button>& wantButton() const { return wantButton_; }
    const std::shared_ptr<kit::View>& verticalLine() const { return verticalLine_; }
    const std::shared_ptr<kit::ImageView>& ownedImageView() const { return ownedImageView_; }
    const std::shared_ptr<kit::Label>& ownedLabel() const { return ownedLabel_; }
    const std::shared_ptr<kit::Label>& ownedNumLabel() const { return ownedNumLabel_; }
    const std::shared_ptr<kit::Button>& ownedButton() const { return ownedButton_; }
    // Setting it changes the icon only from the next updateWantStatus or fill.
    bool isWant() const { return isWant_; }
    void setIsWant(bool value) { isWant_ = value; }

    // Fills title, counts, want mark and (when a URL is given) the cover; score and goods type are
    // accepted and not shown.
    void update(const std::string& title, const std::optional<std::string>& url, int64_t score, bool want,
                int64_t wantNum, int64_t haveNum, int64_t type);
    // Loads a cover at the header's display size; the placeholder shows until it arrives.
    void updateImageUrl(const std::string& url);
    // "21_want" while wanted, "21_unwant" otherwise.
    void updateWantStatus();
    // Shows `count` as the want count, never below 0.
    void setShownWantCount(int64_t count);

    void wantButtonTaped();
    void ownedButtonTaped();

protected:
    friend class kit::Creation;
    XQGoodsHeaderView(const kit::Rect& frame, std::shared_ptr<kit::Image> image);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> makeLabel(const std::string& text, bool caption);

    std::weak_ptr<XQGoodsHeaderViewDelegate> delegate_;
    std::shared_ptr<kit::Image> placeholder_;
    std::shared_ptr<kit::ImageView> bgImageView_;
    std::shared_ptr<kit::View> bgMaskView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::ImageView> wantImageView_;
    std::shared_ptr<kit::Label> wantLabel_;
    std::shared_ptr<kit::Label> wantNumLabel_;
    std::shared_ptr<kit::Button> wantButton_;
    std::shared_ptr<kit::View> verticalLine_;
    std::shared_ptr<kit::ImageView> ownedImageView_;
    std::shared_ptr<kit::Label> ownedLabel_;
    std::shared_ptr<kit::Label> ownedNumLabel_;
    std::shared_ptr<kit::Button> ownedButton_;
    bool isWant_ = false;
};
