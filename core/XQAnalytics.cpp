/*
 * Sends each event to two places from a single call. recordEvent() first builds the text tag with
 * recordText(), then hands the event to the analytics service, then hands the tag and the
 * attributes to the monitor. The other recorders only fix the event name or the attribute key and
 * go through recordEvent().
 */
#include "core/XQAnalytics.h"

#include "core/TQMonitorPointManager.h"
#include "kit/base/Text.h"
#include "kit/services/AnalyticsService.h"

namespace {

std::string attributeText(const kit::Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    // Asked before the signed test, so a value above the int64_t range is read as uint64_t.
    if (value.is_number_unsigned())
        return kit::unsignedText(value.get<uint64_t>());
    if (value.is_number_integer())
        return kit::integerText(value.get<int64_t>());
    if (value.is_number_float())
        return kit::doubleText(value.get<double>());
    // Null, arrays and objects give no text; the tag then holds just the key and its "_".
    return {};
}

} // namespace

std::string XQAnalytics::recordText(const std::string& event, const kit::Json& attributes)
{
    std::string text = event + "_";
    if (!attributes.is_object())
        return text;
    // Nothing separates a value from the next key: event "Open" with a = 1 and b = true gives
    // "Open_a_1b_1".
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        text += it.key();
        text += "_";
        text += attributeText(it.value());
    }
    return text;
}

void XQAnalytics::recordEvent(const std::string& event, const kit::Json& attributes)
{
    std::string tag = recordText(event, attributes);
    kit::AnalyticsService::shared().event(event, attributes.is_object() ? attributes : kit::Json());
    TQMonitorPointManager::sharedInstance().addEventLogsWithType(tag, attributes);
}

void XQAnalytics::recordEventValue(const std::string& event, const std::string& value)
{
    recordEvent(event, kit::Json{{"version_2", value}});
}

void XQAnalytics::recordEventVersion2Value(const std::string& event, const std::string& value)
{
    recordEvent(event, kit::Json{{"version_2", value}});
}

void KQAnalyticsRecorder::record(const kit::Json& attributes)
{
    XQAnalytics::recordEvent("BasicForum", attributes);
}
