#pragma once

#include <memory>

#include "ui/XQTableViewCell.h"

struct ATPayConfigModel;
class XQIconLabel;
class XQRechargeCell;
namespace kit {
class Button;
class Label;
class View;
} // namespace kit

class XQRechargeCellDelegate {
public:
    virtual ~XQRechargeCellDelegate() = default;
    // The product cell whose button was tapped.
    virtual void rechargeTaped(XQRechargeCell& cell) = 0;
};

// A coin product row (53 high): the product's description on the left, its price button on the
// right; the button hands the cell to the delegate.
class XQRechargeCell final : public XQTableViewCell {
public:
    static constexpr double kHeight = 53;

    std::weak_ptr<XQRechargeCellDelegate> delegate;
    const std::shared_ptr<kit::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<kit::Button>& rechargeButton() const { return rechargeButton_; }

    void fillData(const ATPayConfigModel& product);
    void buttonTaped();

protected:
    friend class kit::Creation;
    using XQTableViewCell::XQTableViewCell;
    void setup() override;

private:
    void setupUI();

    std::shared_ptr<kit::Label> descLabel_;
    std::shared_ptr<kit::Button> rechargeButton_;
};

// The balance row (135 high): "剩余Kiv币" over the balance with its coin icon, on black.
class XQRechargeHeaderCell final : public XQTableViewCell {
public:
    static constexpr double kHeight = 135;

    const std::shared_ptr<kit::Label>& balanceLabel() const { return balanceLabel_; }
    const std::shared_ptr<XQIconLabel>& balNumLabel() const { return balNumLabel_; }
    const std::shared_ptr<kit::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }

protected:
    friend class kit::Creation;
    using XQTableViewCell::XQTableViewCell;
    void setup() override;

private:
    std::shared_ptr<kit::Label> balanceLabel_;
    std::shared_ptr<XQIconLabel> balNumLabel_;
    std::shared_ptr<kit::Label> infoLabel_;
    std::shared_ptr<kit::View> bgView_;
};

// The customer-service row (30 high): "充值问题请 联系客服" under a thin line.
class XQRechargeFooterCell final : public XQTableViewCell {
public:
    static constexpr double kHeight = 30;

    const std::shared_ptr<kit::View>& line() const { return line_; }
    const std::shared_ptr<kit::View>& whiteView() const { return whiteView_; }
    const std::shared_ptr<kit::Label>& label() const { return label_; }

protected:
    friend class kit::Creation;
    using XQTableViewCell::XQTableViewCell;
    void setup() override;

private:
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::View> whiteView_;
    std::shared_ptr<kit::Label> label_;
};
