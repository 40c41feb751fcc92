#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "api/users/ATRestraintMsgModel.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

class XQPreViewDelegate {
public:
    virtual ~XQPreViewDelegate() = default;
    // The member asked to bind a mobile number (the "去绑定" button of a refused type-1 row).
    virtual void bindMobile() = 0;
};

// The conditions list shown before creating a topic or asking for an identification: one row per
// condition with an allowed or refused icon and its text; a refused row of type 1 (no mobile number
// bound) carries the button "去绑定". Colour mode 1 draws white bold texts for a dark backdrop, any
// other mode dark texts. The view's height follows its rows (`update:` lays them out again).
class XQPreView final : public kit::View {
public:
    static constexpr double kRowHeight = 30;
    static constexpr int32_t kTypeMobile = 1;

    static std::shared_ptr<XQPreView> initWithMsgs(std::vector<ATRestraintMsgModel> msgs, int32_t labelColor);

    void setDelegate(std::weak_ptr<XQPreViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<ATRestraintMsgModel>& msgs() const { return msgs_; }
    // The row labels and the binding button (none when no row asks for it), for tests and layout.
    const std::vector<std::shared_ptr<kit::Label>>& labels() const { return labels_; }
    const std::shared_ptr<kit::Button>& bindButton() const { return bindButton_; }
    // rows × kRowHeight.
    double contentHeight() const;

    // Rebuilds the rows.
    void update(std::vector<ATRestraintMsgModel> msgs);

protected:
    friend class kit::Creation;
    XQPreView(std::vector<ATRestraintMsgModel> msgs, int32_t labelColor);
    void setup() override;

private:
    void rebuild();

    std::vector<ATRestraintMsgModel> msgs_;
    int32_t labelColor_ = 0;
    std::weak_ptr<XQPreViewDelegate> delegate_;
    std::vector<std::shared_ptr<kit::View>> rows_;
    std::vector<std::shared_ptr<kit::Label>> labels_;
    std::shared_ptr<kit::Button> bindButton_;
};
