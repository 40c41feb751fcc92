#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Controller/Base/XQCommonSearch.h"
#include "kit/ui/SearchBar.h"

namespace kit {
class TableView;
class ViewController;
} // namespace kit
class XQSearchContainerController;

// The common search over users, goods, topics and news, attached to a host screen: its bar heads
// the host's table (as the table's header), and a search opens the results page on the host's
// navigation controller with `defaultTab` selected (0 用户, 1 物品, 2 话题, 3 资讯). When a search
// begins it records where it was used from (`enterType`: 1 the news tab, 2 the topics page, 3 the
// trends home, any other the discover tab). The host forwards its appearance calls.
class XQCommSearchController final : public XQEmbeddedSearch,
                                     public kit::SearchBarDelegate,
                                     public std::enable_shared_from_this<XQCommSearchController> {
public:
    // Provides this search to the screens that embed the common search (XQCommonSearch::make).
    static void installAsCommonSearch();

    static std::shared_ptr<XQCommSearchController> initWithContainerController(
        const std::shared_ptr<kit::ViewController>& host, const std::shared_ptr<kit::TableView>& contentTableView,
        const std::string& placeholder);

    int64_t defaultTab() const { return defaultTab_; }
    void setDefaultTab(int64_t tab) override { defaultTab_ = tab; }
    int64_t enterType() const { return enterType_; }
    void setEnterType(int64_t type) override { enterType_ = type; }
    const std::shared_ptr<kit::SearchBar>& searchBar() const { return searchBar_; }
    // The results page of the latest search, while it lives.
    std::shared_ptr<XQSearchContainerController> resultController() const { return results_.lock(); }

    void willAppear() override;
    void didAppear() override;
    void willDisAppear() override;

    // The analytics event of an entry type.
    static const char* eventOfEnterType(int64_t enterType);

    void searchBarTextDidBeginEditing(kit::SearchBar& bar) override;
    void searchBarSearchButtonClicked(kit::SearchBar& bar) override;
    void searchBarCancelButtonClicked(kit::SearchBar& bar) override;

private:
    XQCommSearchController() = default;

    std::weak_ptr<kit::ViewController> host_;
    std::shared_ptr<kit::SearchBar> searchBar_;
    std::weak_ptr<XQSearchContainerController> results_;
    int64_t defaultTab_ = 0;
    int64_t enterType_ = 0;
};
