#pragma once

#include <memory>
#include <optional>

#include "api/room/ATGiftModel.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
}

class XQLiveBottomInteractViewDelegate {
public:
    virtual ~XQLiveBottomInteractViewDelegate() = default;
    // The member wants to ask the host a question at this price.
    virtual void liveBottomInteractViewWillFillQuestion(const ATGiftModel& price) { (void)price; }
    virtual void liveBottomInteractViewDidExpandGifts() {}
    virtual void liveBottomInteractViewWillComment() {}
};

// The row of image buttons at the bottom right of a live room: from right to left apply (a paid
// question), gifts and, in the full-screen room only, comment. Each tap goes to the delegate.
class XQLiveBottomInteractView final : public kit::View {
public:
    static constexpr double patternWidth = 50;
    static constexpr double margin = 20;

    static std::shared_ptr<XQLiveBottomInteractView> initWithFullScreen(bool fullScreen);

    std::weak_ptr<XQLiveBottomInteractViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLiveBottomInteractViewDelegate> d) { delegate_ = std::move(d); }
    // 190 x 50 with the comment button, 120 x 50 without.
    kit::Size viewSize() const;
    void fillApply(const ATGiftModel& price) { applyModel_ = price; }
    const std::optional<ATGiftModel>& applyModel() const { return applyModel_; }
    bool isFullScreen() const { return isFullScreen_; }

    void applyTaped();
    void giftTaped();
    void commentTaped();

    const std::shared_ptr<kit::Button>& applyButton() const { return applyButton_; }
    const std::shared_ptr<kit::Button>& giftButton() const { return giftButton_; }
    const std::shared_ptr<kit::Button>& chatButton() const { return chatButton_; }

protected:
    friend class kit::Creation;
    explicit XQLiveBottomInteractView(bool fullScreen) : isFullScreen_(fullScreen) {}
    void setup() override;

private:
    void setupView();

    std::weak_ptr<XQLiveBottomInteractViewDelegate> delegate_;
    std::shared_ptr<kit::Button> applyButton_;
    std::shared_ptr<kit::Button> giftButton_;
    std::shared_ptr<kit::Button> chatButton_;
    std::optional<ATGiftModel> applyModel_;
    bool isFullScreen_ = false;
};
