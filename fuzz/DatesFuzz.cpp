// Date texts and moments from outside: a text read with one of the app's patterns (chosen by the
// first byte) reads or is refused, and a date that reads is written and read back to the same
// text; the first eight bytes as a moment (any double, from an answer) format and split into
// calendar fields without fault.
#include <array>
#include <cstring>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Date.h"

namespace {

constexpr std::array<std::string_view, 8> kPatterns = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",  "HH:mm",      "MM月dd日",
                                                       "yyyy年MM月dd日",      "MM-dd HH:mm", "yyyy.MM.dd", "EEEE"};
constexpr std::array<std::string_view, 3> kZones = {"UTC", "Asia/Shanghai", "America/New_York"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::string_view pattern = kPatterns[data[0] % kPatterns.size()];
    std::string_view zone = kZones[data[1] % kZones.size()];
    std::string_view text = fuzz::textOf(data + 2, size - 2);

    if (auto date = kit::date::parse(text, pattern, zone)) {
        std::string written = kit::date::format(*date, pattern, zone);
        auto again = kit::date::parse(written, pattern, zone);
        fuzz::require(again.has_value(), "a written date reads back");
        fuzz::require(kit::date::format(*again, pattern, zone) == written,
                      "a written date reads back to the same text");
    }

    if (text.size() >= sizeof(double)) {
        double moment = 0;
        std::memcpy(&moment, text.data(), sizeof moment);
        (void)kit::date::format(moment, pattern, zone);
        (void)kit::date::millisecondsSince1970(moment);
        auto fields = kit::date::components(moment, zone);
        (void)kit::date::fromComponents(fields, zone);
        (void)kit::date::startOfDay(moment, zone);
        (void)kit::date::daysBetween(0, moment, zone);
        (void)kit::date::isSameDay(moment, moment + 1, zone);
    }
    return 0;
}
