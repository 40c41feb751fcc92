#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {
class Button;
class Label;
} // namespace kit
class XQAlertWindow;

class XQPublishVoteModuleViewDelegate {
public:
    virtual ~XQPublishVoteModuleViewDelegate() = default;
    virtual void publishVoteModuleViewWillCallVote() = 0;
};

// One option of the vote block: its text on one centred line over a light row with a bottom line.
class XQPublishVoteOptionView final : public kit::View {
public:
    static std::shared_ptr<XQPublishVoteOptionView> init();
    const std::string& content() const { return content_; }
    void fillContent(const std::string& content);
    const std::shared_ptr<kit::Label>& optionLabel() const { return optionLabel_; }

protected:
    friend class kit::Creation;
    XQPublishVoteOptionView();
    void setup() override;

private:
    std::string content_;
    std::shared_ptr<kit::Label> optionLabel_;
    std::shared_ptr<kit::View> line_;
};

// The vote block of the trend composer: a 60-pt header with "添加投票"/"编辑投票" (asks the delegate to
// open the options editor) and "清除" (empties the vote after "清除投票？"), then one 45-pt row per
// option. Rows are made on demand and reused. The module is 60 + 45 × options high.
class XQPublishVoteModuleView final : public kit::View {
public:
    static constexpr double kHeaderHeight = 60;
    static constexpr double kOptionHeight = 45;

    static std::shared_ptr<XQPublishVoteModuleView> initWithMaxOption(int64_t maxNum);

    std::weak_ptr<XQPublishVoteModuleViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPublishVoteModuleViewDelegate> delegate) { delegate_ = std::move(delegate); }
    double headerHeight() const { return kHeaderHeight; }
    double optionHeight() const { return kOptionHeight; }
    int64_t maxNum() const { return maxNum_; }
    const std::vector<std::string>& optionContentArr() const { return optionContentArr_; }
    const std::vector<std::shared_ptr<XQPublishVoteOptionView>>& optionViewArr() const { return optionViewArr_; }
    const std::shared_ptr<XQAlertWindow>& alertWindow() const { return alertWindow_; }
    const std::shared_ptr<kit::Button>& callButton() const { return callButton_; }
    const std::shared_ptr<kit::Button>& clearButton() const { return clearButton_; }
    const std::shared_ptr<kit::View>& line() const { return line_; }
    // 60 + 45 × options.
    double moduleHeight() const { return kHeaderHeight + kOptionHeight * double(optionContentArr_.size()); }

    void updateOptions(const std::vector<std::string>& options);
    void callTaped();
    void clearTaped();

    kit::Size intrinsicContentSize() const override;

protected:
    friend class kit::Creation;
    explicit XQPublishVoteModuleView(int64_t maxNum);
    void setup() override;

private:
    std::weak_ptr<XQPublishVoteModuleViewDelegate> delegate_;
    int64_t maxNum_ = 0;
    std::vector<std::string> optionContentArr_;
    std::vector<std::shared_ptr<XQPublishVoteOptionView>> optionViewArr_;
    std::shared_ptr<XQAlertWindow> alertWindow_;
    std::shared_ptr<kit::View> optionAreaView_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::Button> callButton_;
    std::shared_ptr<kit::Button> clearButton_;
};
