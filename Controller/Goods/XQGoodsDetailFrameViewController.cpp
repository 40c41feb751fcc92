#include "Controller/Goods/XQGoodsDetailFrameViewController.h"

#include "Controller/Base/XQScreenParameters.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"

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
}
