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
        configuration.timeoutInterval = 10.0;
        manager_ = kit::net::HttpSession::create(configuration);
    }
    return manager_;
}

void XQHttpManager::setManager(std::shared_ptr<kit::net::HttpSession> manager)
{
    std::lock_guard lock(mutex_);
    manager_ = std::move(manager);
}
