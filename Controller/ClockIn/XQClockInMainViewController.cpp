#include "Controller/ClockIn/XQClockInMainViewController.h"

#include <algorithm>
#include <limits>

#include "Controller/Base/XQScreenParameters.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"

namespace {

// The opener's "clockInId": an integer, or 0 for anything else.
int64_t clockInMainIdParameter(const kit::Json& parameters)
{
    if (!parameters.is_object())
        return 0;
    auto it = parameters.find("clockInId");
    if (it == parameters.end())
        return 0;
    if (it->is_number_unsigned())
        return static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), std::numeric_limits<int64_t>::max()));
    if (it->is_number_integer())
        return it->get<int64_t>();
    return 0;
}

} // namespace

std::shared_ptr<XQClockInMainViewController> XQClockInMainViewController::initWithClockInId(int64_t clockInId)
{
    return kit::create<XQClockInMainViewController>(clockInId);
}

std::shared_ptr<XQClockInMainViewController> XQClockInMainViewController::initWithClockInModel(
    const ATClockInModel& clockInModel)
{
    return kit::create<XQClockInMainViewController>(clockInModel);
}

XQClockInMainViewController::XQClockInMainViewController(int64_t id) : clockInId(id)
{
    if (id >= std::numeric_limits<int32_t>::min() && id <= std::numeric_limits<int32_t>::max())
        clockInModel_.clockInId = static_cast<int32_t>(id);
}

XQClockInMainViewController::XQClockInMainViewController(const ATClockInModel& clockInModel)
    : clockInId(clockInModel.clockInId), clockInModel_(clockInModel)
{}

void XQClockInMainViewController::registerScreens()
{
    ScreenRouter::shared().registerScreen("XQClockInMainViewController", [](const kit::Json& parameters) {
        if (auto clockIn = screenModelParameter<ATClockInModel>(parameters, "clockInModel"))
            return std::shared_ptr<kit::ViewController>(initWithClockInModel(*clockIn));
        return std::shared_ptr<kit::ViewController>(initWithClockInId(clockInMainIdParameter(parameters)));
    });
}

void XQClockInMainViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    setTitle(clockInModel_.title);
}
