/*
 * Runs the member's own page: a dark header with picture, name and shortcuts above a scrolling
 * area with the totals and a grid of trends. A request's good answer is saved through
 * KQUserManager, and loadUserInfoFromCache reads it back and fills the views, so the page shows
 * cached data and fresh data by the same path. Views are built by their getters on first use,
 * which is why setupSubviews picks the sizes before calling them. Taps open screens through push,
 * except publishing, which calls an opener set from outside.
 */
#include "Controller/Me/XQMineViewController.h"

#include <cmath>
#include <utility>

#include "Controller/Base/XQDotService.h"
#include "Model/Routes/AccountRoutes.h"
#include "Model/Routes/LiveRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "Model/Routes/RechargeRoutes.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Util/VexorConstants.h"
#include "View/Base/XQClockInTextView.h"
#include "api/users/ATUsersMyFacade.h"
#include "core/AppDelegate.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImages.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Json.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ShapeLayer.h"

namespace {

constexpr kit::Color kMineHeaderColor = kit::Color::fromRGB255(20, 21, 26);
constexpr kit::Color kMinePublishColor = kit::Color::fromRGB255(0, 219, 219);
// Added to the scrolling height in fillTrends so that the last row can be scrolled clear of the
// tab bar.
constexpr double kMineTabBarHeight = 49;

// One opener is shared by all instances of the page and is empty until set. Being a local static,
// it is constructed on first use, so it can be set early in start-up whatever the order of other
// globals.
std::function<void()>& publishWindowOpener()
{
    static std::function<void()> opener;
    return opener;
}

double mineScreenWidth()
{
    return kScreenSize().width;
}

} // namespace

std::shared_ptr<XQMineViewController> XQMineViewController::init()
{
    return kit::create<XQMineViewController>();
}

void XQMineViewController::setPublishWindowOpener(std::function<void()> opener)
{
    publishWindowOpener() = std::move(opener);
}

XQMineViewController::XQMineViewController()
{
    double w = mineScreenWidth();
    // Three blocks fit across the width after 20 for the side margins and 4 for the two gaps: on a
    // screen 414 wide a block is 390 / 3 = 130, and the container is 394 = 3 * 130 + 4.
    imageBlockHeight = (w - 20 - 4) / 3;
    trendsContainerWidth = w - 20;
}

XQMineViewController::~XQMineViewController() = default;

void XQMineViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    setNavgationBarStyle(static_cast<XQBarStyle>(0));
    setupSubviews();
    requestUserInfo();
    // The observer holds a weak pointer, so being registered does not keep the page alive. A
    // notification that comes after the page is gone does nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    publishObserver_ = kit::NotificationCenter::defaultCenter().addObserver("kNotificationPublishTaped", [weak](auto&&...) {
        if (auto self = std::static_pointer_cast<XQMineViewController>(weak.lock()))
            self->dealWithPublishSuccess();
    });
}

// Asks again on each appearance, so changes made on a screen opened from here show up on return.
// The navigation bar belongs to the whole stack: it is hidden for this page and brought back in
// viewWillDisappear for the next one.
void XQMineViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    requestUserInfo();
    if (navigationController())
        navigationController()->setNavigationBarHidden(true, animated);
}

void XQMineViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    kit::Application::sharedApplication().setStatusBarStyle(static_cast<kit::StatusBarStyle>(1));
}

void XQMineViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
}

void XQMineViewController::setupSubviews()
{
    // These sizes must be set before headerView and userRecordView are first called below, since
    // headerView places its picture and shortcuts once from iconHeight. Other phones keep the
    // defaults of the fields.
    if (kIsIPhone4() || kIsIPhone5()) {
        headerViewHeight = 175;
        userRecordAreaHeight = 130;
        nameAndIconMargin = 12;
        nameAndIntroMargin = 5;
    } else if (kIsIPhone6Plus()) {
        headerViewHeight = 200;
        userRecordAreaHeight = 200;
        iconHeight = 90;
        nameAndIntroMargin = 8;
    }
    double w = mineScreenWidth();
    view()->addSubview(headerView());
    view()->addSubview(scrollView());
    scrollView()->addSubview(userRecordView());
    // The backdrop is added before the trends container, so it lies behind it and shows through
    // the container's clear background.
    whiteBackdrop_ = kit::View::create();
    whiteBackdrop_->setBackgroundColor(kit::Color::whiteColor());
    scrollView()->addSubview(whiteBackdrop_);
    scrollView()->addSubview(trendsContainerView());
    trendsContainerHeight = 2 * imageBlockHeight + imgMargin;

    double viewHeight = view()->bounds().height();
    headerView()->setFrame({0, 0, w, headerViewHeight});
    scrollView()->setFrame({0, headerViewHeight, w, viewHeight - headerViewHeight});
    userRecordView()->setFrame({0, 0, w, userRecordAreaHeight});
    // The lower bound of 0 keeps the height from going negative when the view is shorter than the
    // record area. A view 568 high with a record area of 130 gives 438.
    whiteBackdrop_->setFrame({0, userRecordAreaHeight, w, std::max(0.0, viewHeight - userRecordAreaHeight)});
    // The 10 between the record area and the grid is counted again in fillTrends' content height;
    // change the two together.
    trendsContainerView()->setFrame({edgeMargin, userRecordAreaHeight + 10, trendsContainerWidth, trendsContainerHeight});
}

std::shared_ptr<kit::ScrollView> XQMineViewController::scrollView()
{
    if (!scrollView_) {
        scrollView_ = kit::ScrollView::create();
        scrollView_->setBackgroundColor(XQTheme::background);
        scrollView_->setAlwaysBounceVertical(true);
        scrollView_->setShowsVerticalScrollIndicator(false);
    }
    return scrollView_;
}

std::shared_ptr<XQMyHeaderView> XQMineViewController::userRecordView()
{
    if (!userRecordView_) {
        userRecordView_ = XQMyHeaderView::initWithIsOthers(false);
        // weak_from_this gives the base controller type, hence the cast. It locks to null until a
        // shared_ptr owns the page, so this getter must not be called from the constructor.
        userRecordView_->delegate = std::static_pointer_cast<XQMineViewController>(weak_from_this().lock());
        userRecordView_->placeForumDot(XQDotService::sharedInstance().registerDot("forumNum", 10));
    }
    return userRecordView_;
}

// Builds the header on the first call and returns the same view afterwards. Positions are worked
// out from the screen width and iconHeight at that moment, and only the name row is laid out again
// later.
std::shared_ptr<kit::View> XQMineViewController::headerView()
{
    if (headerView_)
        return headerView_;
    double w = mineScreenWidth();
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    // The handlers below are stored in views that the page owns. They capture this weak lookup,
    // because a strong pointer would make a cycle and the page would never be freed.
    auto self = [weakSelf] { return std::static_pointer_cast<XQMineViewController>(weakSelf.lock()); };
    auto header = kit::View::create({0, 0, w, headerViewHeight});
    header->setBackgroundColor(kMineHeaderColor);
    auto detailTap = [self](kit::GestureRecognizer&) {
        if (auto me = self())
            me->userDetailTaped();
    };
    double i = iconHeight;
    iconImageView_ = kit::ImageView::createWithImage(kDefaultAvatarImage());
    iconImageView_->setFrame({(w - i) / 2, 30, i, i});
    // A radius of half the side makes the picture a circle, and clipping cuts the image to it.
    iconImageView_->layer().setCornerRadius(i / 2);
    iconImageView_->setClipsToBounds(true);
    iconImageView_->setUserInteractionEnabled(true);
    iconImageView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(detailTap));
    header->addSubview(iconImageView_);
    // The shortcuts and the settings button are lined up on a point 10 above this centre. With a
    // picture of 90 the centre is 75, so they sit at 65.
    double iconCentreY = 30 + i / 2;

    // The badge's right and bottom edges lie 4 inside the picture's square. It is a child of the
    // header because the picture's round clipping would cut it off in that corner.
    vipView_ = kit::ImageView::create({(w - i) / 2 + i - 4 - 15, 30 + i - 4 - 15, 15, 15});
    header->addSubview(vipView_);

    nameLabel_ = kit::Label::create();
    nameLabel_->setText("用户名");
    nameLabel_->setFont(kit::Font::systemFont(17));
    nameLabel_->setTextColor(kit::Color::whiteColor());
    nameLabel_->setUserInteractionEnabled(true);
    nameLabel_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(detailTap));
    header->addSubview(nameLabel_);
    sexImageView_ = kit::ImageView::createWithImage(kit::Image::namedIfExists("sex1"));
    header->addSubview(sexImageView_);

    // Makes one shortcut: an icon, a label centred under it and a clear button of 60 by 60 centred
    // on the icon to take the taps. It returns the label's right edge, from which the next
    // shortcut is placed. It captures by reference, so it may run only while headerView is
    // running.
    auto addEntry = [&](const char* imageName, bool templated, const char* text, std::shared_ptr<kit::Button>& button,
                        double labelLeft, void (XQMineViewController::*action)()) {
        auto image = kit::Image::namedIfExists(imageName);
        // The image may be null, so it is checked before it is turned into a template, which lets
        // the white tint colour it.
        if (image && templated)
            image = image->withRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
        auto icon = kit::ImageView::createWithImage(image);
        if (templated)
            icon->setTintColor(kit::Color::whiteColor());
        auto label = kit::Label::create();
        label->setText(text);
        label->setFont(XQTheme::fontRegular(9));
        label->setTextColor(XQTheme::lightGrayText);
        auto labelSize = label->intrinsicContentSize();
        auto iconSize = icon->intrinsicContentSize();
        double centreX = labelLeft + labelSize.width / 2;
        icon->setFrame({centreX - iconSize.width / 2, iconCentreY - 10 - iconSize.height / 2, iconSize.width, iconSize.height});
        label->setFrame({labelLeft, icon->frame().maxY() + 5, labelSize.width, labelSize.height});
        button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setFrame({centreX - 30, iconCentreY - 10 - 30, 60, 60});
        // Unlike addEntry, this handler outlives headerView, so it copies the weak lookup and the
        // method pointer instead of referring to locals.
        button->addTarget(
            [self, action] {
                if (auto me = self())
                    ((*me).*action)();
            },
            kit::ControlEvents::touchUpInside);
        header->addSubview(icon);
        header->addSubview(label);
        header->addSubview(button);
        return label->frame().maxX();
    };
    // The coin icon's left edge sits 20 from the header's; its label centres under it.
    {
        auto coinImage = kit::Image::namedIfExists("23_balance");
        // Measures the label before it is made, so its text and font must equal those addEntry
        // uses. With an icon 24 wide and a label 44 wide, labelLeft is 20 + 12 - 22 = 10; addEntry
        // then centres the icon at 32, and its left edge lands on 20.
        auto probe = kit::Label::create();
        probe->setText("我的Kiv币");
        probe->setFont(XQTheme::fontRegular(9));
        double iconWidth = coinImage ? coinImage->size().width : 0;
        double labelLeft = 20 + iconWidth / 2 - probe->intrinsicContentSize().width / 2;
        double coinRight = addEntry("23_balance", true, "我的Kiv币", coinButton_, labelLeft,
                                    &XQMineViewController::enterBalanceController);
        addEntry("23_report", false, "直播报告", reportButton_, coinRight + 20,
                 &XQMineViewController::enterReportController);
    }

    settingButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    settingButton_->setImage(kit::Image::namedIfExists("20_settingIcon"), kit::ControlState::normal);
    settingButton_->setFrame({w - 15 - 27, iconCentreY - 10 - 13.5, 27, 27});
    settingButton_->addTarget(
        [self] {
            if (auto me = self())
                me->settingTaped();
        },
        kit::ControlEvents::touchUpInside);
    header->addSubview(settingButton_);
    // The same key is passed to hiddenUpdateVersion when the settings are opened. The service may
    // return no dot, hence the check.
    updateDot_ = XQDotService::sharedInstance().registerUpdateVersion(newVersionDotKey, 10);
    if (updateDot_) {
        // The dot reaches 4 past the button's right edge and 4 above its top: 27 + 4 - 10 = 21 is
        // its left edge.
        updateDot_->setFrame({27 + 4 - 10, -4, 10, 10});
        settingButton_->addSubview(updateDot_);
    }

    introLabel_ = kit::Label::create();
    introLabel_->setText("个人简介");
    introLabel_->setFont(kit::Font::systemFont(kIsIPhone6Plus() ? 13 : 11));
    introLabel_->setTextColor(XQTheme::lightGrayText);
    introLabel_->setTextAlignment(kit::TextAlignment::center);
    introLabel_->setUserInteractionEnabled(true);
    introLabel_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(detailTap));
    header->addSubview(introLabel_);
    headerView_ = header;
    // Runs last because it measures the name, the sex icon and the introduction, all made above.
    layoutNameRow();
    return headerView_;
}

// Places the views whose size depends on their content, so it must run again after a new name or
// icon is set. On a screen 414 wide, a name 60 wide starts at 207 - 5 - 30 = 172 and ends at 232,
// and the sex icon starts at 236.
void XQMineViewController::layoutNameRow()
{
    double w = mineScreenWidth();
    double i = iconHeight;
    auto nameSize = nameLabel_->intrinsicContentSize();
    double nameTop = 30 + i + nameAndIconMargin;
    nameLabel_->setFrame({w / 2 - 5 - nameSize.width / 2, nameTop, nameSize.width, nameSize.height});
    auto sexSize = sexImageView_->intrinsicContentSize();
    sexImageView_->setFrame({nameLabel_->frame().maxX() + 4, nameTop + (nameSize.height - sexSize.height) / 2,
                             sexSize.width, sexSize.height});
    double introHeight = introLabel_->intrinsicContentSize().height;
    introLabel_->setFrame({15, nameLabel_->frame().maxY() + nameAndIntroMargin, w - 30, introHeight});
}

// Makes four large pictures and four small tiles without placing the large ones. Both the
// container and fillTrends call it, and since the two arrays are filled together, a filled large
// array means there is nothing left to do.
void XQMineViewController::createImageViews()
{
    if (!bigImageViewArray_.empty())
        return;
    double b = imageBlockHeight;
    double s = (b - imgMargin) / 2;
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    for (int k = 0; k < 4; ++k) {
        auto picture = kit::ImageView::createWithImage(kPlaceholderImage());
        picture->setContentMode(kit::ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setTag(k);
        picture->setUserInteractionEnabled(true);
        // The index is captured by value and is the position of the trend in userTrendsArray_, the
        // same order in which fillTrends fills the pictures.
        picture->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weakSelf, k](kit::GestureRecognizer&) {
            if (auto me = std::static_pointer_cast<XQMineViewController>(weakSelf.lock()))
                me->trendsImageTaped(k);
        }));
        // Lies over the picture and is shown by loadTrend for a clock-in without images. It is
        // found again by its tag, and it takes no touches so that taps reach the picture.
        auto summary = XQClockInTextView::initWithSmall(false);
        summary->setFrame({0, 0, b, b});
        summary->setTag(clockInTextTag);
        summary->setUserInteractionEnabled(false);
        picture->addSubview(summary);
        bigImageViewArray_.push_back(picture);
    }
    for (int j = 0; j < 4; ++j) {
        auto tile = kit::ImageView::createWithImage(kPlaceholderImage());
        tile->setContentMode(kit::ContentMode::scaleAspectFill);
        tile->setClipsToBounds(true);
        // Touches pass through the tiles to the button that holds them.
        tile->setUserInteractionEnabled(false);
        // The tiles form two rows of two: tile 2 goes to column 0, row 1, and two tiles with their
        // gap fill one block.
        tile->setFrame({(j % 2) * (s + imgMargin), (j / 2) * (s + imgMargin), s, s});
        auto summary = XQClockInTextView::initWithSmall(true);
        summary->setFrame({0, 0, s, s});
        summary->setTag(clockInTextTag);
        tile->addSubview(summary);
        smallImageViewArray_.push_back(tile);
    }
}

// Builds the grid once, as three columns and two rows: the publish button in the first cell, the
// large pictures in the next four, and the button with the small tiles in the last.
std::shared_ptr<kit::View> XQMineViewController::trendsContainerView()
{
    if (trendsContainerView_)
        return trendsContainerView_;
    double b = imageBlockHeight;
    double m = imgMargin;
    auto container = kit::View::create({0, 0, trendsContainerWidth, 2 * b + m});
    container->setBackgroundColor(kit::Color::clearColor());
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    auto self = [weakSelf] { return std::static_pointer_cast<XQMineViewController>(weakSelf.lock()); };

    addTrendsButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    addTrendsButton_->setFrame({0, 0, b, b});
    addTrendsButton_->setBackgroundColor(kit::Color::clearColor());
    auto outline = kit::ShapeLayer::create();
    outline->setAnchorPoint({0, 0});
    outline->setFrame({0, 0, b, b});
    outline->setPath(kit::Path::rect({0, 0, b, b}));
    outline->setLineDashPattern({6, 3});
    outline->setLineWidth(1);
    outline->setFillColor(kit::Color::clearColor());
    outline->setStrokeColor(kMinePublishColor);
    addTrendsButton_->layer().addSublayer(outline);
    // The sizes are shares of a block 115 wide, so they scale with the screen: there the plus is
    // 20 wide and 35 from the top, and in a block of 130 it is about 22.6 wide.
    double plus = b * 20 / 115;
    auto plusView = kit::ImageView::createWithImage(kit::Image::namedIfExists("20_addnewtrends_plus"));
    plusView->setFrame({(b - plus) / 2, b * 35 / 115, plus, plus});
    plusView->setUserInteractionEnabled(false);
    addTrendsButton_->addSubview(plusView);
    auto publishLabel = kit::Label::create();
    publishLabel->setText("发布新动态");
    publishLabel->setFont(kit::Font::systemFont(12));
    publishLabel->setTextColor(kMinePublishColor);
    publishLabel->setUserInteractionEnabled(false);
    auto labelSize = publishLabel->intrinsicContentSize();
    publishLabel->setFrame({(b - labelSize.width) / 2, plusView->frame().maxY() + b * 10 / 115, labelSize.width,
                            labelSize.height});
    addTrendsButton_->addSubview(publishLabel);
    addTrendsButton_->addTarget(
        [self] {
            if (auto me = self())
                me->publishTrendsTaped();
        },
        kit::ControlEvents::touchUpInside);
    container->addSubview(addTrendsButton_);

    createImageViews();
    // Counting from 1 skips the publish button's cell: k = 2 goes to column 2, row 0, and k = 3 to
    // column 0, row 1.
    for (int k = 1; k <= 4; ++k) {
        auto& picture = bigImageViewArray_[static_cast<size_t>(k - 1)];
        picture->setFrame({(k % 3) * (b + m), (k / 3) * (b + m), b, b});
        container->addSubview(picture);
    }
    moreTrendsButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    moreTrendsButton_->setFrame({trendsContainerWidth - b, b + m, b, b});
    for (auto& tile : smallImageViewArray_)
        moreTrendsButton_->addSubview(tile);
    moreTrendsButton_->addTarget(
        [self] {
            if (auto me = self())
                me->trendsListTaped();
        },
        kit::ControlEvents::touchUpInside);
    container->addSubview(moreTrendsButton_);
    trendsContainerView_ = container;
    return trendsContainerView_;
}

// Issues the request and then fills the page from the cache, so there can be something to show
// before the answer is in.
void XQMineViewController::requestUserInfo()
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The answer is kept only for the member who asked (a logout or another login drops it).
    ATUsersMyFacade().myCompletion(
        [weak, askedFor = KQUserManager::sharedInstance().loginUserId()](std::shared_ptr<ATUsersMyResult> result,
                                                                          std::optional<kit::Error>, kit::LazyJson) {
            // If the page is gone, a good answer is still saved for its member, just without any
            // views to fill.
            if (auto self = std::static_pointer_cast<XQMineViewController>(weak.lock()))
                self->handleUserInfoResult(askedFor, result.get());
            else if (result && result->status == 200)
                KQUserManager::sharedInstance().saveMyAnswer(askedFor, result->data, true);
        });
    loadUserInfoFromCache();
}

// A missing or failed answer leaves the page as it is. The views are filled again only if
// saveMyAnswer returns true. The pointer is borrowed from the callback and must not be kept after
// this call.
void XQMineViewController::handleUserInfoResult(const std::string& askedFor, const ATUsersMyResult* result)
{
    if (!result || result->status != 200)
        return;
    if (KQUserManager::sharedInstance().saveMyAnswer(askedFor, result->data, true))
        loadUserInfoFromCache();
}

void XQMineViewController::loadUserInfoFromCache()
{
    auto& users = KQUserManager::sharedInstance();
    userInfo_ = users.getUserInfo();
    userTotalInfo_ = users.getMyTotal();
    // The fields above are updated even without a loaded view, but the views are not touched:
    // their getters would build them before setupSubviews has chosen the sizes.
    if (!isViewLoaded())
        return;
    userRecordView()->fillModel(userTotalInfo_);
    if (userInfo_ && userTotalInfo_)
        fillUserInfo(*userInfo_);
    auto cached = users.getMyTrends();
    if (!cached)
        return;
    auto trends = cached->asListOf<ATTrendModel>();
    // The trends are taken only if the converted list is as long as the raw one. With 6 raw
    // entries and 5 converted, the page keeps the trends it had.
    if (!trends || !cached->list() || trends->size() != cached->list()->size())
        return;
    // Stored together with the filling below, because a tapped picture looks up its trend here by
    // index.
    userTrendsArray_ = *trends;
    fillTrends(*trends);
}

void XQMineViewController::fillUserInfo(const ATUsersModel& u)
{
    // Called for its effect: it makes sure the header's labels and image views exist before they
    // are filled.
    headerView();
    nameLabel_->setText(u.userName);
    introLabel_->setText(u.idiograph.empty() ? "中Kiv未深，未写简介" : u.idiograph);
    sexImageView_->setImage(kit::Image::namedIfExists(u.sex == 1 ? "sex1" : "sex2"));
    KQUtil::loadImage(iconImageView_, KQUtil::matchUrl(u.icon, {iconHeight, iconHeight}), kDefaultAvatarImage());
    KQUtil::groupsIconUrl(u, 15, vipView_);
    // The new name and icon may differ in size from the old ones, so the row is measured again.
    layoutNameRow();
}

// Shows one trend in a picture or tile whose side is d. Type 0 shows its first image, or the text
// summary for a clock-in without images, and type 1 shows the video's cover. The summary is only
// ever shown here, so fillTrends has to hide it beforehand.
void XQMineViewController::loadTrend(const ATTrendModel& t, const std::shared_ptr<kit::ImageView>& p, double d)
{
    KQUtil::ImageLoadOptions options;
    options.defaultImage = kPlaceholderImage();
    options.placeHolderContentMode = 2;
    if (t.type == 0) {
        if (t.isClockIn == 1 && t.images.empty()) {
            // The cast gives null both when no view has the tag and when the view is of another
            // class, so one check covers both.
            if (auto summary = std::dynamic_pointer_cast<XQClockInTextView>(p->viewWithTag(clockInTextTag))) {
                summary->setHidden(false);
                summary->fillPosts(t);
            }
            return;
        }
        if (!t.images.empty())
            KQUtil::loadImage(p, KQUtil::matchUrl(t.images.front().url, {d, d}), options);
    } else if (t.type == 1) {
        KQUtil::loadImage(p, KQUtil::videoCoverUrl(t.videoUrl, {d, d}), options);
    }
}

// Puts the trends into views that are used again at each refresh, so every slot's visibility is
// set anew and an old summary is hidden before loadTrend runs. The first four trends go to the
// large pictures; the small tiles and their button appear from five trends on.
void XQMineViewController::fillTrends(const std::vector<ATTrendModel>& trends)
{
    createImageViews();
    size_t n = trends.size();
    double b = imageBlockHeight;
    double s = (b - imgMargin) / 2;
    for (size_t i = 0; i < 4; ++i) {
        auto& picture = bigImageViewArray_[i];
        picture->setHidden(i >= n);
        if (i < n) {
            if (auto summary = picture->viewWithTag(clockInTextTag))
                summary->setHidden(true);
            loadTrend(trends[i], picture, b);
        }
    }
    for (size_t j = 0; j < 4; ++j) {
        auto& tile = smallImageViewArray_[j];
        tile->setHidden(n < 5);
        if (n < 5)
            continue;
        if (auto summary = tile->viewWithTag(clockInTextTag))
            summary->setHidden(true);
        // From 8 trends on, the tiles show numbers 4 to 7. With 5 to 7 they count back from the
        // last, so that all four are filled even if that repeats large pictures: 5 trends give 4,
        // 3, 2, 1. As n is at least 5 here, the subtraction cannot go below 1.
        size_t k = n > 7 ? 4 + j : n - 1 - j;
        loadTrend(trends[k], tile, s);
    }
    // The button is made by the container's getter and not by createImageViews, so it may still be
    // null.
    if (moreTrendsButton_)
        moreTrendsButton_->setHidden(n < 5);
    // Up to two trends fit in the first row beside the publish button, and a third starts the
    // second row. With blocks of 130 that is 135 or 270; a record area of 200 then makes the full
    // content 200 + 10 + 270 + 15 + 49 = 544 high.
    double h = n < 3 ? b + 5 : 2 * (b + 5);
    scrollView()->setContentSize({mineScreenWidth(), userRecordAreaHeight + 10 + h + 15 + kMineTabBarHeight});
}

// Every screen opened from this page goes through here, so a null screen or a page outside a
// navigation controller is handled in one place by doing nothing.
void XQMineViewController::push(std::shared_ptr<kit::ViewController> screen)
{
    if (screen && navigationController())
        navigationController()->pushViewController(std::move(screen), true);
}

// Opens the screen that belongs to a number in the record area. Nothing happens until the member's
// data is loaded, and the cases that also pass the totals wait for those too.
void XQMineViewController::headerButtonTaped(uint64_t tag)
{
    if (!userInfo_)
        return;
    const ATUsersModel& user = *userInfo_;
    auto& router = ScreenRouter::shared();
    switch (tag) {
    case XQMyHeaderView::kFollowTag:
        XQAnalytics::recordEventValue("myHome", "follow");
        push(ScreenRouter::shared().make(XQFansListRoute{.typeId = 1, .userId = user.userId}));
        break;
    case XQMyHeaderView::kFansTag:
        XQAnalytics::recordEventValue("myHome", "fans");
        push(ScreenRouter::shared().make(XQFansListRoute{.typeId = 2, .userId = user.userId}));
        break;
    case XQMyHeaderView::kLikeTag:
        // Checked before the event is recorded, so a tap that opens nothing is not counted.
        if (!userTotalInfo_)
            return;
        XQAnalytics::recordEventValue("myHome", "favor");
        push(router.make(XQMergedFavRoute{.userInfo = user, .myTotal = *userTotalInfo_}));
        break;
    case XQMyHeaderView::kTrendsTag:
        push(router.make(XQThredsListRoute{.type = 2, .unionId = 0, .title = "我的动态"}));
        break;
    case XQMyHeaderView::kGoodsTag:
        if (!userTotalInfo_)
            return;
        XQAnalytics::recordEventValue("myHome", "goods");
        push(XQPersonalGoodsViewController::initWithUserInfo(user, *userTotalInfo_));
        break;
    case XQMyHeaderView::kForumTag:
        XQAnalytics::recordEventValue("myHome", "forum");
        push(XQPersonalForumViewController::initWithUserModel(user));
        break;
    case XQMyHeaderView::kClockInTag:
        XQAnalytics::recordEventValue("myHome", "myClockIn");
        push(router.make(XQPersonalClockInRoute{.userInfo = user}));
        break;
    default:
        break;
    }
}

void XQMineViewController::settingTaped()
{
    XQAnalytics::recordEventValue("myHome", "setting");
    // Opening the settings clears the dot that headerView registered under this key.
    XQDotService::sharedInstance().hiddenUpdateVersion(newVersionDotKey);
    push(ScreenRouter::shared().make(XQSettingRoute{}));
}

void XQMineViewController::userDetailTaped()
{
    XQAnalytics::recordEventValue("myHome", "detail");
    push(ScreenRouter::shared().make(XQUserInfoRoute{}));
}

void XQMineViewController::enterBalanceController()
{
    push(ScreenRouter::shared().make(XQRechargeRoute{}));
    XQAnalytics::recordEventValue("recharge", "enterMyXqllar");
}

void XQMineViewController::enterReportController()
{
    // The route carries the member's data, so without it there is nothing to open.
    if (!userInfo_)
        return;
    push(ScreenRouter::shared().make(XQLiveReportListRoute{.userInfo = *userInfo_}));
    XQAnalytics::recordEventValue("live", "enterReport");
}

void XQMineViewController::publishTrendsTaped()
{
    XQAnalytics::recordEventValue("myHome", "addTrends");
    // Calling an empty std::function throws, so the opener is checked first. The tap has been
    // recorded by then either way.
    if (publishWindowOpener())
        publishWindowOpener()();
}

void XQMineViewController::trendsImageTaped(int64_t index)
{
    // The pictures can be tapped while they still show placeholders, before any trends are stored,
    // so both the list and the index are checked.
    if (!userTrendsArray_ || index < 0 || static_cast<size_t>(index) >= userTrendsArray_->size())
        return;
    XQAnalytics::recordEventValue("myHome", "trendsDetail");
    push(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = (*userTrendsArray_)[static_cast<size_t>(index)]}));
}

void XQMineViewController::trendsListTaped()
{
    XQAnalytics::recordEventValue("myHome", "moreTrends");
    // Opens the same list as the trends number in headerButtonTaped; keep the two routes alike.
    push(ScreenRouter::shared().make(XQThredsListRoute{.type = 2, .unionId = 0, .title = "我的动态"}));
}

// Runs on the publish notification: it asks for the member's data again, so that a new trend can
// reach the grid, and then selects the tab at index 0.
void XQMineViewController::dealWithPublishSuccess()
{
    requestUserInfo();
    if (auto delegate = AppDelegate::shared())
        delegate->selectTabIndex(0);
}
