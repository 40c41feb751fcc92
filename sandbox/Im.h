#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/base/Json.h"

struct sqlite3;

namespace sandbox {

struct ImOptions {
    std::string folder;              // the server's configuration, data and log (made when missing)
    std::string domain = "kiv.test"; // members are <member id>@domain, rooms <id>@rooms.<domain>
    std::string host = "127.0.0.1";  // loopback only
    int port = 0;                    // the client port; 0 picks a free one
    // The service account's password and the control channel's secret. Empty: a random one for
    // this run (nothing in the sandbox needs it to stay the same).
    std::string serviceSecret;
    std::string prosody = "prosody"; // the server program, looked up on PATH
    // "prosody" (the default), or "ejabberd" (Debian's, through ejabberdctl, for checking the
    // client against it: scripts/im-check). ejabberd checks logins with `authProgram --im-auth`
    // (kiv-sandbox) and has no rules of the sandbox's own: no server time, no category rules, no
    // lines said for members in rooms.
    std::string server = "prosody";
    std::string authProgram;
    double banSeconds = 1800;        // how long a host's ban from speaking holds
};

// The sandbox's IM service: a Prosody server started as a child process with a configuration
// written into `folder` (loopback only, SQLite storage, rooms, archives, offline delivery, stream
// management), the login table it checks members' tokens against, and the control channel the
// sandbox drives rooms and its test hooks through. The server goes with this object, and with the
// process on any exit (it is killed when its parent dies). Thread-safe.
class ImServer final {
public:
    explicit ImServer(ImOptions options);
    ~ImServer(); // stops

    // Writes the configuration, starts the server and waits until it accepts clients. False,
    // with the reason in error(), when the program is missing or fails to start.
    bool start();
    void stop();
    bool isRunning() const;
    std::string error() const;

    const ImOptions& options() const { return options_; }
    int port() const { return port_; }
    const std::string& host() const { return options_.host; }
    const std::string& domain() const { return options_.domain; }
    std::string roomDomain() const { return "rooms." + options_.domain; }
    // The member id of the service account ("0") and its password.
    static constexpr const char* kServiceAccount = "0";
    const std::string& serviceSecret() const { return secret_; }
    int pid() const { return pid_.load(); }

    // The login table: a member's token is live (logged in) or not any more.
    void setLogin(const std::string& member, const std::string& token, bool live);
    // The members who exist without being logged in (the sandbox's members): private messages to
    // them are kept offline and archived rather than refused. Logins still need a live token.
    void setMembers(const std::vector<std::string>& members);

    // One request of the control channel ({"op": ...}); the answer, or {"error": reason}.
    kit::Json control(kit::Json request);
    // A persistent, non-anonymous room named by its conversation id, with its owners.
    bool ensureRoom(const std::string& roomId, const std::vector<std::string>& owners);
    // A line in a room as a member (or the service account), with the server's time or `ms`.
    bool say(const std::string& roomId, const std::string& member, const std::string& text, const kit::Json& attributes,
             int64_t ms = 0, std::string messageId = {});
    // A private message from one member to another.
    bool chat(const std::string& from, const std::string& to, const std::string& text, const kit::Json& attributes,
              int64_t ms = 0, std::string messageId = {});
    // Bans the member from the room (an outcast of it) for `seconds` on kit::Clock.
    bool ban(const std::string& roomId, const std::string& member, double seconds);
    // Keeps the bans: takes those the hosts made in their rooms since the last call (they last
    // `banSeconds` from now) and lifts each whose time is over, on kit::Clock. The service calls it
    // every second; tests on the virtual clock call it after moving the clock.
    void keepBans();
    // When the member's ban from the room is lifted (kit::Clock seconds); none when not banned.
    std::optional<double> banLiftsAt(const std::string& roomId, const std::string& member) const;
    // Drops every connection of the member, as a lost network does. The number dropped.
    int drop(const std::string& member);
    // Everything the server writes to members' connections goes out `milliseconds` later, in order
    // (0: at once again). Lasts until changed or the server restarts. False when not supported.
    bool setAnswerDelay(int milliseconds);

    // Tests: kills the server at once (as a crash does); start() brings it back on the same port
    // with the same data.
    void killForTesting();

    // The sandbox stops while the server may still be starting or being filled: a start under way
    // gives up, and from now on control requests are answered with an error at once, so whoever
    // joins the starting thread does not wait for it. Any thread.
    void cancel() { cancelled_ = true; }
    void clearCancel() { cancelled_ = false; } // a new start of the sandbox
    bool isCancelled() const { return cancelled_.load(); }

private:
    bool spawn(const std::vector<std::string>& args);
    bool writeEjabberdFiles();
    kit::Json ejabberdControl(const kit::Json& request);
    int ejabberdctl(const std::vector<std::string>& args, std::string* output = nullptr);
    std::vector<std::string> ejabberdBase() const;
    bool isEjabberd() const { return options_.server == "ejabberd"; }
    bool writeFiles();
    bool openLogins();
    // Prosody's storage: its log copied into the database on a thread of the sandbox, about every
    // second, so the server's one thread never waits for a checkpoint's disk flushes.
    void startCheckpoints();
    void stopCheckpoints();
    std::string logTail() const;

    ImOptions options_;
    std::string secret_;
    int port_ = 0;
    int controlPort_ = 0;
    std::atomic<int> pid_{0};
    std::atomic<bool> exited_{true};
    std::atomic<bool> cancelled_{false};
    std::atomic<int> exitStatus_{0};
    std::thread keeper_;
    std::thread checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointStop_ = false;
    sqlite3* logins_ = nullptr;
    mutable std::mutex mutex_;
    std::mutex controlMutex_;
    int controlSocket_ = -1;
    std::string error_;
    std::mutex keepingMutex_;
    mutable std::mutex bansMutex_;
    std::map<std::pair<std::string, std::string>, double> bans_; // (room, member): lifted at
};

// The Lua modules the server loads (written into its folder at start).
struct ImModule {
    const char* name;
    const char* source;
};
const std::vector<ImModule>& imModules();

} // namespace sandbox
