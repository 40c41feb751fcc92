#include "Controller/Goods/XQGoodsDetailFrameViewController.h"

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
        std::shared_ptr<kit::ViewController> screen;
        if (parameters.is_object() && parameters.contains("model") && parameters["model"].is_object()) {
            ATGoodsModel goods;
            kit::classInfoOf<ATGoodsModel>()->unarchive(&goods, parameters["model"]);
            screen = initWithModel(goods);
        } else {
            screen = initWithGoodsId(KQUtil::getIntElementForKey("goodsId", parameters),
                                     KQUtil::getStringElementForKey("title", parameters));
        }
        return screen;
    });
}

void XQGoodsDetailFrameViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    setTitle(model_.title);
}
