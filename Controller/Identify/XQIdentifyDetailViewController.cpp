/*
 * Shows one identification as a web page that the app feeds with data. viewDidLoad checks the
 * template address and loads it; webViewDidFinishLoad then requests the first page, because the
 * bridge needs a loaded page to talk to. An answer goes two ways: parseResultList keeps the state
 * native controls need, and processOriginResponse passes the raw data to the page, which reports
 * its height for scrolling. Taps in the page come back through the handlers of
 * registerPageHandlers. Closing a form or sending a reminder reloads the first page.
 */
#include "Controller/Identify/XQIdentifyDetailViewController.h"

#include <algorithm>

#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Font.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Controller/Identify/XQIdentifyViewController.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "api/identify/ATIdentifyDelReplyFacade.h"
#include "api/identify/ATIdentifyDetailFacade.h"
#include "api/identify/ATIdentifyLightFacade.h"
#include "api/identify/ATIdentifyResetTimeFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilJson.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/base/Clock.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/Window.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQFooterView.h"
#include "ui/XQTemplatePage.h"

namespace {

// Space kept clear above the page for the navigation bar. It serves both as the content inset and,
// negated, as the starting scroll offset.
constexpr double kDetailTopInset = 64;

double detailScreenHeight()
{
    return kit::Screen::mainScreen().bounds().size.height;
}

bool detailIsHttpUrl(const std::string& url)
{
    std::string lower = kit::lowercased(url);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// The payload's value as a whole number: numbers and numeric texts; anything else is 0.
int32_t detailIntOf(const kit::Json& payload, const char* key)
{
    return KQUtil::getIntElementForKey(key, payload);
}

// Builds the text a page callback receives: 200 becomes {status:200}, with the key unquoted. The
// page's script relies on this shape.
std::string detailStatusAnswer(int64_t status)
{
    return "{status:" + std::to_string(status) + "}";
}

} // namespace

std::string XQIdentifyDetailViewController::cutLogText(const std::string& text, size_t bytes)
{
    return XQTemplatePage::cutLogText(text, bytes);
}

std::shared_ptr<XQIdentifyDetailViewController> XQIdentifyDetailViewController::initWithIdentifyModel(
    const ATIdentifyModel& model)
{
    return kit::create<XQIdentifyDetailViewController>(model);
}

// The model's own id wins and the route's id fills in when it is 0. A model with id 0 and a route
// with id 57 open identification 57; when both are 0 there is nothing to request, so no screen is
// made.
std::shared_ptr<XQIdentifyDetailViewController> XQIdentifyDetailViewController::initWithRoute(
    const XQIdentifyDetailRoute& route)
{
    ATIdentifyModel model = route.identifyModel;
    if (model.identifyId == 0)
        model.identifyId = static_cast<int32_t>(route.identifyId);
    if (model.identifyId == 0)
        return nullptr;
    return initWithIdentifyModel(model);
}

void XQIdentifyDetailViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQIdentifyDetailRoute>(&initWithRoute);
}

// The type is read from the member and not from the parameter, which has already been moved from.
// It comes from the model's status and is replaced once the first page of the detail arrives.
XQIdentifyDetailViewController::XQIdentifyDetailViewController(ATIdentifyModel model)
    : identifyModel_(std::move(model)), bridge_(std::make_unique<Vantle>()),
      identifyType_(static_cast<uint32_t>(identifyModel_.status))
{}

// The hint lives in a window of its own, outside this screen's view tree, so removing the view
// would not take it off the display.
XQIdentifyDetailViewController::~XQIdentifyDetailViewController()
{
    if (alertView_)
        alertView_->setHidden(true);
}

// Gives an empty address when no configuration is loaded; viewDidLoad then fails its scheme check
// and shows the failure label.
std::string XQIdentifyDetailViewController::templateUrl() const
{
    auto model = XQDefaultModel::sharedInstance().iniModel();
    return model ? model->identifyTemplateUrl : std::string();
}

// --- Origins -------------------------------------------------------------------------------------------

std::string XQIdentifyDetailViewController::originOfUrl(const std::string& url)
{
    return XQTemplatePage::originOfUrl(url);
}

bool XQIdentifyDetailViewController::isBridgeOrigin(const std::string& templateUrl, const std::string& origin)
{
    return XQTemplatePage::isBridgeOrigin(templateUrl, origin);
}

// --- Views -------------------------------------------------------------------------------------------

std::shared_ptr<kit::WebView> XQIdentifyDetailViewController::webView()
{
    if (!webView_) {
        webView_ = kit::WebView::create(view()->bounds());
        webView_->setBackgroundColor(kit::Color::whiteColor());
        auto self = kit::sharedFrom(this);
        webView_->setDelegate(std::static_pointer_cast<kit::WebViewDelegate>(self));
        // The cast names TableViewDelegate as the path to ScrollViewDelegate. Through it the
        // page's scrolling arrives in scrollViewDidScroll, which loads further pages.
        webView_->scrollView()->setDelegate(
            std::static_pointer_cast<kit::ScrollViewDelegate>(std::static_pointer_cast<kit::TableViewDelegate>(self)));
    }
    return webView_;
}

// Creates the composer once, bound to this identification. It gets this screen as a weak
// reference, since this screen owns the composer and a strong one would form a cycle.
std::shared_ptr<KQPostReplyViewController> XQIdentifyDetailViewController::replyController()
{
    if (!replyController_) {
        replyController_ = KQPostReplyViewController::initWithIdentifyId(identifyModel_.identifyId, 0);
        replyController_->setDelegate(
            std::static_pointer_cast<KQPostReplyViewControllerDelegate>(kit::sharedFrom(this)));
        replyController_->setTopViewController(weak_from_this());
    }
    return replyController_;
}

// The title set here is a starting value; updateOperateButton chooses title, width and visibility
// from the request's state.
std::shared_ptr<kit::Button> XQIdentifyDetailViewController::operateButton()
{
    if (!operateButton_) {
        operateButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        operateButton_->setFrame({0, 0, 70, 30});
        operateButton_->layer().setCornerRadius(4);
        operateButton_->layer().setBorderWidth(1);
        operateButton_->layer().setBorderColor(XQTheme::theme);
        operateButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        operateButton_->titleLabel()->setFont(kit::Font::named("PingFangSC-Regular", 14));
        operateButton_->setTitle(std::string("我要鉴定"), kit::ControlState::normal);
        std::weak_ptr<XQIdentifyDetailViewController> weak = kit::sharedFrom(this);
        operateButton_->addTarget(
            kit::weakAction(weak, &XQIdentifyDetailViewController::operateButtonTaped),
            kit::ControlEvents::touchUpInside);
    }
    return operateButton_;
}

std::shared_ptr<kit::Label> XQIdentifyDetailViewController::userNameLabel()
{
    if (!userNameLabel_) {
        userNameLabel_ = kit::Label::create({0, 2, 132, 21});
        userNameLabel_->setFont(kit::Font::systemFont(15));
        userNameLabel_->setTextColor(XQTheme::black);
    }
    return userNameLabel_;
}

std::shared_ptr<kit::Label> XQIdentifyDetailViewController::timeLabel()
{
    if (!timeLabel_) {
        timeLabel_ = kit::Label::create({0, 24, 80, 16});
        timeLabel_->setFont(kit::Font::systemFont(12));
        timeLabel_->setTextColor(XQTheme::lightGrayText);
    }
    return timeLabel_;
}

// Creates the window on demand. Code that merely hides it tests alertView_ directly, so that
// hiding does not first create a window.
std::shared_ptr<kit::Window> XQIdentifyDetailViewController::alertView()
{
    if (!alertView_)
        alertView_ = kit::Window::create(kit::Screen::mainScreen().bounds());
    return alertView_;
}

void XQIdentifyDetailViewController::viewDidLoad()
{
    // The list base pages the detail; this screen shows no table.
    XQPageableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setDonotAddRefresh(true);
    // This only describes the paged request: page size, identification and an empty cursor for the
    // start. Sending waits for webViewDidFinishLoad.
    registerPageationMethodClass<ATIdentifyDetailFacade, ATIdentifyDetailResult>(
        {{"limit", kDetailPageLimit}, {"identifyId", identifyModel_.identifyId}, {"lastId", ""}});
    setupNavigationBar();
    view()->addSubview(webView());
    // The address must pass two tests before it is loaded: an http or https scheme, and an origin
    // the bridge accepts. Failing either one shows the failure label, and the native parts are
    // still set up below.
    std::string url = templateUrl();
    if (!detailIsHttpUrl(url)) {
        kit::log::warning("identify detail: the template address is not http or https");
        showLoadFailure();
    } else if (!XQIdentifyDetailViewController::isBridgeOrigin(url, XQIdentifyDetailViewController::originOfUrl(url))) {
        // A page that could never talk to the app would stay empty.
        kit::log::warning("identify detail: the template's origin cannot call the app");
        showLoadFailure();
    } else {
        webView()->loadRequest(kit::URLRequest::requestWithURL(url));
    }
    registerPageHandlers();
    std::weak_ptr<XQIdentifyDetailViewController> weak = kit::sharedFrom(this);
    // The observer holds the screen weakly, so a notification that arrives after the screen is
    // gone does nothing.
    questionedToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        "identifyResultsQuestionedOK", [weak](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->identifyResultsQuestionedOK(note.userInfo);
        });
    // Added after the web view so that the composer lies above it; in the other order the page
    // would cover its bars.
    view()->addSubview(replyController()->view());
    // The composer draws only its bars over the page.
    replyController()->view()->setBackgroundColor(kit::Color::clearColor());
}

// Tests the fields and not the accessors, because layout must not create the web view or the
// composer as a side effect.
void XQIdentifyDetailViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    if (webView_)
        webView_->setFrame(view()->bounds());
    if (replyController_)
        replyController_->placeInHost();
}

// The composer is told when its owner appears and disappears, and the two calls have to stay
// paired with viewWillDisappear.
void XQIdentifyDetailViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle);
    replyController()->ownerWillAppear();
}

void XQIdentifyDetailViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->setToolbarHidden(true, false);
    replyController()->ownerWillDisappear();
}

void XQIdentifyDetailViewController::setupNavigationBar()
{
    std::weak_ptr<XQIdentifyDetailViewController> weak = kit::sharedFrom(this);
    auto back = kit::BarButtonItem::makeWithImage(kit::Image::named("iocn_back"), kit::BarButtonItem::Style::plain,
                                                  [weak] {
                                                      auto self = weak.lock();
                                                      if (!self)
                                                          return;
                                                      XQAnalytics::recordEventValue("identifyDetail", "back");
                                                      self->tapBackButton();
                                                  });
    back->setTintColor(kit::Color::whiteColor());

    // The 35-point picture is centred in the 44-point box: (44 - 35) / 2 = 4.5. The badge ends at
    // x 37 and y 41.5, two points beyond the picture's right and lower edges, so it overlaps the
    // corner.
    auto avatarBox = kit::View::create({0, 0, 44, 44});
    headerImageView_ = kit::ImageView::create({0, 4.5, 35, 35});
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setClipsToBounds(true);
    headerImageView_->setImage(kit::Image::named("icon_header"));
    headerImageView_->setUserInteractionEnabled(true);
    vipImageView_ = kit::ImageView::create({27, 31.5, 10, 10});
    avatarBox->addSubview(headerImageView_);
    avatarBox->addSubview(vipImageView_);
    // An empty button of the box's full size, added last so that it lies over picture and badge
    // and takes taps on both.
    auto avatarButton = kit::Button::buttonWithType(kit::Button::Type::custom);
    avatarButton->setFrame({0, 0, 44, 44});
    avatarButton->addTarget(
        kit::weakAction(weak, &XQIdentifyDetailViewController::avatarTaped),
        kit::ControlEvents::touchUpInside);
    avatarBox->addSubview(avatarButton);

    const ATUsersModel& user = identifyModel_.userInfo;
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kit::Image::named("icon_header");
    options.round = true;
    options.color = kit::Color::whiteColor();
    KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(user.icon, {35, 35}), options);
    // Without a group there is no badge to load, so its view is hidden.
    if (!user.group.empty())
        KQUtil::groupsIconUrl(user, 10, vipImageView_);
    else
        vipImageView_->setHidden(true);

    auto nameBox = kit::View::create({0, 0, 80, 44});
    userNameLabel()->setText(user.userName);
    timeLabel()->setText(identifyModel_.formatTime);
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    double pixelsWide = screen.width * kit::Screen::mainScreen().scale();
    double pixelsHigh = screen.height * kit::Screen::mainScreen().scale();
    // On screens of 640 by 960 or 640 by 1136 pixels the name label keeps its fixed width of 132,
    // so a long name cannot push the bar's other items away. A screen of 320 by 568 points at
    // scale 2 gives 640 by 1136 and falls in this case.
    bool keepsWidth = pixelsWide == 640 && (pixelsHigh == 960 || pixelsHigh == 1136);
    if (!keepsWidth) {
        // The bound of 1000 is wide enough to measure a name at its natural width; the label is
        // then made exactly that wide.
        kit::Size fit = userNameLabel()->sizeThatFits({1000, 21});
        userNameLabel()->setFrame({0, 2, fit.width, 21});
    }
    kit::Size timeFit = timeLabel()->sizeThatFits({1000, 16});
    timeLabel()->setFrame({0, 24, timeFit.width, timeFit.height});
    nameBox->addSubview(userNameLabel());
    nameBox->addSubview(timeLabel());

    navigationItem().setLeftBarButtonItems(
        {back, kit::BarButtonItem::makeWithCustomView(avatarBox), kit::BarButtonItem::makeWithCustomView(nameBox)});
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(0), kit::BarButtonItem::makeWithCustomView(operateButton())});
    // Runs before the detail has arrived, so the button is first set from the model the screen was
    // opened with and again by parseResultList.
    updateOperateButton();
}

// Does nothing for a visitor who is not signed in.
void XQIdentifyDetailViewController::avatarTaped()
{
    if (!KQUserManager::sharedInstance().isLogin())
        return;
    pushScreen(ScreenRouter::shared().make(XQMyPageRoute{.userId = identifyModel_.userInfo.userId}));
}

// Accepts a null screen, so callers can pass the router's result on without testing it.
void XQIdentifyDetailViewController::pushScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    if (auto navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

// --- Operate button ------------------------------------------------------------------------------------

bool XQIdentifyDetailViewController::isOwner() const
{
    auto& users = KQUserManager::sharedInstance();
    if (!users.isLogin())
        return false;
    const ATIdentifyModel& request = operateModel();
    return request.userInfo.userId != 0 && users.getUserInfo().userId == request.userInfo.userId;
}

// Prefers the fetched detail and falls back to the model given at creation. The reference may
// point into identifyDetailModel_, which a first-page answer overwrites, so it must not be kept
// across a reload.
const ATIdentifyModel& XQIdentifyDetailViewController::operateModel() const
{
    return identifyDetailModel_ ? identifyDetailModel_->detail : identifyModel_;
}

// Chooses the button from the request's question value, ownership, expert flag and reset time.
// Until the detail arrives, the last two count as 0, so an owner whose question is 0 sees no
// button at first. If the detail then brings a reset time of 5, the button appears as "提醒鉴定师", 90
// points wide.
void XQIdentifyDetailViewController::updateOperateButton()
{
    auto button = operateButton();
    bool owner = isOwner();
    int32_t expert = identifyDetailModel_ ? identifyDetailModel_->isExpert : 0;
    int32_t resetTime = identifyDetailModel_ ? identifyDetailModel_->resetTime : 0;
    // Unhides the button and changes its size but keeps its origin. Hiding is done separately in
    // the branches, so a button hidden earlier comes back here.
    auto show = [&](const std::string& title, double width) {
        button->setHidden(false);
        button->setTitle(title, kit::ControlState::normal);
        kit::Rect frame = button->frame();
        frame.size = {width, 30};
        button->setFrame(frame);
    };
    switch (operateModel().question) {
    case 0:
        if (!owner)
            show("我要鉴定", 70);
        else if (resetTime != 0)
            show("提醒鉴定师", 90);
        else
            button->setHidden(true);
        break;
    case 1:
    case 2:
        if (owner || expert != 0)
            button->setHidden(true);
        else
            show("我要鉴定", 70);
        break;
    case 3:
        if (expert == 0)
            show(owner ? "补全信息" : "我要鉴定", 70);
        break;
    default: break;
    }
}

// Repeats the decision of updateOperateButton: an owner supplies missing photos when question is 3
// and sends a reminder when it is 0; the remaining cases open the verdict form. A new question
// value has to be handled in both methods.
void XQIdentifyDetailViewController::operateButtonTaped()
{
    bool owner = isOwner();
    auto self = kit::sharedFrom(this);
    const int32_t question = operateModel().question;
    if (question == 3 && owner) {
        XQAnalytics::recordEventValue("identifyDetail", "supplyPhoto");
        auto form = XQRequestIdentifyViewController::initWithIdentifyModel(operateModel(), identifyType_);
        // As delegate this screen hears through dismissed that the form has closed, and reloads.
        form->setDelegate(std::static_pointer_cast<XQIdentifyViewControllerDelegate>(self));
        KQUtil::presentControlelr(form, self);
        return;
    }
    if (question == 0 && owner) {
        XQAnalytics::recordEventVersion2Value("identifyDetail", "remind");
        KQUtil::showHud(view());
        std::weak_ptr<XQIdentifyDetailViewController> weak = self;
        ATIdentifyResetTimeFacade().resetTimeidentifyId(
            identifyModel_.identifyId, [weak](std::shared_ptr<ATIdentifyResetTimeResult> result,
                                              std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
                auto s = weak.lock();
                if (!s)
                    return;
                KQUtil::hideHud(s->view());
                // Success needs a result with status 200. Otherwise the server's message is shown,
                // or the transport error's text when there was no result; an empty message shows
                // nothing.
                if (!result || result->status != 200) {
                    std::string message = result ? result->msg
                                                 : (error ? error->localizedDescription() : std::string());
                    if (!message.empty())
                        KQUtil::showText(message, s->view());
                    return;
                }
                // Reloads so that the button and the page follow the server's new reset time.
                s->requestFirstPage();
                auto alert = kit::AlertView::makeWithTitle(
                    std::string("提醒成功"), std::string("本帖会置顶显示并优先鉴定"), {}, std::string("确定"));
                s->lastAlert_ = alert;
                alert->show();
            });
        return;
    }
    XQAnalytics::recordEventValue("identifyDetail", "replyIdentify");
    auto form = XQIdentifyViewController::initWithIdentifyId(identifyModel_.identifyId, identifyType_);
    form->setDelegate(std::static_pointer_cast<XQIdentifyViewControllerDelegate>(self));
    // The flag is true only when the detail has arrived and marks the user as an expert; a tap
    // before that opens the form with false.
    form->setIsIdentifier(identifyDetailModel_ && identifyDetailModel_->isExpert != 0);
    KQUtil::presentControlelr(form, self);
}

// The scroll cannot happen yet, because the new height is unknown. The flag is picked up in
// processOriginResponse once the page has drawn the new data and reported its height.
void XQIdentifyDetailViewController::dismissed(uint32_t, int32_t)
{
    needScroll_ = true;
    requestFirstPage();
}

// For a page of 2000 points on a 667-point screen, the offset is 2000 - 333.5 = 1666.5 when there
// are replies, and 2000 - 667 + 150 = 1483 when there are none. Before the page has reported a
// height there is nothing to work from, so the call is ignored.
void XQIdentifyDetailViewController::scrollToReply()
{
    if (contentHeight_ <= 0 || !webView_)
        return;
    double screen = detailScreenHeight();
    double y = haveReply_ ? contentHeight_ - screen / 2 : contentHeight_ - screen + 150;
    webView_->scrollView()->setContentOffset({0, y}, true);
}

void XQIdentifyDetailViewController::bottomReplyButtonTaped()
{
    scrollToReply();
}

// Hands the new reply to the page, which adds it without a reload and answers with its position.
// Missing data is sent as a null value.
void XQIdentifyDetailViewController::replyFinished(const std::optional<kit::Json>& data)
{
    std::weak_ptr<XQIdentifyDetailViewController> weak = kit::sharedFrom(this);
    bridge_->send("addIdentifyOneReply", data.value_or(kit::Json()), webView().get(),
                  [weak](const Vantle::Reply& reply) {
                      auto self = weak.lock();
                      if (!self || !reply)
                          return;
                      auto position = KQUtil::parseStringToJson(*reply);
                      if (!position || !position->is_number())
                          return;
                      // Clearing waits for a numeric answer from the page, so the typed text is
                      // kept when the page did not confirm the reply.
                      self->replyController()->clearText();
                      // Places the reported position 48 points above the lower screen edge.
                      // Position 1500 on a 667-point screen gives 1500 - 667 + 48 = 881, and 1500
                      // - 881 = 619, which is 667 - 48.
                      double y = position->get<double>() - detailScreenHeight() + 48;
                      self->webView()->scrollView()->setContentOffset({0, y}, true);
                  });
}

void XQIdentifyDetailViewController::identifyResultsQuestionedOK(const kit::Json& userInfo)
{
    std::string message = KQUtil::getStringElementForKey("msg", userInfo);
    if (!message.empty())
        KQUtil::showText(message, view());
}

// --- Hint overlay ----------------------------------------------------------------------------------------

void XQIdentifyDetailViewController::showHintOverlay()
{
    auto window = alertView();
    // Walks over a copy, because removing a view changes the window's own list during the loop.
    for (const auto& subview : std::vector<std::shared_ptr<kit::View>>(window->subviews()))
        subview->removeFromSuperview();
    kit::Rect bounds = window->bounds();
    auto shade = kit::View::create(bounds);
    shade->setBackgroundColor(kit::Color::blackColor());
    shade->setAlpha(0.45);
    window->addSubview(shade);
    std::weak_ptr<XQIdentifyDetailViewController> weak = kit::sharedFrom(this);
    // Both buttons share this action, so a tap on the hint closes the overlay just as a tap beside
    // it does.
    auto hide = kit::weakAction(weak, &XQIdentifyDetailViewController::hideHintOverlay);
    auto backdrop = kit::Button::buttonWithType(kit::Button::Type::custom);
    backdrop->setFrame(bounds);
    backdrop->addTarget(hide, kit::ControlEvents::touchUpInside);
    window->addSubview(backdrop);
    auto hint = kit::Button::buttonWithType(kit::Button::Type::custom);
    hint->setImage(kit::Image::named("identifyAlert"), kit::ControlState::normal);
    // Keeps 15 points free on the right: on a 375-point screen x is 375 - 15 - 115 = 245.
    hint->setFrame({bounds.size.width - 15 - 115, 69, 115, 125});
    hint->addTarget(hide, kit::ControlEvents::touchUpInside);
    window->addSubview(hint);
    window->makeKeyAndVisible();
}

// The window is hidden but kept, so a later showing can reuse it.
void XQIdentifyDetailViewController::hideHintOverlay()
{
    if (alertView_)
        alertView_->setHidden(true);
}

// --- Paging ------------------------------------------------------------------------------------------------

std::vector<kit::Object> XQIdentifyDetailViewController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATIdentifyDetailResult>();
    if (!page)
        return {};
    const ATIdentifyDetailModel& detail = page->data;
    // Stores the cursor from this answer for the next page request, so it has to be taken from
    // later pages as well as from the first.
    setLastId(detail.lastId);
    bool firstPage = currentPage() <= 1;
    // The request itself, the expert flag and the question list are taken from the first page
    // alone; later pages contribute replies and a cursor.
    if (firstPage) {
        identifyDetailModel_ = detail;
        identifyType_ = static_cast<uint32_t>(detail.detail.status);
        replyController()->setReplyNum(detail.detail.replyCount);
        if (detail.isIosAddImg != 0)
            showHintOverlay();
        quesitonList_ = detail.questionList;
        // Must follow the assignment of identifyDetailModel_, since the button is worked out from
        // it.
        updateOperateButton();
    }
    // An analysis with a non-zero reply id counts as a reply even when the list is empty. The flag
    // is not cleared here, so a later page without replies leaves it set, and scrollToReply
    // depends on it.
    if (!detail.reply.empty() || detail.analysis.identifyReplyId != 0)
        haveReply_ = true;
    std::vector<kit::Object> rows;
    for (const auto& reply : detail.reply)
        rows.emplace_back(std::make_shared<ATIdentifyReplyModel>(reply));
    return rows;
}

// Forwards the answer's "data" part unparsed, so the page can use fields that the native model
// does not read. An answer that is no object, or has no such part, is sent as a null value.
void XQIdentifyDetailViewController::processOriginResponse(const kit::LazyJson& answer)
{
    const kit::Json& response = *answer;
    kit::Json data = response.is_object() && response.contains("data") ? response["data"] : kit::Json();
    std::weak_ptr<XQIdentifyDetailViewController> weak = kit::sharedFrom(this);
    bridge_->send("loadIdentifyDetailData", data, webView().get(), [weak](const Vantle::Reply& reply) {
        auto self = weak.lock();
        if (!self || !reply)
            return;
        auto height = KQUtil::parseStringToJson(*reply);
        // A reply that is not a number leaves the last known height in place, and a pending scroll
        // stays pending.
        if (!height || !height->is_number())
            return;
        self->contentHeight_ = height->get<double>();
        if (self->needScroll_) {
            // Cleared before scrolling so that the jump happens once per closed form; otherwise
            // loading a further page would move the reader again.
            self->needScroll_ = false;
            self->scrollToReply();
        }
    });
}

// Takes away the loading footer that scrollViewDidScroll put under the page before it asked for
// more.
void XQIdentifyDetailViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    unloadFooterView();
}

void XQIdentifyDetailViewController::placeFooterUnderPage(XQFooterView& footer, kit::ScrollView& scroll)
{
    XQTemplatePage::placeFooterUnderPage(footer, scroll);
}

void XQIdentifyDetailViewController::removeFooter(const std::shared_ptr<XQFooterView>& footer)
{
    XQTemplatePage::removeFooter(footer);
}

bool XQIdentifyDetailViewController::isDraggedPastTheEnd(const kit::ScrollView& scroll)
{
    return XQTemplatePage::isDraggedPastTheEnd(scroll);
}

void XQIdentifyDetailViewController::setupFooterView()
{
    placeFooterUnderPage(*footerView(), *webView()->scrollView());
}

void XQIdentifyDetailViewController::unloadFooterView()
{
    removeFooter(footerView());
}

// Does nothing because the web page draws the rows, which reach it through processOriginResponse.
void XQIdentifyDetailViewController::reloadData() {}

// Scrolling calls this many times during one drag. The two request flags keep a further page from
// being requested while an answer is pending, and hasNextPage ends the loading at the last page.
void XQIdentifyDetailViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (isRequestNextPage() || isRequestFirstPage() || !isDraggedPastTheEnd(scrollView) || !hasNextPage())
        return;
    setupFooterView();
    requestNextPage();
}

// --- Web view ----------------------------------------------------------------------------------------------

bool XQIdentifyDetailViewController::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                                kit::WebViewNavigationType type)
{
    return XQTemplatePage::decideNavigation(*bridge_, webView, request, type, templateUrl(), this);
}

void XQIdentifyDetailViewController::didFailLoadWithError(kit::WebView&, const kit::Error& error)
{
    kit::log::warning("identify detail: the template did not load: " + error.localizedDescription());
    showLoadFailure();
}

// The label is created once and then reused. Its frame is set again on each call, since the view
// may have changed size: a height of 667 puts the 40-point label at y 313.5, in the middle.
void XQIdentifyDetailViewController::showLoadFailure()
{
    if (!loadFailureLabel_) {
        loadFailureLabel_ = kit::Label::create();
        loadFailureLabel_->setText("页面加载失败，请稍后再试");
        loadFailureLabel_->setFont(kit::Font::systemFont(15));
        loadFailureLabel_->setTextColor(XQTheme::lightGrayText);
        loadFailureLabel_->setTextAlignment(kit::TextAlignment::center);
        view()->addSubview(loadFailureLabel_);
    }
    kit::Rect bounds = view()->bounds();
    loadFailureLabel_->setFrame({0, bounds.size.height / 2 - 20, bounds.size.width, 40});
    loadFailureLabel_->setHidden(false);
    // Views added since the label was created would otherwise cover it.
    view()->bringSubviewToFront(loadFailureLabel_);
}

// Starts the data flow. A template that loads after an earlier failure first takes the failure
// label away.
void XQIdentifyDetailViewController::webViewDidFinishLoad(kit::WebView& webView)
{
    if (loadFailureLabel_)
        loadFailureLabel_->setHidden(true);
    kit::EdgeInsets insets{kDetailTopInset, 0, kBottomInset, 0};
    webView.scrollView()->setContentInset(insets);
    webView.scrollView()->setScrollIndicatorInsets(insets);
    // A page at its top starts under the navigation bar.
    if (webView.scrollView()->contentOffset().y <= 0)
        webView.scrollView()->setContentOffset({0, -kDetailTopInset});
    // The first point at which the page can receive loadIdentifyDetailData. Asking earlier could
    // bring an answer with no page ready to draw it.
    requestFirstPage();
    webView.evaluateJavaScript("document.body.style.fontFamily = 'PingFangSC-Light'");
}

// --- Page events ---------------------------------------------------------------------------------------------

void XQIdentifyDetailViewController::showImages(const std::vector<std::string>& urls, int32_t index,
                                                std::vector<ATImageModel> models)
{
    if (urls.empty())
        return;
    auto browser = models.empty() ? VQBPhotoBrowser::initWithPhotoURLs(urls, 0)
                                  : VQBPhotoBrowser::initWithPhotoURLs(urls, 1, std::move(models));
    browser->displayActionButton = true;
    browser->displayArrowButton = true;
    browser->displayCounterLabel = true;
    browser->usePopAnimation = true;
    browser->displayDoneButton = false;
    browser->setInitialPageIndex(static_cast<size_t>(std::max(0, index)));
    presentViewController(browser, true);
}

// Connects the page's events to native actions. The bridge belongs to this screen and stores the
// handlers, so they capture it weakly and give up when it is gone. Handlers that take a completion
// named done must call it, because the page waits for their answer.
void XQIdentifyDetailViewController::registerPageHandlers()
{
    std::weak_ptr<XQIdentifyDetailViewController> weak = kit::sharedFrom(this);
    bridge_->on("log", [](const kit::Json& payload) {
        // The payload comes from the page and can have any length, so it is cut before it is
        // logged.
        kit::log::info("log:" + cutLogText(kit::json::compact(payload), kLogLimit));
    });
    bridge_->onAsync("showContentImages", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue("identifyDetail", "enterInfoPhoto");
        auto images = KQUtil::getElementForKey("images", payload);
        if (!images || !images->is_array())
            return;
        // Only web addresses are shown; the page's index names its own list, so it is moved to the
        // same picture among those kept (the next kept one when it named a dropped entry).
        const int32_t asked = detailIntOf(payload, "index");
        std::vector<std::string> urls;
        int32_t shown = 0;
        // For the entries web, other, web and index 2, one address has been kept when the loop
        // reaches 2, so the picture shown is 1. Index 1 names the dropped entry and also gives 1,
        // the next kept picture.
        for (size_t i = 0; i < images->size(); ++i) {
            if (static_cast<int64_t>(i) == asked)
                shown = static_cast<int32_t>(urls.size());
            const auto& image = (*images)[i];
            if (image.is_string() && detailIsHttpUrl(image.get<std::string>()))
                urls.push_back(image.get<std::string>());
        }
        // Covers a dropped entry at the end: for web, other and index 1 the loop gives 1, but one
        // address is kept, so the index comes down to 0.
        if (!urls.empty())
            shown = std::min(shown, static_cast<int32_t>(urls.size()) - 1);
        self->showImages(urls, shown, {});
    });
    bridge_->onAsync("showImagesHaveTags", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue("identifyDetail", "enterICommentPhoto");
        // Unlike in showContentImages, the list arrives here as a text that itself contains JSON,
        // so it has to be parsed once more.
        auto text = KQUtil::getElementForKey("images", payload);
        if (!text || !text->is_string())
            return;
        auto list = KQUtil::parseStringToJson(text->get<std::string>());
        if (!list || !list->is_array())
            return;
        std::vector<std::string> urls;
        std::vector<ATImageModel> models;
        for (const auto& record : *list) {
            if (!record.is_object())
                continue;
            ATImageModel model;
            kit::classInfoOf<ATImageModel>()->decode(&model, record);
            if (!detailIsHttpUrl(model.url))
                continue;
            // Address and model are added together, which keeps the two lists equal in length and
            // order. The address is copied first, because the next line moves the model away.
            urls.push_back(model.url);
            models.push_back(std::move(model));
        }
        self->showImages(urls, detailIntOf(payload, "index"), std::move(models));
    });
    bridge_->onAsync("zan", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue("identifyDetail", "praise");
        // The answer may arrive after the screen is closed, so the request callback holds the
        // screen weakly too.
        std::weak_ptr<XQIdentifyDetailViewController> inner = self;
        ATIdentifyLightFacade().lightidentifyReplyId(
            detailIntOf(payload, "identifyReplyId"), detailIntOf(payload, "identifyId"),
            [inner, done](std::shared_ptr<ATIdentifyLightResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
                // Status 0 stands for a request that brought no result, for example after a
                // network failure.
                int64_t status = result ? result->status : 0;
                if (auto s = inner.lock(); s && status != 200) {
                    std::string message = result ? result->msg : (error ? error->localizedDescription() : "");
                    if (!message.empty())
                        KQUtil::showText(message, s->view());
                }
                // The page hears what the server said, so it never counts a refused like.
                done(detailStatusAnswer(status));
            });
    });
    bridge_->onAsync("gotoUserInfo", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue("identifyDetail", "avatar");
        self->pushScreen(ScreenRouter::shared().make(XQMyPageRoute{.userId = detailIntOf(payload, "userId")}));
    });
    bridge_->onAsync("replyUser", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (!weak.lock())
            return;
        XQAnalytics::recordEventValue("identifyDetail", "reply");
        // Id and name are copied out now, because the payload is only a reference and the reply
        // starts after a delay.
        int32_t replyId = detailIntOf(payload, "identifyReplyId");
        std::string name = KQUtil::getStringElementForKey("username", payload);
        kit::RunLoop::main().schedule(kit::Clock::now() + kReplyDelay, [weak, replyId, name] {
            // Checked again after the delay, as the screen may have been closed meanwhile.
            if (auto self = weak.lock())
                self->replyController()->replyIdentifyWithReplyId(replyId, name);
        });
    });
    bridge_->onAsync("share", [weak](kit::WebView*, const kit::Json&, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue("identifyDetail", "share");
        const ATIdentifyModel& model = self->identifyModel_;
        // The first picture's address goes along with the share. The test for an empty list is
        // needed because front() on an empty vector is undefined.
        XQShareViewController::sharedInstance()->configShareWithIdentifyId(
            model.identifyId, model.title, model.content, model.images.empty() ? "" : model.images.front().url);
    });
    bridge_->onAsync("deleteReply", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        auto self = weak.lock();
        if (!self)
            return;
        kit::log::info("deleteReply:" + cutLogText(kit::json::compact(payload), kLogLimit));
        std::weak_ptr<XQIdentifyDetailViewController> inner = self;
        // The reply id comes from the page, while the identification id is this screen's own.
        ATIdentifyDelReplyFacade().delReplyidentifyReplyId(
            detailIntOf(payload, "replyId"), self->identifyModel_.identifyId,
            [inner, done](std::shared_ptr<ATIdentifyDelReplyResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
                std::string message = result ? result->msg : (error ? error->localizedDescription() : "");
                // The message needs a living screen, but the answer to the page below does not
                // depend on it.
                if (auto s = inner.lock(); s && !message.empty())
                    KQUtil::showText(message, s->view());
                // A refused delete is answered too, so the page keeps the reply and stops waiting.
                done(detailStatusAnswer(result ? result->status : 0));
            });
    });
    bridge_->onAsync("gotoGoodsDetail", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventValue("identifyDetail", "goods");
        self->pushScreen(ScreenRouter::shared().make(XQGoodsDetailRoute{
            .goodsId = detailIntOf(payload, "goodsId"), .title = KQUtil::getStringElementForKey("title", payload)}));
    });
    bridge_->onAsync("showResultsQuestioned", [weak](kit::WebView*, const kit::Json&, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        XQAnalytics::recordEventVersion2Value("identifyDetail", "question");
        if (!self->actionSheetView_) {
            self->actionSheetView_ = kit::create<XQActionSheetView>();
            // The id and the question list both come from the first page, where parseResultList
            // stored them.
            self->actionSheetView_->identifyId = self->identifyDetailModel_
                                                     ? self->identifyDetailModel_->detail.identifyId
                                                     : 0;
            self->actionSheetView_->resultsQuestionedArray = self->quesitonList_;
        }
        self->actionSheetView_->configShareWithStyle(XQActionSheetStyle::questionIdentifyResult, nullptr);
    });
}
