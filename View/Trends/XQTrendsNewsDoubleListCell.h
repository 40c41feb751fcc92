#pragma once

#include <cstdint>
#include <memory>

#include "api/trend/ATTrendModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class GestureRecognizer;
}
class XQTrendsSingleView;

// The host of two-card rows: opens the trend of a tapped card.
class XQTrendsNewsDoubleListCellDelegate {
public:
    virtual ~XQTrendsNewsDoubleListCellDelegate() = default;
    virtual void showTrendsDetail(int64_t trendId) = 0;
};

// A table row of two trend cards side by side (recommended trends of the detail pages). The host
// keeps the models (the cards hold them weakly) and gives the row recommendTrendsHeight.
class XQTrendsNewsDoubleListCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQTrendsNewsDoubleListCell";

    static std::shared_ptr<XQTrendsNewsDoubleListCell> initWithStyle(kit::TableViewCellStyle style,
                                                                     std::string reuseIdentifier);

    std::shared_ptr<XQTrendsSingleView> leftView();
    std::shared_ptr<XQTrendsSingleView> rightView();
    std::weak_ptr<XQTrendsNewsDoubleListCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsNewsDoubleListCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void setupConstraints() override;
    // Either model may be absent; its card is hidden then.
    void fillWithLeftModel(const std::shared_ptr<ATTrendModel>& left, const std::shared_ptr<ATTrendModel>& right);
    void singleViewTaped(kit::GestureRecognizer& recognizer);

protected:
    friend class kit::Creation;
    XQTrendsNewsDoubleListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<XQTrendsSingleView> makeCard(int64_t type);

    std::shared_ptr<XQTrendsSingleView> leftView_;
    std::shared_ptr<XQTrendsSingleView> rightView_;
    std::weak_ptr<XQTrendsNewsDoubleListCellDelegate> delegate_;
};
