// What each feature hands the layers below it at start-up: screens for the screen router and the
// hooks lower layers call. A feature folder that brings a screen opened from below adds its
// registration here.
#include "Controller/Base/XQDotService.h"
#include "Controller/Chat/ChatFeature.h"
#include "Controller/ClockIn/ClockInFeature.h"
#include "Controller/ClockIn/XQLocalNotiManager.h"
#include "Controller/Account/XQLoginRecommendViewController.h"
#include "Model/Routes/AccountRoutes.h"
#include "Controller/Discover/DiscoverFeature.h"
#include "Controller/Live/LiveFeature.h"
#include "Controller/Discover/XQCommSearchController.h"
#include "Controller/Gift/GiftFeature.h"
#include "Controller/Goods/GoodsFeature.h"
#include "Controller/Me/MeFeature.h"
#include "Controller/Account/XQAccountSecurityController.h"
#include "Controller/MessageCenter/MessageCenterFeature.h"
#include "Controller/Recharge/RechargeFeature.h"
#include "Controller/Account/XQUserInfoViewController.h"
#include "Controller/Publish/XQTrendsEnterWindow.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Controller/Identify/XQIdentifyCheatsController.h"
#include "Controller/Identify/XQIdentifyPhotoEditViewController.h"
#include "Controller/Identify/XQIdentifyDetailViewController.h"
#include "Controller/News/NewsFeature.h"
#include "Controller/Identify/XQIdentifyHomeController.h"
#include "Controller/Identify/XQIdentifyViewController.h"
#include "Controller/Publish/XQPublishCreateForumViewController.h"
#include "Controller/Forum/XQForumScreens.h"
#include "Controller/Login/XQLoginScreens.h"
#include "Controller/Forum/XQPostsDetailViewController.h"
#include "Controller/Forum/XQPostsWarpViewController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Controller/Publish/XQPublishClockInViewController.h"
#include "Controller/Publish/XQPublishViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "Controller/Trends/XQMicroVideoViewController.h"
#include "Controller/Trends/XQVidePublishViewController.h"
#include "Controller/Trends/XQTagImageListViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Controller/Trends/XQTrendsPreviewViewController.h"
#include "Tools/Pictures/XQPhotoEditorViewController.h"
#include "Controller/Trends/XQTrendsTopicDetailViewController.h"
#include "api/AppSettings.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilJson.h"
#include "kit/base/ClassRegistry.h"
#include "kit/net/UploadManager.h"
#include "core/ScreenRouter.h"
#include "core/TQRpcClient.h"
#include "shell/KivAppDelegate.h"
#include "shell/XQMemberTrendsContainer.h"
#include "shell/KivMessageCenterServices.h"
#include "ui/XQIndicator.h"
#include "ui/XQNavigationController.h"

void registerFeatures()
{
    TQRpcClient::installTransport();
    // Every upload (trends, posts, comment and reply pictures, crops, identify pictures) goes to the
    // settings' object storage.
    kit::net::UploadManager::shared().setUploadHost(AppSettings::shared().value("uploadHost"));
    XQDotService::listenToRequestClient();
    XQShareViewController::registerWebShare();
    installTrendShareService();
    XQTrendsDetailViewController::registerScreens();
    XQTrendsTopicDetailViewController::registerScreens();
    XQTagImageListViewController::registerScreens();
    XQIdentifyHomeController::registerScreens();
    XQIdentifyCheatsController::registerScreens();
    XQIdentifyDetailViewController::registerScreens();
    NewsFeature::registerFeature();
    registerForumScreens();
    registerLoginScreens();
    XQPostsDetailViewController::registerScreens();
    // The page of one topic, by record ("model") or by id ("forumId").
    XQPostsWarpViewController::registerScreens();
    MessageCenterFeature::registerFeature(messageCenterServices());
    registerGoodsFeature();
    ChatFeature::registerFeature();
    LiveFeature::registerFeature();
    RechargeFeature::registerFeature();
    GiftFeature::registerFeature();
    MeFeature::registerFeature({.showPublishWindow = [] {
        static std::shared_ptr<XQTrendsEnterWindow> window;
        if (!window)
            window = XQTrendsEnterWindow::init();
        window->analyticsMyHome = true;
        window->showWindow();
    }, .makeTrendsContainer = makeMemberTrendsContainer,
       .shareApp = [] { XQShareViewController::sharedInstance()->configShareFromAbout(); },
       .shareInviteCode = [](int64_t target, const std::string& name, const std::string& code, std::shared_ptr<kit::Image> image) {
           XQShareViewController::sharedInstance()->shareInviteCodeWithTarget(static_cast<XQShareTarget>(target), name, code, std::move(image));
       }});
    // A member's trends list ("type" 2: the logged-in member's own, titled by "title").
    ScreenRouter::shared().registerScreen("XQThredsListViewController", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(XQThredsListViewController::initWithType(
            KQUtil::getIntElementForKey("type", parameters), KQUtil::getIntElementForKey("unionId", parameters),
            kit::json::text(parameters, "title")));
    });
    ScreenRouter::shared().registerRoute<XQLoginRecommendRoute>(
        [](const XQLoginRecommendRoute& route) { return XQLoginRecommendViewController::makeWithRecommend(route.recommend); });
    ScreenRouter::shared().registerScreen("XQAccountSecurityController", [](const kit::Json&) {
        return std::static_pointer_cast<kit::ViewController>(XQAccountSecurityController::sharedInstance());
    });
    // The logged-in member's profile editing.
    ScreenRouter::shared().registerScreen("XQUserInfoViewController", [](const kit::Json&) {
        return std::static_pointer_cast<kit::ViewController>(kit::create<XQUserInfoViewController>());
    });
    XQCommSearchController::installAsCommonSearch();
    ClockInFeature::registerFeature(
        {.shareClock = [](int64_t target, int64_t clockId, const std::string& title, const std::string& subContent,
                          const std::string& iconUrl, int64_t userId) {
            XQShareViewController::sharedInstance()->shareClockWithTarget(static_cast<XQShareTarget>(target), clockId,
                                                                          title, subContent, iconUrl, userId);
        }});
    XQPublishClockInViewController::registerScreens();
    DiscoverFeature::registerFeature(
        {.takeWaitingClockIns =
             [] {
                 auto waiting = std::move(XQLoginRecommendViewController::clockInTmpArray());
                 XQLoginRecommendViewController::clockInTmpArray().clear();
                 return waiting;
             },
         .cancelClockInReminder = [](const std::string& id) { XQLocalNotiManager::shareInstance().deleteClockInNotify(id); }});
    XQMicroVideoViewController::registerScreens();
    // Pictures edited outside a composer are previewed as a new trend.
    XQPhotoEditorViewController::setPreviewMaker([](std::vector<std::shared_ptr<XQTagImageModel>> records) {
        return std::static_pointer_cast<kit::ViewController>(XQTrendsPreviewViewController::initWithTagImageArray(std::move(records)));
    });
    // The recorded video's preview hands its file (and the goods named under it) to the publish screen.
    ScreenRouter::shared().registerScreen("XQVidePublishViewController", [](const kit::Json& parameters) {
        std::string file = parameters.is_object() && parameters.contains("fileUrl") && parameters["fileUrl"].is_string()
                               ? parameters["fileUrl"].get<std::string>()
                               : std::string();
        auto publish = XQVidePublishViewController::initWithFileUrl(file);
        if (parameters.is_object() && parameters.contains("firstGoods") && parameters["firstGoods"].is_object()) {
            ATGoodsModel goods;
            kit::classInfoOf<ATGoodsModel>()->unarchive(&goods, parameters["firstGoods"]);
            publish->setFirstGoods(goods);
        }
        return std::static_pointer_cast<kit::ViewController>(publish);
    });
    // The older composers hand a trend to the trends home of the running application.
    XQPublishViewController::setTrendsHomeProvider([]() -> std::shared_ptr<XQThredsViewController> {
        auto delegate = std::dynamic_pointer_cast<KivAppDelegate>(AppDelegate::shared());
        return delegate ? delegate->trendsController() : nullptr;
    });
    // The shared UI's action sheet opens the album picker by name ("initializer" names the kind).
    ScreenRouter::shared().registerScreen("ZPKImagePickerController", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(ZPKImagePickerController::makeFromParameters(parameters));
    });
    // The expert marks a picture of the verdict form in the identify photo editor.
    XQIdentifyViewController::setPhotoEditorMaker(
        [](const std::shared_ptr<XQTagImageModel>& picture, const std::shared_ptr<XQIdentifyViewController>& form) {
            auto editor = XQIdentifyPhotoEditViewController::initWithTagImageModelArray({picture});
            editor->identifyController = form;
            return std::static_pointer_cast<kit::ViewController>(editor);
        });
    // The camera screen's shots go to the crop screen and the editors of the picture tools.
    ZPKImagePickerController::installTakePhotoRoutes();
    // The pictures of trends, replies and avatars open in the photo browser; no picture, no browser.
    ScreenRouter::shared().registerScreen("VQBPhotoBrowser", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(VQBPhotoBrowser::makeFromParameters(parameters));
    });
    // The first post of a new topic, by the accepted name ("forumTitle").
    ScreenRouter::shared().registerScreen("XQPublishCreateForumViewController", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(
            XQPublishCreateForumViewController::initWithForumTitle(kit::json::text(parameters, "forumTitle")));
    });
    // The core's indicator and presenting operations use the shared UI's loading indicator and
    // navigation controller.
    KQUtil::setNewHud([](const std::shared_ptr<kit::View>& view) { XQIndicator::sharedInstance()->showInView(view); },
                      [](const std::shared_ptr<kit::View>& view) { XQIndicator::sharedInstance()->hideInView(view); });
    KQUtil::setNavigationWrapper(
        [](const std::shared_ptr<kit::ViewController>& root) -> std::shared_ptr<kit::ViewController> {
            return XQNavigationController::makeWithRoot(root);
        });
}
