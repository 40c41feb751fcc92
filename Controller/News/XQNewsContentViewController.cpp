#include "Controller/News/XQNewsContentViewController.h"

#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "kit/base/ClassRegistration.h"
#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

std::shared_ptr<XQNewsContentViewController> XQNewsContentViewController::initWithNewsModel(const ATNewsModel& model)
{
    return kit::create<XQNewsContentViewController>(model);
}

std::shared_ptr<XQNewsContentViewController> XQNewsContentViewController::initWithNewsId(int32_t newsId)
{
    ATNewsModel model;
    model.newsId = newsId;
    return initWithNewsModel(model);
}

std::shared_ptr<XQNewsContentViewController> XQNewsContentViewController::makeFromParameters(
    const kit::Json& parameters)
{
    ATNewsModel model;
    if (parameters.is_object()) {
        if (auto archived = parameters.find("newsModel"); archived != parameters.end() && archived->is_object())
            kit::classInfoOf<ATNewsModel>()->unarchive(&model, *archived);
        if (model.newsId == 0)
            model.newsId = KQUtil::getIntElementForKey("newsId", parameters);
    }
    if (model.newsId == 0)
        return nullptr;
    return initWithNewsModel(model);
}

void XQNewsContentViewController::registerScreens()
{
    ScreenRouter::shared().registerScreen("XQNewsContentViewController", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(makeFromParameters(parameters));
    });
}

void XQNewsContentViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
    setTitle(newsModel_.title);
}
