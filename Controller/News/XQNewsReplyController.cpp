/*
 * Shows an article's replies in a web template and connects it with native code over a script
 * bridge. When the template has loaded, the first page is requested and the bridge handlers are
 * registered; each raw answer then goes to the page through processOriginResponse, while
 * parseResultList keeps the models and the paging cursor. Likes, answers and deletions come in as
 * bridge calls, and a deletion waits in delReplyId_ and delReplyComplete_ until the alert is
 * answered. A newly posted reply returns through replyFinished, which hands it to the page and
 * scrolls to it.
 */
#include "Controller/News/XQNewsReplyController.h"

#include "api/news/ATNewsAddReplyLightFacade.h"
#include "api/news/ATNewsDelReplyFacade.h"
#include "api/news/ATNewsReplyListFacade.h"
#include "core/KQUserManager.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQTemplatePage.h"

namespace {

constexpr const char* kNewsReplyEvent = "infoComment";

void newsReplyLogPayload(const char* what, const kit::Json& payload)
{
    kit::log::info(std::string(what) + ":" + XQTemplatePage::cutLogText(kit::json::compact(payload)));
}

} // namespace

std::shared_ptr<XQNewsReplyController> XQNewsReplyController::initWithNewsId(int32_t newsId, int32_t replyCount,
                                                                             bool showKeybord)
{
    return kit::create<XQNewsReplyController>(newsId, replyCount, showKeybord);
}

std::shared_ptr<KQPostReplyViewController> XQNewsReplyController::makeReplyController()
{
    return KQPostReplyViewController::initWithNewsId(newsId_, 0);
}

std::string XQNewsReplyController::templateUrl() const
{
    return XQDefaultModel::sharedInstance().newsReplyUrl();
}

void XQNewsReplyController::viewDidLoad()
{
    // Calls XQPageableViewController directly, so a viewDidLoad in the class between would not
    // run; the web view, reply bar and template are set up here instead.
    XQPageableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setDonotAddRefresh(true);
    setTitle("全部评论");
    view()->addSubview(webView());
    // Added after the web view, so the reply bar lies above the page.
    view()->addSubview(replyController()->view());
    replyController()->view()->setBackgroundColor(kit::Color::clearColor());
    loadTemplate();
    registerPageationMethodClass<ATNewsReplyListFacade, ATNewsReplyListResult>(
        {{"newsId", newsId_}, {"limit", kPageLimit}, {"lastId", ""}});
}

void XQNewsReplyController::viewWillAppear(bool animated)
{
    XQNewsWebPageController::viewWillAppear(animated);
    replyController()->ownerWillAppear();
}

void XQNewsReplyController::viewDidAppear(bool animated)
{
    XQNewsWebPageController::viewDidAppear(animated);
    if (showKeyboard_)
        replyController()->replyBecomeFirstResponseder();
}

void XQNewsReplyController::viewWillDisappear(bool animated)
{
    XQNewsWebPageController::viewWillDisappear(animated);
    replyController()->ownerWillDisappear();
}

// The template has to be in place before data is sent to it, which is why the first request starts
// here and not in viewDidLoad.
void XQNewsReplyController::webViewDidFinishLoad(kit::WebView& webView)
{
    requestFirstPage();
    setPageInsets(49);
    // A template can finish loading more than once; the flag keeps the handlers from being
    // registered again.
    if (!handlersRegistered_) {
        handlersRegistered_ = true;
        registerPageHandlers();
    }
    webView.evaluateJavaScript("document.body.style.fontFamily = 'PingFangSC-Light'");
}

void XQNewsReplyController::registerPageHandlers()
{
    // The handlers are stored in this controller's own bridge, so a strong capture would make a
    // cycle and the screen would never be freed.
    std::weak_ptr<XQNewsReplyController> weak = kit::sharedFrom(this);
    bridge_->onAsync("showImagesHaveTags", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock())
            self->showImagesHaveTags(payload);
    });
    // Viewing images is registered above this test and works for everyone; liking, opening a
    // member, answering and deleting need a login.
    if (!KQUserManager::sharedInstance().isLogin())
        return;
    bridge_->onAsync("zan", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        newsReplyLogPayload("zan", payload);
        // answerLike takes the base class's weak pointer, so the conversion is made once here.
        // Without a result it gets status 0 and a null message.
        std::weak_ptr<XQNewsWebPageController> inner = weak;
        ATNewsAddReplyLightFacade().addReplyLightnewsReplyId(
            intOf(payload, "newsReplyId"), intOf(payload, "newsId"),
            [inner, done](std::shared_ptr<ATNewsAddReplyLightResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
                answerLike(inner, result ? result->status : 0, result ? &result->msg : nullptr, error, done);
            });
    });
    bridge_->onAsync("gotoUserInfo", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        newsReplyLogPayload("gotoUserInfo", payload);
        if (auto self = weak.lock()) {
            self->pushMemberPage(payload);
            XQAnalytics::recordEventValue(kNewsReplyEvent, "avatar");
        }
    });
    bridge_->onAsync("replyUser", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        newsReplyLogPayload("replyUser", payload);
        int32_t replyId = intOf(payload, "newsReplyId");
        std::string name = textOf(payload, "userName");
        // The id and name are copied out of the payload first, because the delayed block runs
        // after this handler has returned. The controller is locked again then, as the screen may
        // have closed during the delay.
        kit::dispatch::after(kReplyDelay, [weak, replyId, name] {
            if (auto self = weak.lock())
                self->replyController()->replyNewsWithReplyId(replyId, name);
        });
    });
    bridge_->onAsync("deleteReply", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        auto self = weak.lock();
        if (!self)
            return;
        // One deletion can wait at a time. If an earlier one is still open, its page call is
        // answered with 201 before its id and completion are replaced, so that call is not left
        // hanging.
        if (self->delReplyComplete_)
            self->delReplyComplete_(XQTemplatePage::statusAnswer(201));
        self->delReplyId_ = intOf(payload, "replyId");
        self->delReplyComplete_ = std::move(done);
        auto alert = kit::AlertView::makeWithTitle(
            std::nullopt, std::string("删除此评论?"),
            std::static_pointer_cast<kit::AlertViewDelegate>(self), std::string("取消"), {"确定"});
        self->deleteAlert_ = alert;
        alert->show();
    });
}

// Button 1 confirms; another index counts as cancelling and answers the page with 201.
void XQNewsReplyController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Taken out of the field first, so that a deletion started later finds no completion pending.
    // The explicit null matters because a moved-from object need not be empty.
    auto done = std::move(delReplyComplete_);
    delReplyComplete_ = nullptr;
    if (buttonIndex != 1) {
        if (done)
            done(XQTemplatePage::statusAnswer(201));
        return;
    }
    std::weak_ptr<XQNewsReplyController> weak = kit::sharedFrom(this);
    ATNewsDelReplyFacade().delReplynewsReplyId(
        delReplyId_, newsId_,
        [weak, done](std::shared_ptr<ATNewsDelReplyResult> result, std::optional<kit::Error>,
                     std::shared_ptr<const kit::Json>) {
            auto self = weak.lock();
            if (!self || !result)
                return;
            // The server's message is shown whatever the status, but the page hears 200 only when
            // the server reported 200.
            self->showMessage(result->msg);
            if (result->status == 200 && done)
                done(XQTemplatePage::statusAnswer(200));
        });
}

std::vector<kit::Object> XQNewsReplyController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATNewsReplyListResult>();
    if (!page)
        return {};
    // The bar shows the count given when the screen was opened, not the number of rows received,
    // and is set with the first page alone.
    if (currentPage() <= 1)
        replyController()->setReplyNum(replyCount_);
    setLastId(page->data.lastId);
    std::vector<kit::Object> rows;
    for (const auto& reply : page->data.newsReplyList)
        rows.emplace_back(std::make_shared<ATNewsReplyModel>(reply));
    return rows;
}

// The page draws from the raw data, not from the models made in parseResultList, so a field the
// template needs does not have to exist in the model.
void XQNewsReplyController::processOriginResponse(const kit::LazyJson& response)
{
    bridge_->send("loadNewsReplyData", dataOf(response), webView().get());
}

void XQNewsReplyController::replyFinished(const std::optional<kit::Json>& data)
{
    std::weak_ptr<XQNewsReplyController> weak = kit::sharedFrom(this);
    // The typed text is cleared only once the page has answered, so without an answer the member's
    // words stay in the bar.
    bridge_->send("addNewsReply", data.value_or(kit::Json()), webView().get(), [weak](const Vantle::Reply& reply) {
        auto self = weak.lock();
        if (!self || !reply)
            return;
        self->replyController()->clearText();
        // The page answers with a vertical position as text. On a screen 667 points high, "1200"
        // gives 1200 - 667 + 48 = 581, which brings that position near the bottom edge.
        double y = std::strtod(reply->c_str(), nullptr) - kit::Screen::mainScreen().bounds().size.height + 48;
        self->webView()->scrollView()->setContentOffset({0, y}, true);
    });
}

void XQNewsReplyController::tapBackButton()
{
    XQNewsWebPageController::tapBackButton();
    XQAnalytics::recordEventValue(kNewsReplyEvent, "back");
}
