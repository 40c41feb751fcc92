/*
 * Ties the gift route to its controller, so that the router builds the layer from the route's room
 * and screen mode.
 */
#include "Controller/Gift/GiftFeature.h"

#include "Controller/Gift/XQGiftViewController.h"
#include "Model/Routes/GiftRoutes.h"
#include "core/ScreenRouter.h"

namespace GiftFeature {

void registerFeature()
{
    ScreenRouter::shared().registerRoute<XQGiftRoute>(
        [](const XQGiftRoute& route) { return XQGiftViewController::initWithRoom(route.room, route.fullScreen); });
}

} // namespace GiftFeature
