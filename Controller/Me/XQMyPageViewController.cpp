#include "Controller/Me/XQMyPageViewController.h"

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
        std::shared_ptr<kit::ViewController> screen;
        if (parameters.is_object() && parameters.contains("userInfo") && parameters["userInfo"].is_object()) {
            ATUsersModel member;
            kit::classInfoOf<ATUsersModel>()->unarchive(&member, parameters["userInfo"]);
            screen = initWithUserInfo(member);
        } else {
            screen = initWithUserId(KQUtil::getIntElementForKey("userId", parameters));
        }
        return screen;
    });
}

void XQMyPageViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    setTitle(userInfo_.userName);
}
