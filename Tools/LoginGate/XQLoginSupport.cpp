/*
 * Gives the account screens their common steps: hashing a password, shaking a field, and saving,
 * closing and following up a login. The functions are independent of each other, and the one piece
 * of state kept here is the shake observer.
 */
#include "Tools/LoginGate/XQLoginSupport.h"

#include "kit/base/Crypto.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include "api/users/ATSocialModel.h"
#include "Model/Routes/AccountRoutes.h"
#include "core/ScreenRouter.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtilLayout.h"

namespace XQLoginSupport {

std::string passwordDigest(const std::string& password)
{
    return kit::md5Hex(password + AppSettings::shared().value(kPasswordDigestSuffixKey));
}

namespace {

// Returned by reference so that setShakeObserver can replace the one stored function; an empty
// function turns the observer off.
XQLoginSupport::ShakeObserver& shakeObserver()
{
    static XQLoginSupport::ShakeObserver observer;
    return observer;
}

} // namespace

void setShakeObserver(ShakeObserver observer)
{
    shakeObserver() = std::move(observer);
}

void shake(const std::shared_ptr<kit::View>& view)
{
    // A null view leaves before the observer is told, so observers see just real views.
    if (!view)
        return;
    if (auto& observer = shakeObserver())
        observer(view);
    KQUtil::shake(view);
}

void saveLogin(const ATSocialModel& data)
{
    KQUserManager::sharedInstance().saveUser(data.userInfo, data.loginInfo.loginToken);
}

void dismissLoginFlow(const std::shared_ptr<kit::ViewController>& screen)
{
    if (!screen)
        return;
    // Dismisses the navigation controller rather than the screen, so the whole stack of login
    // screens closes together.
    if (auto nav = screen->navigationController())
        nav->dismissViewController(true);
}

std::shared_ptr<kit::ViewController> makeRecommendations(const ATRecommendMsgModel& recommend)
{
    return ScreenRouter::shared().make(XQLoginRecommendRoute{.recommend = recommend});
}

} // namespace XQLoginSupport
