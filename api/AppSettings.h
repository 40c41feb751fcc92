#pragma once

#include <string>
#include <string_view>

#include "kit/base/Json.h"

// The settings of the build, read once from settings/kiv-settings.json with environment overrides
// (see settings/README.md). Thread-safe; values never change after the first read unless a test
// calls reload().
class AppSettings final {
public:
    static const AppSettings& shared();
    // Tests: reads the file and the environment again.
    static void reload();

    // The value of `key` ("" when it is nowhere set).
    std::string value(std::string_view key) const;

    std::string serverUrl() const { return value("serverUrl"); }
    std::string appToken() const { return value("appToken"); }
    std::string signSalt() const { return value("signSalt"); }
    std::string monitorLogUrl() const { return value("monitorLogUrl"); }
    std::string monitorAppKey() const { return value("monitorAppKey"); }
    std::string monitorAppChannel() const { return value("monitorAppChannel"); }
    std::string templateHost() const { return value("templateHost"); }
    std::string appStorePageUrl() const { return value("appStorePageUrl"); }
    // The application's short version text (the bundle's "CFBundleShortVersionString").
    std::string appVersion() const { return value("appVersion"); }

    // Where the file was found ("" when it was not).
    const std::string& sourcePath() const { return path_; }

    // The environment variable that overrides `key`: "KIV_" + upper snake case.
    static std::string environmentName(std::string_view key);

    // The settings of one file (with the environment overrides), as shared() reads its first
    // readable candidate; no values when the file is missing or is not a JSON object.
    static AppSettings fromFile(const std::string& path);

private:
    AppSettings() = default;
    static AppSettings load();
    // Reads the file; false when it is missing or not a JSON object (nothing is changed then).
    bool read(const std::string& path);

    kit::Json values_ = kit::Json::object();
    std::string path_;
};
