#pragma once

// Bare XMPP connections for the IM benchmarks: libstrophe used directly, all connections on one
// context turned by the calling thread, nothing between the socket and the handlers (no client,
// no store, no second thread). The server's own figure for a piece of work is taken with them:
// the same stanzas as kit's client puts on the wire, against the same server.
#include <strophe.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bare_xmpp {

class Connection;

// One libstrophe context; its connections are turned by run().
class Context {
public:
    Context()
    {
        xmpp_initialize();
        ctx_ = xmpp_ctx_new(nullptr, nullptr);
    }
    ~Context()
    {
        connections_.clear();
        xmpp_ctx_free(ctx_);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    xmpp_ctx_t* get() const { return ctx_; }

    // Turns the connections until `done` holds or `seconds` passed; whether it held.
    bool runUntil(const std::function<bool()>& done, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Sends what is queued, then sleeps on the sockets (1 ms at most: the library's own
            // timers and what the handlers queued are looked at again that soon).
            xmpp_run_once(ctx_, 1);
        }
        return true;
    }

    Connection& add(std::unique_ptr<Connection> connection);

private:
    xmpp_ctx_t* ctx_ = nullptr;
    std::vector<std::unique_ptr<Connection>> connections_;
};

// A logged-in member with stream management on, as kit's client opens it: `<enable/>`, an
// initial presence, every `<r/>` answered with the count of stanzas handled.
class Connection {
public:
    using OnMessage = std::function<void(Connection&, xmpp_stanza_t*)>;

    Connection(Context& context, const std::string& jid, const std::string& password, const std::string& host, int port)
        : context_(context)
    {
        conn_ = xmpp_conn_new(context.get());
        xmpp_conn_set_flags(conn_, XMPP_CONN_FLAG_DISABLE_SM | XMPP_CONN_FLAG_DISABLE_TLS);
        xmpp_conn_set_jid(conn_, (jid + "/bare").c_str());
        xmpp_conn_set_pass(conn_, password.c_str());
        xmpp_conn_set_sockopt_callback(conn_, &Connection::socketOptions);
        failed_ = xmpp_connect_client(conn_, host.c_str(), static_cast<unsigned short>(port), &Connection::onEvent, this) != 0;
    }
    ~Connection()
    {
        if (xmpp_conn_is_connected(conn_)) {
            xmpp_disconnect(conn_);
            context_.runUntil([this] { return !xmpp_conn_is_connected(conn_); }, 2);
        }
        xmpp_conn_release(conn_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool waitOpen(double seconds)
    {
        return context_.runUntil([this] { return open_ || failed_; }, seconds) && open_;
    }

    void send(const std::string& xml)
    {
        xmpp_send_raw(conn_, xml.data(), xml.size());
        ++sent_;
    }
    // As kit's client does after each message: asks for the server's count.
    void requestAck() { xmpp_send_raw_string(conn_, "<r xmlns='urn:xmpp:sm:3'/>"); }
    uint64_t acknowledged() const { return acknowledged_; }
    uint64_t sent() const { return sent_; }

    void onMessage(OnMessage handler) { onMessage_ = std::move(handler); }
    void onPresence(OnMessage handler) { onPresence_ = std::move(handler); }

private:
    static int socketOptions(xmpp_conn_t* conn, void* socket)
    {
        const int on = 1;
        ::setsockopt(*static_cast<int*>(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return xmpp_sockopt_cb_keepalive(conn, socket);
    }

    static void onEvent(xmpp_conn_t*, xmpp_conn_event_t status, int, xmpp_stream_error_t*, void* userdata)
    {
        auto* self = static_cast<Connection*>(userdata);
        if (status == XMPP_CONN_CONNECT) {
            xmpp_handler_add(self->conn_, &Connection::onStanza, nullptr, nullptr, nullptr, self);
            xmpp_send_raw_string(self->conn_, "<enable xmlns='urn:xmpp:sm:3'/>");
            self->send("<presence/>");
            self->open_ = true;
        } else if (status != XMPP_CONN_RAW_CONNECT) {
            self->open_ = false;
            self->failed_ = true;
        }
    }

    static int onStanza(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata)
    {
        auto* self = static_cast<Connection*>(userdata);
        const char* name = xmpp_stanza_get_name(stanza);
        const char* ns = xmpp_stanza_get_ns(stanza);
        if (!name)
            return 1;
        const std::string element = name;
        if (ns && std::string(ns) == "urn:xmpp:sm:3") {
            if (element == "r")
                xmpp_send_raw_string(self->conn_, "<a xmlns='urn:xmpp:sm:3' h='%llu'/>", static_cast<unsigned long long>(self->handled_));
            else if (element == "a")
                self->acknowledged_ = std::strtoull(xmpp_stanza_get_attribute(stanza, "h") ?: "0", nullptr, 10);
            else if (element == "enabled")
                self->managed_ = true;
            return 1;
        }
        if (element != "message" && element != "presence" && element != "iq")
            return 1;
        if (self->managed_)
            ++self->handled_;
        if (element == "message" && self->onMessage_)
            self->onMessage_(*self, stanza);
        else if (element == "presence" && self->onPresence_)
            self->onPresence_(*self, stanza);
        return 1;
    }

    Context& context_;
    xmpp_conn_t* conn_ = nullptr;
    bool open_ = false;
    bool failed_ = false;
    bool managed_ = false;
    uint64_t handled_ = 0;
    uint64_t sent_ = 0;
    uint64_t acknowledged_ = 0;
    OnMessage onMessage_;
    OnMessage onPresence_;
};

inline Connection& Context::add(std::unique_ptr<Connection> connection)
{
    connections_.push_back(std::move(connection));
    return *connections_.back();
}

} // namespace bare_xmpp
