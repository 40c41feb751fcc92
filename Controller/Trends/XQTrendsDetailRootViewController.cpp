#include "Controller/Trends/XQTrendsDetailRootViewController.h"

std::shared_ptr<XQTrendsDetailRootViewController> XQTrendsDetailRootViewController::initWithTrendsModel(
    std::shared_ptr<XQTrendCoterieList> list, int64_t row)
{
    return kit::create<XQTrendsDetailRootViewController>(std::move(list), row);
}
