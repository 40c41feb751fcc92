/*
 * Makes a few containers look like an endless row. setup lays five of them side by side and rests
 * the strip on slot 3, which shows dataSourceIndex_. When a swipe has come to rest,
 * scrollViewDidEndDecelerating moves the containers round by one slot, has the delegate fill the
 * one that wrapped, steps the index and returns the strip to the middle. The owner sets the
 * delegate, the count and the index before reloadData, as the setters just store their values.
 */
#include "View/Base/XQCycleScrollView.h"

#include <cmath>

#include "kit/ui/GestureRecognizer.h"

std::shared_ptr<XQCycleScrollView> XQCycleScrollView::makeWithFrame(const kit::Rect& frame, kit::Size scrollViewSize)
{
    return kit::create<XQCycleScrollView>(frame, scrollViewSize);
}

XQCycleScrollView::XQCycleScrollView(const kit::Rect& frame, kit::Size scrollViewSize)
    : kit::View(frame), leftMargin_((frame.width() - scrollViewSize.width) * 0.5),
      scrollView_(kit::ScrollView::create()), scrollViewSize_(scrollViewSize)
{}

void XQCycleScrollView::setup()
{
    kit::View::setup();
    kit::Size size = scrollViewSize_;
    // The strip is one item plus the gap wide, so a paging step moves exactly one container on.
    // Strip width, container sizes and content size are worked out here once from the size and
    // margin of this moment.
    double page = size.width + margin_;
    addSubview(scrollView_);
    scrollView_->setAutoresizesSubviews(false);
    scrollView_->setFrame({leftMargin_, 0, page, size.height});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(kit::sharedFrom(this));
    scrollView_->setPagingEnabled(true);
    scrollView_->setClipsToBounds(false);

    // The containers belong to the strip and the strip to this view, so a strong capture would
    // form a cycle. weak_from_this is still empty in a constructor, which is why the wiring is
    // done here.
    std::weak_ptr<View> weak = weak_from_this();
    for (int64_t slot = 1; slot <= kSlotCount; ++slot) {
        auto container = kit::View::create({static_cast<double>(slot - 1) * page, 0, size.width, size.height});
        container->setTag(slot);
        container->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto self = std::static_pointer_cast<XQCycleScrollView>(weak.lock()))
                self->viewTaped();
        }));
        scrollView_->addSubview(container);
    }
    scrollView_->setContentSize({kSlotCount * page, size.height});
    scrollView_->setContentOffset({2 * page, 0});
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<kit::View> XQCycleScrollView::containerWithTag(int64_t slot) const
{
    // Only the strip's own children: the delegate's content may use the same tags.
    for (const auto& child : scrollView_->subviews()) {
        if (child->tag() == slot)
            return child;
    }
    return nullptr;
}

int64_t XQCycleScrollView::cyclePageIndex(int64_t index) const
{
    int64_t n = dataSourceCount_;
    if (n <= 0)
        return 0;
    if (index >= 0)
        return index % n;
    // In C++ the remainder of a negative number is negative or zero. With 5 items, -7 % 5 is -2
    // and becomes 3; for -5 the sum is 5, which the outer remainder brings back to 0.
    return (n + index % n) % n;
}

void XQCycleScrollView::fillSlot(int64_t slot, int64_t index)
{
    auto owner = delegate_.lock();
    if (!owner || dataSourceCount_ == 0)
        return;
    owner->updateViewForIndex(cyclePageIndex(index), containerWithTag(slot), scrollViewSize_);
}

void XQCycleScrollView::reloadData()
{
    if (delegate_.expired() || dataSourceCount_ == 0)
        return;
    // Slot 3 gets the current item. With 5 items and index 0 the slots show 3, 4, 0, 1, 2; with
    // fewer than five items some appear in several slots.
    for (int64_t slot = 1; slot <= kSlotCount; ++slot)
        fillSlot(slot, dataSourceIndex_ + slot - 3);
}

void XQCycleScrollView::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    double page = pageWidth();
    // An item without width has no pages to rest on: the strip stays in the middle.
    double itemWidth = scrollViewSize_.width;
    // The offset is a multiple of item width plus margin but is divided by the item width alone,
    // so the result lies slightly above the page number and truncation restores it. For width 300
    // and margin 2, offset 906 gives 3.02, hence 3. This holds while four margins are narrower
    // than one item.
    auto resting = itemWidth > 0 ? static_cast<int64_t>(std::trunc(scrollView.contentOffset().x / itemWidth))
                                 : static_cast<int64_t>(XQCycleScrollViewPageType::middel);
    // Resting two pages out (a second swipe during the first one's deceleration) counts as one step.
    bool towardEarlier = resting <= static_cast<int64_t>(XQCycleScrollViewPageType::left);
    bool towardLater = resting >= static_cast<int64_t>(XQCycleScrollViewPageType::right);
    if (towardEarlier || towardLater) {
        // Take the containers in slot order before any tag changes.
        std::shared_ptr<View> slots[kSlotCount];
        for (int64_t slot = 1; slot <= kSlotCount; ++slot)
            slots[slot - 1] = containerWithTag(slot);
        for (int64_t slot = 1; slot <= kSlotCount; ++slot) {
            auto& container = slots[slot - 1];
            if (!container)
                continue;
            // Toward earlier, slots 1 to 5 become 2, 3, 4, 5, 1; toward later they become 5, 1, 2,
            // 3, 4.
            int64_t newSlot = towardEarlier ? (slot % kSlotCount) + 1 : ((slot + kSlotCount - 2) % kSlotCount) + 1;
            kit::Rect frame = container->frame();
            frame.origin.x = static_cast<double>(newSlot - 1) * page;
            container->setFrame(frame);
            container->setTag(newSlot);
        }
        if (towardEarlier) {
            // Filled before the index changes: slot 1 lies two before the new index, which is
            // three before the old one. With 5 items and index 0, slot 1 gets item 2 and the index
            // becomes 4.
            fillSlot(1, dataSourceIndex_ - 3);
            dataSourceIndex_ = cyclePageIndex(dataSourceIndex_ - 1);
        } else {
            fillSlot(kSlotCount, dataSourceIndex_ + 3);
            dataSourceIndex_ = cyclePageIndex(dataSourceIndex_ + 1);
        }
    }
    // The containers have moved one page, so this jump of one page after a single step leaves the
    // same item in view.
    scrollView.setContentOffset({2 * page, 0});
    kit::Rect frame = scrollView.frame();
    frame.origin.x = leftMargin_;
    scrollView.setFrame(frame);
}

void XQCycleScrollView::viewTaped()
{
    // Reports the current index whichever container took the tap, because containers change slots
    // and keep no item number of their own.
    if (auto owner = delegate_.lock())
        owner->didSelected(dataSourceIndex_);
}
