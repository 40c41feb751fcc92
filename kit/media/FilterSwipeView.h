#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kit/media/PhotoLook.h"
#include "kit/media/PlayerLayer.h"
#include "kit/ui/View.h"

namespace kit {

class Player;

// The recorder kit's swipeable filter view: shows a player's video through one look of a list.
// A swipe to the left selects the next look, a swipe to the right the one before; the ends stay
// where they are (no wrap-around). The first look of the list is selected at the start and
// whenever a new list is given. The look is applied by the player to the frames it shows, so
// what the view draws is what an export with the same look writes.
class FilterSwipeView final : public View {
public:
    static std::shared_ptr<FilterSwipeView> create(const Rect& frame = {});

    const std::vector<PhotoLook>& filters() const { return filters_; }
    void setFilters(std::vector<PhotoLook> filters);

    // The selected look; the empty look when the list is empty.
    const PhotoLook& selectedFilter() const;
    size_t selectedIndex() const { return selected_; }
    // Selects the look at `index` (ignored past the end); tells onSelectedFilterChanged when the
    // selection changed.
    void setSelectedIndex(size_t index);

    // The player whose video the view shows; it is given the selected look.
    std::shared_ptr<Player> player() const { return playerLayer_->player(); }
    void setPlayer(std::shared_ptr<Player> player);

    // Aspect fill (the default) crops the video to the view; aspect fit letterboxes it.
    VideoGravity videoGravity() const { return playerLayer_->videoGravity(); }
    void setVideoGravity(VideoGravity gravity) { playerLayer_->setVideoGravity(gravity); }
    const std::shared_ptr<PlayerLayer>& playerLayer() const { return playerLayer_; }

    // The selected look changed by a swipe or setSelectedIndex (a new list selects its first look
    // without telling); the observation of "selectedFilter".
    std::function<void(const PhotoLook& selected)> onSelectedFilterChanged;

protected:
    friend class kit::Creation;
    explicit FilterSwipeView(const Rect& frame = {});
    void setup() override;
    void layoutSubviews() override;

private:
    void applySelection();

    std::shared_ptr<PlayerLayer> playerLayer_;
    std::vector<PhotoLook> filters_;
    size_t selected_ = 0;
};

} // namespace kit
