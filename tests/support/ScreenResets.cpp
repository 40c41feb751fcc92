// Registers the resets of the screens' and composition root's shared instances for the application
// fixture (tests/support/AppFixture.h). Linked into the test programs that link those layers
// (kiv_test in cmake/KivTargets.cmake). The order is the one the fixture runs them in: the screens
// and windows that hold services first.
#include "tests/support/SharedResets.h"

#include "Controller/Base/XQDotService.h"
#include "Controller/ClockIn/XQClockInServices.h"
#include "Util/XQClockInReminders.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "Tools/Share/XQShareViewController.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMParser.h"
#include "Util/XQCashierService.h"
#include "Util/XQMarginManager.h"
#include "kit/ui/Screen.h"

namespace {

const bool kScreenResetsRegistered = [] {
    auto& resets = kiv_test::screenLayerResets();
    resets.push_back([] { XQShareViewController::resetForTesting(); });
    resets.push_back([] { XQCashierService::resetForTesting(); });
    resets.push_back([] { XQLoginBoxViewController::resetForTesting(); });
    resets.push_back([] {
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
    });
    resets.push_back([] { XQDotService::resetForTesting(); });
    resets.push_back([] {
        XQClockInServices::shared() = {};
        XQClockInReminders::resetForTesting();
    });
    resets.push_back([] { XQLoginSupport::setShakeObserver(nullptr); });
    resets.push_back([] { ZPKConsole::resetForTesting(); });
    // The layout metrics of the main screen as the fixture has just put it back.
    resets.push_back(
        [] { XQMarginManager::sharedInstance() = XQMarginManager(kit::Screen::mainScreen().bounds().size.width); });
    return true;
}();

} // namespace
