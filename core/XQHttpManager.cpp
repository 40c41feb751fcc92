/*
 * Creates the shared HTTP session on first use and hands the same one to later callers, unless
 * setManager() installs another. One mutex guards the session and its default timeout.
 */
#include "core/XQHttpManager.h"

#include "kit/net/HttpSession.h"

XQHttpManager& XQHttpManager::sharedInstance()
{
    static XQHttpManager instance;
    return instance;
}

std::shared_ptr<kit::net::HttpSession> XQHttpManager::manager()
{
    std::lock_guard lock(mutex_);
    if (!manager_) {
        kit::net::HttpSession::Configuration configuration;
        // Read only at creation: changing the default later leaves an existing session as it is.
        configuration.timeoutInterval = defaultTimeout_;
        manager_ = kit::net::HttpSession::create(configuration);
    }
    return manager_;
}

void XQHttpManager::setDefaultTimeoutInterval(double seconds)
{
    std::lock_guard lock(mutex_);
    defaultTimeout_ = seconds;
}

double XQHttpManager::defaultTimeoutInterval()
{
    std::lock_guard lock(mutex_);
    return defaultTimeout_;
}

void XQHttpManager::setManager(std::shared_ptr<kit::net::HttpSession> manager)
{
    std::lock_guard lock(mutex_);
    manager_ = std::move(manager);
}
