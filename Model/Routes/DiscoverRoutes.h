#pragma once

// The discover feature's screens other features open (core/ScreenRouter.h).
#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class ViewController;
}

// The discover tab's root screen (the tab bar asks for it by name).
struct XQDiscoverRoute {
    static constexpr const char* className = "XQDiscoverViewController";
    template <class V> void fields(V&) {}
};

// Hears a tap on the search results while their lists are hidden.
class XQSearchContainerControllerDelegate {
public:
    virtual ~XQSearchContainerControllerDelegate() = default;
    virtual void emptyViewTaped() = 0;
};

// The common search's results in four tabs ("用户", "物品", "话题", "资讯"), for a page that hosts
// them under its own search bar.
struct XQSearchResultsRoute {
    static constexpr const char* className = "XQSearchContainerController";
    template <class V> void fields(V&) {}
};

// What the hosting page sets on and tells the results it made by name. The lists open pages on the
// top view controller's navigation controller, so it is set first.
class XQSearchResultsPane {
public:
    virtual ~XQSearchResultsPane() = default;
    virtual void setDelegate(std::weak_ptr<XQSearchContainerControllerDelegate> delegate) = 0;
    virtual void setTopViewController(const std::shared_ptr<kit::ViewController>& top) = 0;
    // Scrolls to the tab (animated) and makes it the one on show; requests nothing.
    virtual void setDefaultTabIndex(int64_t index) = 0;
    // A typed text (recommendations) / a submitted one (full results), for the tab on show.
    virtual void updateSearchText(const std::string& text) = 0;
    virtual void searchText(const std::string& text) = 0;
};
