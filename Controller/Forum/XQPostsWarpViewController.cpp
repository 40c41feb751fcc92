/*
 * Shows one forum topic as a page with a hottest and a newest posts list side by side, a tab bar,
 * a follow button, a write bar and a drop-down header about the topic. The page starts from a bare
 * id or a record; the hottest list later hands in the server's record, which replaces forumModel_,
 * reveals the follow button and rebuilds the header. Tabs and pager keep each other in step
 * through the scroll callbacks. The header layer's hidden flag is the open or closed state, and
 * titleViewTaped is the toggle that the title, the veil, the first visit and closeHeader share.
 * Publishing and opening the header first pass needsLogin. Callbacks hold the page weakly, so a
 * late answer or tap finds either a live page or nothing.
 */
#include "Controller/Forum/XQPostsWarpViewController.h"

#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Controller/Forum/ForumFeature.h"
#include "Controller/Forum/XQPostsListViewController.h"
#include "Util/XQUtil.h"
#include "api/forum/ATForumAttentionFacade.h"
#include "api/forum/ATForumDelAttentionFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/Create.h"
#include "kit/base/ClassRegistry.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/Window.h"
#include "ui/XQNavigationController.h"
#include "Model/Routes/ClockInRoutes.h"

namespace {

// The topic id is appended, so each topic has its own first visit: topic 12 uses
// "kFirstEnterForum12".
constexpr const char* kTopicFirstEnterPrefix = "kFirstEnterForum";
// One key for all topics, so the guide is not tied to a single topic. It cannot collide with the
// per-topic keys, whose suffix is a number.
constexpr const char* kTopicGuideKey = "kFirstEnterForumShowFirstGuide";
constexpr const char* kTopicPublishedNotification = "kNotificationPublishPostsTaped";
// The page's own surfaces: the tab bar, the write bar and its input box's border.
constexpr kit::Color kTopicTabBarColor = kit::Color::fromHex(0xF7F8F9);
constexpr kit::Color kTopicWriteBarColor = kit::Color::fromHex(0xF5F5F6);

double postsWarpScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

double topicScreenHeight()
{
    return kit::Screen::mainScreen().bounds().size.height;
}

bool topicIsWebAddress(const std::string& url)
{
    // Eight characters cover the longer scheme; a shorter or empty string just gives a shorter
    // copy.
    auto lower = url.substr(0, 8);
    // The cast to unsigned char is required, because std::tolower is undefined for negative char
    // values such as the bytes of UTF-8 text.
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (lower.starts_with("http://") && url.size() > 7) || (lower.starts_with("https://") && url.size() > 8);
}

} // namespace

// Fills in the id only. Title, author and follow state come later through setupAndShowExpandView.
std::shared_ptr<XQPostsWarpViewController> XQPostsWarpViewController::initWithForumId(int32_t forumId)
{
    ATForumModel model;
    model.forumId = forumId;
    return kit::create<XQPostsWarpViewController>(std::move(model));
}

std::shared_ptr<XQPostsWarpViewController> XQPostsWarpViewController::initWithModel(const ATForumModel& model)
{
    return kit::create<XQPostsWarpViewController>(model);
}

// Chooses between the two ways in: a record with id 7 opens with its title at once, while a record
// with id 0 falls back to the route's own forumId.
std::shared_ptr<XQPostsWarpViewController> XQPostsWarpViewController::initWithRoute(const XQForumTopicRoute& route)
{
    // A typed route archives an empty record beside a bare id: the record counts when it has an id.
    if (route.model.forumId != 0)
        return initWithModel(route.model);
    return initWithForumId(static_cast<int32_t>(route.forumId));
}

// Has to run before the router is asked for an XQForumTopicRoute. jumpOtherController does not
// depend on it for topics, as it builds the page directly.
void XQPostsWarpViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQForumTopicRoute>(&XQPostsWarpViewController::initWithRoute);
}

XQPostsWarpViewController::XQPostsWarpViewController(ATForumModel model) : forumModel_(std::move(model)) {}

// Creates the guide's window hidden and ahead of use: showFirstGuide and finishGuide take
// guideWindow_ without a null check.
void XQPostsWarpViewController::setup()
{
    XQViewController::setup();
    guideWindow_ = kit::Window::create(kit::Screen::mainScreen().bounds());
    guideWindow_->setHidden(true);
}

// The layer that holds veil and header panel. It is made once and kept across header rebuilds,
// since its hidden flag carries the open or closed state from one build to the next.
std::shared_ptr<kit::View> XQPostsWarpViewController::expandContentView()
{
    if (!expandContentView_)
        expandContentView_ = kit::View::create();
    return expandContentView_;
}

// The order of the titles is a contract: index 0 is hottest and 1 newest, matching the controllers
// in mutilController and the indexes in titleDidSelected.
std::shared_ptr<VCTitleScrollView> XQPostsWarpViewController::tabScrollView()
{
    if (!tabScrollView_) {
        tabScrollView_ = VCTitleScrollView::makeWithTArray({"最热", "最新"}, XQTheme::rgbOf(XQTheme::theme), 80);
        tabScrollView_->setScaleWhenMove(false);
        tabScrollView_->setScrollsToTop(false);
        tabScrollView_->setTitleDelegate(std::dynamic_pointer_cast<VCTitleScrollViewDelegate>(kit::sharedFrom(this)));
    }
    return tabScrollView_;
}

std::shared_ptr<kit::View> XQPostsWarpViewController::topView()
{
    if (!topView_) {
        double width = postsWarpScreenWidth();
        topView_ = kit::View::create({0, XQTheme::navigationBarHeight, width, kTabBarHeight});
        topView_->setBackgroundColor(kTopicTabBarColor);
        auto separator = kit::View::create({0, kTabBarHeight - 0.5, width, 0.5});
        separator->setBackgroundColor(XQTheme::line);
        topView_->addSubview(separator);
    }
    return topView_;
}

// Builds both lists on first use. The order {hot, fresh} must match the tab titles, and hotList
// and newList rely on it by position.
std::shared_ptr<XQMutliViewController> XQPostsWarpViewController::mutilController()
{
    if (!mutilController_) {
        auto self = std::dynamic_pointer_cast<XQPostsWarpViewController>(shared_from_this());
        auto hot = XQPostsListViewController::initWithModel(forumModel_, XQPostsListType::hotPosts);
        auto fresh = XQPostsListViewController::initWithModel(forumModel_, XQPostsListType::newPosts);
        // Only the hottest list gets the page as delegate, so the topic record arrives from that
        // list's first page and not a second time from the newest one.
        hot->setDelegate(std::static_pointer_cast<XQPostsListViewControllerDelegate>(self));
        // Both lists need the page as top controller, because they open posts, members and goods
        // on its navigation controller.
        hot->setTopViewController(self);
        fresh->setTopViewController(self);
        mutilController_ = XQMutliViewController::makeWithViewControllers({hot, fresh});
        mutilController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(self));
    }
    return mutilController_;
}

// Reads the member instead of calling mutilController(), so asking for a list never builds the
// pager. The result is null until the pager exists with both controllers.
std::shared_ptr<XQPostsListViewController> XQPostsWarpViewController::hotList() const
{
    if (!mutilController_ || mutilController_->controllerCount() < 2)
        return nullptr;
    return std::dynamic_pointer_cast<XQPostsListViewController>(mutilController_->viewControllers()[0]);
}

std::shared_ptr<XQPostsListViewController> XQPostsWarpViewController::newList() const
{
    if (!mutilController_ || mutilController_->controllerCount() < 2)
        return nullptr;
    return std::dynamic_pointer_cast<XQPostsListViewController>(mutilController_->viewControllers()[1]);
}

// Selected means followed. The button starts hidden because the follow state is unknown until
// setupAndShowExpandView receives a record.
std::shared_ptr<kit::Button> XQPostsWarpViewController::followButton()
{
    if (!followButton_) {
        followButton_ = kit::create<kit::Button>(kit::Rect{0, 0, 40, 44});
        followButton_->setImage(kit::Image::named("22_forum_unfollow"), kit::ControlState::normal);
        followButton_->setImage(kit::Image::named("22_forum_follow"), kit::ControlState::selected);
        followButton_->setHidden(true);
        // The page owns the button, so a strong reference in its action would keep both alive for
        // good.
        std::weak_ptr<XQPostsWarpViewController> weakSelf = kit::sharedFrom(this);
        followButton_->addTarget(
            kit::weakAction(weakSelf, &XQPostsWarpViewController::followCurrentForum),
            kit::ControlEvents::touchUpInside);
    }
    return followButton_;
}

void XQPostsWarpViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto root = view();
    root->addSubview(topView());
    auto tabs = tabScrollView();
    // Centres a 160 wide strip: on a 375 wide screen it starts at 107.5.
    tabs->setFrame({(postsWarpScreenWidth() - 160) / 2, 0, 160, kTabBarHeight});
    topView()->addSubview(tabs);

    // The pager has to exist before the loop over hotList() and newList() below, which would
    // otherwise get two nulls and skip the lists.
    auto pager = mutilController();
    root->addSubview(pager->view());

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    std::weak_ptr<XQPostsWarpViewController> weakSelf = kit::sharedFrom(this);
    titleView_ = XQPostsTitleView::initWithTitle(forumModel_.title);
    // Releasing the finger outside the title counts as a tap too.
    titleView_->addTarget(
        kit::weakAction(weakSelf, &XQPostsWarpViewController::titleViewTaped),
        kit::ControlEvents::touchUpInside | kit::ControlEvents::touchUpOutside);
    navigationItem().setTitleView(titleView_);
    // The negative space pulls the follow button 15 points closer to the screen's edge.
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-15), kit::BarButtonItem::makeWithCustomView(followButton())});

    // Comes after the pager's view was added, so the write bar lies over the lists.
    setupReplyButton();
    KQUtil::changeOriginY(pager->view(), XQTheme::navigationBarHeight + kTabBarHeight);
    // The lists start under the tabs: their first rows at the top of their own insets.
    for (const auto& list : {hotList(), newList()})
        if (list)
            list->tableView()->setContentOffset({0, -list->tableView()->contentInset().top});
    // The token is kept in a member and the block holds the page weakly, so the observer does not
    // extend the page's life.
    publishObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        kTopicPublishedNotification, [weak](const kit::Notification&) {
            if (auto page = std::dynamic_pointer_cast<XQPostsWarpViewController>(weak.lock()))
                page->publishFinished();
        });
    // The page opens on the newest list. Going through titleDidSelected moves tab bar and pager
    // together, and also records a "newPost" event on each load.
    titleDidSelected(1);
}

// Runs at every appearance, not just the first; the per-topic key in hideExpandViewForFirstEnter
// limits the effect.
void XQPostsWarpViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    hideExpandViewForFirstEnter();
}

// --- Tabs ---------------------------------------------------------------------------------------------

void XQPostsWarpViewController::titleDidSelected(int64_t index)
{
    XQAnalytics::recordEventValue("topicDetail", index == 0 ? "hotPost" : "newPost");
    // The chosen title shows at once, also when the page selects it itself (no tap on the bar).
    tabScrollView()->updateSelectIndex(index);
    // One page is one screen width: index 1 on a 375 wide screen scrolls to x = 375. The move is
    // animated, so its end is reported to scrollViewDidEndScrollingAnimation.
    mutilController()->scrollView()->setContentOffset({static_cast<double>(index) * postsWarpScreenWidth(), 0}, true);
}

void XQPostsWarpViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    tabScrollView()->didScroll(scrollView);
}

void XQPostsWarpViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    tabScrollView()->didEndDecelerating(scrollView);
}

// A scroll started by code ends here instead of by decelerating, so the tab bar is settled in the
// same way as after a swipe.
void XQPostsWarpViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    tabScrollView()->didEndDecelerating(scrollView);
}

// --- Record, follow, publish ----------------------------------------------------------------------------

void XQPostsWarpViewController::setupAndShowExpandView(const ATForumModel& model)
{
    // The record must be stored first, since setupExpandView and the header it builds read
    // forumModel_. The whole record is replaced, including one passed in at creation.
    forumModel_ = model;
    followButton()->setHidden(false);
    followButton()->setSelected(model.isAttention == 1);
    setupExpandView();
}

// Switches the button at once and asks the server afterwards. An unfollowed topic turns selected
// with follow = true; if the answer is missing or its status is not 200, the button is set back to
// !follow, that is unselected.
void XQPostsWarpViewController::followCurrentForum()
{
    auto button = followButton();
    button->setSelected(!button->isSelected());
    bool follow = button->isSelected();
    XQAnalytics::recordEventVersion2Value("topicDetail", follow ? "follow" : "unfollow");
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Takes the base result type so that the follow and unfollow answers, which have different
    // types, share one handler. The wanted state is captured by value, so it does not depend on
    // the button when the answer comes.
    auto done = [weak, follow](std::shared_ptr<ATBaseResult> result) {
        auto page = std::dynamic_pointer_cast<XQPostsWarpViewController>(weak.lock());
        if (!page)
            return;
        KQUtil::showText(result ? result->msg : std::string(), page->view());
        if (result && result->status == 200)
            return;
        // Refused or failed: the button shows the state the server still holds.
        page->followButton()->setSelected(!follow);
    };
    if (follow)
        ATForumAttentionFacade().attentionforumId(
            forumModel_.forumId, [done](std::shared_ptr<ATForumAttentionResult> result, std::optional<kit::Error>,
                                        std::shared_ptr<const kit::Json>) { done(result); });
    else
        ATForumDelAttentionFacade().delAttentionforumId(
            forumModel_.forumId, [done](std::shared_ptr<ATForumDelAttentionResult> result, std::optional<kit::Error>,
                                        std::shared_ptr<const kit::Json>) { done(result); });
}

// Moves the pager to the newest list, where the upload row appears. Unlike titleDidSelected it
// records no tab event; the tab bar follows through the scroll callbacks.
void XQPostsWarpViewController::publishFinished()
{
    mutilController()->scrollView()->setContentOffset({postsWarpScreenWidth(), 0}, true);
}

// Builds the write bar at the bottom of the page as one large button that only looks like an icon,
// an input box and a label.
void XQPostsWarpViewController::setupReplyButton()
{
    double width = postsWarpScreenWidth();
    auto button = kit::create<kit::Button>(
        kit::Rect{0, view()->bounds().size.height - kWriteBarHeight, width, kWriteBarHeight});
    button->setBackgroundColor(kTopicWriteBarColor);
    std::weak_ptr<XQPostsWarpViewController> weakSelf = kit::sharedFrom(this);
    button->addTarget(
        kit::weakAction(weakSelf, &XQPostsWarpViewController::rightButtonTaped),
        kit::ControlEvents::touchUpInside);

    auto topLine = kit::View::create();
    topLine->setBackgroundColor(XQTheme::line);
    auto icon = kit::ImageView::createWithImage(kit::Image::named("16_pickimage"));
    auto label = kit::Label::create();
    label->setText("发帖");
    label->setTextColor(XQTheme::theme);
    label->setFont(kit::Font::systemFont(16));
    auto box = kit::View::create();
    box->setBackgroundColor(kit::Color::whiteColor());
    box->layer().setCornerRadius(2);
    box->setClipsToBounds(true);
    box->layer().setBorderWidth(0.3);
    box->layer().setBorderColor(XQTheme::inputBorder);
    box->setUserInteractionEnabled(false);
    auto placeholder = kit::Label::create();
    placeholder->setText("我要参与讨论");
    placeholder->setTextColor(XQTheme::lightGrayText);
    placeholder->setFont(kit::Font::systemFont(16));
    // Interaction is off for each child so that a tap anywhere on the bar reaches the button. They
    // must be added here, before the constraints below tie them to the bar.
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{topLine, icon, label, box, placeholder}) {
        v->setUserInteractionEnabled(false);
        button->addSubview(v);
    }
    auto bar = std::static_pointer_cast<kit::View>(button);
    kit::makeConstraints(topLine, [&](kit::ConstraintMaker& make) {
        make.width().equalTo(width);
        make.height().equalTo(0.5);
        make.top().equalTo(bar);
        make.left().equalTo(bar);
    });
    kit::makeConstraints(icon, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(10);
        make.centerY().equalTo(bar);
    });
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(bar).offset(-10);
        make.centerY().equalTo(bar);
    });
    // The box has no width of its own: it fills what is left between the icon (gap 10) and the
    // label (gap 12), so it adapts to the screen.
    kit::makeConstraints(box, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(std::static_pointer_cast<kit::View>(icon))).offset(10);
        make.right().equalTo(kit::leftAnchor(std::static_pointer_cast<kit::View>(label))).offset(-12);
        make.height().equalTo(35.0);
        make.centerY().equalTo(bar);
    });
    kit::makeConstraints(placeholder, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(box).offset(5);
        make.centerY().equalTo(box);
    });
    replyButton_ = button;
    view()->addSubview(button);
}

// Returns true when the caller has to stop, and in that case has already put up the login box. It
// is therefore more than a query: call it only in answer to something a guest may not do.
bool XQPostsWarpViewController::needsLogin()
{
    if (KQUserManager::sharedInstance().isLogin())
        return false;
    auto box = XQLoginBoxViewController::shareInstance();
    box->setTopController(shared_from_this());
    box->show();
    return true;
}

void XQPostsWarpViewController::rightButtonTaped()
{
    if (needsLogin())
        return;
    // Recorded after the login check, so a guest's tap does not count as a publish.
    XQAnalytics::recordEventValue("topicDetail", "publish");
    // The composer comes from a hook that may be unset, or may return null; in both cases nothing
    // is presented. The newest list goes along because it is the XQPostsPublisher that uploads the
    // post and shows its progress row.
    const auto& makeComposer = ForumFeature::hooks().makePostsComposer;
    if (auto publish = makeComposer ? makeComposer(forumModel_, newList()) : nullptr)
        presentViewController(XQNavigationController::makeWithRoot(publish), true);
}

// --- Header ---------------------------------------------------------------------------------------------

void XQPostsWarpViewController::setupExpandView()
{
    // Two kinds of header exist: isActivity 1 gives the nearly full-screen activity header,
    // isActivity 0 with a title gives the compact panel. Any other record returns here and leaves
    // an existing header untouched.
    bool activity = forumModel_.isActivity == 1;
    if (!activity && !(forumModel_.isActivity == 0 && !forumModel_.title.empty()))
        return;
    if (titleView_)
        titleView_->updateTitle(forumModel_.title);

    // A rebuild replaces the header and the veil; nothing of the old ones stays behind. A header
    // that is open stays open: the lists' first answers rebuild it with the server's record, which
    // often arrives after the first visit has dropped it.
    bool wasOpen = expandContentView_ && !expandContentView_->isHidden();
    // Must follow the wasOpen test. That test reads the member directly, so a layer created here
    // for the first time counts as closed and is hidden below.
    auto content = expandContentView();
    if (veil_)
        veil_->removeFromSuperview();
    if (expandView_)
        expandView_->removeFromSuperview();
    if (expandHeaderCotroller_)
        expandHeaderCotroller_->view()->removeFromSuperview();
    // Both are cleared because the new record may call for the other kind. At most one of the two
    // is set afterwards, which is what popAnimation relies on to pick the panel.
    expandView_.reset();
    expandHeaderCotroller_.reset();

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    veil_ = kit::View::create();
    veil_->setBackgroundColor(kit::Color::blackColor());
    veil_->setAlpha(0.3);
    // Tapping the dark area beside the panel closes the header. The recognizer belongs to a view
    // the page owns, hence the weak reference.
    veil_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto page = std::dynamic_pointer_cast<XQPostsWarpViewController>(weak.lock()))
            page->titleViewTaped();
    }));
    content->setAutoresizingMask(kit::Autoresizing::none);
    content->addSubview(veil_);
    content->setHidden(!wasOpen);
    content->setFrame(view()->bounds());
    veil_->setFrame(view()->bounds());

    auto self = std::dynamic_pointer_cast<XQPostsWarpViewController>(shared_from_this());
    double width = postsWarpScreenWidth();
    if (activity) {
        expandHeaderCotroller_ = XQForumHeaderViewController::initWithModel(forumModel_);
        expandHeaderCotroller_->setDelegate(std::static_pointer_cast<XQForumHeaderViewControllerDelegate>(self));
        content->addSubview(expandHeaderCotroller_->view());
        // Covers everything below the navigation bar: with a 667 high screen and a 64 high bar
        // this is 603, and the panel waits at y = -603.
        expandHeight_ = topicScreenHeight() - XQTheme::navigationBarHeight;
        expandHeaderCotroller_->view()->setFrame({0, -expandHeight_, width, expandHeight_});
        expandHeaderCotroller_->closeArrowAnimation();
    } else {
        expandView_ = XQFourmTitleExpandView::initWithModel(forumModel_);
        expandView_->setDelegate(std::static_pointer_cast<XQFourmTitleExpandViewDelegate>(self));
        content->addSubview(expandView_);
        // The compact panel's height depends on its content, so it is measured by layout at the
        // page's width. expandHeight_ must be set before the frame, and later toggles use it as
        // well.
        expandHeight_ =
            kit::AutoLayout::systemLayoutSizeFittingSize(*expandView_, {width, 0}, kit::layoutPriorityRequired).height;
        expandView_->setFrame({0, -expandHeight_, width, expandHeight_});
        expandView_->closeArrowAnimation();
    }
    // The new panel was just placed above the screen; for an open header it has to be moved to its
    // open position without animation, or the veil would show alone.
    if (wasOpen) {
        std::shared_ptr<kit::View> panel = expandHeaderCotroller_ ? expandHeaderCotroller_->view()
                                                                  : std::static_pointer_cast<kit::View>(expandView_);
        panel->setFrame({0, XQTheme::navigationBarHeight, width, expandHeight_});
    }
    showFirstGuide();
    // Added last, so the layer goes on top of the views the page already holds.
    view()->addSubview(content);
}

// On a member's first visit to a topic the still hidden header drops open by itself. The key is
// asked for only once login and header are there, so a visit without them does not reach it.
void XQPostsWarpViewController::hideExpandViewForFirstEnter()
{
    if (!KQUserManager::sharedInstance().isLogin() || !headerExists())
        return;
    if (KQUtil::isFirstLoadForKey(kTopicFirstEnterPrefix + std::to_string(forumModel_.forumId)))
        titleViewTaped();
}

// Opens or closes the header according to the layer's hidden flag. On closing, that flag changes
// only when the fade of 0.25 s has completed, not at the tap.
void XQPostsWarpViewController::titleViewTaped()
{
    if (needsLogin() || !headerExists())
        return;
    XQAnalytics::recordEventValue("topicDetail", "spread");
    auto content = expandContentView();
    // Numbers each toggle so that only the latest fade may hide the layer: if fades 2 and 3
    // overlap, the completion holding 2 sees count 3 and does nothing.
    uint64_t toggle = ++toggleCount_;
    if (content->isHidden()) {
        // The layer must be unhidden before the fade, as a hidden view would show none of it.
        content->setHidden(false);
        content->setAlpha(0.01);
        kit::ViewAnimation::animateWithDuration(0.25, [content] { content->setAlpha(1); });
        popAnimation(XQTheme::navigationBarHeight);
    } else {
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        kit::ViewAnimation::animateWithDuration(
            0.25, [content] { content->setAlpha(0); },
            [weak, content, toggle](bool) {
                auto page = std::dynamic_pointer_cast<XQPostsWarpViewController>(weak.lock());
                // A toggle during the fade keeps the layer shown.
                if (page && page->toggleCount_ == toggle)
                    content->setHidden(true);
            });
        // Puts the panel's lower edge at the navigation bar's lower edge: with a bar of 64 and a
        // panel of 200, y becomes -136.
        popAnimation(XQTheme::navigationBarHeight - expandHeight_);
    }
}

// Relies on the header asking only while it is open, because the call is a plain toggle.
void XQPostsWarpViewController::closeHeader()
{
    titleViewTaped();
}

// Springs the panel to the given top edge. The frame is set to its final place at once and the
// spring runs on the layer's position, which is the panel's centre: y = 64 with height 603 and
// width 375 ends at (187.5, 365.5).
void XQPostsWarpViewController::popAnimation(double y)
{
    std::shared_ptr<kit::View> panel = expandHeaderCotroller_ ? expandHeaderCotroller_->view()
                                                              : std::static_pointer_cast<kit::View>(expandView_);
    if (!panel)
        return;
    kit::Rect to{0, y, postsWarpScreenWidth(), expandHeight_};
    // The presentation layer tells where the panel is drawn right now, so a toggle in mid-flight
    // continues from there without a jump. It has to be read before the old animation is removed
    // and the frame changed.
    auto presentation = panel->layer().presentationLayer();
    kit::Point from = presentation ? presentation->position() : panel->layer().position();
    kit::pop::removeAnimation(panel->layer(), "popAni");
    panel->setFrame(to);
    auto spring = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerPosition);
    spring->fromValue = from;
    // Read after setFrame, so it is already the target position.
    spring->toValue = panel->layer().position();
    kit::pop::addAnimation(panel->layer(), spring, "popAni");
}

// Called on every header build, but goes on only for a logged-in member and a first load of the
// guide key. Login is tested first, so a guest's visit never asks for the key.
void XQPostsWarpViewController::showFirstGuide()
{
    if (!KQUserManager::sharedInstance().isLogin() || !KQUtil::isFirstLoadForKey(std::string(kTopicGuideKey)))
        return;
    auto window = guideWindow_;
    window->setBackgroundColor(kit::Color::clearColor());
    window->setAlpha(1);
    window->setHidden(false);
    window->makeKeyAndVisible();

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The cover fills the window, so a tap anywhere ends the guide.
    auto cover = kit::View::create(window->bounds());
    cover->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto page = std::dynamic_pointer_cast<XQPostsWarpViewController>(weak.lock()))
            page->finishGuide();
    }));
    double width = window->bounds().size.width;
    auto background = kit::ImageView::createWithImage(XQUtil::resizableImage("20_guide_background_down", 0.1, 0.5));
    background->setFrame({(width - 120) / 2, XQTheme::navigationBarHeight + 10, 120, 35});
    auto arrow = kit::ImageView::createWithImage(kit::Image::named("20_guide_arrow_up"));
    // Without the image a size of 12 by 7 stands in, which keeps the frame below computable.
    auto arrowSize = arrow->image() ? arrow->image()->size() : kit::Size{12, 7};
    // The arrow sits on the bubble and overlaps its top by 2 points: with the bubble at y = 74 and
    // an arrow 7 high, it starts at 69.
    arrow->setFrame({(width - arrowSize.width) / 2, background->frame().origin.y + 2 - arrowSize.height,
                     arrowSize.width, arrowSize.height});
    auto text = kit::Label::create();
    text->setText("收起活动介绍");
    text->setTextColor(kit::Color::whiteColor());
    text->setFont(kit::Font::systemFont(15));
    text->setTextAlignment(kit::TextAlignment::center);
    text->setFrame(background->bounds());
    background->addSubview(text);
    cover->addSubview(background);
    cover->addSubview(arrow);
    window->addSubview(cover);
    // Bubble and arrow start transparent so that the animation below fades them in.
    background->setAlpha(0);
    arrow->setAlpha(0);
    kit::ViewAnimation::animateWithDuration(0.5, [background, arrow] {
        background->setAlpha(1);
        arrow->setAlpha(1);
    });
}

// Hides the window only after the fade, so that it stops covering the page. The blocks hold the
// window itself, so the fade finishes even if the page goes away meanwhile.
void XQPostsWarpViewController::finishGuide()
{
    auto window = guideWindow_;
    kit::ViewAnimation::animateWithDuration(
        0.5, [window] { window->setAlpha(0); }, [window](bool) { window->setHidden(true); });
}

// --- What the header asks for ---------------------------------------------------------------------------

void XQPostsWarpViewController::pushScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    if (auto navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
}

void XQPostsWarpViewController::presentScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    if (auto navigation = navigationController(); navigation && screen)
        navigation->presentViewController(screen, true);
}

// The event is recorded before the checks, so a tap counts even when the record has no author id
// (below 1) and no page opens.
void XQPostsWarpViewController::enterMyPage()
{
    XQAnalytics::recordEventValue("topicDetail", "avatar");
    if (!navigationController() || forumModel_.userInfo.userId < 1)
        return;
    pushScreen(ScreenRouter::shared().make(XQMyPageRoute{.userId = forumModel_.userInfo.userId}));
}

// The view the picture was tapped in is not used. An address that is not http or https is ignored
// without a message.
void XQPostsWarpViewController::showImage(const std::string& url, const std::shared_ptr<kit::View>&)
{
    if (!topicIsWebAddress(url))
        return;
    auto browser = VQBPhotoBrowser::initWithPhotoURLs({url});
    browser->displayDoneButton = false;
    presentScreen(browser);
}

void XQPostsWarpViewController::showWebView(const std::string& url)
{
    if (!topicIsWebAddress(url))
        return;
    if (auto navigation = navigationController())
        kit::WebBrowserViewController::presentURL(navigation.get(), url, true);
}

// Turns a link from the header into a screen: type "news" with id 42 opens news item 42. Ids below
// 1 and types not listed here do nothing.
void XQPostsWarpViewController::jumpOtherController(const std::string& type, int64_t jumpId)
{
    if (jumpId < 1 || !navigationController())
        return;
    auto& router = ScreenRouter::shared();
    if (type == "news")
        pushScreen(router.make(XQNewsContentRoute{.newsId = jumpId}));
    else if (type == "posts")
        pushScreen(router.make(XQPostsDetailRoute{.postsId = jumpId}));
    else if (type == "forum")
        pushScreen(initWithForumId(static_cast<int32_t>(jumpId)));
    else if (type == "clockIn")
        pushScreen(router.make(XQClockInMainRoute{.clockInId = jumpId}));
}

void XQPostsWarpViewController::showPhotoBrowser(const std::vector<std::string>& urls, int64_t index)
{
    if (urls.empty())
        return;
    // One unusable address cancels the whole gallery. Pictures are not dropped singly, so index
    // always refers to the list as it was passed in.
    for (const auto& url : urls)
        if (!topicIsWebAddress(url))
            return;
    auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 1);
    browser->displayActionButton = true;
    browser->displayArrowButton = true;
    browser->displayCounterLabel = true;
    browser->usePopAnimation = true;
    browser->displayDoneButton = false;
    // A first page outside the list starts the gallery at its first picture.
    browser->setInitialPageIndex(index >= 0 && index < static_cast<int64_t>(urls.size()) ? static_cast<size_t>(index)
                                                                                         : 0);
    presentScreen(browser);
}
