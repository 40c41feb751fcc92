#pragma once

#include <memory>
#include <optional>

#include "api/goods/ATGoodsModel.h"
#include "kit/ui/Button.h"

namespace kit {
class Label;
}
class XQLinkGoodsButton;

class XQLinkGoodsButtonDelegate {
public:
    virtual ~XQLinkGoodsButtonDelegate() = default;
    virtual void linkGoodsButtonDelete(XQLinkGoodsButton& button, const ATGoodsModel& goodsModel) = 0;
};

// A goods item linked to content: its display name over "¥ " and its price on a light grey card,
// with a delete corner ("icon_at_delete") that can be hidden. The card takes no touches, so a tap
// anywhere on it reaches the tile's own target. A tap on the corner first takes the tile out of
// its superview, then tells the delegate (when there is a model).
class XQLinkGoodsButton final : public kit::Button {
public:
    static std::shared_ptr<XQLinkGoodsButton> init();

    const std::optional<ATGoodsModel>& goodsModel() const { return goodsModel_; }
    // Refreshes both lines on every call.
    void setGoodsModel(std::optional<ATGoodsModel> model);
    bool hiddenDelete() const { return hiddenDelete_; }
    // Shows or hides the corner and, from the first call on, insets the card 2.5 pt on the sides.
    void setHiddenDelete(bool hidden);
    std::weak_ptr<XQLinkGoodsButtonDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLinkGoodsButtonDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<kit::Button>& goodsButton() const { return goodsButton_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<kit::Button>& delButton() const { return delButton_; }
    void deleteClick();

protected:
    friend class kit::Creation;
    XQLinkGoodsButton();
    void setup() override;

private:
    std::optional<ATGoodsModel> goodsModel_;
    bool hiddenDelete_ = false;
    std::weak_ptr<XQLinkGoodsButtonDelegate> delegate_;
    std::shared_ptr<kit::Button> delButton_;
    std::shared_ptr<kit::Button> goodsButton_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> priceLabel_;
};
