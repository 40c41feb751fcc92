#pragma once

#include <memory>
#include <vector>

#include "api/clockIn/ATClockInModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class Label;
} // namespace kit

class XQHotForumAndClockInCellDelegate {
public:
    virtual ~XQHotForumAndClockInCellDelegate() = default;
    virtual void hotForumAndClockInCellEnterForum(const ATTopicHotModel& topic) = 0;
    virtual void hotForumAndClockInCellEnterClockInMainPage(const ATClockInModel& clockIn) = 0;
    virtual void hotForumAndClockInCellEnterMoreClockIn() = 0;
};

// The hot page's 110-point row: up to three hot topic titles on the left, up to two hot clock-ins
// on the right with an arrow to all clock-ins. Taps go to the delegate.
class XQHotForumAndClockInCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQHotForumAndClockInCell";
    static constexpr double kHeight = 110;

    static std::shared_ptr<XQHotForumAndClockInCell> initWithStyle(kit::TableViewCellStyle style,
                                                                   std::string reuseIdentifier);

    void setDelegate(std::weak_ptr<XQHotForumAndClockInCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void fillData(const std::vector<ATClockInModel>& clockIns, const std::vector<ATTopicHotModel>& topics);
    const std::vector<std::shared_ptr<kit::Button>>& topicButtons() const { return topicButtons_; }
    const std::vector<std::shared_ptr<kit::Button>>& clockInButtons() const { return clockInButtons_; }
    std::shared_ptr<kit::Button> moreButton() const { return moreButton_; }

protected:
    friend class kit::Creation;
    XQHotForumAndClockInCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::weak_ptr<XQHotForumAndClockInCellDelegate> delegate_;
    std::vector<ATTopicHotModel> topics_;
    std::vector<ATClockInModel> clockIns_;
    std::shared_ptr<kit::Label> topicTitle_;
    std::shared_ptr<kit::Label> clockInTitle_;
    std::vector<std::shared_ptr<kit::Button>> topicButtons_;
    std::vector<std::shared_ptr<kit::Button>> clockInButtons_;
    std::shared_ptr<kit::Button> moreButton_;
    std::shared_ptr<kit::View> divider_;
};
