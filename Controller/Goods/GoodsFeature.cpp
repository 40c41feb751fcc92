/*
 * Ties goods route types to functions that build their controllers, so a screen elsewhere can open
 * one by handing the router a route value. Each lambda captures nothing: what a new controller
 * learns from its caller comes out of the route's own fields, and a fresh controller is asked for
 * on each call.
 */
#include "Controller/Goods/GoodsFeature.h"

#include "Controller/Goods/XQAppraiseViewController.h"
#include "Controller/Goods/XQFollowedGoodsUpdateViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "Controller/Goods/XQGoodsDetailViewController.h"
#include "Controller/Goods/XQGoodsListViewController.h"
#include "Controller/Goods/XQGoodsReplyDetailController.h"
#include "Controller/Goods/XQHotGoodsListViewController.h"
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "Model/Routes/GoodsRoutes.h"
#include "core/ScreenRouter.h"

void registerGoodsFeature()
{
    auto& router = ScreenRouter::shared();
    // The goods page's frame controller does its own registering, so its routes are to be looked
    // for there.
    XQGoodsDetailFrameViewController::registerScreens();
    router.registerRoute<XQGoodsReplyDetailRoute>([](const XQGoodsReplyDetailRoute& route) {
        return XQGoodsReplyDetailController::initWithScroeModel(route.scoreModel, route.replyMode);
    });
    // Naming a goods item (brand, name, price) from the screens of other features.
    router.registerRoute<XQLinkGoodsRoute>([](const XQLinkGoodsRoute&) { return XQLinkGoodsViewController::init(); });
    // The whole route is passed on, so the list controller itself picks the fields it needs.
    router.registerRoute<XQGoodsListRoute>(
        [](const XQGoodsListRoute& route) { return XQGoodsListViewController::initWithRoute(route); });
    router.registerRoute<XQHotGoodsListRoute>([](const XQHotGoodsListRoute&) { return XQHotGoodsListViewController::init(); });
    router.registerRoute<XQFollowedGoodsUpdateRoute>(
        [](const XQFollowedGoodsUpdateRoute&) { return XQFollowedGoodsUpdateViewController::init(); });
    // The goods page as web content; no screen opens it.
    router.registerRoute<XQGoodsDetailWebRoute>([](const XQGoodsDetailWebRoute& route) {
        return XQGoodsDetailViewController::initWithGoodsId(route.goodsId, route.goodsTitle);
    });
    // Carries just the goods id; the score and text are entered on the screen.
    router.registerRoute<XQAppraiseRoute>(
        [](const XQAppraiseRoute& route) { return XQAppraiseViewController::initWithGoodsId(route.goodsId); });
}
