#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "api/users/ATRestraintMsgModel.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
}

// Hears the "去绑定" tap of a conditions view.
class XQPreViewDelegate {
public:
    virtual ~XQPreViewDelegate() = default;
    virtual void bindMobile() = 0;
};

// The server's conditions for creating something, one row each: a tick or a cross, the message,
// and on an unmet mobile-binding condition (type 1) a "去绑定" button 120 points from the left.
// Style 0 is dark regular text on a light page, style 1 white bold text on a dark veil. The
// height follows from the rows: 14 n + 15 (n - 1) points.
class XQPreView final : public kit::View {
public:
    static std::shared_ptr<XQPreView> initWithMsgs(std::vector<ATRestraintMsgModel> msgs, int64_t labelColor = 0);

    std::weak_ptr<XQPreViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPreViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The pitch of one row (a 14-point icon and the 15 points below it) and the rows' height.
    static constexpr double kRowHeight = 29;
    double contentHeight() const
    {
        return msgArray_.empty() ? 0 : static_cast<double>(msgArray_.size()) * kRowHeight - 15;
    }
    const std::vector<ATRestraintMsgModel>& msgArray() const { return msgArray_; }
    const std::vector<ATRestraintMsgModel>& msgs() const { return msgArray_; }
    // The "去绑定" button of a refused mobile row; null when no row asks for it.
    std::shared_ptr<kit::Button> bindButton() const { return bindButton_.lock(); }
    void setMsgArray(std::vector<ATRestraintMsgModel> msgs) { msgArray_ = std::move(msgs); }

    // Builds the rows of msgArray in a style, after what the view already holds.
    void view(int64_t labelColor);
    // Replaces every row with the new messages, in style 1.
    void update(std::vector<ATRestraintMsgModel> msgs);
    void bindMobile();

protected:
    friend class kit::Creation;
    XQPreView(std::vector<ATRestraintMsgModel> msgs, int64_t labelColor);
    void setup() override;

private:
    std::weak_ptr<XQPreViewDelegate> delegate_;
    std::vector<ATRestraintMsgModel> msgArray_;
    std::weak_ptr<kit::Button> bindButton_;
    int64_t labelColor_;
};
