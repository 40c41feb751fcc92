// What each feature hands the layers below it at start-up: its front door registers its screens
// with the screen router and the hooks lower layers call; what one feature needs of another is
// handed in here. A new feature adds one line.
#include "Controller/Account/AccountFeature.h"
#include "Controller/Base/XQDotService.h"
#include "Controller/Chat/ChatFeature.h"
#include "Controller/ClockIn/ClockInFeature.h"
#include "Controller/Discover/DiscoverFeature.h"
#include "Controller/Forum/ForumFeature.h"
#include "Controller/Gift/GiftFeature.h"
#include "Controller/Goods/GoodsFeature.h"
#include "Controller/Identify/IdentifyFeature.h"
#include "Controller/Live/LiveFeature.h"
#include "Controller/Login/LoginFeature.h"
#include "Controller/Me/MeFeature.h"
#include "Controller/MessageCenter/MessageCenterFeature.h"
#include "Controller/News/NewsFeature.h"
#include "Controller/Publish/PublishFeature.h"
#include "Controller/Recharge/RechargeFeature.h"
#include "Controller/Trends/TrendsFeature.h"
#include "Model/Routes/BrowserRoutes.h"
#include "Model/Routes/PicturesRoutes.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Tools/Share/XQShareViewController.h"
#include "Util/XQClockInReminders.h"
#include "api/AppSettings.h"
#include "core/KQUtilHud.h"
#include "core/ScreenRouter.h"
#include "core/TQRpcClient.h"
#include "kit/net/UploadManager.h"
#include "shell/KivAppDelegate.h"
#include "shell/KivMessageCenterServices.h"
#include "ui/XQIndicator.h"
#include "ui/XQNavigationController.h"

namespace {

// The trends home of the running application: the trends tab's root.
std::shared_ptr<XQThredsViewController> trendsHome()
{
    auto delegate = std::dynamic_pointer_cast<KivAppDelegate>(AppDelegate::shared());
    return delegate ? delegate->trendsController() : nullptr;
}

} // namespace

void registerFeatures()
{
    TQRpcClient::installTransport();
    // Every upload (trends, posts, comment and reply pictures, crops, identify pictures) goes to the
    // settings' object storage.
    kit::net::UploadManager::shared().setUploadHost(AppSettings::shared().value("uploadHost"));
    XQDotService::listenToRequestClient();
    XQShareViewController::registerWebShare();
    TrendsFeature::registerFeature({.trendsHome = trendsHome, .makeTrendComposer = PublishFeature::makeTrendComposer});
    IdentifyFeature::registerFeature();
    NewsFeature::registerFeature();
    ForumFeature::registerFeature({.makePostsComposer = PublishFeature::makePostsComposer});
    LoginFeature::registerFeature();
    MessageCenterFeature::registerFeature(messageCenterServices());
    registerGoodsFeature();
    ChatFeature::registerFeature();
    LiveFeature::registerFeature();
    RechargeFeature::registerFeature();
    GiftFeature::registerFeature();
    MeFeature::registerFeature({.showPublishWindow = PublishFeature::showPublishWindowFromMyHome,
       .makeTrendsContainer = TrendsFeature::makeMemberTrendsContainer,
       .shareApp = [] { XQShareViewController::sharedInstance()->configShareFromAbout(); },
       .shareInviteCode = [](int64_t target, const std::string& name, const std::string& code, std::shared_ptr<kit::Image> image) {
           XQShareViewController::sharedInstance()->shareInviteCodeWithTarget(static_cast<XQShareTarget>(target), name, code, std::move(image));
       }});
    AccountFeature::registerFeature();
    ClockInFeature::registerFeature(
        {.shareClock = [](int64_t target, int64_t clockId, const std::string& title, const std::string& subContent,
                          const std::string& iconUrl, int64_t userId) {
            XQShareViewController::sharedInstance()->shareClockWithTarget(static_cast<XQShareTarget>(target), clockId,
                                                                          title, subContent, iconUrl, userId);
        }});
    // The older composers hand a trend to the trends home of the running application.
    PublishFeature::registerFeature({.trendsHome = TrendsFeature::currentTrendsHome});
    DiscoverFeature::registerFeature({.takeWaitingClockIns = AccountFeature::takeWaitingClockIns,
                                      .cancelClockInReminder = XQClockInReminders::deleteClockInNotify});
    // The shared UI's action sheet opens the album picker by name ("initializer" names the kind).
    ScreenRouter::shared().registerRoute<XQImagePickerRoute>(
        [](const XQImagePickerRoute& route) { return ZPKImagePickerController::initWithRoute(route); });
    // The camera screen's shots go to the crop screen and the editors of the picture tools.
    ZPKImagePickerController::installTakePhotoRoutes();
    // The pictures of trends, replies and avatars open in the photo browser; no picture, no browser.
    ScreenRouter::shared().registerRoute<XQPhotoBrowserRoute>(
        [](const XQPhotoBrowserRoute& route) { return VQBPhotoBrowser::initWithRoute(route); });
    // The core's indicator and presenting operations use the shared UI's loading indicator and
    // navigation controller.
    KQUtil::setNewHud([](const std::shared_ptr<kit::View>& view) { XQIndicator::sharedInstance()->showInView(view); },
                      [](const std::shared_ptr<kit::View>& view) { XQIndicator::sharedInstance()->hideInView(view); });
    KQUtil::setNavigationWrapper(
        [](const std::shared_ptr<kit::ViewController>& root) -> std::shared_ptr<kit::ViewController> {
            return XQNavigationController::makeWithRoot(root);
        });
}
