// KQUtil: digests and ids, dictionary readers, JSON texts, regular expressions, input checks.
#include <cstring>
#include <mutex>

#include "core/KQUtilJson.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/TQRpcClient.h"
#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/base/Numbers.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "kit/base/Json.h"

// Provides independent text and JSON helpers, plus a toast display that keeps a little shared
// state. The dictionary readers check the type before reading, so a missing key or a dictionary
// that is not an object gives a fallback value. The replace and match helpers compile their
// pattern on each call and return none when it does not compile. Toast text passes from showText
// to the observer and then to the HUD on the main thread; the observer is kept between calls and
// guarded by a mutex.
std::string KQUtil::getMd5_32Bit_String(std::string_view text)
{
    // The digest covers the text up to its first NUL, as for a C string.
    auto zero = text.find('\0');
    return kit::md5Hex(zero == std::string_view::npos ? text : text.substr(0, zero));
}

// Hashing the UUID gives 32 hexadecimal digits without hyphens, here in upper case.
std::string KQUtil::genUniqueId()
{
    return kit::uppercased(getMd5_32Bit_String(kit::uuidString()));
}

std::string KQUtil::getTimeSince1970()
{
    // The cast drops the fraction after scaling: 12.3456 gives "12345".
    return kit::integerText(static_cast<int64_t>(kit::Clock::now() * 1000.0));
}

// Null and empty text count as absent, but 0, false and empty lists are returned. The caller gets
// a copy of the element.
std::optional<kit::Json> KQUtil::getElementForKey(std::string_view key, const kit::Json& dict)
{
    if (!dict.is_object())
        return std::nullopt;
    auto it = dict.find(key);
    if (it == dict.end() || it->is_null())
        return std::nullopt;
    if (it->is_string() && it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return *it;
}

std::string KQUtil::getStringElementForKey(std::string_view key, const kit::Json& dict)
{
    if (!dict.is_object())
        return {};
    auto it = dict.find(key);
    if (it == dict.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_boolean())
        return it->get<bool>() ? "1" : "0";
    // Tested before the signed case, so values above the int64 maximum keep their digits.
    if (it->is_number_unsigned())
        return kit::unsignedText(it->get<uint64_t>());
    if (it->is_number_integer())
        return kit::integerText(it->get<int64_t>());
    if (it->is_number_float())
        return kit::doubleText(it->get<double>());
    return {};
}

int32_t KQUtil::getIntElementForKey(std::string_view key, const kit::Json& dict)
{
    if (!dict.is_object())
        return 0;
    auto it = dict.find(key);
    if (it == dict.end())
        return 0;
    if (it->is_string())
        return kit::intValue(it->get_ref<const std::string&>());
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    // Integers beyond 32 bits keep their low 32 bits, 4294967297 becoming 1. Floating values take
    // the clampedInteger route below, because a plain cast of an out-of-range double is undefined.
    if (it->is_number_unsigned())
        return static_cast<int32_t>(it->get<uint64_t>());
    if (it->is_number_integer())
        return static_cast<int32_t>(it->get<int64_t>());
    if (it->is_number_float())
        return kit::clampedInteger<int32_t>(it->get<double>());
    return 0;
}

// A missing key is false but a present null is true, unlike getElementForKey, which treats both as
// absent.
bool KQUtil::getBoolForKey(std::string_view key, const kit::Json& dict)
{
    if (!dict.is_object())
        return false;
    auto it = dict.find(key);
    if (it == dict.end())
        return false;
    if (it->is_string())
        return kit::intValue(it->get_ref<const std::string&>()) != 0;
    if (it->is_boolean())
        return it->get<bool>();
    // Compared as a double, so 0.5 is true although getIntElementForKey works in whole numbers.
    if (it->is_number())
        return it->get<double>() != 0.0;
    return true; // any other present value, null included
}

std::optional<std::string> KQUtil::parseJsonStr(const std::optional<kit::Json>& object)
{
    if (!object)
        return std::nullopt;
    return kit::json::compact(*object);
}

std::optional<kit::Json> KQUtil::parseStringToJson(std::string_view text)
{
    return kit::json::parse(text);
}

std::optional<std::string> KQUtil::replaceString(std::string_view text, std::string_view reg,
                                                 std::string_view replacementTemplate)
{
    auto regex = kit::Regex::compile(reg, kit::Regex::caseInsensitive);
    if (!regex)
        return std::nullopt;
    return regex->replaceAll(text, replacementTemplate);
}

// None means empty text or a pattern that does not compile. Matching is case-sensitive here,
// unlike replaceString, and a dot also matches line breaks.
std::optional<std::vector<kit::RegexMatch>> KQUtil::matchString(std::string_view text, std::string_view reg)
{
    if (text.empty())
        return std::nullopt;
    auto regex = kit::Regex::compile(reg, kit::Regex::dotAll);
    if (!regex)
        return std::nullopt;
    return regex->allMatchesWithinLimit(text);
}

bool KQUtil::isValidateEmail(std::string_view text)
{
    static const auto regex = kit::Regex::compile("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
    return regex && regex->fullMatch(text);
}

bool KQUtil::isValidateMobile(std::string_view text)
{
    // Length is the whole test, counted in UTF-16 units.
    return kit::utf16Length(text) == 11;
}

// Looks at one composed character at a time and stops at the first hit. Its first UTF-16 unit
// decides the branch: surrogate pair, longer sequence or single unit.
bool KQUtil::stringContainsEmoji(std::string_view text)
{
    for (const auto& sequence : kit::composedCharacters(text)) {
        std::u16string units = kit::toUtf16(sequence);
        if (units.empty())
            continue;
        char16_t h = units[0];
        if (h >= 0xD800 && h <= 0xDBFF) {
            if (units.size() < 2)
                continue;
            char16_t l = units[1];
            // Joins the surrogate pair into a code point: D83D DE00 gives 0xF400 + 0x200 + 0x10000
            // = 0x1F600, which is in range.
            uint32_t cp = ((h - 0xD800) * 0x400) + (l - 0xDC00) + 0x10000;
            if (cp >= 0x1D000 && cp <= 0x1F77F)
                return true;
            continue;
        }
        // A longer sequence counts only when its second unit is U+20E3, the combining keycap; the
        // single-unit ranges below are not tried for it.
        if (units.size() > 1) {
            if (units[1] == 0x20E3)
                return true;
            continue;
        }
        // Both ends of each range are included. The first range also covers arrows and
        // mathematical operators, so U+2192 counts.
        if ((h >= 0x2100 && h <= 0x27FF) || (h >= 0x2B05 && h <= 0x2B07) || (h >= 0x2934 && h <= 0x2935) ||
            (h >= 0x3297 && h <= 0x3299))
            return true;
        switch (h) {
        case 0x00A9:
        case 0x00AE:
        case 0x303D:
        case 0x3030:
        case 0x2B55:
        case 0x2B1C:
        case 0x2B1B:
        case 0x2B50: return true;
        default: break;
        }
    }
    return false;
}

std::optional<std::string> KQUtil::chineseStringTransformPinyin(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return kit::uppercased(kit::hanToLatin(*text));
}

namespace {
std::mutex gToastObserverMutex;

// Callers must hold gToastObserverMutex while using the reference. The object is never deleted, so
// it stays usable while statics are destroyed at exit.
KQUtil::ToastObserver& toastObserver()
{
    static auto* observer = new KQUtil::ToastObserver();
    return *observer;
}

// Must run on the main thread. The key window is looked up here, at display time, and without one
// the text is only logged.
void showToastHud(const std::string& text, std::shared_ptr<kit::View> view)
{
    if (!view)
        view = kit::Window::keyWindow();
    if (!view) {
        kit::log::info("toast without a window: " + text);
        return;
    }
    auto hud = kit::ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(kit::ProgressHUDMode::text);
    hud->setLabelText(text);
    hud->hide(true, 1.5);
}
} // namespace

// A text-only progress HUD over the view (the key window when none) that hides itself after 1.5 s.
// Off the main thread the toast moves to the main run loop. A toast never shows empty: a text
// without anything visible (an answer that brought no message) shows the request client's
// generic failure text.
void KQUtil::showText(const std::string& given, const std::shared_ptr<kit::View>& view)
{
    const bool blank = given.find_first_not_of(" \t\r\n") == std::string::npos;
    const std::string text = blank ? std::string(TQRpcClient::kGenericFailureText) : given;
    // Copied under the lock and called after its release, so an observer may itself call showText
    // or setToastObserver without deadlock. It runs on the caller's thread, before the HUD
    // appears, and receives the substituted text when the given one is blank.
    ToastObserver observer;
    {
        std::lock_guard lock(gToastObserverMutex);
        observer = toastObserver();
    }
    if (observer)
        observer(text);
    if (!kit::isMainThread()) {
        // Captured by value because the block can run after showText has returned; the shared
        // pointer keeps the view alive until then.
        kit::dispatch::main([text, view] { showToastHud(text, view); });
        return;
    }
    showToastHud(text, view);
}

// Replaces the previous observer; an empty one turns the notification off, and toasts still
// appear.
void KQUtil::setToastObserver(ToastObserver observer)
{
    std::lock_guard lock(gToastObserverMutex);
    toastObserver() = std::move(observer);
}
