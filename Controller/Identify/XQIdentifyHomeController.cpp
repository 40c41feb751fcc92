/*
 * Runs the identify home screen: a table with one row of experts above rows of two identify
 * requests each, a bar that fades in on scrolling, a filter overlay, and a separate window for
 * starting a new request. Answers to page loads pass through parseResultList into the data source
 * that the table methods read, and the filter changes the request parameters and loads the first
 * page again. Asking runs from showIdentifyPage, which fetches restraintModel_, through the
 * window's type buttons and enterRequestidentify to the form, and comes back in dismissed. Views
 * are built on first use and then kept, and their tap closures hold the controller weakly.
 */
#include "Controller/Identify/XQIdentifyHomeController.h"

#include <cmath>

#include "Controller/Base/XQDotService.h"
#include "Controller/Identify/XQIdentifyGuideShareController.h"
#include "Controller/Identify/XQMyIdentifyViewController.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Model/Routes/LoginRoutes.h"
#include "api/identify/ATIdentifyCenterFacade.h"
#include "api/identify/ATIdentifyRestraintFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"
#include "ui/XQNavgationBar.h"
#include "ui/XQWebViewController.h"

namespace {

constexpr kit::Color kIdentifyHomeBackground = kit::Color::fromRGB255(29, 50, 73);
constexpr kit::Color kIdentifyHomeLine = kit::Color::fromRGB255(3, 34, 64);
constexpr kit::Color kIdentifyNoviceColour = kit::Color::fromRGB255(251, 103, 119);
constexpr kit::Color kIdentifyMineColour = kit::Color::fromRGB255(194, 123, 234);
constexpr double kIdentifyFilterFade = 0.25;
// Serves twice: as the opacity of the black backdrop inside the request window, and as the alpha
// closeWindow leaves on that window once it is hidden. showIdentifyPage sets the alpha anew before
// each opening, so the leftover value does not show.
constexpr double kIdentifyWindowAlpha = 0.8;

// Measures on a throwaway label at regular 17 point, whatever font the title is really shown in; a
// caller with another size has to scale the result, as headerView does with 13 / 17. The 1000 wide
// limit leaves room for these short titles on one line.
double identifyTitleWidth(const std::string& title)
{
    auto label = kit::Label::create();
    label->setFont(kit::Font::systemFont(17));
    label->setText(title);
    return label->sizeThatFits({1000, 100}).width;
}

} // namespace

// The number in each entry is both the "question" parameter sent with the list request and the tag
// of the option's button, so it must be unique. The order sets the places in the panel, and the
// first entry is the one marked at the start. The list is static, so pointers to its entries stay
// valid.
const std::vector<XQIdentifyHomeController::FilterOption>& XQIdentifyHomeController::filterOptions()
{
    static const std::vector<FilterOption> options = {{"全部", 0, "all"},
                                                      {"未鉴定", 1, "none"},
                                                      {"无法鉴定", 5, "unknow"},
                                                      {"鉴定为真", 2, "real"},
                                                      {"鉴定为假", 3, "fake"}};
    return options;
}

std::shared_ptr<XQIdentifyHomeController> XQIdentifyHomeController::init()
{
    return kit::create<XQIdentifyHomeController>();
}

void XQIdentifyHomeController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQIdentifyHomeRoute>([](const XQIdentifyHomeRoute&) { return init(); });
}

XQIdentifyHomeController::XQIdentifyHomeController() = default;

// Gives the typed pointer that the weak captures and delegates need, since shared_from_this()
// yields a base type. It works only once a shared_ptr owns the object, so it must not be called
// from the constructor.
std::shared_ptr<XQIdentifyHomeController> XQIdentifyHomeController::self()
{
    return std::dynamic_pointer_cast<XQIdentifyHomeController>(shared_from_this());
}

// --- Life cycle --------------------------------------------------------------------------------------

void XQIdentifyHomeController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::light);
    XQTableViewController::viewDidLoad();
    view()->setBackgroundColor(kIdentifyHomeBackground);
    setTitle("鉴定");
    auto table = tableView();
    table->setBackgroundColor(kIdentifyHomeBackground);
    // With zero insets the header starts at the table's top edge, underneath the bar. The limits
    // of 0, 150 and 250 in scrollViewDidScroll are counted from that position.
    table->setContentInset({});
    table->setScrollIndicatorInsets({});
    // Has to name the facade and the result type before the first page is requested;
    // parseResultList casts to this same result type. The parameters start empty, which goes with
    // the first filter option being the marked one.
    registerPageationMethodClass<ATIdentifyCenterFacade, ATIdentifyCenterResult>(kit::Json::object());
    requestFirstPage();

    auto bar = customBar();
    view()->addSubview(bar);
    auto background = bar->bgView();
    background->setBlurTintColor(kIdentifyHomeBackground);
    // The ask button and the filter title are children of this background, so they fade together
    // with it. At the top of the list they are invisible, and scrollViewDidScroll brings them in.
    background->setAlpha(0);
    background->addSubview(navIndentButton());
    background->addSubview(filtrateButton());
    bar->setBarStyle(XQBarStyle::dark);
    // The bar's title stays empty: the filter title stands in its place.
    bar->titleLabel()->setText("");

    auto overlay = filtrateContainerView();
    view()->addSubview(overlay);
    // The overlay is built up front but stays hidden until setFiltrateOpen(true) shows it.
    overlay->setHidden(true);
}

void XQIdentifyHomeController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    // The screen draws its own bar, so the navigation controller's bar is hidden at each
    // appearance; viewWillDisappear normally brings it back for the next screen.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void XQIdentifyHomeController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent);
}

void XQIdentifyHomeController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    // enterRequestidentify raises this flag just before it presents the form, and then the
    // navigation bar stays hidden. The flag counts for one disappearance only: it is cleared
    // below, so that a later push to another screen restores the bar again.
    if (!isEnterIdentify_) {
        if (auto navigation = navigationController())
            navigation->setNavigationBarHidden(false, animated);
    }
    isEnterIdentify_ = false;
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle);
}

// --- Views -------------------------------------------------------------------------------------------

std::shared_ptr<XQIdentifyEnterButton> XQIdentifyHomeController::requestIndentButton()
{
    if (!requestIndentButton_) {
        requestIndentButton_ = XQIdentifyEnterButton::init();
        requestIndentButton_->setTitle(std::string("求鉴定"), kit::ControlState::normal);
        requestIndentButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        requestIndentButton_->titleLabel()->setFont(kit::Font::boldSystemFont(16));
        // The controller owns the button and the button owns its action, so a strong pointer here
        // would form a cycle and keep both alive for good.
        std::weak_ptr<XQIdentifyHomeController> weak = self();
        requestIndentButton_->addTarget(
            kit::weakAction(weak, &XQIdentifyHomeController::showIdentifyPage),
            kit::ControlEvents::touchUpInside);
    }
    return requestIndentButton_;
}

std::shared_ptr<kit::View> XQIdentifyHomeController::headerView()
{
    // The table asks for this view through viewForHeaderInSection, possibly many times; keeping
    // one instance saves the ask button's state and avoids registering the dot again.
    if (headerView_)
        return headerView_;
    double width = kit::Screen::mainScreen().bounds().size.width;
    headerView_ = kit::View::create({0, 0, width, kHeaderHeight});
    headerView_->setBackgroundColor(kIdentifyHomeBackground);
    // Common centre line of all three header buttons, 10 below the middle of the header.
    double centreY = kHeaderHeight / 2 + 10;

    auto ask = requestIndentButton();
    ask->setFrame({width / 2 - XQIdentifyEnterButton::kSide / 2, centreY - XQIdentifyEnterButton::kSide / 2,
                   XQIdentifyEnterButton::kSide, XQIdentifyEnterButton::kSide});
    headerView_->addSubview(ask);
    ask->blowUp();

    std::weak_ptr<XQIdentifyHomeController> weak = self();
    // One entry for each button beside the ask button. The method pointer lets the loop below wire
    // both in the same way; left picks the screen edge the button is measured from.
    struct Side {
        const char* picture;
        const char* title;
        kit::Color colour;
        bool left;
        void (XQIdentifyHomeController::*action)();
    };
    const Side sides[] = {
        {"indent_new", "新手必看", kIdentifyNoviceColour, true, &XQIdentifyHomeController::identifyNoviceMustSee},
        {"indent_study", "我的鉴定", kIdentifyMineColour, false, &XQIdentifyHomeController::myIdentify}};
    for (const auto& side : sides) {
        auto button = XQIdentifyEnterRightButton::initWithImageName(side.picture);
        button->setTitle(std::string(side.title), kit::ControlState::normal);
        button->setTitleColor(side.colour, kit::ControlState::normal);
        button->setAccessibilityIdentifier(side.title);
        auto image = kit::Image::named(side.picture);
        // 52 by 52 stands in when the picture cannot be loaded, so that the button and its title
        // still get a usable frame.
        kit::Size picture = image ? image->size() : kit::Size{52, 52};
        // Wide enough for the picture or the title, whichever is wider. The title is measured at
        // 17 point and scaled down to 13: a title measured as 68 counts as 68 * 13 / 17 = 52.
        double buttonWidth = std::max(picture.width, identifyTitleWidth(side.title) * 13 / 17);
        double buttonHeight = 80;
        // Both buttons keep 38 from their edge. On a screen 375 wide a button of 52 on the right
        // starts at 375 - 38 - 52 = 285.
        double x = side.left ? 38 : width - 38 - buttonWidth;
        button->setFrame({x, centreY - buttonHeight / 2, buttonWidth, buttonHeight});
        button->bgImageView()->setFrame({(buttonWidth - picture.width) / 2, 0, picture.width, picture.height});
        // Copied out so that the closure holds the method pointer by value; sides is a local array
        // and is gone by the time of a tap.
        auto action = side.action;
        button->addTarget(
            [weak, action] {
                if (auto s = weak.lock())
                    ((*s).*action)();
            },
            kit::ControlEvents::touchUpInside);
        headerView_->addSubview(button);
    }

    auto dot = XQDotService::sharedInstance().registerDot("identifyNum", 8);
    if (dot) {
        // The dot covers x from width - 40 to width - 32 and so straddles the right edge of the
        // right-hand button, which lies at width - 38. It is added after the buttons and therefore
        // lies above them.
        dot->setFrame({width - 32 - 8, kHeaderHeight / 2 + 30 - 4, 8, 8});
        headerView_->addSubview(dot);
    }

    auto line = kit::View::create({0, kHeaderHeight - 0.5, width, 0.5});
    line->setBackgroundColor(kIdentifyHomeLine);
    headerView_->addSubview(line);
    return headerView_;
}

std::shared_ptr<kit::Button> XQIdentifyHomeController::navIndentButton()
{
    if (navIndentButton_)
        return navIndentButton_;
    // Leads to the same showIdentifyPage as the large button in the header, and stands in for it
    // when the header has been scrolled away.
    navIndentButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    navIndentButton_->setImage(kit::Image::named("indent_request"), kit::ControlState::normal);
    navIndentButton_->setTitle(std::string("求鉴定"), kit::ControlState::normal);
    navIndentButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    navIndentButton_->titleLabel()->setFont(kit::Font::systemFont(14));
    navIndentButton_->setTitleEdgeInsets({0, 4, 0, 0});
    double width = kit::Screen::mainScreen().bounds().size.width;
    // Picture and title end 10 from the bar's right edge, on the back button's line.
    navIndentButton_->setFrame({width - 10 - 80, XQNavgationBar::barHeight / 2 + 10 - 22, 80, 44});
    std::weak_ptr<XQIdentifyHomeController> weak = self();
    navIndentButton_->addTarget(
        kit::weakAction(weak, &XQIdentifyHomeController::showIdentifyPage),
        kit::ControlEvents::touchUpInside);
    return navIndentButton_;
}

std::shared_ptr<kit::Button> XQIdentifyHomeController::filtrateButton()
{
    if (filtrateButton_)
        return filtrateButton_;
    filtrateButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    // Must agree with the option that containerView marks at the start, the first of
    // filterOptions(). Later detailButtonTaped changes the title and the marked option together.
    filtrateButton_->setTitle(std::string("全部"), kit::ControlState::normal);
    filtrateButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    filtrateButton_->titleLabel()->setFont(kit::Font::systemFont(17));
    double width = kit::Screen::mainScreen().bounds().size.width;
    filtrateButton_->setFrame({width / 2 - 50, XQNavgationBar::barHeight / 2 + 10 - 22, 100, 44});
    filtrateButton_->addSubview(filtrateArrowView());
    // Comes after the title and the frame are set, because the arrow's place is worked out from
    // both.
    placeFiltrateArrow();
    std::weak_ptr<XQIdentifyHomeController> weak = self();
    // The button owns this closure, so holding the button strongly in it would keep the button
    // alive through itself.
    std::weak_ptr<kit::Button> weakButton = filtrateButton_;
    filtrateButton_->addTarget(
        [weak, weakButton] {
            auto s = weak.lock();
            auto button = weakButton.lock();
            if (s && button)
                s->filtrateButtonTaped(button);
        },
        kit::ControlEvents::touchUpInside);
    return filtrateButton_;
}

std::shared_ptr<kit::ImageView> XQIdentifyHomeController::filtrateArrowView()
{
    if (!filtrateArrowView_) {
        filtrateArrowView_ = kit::ImageView::createWithImage(kit::Image::named("17_identify_pull"));
        filtrateArrowView_->setUserInteractionEnabled(false);
    }
    return filtrateArrowView_;
}

void XQIdentifyHomeController::placeFiltrateArrow()
{
    // The arrow's centre lies 10 beyond the end of the centred title. In the button of 100 a title
    // 34 wide gives 50 + 17 + 10 = 77, so a 16 wide arrow starts at 69. It reads filtrateButton_
    // directly, which must exist by then, and has to be called again after each change of title.
    auto arrow = filtrateArrowView();
    auto image = arrow->image();
    kit::Size size = image ? image->size() : kit::Size{16, 16};
    std::string title = filtrateButton_->titleForState(kit::ControlState::normal).value_or("");
    kit::Rect bounds = filtrateButton_->bounds();
    double centreX = bounds.midX() + identifyTitleWidth(title) / 2 + 10;
    arrow->setFrame({centreX - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height});
}

std::shared_ptr<kit::View> XQIdentifyHomeController::containerView()
{
    if (containerView_)
        return containerView_;
    double width = kit::Screen::mainScreen().bounds().size.width;
    containerView_ = kit::View::create({0, 0, width, 110});
    containerView_->setBackgroundColor(kit::Color::whiteColor());
    // The 50 is made up of 15 at each side and two gaps of 10 between three columns. At a width of
    // 375 a button is about 108.3 wide and the columns start at 15, 133.3 and 251.7.
    double buttonWidth = (width - 50) / 3;
    std::weak_ptr<XQIdentifyHomeController> weak = self();
    const auto& options = filterOptions();
    for (size_t i = 0; i < options.size(); ++i) {
        // The first three options fill the upper row and the rest go to the lower one: index 3
        // lands in row 1, column 0. The panel's height of 110 is 60 + 35 + 15, so there is room
        // for a sixth option, while a seventh would run off the right edge.
        size_t row = i < 3 ? 0 : 1;
        size_t column = i < 3 ? i : i - 3;
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setTitle(std::string(options[i].title), kit::ControlState::normal);
        button->titleLabel()->setFont(kit::Font::systemFont(14));
        // detailButtonTaped finds the option again by this tag, not by position or title.
        button->setTag(static_cast<int64_t>(options[i].question));
        button->layer().setCornerRadius(2);
        button->layer().setBorderColor(XQTheme::lightGrayText);
        button->setFrame(
            {15 + static_cast<double>(column) * (buttonWidth + 10), row == 0 ? 15.0 : 60.0, buttonWidth, 35});
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto s = weak.lock();
                auto tapped = weakButton.lock();
                if (s && tapped)
                    s->detailButtonTaped(tapped);
            },
            kit::ControlEvents::touchUpInside);
        changeButton(button, i == 0);
        containerView_->addSubview(button);
        optionButtons_.push_back(button);
    }
    return containerView_;
}

const std::vector<std::shared_ptr<kit::Button>>& XQIdentifyHomeController::optionButtons()
{
    // Called only for its effect: building the panel is what fills optionButtons_, so without it
    // the list could be returned empty.
    containerView();
    return optionButtons_;
}

std::shared_ptr<kit::View> XQIdentifyHomeController::filtrateContainerView()
{
    if (filtrateContainerView_)
        return filtrateContainerView_;
    kit::Rect screen = kit::Screen::mainScreen().bounds();
    // The overlay begins below the bar, which leaves the filter title uncovered, so it can be
    // tapped again to close the panel.
    double top = XQNavgationBar::barHeight;
    filtrateContainerView_ = kit::View::create({0, top, screen.size.width, screen.size.height - top});
    auto backdrop = kit::View::create(filtrateContainerView_->bounds());
    backdrop->setBackgroundColor(XQTheme::deepVeil);
    std::weak_ptr<XQIdentifyHomeController> weak = self();
    // The recognizer sits on the backdrop and not on the whole overlay. The option panel is a
    // sibling laid over it, so it is not part of the area that closes the filter.
    backdrop->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->bgViewTaped();
    }));
    filtrateContainerView_->addSubview(backdrop);
    filtrateContainerView_->addSubview(containerView());
    return filtrateContainerView_;
}

std::shared_ptr<XQPreView> XQIdentifyHomeController::preView()
{
    if (!preView_) {
        // Takes the conditions known at the time of creation, or none if no restraint has arrived
        // yet. Later answers reach the existing view through update() in showIdentifyPage.
        preView_ = XQPreView::initWithMsgs(restraintModel_ ? restraintModel_->list : std::vector<ATRestraintMsgModel>{},
                                           1);
        preView_->setDelegate(std::weak_ptr<XQPreViewDelegate>(self()));
    }
    return preView_;
}

std::shared_ptr<kit::Button> XQIdentifyHomeController::typeButton(int64_t tag) const
{
    // Keeps the index within the two entries. For a valid tag the result is still null until
    // requestIdentifyWindow has built the buttons.
    if (tag < 0 || tag > 1)
        return nullptr;
    return typeButtons_[tag];
}

std::shared_ptr<kit::Window> XQIdentifyHomeController::requestIdentifyWindow()
{
    // Built once, hidden, and reused for later openings. What may differ between openings, namely
    // the conditions, their layout and whether the buttons are enabled, is brought up to date by
    // showIdentifyPage.
    if (requestIdentifyWindow_)
        return requestIdentifyWindow_;
    kit::Rect bounds = view()->bounds();
    requestIdentifyWindow_ = kit::Window::create(bounds);
    requestIdentifyWindow_->setBackgroundColor(kit::Color::clearColor());
    requestIdentifyWindow_->setHidden(true);
    std::weak_ptr<XQIdentifyHomeController> weak = self();

    auto backdrop = kit::View::create(bounds);
    backdrop->setBackgroundColor(kit::Color::fromRGB255(0, 0, 0, kIdentifyWindowAlpha));
    requestIdentifyWindow_->addSubview(backdrop);
    // Taps that no button takes close the window.
    requestIdentifyWindow_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto s = weak.lock())
                s->closeWindow();
        }));

    double centreX = bounds.size.width / 2;
    double centreY = bounds.size.height / 2;
    struct TypeSpec {
        int64_t tag;
        const char* title;
        const char* icon;
    };
    const TypeSpec types[] = {{0, "篮球鞋", "identify_select_shoes"}, {1, "球   衣", "identify_select_shirt"}};
    kit::Rect jersey{centreX - 85, centreY + 40 - 22.5, 170, 45};
    // The two type buttons are placed around the screen's middle, shoes 15 above jersey. With
    // centreY at 333.5 the jersey button starts at 351 and the shoes button at 351 - 15 - 45 =
    // 291, ending at 336.
    kit::Rect shoes{jersey.origin.x, jersey.origin.y - 15 - 45, 170, 45};
    for (const auto& type : types) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setTitle(std::string(type.title), kit::ControlState::normal);
        button->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
        button->setTitleEdgeInsets({0, 15, 0, 0});
        button->setBackgroundImage(KQUtil::createImageWithColor(XQTheme::theme), kit::ControlState::normal);
        // Shown when the restraint does not allow a request and showIdentifyPage disables the
        // buttons.
        button->setBackgroundImage(KQUtil::createImageWithColor(XQTheme::lightGrayText), kit::ControlState::disabled);
        button->layer().setCornerRadius(1.5);
        // Without clipping, the square background image would cover the rounded corners.
        button->setClipsToBounds(true);
        button->setTag(type.tag);
        button->setFrame(type.tag == 0 ? shoes : jersey);
        auto icon = kit::ImageView::createWithImage(kit::Image::named(type.icon));
        kit::Size size = icon->image() ? icon->image()->size() : kit::Size{30, 30};
        icon->setFrame({30, (45 - size.height) / 2, size.width, size.height});
        icon->setUserInteractionEnabled(false);
        button->addSubview(icon);
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto s = weak.lock();
                auto tapped = weakButton.lock();
                if (s && tapped)
                    s->enterRequestidentify(tapped);
            },
            kit::ControlEvents::touchUpInside);
        requestIdentifyWindow_->addSubview(button);
        // The tag is the index here, the key typeButton() looks up, and the identify type that
        // enterRequestidentify hands to the form, so the three have to change together.
        typeButtons_[type.tag] = button;
    }

    auto conditions = preView();
    conditions->update(conditions->msgs());
    requestIdentifyWindow_->addSubview(conditions);

    windowLabel_ = kit::Label::create();
    windowLabel_->setText("求鉴定需满足以下条件");
    windowLabel_->setTextColor(kit::Color::whiteColor());
    windowLabel_->setFont(kit::Font::boldSystemFont(17));
    requestIdentifyWindow_->addSubview(windowLabel_);
    // Must come last: layoutConditions returns without doing anything unless the window, the shoes
    // button, the conditions view and the heading all exist.
    layoutConditions();
    return requestIdentifyWindow_;
}

// Works upwards from the shoes button, which stays where it is. With that button at y 291 and
// conditions 60 high, they start at 291 - 35 - 60 = 196, and a heading 21 high starts at 196 - 35
// - 21 = 140. An empty list of conditions still takes the height of one row.
void XQIdentifyHomeController::layoutConditions()
{
    auto shoesButton = typeButtons_[0];
    if (!requestIdentifyWindow_ || !shoesButton || !preView_ || !windowLabel_)
        return;
    // The conditions stand above the type buttons, as high as their rows now are, and the heading
    // above them.
    kit::Rect shoes = shoesButton->frame();
    double conditionsHeight = std::max(preView_->contentHeight(), XQPreView::kRowHeight);
    preView_->setFrame({shoes.origin.x, shoes.origin.y - 35 - conditionsHeight, 200, conditionsHeight});
    kit::Size labelSize = windowLabel_->sizeThatFits({requestIdentifyWindow_->bounds().size.width, 100});
    windowLabel_->setFrame(
        {shoes.origin.x, preView_->frame().origin.y - 35 - labelSize.height, labelSize.width, labelSize.height});
}

// Created at the first need and held here, so the prompt lives as long as this screen does and the
// same one is shown after each later request.
std::shared_ptr<XQIdentifyGuideShareController> XQIdentifyHomeController::guideShareController()
{
    if (!guideShareController_)
        guideShareController_ = XQIdentifyGuideShareController::init();
    return guideShareController_;
}

// --- Data --------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ATIdentifyModel>> XQIdentifyHomeController::requests()
{
    std::vector<std::shared_ptr<ATIdentifyModel>> out;
    // Rows of another type are skipped. The pointers are shared with the data source, so a change
    // to a returned model is seen by the table too; experts() hands out copies instead.
    for (const auto& row : dataSource()->modelArray())
        if (auto model = row.as<ATIdentifyModel>())
            out.push_back(model);
    return out;
}

std::vector<ATUsersModel> XQIdentifyHomeController::experts()
{
    std::vector<ATUsersModel> out;
    for (const auto& row : dataSource()->modelSubArray())
        if (auto user = row.as<ATUsersModel>())
            out.push_back(*user);
    return out;
}

// Turns one answered page into table rows and updates the state beside them. An answer of another
// type gives no rows and leaves the paging position, the experts and isIdentifier_ as they were.
std::vector<kit::Object> XQIdentifyHomeController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATIdentifyCenterResult>();
    if (!page)
        return {};
    // Kept for every page, as the place from which the next one continues.
    setLastId(page->data.lastId);
    // The experts and the member's own expert flag are taken from the first page alone. Later
    // pages only add requests, and clearing first keeps a reload from listing the experts twice.
    if (currentPage() == 1) {
        auto& experts = dataSource()->modelSubArray();
        experts.clear();
        for (const auto& user : page->data.recommend)
            experts.emplace_back(std::make_shared<ATUsersModel>(user));
        isIdentifier_ = page->data.isExpert != 0;
    }
    std::vector<kit::Object> rows;
    for (const auto& request : page->data.list)
        rows.emplace_back(std::make_shared<ATIdentifyModel>(request));
    return rows;
}

kit::Color XQIdentifyHomeController::refreshControlColor()
{
    return kit::Color::whiteColor();
}

// --- Table -------------------------------------------------------------------------------------------

int64_t XQIdentifyHomeController::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

// Section 0 is the single experts row, present even without experts. Section 1 puts two requests
// in a row and rounds up: 4 requests make 2 rows, 5 make 3, and none makes 0.
int64_t XQIdentifyHomeController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (section == 0)
        return 1;
    return static_cast<int64_t>((dataSource()->modelArray().size() + 1) / 2);
}

std::shared_ptr<kit::TableViewCell> XQIdentifyHomeController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                    const kit::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<XQTrendsHotCategoryRecommendUserCell>(
            tableView.dequeueReusableCellWithIdentifier(XQTrendsHotCategoryRecommendUserCell::kReuseIdentifier));
        if (!cell) {
            cell = XQTrendsHotCategoryRecommendUserCell::initWithStyle(
                kit::TableViewCellStyle::defaultStyle, XQTrendsHotCategoryRecommendUserCell::kReuseIdentifier);
            // The colours and the selection style never change, so they are set only on a new
            // cell. The delegate and the experts are set at each use, since a reused cell still
            // carries its earlier content.
            cell->contentView()->setBackgroundColor(kIdentifyHomeBackground);
            cell->setBackgroundColor(kIdentifyHomeBackground);
            cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
        }
        cell->setDelegate(std::weak_ptr<XQTrendsHotCategoryRecommendUserCellDelgate>(self()));
        cell->fillModel(experts(), "", "鉴定师", true);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<XQIdentifyRequestCell>(
        tableView.dequeueReusableCellWithIdentifier(XQIdentifyRequestCell::kReuseIdentifier));
    if (!cell)
        cell = XQIdentifyRequestCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                    XQIdentifyRequestCell::kReuseIdentifier);
    cell->setDelegate(std::weak_ptr<XQIdentifyRequestCellDelegate>(self()));
    const auto& rows = dataSource()->modelArray();
    size_t left = static_cast<size_t>(indexPath.row) * 2;
    // Gives null past the end, which is how an odd count leaves the right half empty. With 5
    // requests, row 2 asks for indices 4 and 5 and gets a model and null.
    auto at = [&rows](size_t i) { return i < rows.size() ? rows[i].as<ATIdentifyModel>() : nullptr; };
    cell->fillWithLeftModel(at(left), at(left + 1), isIdentifier_);
    return cell;
}

std::optional<double> XQIdentifyHomeController::heightForRowAtIndexPath(kit::TableView&,
                                                                        const kit::IndexPath& indexPath)
{
    return indexPath.section == 0 ? kExpertsRowHeight : XQIdentifyRequestCell::kRowHeight;
}

std::optional<double> XQIdentifyHomeController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    // The second section has no header view, and its height is set to a barely visible 0.01.
    return section == 0 ? kHeaderHeight : 0.01;
}

std::shared_ptr<kit::View> XQIdentifyHomeController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    return section == 0 ? headerView() : nullptr;
}

void XQIdentifyHomeController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    double y = scrollView.contentOffset().y;
    // The offset drives the ask button only while it is from 0 up to 150; pulling the table down
    // past its top gives negative values, which are left out.
    if (y >= 0 && y < 150)
        requestIndentButton()->roationWithValue(static_cast<float>(y));
    auto background = customBar()->bgView();
    // The bar is clear below 150 and solid above 250, and in between its alpha grows evenly: an
    // offset of 200 gives (200 - 150) / 100 = 0.5.
    if (y < 150)
        background->setAlpha(0);
    else if (y > 250)
        background->setAlpha(1);
    else if (y > 150)
        background->setAlpha((y - 150) / 100);
}

// --- Filter ------------------------------------------------------------------------------------------

void XQIdentifyHomeController::changeButton(const std::shared_ptr<kit::Button>& button, bool selected)
{
    // The selected flag is more than looks: detailButtonTaped reads it to tell whether the tapped
    // option is already in force. The title colour is set for both states, so it is right
    // whichever state the button is drawn in.
    button->setSelected(selected);
    button->setTitleColor(selected ? kit::Color::whiteColor() : XQTheme::lightGrayText, kit::ControlState::normal);
    button->setTitleColor(selected ? kit::Color::whiteColor() : XQTheme::lightGrayText, kit::ControlState::selected);
    button->setBackgroundColor(selected ? XQTheme::theme : kit::Color::whiteColor());
    button->layer().setBorderWidth(selected ? 0 : 0.5);
}

// Expects the filter button's selected flag to hold the new state already, because the end of the
// closing fade reads it. Opening sets alpha 0 before unhiding, so the panel does not flash at full
// strength before its fade.
void XQIdentifyHomeController::setFiltrateOpen(bool open)
{
    auto overlay = filtrateContainerView();
    std::weak_ptr<kit::View> weak = overlay;
    if (open) {
        overlay->setAlpha(0);
        overlay->setHidden(false);
        kit::ViewAnimation::animateWithDuration(kIdentifyFilterFade, [weak] {
            if (auto o = weak.lock())
                o->setAlpha(1);
        });
        return;
    }
    std::weak_ptr<kit::Button> title = filtrateButton_;
    kit::ViewAnimation::animateWithDuration(
        kIdentifyFilterFade,
        [weak] {
            if (auto o = weak.lock())
                o->setAlpha(0.01);
        },
        [weak, title](bool) {
            auto o = weak.lock();
            auto button = title.lock();
            // A reopening during the fade keeps the overlay.
            if (o && !(button && button->isSelected()))
                o->setHidden(true);
        });
}

void XQIdentifyHomeController::filtrateButtonTaped(const std::shared_ptr<kit::Button>& button)
{
    XQAnalytics::recordEventValue("identifyMainPull", "click");
    // The selected flag is the record of whether the panel is open, and each call flips it.
    // bgViewTaped and detailButtonTaped also come through here and count on the panel being open,
    // so that the flip closes it. The click event is therefore recorded for closing as well as for
    // opening.
    button->setSelected(!button->isSelected());
    setFiltrateOpen(button->isSelected());
}

void XQIdentifyHomeController::bgViewTaped()
{
    filtrateButtonTaped(filtrateButton());
}

void XQIdentifyHomeController::detailButtonTaped(const std::shared_ptr<kit::Button>& button)
{
    const FilterOption* option = nullptr;
    for (const auto& candidate : filterOptions())
        if (static_cast<int64_t>(candidate.question) == button->tag())
            option = &candidate;
    // A button whose tag matches no option is ignored before anything is recorded or changed.
    if (!option)
        return;
    // Recorded before the check below, so a tap on the option already in force is counted too,
    // although it changes nothing and leaves the panel open.
    XQAnalytics::recordEventValue("identifyMainPull", option->analytics);
    if (button->isSelected())
        return;
    // Clearing all the options first and then marking the tapped one keeps exactly one selected.
    for (const auto& other : optionButtons())
        changeButton(other, false);
    changeButton(button, true);
    auto title = filtrateButton();
    title->setTitle(std::string(option->title), kit::ControlState::normal);
    // Needs the new title in place, since the arrow follows the title's width.
    placeFiltrateArrow();
    title->setNeedsLayout();
    filtrateButtonTaped(title);
    updateFiltratePage(option->question);
}

void XQIdentifyHomeController::updateFiltratePage(uint32_t question)
{
    // The parameter is changed before the request so that the reload carries it. The first option
    // sends 0 rather than leaving the key out. Loading from the first page also renews the
    // experts, as parseResultList does for page 1.
    updateRequestParams({{"question", question}});
    requestFirstPage();
}

// --- Entries -----------------------------------------------------------------------------------------

bool XQIdentifyHomeController::needLogin()
{
    // Does more than answer a question: when nobody is logged in it also puts up the login box.
    // True tells the caller to stop, and the interrupted action is not taken up again after the
    // login; the member has to tap once more.
    if (KQUserManager::sharedInstance().isLogin())
        return false;
    auto box = XQLoginBoxViewController::shareInstance();
    box->setTopController(shared_from_this());
    box->show();
    return true;
}

void XQIdentifyHomeController::identifyCellTaped(const std::shared_ptr<ATIdentifyModel>& model)
{
    // The login check runs first, so a member who is not logged in gets the login box even if the
    // tap came without a model.
    if (needLogin() || !model)
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(ScreenRouter::shared().make(XQIdentifyDetailRoute{
                                           .identifyModel = *model, .identifyId = model->identifyId}),
                                       true);
}

void XQIdentifyHomeController::showMyPage(int32_t userId)
{
    // Unlike the other entries this one returns silently, without offering the login box.
    if (!KQUserManager::sharedInstance().isLogin())
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(ScreenRouter::shared().make(XQMyPageRoute{.userId = userId}), true);
}

void XQIdentifyHomeController::identifyNoviceMustSee()
{
    std::string url;
    if (auto model = XQDefaultModel::sharedInstance().iniModel())
        url = model->identifyNoviceMustSeeUrl;
    // The one header entry that does not ask for a login first.
    if (auto navigation = navigationController())
        navigation->pushViewController(XQWebViewController::makeWithUrl(url, "新手必看"), true);
    XQAnalytics::recordEventValue("identifyMain", "rookie");
}

void XQIdentifyHomeController::myIdentify()
{
    if (needLogin())
        return;
    // Recorded only past the login check, so taps that merely bring up the login box are not
    // counted here.
    XQAnalytics::recordEventValue("identifyMain", "mine");
    if (auto navigation = navigationController())
        navigation->pushViewController(XQMyIdentifyViewController::init(), true);
}

// --- Asking ------------------------------------------------------------------------------------------

void XQIdentifyHomeController::showIdentifyPage()
{
    if (needLogin())
        return;
    XQAnalytics::recordEventValue("identifyMain", "askFor");
    std::weak_ptr<XQIdentifyHomeController> weak = self();
    // The restraint is fetched anew at each tap, since it may have changed since the last one. The
    // window opens only on status 200; after any other outcome the screen stays as it is. The weak
    // capture lets the controller go away while the answer is still pending.
    ATIdentifyRestraintFacade().restraintCompletion([weak](std::shared_ptr<ATIdentifyRestraintResult> result,
                                                           std::optional<kit::Error>,
                                                           std::shared_ptr<const kit::Json>) {
        auto s = weak.lock();
        if (!s || !result || result->status != 200)
            return;
        // Stored before the window is requested, because the first build of the conditions view
        // reads its rows from here. From the second opening on that view already exists and is
        // given the new rows by update() instead.
        s->restraintModel_ = std::make_shared<ATRestraintModel>(result->data);
        if (s->preView_)
            s->preView_->update(s->restraintModel_->list);
        auto window = s->requestIdentifyWindow();
        s->layoutConditions(); // every opening: the rows may be more or fewer than last time
        bool allowed = s->restraintModel_->isAllow != 0;
        for (const auto& button : s->typeButtons_)
            if (button)
                button->setEnabled(allowed);
        // Set before the window becomes visible, so the fade starts from almost nothing and not
        // from the alpha left by closeWindow.
        window->setAlpha(0.01);
        window->makeKeyAndVisible();
        std::weak_ptr<kit::Window> weakWindow = window;
        kit::ViewAnimation::animateWithDuration(0.25, [weakWindow] {
            if (auto w = weakWindow.lock())
                w->setAlpha(1);
        });
    });
}

void XQIdentifyHomeController::enterRequestidentify(const std::shared_ptr<kit::Button>& button)
{
    int64_t tag = button->tag();
    XQAnalytics::recordEventValue("identifyMain", tag == 0 ? "shoes" : "jersey");
    // Checks the restraint itself and does not rely on the buttons having been disabled. If no
    // request is allowed, the window closes and the remaining time is shown, provided the server
    // sent one.
    if (restraintModel_ && restraintModel_->isAllow != 0) {
        // Must be raised before the form is presented, because viewWillDisappear reads it to leave
        // the navigation bar hidden.
        isEnterIdentify_ = true;
        closeWindow();
        // The button's tag becomes the identify type: 0 for shoes, 1 for the jersey. As the form's
        // delegate this controller hears of its end in dismissed.
        auto form = XQRequestIdentifyViewController::initWithIdentifyType(static_cast<uint32_t>(tag));
        form->setDelegate(std::weak_ptr<XQIdentifyViewControllerDelegate>(self()));
        KQUtil::presentControlelr(form, shared_from_this());
        return;
    }
    closeWindow();
    if (restraintModel_ && !restraintModel_->remainingTime.empty())
        KQUtil::showText(restraintModel_->remainingTime, view());
}

void XQIdentifyHomeController::closeWindow()
{
    // Does nothing if the window was never built, so callers need not check first.
    if (!requestIdentifyWindow_)
        return;
    std::weak_ptr<kit::Window> weak = requestIdentifyWindow_;
    kit::ViewAnimation::animateWithDuration(
        0.25,
        [weak] {
            if (auto w = weak.lock())
                w->setAlpha(0.01);
        },
        [weak](bool) {
            if (auto w = weak.lock()) {
                // Hidden only when the fade has ended, as hiding at once would cut it off. The
                // window itself is kept for the next opening.
                w->setHidden(true);
                w->setAlpha(kIdentifyWindowAlpha);
            }
        });
}

void XQIdentifyHomeController::bindMobile()
{
    // The request window lies over the whole screen and would cover the page pushed below.
    closeWindow();
    auto bind = ScreenRouter::shared().make(
        XQRegisterRoute{.mode = XQRegisterRoute::modeBind, .userInfo = KQUserManager::sharedInstance().getUserInfo()});
    if (auto navigation = navigationController(); navigation && bind)
        navigation->pushViewController(bind, true);
}

void XQIdentifyHomeController::dismissed(uint32_t formKind, int32_t identifyId)
{
    // Reloads for every kind of form, so that the list takes in what was just sent. The filter is
    // not reset here.
    requestFirstPage();
    // Only kind 0 goes on to the prompt to share, which receives the id of the request it belongs
    // to.
    if (formKind == 0)
        guideShareController()->showWithIdentifyId(identifyId);
}
