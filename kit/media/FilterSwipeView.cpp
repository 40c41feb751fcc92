/*
 * Shows a player's video beneath the view's content and turns swipes into changes of the selected
 * look. A new list, a new index and a new player all end in applySelection, which hands the
 * current look to the player, so the setters may be called in any order.
 */
#include "kit/media/FilterSwipeView.h"

#include "kit/base/Create.h"
#include "kit/media/Player.h"
#include "kit/ui/GestureRecognizer.h"

namespace kit {

std::shared_ptr<FilterSwipeView> FilterSwipeView::create(const Rect& frame)
{
    return kit::create<FilterSwipeView>(frame);
}

FilterSwipeView::FilterSwipeView(const Rect& frame) : View(frame), playerLayer_(PlayerLayer::create()) {}

void FilterSwipeView::setup()
{
    View::setup();
    setBackgroundColor(Color::blackColor());
    setClipsToBounds(true);
    playerLayer_->setVideoGravity(VideoGravity::resizeAspectFill);
    layer().insertSublayer(playerLayer_, 0);
    playerLayer_->setFrame(bounds());

    // The view holds its recognizers, so a strong reference in their handlers would keep it alive
    // in a cycle.
    std::weak_ptr<FilterSwipeView> weak = kit::sharedFrom(this);
    auto swipe = [this, weak](uint32_t direction, int step) {
        auto recognizer = std::make_shared<SwipeGestureRecognizer>([weak, step](GestureRecognizer&) {
            auto self = weak.lock();
            if (!self || self->filters_.empty())
                return;
            // The index is unsigned; the test keeps it from wrapping below zero.
            if (step < 0 && self->selected_ > 0)
                self->setSelectedIndex(self->selected_ - 1);
            // No upper test is needed: with three looks and the last selected, index 3 is ignored
            // by setSelectedIndex.
            if (step > 0)
                self->setSelectedIndex(self->selected_ + 1);
        });
        recognizer->direction = direction;
        addGestureRecognizer(recognizer);
    };
    swipe(SwipeGestureRecognizer::Direction::left, +1);
    swipe(SwipeGestureRecognizer::Direction::right, -1);
}

void FilterSwipeView::layoutSubviews()
{
    View::layoutSubviews();
    playerLayer_->setFrame(bounds());
}

void FilterSwipeView::setFilters(std::vector<PhotoLook> filters)
{
    filters_ = std::move(filters);
    selected_ = 0;
    applySelection();
}

const PhotoLook& FilterSwipeView::selectedFilter() const
{
    // Static, so the returned reference stays valid when there is no look to refer to.
    static const PhotoLook empty;
    return selected_ < filters_.size() ? filters_[selected_] : empty;
}

void FilterSwipeView::setSelectedIndex(size_t index)
{
    if (index >= filters_.size() || index == selected_)
        return;
    selected_ = index;
    // The player gets the look before the observer is told, so the observer finds both in
    // agreement.
    applySelection();
    if (onSelectedFilterChanged)
        onSelectedFilterChanged(selectedFilter());
}

void FilterSwipeView::setPlayer(std::shared_ptr<Player> player)
{
    playerLayer_->setPlayer(std::move(player));
    applySelection();
}

void FilterSwipeView::applySelection()
{
    // Without a player the selection is only remembered; setPlayer applies it later.
    if (auto player = playerLayer_->player())
        player->setLook(selectedFilter());
}

} // namespace kit
