#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/View.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// A banner of the release calendar: a picture with the title "新鞋发售日历" and, in a thin frame
// under it, the reminder icon with "%lu 人开启提醒". Self-contained; no screen places it yet.
class XQSellBanner final : public kit::View {
public:
    static std::shared_ptr<XQSellBanner> initWithFrame(kit::Rect frame);

    const std::shared_ptr<kit::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::View>& frameView() const { return frameView_; }
    const std::shared_ptr<kit::ImageView>& hintImageView() const { return hintImageView_; }
    const std::shared_ptr<kit::Label>& hintLabel() const { return hintLabel_; }

    void updateRemindNum(uint64_t count);
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQSellBanner() = default;
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> backgroundView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::View> frameView_;
    std::shared_ptr<kit::ImageView> hintImageView_;
    std::shared_ptr<kit::Label> hintLabel_;
};
