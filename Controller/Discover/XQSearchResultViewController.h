#pragma once

#include <memory>

#include "ui/XQTableViewController.h"

// A list screen for search results that adds nothing to the table list screen: no endpoint, no
// cells of its own. No screen opens it; a use would supply both.
class XQSearchResultViewController final : public XQTableViewController {
public:
    static std::shared_ptr<XQSearchResultViewController> initWithStyle(kit::TableViewStyle style);

protected:
    friend class kit::Creation;
    explicit XQSearchResultViewController(kit::TableViewStyle style) : XQTableViewController(style) {}
};
