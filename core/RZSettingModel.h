#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "kit/base/Json.h"

// Per-device settings kept in the user defaults. Setters store and flush at once.
class RZSettingModel final {
public:
    static RZSettingModel& sharedInstance();
    // Loads the settings kept in fields, then runs the first-run check.
    RZSettingModel();

    bool isWifi() const { return isWifi_; }
    void setReceivePush(bool value);
    bool receivePush() const;
    void setNoImageMode(bool value);
    // The stored flag, only while not on Wi-Fi.
    bool noImageMode() const;
    bool getRealnoImageMode() const;
    void setNoStrangerMsg(bool value);
    bool noStrangerMsg() const;
    bool isDark() const { return isDark_; }
    void setIsDark(bool value);
    bool autoDarkMode() const { return autoDarkMode_; }
    void setAutoDarkMode(bool value);
    bool singleLineMode() const { return singleLineMode_; }
    void setSingleLineMode(bool value);
    // None removes the key.
    void setLastLoginID(const std::optional<std::string>& value);
    std::optional<std::string> lastLoginID() const { return lastLoginID_; }
    // Writes the first-run marker Documents/setting/cache.data and turns on automatic dark mode
    // when the marker cannot be read.
    void firstTimeLog();
    // Empty or none is ignored.
    void setWebSocketIp(const std::optional<std::string>& value);
    // 0 is ignored.
    void setWebSocketPort(int32_t value);
    void setShowGuide(bool value);
    bool showGuide() const { return showGuide_; }
    std::optional<std::string> webSocketIp() const { return webSocketIp_; }
    int32_t webSocketPort() const { return webSocketPort_; }

private:
    bool isWifi_ = false;
    bool isDark_ = false;
    bool autoDarkMode_ = false;
    bool singleLineMode_ = false;
    std::optional<std::string> lastLoginID_;
    bool showGuide_ = false;
    std::optional<std::string> webSocketIp_;
    int32_t webSocketPort_ = 0;
};

// A read-only view of the server-provided defaults under the user default "defaultModel".
class RZDefaultModel final {
public:
    static RZDefaultModel& sharedInstance();
    std::optional<std::string> startupImgUrl() const;
    std::optional<std::string> linkUrl() const;
    std::optional<kit::Json> total() const;
    std::optional<std::string> threadTempUrl() const;
    std::string newsTempUrl() const;
    std::string soccerStatsTempUrl() const;
    std::string soccerEventTempUrl() const;
    std::string reportTempUrl() const;
    std::string nbaStatsTempUrl() const;
    bool appStoreVerify() const;
    int64_t matchInterval() const;
    void setEntered();

private:
    std::string templateUrl(const char* key, const char* path) const;
};
