/*
 * Keeps the installed share service in one function-local static, empty until the first install; a
 * later install replaces it.
 */
#include "View/Base/XQTrendShareService.h"

namespace {

std::shared_ptr<XQTrendShareService>& slot()
{
    static std::shared_ptr<XQTrendShareService> service;
    return service;
}

} // namespace

std::shared_ptr<XQTrendShareService> XQTrendShareService::shared()
{
    return slot();
}

void XQTrendShareService::install(std::shared_ptr<XQTrendShareService> service)
{
    slot() = std::move(service);
}
