#pragma once

#include <memory>
#include <string>

#include "kit/ui/TextView.h"
#include "kit/ui/View.h"

#include "api/room/ATGiftModel.h"
#include "api/room/ATRoomModel.h"

namespace kit {
class Button;
class Label;
class TextView;
} // namespace kit

class XQLiveApplyConsultingViewProtocol {
public:
    virtual ~XQLiveApplyConsultingViewProtocol() = default;
    // "提问": the typed text, the price model and the coin added on top of the price.
    virtual void liveApplyConsultingViewDidApply(const std::string& question, const ATGiftModel& questionModel,
                                                 int64_t appendAmount) = 0;
    virtual void liveApplyConsultingWillCancelInput() {}
};

// The question panel of a live room: the question's text view (hint "请简单描述想问的问题"), the
// total to pay with "－" and "＋" in steps of the price (never below the price), "提问" and a
// cancel button. It pays and sends nothing: "提问" hands the text, the price and the added coin
// (the total minus the price) to its delegate. Main thread only.
class XQLiveApplyConsultingView final : public kit::View, public kit::TextViewDelegate {
public:
    static std::shared_ptr<XQLiveApplyConsultingView> initWithRoom(const ATRoomModel& room);

    std::weak_ptr<XQLiveApplyConsultingViewProtocol> delegate;
    const ATGiftModel& questionModel() const { return questionModel_; }
    // A new price: the total starts again at the price.
    void setQuestionModel(const ATGiftModel& model);
    void update(const ATRoomModel& room) { room_ = room; }
    bool isFirstRes() const;
    void setIsFirstRes(bool first);
    std::string questionInput() const;
    void setQuestionInput(const std::string& text);
    int64_t total() const { return total_; }
    void setTotal(int64_t total);

    const std::shared_ptr<kit::TextView>& textView() const { return textView_; }
    const std::shared_ptr<kit::Button>& applyButton() const { return applyButton_; }
    const std::shared_ptr<kit::Button>& plusButton() const { return plusButton_; }
    const std::shared_ptr<kit::Button>& cancelButton() const { return cancelButton_; }

    void textViewDidChange(kit::TextView& textView) override;

    XQLiveApplyConsultingView() = default;

private:
    void setupUI();
    void stepTotal(int direction);
    void applyTaped();

    ATRoomModel room_;
    ATGiftModel questionModel_;
    int64_t total_ = 0;
    std::shared_ptr<kit::TextView> textView_;
    std::shared_ptr<kit::Label> hintLabel_;
    std::shared_ptr<kit::Label> totalLabel_;
    std::shared_ptr<kit::Button> minusButton_;
    std::shared_ptr<kit::Button> plusButton_;
    std::shared_ptr<kit::Button> applyButton_;
    std::shared_ptr<kit::Button> cancelButton_;
};
