#pragma once

#include <memory>
#include <vector>

#include "api/clockIn/ATClockInModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "ui/XQTableViewCell.h"

namespace kit {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
} // namespace kit

class XQHotForumAndClockInCellDelegate {
public:
    virtual ~XQHotForumAndClockInCellDelegate() = default;
    virtual void hotForumAndClockInCellEnterForum(const ATTopicHotModel& topic) = 0;
    virtual void hotForumAndClockInCellEnterClockInMainPage(const ATClockInModel& clockIn) = 0;
    virtual void hotForumAndClockInCellEnterMoreClockIn() = 0;
};

// The hot page's 110-point row: under "话题" the titles of the first two hot topics, under "打卡"
// the first two hot clock-ins with their icons and participant counts, and an arrow (or a tap on
// "打卡") to all clock-ins. A list with fewer than two entries shows what it has and empties the
// rest; a tap opens the entry shown. Taps go to the delegate; a clock-in tap records "clockIn" /
// "hotClockIn" first.
class XQHotForumAndClockInCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQHotForumAndClockInCell";
    static constexpr double kHeight = 110;

    static std::shared_ptr<XQHotForumAndClockInCell> initWithStyle(kit::TableViewCellStyle style,
                                                                   std::string reuseIdentifier);

    void setDelegate(std::weak_ptr<XQHotForumAndClockInCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // Nothing changes when either list is missing.
    void fillData(const std::optional<std::vector<ATClockInModel>>& clockIns,
                  const std::optional<std::vector<ATTopicHotModel>>& topics);
    void fillModel(const kit::Object&) override {}
    // The tap of a recognizer on a view tagged 0, 1 (topics) or 2, 3 (clock-ins).
    void titleTaped(kit::GestureRecognizer& recognizer);
    void arrowTaped();

    const std::vector<ATClockInModel>& clockInArr() const { return clockInArr_; }
    const std::vector<ATTopicHotModel>& topicArr() const { return topicArr_; }
    const std::shared_ptr<kit::Label>& topicFirLabel() const { return topicFirLabel_; }
    const std::shared_ptr<kit::Label>& topicSndLabel() const { return topicSndLabel_; }
    const std::shared_ptr<kit::Label>& clockInFirLabel() const { return clockInFirLabel_; }
    const std::shared_ptr<kit::Label>& clockInSndLabel() const { return clockInSndLabel_; }
    const std::shared_ptr<kit::View>& leftClockEventView() const { return leftClockEventView_; }
    const std::shared_ptr<kit::View>& rightClockEventView() const { return rightClockEventView_; }
    const std::shared_ptr<kit::Button>& clockInFirSubLabel() const { return clockInFirSubLabel_; }
    const std::shared_ptr<kit::Button>& clockInSndSubLabel() const { return clockInSndSubLabel_; }
    const std::shared_ptr<kit::ImageView>& clockInFirIcon() const { return clockInFirIcon_; }
    const std::shared_ptr<kit::ImageView>& clockInSndIcon() const { return clockInSndIcon_; }
    const std::shared_ptr<kit::Button>& arrowButton() const { return arrowButton_; }
    const std::shared_ptr<kit::Label>& topicHeader() const { return topicHeader_; }
    const std::shared_ptr<kit::Label>& clockInHeader() const { return clockInHeader_; }

protected:
    friend class kit::Creation;
    XQHotForumAndClockInCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    void fillClockIn(const ATClockInModel& model, kit::Label& title, kit::Button& count,
                     const std::shared_ptr<kit::ImageView>& icon);

    std::vector<ATClockInModel> clockInArr_;
    std::vector<ATTopicHotModel> topicArr_;
    std::weak_ptr<XQHotForumAndClockInCellDelegate> delegate_;
    std::shared_ptr<kit::Label> topicFirLabel_, topicSndLabel_, clockInFirLabel_, clockInSndLabel_;
    std::shared_ptr<kit::View> leftClockEventView_, rightClockEventView_;
    std::shared_ptr<kit::Button> clockInFirSubLabel_, clockInSndSubLabel_;
    std::shared_ptr<kit::ImageView> clockInFirIcon_, clockInSndIcon_;
    std::shared_ptr<kit::Button> arrowButton_;
    std::shared_ptr<kit::View> horizontalLine_, verticalLeftLine_, verticalRightLine_;
    std::shared_ptr<kit::Label> topicHeader_, clockInHeader_;
};
