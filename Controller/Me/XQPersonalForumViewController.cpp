/*
 * Hosts a member's three topic lists side by side under a bar of titles with totals. Tapping a
 * title scrolls the pager, and the pager's scroll events go back to the bar, so the two stay in
 * step. The lists push their screens through this controller and report their totals to it as
 * delegate. setup does that wiring, and viewDidLoad builds the bar before it loads the pager.
 */
#include "Controller/Me/XQPersonalForumViewController.h"

#include "core/KQMemberId.h"
#include "kit/ui/Screen.h"

#include "Controller/Base/XQDotService.h"
#include "Util/VexorConstants.h"
#include "core/KQUtilLayout.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQPersonalForumViewController> XQPersonalForumViewController::initWithUserModel(
    const ATUsersModel& userInfo)
{
    return kit::create<XQPersonalForumViewController>(userInfo);
}

// Members are initialized in the order of their declaration, not of this list, so the three lists
// must be declared before multiController_, which is built from them.
XQPersonalForumViewController::XQPersonalForumViewController(const ATUsersModel& userInfo)
    : userInfo_(userInfo), createController_(XQMyTopicViewController::init(userInfo.userId, XQMyTopicType::create)),
      attendController_(XQMyTopicViewController::init(userInfo.userId, XQMyTopicType::participate)),
      followController_(XQMyTopicViewController::init(userInfo.userId, XQMyTopicType::follow)),
      multiController_(
          XQMutliViewController::makeWithViewControllers({createController_, attendController_, followController_}))
{}

// The wiring cannot sit in the constructor, because shared_from_this works only once a shared_ptr
// owns the object. Without it the lists could neither open screens nor deliver totals.
void XQPersonalForumViewController::setup()
{
    XQViewController::setup();
    auto self = std::dynamic_pointer_cast<XQPersonalForumViewController>(shared_from_this());
    for (const auto& list : {createController_, attendController_, followController_}) {
        list->setTopViewController(self);
        list->setDelegate(std::static_pointer_cast<XQMyTopicViewControllerDelegate>(self));
    }
}

void XQPersonalForumViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // "Own" is decided by the one logged-in id the lists use too.
    const auto me = loginMemberId();
    bool own = me && *me == userInfo_.userId;
    setTitle(own ? "我的话题" : "TA的话题");
    view()->setBackgroundColor(XQTheme::background);
    // Building the bar sets the totals to "0", so it comes before the lists are loaded; built
    // later, it would overwrite numbers that had already arrived.
    view()->addSubview(titleScrollView());
    view()->addSubview(multiController_->view());
    multiController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(
        std::dynamic_pointer_cast<XQPersonalForumViewController>(shared_from_this())));
    for (const auto& list : {createController_, attendController_, followController_}) {
        // The pager is moved down by this same height below, which pushes its lower end off the
        // screen. The bottom inset lets the last row scroll clear: with a bar of 64 and a select
        // area of 40, both are 104.
        KQUtil::change(std::static_pointer_cast<kit::ScrollView>(list->tableView()),
                       kit::EdgeInsets{0, 0, XQTheme::navigationBarHeight + kSelectAreaHeight, 0});
        list->tableView()->setContentOffset({0, 0}); // the first row at the top of the new inset
    }
    KQUtil::changeOriginY(multiController_->view(), XQTheme::navigationBarHeight + kSelectAreaHeight);
}

// Made on first use, so the bar and the delegate callback share one label whichever asks first.
// The other two labels work the same way.
std::shared_ptr<kit::Label> XQPersonalForumViewController::createNumLabel()
{
    if (!createNumLabel_)
        createNumLabel_ = kit::Label::create();
    return createNumLabel_;
}

std::shared_ptr<kit::Label> XQPersonalForumViewController::attendNumLabel()
{
    if (!attendNumLabel_)
        attendNumLabel_ = kit::Label::create();
    return attendNumLabel_;
}

std::shared_ptr<kit::Label> XQPersonalForumViewController::followNumLabel()
{
    if (!followNumLabel_)
        followNumLabel_ = kit::Label::create();
    return followNumLabel_;
}

std::shared_ptr<VCTitleScrollView> XQPersonalForumViewController::titleScrollView()
{
    if (titleScrollView_)
        return titleScrollView_;
    // Each title gets a third of the bar, and the offsets of the totals below rely on that.
    auto bar = VCTitleScrollView::makeWithTArray({"创建", "参与", "关注"}, XQTheme::rgbOf(XQTheme::theme),
                                                 kSelectAreaWidth / 3);
    // Centers the bar: on a screen 375 wide, a bar of 300 starts at x = 37.5.
    bar->setFrame({(kit::Screen::mainScreen().bounds().size.width - kSelectAreaWidth) / 2, XQTheme::navigationBarHeight,
                   kSelectAreaWidth, kSelectAreaHeight});
    bar->setBackgroundColor(XQTheme::background);
    bar->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(
        std::dynamic_pointer_cast<XQPersonalForumViewController>(shared_from_this())));
    bar->setIsVerticalLineHidden(false);
    bar->setScrollsToTop(false);
    // The negative left inset shifts each title to the left and makes room for the total beside
    // it.
    for (const auto& button : bar->buttonArray())
        button->setTitleEdgeInsets({0, -17, 0, 0});
    for (const auto& label : {createNumLabel(), attendNumLabel(), followNumLabel()}) {
        label->setFont(kit::Font::systemFont(15));
        label->setText("0");
        label->setTextColor(XQTheme::lightGrayText);
        // The labels lie over the title buttons; with interaction off, a tap on a number reaches
        // the button below.
        label->setUserInteractionEnabled(false);
        bar->addSubview(label);
    }
    // The bar scrolls its content; the totals are placed by frame within its width.
    auto bounds = std::static_pointer_cast<kit::View>(bar);
    // A sixth of the width is the middle of the first third. With a width of 300 the number starts
    // at 50 + 11 = 61, just right of the title's middle.
    kit::makeConstraints(createNumLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bounds).offset(kSelectAreaWidth / 6 + 11);
        make.centerY().equalTo(bounds);
    });
    kit::makeConstraints(attendNumLabel(), [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(bounds).offset(21);
        make.centerY().equalTo(bounds);
    });
    // Five sixths is the middle of the last third: 250 + 11 = 261 for a width of 300. The middle
    // number is placed by its center instead, so it grows to both sides.
    kit::makeConstraints(followNumLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bounds).offset(kSelectAreaWidth * 5 / 6 + 11);
        make.centerY().equalTo(bounds);
    });
    titleScrollView_ = bar;
    return titleScrollView_;
}

// Any index other than 0 and 1 is recorded as follow. Pages are one screen wide, so index 2 on a
// screen 375 wide scrolls to x = 750.
void XQPersonalForumViewController::titleDidSelected(int64_t index)
{
    XQAnalytics::recordEventVersion2Value("myTopic", index == 0 ? "create" : index == 1 ? "participate" : "follow");
    multiController_->scrollView()->setContentOffset(
        {static_cast<double>(index) * kit::Screen::mainScreen().bounds().size.width, 0}, true);
}

// Passes every movement on to the bar, whether it comes from a finger or from a title tap.
void XQPersonalForumViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    titleScrollView()->didScroll(scrollView);
}

void XQPersonalForumViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
}

// An animated scroll started by a title tap ends here and not with a deceleration, so it is
// forwarded to let the bar settle in the same way.
void XQPersonalForumViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    scrollViewDidEndDecelerating(scrollView);
}

// Called by all three lists, each with the full set of totals, so the latest answer decides what
// is shown.
void XQPersonalForumViewController::myTopicViewControllerUpdate(int32_t createNum, int32_t attendNum, int32_t followNum)
{
    createNumLabel()->setText(std::to_string(createNum));
    attendNumLabel()->setText(std::to_string(attendNum));
    followNumLabel()->setText(std::to_string(followNum));
}

void XQPersonalForumViewController::tapBackButton()
{
    // Runs before the base class handles the tap, while this screen is still in place.
    XQDotService::sharedInstance().hiddenParentDot({"forumNum"});
    XQViewController::tapBackButton();
}
