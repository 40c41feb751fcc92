#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace kit::net {
class HttpSession;
}

// Holds the one HTTP session that every request of the request client shares (form-encoded
// parameters, JSON answers, 10 s timeout), and the network activity indicator it switches.
class XQHttpManager final {
public:
    static XQHttpManager& sharedInstance();

    std::shared_ptr<kit::net::HttpSession> manager();
    void setManager(std::shared_ptr<kit::net::HttpSession> manager);

    // Seconds without transfer before a request of the session made on demand times out (10 in
    // the app). Tests against the in-process sandbox raise it, so that a loaded machine slows
    // their answers without failing them; tests of the limit install their own session.
    void setDefaultTimeoutInterval(double seconds);
    // The same limit, for the app's other downloads (videos) that run on sessions of their own.
    double defaultTimeoutInterval();

    // The status bar's network activity indicator: on at every request start, off at every end
    // (not counted).
    void setNetworkActivityIndicatorVisible(bool visible) { activity_.store(visible); }
    bool networkActivityIndicatorVisible() const { return activity_.load(); }

private:
    XQHttpManager() = default;
    std::mutex mutex_;
    std::shared_ptr<kit::net::HttpSession> manager_;
    double defaultTimeout_ = 10.0;
    std::atomic<bool> activity_{false};
};
