#include "Controller/Me/XQMyPageViewController.h"

#include "Controller/Base/XQScreenParameters.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"

std::shared_ptr<XQMyPageViewController> XQMyPageViewController::initWithUserInfo(const ATUsersModel& userInfo)
{
    return kit::create<XQMyPageViewController>(userInfo);
}

std::shared_ptr<XQMyPageViewController> XQMyPageViewController::initWithUserId(int32_t userId)
{
    ATUsersModel member;
    member.userId = userId;
    return kit::create<XQMyPageViewController>(std::move(member));
}

void XQMyPageViewController::registerScreens()
{
    ScreenRouter::shared().registerScreen("XQMyPageViewController", [](const kit::Json& parameters) {
        if (auto member = screenModelParameter<ATUsersModel>(parameters, "userInfo"))
            return std::shared_ptr<kit::ViewController>(initWithUserInfo(*member));
        return std::shared_ptr<kit::ViewController>(initWithUserId(KQUtil::getIntElementForKey("userId", parameters)));
    });
}

void XQMyPageViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    setTitle(userInfo_.userName);
}
