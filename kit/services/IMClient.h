#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/Error.h"

namespace kit {

class IMClient;

// The connection state of a client of the hosted IM service.
enum class IMClientStatus {
    none, // created, never opened
    opening,
    opened,
    paused, // the connection dropped; the client resumes by itself when the service is back
    resuming,
    closing,
    closed,
};

// Who hears about a client's connection. Received conversations and messages are added here by
// the messaging layer as it grows.
class IMClientDelegate {
public:
    virtual ~IMClientDelegate() = default;
    virtual void imClientPaused(IMClient& client) { (void)client; }
    virtual void imClientResuming(IMClient& client) { (void)client; }
    virtual void imClientResumed(IMClient& client) { (void)client; }
};

inline constexpr const char* kIMErrorDomain = "kit.im";

// The hosted IM service as the clients of this process see it: whether it can be reached, how long
// opening takes on the kit clock, and which clients are open. Tests and the shell switch it off and
// on to exercise failed opens and dropped connections. Main thread only.
class IMService final {
public:
    static IMService& shared();
    // Tests: back to reachable, no delay, no client.
    static void resetForTesting();

    bool isReachable() const { return reachable_; }
    // Unreachable: opens fail, open clients pause. Reachable again: paused clients resume.
    void setReachable(bool reachable);

    double openDelay() const { return openDelay_; }
    void setOpenDelay(double seconds) { openDelay_ = seconds; }

    // Open clients of a member id (one id may be opened by several clients; the service keeps all).
    std::vector<std::shared_ptr<IMClient>> openClients(const std::string& clientId) const;

private:
    friend class IMClient;
    void attach(const std::shared_ptr<IMClient>& client);
    void detach(const IMClient* client);

    bool reachable_ = true;
    double openDelay_ = 0;
    std::vector<std::weak_ptr<IMClient>> clients_;
};

// A client of the hosted IM service for one member id. Opening and closing complete on the main
// run loop; a client that is already open answers an open at once with success. Main thread only.
class IMClient final : public std::enable_shared_from_this<IMClient> {
public:
    using Callback = std::function<void(bool succeeded, std::optional<Error> error)>;

    static std::shared_ptr<IMClient> create(std::string clientId);
    explicit IMClient(std::string clientId);
    ~IMClient();

    const std::string& clientId() const { return clientId_; }
    IMClientStatus status() const { return status_; }

    void setDelegate(std::weak_ptr<IMClientDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<IMClientDelegate> delegate() const { return delegate_.lock(); }

    void openWithCallback(Callback callback);
    void closeWithCallback(Callback callback);

    // Error codes of kIMErrorDomain.
    static constexpr int64_t errorInvalidClientId = 4100;
    static constexpr int64_t errorNotConnected = -1009; // as the platform's "offline" code

private:
    friend class IMService;
    void completeOpen(Callback callback, uint64_t attempt);
    void pause();
    void resume();

    std::string clientId_;
    IMClientStatus status_ = IMClientStatus::none;
    std::weak_ptr<IMClientDelegate> delegate_;
    uint64_t closes_ = 0; // a close makes an open in flight fail
};

} // namespace kit
