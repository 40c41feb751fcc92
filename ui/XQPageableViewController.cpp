#include "ui/XQPageableViewController.h"

#include <functional>

#include "core/KQUtilJson.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StoreHouseRefreshControl.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "core/XQTheme.h"
#include "ui/XQFooterView.h"
#include "ui/XQInternalInconsistency.h"

namespace {

constexpr int kStatusSuccess = 200;
constexpr double kFooterHeight = 60;

// Rides along with a request's completion. When the completion is let go without having run (the
// request client drops it for an expired login), `onDrop` runs, so that the list's loading state
// ends.
class CompletionWatch final {
public:
    explicit CompletionWatch(std::function<void()> onDrop) : onDrop_(std::move(onDrop)) {}
    ~CompletionWatch()
    {
        if (!ran_ && onDrop_)
            onDrop_();
    }
    void markRan() { ran_ = true; }

private:
    std::function<void()> onDrop_;
    bool ran_ = false;
};

} // namespace

XQPageableViewController::XQPageableViewController() = default;
XQPageableViewController::~XQPageableViewController() = default;

// --- Registration ----------------------------------------------------------------------------------

void XQPageableViewController::setRequestFacade(std::shared_ptr<ATMethodFacade> facade, const kit::Json& params)
{
    if (!facade)
        return;
    requestFacade_ = std::move(facade);
    params_ = params.is_object() ? params : kit::Json::object();
}

void XQPageableViewController::updateRequestParams(const kit::Json& params)
{
    if (!params.is_object())
        return;
    for (auto it = params.begin(); it != params.end(); ++it)
        params_[it.key()] = it.value();
}

// --- Pull-to-refresh -------------------------------------------------------------------------------

kit::Color XQPageableViewController::refreshControlColor()
{
    if (!refreshControlColor_)
        refreshControlColor_ = XQTheme::black;
    return *refreshControlColor_;
}

void XQPageableViewController::addRefreshWithScrollView(const std::shared_ptr<kit::ScrollView>& scrollView)
{
    if (!scrollView)
        return;
    kit::StoreHouseRefreshControl::Settings settings;
    settings.plist = "xq";
    settings.color = refreshControlColor();
    settings.lineWidth = 2;
    settings.dropHeight = 80;
    settings.scale = 0.7;
    settings.horizontalRandomness = 300;
    settings.reverseLoadingAnimation = false;
    settings.internalAnimationFactor = 0.7;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    storeRefreshControl_ = kit::StoreHouseRefreshControl::attachToScrollView(
        scrollView,
        [weak] {
            if (auto self = std::dynamic_pointer_cast<XQPageableViewController>(weak.lock()))
                self->requestFirstPage();
        },
        settings);
}

void XQPageableViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    if (storeRefreshControl_)
        storeRefreshControl_->finishingLoading();
}

bool XQPageableViewController::isRootViewController()
{
    if (topViewController_.lock())
        return true;
    return XQViewController::isRootViewController();
}

std::shared_ptr<XQFooterView> XQPageableViewController::footerView()
{
    if (!footerView_)
        footerView_ = kit::create<XQFooterView>(
            kit::Rect{0, 0, kit::Screen::mainScreen().bounds().width(), kFooterHeight});
    return footerView_;
}

// --- Paging ----------------------------------------------------------------------------------------

void XQPageableViewController::pullRefresh()
{
    isPull_ = true;
    requestFirstPage();
}

void XQPageableViewController::resetPage()
{
    currentPage_ = 1;
    lastId_.clear();
}

void XQPageableViewController::requestFirstPage()
{
    if (isRequestNextPage_ && !inFlightIsFirstPage_) {
        // A later page is in flight: its answer belongs to the old cursor, so it is dropped and the
        // first page is asked for now (it would otherwise be taken for the first page).
        ++requestSerial_;
        isRequestNextPage_ = false;
        unloadFooterView();
    }
    if (!(isRequestNextPage_ && inFlightIsFirstPage_)) {
        // The cursor of the rows on show, put back when this first page does not arrive.
        pageBeforeFirstPage_ = currentPage_;
        lastIdBeforeFirstPage_ = lastId_;
    }
    isRequestFirstPage_ = true;
    resetPage();
    requestNextPage();
}

bool XQPageableViewController::hasNextPage() const
{
    if (currentPage_ == 1)
        return true;
    if (currentPage_ < 1)
        return false;
    return !lastId_.empty();
}

void XQPageableViewController::requestNextPage()
{
    if (isRequestNextPage_ || !hasNextPage())
        return;
    if (!requestFacade_)
        return; // nothing registered: nothing to send, and no loading state to end
    isRequestNextPage_ = true;
    inFlightIsFirstPage_ = currentPage_ == 1;
    if (!isPull_) {
        if (isRequestFirstPage_)
            beginRefresh();
        else
            setupFooterView();
    }
    params_["lastId"] = lastId_;

    const uint64_t serial = ++requestSerial_;
    auto self = std::static_pointer_cast<XQPageableViewController>(
        std::dynamic_pointer_cast<XQViewController>(shared_from_this()));
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto watch = std::make_shared<CompletionWatch>([weak, serial] {
        // The completion may be let go on the network thread: the list hears of it on the main loop.
        kit::RunLoop::main().post([weak, serial] {
            if (auto list = std::dynamic_pointer_cast<XQPageableViewController>(weak.lock()))
                list->requestDropped(serial);
        });
    });
    requestFacade_->requsetWithParams(
        params_, [self, watch, serial](kit::Object result, std::optional<kit::Error> error, kit::LazyJson json) {
            (void)error;
            watch->markRan();
            self->requestCompleted(serial, result, json);
        });
}

void XQPageableViewController::requestCompleted(uint64_t serial, const kit::Object& result, const kit::LazyJson& json)
{
    if (serial != requestSerial_)
        return; // an answer that a pull replaced
    // The page reads the answer's first levels only: no tree is built for them.
    const std::string statusText = json ? KQUtil::getStringElementForKey("status", json.outline()) : std::string();
    if (kit::integerValue(statusText) == kStatusSuccess) {
        currentResponse_ = &json.outline();
        std::vector<kit::Object> rows = parseResultList(result);
        currentResponse_ = nullptr;
        processOriginResponse(json);
        auto& list = dataSource()->modelArray();
        if (currentPage_ == 1)
            list.clear();
        list.insert(list.end(), rows.begin(), rows.end());
        if (currentPage_ == 1 && !donotCache_)
            dataSource()->save();
        reloadData();
        ++currentPage_;
    } else {
        restoreCursorAfterFailedFirstPage();
    }
    requestFinished();
}

void XQPageableViewController::restoreCursorAfterFailedFirstPage()
{
    // A refused or failed first page leaves the earlier pages on show: the next scroll goes on
    // after them instead of asking page 1 again and replacing them. Before any page had come
    // (page 0 or 1) the list simply asks the first page again.
    if (inFlightIsFirstPage_ && pageBeforeFirstPage_ > 1) {
        currentPage_ = pageBeforeFirstPage_;
        lastId_ = lastIdBeforeFirstPage_;
    }
}

void XQPageableViewController::requestDropped(uint64_t serial)
{
    if (serial != requestSerial_ || !isRequestNextPage_)
        return;
    restoreCursorAfterFailedFirstPage();
    requestFinished();
}

void XQPageableViewController::requestFinished()
{
    if (!isPull_ && !isRequestFirstPage_)
        unloadFooterView();
    else if (storeRefreshControl_)
        storeRefreshControl_->finishingLoading();
    isRequestNextPage_ = false;
    isPull_ = false;
    isRequestFirstPage_ = false;
}

void XQPageableViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (!scrollView.isDragging())
        return;
    const double visibleBottom = scrollView.contentOffset().y + scrollView.bounds().height() -
                                 scrollView.contentInset().bottom;
    if (visibleBottom > scrollView.contentSize().height && !dataSource()->modelArray().empty())
        requestNextPage();
}

// --- Abstract operations ---------------------------------------------------------------------------

std::vector<kit::Object> XQPageableViewController::parseResultList(const kit::Object& result)
{
    (void)result;
    XQInternalInconsistency("subclass must be impl (parseResultList:)");
}

void XQPageableViewController::setupFooterView()
{
    XQInternalInconsistency("subclass must be impl (setupFooterView)");
}
void XQPageableViewController::unloadFooterView()
{
    XQInternalInconsistency("subclass must be impl (unloadFooterView)");
}
void XQPageableViewController::reloadData()
{
    XQInternalInconsistency("subclass must be impl (reloadData)");
}
void XQPageableViewController::beginRefresh()
{
    XQInternalInconsistency("subclass must be impl (beginRefresh)");
}
