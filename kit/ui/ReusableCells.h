#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/ui/IndexPath.h"

namespace kit {

// The reuse bookkeeping of the list views (TableView's cells, CollectionView's cells and
// supplementary views): the views on screen by their place, the views off screen waiting in a pool
// per reuse key, and the factories registered per key that make a view when its pool is empty.
//
// V is a view class with prepareForReuse(); Place is what a visible view is found by (an index
// path, or a kind and an index path). A view is either visible or pooled, never both: a view a data
// source handed out again is taken out of its pool (forget) before it is shown.
template <class V, class Place = IndexPath> class ReusableCells final {
public:
    using Factory = std::function<std::shared_ptr<V>(const std::string& reuseIdentifier)>;

    // --- On screen ----------------------------------------------------------------------------------
    // The view shown at each place. The owner adds, moves and removes entries as it lays out.
    std::map<Place, std::shared_ptr<V>> visible;

    // The view shown at `place`, else null.
    std::shared_ptr<V> visibleAt(const Place& place) const
    {
        auto it = visible.find(place);
        return it == visible.end() ? nullptr : it->second;
    }
    // The place of `view` when it is on screen.
    std::optional<Place> placeOf(const V& view) const
    {
        for (const auto& [place, shown] : visible)
            if (shown.get() == &view)
                return place;
        return std::nullopt;
    }
    // The visible views, in place order.
    std::vector<std::shared_ptr<V>> visibleViews() const
    {
        std::vector<std::shared_ptr<V>> views;
        for (const auto& [place, view] : visible)
            views.push_back(view);
        return views;
    }
    // The places of the visible views, in order.
    std::vector<Place> visiblePlaces() const
    {
        std::vector<Place> places;
        for (const auto& [place, view] : visible)
            places.push_back(place);
        return places;
    }

    // Hands every visible view whose place `keep(place)` refuses to `leave(place, view)`, which takes
    // it off the screen, and removes it from `visible`.
    template <class Keep, class Leave> void removeVisibleUnless(Keep keep, Leave leave)
    {
        for (auto it = visible.begin(); it != visible.end();) {
            if (keep(it->first)) {
                ++it;
                continue;
            }
            leave(it->first, it->second);
            it = visible.erase(it);
        }
    }

    // After an update of the rows: every visible view moves to the place `moveTo(place)` gives;
    // one whose place has none (nullopt) goes to `leave(place, view)`, which takes it off screen.
    template <class MoveTo, class Leave> void moveVisible(MoveTo moveTo, Leave leave)
    {
        std::map<Place, std::shared_ptr<V>> moved;
        for (auto& [place, view] : visible) {
            if (auto next = moveTo(place))
                moved[*next] = view;
            else
                leave(place, view);
        }
        visible = std::move(moved);
    }

    // --- Off screen ---------------------------------------------------------------------------------
    // Replaces the factory of `key`.
    void registerFactory(const std::string& key, Factory factory) { factories_[key] = std::move(factory); }

    // The last view pooled under `key`, after its prepareForReuse, else null.
    std::shared_ptr<V> dequeue(const std::string& key)
    {
        auto it = pool_.find(key);
        if (it == pool_.end() || it->second.empty())
            return nullptr;
        auto view = std::move(it->second.back());
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    // A pooled view, else a new one from the factory of `key`, made for `reuseIdentifier`; null when
    // nothing is pooled and no factory is registered (the owner reports that programmer error).
    std::shared_ptr<V> dequeueOrMake(const std::string& key, const std::string& reuseIdentifier)
    {
        if (auto view = dequeue(key))
            return view;
        auto factory = factories_.find(key);
        if (factory == factories_.end())
            return nullptr;
        return factory->second(reuseIdentifier);
    }
    // Puts a view that left the screen into the pool of `key`.
    void enqueue(const std::string& key, std::shared_ptr<V> view) { pool_[key].push_back(std::move(view)); }
    // Takes `view` out of the pool of `key`, if it is there, so that it is never handed out twice.
    void forget(const std::string& key, const std::shared_ptr<V>& view)
    {
        auto it = pool_.find(key);
        if (it == pool_.end())
            return;
        it->second.erase(std::remove(it->second.begin(), it->second.end(), view), it->second.end());
    }
    // How many views wait in all pools.
    std::size_t pooledCount() const
    {
        std::size_t n = 0;
        for (const auto& [key, views] : pool_)
            n += views.size();
        return n;
    }

private:
    std::map<std::string, std::vector<std::shared_ptr<V>>> pool_;
    std::map<std::string, Factory> factories_;
};

// The places of `places` moved by `moveTo`; those it gives none (nullopt) are dropped.
template <class Place, class MoveTo> void movePlaces(std::set<Place>& places, MoveTo moveTo)
{
    std::set<Place> moved;
    for (const auto& place : places)
        if (auto next = moveTo(place))
            moved.insert(*next);
    places = std::move(moved);
}

} // namespace kit
