#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

// Where the strip rests: slots 1 to 5 (page numbers 0 to 4).
enum class XQCycleScrollViewPageType : int64_t { leftSide = 0, left = 1, middel = 2, right = 3, rightSide = 4 };

// Fills the carousel's containers and hears taps on the middle item.
class XQCycleScrollViewDelegate {
public:
    virtual ~XQCycleScrollViewDelegate() = default;
    // Shows item `index` in `containerView` (of `size`), replacing what it showed before.
    virtual void updateViewForIndex(int64_t index, const std::shared_ptr<kit::View>& containerView, kit::Size size) = 0;
    // The user tapped the middle item.
    virtual void didSelected(int64_t index) = 0;
};

// An endless, horizontally paged row of equal items with the neighbours peeking in at both sides.
// Five plain containers (tags 1 to 5 = their slot from the left) sit in a one-page-wide strip that
// does not clip; after each swipe the containers rotate by one slot and the strip jumps back to the
// middle, so only the container that left at the far end is refilled.
class XQCycleScrollView final : public kit::View, public kit::ScrollViewDelegate {
public:
    static constexpr int64_t kSlotCount = 5;

    static std::shared_ptr<XQCycleScrollView> makeWithFrame(const kit::Rect& frame, kit::Size scrollViewSize);

    std::weak_ptr<XQCycleScrollViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQCycleScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    double leftMargin() const { return leftMargin_; }
    void setLeftMargin(double value) { leftMargin_ = value; }
    int64_t dataSourceIndex() const { return dataSourceIndex_; }
    void setDataSourceIndex(int64_t value) { dataSourceIndex_ = value; }
    int64_t dataSourceCount() const { return dataSourceCount_; }
    void setDataSourceCount(int64_t value) { dataSourceCount_ = value; }
    double margin() const { return margin_; }
    void setMargin(double value) { margin_ = value; }
    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    kit::Size scrollViewSize() const { return scrollViewSize_; }
    void setScrollViewSize(kit::Size size) { scrollViewSize_ = size; }

    // Asks the delegate to fill all five containers around dataSourceIndex.
    void reloadData();
    // `index` wrapped into 0 ... dataSourceCount - 1 (0 without items).
    int64_t cyclePageIndex(int64_t index) const;
    void viewTaped();
    // The container in `slot` (1 to 5).
    std::shared_ptr<kit::View> containerWithTag(int64_t slot) const;

    // --- ScrollViewDelegate ---------------------------------------------------------------------------
    // The cycling step, once the strip rests after a swipe.
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override { (void)scrollView; }

protected:
    friend class kit::Creation;
    XQCycleScrollView(const kit::Rect& frame, kit::Size scrollViewSize);
    // Lays out the strip and the five empty containers.
    void setup() override;

private:
    double pageWidth() const { return scrollViewSize_.width + margin_; }
    void fillSlot(int64_t slot, int64_t index);

    std::weak_ptr<XQCycleScrollViewDelegate> delegate_;
    double leftMargin_ = 0;
    int64_t dataSourceIndex_ = 0;
    int64_t dataSourceCount_ = 0;
    double margin_ = 2;
    std::shared_ptr<kit::ScrollView> scrollView_;
    kit::Size scrollViewSize_;
};
