/*
 * Fills the shared screen router with factories, so that a login screen can be opened by name, or
 * by a typed route, without its caller including the screen's class.
 */
#include "Controller/Login/XQLoginScreens.h"

#include "Controller/Login/XQFinishRegViewController.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "Model/Routes/LoginRoutes.h"
#include "core/ScreenRouter.h"

namespace {

template <class Screen> ScreenRouter::Factory plainScreen()
{
    // The JSON parameters are ignored; the cast gives every factory the same return type.
    return [](const kit::Json&) { return std::static_pointer_cast<kit::ViewController>(kit::create<Screen>()); };
}

} // namespace

void registerLoginScreens()
{
    auto& router = ScreenRouter::shared();
    router.registerScreen("XQLoginViewController", plainScreen<XQLoginViewController>());
    router.registerScreen("XQTavuLoginController", plainScreen<XQTavuLoginController>());
    router.registerScreen("XQRegisterViewController", plainScreen<XQRegisterViewController>());
    // This screen needs the social account's data, so a typed route carries it instead of a name.
    router.registerRoute<XQFinishRegSocialRoute>([](const XQFinishRegSocialRoute& route) {
        return XQFinishRegViewController::makeWithSocialId(route.socialId, route.icon, route.nickName, route.sex);
    });
}
