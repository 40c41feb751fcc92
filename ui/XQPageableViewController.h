#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/ATMethodFacade.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"
#include "kit/base/LazyJson.h"
#include "kit/graphics/Color.h"
#include "ui/XQPageResultReader.h"
#include "ui/XQViewController.h"

namespace kit {
class ScrollView;
class StoreHouseRefreshControl;
} // namespace kit
class XQFooterView;

// The paging core of every list screen. It holds one endpoint facade and the request parameters,
// asks for the first page and each next page with the "lastId" cursor, replaces the rows with the
// first page (and saves it to the screen's cache record, unless `donotCache`), appends later pages,
// drives a pull-to-refresh control and the load-more footer, and asks for the next page when the
// user drags past the end of the list. The rows are `dataSource()->modelArray()`, so a list shows
// its last cached first page before any request has run.
//
// A list screen, in its viewDidLoad: registerPageationMethodClass<Facade, Result>(base parameters),
// optionally donotCache / donotAddRefresh / topViewController, then requestFirstPage(). Later
// parameter changes: updateRequestParams, then requestFirstPage.
//
// Flavours provide parseResultList, setupFooterView, unloadFooterView, reloadData and beginRefresh
// (the table flavour XQTableViewController does); the base stops the program naming the operation.
//
// A first page that is refused or fails keeps the rows on show and their cursor (`currentPage`,
// `lastId`), so paging goes on after them.
//
// At most one request is in flight. A pull (requestFirstPage) while a next page is in flight
// drops that answer and asks for the first page at once; an answer the request client never
// delivers (an expired login) still ends the loading state.
class XQPageableViewController : public XQViewController {
public:
    ~XQPageableViewController() override;

    // Keeps a new Facade as `requestFacade` and a copy of `params` (an object; anything else
    // counts as empty). A class that is not an endpoint facade is ignored and the previous
    // registration stays. The Result class (a model class whose answers the default page rule
    // reads) is required: a list registered without it would only fail at its first answer.
    template <class Facade, kit::NamedModel Result> void registerPageationMethodClass(const kit::Json& params)
    {
        if constexpr (std::is_base_of_v<ATMethodFacade, Facade> && std::is_default_constructible_v<Facade>) {
            registerFacade<Result>(std::make_shared<Facade>(), params);
        }
    }
    // The same with a facade made by the caller (none is ignored); the Result class is required
    // here too.
    template <kit::NamedModel Result>
    void registerFacade(std::shared_ptr<ATMethodFacade> facade, const kit::Json& params)
    {
        XQPageResultReader::registerPageResult<Result>();
        setRequestFacade(std::move(facade), params);
    }
    // Merges the entries into the parameters, replacing keys that exist.
    void updateRequestParams(const kit::Json& params);

    const std::shared_ptr<ATMethodFacade>& requestFacade() const { return requestFacade_; }
    const kit::Json& params() const { return params_; }

    // Attaches the pull-to-refresh control (the "xq" drawing) to the list's scroll view.
    void addRefreshWithScrollView(const std::shared_ptr<kit::ScrollView>& scrollView);
    virtual kit::Color refreshControlColor();
    void setRefreshControlColor(kit::Color color) { refreshControlColor_ = color; }

    void pullRefresh();
    void resetPage();
    virtual void requestFirstPage();
    virtual void requestNextPage();
    // Ends the loading indications and clears the request flags. Screens override it (calling the
    // base first) to show empty views or count rows.
    virtual void requestFinished();

    // True while the next page is worth asking for: before the first page has come, and
    // afterwards while the last page named a cursor.
    bool hasNextPage() const;
    void setHasNextPage(bool value) { hasNextPage_ = value; }

    // The scroll-to-bottom trigger: while the user drags past the end of a list that has rows.
    virtual void scrollViewDidScroll(kit::ScrollView& scrollView);

    // --- Operations of the flavours ---------------------------------------------------------------
    // Turns a result into the page's rows (and may move `lastId` forward).
    virtual std::vector<kit::Object> parseResultList(const kit::Object& result);
    virtual void setupFooterView();
    virtual void unloadFooterView();
    virtual void reloadData();
    virtual void beginRefresh();
    // The raw answer of a successful page, beside its list (detail screens read more of it). Its
    // tree is built only when read (`*response`); `response.outline()` reads its first levels.
    virtual void processOriginResponse(const kit::LazyJson& response) { (void)response; }

    bool isRootViewController() override;

    // --- State -----------------------------------------------------------------------------------
    std::shared_ptr<kit::ViewController> topViewController() const { return topViewController_.lock(); }
    void setTopViewController(const std::shared_ptr<kit::ViewController>& top) { topViewController_ = top; }
    int32_t currentPage() const { return currentPage_; }
    void setCurrentPage(int32_t page) { currentPage_ = page; }
    int32_t pageCount() const { return pageCount_; }
    void setPageCount(int32_t count) { pageCount_ = count; }
    const std::string& lastId() const { return lastId_; }
    void setLastId(std::string lastId) { lastId_ = std::move(lastId); }
    bool donotAddRefresh() const { return donotAddRefresh_; }
    void setDonotAddRefresh(bool value) { donotAddRefresh_ = value; }
    bool donotCache() const { return donotCache_; }
    void setDonotCache(bool value) { donotCache_ = value; }
    bool isRequestNextPage() const { return isRequestNextPage_; }
    bool isRequestFirstPage() const { return isRequestFirstPage_; }
    bool isPull() const { return isPull_; }

    std::shared_ptr<XQFooterView> footerView();
    void setFooterView(std::shared_ptr<XQFooterView> footer) { footerView_ = std::move(footer); }
    std::shared_ptr<kit::StoreHouseRefreshControl> storeRefreshControl() const { return storeRefreshControl_; }
    void setStoreRefreshControl(std::shared_ptr<kit::StoreHouseRefreshControl> control)
    {
        storeRefreshControl_ = std::move(control);
    }

protected:
    friend class kit::Creation;
    XQPageableViewController();

    void viewWillAppear(bool animated) override;

    // The outline of the answer being parsed (kit::LazyJson::outline: its "status", "msg", "data"
    // and the values directly in "data", deeper lists and objects empty); only during
    // parseResultList of a status-200 answer.
    const kit::Json* currentResponse() const { return currentResponse_; }

private:
    // Keeps the facade and a copy of the parameters; the registrations above name the result class
    // first, so no facade is kept whose answers nothing can read.
    void setRequestFacade(std::shared_ptr<ATMethodFacade> facade, const kit::Json& params);
    void requestCompleted(uint64_t serial, const kit::Object& result, const kit::LazyJson& json);
    void requestDropped(uint64_t serial);
    void restoreCursorAfterFailedFirstPage();

    std::shared_ptr<ATMethodFacade> requestFacade_;
    kit::Json params_ = kit::Json::object();
    bool isRequestNextPage_ = false;
    bool isPull_ = false;
    bool isRequestFirstPage_ = false;
    bool hasNextPage_ = false;
    bool donotAddRefresh_ = false;
    bool donotCache_ = false;
    std::weak_ptr<kit::ViewController> topViewController_;
    int32_t currentPage_ = 0;
    int32_t pageCount_ = 0;
    std::string lastId_;
    std::shared_ptr<XQFooterView> footerView_;
    std::shared_ptr<kit::StoreHouseRefreshControl> storeRefreshControl_;
    std::optional<kit::Color> refreshControlColor_;
    // The request in flight: its serial (answers of older serials are dropped) and whether it asks
    // for the first page.
    uint64_t requestSerial_ = 0;
    bool inFlightIsFirstPage_ = false;
    // The cursor before the latest first page was asked for; a failed first page restores it.
    int32_t pageBeforeFirstPage_ = 0;
    std::string lastIdBeforeFirstPage_;
    const kit::Json* currentResponse_ = nullptr;
};
