/*
 * Resolves the server address by trying the sources in turn, stopping at the first that has one.
 * The mutex covers only the in-memory override and the environment id; it is not held while the
 * user defaults or the configuration are read.
 */
#include "core/XQServerUrl.h"

#include "api/AppSettings.h"
#include "core/XQDefaultModel.h"
#include "kit/base/UserDefaults.h"

namespace {
constexpr const char* kEnvironmentUrlKey = "environmentUrl";
}

XQServerUrl& XQServerUrl::sharedInstance()
{
    static XQServerUrl instance;
    return instance;
}

void XQServerUrl::resetForTesting()
{
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex_);
    shared.environmentUrl_.reset();
    shared.environmentId_ = 0;
}

std::string XQServerUrl::serverUrl()
{
    {
        // The inner scope ends this lock before the next one below; the mutex is not recursive, so
        // locking it twice on one thread must not happen.
        std::lock_guard lock(mutex_);
        if (environmentUrl_)
            return *environmentUrl_;
    }
    auto stored = kit::UserDefaults::standard().stringForKey(kEnvironmentUrlKey);
    // An empty stored text counts as no override.
    if (stored && !stored->empty()) {
        std::lock_guard lock(mutex_);
        environmentUrl_ = *stored; // later reads stop at the in-memory override
        return *stored;
    }
    if (auto config = XQDefaultModel::sharedInstance().iniModel(); config && !config->serverUrl.empty())
        return config->serverUrl; // not copied: a newer configuration takes effect at once
    return AppSettings::shared().serverUrl();
}

std::optional<std::string> XQServerUrl::environmentUrl() const
{
    std::lock_guard lock(mutex_);
    return environmentUrl_;
}

void XQServerUrl::setEnvironmentUrl(std::optional<std::string> url)
{
    std::lock_guard lock(mutex_);
    // Passing none drops the override, and the next serverUrl() looks at the stored default again.
    environmentUrl_ = std::move(url);
}

int32_t XQServerUrl::environmentId() const
{
    std::lock_guard lock(mutex_);
    return environmentId_;
}

void XQServerUrl::setEnvironmentId(int32_t environmentId)
{
    std::lock_guard lock(mutex_);
    environmentId_ = environmentId;
}

void XQServerUrl::updateEnvironmentUrl(const std::string& url)
{
    // serverUrl() sees the new text only while no override is in memory; once one is set or was
    // picked up from the defaults, that one wins.
    kit::UserDefaults::standard().setString(url, kEnvironmentUrlKey);
    kit::UserDefaults::standard().synchronize();
}
