#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "api/room/ATGiftModel.h"
#include "api/room/ATRoomModel.h"
#include "kit/ui/TextView.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class Label;
} // namespace kit
class XQIconLabel;

class XQLiveApplyConsultingViewProtocol {
public:
    virtual ~XQLiveApplyConsultingViewProtocol() = default;
    // "提问": the text as typed, the price record and the coin offered above the price.
    virtual void liveApplyConsultingViewDidApply(const std::string& question, const ATGiftModel& questionModel,
                                                 int64_t appendAmount) = 0;
    // The area between the stepper and "提问" was tapped.
    virtual void liveApplyConsultingWillCancelInput() {}
};

// The ask panel of a live room, as wide as the screen and 135 high: the question's text box (hint
// "请简单描述想问的问题", counter "n/30" in its lower right corner), the coin offered with minus and
// plus in steps of 100 (never below the price), "提问", and a transparent cancel area. It pays and
// sends nothing: "提问" hands the text as typed, the price record and the amount above the price to
// its delegate. Up to 30 characters (user-perceived) may be submitted; the text is never cut, "提问"
// only turns grey and ignores taps past 30. The amount lives in the cost label's text. Main thread.
class XQLiveApplyConsultingView final : public kit::View, public kit::TextViewDelegate {
public:
    static constexpr double kPanelHeight = 135;
    static constexpr int64_t kWordsLimit = 30;
    static constexpr int64_t kStep = 100;

    static std::shared_ptr<XQLiveApplyConsultingView> initWithRoom(const ATRoomModel& room);

    std::weak_ptr<XQLiveApplyConsultingViewProtocol> delegate;
    const ATGiftModel& questionModel() const { return questionModel_; }
    // A new price record: the amount shown becomes its price (minus keeps its state).
    void setQuestionModel(const ATGiftModel& model);
    const ATRoomModel& roomModel() const { return roomModel_; }
    void update(const ATRoomModel& room) { roomModel_ = room; }
    bool isFirstRes() const;
    void setIsFirstRes(bool first);
    std::string questionInput() const;
    // Replaces the text; the counter, the hint and "提问" follow it as after an edit.
    void setQuestionInput(const std::string& text);
    // The amount the cost label shows; none when its text is no integer.
    std::optional<int64_t> offeredAmount() const;

    void reduce();
    void append();
    void commitAppliedQuestion();
    void cancelTaped();

    const std::shared_ptr<kit::TextView>& inputQuestionView() const { return inputQuestionView_; }
    const std::shared_ptr<kit::Label>& placeHolderLabel();
    const std::shared_ptr<kit::Label>& wordsLimitLabel() const { return wordsLimitLabel_; }
    const std::shared_ptr<XQIconLabel>& costLabel() const { return costLabel_; }
    const std::shared_ptr<kit::Button>& applyButton() const { return applyButton_; }
    const std::shared_ptr<kit::Button>& reduceButton() const { return reduceButton_; }
    const std::shared_ptr<kit::Button>& appendButton() const { return appendButton_; }
    const std::shared_ptr<kit::Button>& cancelButton();

    void textViewDidChange(kit::TextView& textView) override;

protected:
    friend class kit::Creation;
    explicit XQLiveApplyConsultingView(ATRoomModel room);
    void setup() override;

private:
    void refreshCounting();
    void showAmount(int64_t amount);

    ATGiftModel questionModel_;
    ATRoomModel roomModel_;
    std::shared_ptr<kit::Button> cancelButton_;
    double edgeMargin_ = 10;
    std::shared_ptr<kit::Button> reduceButton_;
    std::shared_ptr<kit::Button> appendButton_;
    std::shared_ptr<XQIconLabel> costLabel_;
    std::shared_ptr<kit::Button> applyButton_;
    std::shared_ptr<kit::Label> wordsLimitLabel_;
    std::shared_ptr<kit::TextView> inputQuestionView_;
    std::shared_ptr<kit::Label> placeHolderLabel_;
};
