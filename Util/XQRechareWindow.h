#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"

struct ATPayConfigModel;
namespace kit {
class Label;
class LayoutConstraint;
class View;
class Window;
} // namespace kit

// One coin product of the recharge window: the coin over the price, in a bordered box.
class XQRechargeButton final : public kit::Button {
public:
    static std::shared_ptr<XQRechargeButton> initWithXqllarString(const std::string& xqllarString,
                                                                  const std::string& rmbString);

    const std::shared_ptr<kit::Label>& xqllarLabel() const { return xqllarLabel_; }
    const std::shared_ptr<kit::Label>& rmbLabel() const { return rmbLabel_; }

    XQRechargeButton() = default;

private:
    void setupUI(const std::string& xqllarString, const std::string& rmbString);

    std::shared_ptr<kit::Label> xqllarLabel_;
    std::shared_ptr<kit::Label> rmbLabel_;
};

// The sheet that rises from the bottom of the screen over a dimmed background: the coin balance,
// up to four coin products of the held configuration, a close icon and the customer-service link.
// A product tap hands the product to the action given at creation and leaves the window open. The
// products are read once at creation; a tap reads the list held at that moment. The balance line
// is rewritten at every show and hide, from the cached profile. Main thread only.
class XQRechareWindow final : public std::enable_shared_from_this<XQRechareWindow> {
public:
    using RechargeTaped = std::function<void(const ATPayConfigModel& product)>;

    // A hidden window, fully built.
    static std::shared_ptr<XQRechareWindow> initWithRechargeTaped(RechargeTaped rechargeTaped);
    ~XQRechareWindow();

    const RechargeTaped& rechargeTaped() const { return rechargeTaped_; }
    // The panel's bottom constraint: 272 keeps the panel just below the screen, 0 shows it.
    const std::shared_ptr<kit::LayoutConstraint>& constraint() const { return constraint_; }
    void setConstraint(std::shared_ptr<kit::LayoutConstraint> constraint) { constraint_ = std::move(constraint); }

    const std::shared_ptr<kit::Window>& window() const { return window_; }
    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }
    const std::shared_ptr<kit::Label>& balanceLabel() const { return balanceLabel_; }
    const std::vector<std::shared_ptr<XQRechargeButton>>& productButtons() const { return buttons_; }
    bool isShowing() const;

    void showWindow();
    void hideWindow();
    void buttonTaped(const std::shared_ptr<kit::Button>& button);
    void connectCustomerService();

    static constexpr double kPanelHeight = 272;
    static constexpr double kShownVeilAlpha = 0.7;
    static constexpr double kFadeDuration = 0.25;

private:
    XQRechareWindow() = default;
    void setupUI();
    void setupProducts(const std::shared_ptr<kit::View>& panel, const std::shared_ptr<kit::View>& line);
    void updateBalance();
    void moveSheet(double constant);

    RechargeTaped rechargeTaped_;
    std::shared_ptr<kit::LayoutConstraint> constraint_;
    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::Label> balanceLabel_;
    std::vector<std::shared_ptr<XQRechargeButton>> buttons_;
    // Counts shows, so that a fade out that ends after the window was shown again keeps it shown.
    uint64_t showCount_ = 0;
};
