/*
 * Shows the web page of one goods item under a bar whose background fades in with scrolling, and
 * lets that page open native screens. viewDidLoad lays the web view down first, then the bar, then
 * registers the "gotoDetail" handler on the bridge. Navigations of the web view are judged against
 * the address remembered when loading began. A "gotoDetail" call is matched against a table of
 * destinations, pushed on the navigation controller and answered with a status. The system
 * navigation bar is hidden while the page shows and comes back when it leaves.
 */
#include "Controller/Goods/XQGoodsDetailViewController.h"

#include <algorithm>

#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "api/identify/ATIdentifyModel.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "core/Vantle.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/Reflection.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQNavgationBar.h"
#include "ui/XQTemplatePage.h"
#include "Model/Routes/NewsRoutes.h"

namespace {

// The page a "gotoDetail" type opens: its analytics value and the screen made from the id.
struct GoodsWebDestination {
    // Compared exactly with the payload's "type"; the analytics value beside it can differ, as
    // "forum" is recorded as "topic".
    const char* type;
    const char* event;
    // A plain function pointer, so the table's lambdas cannot capture anything; the id is all they
    // get.
    std::shared_ptr<kit::ViewController> (*make)(int32_t id);
};

const GoodsWebDestination kGoodsWebDestinations[] = {
    {"trend", "trend", [](int32_t id) { return ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = id}); }},
    {"news", "infomation", [](int32_t id) { return ScreenRouter::shared().make(XQNewsContentRoute{.newsId = id}); }},
    {"forum", "topic", [](int32_t id) { return ScreenRouter::shared().make(XQPostsDetailRoute{.postsId = id}); }},
    {"identify", "identify",
     [](int32_t id) {
         // This route takes a model as well as the id, so a model holding nothing but the id is
         // built for it.
         ATIdentifyModel identify;
         identify.identifyId = id;
         return ScreenRouter::shared().make(XQIdentifyDetailRoute{.identifyModel = identify, .identifyId = id});
     }},
};

} // namespace

std::shared_ptr<XQGoodsDetailViewController> XQGoodsDetailViewController::initWithGoodsId(int64_t goodsId,
                                                                                          std::optional<std::string> title)
{
    return kit::create<XQGoodsDetailViewController>(goodsId, std::move(title));
}

XQGoodsDetailViewController::XQGoodsDetailViewController(int64_t goodsId, std::optional<std::string> title)
    : goodsId_(goodsId), goodsTitle_(std::move(title)), vantle_(std::make_shared<Vantle>())
{
}

XQGoodsDetailViewController::~XQGoodsDetailViewController()
{
    // Tests the member instead of calling webView(), which would create a web view just to tear it
    // down. Both delegates are cleared because the web view is shared and may outlive this
    // controller.
    if (webView_) {
        webView_->setDelegate({});
        webView_->scrollView()->setDelegate({});
    }
}

const std::shared_ptr<kit::WebView>& XQGoodsDetailViewController::webView()
{
    // Created on first use; later calls return the same view, so setup and delegate calls all
    // reach one object.
    if (!webView_)
        webView_ = kit::WebView::create();
    return webView_;
}

const std::shared_ptr<XQActionSheetView>& XQGoodsDetailViewController::actionSheet()
{
    if (!actionSheet_) {
        actionSheet_ = kit::create<XQActionSheetView>();
        // The id is handed over once, when the sheet is first built; later calls reuse that sheet.
        actionSheet_->goodsId = static_cast<int32_t>(goodsId_);
    }
    return actionSheet_;
}

const std::shared_ptr<kit::Button>& XQGoodsDetailViewController::editButton()
{
    if (!editButton_) {
        editButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        kit::TextAttributes look;
        look.font = kit::Font::boldSystemFont(12);
        look.foregroundColor = XQTheme::theme;
        editButton_->setAttributedTitle(kit::AttributedString("编辑图片", look), kit::ControlState::normal);
        editButton_->layer().setBorderWidth(1);
        editButton_->layer().setBorderColor(XQTheme::theme);
        editButton_->layer().setCornerRadius(3);
        editButton_->setClipsToBounds(true);
        // The controller owns the button, so a strong reference in the button's action would form
        // a cycle and keep both alive.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        editButton_->addTarget(kit::weakAction(weak, &XQGoodsDetailViewController::editPhotoTaped),
                               kit::ControlEvents::touchUpInside);
    }
    return editButton_;
}

std::optional<std::string> XQGoodsDetailViewController::pageUrl() const
{
    // Read anew on each call, so the result follows the current configuration. The id is appended
    // as it is: a template ending in "id=" gives "id=42" for goods 42. A missing model or empty
    // template gives none.
    auto model = XQDefaultModel::sharedInstance().iniModel();
    if (!model || model->goodsDetailUrl.empty())
        return std::nullopt;
    return model->goodsDetailUrl + std::to_string(goodsId_);
}

void XQGoodsDetailViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    if (goodsTitle_)
        setTitle(*goodsTitle_);
    setupWebView();
    setupTopBar();
    // Every call of the page is answered, also one of a type this page does not know.
    vantle_->setUnhandledReply(XQTemplatePage::statusAnswer(201));
    // The handler is stored in vantle_, which this controller owns; capturing a strong pointer
    // would keep the controller alive through its own member.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    vantle_->onAsync("gotoDetail", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion completion) {
        if (auto self = std::static_pointer_cast<XQGoodsDetailViewController>(weak.lock()))
            self->gotoDetail(payload, completion);
    });
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void XQGoodsDetailViewController::setupWebView()
{
    auto web = webView();
    web->setFrame(view()->bounds());
    // shared_from_this needs an object already owned by a shared_ptr, so this cannot move into the
    // constructor. The cast to the concrete class comes first because the delegate interfaces are
    // reached from there.
    auto self = std::static_pointer_cast<XQGoodsDetailViewController>(shared_from_this());
    web->scrollView()->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));
    // A template that forms no web address loads nothing; the page stays empty.
    auto url = pageUrl();
    if (url && XQTemplatePage::isHttpUrl(*url)) {
        // Remembered before the request starts, since shouldStartLoadWithRequest passes it on when
        // judging navigations. It keeps its initial value when nothing is loaded.
        loadedUrl_ = *url;
        web->loadRequest(kit::URLRequest::requestWithURL(*url));
    }
    web->setDelegate(std::static_pointer_cast<kit::WebViewDelegate>(self));
    view()->addSubview(web);
}

void XQGoodsDetailViewController::setupTopBar()
{
    auto bar = customBar();
    view()->addSubview(bar); // over the web view
    bar->setBarStyle(XQBarStyle::dark);
    // Only the background view turns transparent; the title and buttons stay visible, and
    // scrollViewDidScroll raises this alpha.
    bar->bgView()->setAlpha(0);
    bar->bgView()->setBackgroundColor(XQTheme::black);
    bar->titleLabel()->setText(goodsTitle_.value_or(""));
    bar->addSubview(editButton()); // the bar's back button sends tapBackButton
    const kit::Rect barFrame = bar->frame();
    // For a bar of 375 by 64 the button stands at x 300, leaving 15 at the right, and at y 32 + 10
    // - 12.5 = 29.5. Its centre is then at 42, the middle of the area below a 20 pt status bar.
    editButton()->setFrame({barFrame.size.width - 15 - 60, barFrame.size.height / 2 + 10 - 12.5, 60, 25});
}

void XQGoodsDetailViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Kept so viewWillDisappear can show the bar again on the same controller it was hidden on,
    // even if this page no longer belongs to it by then.
    shownIn_ = navigationController();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void XQGoodsDetailViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    // Hides the bar again once the page is on screen, in case a leaving screen has shown it
    // meanwhile, as viewWillDisappear does here.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void XQGoodsDetailViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    if (auto navigation = shownIn_.lock())
        navigation->setNavigationBarHidden(false, animated);
}

void XQGoodsDetailViewController::topBackTaped()
{
    XQAnalytics::recordEventValue("goodsDetail", "back");
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void XQGoodsDetailViewController::editPhotoTaped()
{
    XQAnalytics::recordEventValue("goodsDetail", "editPic");
    actionSheet()->configShareWithStyle(XQActionSheetStyle::goodsPictureSource, shared_from_this());
}

void XQGoodsDetailViewController::gotoDetail(const kit::Json& payload,
                                             const std::function<void(const std::optional<std::string>&)>& completion)
{
    // Every call is answered, so the page never waits: {status:200} once a page is pushed,
    // {status:201} for a payload without a known type or without an id of 1 or more.
    auto answer = [&](int64_t status) {
        // Calling an empty std::function throws, so a call without a completion is passed over.
        if (completion)
            completion(XQTemplatePage::statusAnswer(status));
    };
    auto type = payload.is_object() ? KQUtil::getElementForKey("type", payload) : std::nullopt;
    if (!type || !type->is_string())
        return answer(201);
    const std::string text = type->get<std::string>();
    // The match is exact and case-sensitive: "news" finds its entry, "News" runs to the end of the
    // table and is answered with 201.
    const auto* destination = std::find_if(std::begin(kGoodsWebDestinations), std::end(kGoodsWebDestinations),
                                           [&](const GoodsWebDestination& d) { return text == d.type; });
    if (destination == std::end(kGoodsWebDestinations))
        return answer(201);
    const int32_t id = KQUtil::getIntElementForKey("id", payload);
    if (id < 1)
        return answer(201); // no page of id 0 (a missing id) or below
    // Recorded once type and id are accepted, before the navigation controller is looked up, so
    // the event counts requests rather than finished pushes.
    XQAnalytics::recordEventValue("goodsDetail", destination->event);
    auto navigation = navigationController();
    if (!navigation)
        return answer(201);
    navigation->pushViewController(destination->make(id), true);
    answer(200);
}

bool XQGoodsDetailViewController::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                             kit::WebViewNavigationType type)
{
    // The template loaded decides which origin may call the app, whatever the configuration says since.
    auto navigation = navigationController();
    // The navigation controller presents if there is one, otherwise this page itself. The cast
    // gives both branches of the conditional a common pointer type.
    kit::ViewController* presenter = navigation ? static_cast<kit::ViewController*>(navigation.get()) : this;
    return XQTemplatePage::decideNavigation(*vantle_, webView, request, type, loadedUrl_, presenter);
}

void XQGoodsDetailViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y;
    // Offset 0 gives alpha 0, half of kBarFadeSpan gives 0.5, and anything past the span stays at
    // 1. Pulling the page down makes y negative, which the clamp holds at 0.
    customBar()->bgView()->setAlpha(std::clamp(y / kBarFadeSpan, 0.0, 1.0));
}
