/*
 * Keeps the application's settings in the standard user defaults and answers questions from the
 * "defaultModel" object stored there. RZSettingModel copies some settings into fields when its
 * shared instance is first made, and their setters change field and store together; the others are
 * read from the store at each call. RZDefaultModel keeps no copy: its getters fetch the object
 * afresh, so a newly stored one counts from the next call, and each has its own answer for when
 * there is no such object.
 */
#include "core/RZSettingModel.h"

#include "api/AppSettings.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/base/UserDefaults.h"

namespace {

kit::UserDefaults& defaults()
{
    return kit::UserDefaults::standard();
}

void storeBool(bool value, const char* key)
{
    defaults().setBool(value, key);
    defaults().synchronize();
}

} // namespace

// The first call runs the constructor, and with it the first-run work on disk.
RZSettingModel& RZSettingModel::sharedInstance()
{
    static RZSettingModel instance;
    return instance;
}

RZSettingModel::RZSettingModel()
{
    isDark_ = defaults().boolForKey("RZDarkMode");
    autoDarkMode_ = defaults().boolForKey("RZAutoDarkMode");
    singleLineMode_ = defaults().boolForKey("RZSingleLineMode");
    webSocketIp_ = defaults().stringForKey("KQWebSocketIp");
    webSocketPort_ = static_cast<int32_t>(defaults().integerForKey("KQWEBSOCKETPORT"));
    showGuide_ = defaults().boolForKey("KQShowGuide");
    lastLoginID_ = defaults().stringForKey("LAST_LOGINID");
    // Comes after the loads, so on a first run its true replaces the automatic dark mode value
    // just read.
    firstTimeLog();
}

// Tells a first run from later ones by a marker file in the settings folder. A marker that is
// missing or does not parse as a JSON object counts as a first run, which turns automatic dark
// mode on even over a stored false.
void RZSettingModel::firstTimeLog()
{
    std::string folder = kit::files::join(kit::files::documentsFolder(), "setting");
    if (!kit::files::makeFolders(folder))
        kit::log::warning("settings: could not create the settings folder");
    kit::log::debug("PATH:" + folder);
    std::string marker = kit::files::join(folder, "cache.data");
    if (auto bytes = kit::files::read(marker)) {
        auto json = kit::json::parse(*bytes);
        if (json && json->is_object())
            return;
    }
    kit::files::writeAtomically(marker, kit::json::compact(kit::Json{{"ALREADY_RUN", "YES"}}));
    setAutoDarkMode(true);
}

void RZSettingModel::setReceivePush(bool value)
{
    storeBool(value, "RZReceivePush");
}
bool RZSettingModel::receivePush() const
{
    return defaults().boolForKey("RZReceivePush");
}
void RZSettingModel::setNoImageMode(bool value)
{
    storeBool(value, "RZNoImageMode");
}
bool RZSettingModel::noImageMode() const
{
    // The stored choice has effect only off Wi-Fi: stored true with isWifi_ true gives false here,
    // while getRealnoImageMode still gives true.
    return getRealnoImageMode() && !isWifi_;
}
bool RZSettingModel::getRealnoImageMode() const
{
    return defaults().boolForKey("RZNoImageMode");
}
void RZSettingModel::setNoStrangerMsg(bool value)
{
    storeBool(value, "RZNoStrangerMsg");
}
bool RZSettingModel::noStrangerMsg() const
{
    return defaults().boolForKey("RZNoStrangerMsg");
}

void RZSettingModel::setIsDark(bool value)
{
    isDark_ = value;
    storeBool(value, "RZDarkMode");
}

void RZSettingModel::setAutoDarkMode(bool value)
{
    autoDarkMode_ = value;
    storeBool(value, "RZAutoDarkMode");
}

void RZSettingModel::setSingleLineMode(bool value)
{
    singleLineMode_ = value;
    storeBool(value, "RZSingleLineMode");
}

// None removes the key; an empty text is stored like any other.
void RZSettingModel::setLastLoginID(const std::optional<std::string>& value)
{
    lastLoginID_ = value;
    if (value)
        defaults().setString(*value, "LAST_LOGINID");
    else
        defaults().removeObjectForKey("LAST_LOGINID");
    defaults().synchronize();
}

void RZSettingModel::setWebSocketIp(const std::optional<std::string>& value)
{
    // None and empty text leave the earlier address in both field and store, so it cannot be
    // cleared through this setter.
    if (!value || value->empty())
        return;
    webSocketIp_ = value;
    defaults().setString(*value, "KQWebSocketIp");
    defaults().synchronize();
}

void RZSettingModel::setWebSocketPort(int32_t value)
{
    // As with the address, 0 means no change and the earlier port stays.
    if (value == 0)
        return;
    webSocketPort_ = value;
    defaults().setInteger(value, "KQWEBSOCKETPORT");
    defaults().synchronize();
}

void RZSettingModel::setShowGuide(bool value)
{
    showGuide_ = value;
    storeBool(value, "KQShowGuide");
}

// --- RZDefaultModel ---------------------------------------------------------------------------------

RZDefaultModel& RZDefaultModel::sharedInstance()
{
    static RZDefaultModel instance;
    return instance;
}

namespace {

// The stored value comes back whatever its type, so callers test for an object before looking
// inside.
kit::Json defaultModel()
{
    return defaults().objectForKey("defaultModel");
}

// A missing level or a value that is not text gives none, but an empty text is returned as it is.
std::optional<std::string> advertising(const char* key)
{
    kit::Json model = defaultModel();
    if (!model.is_object())
        return std::nullopt;
    auto ad = model.find("HomeAdvertising");
    if (ad == model.end() || !ad->is_object())
        return std::nullopt;
    auto it = ad->find(key);
    if (it == ad->end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

std::optional<std::string> RZDefaultModel::startupImgUrl() const
{
    return advertising("img");
}
std::optional<std::string> RZDefaultModel::linkUrl() const
{
    return advertising("link");
}

// The value keeps its JSON type, so a stored JSON null comes back as a present value holding null,
// not as none.
std::optional<kit::Json> RZDefaultModel::total() const
{
    kit::Json model = defaultModel();
    if (!model.is_object())
        return std::nullopt;
    auto ad = model.find("HomeAdvertising");
    if (ad == model.end() || !ad->is_object())
        return std::nullopt;
    auto it = ad->find("total");
    if (it == ad->end())
        return std::nullopt;
    return *it;
}

// Unlike the templateUrl getters, this one has no built-in address, and a missing entry is none
// instead of an empty text.
std::optional<std::string> RZDefaultModel::threadTempUrl() const
{
    kit::Json model = defaultModel();
    if (!model.is_object())
        return std::nullopt;
    auto it = model.find("threadTempUrl");
    if (it == model.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// The built-in address is used only when there is no model at all. Without one, newsTempUrl gives
// the template host followed by "/group/temp/news?v=3.1.0"; with a model that lacks the key, or
// holds something other than text there, it gives an empty text.
std::string RZDefaultModel::templateUrl(const char* key, const char* path) const
{
    kit::Json model = defaultModel();
    if (model.is_object()) {
        auto it = model.find(key);
        return it != model.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    return AppSettings::shared().templateHost() + path + "?v=3.1.0";
}

std::string RZDefaultModel::newsTempUrl() const
{
    return templateUrl("newsTempUrl", "/group/temp/news");
}
std::string RZDefaultModel::soccerStatsTempUrl() const
{
    return templateUrl("soccerStatsTempUrl", "/group/temp/soccerStats");
}
std::string RZDefaultModel::soccerEventTempUrl() const
{
    return templateUrl("soccerEventTempUrl", "/group/temp/soccerEvent");
}
std::string RZDefaultModel::reportTempUrl() const
{
    return templateUrl("reportTempUrl", "/group/temp/report");
}
std::string RZDefaultModel::nbaStatsTempUrl() const
{
    return templateUrl("nbaStatsTempUrl", "/group/temp/nbaStats");
}

// No model means true, but a model without the key means false. Numbers count as true unless zero,
// and types other than boolean, number and text are false.
bool RZDefaultModel::appStoreVerify() const
{
    kit::Json model = defaultModel();
    if (!model.is_object())
        return true;
    auto it = model.find("appStoreVerify");
    if (it == model.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    if (it->is_string())
        return kit::boolValue(it->get_ref<const std::string&>());
    return false;
}

int64_t RZDefaultModel::matchInterval() const
{
    kit::Json model = defaultModel();
    if (!model.is_object())
        return 30;
    int64_t value = kit::json::integer(model, "matchInterval");
    // Values below 4, negative ones included, fall back to 30: 3 gives 30, while 4 stays 4.
    return value < 4 ? 30 : value;
}

// The flag has its own key beside the model, so storing another "defaultModel" does not reset it.
void RZDefaultModel::setEntered()
{
    storeBool(true, "RZ_WELCOME_DISPLAYED");
}
