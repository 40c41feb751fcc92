#pragma once

#include <memory>

#include "kit/ui/SearchDisplayController.h"

// The mention picker's search display: activating or ending the search keeps the navigation bar (and
// with it the picker's done button) in place, and moves the keyboard to or from the search bar.
class XQSearchDisplayController final : public kit::SearchDisplayController {
public:
    static std::shared_ptr<XQSearchDisplayController> makeWithSearchBar(
        const std::shared_ptr<kit::SearchBar>& searchBar, const std::shared_ptr<kit::ViewController>& contents);

    void setActive(bool active, bool animated = false) override;
};
