#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "api/room/ATSolveQueueModel.h"
#include "kit/ui/View.h"

namespace kit {
class GestureRecognizer;
class Label;
class ScrollView;
} // namespace kit
class XQInteractionView;

// The height of the pool strip and of each of its entries; the group chat's top inset takes it
// while the queue is not empty.
inline constexpr double kInteractionPoolHeight = 65.0;

class XQInteractionPoolViewDelegate {
public:
    virtual ~XQInteractionPoolViewDelegate() = default;
    // An entry was tapped: the question's solveQueueId.
    virtual void interactViewTaped(int64_t solveQueueId) = 0;
};

// The band of queued paid questions at the top of the room's chat: the grey caption "提问等待" on
// the left and a sideways scrolling row of 70-point entries (avatar and coin) 1 point apart. The
// owner hands it the sorted list after every change. One entry view is made per question and kept
// for the strip's life, so a redraw moves the existing entries (over 0.25 s) instead of making new
// ones.
class XQInteractionPoolView final : public kit::View {
public:
    static constexpr double kCaptionWidth = 53;
    static constexpr double kEntryWidth = 70;
    static constexpr double kEntryGap = 1;

    static std::shared_ptr<XQInteractionPoolView> initWithFrame(const kit::Rect& frame);

    std::weak_ptr<XQInteractionPoolViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQInteractionPoolViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<kit::ScrollView>& pollScrollView() const { return pollScrollView_; }
    const std::shared_ptr<kit::View>& pollScrollContentView() const { return pollScrollContentView_; }
    const std::shared_ptr<kit::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<kit::View>& descBgView() const { return descBgView_; }
    const std::map<int64_t, std::shared_ptr<XQInteractionView>>& viewModelRef() const { return viewModelRef_; }

    // Redraws every entry in the list's order (the caller sorts).
    void updateWithModelArray(const std::vector<std::shared_ptr<ATSolveQueueModel>>& models);
    // The tap recognizer of an entry: reports its tag to the delegate.
    void interViewTaped(kit::GestureRecognizer& recognizer);

protected:
    friend class kit::Creation;
    explicit XQInteractionPoolView(const kit::Rect& frame);
    void setup() override;

private:
    void setupUI();

    std::weak_ptr<XQInteractionPoolViewDelegate> delegate_;
    std::shared_ptr<kit::ScrollView> pollScrollView_;
    std::shared_ptr<kit::View> pollScrollContentView_;
    std::shared_ptr<kit::Label> descLabel_;
    std::shared_ptr<kit::View> descBgView_;
    std::map<int64_t, std::shared_ptr<XQInteractionView>> viewModelRef_;
};
