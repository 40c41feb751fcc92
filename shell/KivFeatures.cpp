// What each feature hands the layers below it at start-up: screens for the screen router and the
// hooks lower layers call. A feature folder that brings a screen opened from below adds its
// registration here.
#include "Controller/Base/XQDotService.h"
#include "Controller/Share/XQShareViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "core/TQRpcClient.h"
#include "shell/KivAppDelegate.h"

void registerFeatures() {
    TQRpcClient::installTransport();
    XQDotService::listenToRequestClient();
    XQShareViewController::registerWebShare();
    installTrendShareService();
    XQTrendsDetailViewController::registerScreens();
}
