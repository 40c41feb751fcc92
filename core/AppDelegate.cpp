/*
 * Holds two process-wide objects, the app delegate and the device token, each behind its own mutex
 * and made on first request. Setting a token also passes it on through ATNoticeListFacade.
 */
#include "core/AppDelegate.h"

#include <mutex>

#include "api/notice/ATNoticeListFacade.h"
#include "kit/base/Json.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

namespace {

// Stands in while no program has installed its delegate (tests of the layers below, tools).
class StandbyAppDelegate final : public AppDelegate {
public:
    // Null here means callers of shared() must cope with having no navigation controller until a
    // real delegate is installed.
    std::shared_ptr<kit::NavigationController> rootNavController() override { return nullptr; }
    void showGuestView(bool, bool) override {}
    void loginSeccess() override {}
    void selectTabIndex(int64_t) override {}
};

std::mutex gDelegateMutex;
std::shared_ptr<AppDelegate> gShared;

std::mutex gTokenMutex;
std::unique_ptr<XQDeviceToken> gToken;

} // namespace

// --- XQDeviceToken -----------------------------------------------------------------------------

XQDeviceToken& XQDeviceToken::sharedInstance()
{
    std::lock_guard lock(gTokenMutex);
    if (!gToken)
        gToken = std::make_unique<XQDeviceToken>();
    return *gToken;
}

void XQDeviceToken::resetForTesting()
{
    std::lock_guard lock(gTokenMutex);
    // Destroys the instance, so references obtained earlier from sharedInstance() must not be used
    // afterwards.
    gToken.reset();
}

void XQDeviceToken::setToken(std::string token)
{
    token_ = std::move(token);
    kit::Json params = kit::Json::object();
    // The same token goes out under both keys.
    params["iosPushToken"] = token_;
    params["pushToken"] = token_;
    std::make_shared<ATNoticeListFacade>()->requsetWithParams(params, nullptr);
}

// --- Shared delegate ---------------------------------------------------------------------------

std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    std::lock_guard lock(gDelegateMutex);
    if (!gShared)
        gShared = std::make_shared<StandbyAppDelegate>();
    // The returned copy shares ownership, so a caller's delegate survives a later setShared().
    return gShared;
}

void AppDelegate::setShared(std::shared_ptr<AppDelegate> delegate)
{
    std::lock_guard lock(gDelegateMutex);
    // Passing null brings the standby back at the next shared() call.
    gShared = std::move(delegate);
}

void AppDelegate::setupPush(kit::Application& app)
{
    app.registerForRemoteNotifications();
}
