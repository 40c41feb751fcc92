#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Discover/XQSearchEmptyView.h"
#include "ui/XQTableViewController.h"

// The kind of text a list was given: typed (answered with recommendations, "type" "0") or submitted
// with the search button (full results, "type" "1").
enum class XQSearchTextType : uint8_t { Recommend = 0, Search = 1 };

// One results tab of the common search: its type's search endpoint for the text it is given, one
// page of rows shown with the cells the rest of the app uses for those items, the item's page on a
// row tap, and the empty view after a submitted search that found nothing. A text given while a
// request of the list is out is sent when that answer comes, and the older answer fills nothing.
// Scrolling a list of results tells the common search to put the keyboard away.
class XQCommSearchResultController final : public XQTableViewController, public XQSearchEmptyViewDelegate {
public:
    static std::shared_ptr<XQCommSearchResultController> init();

    XQCommSearchType currentSearchType() const { return currentSearchType_; }
    void setCurrentSearchType(XQCommSearchType type);
    XQSearchTextType searchTextType() const { return searchTextType_; }
    void setSearchTextType(XQSearchTextType type) { searchTextType_ = type; }
    const std::optional<std::string>& searchText() const { return searchText_; }
    const std::shared_ptr<XQSearchEmptyView>& emptyView() const { return emptyView_; }
    bool isFirstLoad() const { return isFirstLoad_; }

    void requestRecommend(const std::string& text);
    void requestSearch(const std::string& text);

    // The type's text parameter: "title" for goods, "keyword" otherwise.
    static const char* textParameter(XQCommSearchType type);
    static const char* emptyText(XQCommSearchType type);

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    void emptyViewEnterCreateTopic() override;

protected:
    friend class kit::Creation;
    XQCommSearchResultController();
    void viewDidLoad() override;

private:
    void registerFacade(const kit::Json& params);
    void request(const std::string& text, XQSearchTextType type);
    void push(const std::shared_ptr<kit::ViewController>& screen);

    std::optional<std::string> searchText_;
    XQCommSearchType currentSearchType_ = XQCommSearchType::Users;
    XQSearchTextType searchTextType_ = XQSearchTextType::Recommend;
    std::shared_ptr<XQSearchEmptyView> emptyView_;
    bool isFirstLoad_ = true;
    bool scrollFlag_ = false;
    // A text given while a request was out: sent when its answer comes, which fills nothing.
    bool pending_ = false;
};
