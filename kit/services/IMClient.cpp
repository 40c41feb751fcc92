#include "kit/services/IMClient.h"

#include <algorithm>

#include "kit/base/Dispatch.h"
#include "kit/base/RunLoop.h"

namespace kit {
namespace {

Error imError(int64_t code, std::string description)
{
    return Error{kIMErrorDomain, code, std::move(description)};
}

void later(double seconds, dispatch::Task task)
{
    if (seconds > 0)
        dispatch::after(seconds, std::move(task));
    else
        RunLoop::main().post(std::move(task));
}

} // namespace

// --- IMService ---

IMService& IMService::shared()
{
    // Never destroyed: clients held by other long-lived objects detach from it at exit.
    static IMService* service = new IMService;
    return *service;
}

void IMService::resetForTesting()
{
    auto& service = shared();
    service.reachable_ = true;
    service.openDelay_ = 0;
    service.clients_.clear();
}

void IMService::setReachable(bool reachable)
{
    if (reachable_ == reachable)
        return;
    reachable_ = reachable;
    std::vector<std::shared_ptr<IMClient>> clients;
    for (const auto& weak : clients_) {
        if (auto client = weak.lock())
            clients.push_back(std::move(client));
    }
    for (const auto& client : clients) {
        if (reachable)
            client->resume();
        else
            client->pause();
    }
}

std::vector<std::shared_ptr<IMClient>> IMService::openClients(const std::string& clientId) const
{
    std::vector<std::shared_ptr<IMClient>> open;
    for (const auto& weak : clients_) {
        auto client = weak.lock();
        if (client && client->clientId() == clientId && client->status() == IMClientStatus::opened)
            open.push_back(std::move(client));
    }
    return open;
}

void IMService::attach(const std::shared_ptr<IMClient>& client)
{
    std::erase_if(clients_, [&](const auto& weak) {
        auto other = weak.lock();
        return !other || other == client;
    });
    clients_.push_back(client);
}

void IMService::detach(const IMClient* client)
{
    std::erase_if(clients_, [&](const auto& weak) {
        auto other = weak.lock();
        return !other || other.get() == client;
    });
}

// --- IMClient ---

std::shared_ptr<IMClient> IMClient::create(std::string clientId)
{
    return std::make_shared<IMClient>(std::move(clientId));
}

IMClient::IMClient(std::string clientId) : clientId_(std::move(clientId)) {}

IMClient::~IMClient()
{
    IMService::shared().detach(this);
}

void IMClient::openWithCallback(Callback callback)
{
    std::weak_ptr<IMClient> weak = weak_from_this();
    if (status_ == IMClientStatus::opened) {
        RunLoop::main().post([callback = std::move(callback)] {
            if (callback)
                callback(true, std::nullopt);
        });
        return;
    }
    status_ = IMClientStatus::opening;
    const uint64_t attempt = closes_;
    later(IMService::shared().openDelay(), [weak, attempt, callback = std::move(callback)]() mutable {
        if (auto self = weak.lock())
            self->completeOpen(std::move(callback), attempt);
    });
}

void IMClient::completeOpen(Callback callback, uint64_t attempt)
{
    if (attempt != closes_) {
        if (callback)
            callback(false, imError(errorNotConnected, "the client was closed while opening"));
        return;
    }
    if (status_ == IMClientStatus::opened) { // a second open made while the first was running
        if (callback)
            callback(true, std::nullopt);
        return;
    }
    std::optional<Error> error;
    if (clientId_.empty())
        error = imError(errorInvalidClientId, "a client needs a member id");
    else if (!IMService::shared().isReachable())
        error = imError(errorNotConnected, "the IM service cannot be reached");
    if (error) {
        status_ = IMClientStatus::closed;
        if (callback)
            callback(false, error);
        return;
    }
    status_ = IMClientStatus::opened;
    IMService::shared().attach(shared_from_this());
    if (callback)
        callback(true, std::nullopt);
}

void IMClient::closeWithCallback(Callback callback)
{
    ++closes_;
    status_ = IMClientStatus::closing;
    IMService::shared().detach(this);
    std::weak_ptr<IMClient> weak = weak_from_this();
    RunLoop::main().post([weak, callback = std::move(callback)] {
        auto self = weak.lock();
        if (self && self->status_ == IMClientStatus::closing)
            self->status_ = IMClientStatus::closed;
        if (callback)
            callback(true, std::nullopt);
    });
}

void IMClient::pause()
{
    if (status_ != IMClientStatus::opened)
        return;
    status_ = IMClientStatus::paused;
    if (auto delegate = delegate_.lock())
        delegate->imClientPaused(*this);
}

void IMClient::resume()
{
    if (status_ != IMClientStatus::paused)
        return;
    status_ = IMClientStatus::resuming;
    if (auto delegate = delegate_.lock())
        delegate->imClientResuming(*this);
    std::weak_ptr<IMClient> weak = weak_from_this();
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self || self->status_ != IMClientStatus::resuming)
            return;
        if (!IMService::shared().isReachable()) {
            self->status_ = IMClientStatus::paused;
            return;
        }
        self->status_ = IMClientStatus::opened;
        if (auto delegate = self->delegate_.lock())
            delegate->imClientResumed(*self);
    });
}

} // namespace kit
