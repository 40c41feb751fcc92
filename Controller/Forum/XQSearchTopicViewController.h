#pragma once

#include <memory>

#include "Model/Routes/DiscoverRoutes.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/SearchBar.h"
#include "ui/XQViewController.h"

namespace kit {
class TextField;
}

// The topic search of the trends home: a search bar in the navigation bar over the common search
// results page, which starts on its "话题" tab. Typed text and the search key are passed on; the
// keyboard comes up on every appearance and goes down on leaving.
class XQSearchTopicViewController final : public XQViewController,
                                          public kit::SearchBarDelegate,
                                          public XQSearchContainerControllerDelegate {
public:
    static std::shared_ptr<XQSearchTopicViewController> init();

    std::shared_ptr<kit::SearchBar> searchBar();
    // The common search's results under the bar (made by their route; a titled stand-in when no
    // feature registered them).
    std::shared_ptr<kit::ViewController> searchResultController();
    // The same results as the page drives them; null for a stand-in.
    std::shared_ptr<XQSearchResultsPane> searchResults();

    void emptyViewTaped() override {}
    void textDidChange(kit::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::SearchBar& bar) override;

protected:
    friend class kit::Creation;
    XQSearchTopicViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void customSearchBar(const std::shared_ptr<kit::SearchBar>& bar);

    std::shared_ptr<kit::SearchBar> searchBar_;
    std::shared_ptr<kit::ViewController> searchResultController_;
    kit::ObserverToken contentTapObserver_;
};
