#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Trends/XQMuchEnterCellDelegate.h"
#include "api/trend/ATTrendsEntryModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Label;
class ScrollView;
} // namespace kit
class XQEntryButton;

// The trends home's entrance row: how many members recorded their state today and how often the
// member did, over a sideways row of entrance tiles (picture over title on the entrance's colour)
// and a hairline. A tile tap records "trendsHome" / entrance[id] and hands the id and the
// entrance's description to the delegate. Tiles are made on demand and kept; a shorter fill leaves
// the extra tiles as they were.
class XQMuchEnterCell final : public XQTableViewCell {
public:
    static std::shared_ptr<XQMuchEnterCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQMuchEnterCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMuchEnterCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<kit::View>& scrollContainerView() const { return scrollContainerView_; }
    const std::shared_ptr<kit::Label>& totalLabel() const { return totalLabel_; }
    const std::shared_ptr<kit::Label>& todayLabel() const { return todayLabel_; }
    const std::vector<std::shared_ptr<XQEntryButton>>& enterArray() const { return enterArray_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    const std::vector<std::string>& descArray() const { return descArray_; }

    void setUpUI();
    void fillModel(const kit::Object& model) override;
    void fillModel(const std::optional<ATTrendsEntryModel>& model);
    void fillModel(const ATTrendsEntryModel& model) { fillModel(std::optional<ATTrendsEntryModel>(model)); }
    void entryTaped(XQEntryButton& sender);

protected:
    friend class kit::Creation;
    XQMuchEnterCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<XQEntryButton> makeEntryButton();

    std::weak_ptr<XQMuchEnterCellDelegate> delegate_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::View> scrollContainerView_;
    std::shared_ptr<kit::Label> totalLabel_, todayLabel_;
    std::vector<std::shared_ptr<XQEntryButton>> enterArray_;
    std::shared_ptr<kit::View> line_;
    std::vector<std::string> descArray_;
};
