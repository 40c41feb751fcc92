#pragma once

#include <memory>
#include <optional>

#include "api/users/ATKolModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class Label;
class View;
} // namespace kit

// The owner of report rows: asked to thank the host of a row.
class XQLiveReportListCellDelegate {
public:
    virtual ~XQLiveReportListCellDelegate() = default;
    virtual void liveReportListCellWillThankWithKol(const ATKolModel& kol) = 0;
};

// A row of the consulting reports: the question (two lines at most), the report's time, the host,
// the watchers and the coin given as thanks, and "感谢主播" while nothing was given (awardId 0 or
// below). The chain from the question down to the bottom band fixes the row's height. The cell
// neither pays nor sends anything: its button hands the shown row to the delegate.
class XQLiveReportListCell final : public XQTableViewCell {
public:
    static constexpr double kPresentWidth = 90;
    static constexpr double kPresentHeight = 40;
    static constexpr double kBandHeight = 15;

    static std::shared_ptr<XQLiveReportListCell> initWithStyle(kit::TableViewCellStyle style,
                                                               std::string reuseIdentifier);

    std::weak_ptr<XQLiveReportListCellDelegate> delegate;
    // The row shown; none until fillModel (fillModelForHeight keeps none).
    const std::optional<ATKolModel>& kolModel() const { return kolModel_; }

    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& tipsLabel() const { return tipsLabel_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& audienceNumLabel() const { return audienceNumLabel_; }
    const std::shared_ptr<kit::Label>& rewardLabel() const { return rewardLabel_; }
    const std::shared_ptr<kit::Button>& presentButton() const { return presentButton_; }

    void setupConstraints() override;
    // An ATKolModel is kept and shown; any other object leaves the cell as it was.
    void fillModel(const kit::Object& model) override;
    void fillModelForHeight(const kit::Object& model) override;
    void fillModel(const ATKolModel& kol);
    void presentTaped();

protected:
    friend class kit::Creation;
    XQLiveReportListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    void fillTexts(const ATKolModel& kol);

    std::optional<ATKolModel> kolModel_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> tipsLabel_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Label> audienceNumLabel_;
    std::shared_ptr<kit::Label> rewardLabel_;
    std::shared_ptr<kit::Button> presentButton_;
    std::shared_ptr<kit::View> topLine_;
    std::shared_ptr<kit::View> middleLine_;
    std::shared_ptr<kit::View> bottomLine_;
    std::shared_ptr<kit::View> bottomBand_;
};
