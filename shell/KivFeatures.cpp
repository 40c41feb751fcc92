// What each feature hands the layers below it at start-up: screens for the screen router and the
// hooks lower layers call. A feature folder that brings a screen opened from below adds its
// registration here.
#include "Controller/Base/XQDotService.h"
#include "Controller/Browser/VQBPhotoBrowser.h"
#include "Controller/Picker/ZPKImagePickerController.h"
#include "Controller/Publish/XQPublishViewController.h"
#include "Controller/Share/XQShareViewController.h"
#include "Controller/Trends/XQMicroVideoViewController.h"
#include "Controller/Trends/XQTagImageListViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Controller/Trends/XQTrendsTopicDetailViewController.h"
#include "core/KQUtilHud.h"
#include "core/ScreenRouter.h"
#include "core/TQRpcClient.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQIndicator.h"
#include "ui/XQNavigationController.h"

void registerFeatures()
{
    TQRpcClient::installTransport();
    XQDotService::listenToRequestClient();
    XQShareViewController::registerWebShare();
    installTrendShareService();
    XQTrendsDetailViewController::registerScreens();
    XQTrendsTopicDetailViewController::registerScreens();
    XQTagImageListViewController::registerScreens();
    XQMicroVideoViewController::registerScreens();
    // The older composers hand a trend to the trends home of the running application.
    XQPublishViewController::setTrendsHomeProvider([]() -> std::shared_ptr<XQThredsViewController> {
        auto delegate = std::dynamic_pointer_cast<KivAppDelegate>(AppDelegate::shared());
        return delegate ? delegate->trendsController() : nullptr;
    });
    // The shared UI's action sheet opens the album picker by name ("initializer" names the kind).
    ScreenRouter::shared().registerScreen("ZPKImagePickerController", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(ZPKImagePickerController::makeFromParameters(parameters));
    });
    // The pictures of trends, replies and avatars open in the photo browser; no picture, no browser.
    ScreenRouter::shared().registerScreen("VQBPhotoBrowser", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(VQBPhotoBrowser::makeFromParameters(parameters));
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
