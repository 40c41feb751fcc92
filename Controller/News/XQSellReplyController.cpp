/*
 * Shows the replies of one release in a web page and carries messages between that page and the
 * native side. viewDidLoad loads the template and registers the paged request, and
 * webViewDidFinishLoad asks for the first page. The data of each response goes to the page's
 * script through processOriginResponse, while parseResultList turns the same reply into models and
 * keeps the cursor for the next request. Taps in the page come back through the handlers of
 * registerPageHandlers, and a posted reply reaches the page through replyFinished.
 */
#include "Controller/News/XQSellReplyController.h"

#include "api/sell/ATSellLightFacade.h"
#include "api/sell/ATSellReplyFacade.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQTemplatePage.h"

namespace {

constexpr const char* kSellReplyEvent = "caledarComment";

} // namespace

std::shared_ptr<XQSellReplyController> XQSellReplyController::initWithSellId(int32_t sellId)
{
    return kit::create<XQSellReplyController>(sellId);
}

std::shared_ptr<KQPostReplyViewController> XQSellReplyController::makeReplyController()
{
    auto composer = KQPostReplyViewController::initWithSellId(sellId_, 0);
    composer->setIsReplyView(true);
    return composer;
}

std::string XQSellReplyController::templateUrl() const
{
    return XQDefaultModel::sharedInstance().sellReplyUrl();
}

void XQSellReplyController::viewDidLoad()
{
    XQPageableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setDonotAddRefresh(true);
    setTitle("评论");
    view()->addSubview(webView());
    // Added after the web view, so the composer lies above it; its clear background lets the page
    // show through.
    view()->addSubview(replyController()->view());
    replyController()->view()->setBackgroundColor(kit::Color::clearColor());
    loadTemplate();
    registerPageationMethodClass<ATSellReplyFacade, ATSellReplyResult>({{"sellId", sellId_}, {"lastId", ""}});
}

void XQSellReplyController::viewWillAppear(bool animated)
{
    XQNewsWebPageController::viewWillAppear(animated);
    // The composer's view is added by hand, so its controller is told here when the screen comes
    // and, in viewWillDisappear, when it goes.
    replyController()->ownerWillAppear();
}

void XQSellReplyController::viewWillDisappear(bool animated)
{
    XQNewsWebPageController::viewWillDisappear(animated);
    replyController()->ownerWillDisappear();
}

void XQSellReplyController::webViewDidFinishLoad(kit::WebView& webView)
{
    requestFirstPage();
    setPageInsets(49);
    // A page can finish loading more than once. The flag keeps the handlers from being registered
    // again, while the request, the insets and the font are applied on each load.
    if (!handlersRegistered_) {
        handlersRegistered_ = true;
        registerPageHandlers();
    }
    webView.evaluateJavaScript("document.body.style.fontFamily = 'PingFangSC-Light'");
}

void XQSellReplyController::registerPageHandlers()
{
    // The handlers hold the screen weakly, so a handler kept by the bridge does not keep a closed
    // screen alive.
    std::weak_ptr<XQSellReplyController> weak = kit::sharedFrom(this);
    bridge_->onAsync("showImagesHaveTags", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock()) {
            XQAnalytics::recordEventValue(kSellReplyEvent, "enterICommentPhoto");
            self->showImagesHaveTags(payload);
        }
    });
    bridge_->onAsync("light", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        XQAnalytics::recordEventValue(kSellReplyEvent, "praise");
        std::weak_ptr<XQNewsWebPageController> inner = weak;
        ATSellLightFacade().lightsellReplyId(
            intOf(payload, "sellReplyId"), intOf(payload, "sellId"),
            [inner, done](std::shared_ptr<ATSellLightResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
                // On failure there may be no result; status 0 and a null message then go along
                // with the error, and `done` is passed on so the page can be answered.
                answerLike(inner, result ? result->status : 0, result ? &result->msg : nullptr, error, done);
            });
    });
    bridge_->onAsync("gotoUserInfo", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock()) {
            XQAnalytics::recordEventValue(kSellReplyEvent, "avatar");
            self->pushMemberPage(payload);
        }
    });
    bridge_->onAsync("replySellUser", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        kit::log::info("replySellUser:" + XQTemplatePage::cutLogText(kit::json::compact(payload)));
        // Both values are copied out of the payload now, because the delayed block runs after this
        // handler has returned. The screen is looked up again at that point, and a closed one is
        // left alone.
        int32_t replyId = intOf(payload, "sellReplyId");
        std::string name = textOf(payload, "userName");
        kit::dispatch::after(kReplyDelay, [weak, replyId, name] {
            if (auto self = weak.lock())
                self->replyController()->replySellWithReplyId(replyId, name);
        });
    });
}

std::vector<kit::Object> XQSellReplyController::parseResultList(const kit::Object& result)
{
    // A result of another type yields no rows and leaves the cursor unchanged.
    auto page = result.as<ATSellReplyResult>();
    if (!page)
        return {};
    setLastId(page->data.lastId);
    std::vector<kit::Object> rows;
    for (const auto& reply : page->data.list)
        rows.emplace_back(std::make_shared<ATSellReplyModel>(reply));
    return rows;
}

void XQSellReplyController::processOriginResponse(const kit::LazyJson& response)
{
    bridge_->send("loadSellReplyData", dataOf(response), webView().get());
}

void XQSellReplyController::replyFinished(const std::optional<kit::Json>& data)
{
    bridge_->send("addSellReply", data.value_or(kit::Json()), webView().get());
    // The top of the content rests at minus the top inset: with an inset of 64 the offset is -64,
    // and 0 would stop 64 points further down.
    webView()->scrollView()->setContentOffset({0, -webView()->scrollView()->contentInset().top}, true);
}

void XQSellReplyController::tapBackButton()
{
    XQAnalytics::recordEventValue(kSellReplyEvent, "back");
    XQNewsWebPageController::tapBackButton();
}
