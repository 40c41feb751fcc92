#include "Controller/Login/LoginFeature.h"

#include "Controller/Login/XQFinishRegViewController.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "Model/Routes/LoginRoutes.h"
#include "core/ScreenRouter.h"

namespace {

template <class Screen> ScreenRouter::Factory plainScreen()
{
    return [](const kit::Json&) { return std::static_pointer_cast<kit::ViewController>(kit::create<Screen>()); };
}

} // namespace

void LoginFeature::registerFeature()
{
    auto& router = ScreenRouter::shared();
    router.registerScreen("XQLoginViewController", plainScreen<XQLoginViewController>());
    router.registerScreen("XQTavuLoginController", plainScreen<XQTavuLoginController>());
    router.registerRoute<XQRegisterRoute>([](const XQRegisterRoute& route) {
        return XQRegisterViewController::makeWithRegisterMode(route.mode, route.userInfo);
    });
    router.registerRoute<XQFinishRegSocialRoute>([](const XQFinishRegSocialRoute& route) {
        return XQFinishRegViewController::makeWithSocialId(route.socialId, route.icon, route.nickName, route.sex);
    });
}
