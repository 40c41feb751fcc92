/*
 * Shows a topic's expanded header: a native author row on top, a template web page in the middle
 * and a share bar at the bottom. viewDidLoad builds the three parts and registers the page's
 * handlers. Data goes to the page once, when it first finishes loading; calls from the page arrive
 * as navigation requests, which decideNavigation checks against the loaded template's origin
 * before the bridge gets them. Jumps, pictures, links and the avatar and close taps go on to a
 * weakly held delegate, if it still exists. Sharing first fetches the cover as a thumbnail, with
 * sharing_ keeping a second tap out meanwhile.
 */
#include "Controller/Forum/XQForumHeaderViewController.h"

#include <algorithm>
#include <cctype>

#include "ui/XQTemplatePage.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilJson.h"
#include "core/Vantle.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "View/Base/XQTrendShareService.h"
#include "kit/base/WeakAction.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kWebHeaderAuthorRow = 68;
constexpr double kWebHeaderShareBar = 55;
constexpr double kWebHeaderShareSide = 35;
constexpr double kWebHeaderArrowY = 23;
constexpr double kWebHeaderCoverSide = 90;

// "scheme://host[:port]" of an address in lower case; empty when it has none.
std::string webHeaderOrigin(const std::string& url)
{
    auto scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return {};
    auto end = url.find_first_of("/?#", scheme + 3);
    std::string origin = url.substr(0, end == std::string::npos ? url.size() : end);
    if (auto at = origin.rfind('@'); at != std::string::npos && at > scheme)
        origin.erase(scheme + 3, at - scheme - 2);
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin.size() > scheme + 3 ? origin : std::string();
}

// The host of an address without its port.
std::string webHeaderHost(const std::string& url)
{
    std::string origin = webHeaderOrigin(url);
    auto start = origin.find("://");
    if (start == std::string::npos)
        return {};
    std::string host = origin.substr(start + 3);
    if (auto port = host.rfind(':'); port != std::string::npos && host.find(']') == std::string::npos)
        host.resize(port);
    return host;
}

bool webHeaderIsHttp(const std::string& url)
{
    std::string origin = webHeaderOrigin(url);
    return origin.starts_with("http://") || origin.starts_with("https://");
}

bool webHeaderIsBridgeAddress(const std::string& url)
{
    // Seven characters are the length of "vantle:"; a shorter address simply does not match, and
    // case is ignored.
    std::string head = url.substr(0, 7);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head == "vantle:";
}

std::string webHeaderTemplateUrl()
{
    auto config = XQDefaultModel::sharedInstance().iniModel();
    return config ? config->postsHeaderUrl : std::string();
}

} // namespace

// The closed list of page types that gotoDetailFromNews passes to the delegate; matching is exact,
// case included. A new type must be added here, or its jumps are dropped without a message.
bool XQForumHeaderViewController::isKnownJumpType(const std::string& type)
{
    return type == "news" || type == "posts" || type == "forum" || type == "clockIn";
}

std::shared_ptr<XQForumHeaderViewController> XQForumHeaderViewController::initWithModel(const ATForumModel& model)
{
    return kit::create<XQForumHeaderViewController>(model);
}

XQForumHeaderViewController::XQForumHeaderViewController(ATForumModel model)
    : vantle_(std::make_shared<Vantle>()), forumModel_(std::move(model))
{}

XQForumHeaderViewController::~XQForumHeaderViewController()
{
    // Tests the field rather than calling webView(), which would create a web view just to destroy
    // it. Clearing the delegate means a web view that outlives this controller does not call back
    // into it.
    if (webView_)
        webView_->setDelegate({});
}

std::shared_ptr<XQUserAvatorView> XQForumHeaderViewController::headerImageView()
{
    // Written out instead of using the macro below because the delegate has to be set.
    // shared_from_this needs an object already held by a shared_ptr, so this must not be called
    // from the constructor.
    if (!headerImageView_) {
        headerImageView_ = XQUserAvatorView::create();
        headerImageView_->setDelegate(std::dynamic_pointer_cast<XQUserAvatorViewDelegate>(shared_from_this()));
    }
    return headerImageView_;
}

// Defines an accessor that fills the field of the same name plus an underscore on first use and
// returns that object afterwards. The make expression is evaluated only while the field is empty,
// so a view exists only once it has been asked for.
#define KIV_HEADER_LAZY(Type, name, make)                                                                              \
    std::shared_ptr<Type> XQForumHeaderViewController::name()                                                          \
    {                                                                                                                  \
        if (!name##_)                                                                                                  \
            name##_ = make;                                                                                            \
        return name##_;                                                                                                \
    }
KIV_HEADER_LAZY(kit::Label, userNameLabel, kit::Label::create())
KIV_HEADER_LAZY(kit::Label, createTimeLabel, kit::Label::create())
KIV_HEADER_LAZY(kit::Label, readLabel, kit::Label::create())
KIV_HEADER_LAZY(kit::Label, postsLabel, kit::Label::create())
KIV_HEADER_LAZY(kit::WebView, webView, kit::WebView::create())
KIV_HEADER_LAZY(kit::View, shareView, kit::View::create())
KIV_HEADER_LAZY(kit::Button, closeButton, kit::create<kit::Button>())
KIV_HEADER_LAZY(kit::ImageView, closeArrow, kit::ImageView::createWithImage(kit::Image::named("forumHeaderClose")))
KIV_HEADER_LAZY(kit::View, line, kit::View::create())
KIV_HEADER_LAZY(kit::Button, weichatButton, kit::create<kit::Button>())
KIV_HEADER_LAZY(kit::Button, momentButton, kit::create<kit::Button>())
KIV_HEADER_LAZY(kit::Button, sinaButton, kit::create<kit::Button>())
KIV_HEADER_LAZY(kit::Button, qqButton, kit::create<kit::Button>())
#undef KIV_HEADER_LAZY

void XQForumHeaderViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
    shareView()->setBackgroundColor(kit::Color::whiteColor());
    // The web view is added to the page here, before setUPConstraints adds the native views, so
    // those lie above it.
    setupWebView();
    // 38 is also the side setUPConstraints gives the avatar; the two must change together.
    headerImageView()->fillModel(38, 1, forumModel_.userInfo);
    userNameLabel()->setText(forumModel_.userInfo.userName);
    createTimeLabel()->setText(forumModel_.formatTime + " 创建");
    readLabel()->setText(std::to_string(forumModel_.readCount) + " 浏览");
    postsLabel()->setText(std::to_string(forumModel_.postsCount) + " 发帖");
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    closeButton()->addTarget(kit::weakAction(weak, &XQForumHeaderViewController::closeHeader),
                             kit::ControlEvents::touchUpInside);
    closeButton()->titleLabel()->setFont(kit::Font::systemFont(15));
    closeButton()->setTitle(" 收起", kit::ControlState::normal);
    closeButton()->setTitleColor(XQTheme::headerCloseTitle, kit::ControlState::normal);
    setUPConstraints();
    registerEvents();
}

void XQForumHeaderViewController::setupWebView()
{
    auto size = kit::Screen::mainScreen().bounds().size;
    auto web = webView();
    web->setBackgroundColor(kit::Color::whiteColor());
    // Fills the space between the author row and the share bar. On a screen 800 high with a
    // navigation bar of 64, the web view starts at 68 and is 800 - 64 - 68 - 55 = 613 high.
    web->setFrame({0, kWebHeaderAuthorRow, size.width,
                   size.height - XQTheme::navigationBarHeight - kWebHeaderAuthorRow - kWebHeaderShareBar});
    web->setDelegate(std::dynamic_pointer_cast<kit::WebViewDelegate>(shared_from_this()));
    // A missing or non-web address loads nothing; the band stays white.
    std::string url = webHeaderTemplateUrl();
    if (webHeaderIsHttp(url)) {
        // The page may call the app from the origin it was loaded from, whatever the configuration
        // says later.
        loadedTemplateUrl_ = url;
        web->loadRequest(kit::URLRequest::requestWithURL(url));
    }
    view()->addSubview(web);
}

void XQForumHeaderViewController::setUPConstraints()
{
    userNameLabel()->setFont(kit::Font::systemFont(15));
    createTimeLabel()->setFont(XQTheme::fontRegular(14));
    createTimeLabel()->setTextColor(XQTheme::grayText);
    readLabel()->setFont(kit::Font::systemFont(14));
    readLabel()->setTextColor(XQTheme::lightGrayText);
    postsLabel()->setFont(kit::Font::systemFont(14));
    postsLabel()->setTextColor(XQTheme::lightGrayText);
    struct HeaderShareButton {
        std::shared_ptr<kit::Button> button;
        const char* image;
        int64_t tag;
    };
    // The tag is the share target that shareTaped passes on. It does not follow the position: the
    // third button in the row sends 4 and the fourth 3.
    const HeaderShareButton buttons[] = {{weichatButton(), "share_weixin", 1},
                                         {momentButton(), "share_memont", 2},
                                         {sinaButton(), "share_weibo", 4},
                                         {qqButton(), "share_qq", 3}};
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    for (const auto& entry : buttons) {
        entry.button->setImage(kit::Image::named(entry.image), kit::ControlState::normal);
        entry.button->setTag(entry.tag);
        std::weak_ptr<kit::Button> weakButton = entry.button;
        entry.button->addTarget(
            [weak, weakButton] {
                auto header = std::static_pointer_cast<XQForumHeaderViewController>(weak.lock());
                if (header && weakButton.lock())
                    header->shareTaped(weakButton.lock());
            },
            kit::ControlEvents::touchUpInside);
    }
    line()->setBackgroundColor(XQTheme::line);

    auto root = view();
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{
             headerImageView(), userNameLabel(), createTimeLabel(), readLabel(), postsLabel(), shareView()})
        root->addSubview(v);
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{
             line(), sinaButton(), weichatButton(), momentButton(), qqButton(), closeArrow(), closeButton()})
        shareView()->addSubview(v);

    double width = kit::Screen::mainScreen().bounds().size.width;
    // a is the outer margin, b the gap between share buttons and x the left edge of the arrow. At
    // width 375 the 35-wide buttons start at 40, 100, 160 and 220 and end at 255, and the arrow
    // starts at 283. At 320 they start at 25, 80, 135 and 190 and end at 225, with the arrow at
    // 242.
    double a = width > 320 ? 40 : 25;
    double b = width > 320 ? 25 : 20;
    double x = width > 320 ? width - 92 : width - 78;
    auto avatar = std::static_pointer_cast<kit::View>(headerImageView());
    auto bar = shareView();
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.width().height().equalTo(38.0);
        make.left().equalTo(root).offset(15);
        make.top().equalTo(root).offset(15);
    });
    kit::makeConstraints(userNameLabel(), [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatar).offset(-2);
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
    });
    kit::makeConstraints(createTimeLabel(), [&](kit::ConstraintMaker& make) {
        make.bottom().equalTo(avatar).offset(3);
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
    });
    kit::makeConstraints(readLabel(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(root).offset(-15);
        make.top().equalTo(std::static_pointer_cast<kit::View>(userNameLabel()));
    });
    kit::makeConstraints(postsLabel(), [&](kit::ConstraintMaker& make) {
        make.right().equalTo(root).offset(-15);
        make.bottom().equalTo(std::static_pointer_cast<kit::View>(createTimeLabel()));
    });
    kit::makeConstraints(bar, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(width);
        make.height().equalTo(kWebHeaderShareBar);
        make.right().equalTo(root);
        make.bottom().equalTo(root);
    });
    kit::makeConstraints(line(), [&](kit::ConstraintMaker& make) {
        make.width().equalTo(width);
        make.height().equalTo(0.5);
        make.right().equalTo(bar);
        make.top().equalTo(bar);
    });
    auto wechat = std::static_pointer_cast<kit::View>(weichatButton());
    kit::makeConstraints(wechat, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(bar).offset(10);
        make.width().height().equalTo(kWebHeaderShareSide);
        make.left().equalTo(bar).offset(a);
    });
    std::shared_ptr<kit::View> previous = wechat;
    for (const auto& next : {momentButton(), sinaButton(), qqButton()}) {
        kit::makeConstraints(next, [&](kit::ConstraintMaker& make) {
            make.top().equalTo(wechat);
            make.width().height().equalTo(kWebHeaderShareSide);
            make.left().equalTo(kit::rightAnchor(previous)).offset(b);
        });
        // Moves on only after the constraint is made, since each button hangs on the right edge of
        // the one before; moved earlier, a button would be tied to itself.
        previous = next;
    }
    kit::makeConstraints(closeButton(), [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(std::static_pointer_cast<kit::View>(qqButton()));
        make.right().equalTo(bar).offset(-a);
    });
    // The arrow gets a frame rather than constraints, because closeArrowAnimation moves it by
    // changing that frame.
    closeArrow()->setFrame({x, kWebHeaderArrowY, 17, 11});

    // The buttons are hidden but stay in the layout, as the close button takes its vertical centre
    // from qqButton.
    if (XQDefaultModel::sharedInstance().appStoreVerify() == 1) {
        for (const auto& button : {weichatButton(), momentButton(), sinaButton(), qqButton()})
            button->setHidden(true);
    }
}

void XQForumHeaderViewController::registerEvents()
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Looks the delegate up at each call, through a weak controller, so a handler run after either
    // has gone does nothing. This controller owns vantle_, which keeps the handlers; a strong
    // capture would form a cycle.
    auto owner = [weak]() -> std::shared_ptr<XQForumHeaderViewControllerDelegate> {
        auto header = std::static_pointer_cast<XQForumHeaderViewController>(weak.lock());
        return header ? header->delegate_.lock() : nullptr;
    };
    // None of the handlers answers the page.
    vantle_->onAsync("gotoDetailFromNews", [owner](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        // The payload comes from the page, so its type is tested before use, and an unknown kind
        // or an id below 1 is dropped without an answer.
        auto type = KQUtil::getElementForKey("type", payload);
        if (!type || !type->is_string())
            return;
        int64_t id = KQUtil::getIntElementForKey("id", payload);
        if (!isKnownJumpType(type->get<std::string>()) || id < 1)
            return;
        if (auto delegate = owner())
            delegate->jumpOtherController(type->get<std::string>(), id);
    });
    vantle_->onAsync("showContentImages", [owner](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto images = KQUtil::getElementForKey("images", payload);
        if (!images || !images->is_array())
            return;
        std::vector<std::string> urls;
        for (const auto& image : *images) {
            // Every picture must be a web address; one that is not spoils the list's indices.
            if (!image.is_string() || !webHeaderIsHttp(image.get<std::string>()))
                return;
            urls.push_back(image.get<std::string>());
        }
        // The index must point into the list: with three pictures 0 to 2 pass, while 3, -1 and an
        // empty list are dropped.
        int64_t index = KQUtil::getIntElementForKey("index", payload);
        if (urls.empty() || index < 0 || index >= static_cast<int64_t>(urls.size()))
            return;
        if (auto delegate = owner())
            delegate->showPhotoBrowser(urls, index);
    });
    vantle_->onAsync("log", [](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (payload.is_null())
            return;
        // The limit is compared with UTF-8 bytes. The ellipsis is added after the cut, so a
        // shortened line can be slightly longer than kLogLimit.
        std::string text = kit::json::compact(payload);
        if (text.size() > kLogLimit) // cut at the start of the character the limit falls in
            text = text.substr(0, kit::utf8Offset(text, kit::utf16Index(text, kLogLimit))) + "…";
        kit::log::info("vantlelog===============" + text);
    });
}

void XQForumHeaderViewController::closeArrowAnimation()
{
    // Puts the arrow back to 23 first, so a repeated call starts from the same place. It then
    // swings between 23 and 20, half a second each way, for as long as the animation runs.
    auto arrow = closeArrow();
    auto frame = arrow->frame();
    frame.origin.y = kWebHeaderArrowY;
    arrow->setFrame(frame);
    std::weak_ptr<kit::ImageView> weak = arrow;
    kit::ViewAnimation::animateWithDuration(
        0.5, 0, kit::ViewAnimationOptions::repeat | kit::ViewAnimationOptions::autoreverse, [weak] {
            if (auto view = weak.lock()) {
                auto moved = view->frame();
                moved.origin.y = 20;
                view->setFrame(moved);
            }
        });
}

// Each condition must hold: a call from a subframe fails on topFrame, and before a template has
// been requested every call fails on the empty address.
bool XQForumHeaderViewController::acceptsBridgeCallFrom(const std::string& pageUrl, bool topFrame) const
{
    // The top frame of the template's origin only, by the rule every template page shares, and the
    // template is the one the web view loaded, whatever the configuration says since.
    return topFrame && !loadedTemplateUrl_.empty() && XQTemplatePage::isHttpUrl(pageUrl) &&
           XQTemplatePage::isBridgeOrigin(loadedTemplateUrl_, XQTemplatePage::originOfUrl(pageUrl));
}

bool XQForumHeaderViewController::decideNavigation(kit::WebView& webView, const std::string& url,
                                                   kit::WebViewNavigationType type, const std::string& pageUrl,
                                                   bool topFrame)
{
    // Bridge addresses are handled before link clicks, so a clicked bridge link reaches the bridge
    // and not showWebView. They return false whether accepted or refused, as there is no page
    // behind them to load.
    if (webHeaderIsBridgeAddress(url)) {
        if (!acceptsBridgeCallFrom(pageUrl, topFrame)) {
            kit::log::warning("topic header: bridge call from another page or frame refused");
            return false;
        }
        // The origin was checked above; the bridge's own host check sees the same page.
        vantle_->webViewFromPageHost(&webView, url, webHeaderHost(pageUrl));
        return false;
    }
    // A clicked link never loads in the header. An address that is not http or https is dropped,
    // for instance one for mail or telephone.
    if (type == kit::WebViewNavigationType::linkClicked) {
        // The header's page stays; only a web address is handed on.
        if (webHeaderIsHttp(url))
            if (auto delegate = delegate_.lock())
                delegate->showWebView(url);
        return false;
    }
    // Everything else may load, the template's own first request among it; returning false here
    // would leave the band empty.
    return true;
}

bool XQForumHeaderViewController::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                             kit::WebViewNavigationType type)
{
    // The engine tells the frame that asks and the top frame's origin (the page's address when it
    // cannot tell the origin).
    const auto& frame = request.sourceFrame;
    return decideNavigation(webView, request.url, type, frame.origin.empty() ? webView.currentURL() : frame.origin,
                            frame.isTopFrame);
}

void XQForumHeaderViewController::webViewDidFinishLoad(kit::WebView& webView)
{
    if (isFinishLoad_)
        return;
    // Set before the send, so the topic's title and description go to the page once and later
    // finishes are ignored.
    isFinishLoad_ = true;
    vantle_->send("loadPostsHeaderData", {{"title", forumModel_.title}, {"desc", forumModel_.activity.desc}}, &webView);
}

void XQForumHeaderViewController::enterMyPage(const ATUsersModel&)
{
    XQAnalytics::recordEventValue("topicSpread", "avatar");
    if (auto delegate = delegate_.lock())
        delegate->enterMyPage();
}

void XQForumHeaderViewController::closeHeader()
{
    XQAnalytics::recordEventValue("topicDetail", "hide");
    if (auto delegate = delegate_.lock())
        delegate->closeHeader();
}

void XQForumHeaderViewController::shareTaped(const std::shared_ptr<kit::Button>& button)
{
    if (!button || sharing_)
        return;
    int64_t target = button->tag();
    std::string url = forumModel_.cover.empty()
                          ? std::string()
                          : KQUtil::matchUrl(forumModel_.cover, {kWebHeaderCoverSide, kWebHeaderCoverSide});
    // Without a cover the share goes out at once with no thumbnail, and sharing_ is not set, so no
    // callback is needed to clear it.
    if (url.empty()) {
        share(target, nullptr);
        return;
    }
    sharing_ = true;
    KQUtil::showHud(view());
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The share's thumbnail, asked of the storage at its size, is shown by no view of the app: it
    // is not kept in the memory tier, where it would push out pictures on screen.
    kit::net::ImageLoader::shared().loadImage(
        url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::keepOutOfMemory, nullptr,
        [weak, target](std::shared_ptr<kit::Image> image, const auto&, auto, bool finished, const std::string&) {
            // Calls before the last one, with finished false, are passed over and leave sharing_
            // set. The last one clears it and shares whatever image arrived, null included, so a
            // failed thumbnail does not stop the share.
            auto header = std::static_pointer_cast<XQForumHeaderViewController>(weak.lock());
            if (!header || !finished)
                return;
            header->sharing_ = false;
            KQUtil::hideHud(header->view());
            header->share(target, std::move(image));
        });
}

void XQForumHeaderViewController::share(int64_t target, std::shared_ptr<kit::Image> thumbnail)
{
    // If there is no share service, the tap has no further effect. The id travels as decimal text,
    // and the target is the tag from setUPConstraints.
    if (auto service = XQTrendShareService::shared())
        service->shareTopicWithTarget(target, std::to_string(forumModel_.forumId), forumModel_.title,
                                      std::move(thumbnail));
}
