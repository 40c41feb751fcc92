#include "Controller/Goods/XQGoodsDetailFrameViewController.h"

#include "Controller/Base/XQScreenParameters.h"
#include "Controller/Goods/XQAppraiseViewController.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"
#include "kit/ui/BarButtonItem.h"
#include "ui/XQNavigationController.h"

std::shared_ptr<XQGoodsDetailFrameViewController> XQGoodsDetailFrameViewController::initWithModel(
    const ATGoodsModel& model)
{
    return kit::create<XQGoodsDetailFrameViewController>(model);
}

std::shared_ptr<XQGoodsDetailFrameViewController> XQGoodsDetailFrameViewController::initWithGoodsId(
    int32_t goodsId, const std::string& title)
{
    ATGoodsModel goods;
    goods.goodsId = goodsId;
    goods.title = title;
    return kit::create<XQGoodsDetailFrameViewController>(std::move(goods));
}

void XQGoodsDetailFrameViewController::registerScreens()
{
    ScreenRouter::shared().registerScreen("XQGoodsDetailFrameViewController", [](const kit::Json& parameters) {
        if (auto goods = screenModelParameter<ATGoodsModel>(parameters, "model"))
            return std::shared_ptr<kit::ViewController>(initWithModel(*goods));
        return std::shared_ptr<kit::ViewController>(initWithGoodsId(
            KQUtil::getIntElementForKey("goodsId", parameters), KQUtil::getStringElementForKey("title", parameters)));
    });
}

void XQGoodsDetailFrameViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    setTitle(model_.title);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto review = kit::BarButtonItem::makeWithTitle("点评", kit::BarButtonItem::Style::plain, [weak] {
        if (auto self = std::dynamic_pointer_cast<XQGoodsDetailFrameViewController>(weak.lock()))
            self->writeReview();
    });
    review->setTintColor(XQTheme::theme);
    navigationItem().setRightBarButtonItems({kit::BarButtonItem::fixedSpace(5), review});
}

void XQGoodsDetailFrameViewController::writeReview()
{
    presentViewController(XQNavigationController::makeWithRoot(XQAppraiseViewController::initWithGoodsId(model_.goodsId)),
                          true);
}
