#include <cstdlib>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/MessageCenter/XQMessageViewController.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "ui/XQRootNavViewController.h"
#include "ui/XQTabBarViewController.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/FirstFrame.h"
#include "core/TQMonitorPointManager.h"
#include "kit/base/UserDefaults.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/NamedImageCache.h"
#include "kit/services/QQSDK.h"
#include "kit/testing/Touch.h"
#include "kit/testing/Finder.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/BackendService.h"
#include "kit/services/CrashReporter.h"
#include "kit/services/LaunchOptions.h"
#include "kit/services/SocialLoginService.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "kit/base/RunLoop.h"
#include "sandbox/InProcess.h"
#include "sandbox/Store.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/client/ATInitModel.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "core/ScreenRouter.h"
#include "core/XQServerUrl.h"
#include "core/XQTheme.h"
#include "Controller/Login/XQGuestNavController.h"
#include "shell/KivAppDelegate.h"
#include "shell/XQEffectViewController.h"
#include "shell/XQLaunchViewController.h"
#include "Util/IM/XQChatManager.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "Controller/ClockIn/XQClockInMainViewController.h"
#include "Tools/Compose/KQPostReplyViewController.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "core/XQTagImageModel.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"

namespace {

class AppDelegateTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "delegate"; }
    void SetUp() override
    {
        AppTest::SetUp();
        sandbox();
        enterMain_ = kit::NotificationCenter::defaultCenter().addObserver(
            kNotificationEnterMainPage, [this](const kit::Notification&) { ++enterMainCount_; });
    }
    void releaseScreens() override
    {
        enterMain_.reset();
        delegate_.reset();
    }

    // A new version's first run when `firstRun`, else a later run of the same version.
    void launch(bool firstRun, const kit::LaunchOptions& options = {})
    {
        auto& defaults = kit::UserDefaults::standard();
        if (firstRun)
            defaults.removeObjectForKey("lastLoadVersion");
        else
            defaults.setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch(options);
    }

    void waitForInit()
    {
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !delegate_->isRequestInit(); }, 180));
    }

    // Answers of `path` wait at the gate until the test opens it.
    std::shared_ptr<sandbox::Gate> holdAnswers(const std::string& path)
    {
        auto gate = std::make_shared<sandbox::Gate>();
        sandbox_->server().setFault(path, sandbox::Fault{.gate = gate});
        return gate;
    }

    // A configuration that names a boot picture, and that picture on disk: the launch shows the
    // launch screen over it.
    void putBootPictureOnDisk()
    {
        const std::string boot = sandbox_->baseUrl() + "/storage/samples/sample01.jpg";
        auto config = std::make_shared<ATInitModel>();
        config->bootAnimation = boot;
        XQDefaultModel::sharedInstance().setIniModel(config);
        ASSERT_TRUE(kit::net::ImageLoader::shared().imageCache().store(
            KQUtil::createImageWithColor(kit::Color::redColor(), {4, 4}), "", boot, true));
    }

    std::vector<std::string> tabTitles()
    {
        std::vector<std::string> titles;
        for (auto& c : delegate_->tabbarController()->viewControllers())
            titles.push_back(c->tabBarItem()->title());
        return titles;
    }

    std::shared_ptr<KivAppDelegate> delegate_;
    kit::ObserverToken enterMain_;
    int enterMainCount_ = 0;
};

TEST_F(AppDelegateTest, FirstRunShowsBlankRootUntilTheLaunchViewGoes)
{
    login(10001);
    launch(true);
    ASSERT_TRUE(delegate_->thisVersionFirstLoad());
    EXPECT_FALSE(delegate_->bootFromImage());
    auto window = delegate_->window();
    EXPECT_NE(window->rootViewController(), delegate_->rootNavController());
    EXPECT_TRUE(delegate_->isRequestInit());

    waitForInit();
    EXPECT_EQ(sandbox_->requestLog("/client/init").size(), 1u);
    EXPECT_TRUE(delegate_->isLaunchViewShown());

    advance(3.0); // the 3 s minimum has passed: the fade starts and the real root comes in
    EXPECT_EQ(window->rootViewController(), delegate_->rootNavController());
    EXPECT_TRUE(delegate_->isLaunchViewShown());
    EXPECT_EQ(enterMainCount_, 0);
    advance(0.3);
    EXPECT_FALSE(delegate_->isLaunchViewShown());
    EXPECT_EQ(delegate_->currentEffectController(), nullptr);
    for (const char* name : {"slogan", "applogo1", "applogo4"})
        EXPECT_FALSE(kit::isNamedImageCached(name)) << name << ": the launch screen's pictures go with it";
    EXPECT_EQ(enterMainCount_, 1);
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"动态", "发现", "资讯", "我"}));
    EXPECT_TRUE(kit::Application::sharedApplication().isRegisteredForRemoteNotifications());
}

// After a fresh start the uploads have their host: a member replies on a trend page with a picture,
// and the reply goes out with the picture the sandbox's storage took.
TEST_F(AppDelegateTest, AFreshStartSendsAPictureReplyOnATrendPage)
{
    login(10001);
    launch(false);
    waitForInit();
    advance(3.3);
    ASSERT_FALSE(delegate_->isLaunchViewShown());

    auto page = XQTrendsDetailViewController::initWithTrendsId(2100);
    delegate_->rootNavController()->pushViewController(page, false);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return page->trendsModel() != nullptr; }, 180));
    runUntilIdle();
    auto composer = page->replyController();
    ASSERT_TRUE(composer);
    auto picture = std::make_shared<XQTagImageModel>();
    picture->image = kit::Image::withColor(kit::Color::fromRGB255(90, 60, 30), {48, 36}, 1);
    composer->addTagImages({picture});
    composer->inputTextView()->setText("配图回复");
    // As the member does: a cover bar, where there is one, brings up the field; then the send button.
    if (auto cover = composer->inputContainerBottomView(); cover && cover->window() && !cover->isHidden())
        ASSERT_TRUE(kiv_test::tapView(cover)) << "the cover bar is covered";
    ASSERT_TRUE(kiv_test::tapView(composer->sendButton())) << "the send button is covered or hidden";
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !composer->doingReply(); }, 180));

    auto stored = sandbox_->requestLog("/storage/upload");
    ASSERT_EQ(stored.size(), 1u) << (KQUtil::recentToasts().empty() ? "" : KQUtil::recentToasts().back());
    EXPECT_EQ(stored[0].httpStatus, 200);
    const std::string key = stored[0].params.value("key", "");
    auto replies = requestParams("/trend/addReply");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["content"], "配图回复");
    auto images = kit::Json::parse(replies[0]["images"].get<std::string>());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]["url"], sandbox_->baseUrl() + "/storage/" + key);
}

// What the launch prepares besides the launch view: the version check keeps the whole profile
// answer (counters and trends too) for the member, the share picture is fetched before the share
// service is made, the search bars' cancel buttons take the theme colour and the indicator's frames
// are loaded.
TEST_F(AppDelegateTest, TheLaunchPreparesTheProfileTheSharePictureAndTheLooks)
{
    // A picture the sandbox serves (a sample at a size of its own), asked for by nothing else here: a
    // missing one fails the prefetch, and the share service then asks for it again.
    const std::string sharePath = "/storage/samples/sample01.jpg300_300_300.png";
    const std::string shareUrl = sandbox_->baseUrl() + sharePath;
    setenv(AppSettings::environmentName("shareLogoUrl").c_str(), shareUrl.c_str(), 1);
    AppSettings::reload();
    auto sharePicture = holdAnswers(sharePath);
    login(10001);
    kit::Image::clearNamedCache();
    launch(true);
    // The indicator's pictures are not loaded during the launch but on the loop's next turn.
    const auto indicatorPictures = [] {
        int cached = 0;
        for (int i = 1; i <= 25; ++i)
            cached += kit::isNamedImageCached(std::to_string(i)) ? 1 : 0;
        return cached;
    };
    EXPECT_EQ(indicatorPictures(), 0);
    runUntilIdle();
    EXPECT_EQ(indicatorPictures(), 25);

    ASSERT_TRUE(
        kit::RunLoop::main().runUntil([] { return KQUserManager::sharedInstance().getMyTotal().has_value(); }, 180));
    EXPECT_TRUE(KQUserManager::sharedInstance().getMyTrends().has_value());
    EXPECT_FALSE(KQUserManager::sharedInstance().getUserInfo().userName.empty());
    EXPECT_TRUE(KQUserManager::sharedInstance().getUsersUnionList().has_value());
    // The share service (which registers its QQ client when it is made) waits for the share
    // picture's prefetch, and is made once the prefetch has ended.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return sharePicture->held() == 1; }, 180));
    runUntilIdle();
    EXPECT_FALSE(kit::QQSDK::shared().isRegistered()) << "made before the share picture came";
    sharePicture->open();
    EXPECT_TRUE(kit::RunLoop::main().runUntil([] { return kit::QQSDK::shared().isRegistered(); }, 180));
    EXPECT_EQ(sandbox_->requestLog(sharePath).size(), 1u);
    EXPECT_FALSE(kit::net::ImageLoader::shared().isFailedURL(shareUrl));
    EXPECT_EQ(kit::SearchBar::appearanceCancelButtonTintColor(),
              std::optional<kit::Color>(kit::Color::fromRGB255(1, 194, 195)));
    waitForInit();
    unsetenv(AppSettings::environmentName("shareLogoUrl").c_str());
    AppSettings::reload();
}

// The legacy dots: a 10-point red dot over the discover tab (tag 3) and over the me tab (tag 4),
// shown with NO while their tab is not the selected one, removed by any other call.
TEST_F(AppDelegateTest, LegacyDotsShowOverTheirTabsOnlyWhileAnotherTabIsSelected)
{
    login(10001);
    launch(false);
    auto tabs = delegate_->tabbarController();
    const double w = kit::Screen::mainScreen().bounds().width() / 4;
    auto message = delegate_->genRedDot();
    auto mine = delegate_->genRedDotMy();
    EXPECT_EQ(delegate_->genRedDot(), message) << "built once";
    EXPECT_EQ(message->frame(), (kit::Rect{2.5 * w + 8, 8, 10, 10}));
    EXPECT_EQ(mine->frame(), (kit::Rect{3.5 * w + 8, 8, 10, 10}));
    EXPECT_EQ(message->tag(), 3);
    EXPECT_EQ(mine->tag(), 4);
    EXPECT_EQ(message->backgroundColor(), kit::Color::fromRGB255(255, 68, 85));
    EXPECT_DOUBLE_EQ(message->layer().cornerRadius(), 5);

    tabs->setSelectedIndex(0);
    delegate_->messageRedDotHidden(false);
    delegate_->myRedDotHidden(false);
    EXPECT_EQ(message->superview(), tabs->tabBar());
    EXPECT_EQ(mine->superview(), tabs->tabBar());
    delegate_->messageRedDotHidden(true);
    EXPECT_EQ(message->superview(), nullptr);
    tabs->setSelectedIndex(3);
    delegate_->myRedDotHidden(false);
    EXPECT_EQ(mine->superview(), nullptr) << "not over the selected tab";
    waitForInit();
}

TEST_F(AppDelegateTest, LaterRunLoggedOutShowsRootAndGuestScreensAndLoginBringsTheTabs)
{
    KQUserManager::sharedInstance().logout();
    launch(false);
    auto window = delegate_->window();
    EXPECT_EQ(window->rootViewController(), delegate_->rootNavController());
    EXPECT_TRUE(delegate_->tabbarController()->viewControllers().empty());
    advance(1.0);
    EXPECT_NE(
        std::dynamic_pointer_cast<XQGuestNavController>(delegate_->rootNavController()->presentedViewController()),
        nullptr);
    // Asking again while the guest screens are up presents nothing new.
    auto guest = delegate_->rootNavController()->presentedViewController();
    delegate_->showGuestView(true, false);
    advance(1.0);
    EXPECT_EQ(delegate_->rootNavController()->presentedViewController(), guest);

    waitForInit();
    advance(3.5);
    EXPECT_FALSE(delegate_->isLaunchViewShown());
    EXPECT_EQ(enterMainCount_, 0);

    login(10001);
    delegate_->loginSeccess();
    EXPECT_EQ(delegate_->rootNavController()->viewControllers().front(), delegate_->tabbarController());
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"动态", "发现", "资讯", "我"}));
    // Each tab shows its icon, a template the bar tints (red when selected).
    for (auto& c : delegate_->tabbarController()->viewControllers()) {
        auto item = c->tabBarItem();
        ASSERT_TRUE(item->image() && item->selectedImage()) << item->title();
        EXPECT_FALSE(item->image()->isPlaceholder() || item->selectedImage()->isPlaceholder()) << item->title();
        EXPECT_EQ(item->image()->size(), (kit::Size{25, 25})) << item->title();
        EXPECT_EQ(item->selectedImage()->renderingMode(), kit::ImageRenderingMode::alwaysTemplate) << item->title();
    }
    EXPECT_EQ(delegate_->tabbarController()->tabBar()->tintColor(), kit::Color::fromRGB255(255, 68, 85));
    advance(0.4);
    EXPECT_EQ(enterMainCount_, 0);
    advance(0.2);
    EXPECT_EQ(enterMainCount_, 1);
    EXPECT_EQ(XQChatManager::sharedInstance().defaultClient()->clientId(), "10001");
    EXPECT_TRUE(XQChatManager::sharedInstance().openLinkSucceed());
}

TEST_F(AppDelegateTest, LaunchViewWaitsForTheConfigurationRequest)
{
    auto configuration = holdAnswers("/client/init"); // the request runs until the test lets it end
    login(10001);
    launch(false);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return configuration->held() == 1; }, 180));
    advance(3.5);
    EXPECT_TRUE(delegate_->isRequestInit());
    delegate_->hiddenLaunchEffect();
    advance(0.5);
    EXPECT_TRUE(delegate_->isLaunchViewShown());
    configuration->open();
    waitForInit();
    // The request ended after the 3 s: its end hides the launch view.
    advance(0.3);
    EXPECT_FALSE(delegate_->isLaunchViewShown());
}

// A configuration that asks for an update: when the launch ends, the alert "版本更新" shows the
// configuration's message as sent (both lines) with one way on, "去更新", which hands the store's
// page to the platform.
TEST_F(AppDelegateTest, AForcedUpdateAsksWithItsOneButtonThatOpensTheStorePage)
{
    const std::string message = "请更新到新版本\n旧版本将停止服务";
    sandbox_->server().store().update("client_init", [&](kit::Json& doc) {
        doc["needForceUpdate"] = 1;
        doc["forceUpdateDesc"] = message;
    });
    login(10001);
    launch(false);
    waitForInit();
    std::shared_ptr<kit::AlertController> alert;
    ASSERT_TRUE(advanceUntil(
        [&] {
            alert = std::dynamic_pointer_cast<kit::AlertController>(delegate_->rootNavController()->presentedViewController());
            return alert != nullptr && !delegate_->isLaunchViewShown();
        },
        10));
    kiv_test::settleScreens();
    EXPECT_EQ(alert->alertTitle().value_or(""), "版本更新");
    EXPECT_EQ(alert->message().value_or(""), message);
    ASSERT_EQ(alert->actions().size(), 1u) << "no way past the alert but the update";
    // As a drawn frame would: the alert lays its card out.
    alert->view()->setNeedsLayout();
    alert->view()->layoutIfNeeded();
    EXPECT_TRUE(kit::testing::findViewByText(alert->view(), message)) << "the message shows in full";
    const size_t opened = kit::Application::sharedApplication().openedURLs().size();
    ASSERT_EQ(alert->actionButtons().size(), 1u);
    auto button = alert->actionButtons()[0];
    EXPECT_EQ(button->titleForState(kit::ControlState::normal).value_or(""), "去更新");
    ASSERT_TRUE(kiv_test::tapView(button));
    kiv_test::settleScreens();
    const auto& urls = kit::Application::sharedApplication().openedURLs();
    ASSERT_EQ(urls.size(), opened + 1);
    EXPECT_EQ(urls.back(), AppSettings::shared().appStorePageUrl());
}

// A boot picture on disk gives the launch screen: its count shows 3, 2, 1, 0, the fourth tick asks
// for the hide, and when the screen has gone its countdown timer is stopped, so no later tick asks
// again or reaches a released screen.
TEST_F(AppDelegateTest, BootPictureCountsDownAndItsTimerStopsWhenItGoes)
{
    putBootPictureOnDisk();
    const auto onDisk = kit::net::ImageLoader::shared().imageCache().imageFromDisk(
        XQDefaultModel::sharedInstance().bootAnimation(), kit::net::ImageCache::KeepInMemory::no);
    ASSERT_TRUE(onDisk);
    login(10001);
    launch(false);
    ASSERT_TRUE(delegate_->bootFromImage());
    auto launchScreen = delegate_->launchController();
    ASSERT_TRUE(launchScreen);
    EXPECT_TRUE(launchScreen->isCounting());
    // The picture on disk, read ahead while the root was built (as a rule there as the screen loads).
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return launchScreen->imageView()->image() != nullptr; }, 180));
    EXPECT_EQ(launchScreen->imageView()->image()->pixelVector(), onDisk->pixelVector());
    waitForInit();
    std::vector<std::string> counts{launchScreen->clockLabel()->text()};
    for (int i = 0; i < 3; ++i) {
        advance(1.0);
        counts.push_back(launchScreen->clockLabel()->text());
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_TRUE(delegate_->isLaunchViewShown());
    advance(1.0);
    advance(0.3);
    EXPECT_FALSE(delegate_->isLaunchViewShown());
    EXPECT_EQ(delegate_->launchController(), nullptr);
    EXPECT_FALSE(launchScreen->isCounting()) << "the countdown stops with the launch view";
    advance(5.0);
    EXPECT_EQ(enterMainCount_, 1);
}

// A tap on skip asks for the hide at once, at any count. While the configuration request runs the
// request is refused and the count goes on; the first tap after the request has ended takes the
// launch screen away, before its count has run out. A tap on the picture does nothing.
TEST_F(AppDelegateTest, SkipHidesTheLaunchScreenAtOnceOnceTheRequestHasEnded)
{
    putBootPictureOnDisk();
    auto configuration = holdAnswers("/client/init");
    login(10001);
    launch(false);
    auto launchScreen = delegate_->launchController();
    ASSERT_TRUE(launchScreen);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return configuration->held() == 1; }, 180));

    ASSERT_TRUE(kit::testing::tap(launchScreen->skipButton()));
    advance(0.3);
    EXPECT_TRUE(delegate_->isLaunchViewShown()) << "refused while the request runs";
    EXPECT_EQ(delegate_->launchController(), launchScreen);
    advance(1.0);
    EXPECT_EQ(launchScreen->clockLabel()->text(), "2") << "the count goes on";

    configuration->open();
    waitForInit();
    ASSERT_TRUE(kit::testing::tap(launchScreen->imageView()));
    advance(0.3);
    EXPECT_TRUE(delegate_->isLaunchViewShown()) << "the picture takes no taps";
    EXPECT_EQ(enterMainCount_, 0);

    ASSERT_TRUE(kit::testing::tap(launchScreen->skipButton()));
    EXPECT_EQ(launchScreen->clockLabel()->text(), "2");
    advance(0.3);
    EXPECT_FALSE(delegate_->isLaunchViewShown());
    EXPECT_EQ(launchScreen->view()->superview(), nullptr);
    EXPECT_EQ(delegate_->launchController(), nullptr);
    EXPECT_FALSE(launchScreen->isCounting());
    EXPECT_EQ(enterMainCount_, 1);
}

TEST_F(AppDelegateTest, ThreeFailedConfigurationAttemptsShowTheToast)
{
    sandbox::Fault broken;
    broken.kind = sandbox::Fault::Kind::http500;
    sandbox_->server().setFault("/client/init", broken);
    launch(false);
    waitForInit();
    EXPECT_EQ(sandbox_->requestLog("/client/init").size(), 3u);
    auto toasts = KQUtil::recentToasts();
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "初始数据获取异常"), 1);
    advance(3.5);
    EXPECT_FALSE(delegate_->isLaunchViewShown());
}

// --- Push routing --------------------------------------------------------------------------------

// The hosted services as a new process has them: none set up.
void resetHostedServices()
{
    kit::WeChatSDK::resetSharedForTesting();
    kit::WeiboSDK::resetSharedForTesting();
    kit::SocialLoginService::resetSharedForTesting();
    kit::AnalyticsService::resetSharedForTesting();
    kit::BackendService::resetSharedForTesting();
    kit::CrashReporter::resetSharedForTesting();
}

// Which of the launch's services are set up, each seen from the service itself.
std::vector<std::string> servicesSetUp()
{
    const auto& settings = AppSettings::shared();
    std::vector<std::string> up;
    if (!kit::WeChatSDK::shared().appId().empty())
        up.push_back("wechat");
    if (!kit::WeiboSDK::shared().appId().empty())
        up.push_back("weibo");
    if (kit::SocialLoginService::shared()->isPlatformConfigured(kit::kSocialPlatformQQ))
        up.push_back("social");
    if (kit::AnalyticsService::shared().isStarted())
        up.push_back("analytics");
    if (kit::BackendService::shared().applicationId() == settings.value("backendAppId"))
        up.push_back("backend");
    // The link is asked to open (it completes on the run loop).
    if (auto status = XQChatManager::sharedInstance().defaultClient()->status();
        status == kit::IMClientStatus::opening || status == kit::IMClientStatus::opened)
        up.push_back("im");
    if (kit::CrashReporter::shared().isStarted())
        up.push_back("crashes");
    if (TQMonitorPointManager::sharedInstance().autoMonitorInstalled())
        up.push_back("monitor");
    return up;
}

const std::vector<std::string> kEveryService{"wechat",  "weibo", "social",  "analytics",
                                             "backend", "im",    "crashes", "monitor"};

// The first screen needs none of the hosted services: a member's launch leaves them for the main
// loop's turn after the first frame, however often the loop turns before it, and then sets every
// one up from the settings.
TEST_F(AppDelegateTest, HostedServicesStartOnTheTurnAfterTheFirstFrame)
{
    resetHostedServices();
    login(10001);
    launch(false);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(servicesSetUp(), std::vector<std::string>{}) << "nothing before the first frame";
    EXPECT_FALSE(delegate_->hostedServicesStarted());

    kit::firstFrameDrawn();
    EXPECT_EQ(servicesSetUp(), std::vector<std::string>{}) << "the frame itself starts nothing";
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(servicesSetUp(), kEveryService);

    const auto& settings = AppSettings::shared();
    EXPECT_EQ(kit::WeChatSDK::shared().appId(), settings.value("weChatAppId"));
    EXPECT_EQ(kit::WeiboSDK::shared().appId(), settings.value("weiboAppKey"));
    auto social = kit::SocialLoginService::shared();
    for (const char* platform : {kit::kSocialPlatformWeChat, kit::kSocialPlatformQQ, kit::kSocialPlatformWeibo})
        EXPECT_TRUE(social->isPlatformConfigured(platform)) << platform;
    EXPECT_EQ(social->defaultShareURL(), settings.value("shareWebHost"));
    EXPECT_TRUE(kit::BackendService::shared().hasClientKey());
    EXPECT_TRUE(kit::BackendService::shared().allowsCrashReport());
    // The crash reporter's set-up file records the version the reports are filed under.
    ASSERT_FALSE(settings.appVersion().empty());
    auto setup = kit::json::parse(kit::files::read(kit::CrashReporter::shared().setupPath()).value_or(""));
    ASSERT_TRUE(setup && setup->is_object());
    EXPECT_EQ(setup->value("appVersion", ""), settings.appVersion());
    EXPECT_EQ(setup->value("appKey", ""), settings.value("crashReportAppId"));
    // So does the analytics service's start record (the launch's: the file may hold those of
    // earlier starts in this process).
    bool startRecorded = false;
    std::istringstream events(kit::files::read(kit::AnalyticsService::shared().eventsPath()).value_or(""));
    for (std::string line; std::getline(events, line);) {
        auto record = kit::json::parse(line);
        if (record && record->is_object() && record->value("type", "") == "start" &&
            record->value("appKey", "") == settings.value("socialAppKey")) {
            startRecorded = true;
            EXPECT_EQ(record->value("appVersion", ""), settings.appVersion()) << line;
        }
    }
    EXPECT_TRUE(startRecorded);
    for (const char* key : {"weChatAppId", "weiboAppKey", "backendAppId", "backendClientKey", "videoWatermarkUrl"})
        EXPECT_FALSE(settings.value(key).empty()) << key;

    // Once per launch: the monitor's hooks (a swap on every call) stay installed.
    delegate_->startHostedServices();
    kit::firstFrameDrawn();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(TQMonitorPointManager::sharedInstance().autoMonitorInstalled());
}

// What needs a service before the first frame starts them all there, in their order: an address
// handed to the app (a social platform's answer: the login service knows its platforms' schemes
// only once set up), a device token (the backend's push registration), a launch by a push (the
// screen it opens records its page in the event monitor).
TEST_F(AppDelegateTest, WhatNeedsTheServicesBeforeTheFirstFrameStartsThem)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {"an address",
         [this] {
             launch(false);
             const auto url = kit::lowercased(AppSettings::shared().value("weChatAppId")) + "://oauth?code=1";
             EXPECT_TRUE(kit::Application::sharedApplication().deliverOpenURL(url, "com.tencent.xin")) << url;
         },
         [] {}},
        {"a device token",
         [this] {
             launch(false);
             kit::Application::sharedApplication().deliverDeviceToken(std::string(64, 'a'));
         },
         [] { EXPECT_EQ(kit::BackendService::shared().deviceTokenText(), std::string(64, 'a')); }},
        {"a launch by a push",
         [this] {
             kit::LaunchOptions options;
             options.remoteNotification = kit::Json{{"pt", 1}};
             launch(false, options);
         },
         [this] {
             ASSERT_TRUE(std::dynamic_pointer_cast<XQMessageViewController>(
                 delegate_->rootNavController()->topViewController()))
                 << "the push opens the message centre";
             settle();
             kit::dispatch::drainBackground();
             EXPECT_NE(TQMonitorPointManager::sharedInstance().packetLogDetail().find("XQMessageViewController"),
                       std::string::npos)
                 << "its page is recorded: " << TQMonitorPointManager::sharedInstance().packetLogDetail();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetHostedServices();
        XQChatManager::resetForTesting();
        TQMonitorPointManager::resetForTesting();
        kit::resetFirstFrameForTesting();
        login(10001);
        c.act();
        EXPECT_EQ(servicesSetUp(), kEveryService);
        c.check();
        for (auto& window : kit::Window::allWindows())
            window->setHidden(true);
        delegate_.reset();
        kit::RunLoop::main().runUntilIdle();
    }
}

// A push that arrives while the application is active makes the discover tab ask the notice list
// again, with the device's push token for both parameters.
TEST_F(AppDelegateTest, ActivePushAsksTheDiscoverTabForTheNoticeList)
{
    login(10001);
    launch(false);
    waitForInit();
    auto& app = kit::Application::sharedApplication();
    app.becomeActive();
    runUntilIdle();
    ASSERT_NE(delegate_->msgRootController(), nullptr);
    size_t before = sandbox_->requestLog("/notice/list").size();
    delegate_->processRemoteNotification(kit::Json::parse(R"({"pt":10,"v":3})"));
    ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() >= before + 1; }));
    auto sent = requestParams("/notice/list").back();
    std::string token = XQDeviceToken::sharedInstance().token();
    EXPECT_EQ(kit::json::text(sent, "iosPushToken"), token);
    EXPECT_EQ(kit::json::text(sent, "pushToken"), token);
}

class PushRoutingTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        KQUserManager::resetForTesting();
        kit::Application::resetForTesting();
        // The screens the pushes open, registered as at launch (not left over from another test).
        ScreenRouter::shared().resetForTesting();
        registerFeatures();
        ATUsersModel profile;
        profile.userId = 7;
        KQUserManager::sharedInstance().saveUser(profile, "token");
        delegate_ = std::make_shared<KivAppDelegate>();
        window_ = kit::Window::create(kit::Rect{0, 0, 375, 667});
        window_->setRootViewController(delegate_->rootNavController());
        window_->makeKeyAndVisible();
        advance(0.1);
    }
    void TearDown() override
    {
        window_->setHidden(true);
        window_.reset();
        delegate_.reset();
        KQUserManager::resetForTesting();
        kit::Application::resetForTesting();
        VirtualClockTest::TearDown();
    }
    std::shared_ptr<kit::ViewController> top() { return delegate_->rootNavController()->topViewController(); }

    std::shared_ptr<KivAppDelegate> delegate_;
    std::shared_ptr<kit::Window> window_;
};

TEST_F(PushRoutingTest, PayloadsOpenedFromANotificationOpenTheirScreen)
{
    struct Case {
        const char* payload;
        const char* screen; // nullptr: nothing is pushed
        int64_t value;      // page, clock-in id or room id
    };
    const Case cases[] = {
        {R"({})", "XQMessageViewController", 0},
        {R"({"pt":0})", "XQMessageViewController", 0},
        {R"({"pt":"1"})", "XQMessageViewController", 0},
        {R"({"pt":2})", "XQMessageViewController", 1},
        {R"({"pt":3})", "XQMessageViewController", 1},
        {R"({"pt":8})", "XQMessageViewController", 2},
        {R"({"pt":7})", "XQPersonalForumViewController", 7},
        {R"({"pt":9,"XQLocalNotiId":12})", "XQClockInMainViewController", 12},
        {R"({"pt":"9","XQLocalNotiId":"13"})", "XQClockInMainViewController", 13},
        {R"({"pt":10,"v":"55"})", "XQLiveRoomTempViewController", 55},
        {R"({"pt":10})", "XQLiveRoomTempViewController", 0},
        {R"({"pt":4})", nullptr, 0},
        {R"({"pt":6})", nullptr, 0},
        {R"({"pt":11})", nullptr, 0},
        {R"({"pt":"x"})", "XQMessageViewController", 0},
        // Numbers past the range of an id hold at its limit; a kind past every kind opens nothing.
        {R"({"pt":9,"XQLocalNotiId":1e300})", "XQClockInMainViewController", INT64_MAX},
        // A room id is 32-bit: one outside that range names no room.
        {R"({"pt":10,"v":-1e300})", "XQLiveRoomTempViewController", 0},
        {R"({"pt":1e300})", nullptr, 0},
    };
    auto& app = kit::Application::sharedApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        delegate_->rootNavController()->popToRootViewControllerAnimated(false);
        advance(1.0);
        ASSERT_EQ(app.applicationState(), kit::Application::State::inactive);
        delegate_->processRemoteNotification(kit::Json::parse(c.payload));
        EXPECT_EQ(delegate_->rootNavController()->viewControllers().size(), 1u); // waits for activation
        delegate_->applicationDidBecomeActive(app);
        advance(1.0);
        EXPECT_TRUE(delegate_->infoDict().is_null());
        auto screens = delegate_->rootNavController()->viewControllers();
        if (!c.screen) {
            EXPECT_EQ(screens.size(), 1u);
            continue;
        }
        ASSERT_EQ(screens.size(), 2u);
        if (auto f = std::dynamic_pointer_cast<XQPersonalForumViewController>(screens.back())) {
            EXPECT_STREQ(c.screen, "XQPersonalForumViewController");
            EXPECT_EQ(f->userInfo().userId, c.value);
            EXPECT_TRUE(f->isSweepBackDisabled());
            continue;
        }
        if (auto m = std::dynamic_pointer_cast<XQMessageViewController>(screens.back())) {
            EXPECT_STREQ(c.screen, "XQMessageViewController");
            EXPECT_EQ(m->shownPage(), c.value);
            EXPECT_TRUE(m->isSweepBackDisabled());
            continue;
        }
        if (auto k = std::dynamic_pointer_cast<XQClockInMainViewController>(screens.back())) {
            EXPECT_STREQ(c.screen, "XQClockInMainViewController");
            EXPECT_EQ(k->clockInId(), c.value);
            continue;
        }
        if (auto r = std::dynamic_pointer_cast<XQLiveRoomTempViewController>(screens.back())) {
            EXPECT_STREQ(c.screen, "XQLiveRoomTempViewController");
            EXPECT_EQ(r->roomId(), c.value);
            continue;
        }
        ADD_FAILURE() << "another screen than " << c.screen << " opened";
    }
}

TEST_F(PushRoutingTest, ActivePayloadsReloadMessageCountsAndLoggedOutOnesAreDropped)
{
    auto& app = kit::Application::sharedApplication();
    app.becomeActive();
    delegate_->processRemoteNotification(kit::Json::parse(R"({"pt":10,"v":3})"));
    advance(1.0);
    EXPECT_EQ(delegate_->rootNavController()->viewControllers().size(), 1u);
    ASSERT_NE(delegate_->msgRootController(), nullptr);

    KQUserManager::sharedInstance().logout();
    app.resignActive();
    kit::Application::resetForTesting();
    delegate_->processRemoteNotification(kit::Json::parse(R"({"pt":9,"XQLocalNotiId":1})"));
    EXPECT_TRUE(delegate_->infoDict().is_null());
}

TEST_F(PushRoutingTest, ReselectingTrendsOrNewsReloadsThem)
{
    auto tabs = delegate_->tabbarController();
    auto select = [&](size_t i) {
        tabs->setSelectedIndex(i);
        delegate_->didSelectViewController(*tabs, *tabs->selectedViewController());
    };
    select(0);
    auto trends = delegate_->trendsController();
    ASSERT_NE(trends, nullptr);
    // Tab 0 is already the recorded one at launch: the home refreshes its shown page (the trends
    // tests check the request it sends); the other tabs' re-taps leave the home alone.
    select(1);
    select(1);
    select(2);
    select(2);
    EXPECT_EQ(delegate_->selectedIndex(), 2u);
}

} // namespace
