#include "Controller/Me/XQMyPageViewController.h"

#include "Controller/Base/XQScreenParameters.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"
#include "core/XQAnalytics.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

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
    // The header's goods counter (tag 6); the rest of the header comes with the member page itself.
    auto goods = kit::Button::buttonWithType(kit::Button::Type::custom);
    goods->setTag(kGoodsHeaderTag);
    goods->setTitle("物品", kit::ControlState::normal);
    goods->setTitleColor(XQTheme::black, kit::ControlState::normal);
    goods->setBackgroundColor(kit::Color::whiteColor());
    goods->setFrame({0, XQTheme::navigationBarHeight + 10, view()->bounds().width(), 44});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    goods->addTarget(
        [weak] {
            if (auto self = std::dynamic_pointer_cast<XQMyPageViewController>(weak.lock()))
                self->headerButtonTaped(kGoodsHeaderTag);
        },
        kit::ControlEvents::touchUpInside);
    view()->addSubview(goods);
}

void XQMyPageViewController::headerButtonTaped(int64_t tag)
{
    if (tag != kGoodsHeaderTag || userInfo_.userId == 0 || !navigationController())
        return;
    XQAnalytics::recordEvent("profile", {{"version_1", "goods"}});
    navigationController()->pushViewController(XQPersonalGoodsViewController::initWithUserInfo(userInfo_, myTotalModel_),
                                               true);
}
