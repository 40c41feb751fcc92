/*
 * Runs a news article as a web template fed by native code. viewDidLoad registers the paged
 * request, loads the template and installs the handlers for the page's messages. Once the template
 * has loaded, webViewDidFinishLoad asks for the first page; processOriginResponse passes the raw
 * response on to the template, while parseResultList takes from the parsed one what the native
 * controls need. Messages from the page come back through bridge_ and become requests or pushed
 * screens. Callbacks that touch the screen hold it weakly and give up when it is gone.
 */
#include "Controller/News/XQNewsContentViewController.h"

#include "Model/Routes/ClockInRoutes.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/LoginRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Controller/News/XQNewsReplyController.h"
#include "Tools/Share/XQShareViewController.h"
#include "api/news/ATNewsAddReplyLightFacade.h"
#include "api/news/ATNewsBodyFacade.h"
#include "api/news/ATNewsDelReplyFacade.h"
#include "api/posts/ATPostsFavFacade.h"
#include "api/trend/ATTrendAddFavFacade.h"
#include "api/users/ATUsersAddCollectFacade.h"
#include "api/users/ATUsersDelCollectFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQNetWorkTool.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQTemplatePage.h"

namespace {

constexpr const char* kArticleEvent = "infoDetail";
constexpr double kArticleComposerHeight = 50;
constexpr double kArticleMemberBottomInset = 49.5;

double articleScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

double articleScreenHeight()
{
    return kit::Screen::mainScreen().bounds().size.height;
}

// The callers here pass just two values, 200 for done and 201 for refused; a server status is
// folded into one of them before it reaches the page.
std::string articleStatusAnswer(int64_t status)
{
    return XQTemplatePage::statusAnswer(status);
}

std::shared_ptr<kit::Button> articleBarButton(const char* image, kit::Size size)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named(image), kit::ControlState::normal);
    button->setFrame({0, 0, size.width, size.height});
    button->setTintColor(kit::Color::fromRGB255(187, 187, 200));
    return button;
}

} // namespace

// --- Making ------------------------------------------------------------------------------------------

std::shared_ptr<XQNewsContentViewController> XQNewsContentViewController::initWithNewsModel(const ATNewsModel& model)
{
    return kit::create<XQNewsContentViewController>(model, false);
}

std::shared_ptr<XQNewsContentViewController> XQNewsContentViewController::initWithNewsModel(const ATNewsModel& model,
                                                                                           bool guestView)
{
    return kit::create<XQNewsContentViewController>(model, guestView);
}

// Only the id is filled in, so the title, pictures and description keep their defaults until
// parseResultList stores the article from a response.
std::shared_ptr<XQNewsContentViewController> XQNewsContentViewController::initWithNewsId(int32_t newsId)
{
    ATNewsModel model;
    model.newsId = newsId;
    return initWithNewsModel(model);
}

// The record wins over the bare id: a newsModel with newsId 7 beside a route newsId of 9 opens
// article 7. With 0 in both the result is nullptr, so callers have to expect that.
std::shared_ptr<XQNewsContentViewController> XQNewsContentViewController::initWithRoute(const XQNewsContentRoute& route)
{
    ATNewsModel model = route.newsModel;
    if (model.newsId == 0)
        model.newsId = static_cast<int32_t>(route.newsId);
    if (model.newsId == 0)
        return nullptr;
    return initWithNewsModel(model, route.guest);
}

std::shared_ptr<KQPostReplyViewController> XQNewsContentViewController::makeReplyController()
{
    return KQPostReplyViewController::initWithNewsId(newsModel_.newsId, 0);
}

std::string XQNewsContentViewController::templateUrl() const
{
    return XQDefaultModel::sharedInstance().newsTemplateUrl();
}

// Made on the first call. The button gets no title or image and lies over the bottom band that
// holds the composer, so a tap there opens the reply list with its keyboard. The 44 points left
// free on the right stay outside the button. The y of 0 set here is provisional, as
// viewDidLayoutSubviews moves the button to the bottom.
std::shared_ptr<kit::Button> XQNewsContentViewController::replyLayer()
{
    if (!replyLayer_) {
        replyLayer_ = kit::Button::buttonWithType(kit::Button::Type::system);
        replyLayer_->setFrame({0, 0, articleScreenWidth() - 44, kArticleComposerHeight});
        // The screen owns this button, so a strong reference in its action would form a cycle that
        // keeps both alive.
        std::weak_ptr<XQNewsContentViewController> weak = kit::sharedFrom(this);
        replyLayer_->addTarget(kit::weakAction(weak, &XQNewsContentViewController::enterReplyAndShowkeyboard),
                               kit::ControlEvents::touchUpInside);
    }
    return replyLayer_;
}

// Made on first use and not in the constructor, where sharedFrom(this) would have no owning
// shared_ptr to work from. Within this class only the guest paths call it, so a member's screen
// does not build a login panel by itself.
std::shared_ptr<XQLoginFragmentController> XQNewsContentViewController::loginFragmentController()
{
    if (!loginFragmentController_) {
        loginFragmentController_ = kit::create<XQLoginFragmentController>();
        loginFragmentController_->setDelegate(
            std::static_pointer_cast<XQLoginFragmentControllerDelegate>(kit::sharedFrom(this)));
    }
    return loginFragmentController_;
}

// --- Loading -----------------------------------------------------------------------------------------------

void XQNewsContentViewController::viewDidLoad()
{
    XQPageableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setDonotAddRefresh(true);
    // This has to come before setupSubviews, which loads the template: the end of that load
    // triggers requestFirstPage, and the request must be known by then. The network state is read
    // once, at this point.
    registerPageationMethodClass<ATNewsBodyFacade, ATNewsBodyResult>(
        {{"limit", kPageLimit},
         {"newsId", newsModel_.newsId},
         {"isWifi", XQNetWorkTool::sharedInstance().currentStatus() == 1 ? 1 : 0},
         {"lastId", ""}});
    setupSubviews();
    setupJSAction();
    setupNavigationBar();
    if (!isGuest_) {
        view()->addSubview(replyController()->view());
        replyController()->view()->setBackgroundColor(kit::Color::clearColor());
        // Added after the composer so that it lies above it and receives the taps first.
        view()->addSubview(replyLayer());
    }
}

void XQNewsContentViewController::setupSubviews()
{
    if (isGuest_)
        view()->addSubview(loginFragmentController()->loginContainerView());
    // Index 0 puts the web view behind the login panel that a guest already has in the view, and
    // behind what viewDidLoad adds for a member.
    view()->insertSubview(webView(), 0);
    loadTemplate();
}

void XQNewsContentViewController::viewDidLayoutSubviews()
{
    XQNewsWebPageController::viewDidLayoutSubviews();
    kit::Size size = view()->bounds().size;
    // Example: in a view of 375 by 667 the button gets y 617, width 331 and height 50. The field
    // is tested directly because calling replyLayer() would create the button for a guest too.
    if (replyLayer_)
        replyLayer_->setFrame({0, size.height - kArticleComposerHeight, size.width - 44, kArticleComposerHeight});
    if (isGuest_ && loginFragmentController_) {
        auto panel = loginFragmentController_->loginContainerView();
        // In the same 667 point high view the panel starts at y 552.
        panel->setFrame({0, size.height - kGuestPanelHeight, size.width, kGuestPanelHeight});
    }
}

void XQNewsContentViewController::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    XQNewsWebPageController::viewWillAppear(animated);
    if (isGuest_)
        kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle);
    else
        replyController()->ownerWillAppear();
}

void XQNewsContentViewController::viewWillDisappear(bool animated)
{
    XQNewsWebPageController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setToolbarHidden(true, false);
    if (!isGuest_)
        replyController()->ownerWillDisappear();
}

void XQNewsContentViewController::setupNavigationBar()
{
    std::weak_ptr<XQNewsContentViewController> weak = kit::sharedFrom(this);
    // Turns a member function into a button action. The inner lambda copies the weak reference and
    // the member pointer, so it stays valid after this method returns, and it calls nothing once
    // the screen is gone.
    auto action = [weak](void (XQNewsContentViewController::*member)()) {
        return [weak, member] {
            if (auto self = weak.lock())
                ((*self).*member)();
        };
    };
    shareButton_ = articleBarButton("share_more_gray", {20, 20});
    shareButton_->addTarget(action(&XQNewsContentViewController::enterShare), kit::ControlEvents::touchUpInside);
    shareWeiboButton_ = articleBarButton("share_weibo_gray2", {20, 20});
    shareWeiboButton_->addTarget(action(&XQNewsContentViewController::shareWeibo), kit::ControlEvents::touchUpInside);
    shareWeixinButton_ = articleBarButton("share_moment_gray", {20, 20});
    shareWeixinButton_->addTarget(action(&XQNewsContentViewController::shareWeixin), kit::ControlEvents::touchUpInside);
    favButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    favButton_->setImage(kit::Image::named("20_icon_unfaved"), kit::ControlState::normal);
    favButton_->setImage(kit::Image::named("20_icon_faved"), kit::ControlState::selected);
    // The button is 25 points wide inside a 20 point box, so an offset of -2.5 on both axes keeps
    // it centred. The bar lays out the box, which gives the collect button the same 20 points as
    // the share buttons.
    favButton_->setFrame({-2.5, -2.5, 25, 25});
    favButton_->addTarget(action(&XQNewsContentViewController::collectNews), kit::ControlEvents::touchUpInside);
    auto favBox = kit::View::create();
    favBox->setFrame({0, 0, 20, 20});
    favBox->addSubview(favButton_);
    auto collect = kit::BarButtonItem::makeWithCustomView(favBox);
    // In this mode only the collect button goes into the bar. The share buttons have been created
    // by now all the same, so their accessors do not return null.
    if (XQDefaultModel::sharedInstance().appStoreVerify()) {
        navigationItem().setRightBarButtonItems({collect});
        return;
    }
    // Spreads the buttons over about half the screen's width: 90 points are set aside and the rest
    // is split into three gaps. On a 375 point screen that is (187.5 - 90) / 3 = 32.5 points each.
    double space = (articleScreenWidth() * 0.5 - 90) / 3;
    navigationItem().setRightBarButtonItems({kit::BarButtonItem::makeWithCustomView(shareButton_),
                                            kit::BarButtonItem::fixedSpace(space),
                                            kit::BarButtonItem::makeWithCustomView(shareWeiboButton_),
                                            kit::BarButtonItem::fixedSpace(space),
                                            kit::BarButtonItem::makeWithCustomView(shareWeixinButton_),
                                            kit::BarButtonItem::fixedSpace(space), collect});
}

void XQNewsContentViewController::webViewDidFinishLoad(kit::WebView& webView)
{
    // The inset keeps the end of the article clear of whatever covers the bottom, the 115 point
    // login panel or the member's composer.
    setPageInsets(isGuest_ ? kGuestPanelHeight : kArticleMemberBottomInset);
    // Asked for only now because the response is sent into the template, which must have loaded to
    // take it.
    requestFirstPage();
    webView.evaluateJavaScript("document.body.style.fontFamily = 'PingFangSC-Light'");
}

// --- Page messages -------------------------------------------------------------------------------------------

void XQNewsContentViewController::setupJSAction()
{
    std::weak_ptr<XQNewsContentViewController> weak = kit::sharedFrom(this);
    auto& bridge = *bridge_;
    bridge.on("log", [](const kit::Json& payload) {
        kit::log::info("log:" + XQTemplatePage::cutLogText(kit::json::compact(payload)));
    });
    bridge.onAsync("showContentImages", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue(kArticleEvent, "enterInfoPhoto");
        self->showImages(imageUrls(payload), intOf(payload, "index"));
    });
    bridge.onAsync("showImagesHaveTags", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock())
            self->showImagesHaveTags(payload);
    });
    // The rest only for a member logged in now; a guest's page gets no answer for them.
    if (!KQUserManager::sharedInstance().isLogin())
        return;
    // The page gets its 200 at once, without waiting for the server. If the server refuses later,
    // the only effect is a message on the screen.
    bridge.onAsync("zan", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue(kArticleEvent, "praise");
        std::weak_ptr<XQNewsContentViewController> inner = self;
        ATNewsAddReplyLightFacade().addReplyLightnewsReplyId(
            intOf(payload, "newsReplyId"), intOf(payload, "newsId"),
            [inner](std::shared_ptr<ATNewsAddReplyLightResult> result, std::optional<kit::Error>,
                    std::shared_ptr<const kit::Json>) {
                if (auto s = inner.lock(); s && result && result->status != 200)
                    s->showMessage(result->msg);
            });
        if (done)
            done(articleStatusAnswer(200));
    });
    bridge.onAsync("gotoUserInfo", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock()) {
            self->pushMemberPage(payload);
            XQAnalytics::recordEventValue(kArticleEvent, "avatar");
        }
    });
    // The completion is handed on and not called here, since the answer depends on what the user
    // picks in the alert.
    bridge.onAsync("deleteReply", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        if (auto self = weak.lock())
            self->deleteReply(intOf(payload, "replyId"), std::move(done));
    });
    bridge.onAsync("gotoGoodsDetail", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock()) {
            XQAnalytics::recordEventValue(kArticleEvent, "goods");
            self->pushScreen(ScreenRouter::shared().make(
                XQGoodsDetailRoute{.goodsId = intOf(payload, "goodsId"), .title = textOf(payload, "title")}));
        }
    });
    bridge.onAsync("gotoDetailFromNews", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock())
            self->openLinkedItem(payload);
    });
    bridge.onAsync("fav", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        if (auto self = weak.lock())
            self->favLinkedItem(payload, std::move(done));
    });
    bridge.onAsync("showMoreReply", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        if (intOf(payload, "showKeyboard") == 1)
            self->enterReplyAndShowkeyboard();
        else
            self->enterReply();
    });
    bridge.onAsync("hotReplyHeight", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock()) {
            // The page may send the height as a number or as text, so both 640 and "640" give 640.
            // A missing value or another type leaves the earlier height alone. Text that is not a
            // number becomes 0, which scrollToReply treats as unknown.
            auto h = KQUtil::getElementForKey("h", payload);
            if (h && h->is_number())
                self->hotReplyHeight_ = h->get<float>();
            else if (h && h->is_string())
                self->hotReplyHeight_ = std::strtof(h->get<std::string>().c_str(), nullptr);
        }
    });
}

void XQNewsContentViewController::deleteReply(int32_t replyId, Vantle::Completion done)
{
    // An earlier question still open is answered as refused before the new one replaces it.
    if (delReplyComplete_)
        delReplyComplete_(articleStatusAnswer(201));
    // Kept in fields because the alert reports back later through clickedButtonAtIndex, which is
    // told only which button was tapped and not which reply was meant.
    delReplyId_ = replyId;
    delReplyComplete_ = std::move(done);
    auto alert = kit::AlertView::makeWithTitle(std::nullopt, std::string("删除此评论?"),
                                               std::static_pointer_cast<kit::AlertViewDelegate>(kit::sharedFrom(this)),
                                               std::string("取消"), {"确定"});
    deleteAlert_ = alert;
    alert->show();
}

void XQNewsContentViewController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // The completion is taken out of the field before anything else, so that a later deleteReply
    // finds none pending and cannot answer this one a second time. The field is cleared explicitly
    // because a moved-from object need not be empty.
    auto done = std::move(delReplyComplete_);
    delReplyComplete_ = nullptr;
    // Index 1 is the confirming button, the one after the cancel button; every other index counts
    // as a cancel.
    if (buttonIndex != 1) {
        // A cancelled delete is answered as refused, so the page does not wait for ever.
        if (done)
            done(articleStatusAnswer(201));
        return;
    }
    XQAnalytics::recordEventValue(kArticleEvent, "deleteComment");
    std::weak_ptr<XQNewsContentViewController> weak = kit::sharedFrom(this);
    ATNewsDelReplyFacade().delReplynewsReplyId(
        delReplyId_, newsModel_.newsId,
        [weak, done](std::shared_ptr<ATNewsDelReplyResult> result, std::optional<kit::Error>,
                     std::shared_ptr<const kit::Json>) {
            auto self = weak.lock();
            if (!self || !result)
                return;
            self->showMessage(result->msg);
            if (result->status == 200 && done)
                done(articleStatusAnswer(200));
        });
}

// Picks the target screen by the payload's type, with id read as that type's own id. Another
// article is made directly by this class, the rest through the router so that their screens need
// not be included here. A type outside this list is ignored.
void XQNewsContentViewController::openLinkedItem(const kit::Json& payload)
{
    std::string type = textOf(payload, "type");
    int32_t id = intOf(payload, "id");
    if (type == "news") {
        XQAnalytics::recordEventVersion2Value(kArticleEvent, "moreInfo");
        if (auto navigation = navigationController())
            navigation->pushViewController(initWithNewsId(id), true);
    } else if (type == "posts") {
        XQAnalytics::recordEventVersion2Value(kArticleEvent, "topic");
        pushScreen(ScreenRouter::shared().make(XQPostsDetailRoute{.postsId = id}));
    } else if (type == "forum") {
        pushScreen(ScreenRouter::shared().make(XQForumTopicRoute{.forumId = id}));
    } else if (type == "trend") {
        XQAnalytics::recordEventVersion2Value(kArticleEvent, "trends");
        pushScreen(ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = id}));
    } else if (type == "clockIn") {
        pushScreen(ScreenRouter::shared().make(XQClockInMainRoute{.clockInId = id}));
    }
}

void XQNewsContentViewController::favLinkedItem(const kit::Json& payload, Vantle::Completion done)
{
    std::string type = textOf(payload, "type");
    int32_t id = intOf(payload, "id");
    // Folds the server's status into the two values the page is given: 200 stays 200, while a
    // refusal such as 403, or the 0 used below when no result came, becomes 201. It captures the
    // completion and not the screen, so the answer does not depend on the screen still being
    // there.
    auto answer = [done](int64_t status) {
        if (done)
            done(articleStatusAnswer(status == 200 ? 200 : 201));
    };
    if (type == "posts") {
        ATPostsFavFacade().favpostsId(id, [answer](std::shared_ptr<ATPostsFavResult> result, std::optional<kit::Error>,
                                                   std::shared_ptr<const kit::Json>) {
            answer(result ? result->status : 0);
        });
    } else if (type == "trend") {
        ATTrendAddFavFacade().addFavtrendId(id, [answer](std::shared_ptr<ATTrendAddFavResult> result,
                                                         std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            answer(result ? result->status : 0);
        });
    }
}

// --- Paging ---------------------------------------------------------------------------------------------------

std::vector<kit::Object> XQNewsContentViewController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATNewsBodyResult>();
    if (!page)
        return {};
    const ATNewsBodyModel& body = page->data;
    // Stores the cursor that came with this page, on later pages as well as on the first.
    setLastId(body.lastId);
    // A response without an article record, seen by its newsId of 0, must not wipe the model,
    // because sharing, collecting and replying all read their id from it.
    if (body.newsBody.newsId != 0)
        newsModel_ = body.newsBody;
    // The count and the collect state are taken from the first page only. Loading further replies
    // therefore does not overwrite what the user has since switched with the collect button.
    // favButton_ exists by now because viewDidLoad builds the navigation bar.
    if (currentPage() <= 1) {
        replyCount_ = body.newsBody.replyCount;
        setReplyText(replyCount_);
        isCollect_ = body.isCollect != 0;
        favButton_->setSelected(isCollect_);
    }
    // The list is left empty on purpose: the template draws the article and its replies from the
    // raw response, so there are no native rows to hand back.
    return {};
}

void XQNewsContentViewController::processOriginResponse(const kit::LazyJson& response)
{
    std::weak_ptr<XQNewsContentViewController> weak = kit::sharedFrom(this);
    // The template answers with a number as text, from which the scroll limit for the composer is
    // worked out. This happens for each response sent, so the limit follows the page as it grows.
    bridge_->send("loadNewsData", dataOf(response), webView().get(), [weak](const Vantle::Reply& reply) {
        auto self = weak.lock();
        if (!self || !reply)
            return;
        // Takes two thirds of the screen's height off the reported value: "2000" on a screen 600
        // points high gives 2000 - 400 = 1600. Text that is not a number counts as 0 and makes the
        // limit negative.
        self->newsContentHeight_ = static_cast<float>(std::strtod(reply->c_str(), nullptr) - articleScreenHeight() / 1.5);
    });
}

// Hides or shows the composer together with the button above it, so that no invisible button is
// left catching taps. The fields are tested and not the accessors, which keeps a guest's scrolling
// from creating either view.
void XQNewsContentViewController::setComposerShown(bool shown)
{
    if (replyController_)
        replyController_->view()->setHidden(!shown);
    if (replyLayer_)
        replyLayer_->setHidden(!shown);
}

void XQNewsContentViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // The composer is hidden only while a drag is under way below the limit. With a limit of 1600,
    // dragging at y 1700 hides it, and the next scroll event that is not part of a drag, or lies
    // at 1600 or above, shows it again.
    setComposerShown(!(scrollView.isDragging() && scrollView.contentOffset().y > newsContentHeight_));
    nextPageOnDrag(scrollView);
}

void XQNewsContentViewController::setReplyText(int32_t count)
{
    if (!isGuest_)
        replyController()->setReplyNum(count);
}

// --- Collecting and sharing -----------------------------------------------------------------------------------

void XQNewsContentViewController::collectNews()
{
    // Leaves before any state changes, so the button still shows the old state when the login box
    // appears.
    if (!KQUserManager::sharedInstance().isLogin()) {
        auto box = XQLoginBoxViewController::shareInstance();
        box->setTopController(kit::sharedFrom(this));
        box->show();
        return;
    }
    XQAnalytics::recordEventValue(kArticleEvent, "collect");
    // The button switches at once, ahead of the server's answer. collecting keeps the state this
    // tap asked for, since isCollect_ may have changed again by the time the answer comes.
    isCollect_ = !isCollect_;
    favButton_->setSelected(isCollect_);
    bool collecting = isCollect_;
    uint64_t serial = ++collectSerial_;
    std::weak_ptr<XQNewsContentViewController> weak = kit::sharedFrom(this);
    // A refusal or a failure flips the button back and says why; a later tap wins over an
    // earlier answer.
    auto settle = [weak, serial, collecting](int64_t status, const std::string& message) {
        auto self = weak.lock();
        // Example: a first tap gets serial 1 and a second tap serial 2. When the answer to the
        // first arrives, collectSerial_ is 2, so it is dropped and the button keeps what the
        // second tap set.
        if (!self || self->collectSerial_ != serial)
            return;
        if (status == 200) {
            // Only a successful removal is reported to the delegate. The article is passed as it
            // stands in newsModel_, which may be fuller than the record the screen was opened
            // with.
            if (!collecting)
                if (auto delegate = self->delegate_.lock())
                    delegate->removeCell(self->newsModel_);
            return;
        }
        self->isCollect_ = !collecting;
        self->favButton_->setSelected(self->isCollect_);
        self->showMessage(message);
    };
    if (collecting) {
        bounceFavButton();
        ATUsersAddCollectFacade().addCollecttype(
            1, newsModel_.newsId,
            [settle](std::shared_ptr<ATUsersAddCollectResult> result, std::optional<kit::Error> error,
                     std::shared_ptr<const kit::Json>) {
                // A missing result is passed on as status 0, which settle treats as a failure,
                // with the error's description as the message if there is one.
                settle(result ? result->status : 0, result ? result->msg : (error ? error->localizedDescription() : ""));
            });
        return;
    }
    ATUsersDelCollectFacade().delCollecttype(
        1, newsModel_.newsId,
        [settle](std::shared_ptr<ATUsersDelCollectResult> result, std::optional<kit::Error> error,
                 std::shared_ptr<const kit::Json>) {
            settle(result ? result->status : 0, result ? result->msg : (error ? error->localizedDescription() : ""));
        });
}

// Scales the button to 1.5, then 0.8, then back to 1.0. Each step starts in the completion of the
// one before, as starting them together would make them compete for the same transform. The three
// steps of 0.15 seconds take 0.45 seconds in all.
void XQNewsContentViewController::bounceFavButton()
{
    // Held weakly so that a running animation does not keep the button alive after its screen has
    // closed.
    std::weak_ptr<kit::Button> weak = favButton_;
    auto scale = [weak](double s) {
        if (auto button = weak.lock())
            button->setTransform(kit::AffineTransform::makeScale(s, s));
    };
    kit::ViewAnimation::animateWithDuration(kCollectBounce, [scale] { scale(1.5); }, [scale](bool) {
        kit::ViewAnimation::animateWithDuration(kCollectBounce, [scale] { scale(0.8); }, [scale](bool) {
            kit::ViewAnimation::animateWithDuration(kCollectBounce, [scale] { scale(1.0); });
        });
    });
}

void XQNewsContentViewController::enterShare()
{
    XQAnalytics::recordEventValue(kArticleEvent, "share");
    std::string image = newsModel_.images.empty() ? std::string() : newsModel_.images.front().url;
    XQShareViewController::sharedInstance()->configShareWithNewsId(std::to_string(newsModel_.newsId), newsModel_.title,
                                                                   newsModel_.desc, image, true);
}

// Shares straight to one target, without the choice that enterShare leaves to the share
// controller. The controller is given the article first; the share itself is started from the
// image callback, so it happens only after the picture has arrived.
void XQNewsContentViewController::shareTo(int64_t target, const char* analytics)
{
    XQAnalytics::recordEventValue(kArticleEvent, analytics);
    std::string image = newsModel_.images.empty() ? std::string() : newsModel_.images.front().url;
    auto share = XQShareViewController::sharedInstance();
    share->configShareWithNewsId(std::to_string(newsModel_.newsId), newsModel_.title, newsModel_.desc, image, false);
    if (image.empty())
        return; // shared only with its picture
    kit::net::ImageLoader::shared().loadImage(
        image, kit::net::ImageLoader::retryFailed, nullptr,
        [target](std::shared_ptr<kit::Image> picture, const std::optional<kit::Error>& error, kit::net::ImageCacheType,
                 bool finished, const std::string&) {
            // All three conditions must hold, so a failed load or a picture delivered before
            // loading has finished starts no share.
            if (picture && !error && finished)
                XQShareViewController::sharedInstance()->transToShareByShareTarget(static_cast<XQShareTarget>(target));
        });
}

void XQNewsContentViewController::shareWeixin()
{
    shareTo(static_cast<int64_t>(XQShareTarget::weChatTimeline), "wechatMoment");
}

void XQNewsContentViewController::shareWeibo()
{
    shareTo(static_cast<int64_t>(XQShareTarget::weibo), "weibo");
}

// --- Replies ------------------------------------------------------------------------------------------------

void XQNewsContentViewController::enterReply()
{
    // The reply list is given the count known from the first page. The last argument is what
    // separates this method from enterReplyAndShowkeyboard.
    if (auto navigation = navigationController())
        navigation->pushViewController(XQNewsReplyController::initWithNewsId(newsModel_.newsId, replyCount_, false), true);
}

void XQNewsContentViewController::enterReplyAndShowkeyboard()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(XQNewsReplyController::initWithNewsId(newsModel_.newsId, replyCount_, true), true);
}

// Hands the new reply to the template, which inserts it and answers with a position as text.
// Without data a null JSON value is sent. The composer's text is cleared only once that answer has
// come, so if the template gives none the text stays.
void XQNewsContentViewController::replyFinished(const std::optional<kit::Json>& data)
{
    std::weak_ptr<XQNewsContentViewController> weak = kit::sharedFrom(this);
    bridge_->send("addNewsReply", data.value_or(kit::Json()), webView().get(), [weak](const Vantle::Reply& reply) {
        auto self = weak.lock();
        if (!self || !reply)
            return;
        self->replyController()->clearText();
        // Scrolls so that the reported position ends up 48 points above the bottom of the screen:
        // "1500" on a screen 667 points high gives 1500 - 667 + 48 = 881.
        double y = std::strtod(reply->c_str(), nullptr) - articleScreenHeight() + 48;
        self->webView()->scrollView()->setContentOffset({0, y}, true);
    });
}

void XQNewsContentViewController::bottomReplyButtonTaped()
{
    scrollToReply();
}

// Brings the height reported by the page to the middle of the screen: 1000 on a screen 667 points
// high scrolls to 666.5. As long as the page has reported nothing the height is 0 and the call
// does nothing.
void XQNewsContentViewController::scrollToReply()
{
    if (hotReplyHeight_ > 0)
        webView()->scrollView()->setContentOffset({0, hotReplyHeight_ - articleScreenHeight() * 0.5}, true);
}

void XQNewsContentViewController::tapBackButton()
{
    XQNewsWebPageController::tapBackButton();
    XQAnalytics::recordEventValue(kArticleEvent, "back");
}

// This and the two pushes below carry out what the login panel asks of its delegate. The router
// makes the screens, so only their route types are needed here.
void XQNewsContentViewController::pushLoginViewController()
{
    pushScreen(ScreenRouter::shared().make(XQLoginRoute{}));
}

void XQNewsContentViewController::pushTavuLoginController()
{
    pushScreen(ScreenRouter::shared().make(XQTavuLoginRoute{}));
}

void XQNewsContentViewController::pushRegisterViewController()
{
    pushScreen(ScreenRouter::shared().make(XQRegisterRoute{}));
}
