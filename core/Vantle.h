#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/ui/WebView.h"

// The event bridge between a web page and the screen that shows it. The page calls the app by
// loading "vantle://event?<escaped JSON envelope>" or "vantle://callback/<id>?<escaped JSON>"; the
// app calls the page by evaluating scripts against the page's own `Vantle` object. One bridge per
// screen, main thread only.
class Vantle {
public:
    using Reply = std::optional<std::string>;
    using Completion = std::function<void(const Reply& returnStr)>;
    using Handler = std::function<void(const kit::Json& payload)>;
    using AsyncHandler = std::function<void(kit::WebView* webView, const kit::Json& payload, Completion completion)>;
    using ReplyHandler = std::function<void(const Reply& returnStr)>;

    Vantle() = default;
    virtual ~Vantle() = default;

    int64_t messageCount() const { return messageCount_; }

    void on(const std::string& type, Handler handler);
    void onAsync(const std::string& type, AsyncHandler handler);
    void off(const std::string& type);
    size_t listenerCount(const std::string& type) const;
    size_t pendingCallbackCount() const { return callbacks_.size(); }
    // The answer a page gets for an event of a type no handler is registered for (or without a
    // type). None, the default, leaves such a call unanswered.
    void setUnhandledReply(Reply reply) { unhandledReply_ = std::move(reply); }

    void send(const std::string& type, const kit::Json& payload, kit::WebView* webView, ReplyHandler perform = nullptr);

    // Whether the web view may load `url`: every "vantle" address is refused (and dispatched when
    // the page showing it is trusted), every other address is allowed.
    bool webView(kit::WebView* webView, const std::string& url);
    // The same with the host of the page that made the call given explicitly (tests, and web views
    // that know their page better).
    bool webViewFromPageHost(kit::WebView* webView, const std::string& url, const std::string& pageHost);

    void triggerEventFromWebView(kit::WebView* webView, const std::optional<kit::Json>& data);
    void triggerCallbackOnWebView(kit::WebView* webView, const kit::Json& forMessage, const Reply& returnStr);
    void triggerCallbackForMessage(int64_t messageId, const Reply& returnStr);

    // The hosts whose pages may call the app: the hosts of the configuration's web templates and of
    // the server. Tests replace it.
    static void setTrustedHostCheck(std::function<bool(const std::string& host)> check);
    static bool isTrustedHost(const std::string& host);

    // The script text of an answer, the page's id escaped for a string literal.
    static std::string callbackScript(const kit::Json& pageMessageId, const Reply& returnStr);
    static std::string triggerScript(const std::string& type, int64_t messageId, const kit::Json& payload);

protected:
    // Runs a script in the page (overridden by tests).
    virtual void evaluate(kit::WebView* webView, const std::string& script);

private:
    int64_t messageCount_ = 0;
    std::map<std::string, std::vector<AsyncHandler>> listeners_;
    std::map<std::string, ReplyHandler> callbacks_;
    Reply unhandledReply_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The delegate of a web view that shows a page with a bridge: "vantle" addresses go to the bridge
// and never load; every other question and event goes on to the screen's own delegate (when it
// has one). The screen owns the bridge and this delegate; the web view holds the delegate weakly.
class VantleWebViewDelegate final : public kit::WebViewDelegate {
public:
    explicit VantleWebViewDelegate(std::weak_ptr<Vantle> bridge, std::weak_ptr<kit::WebViewDelegate> next = {});

    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;
    void webViewDidStartLoad(kit::WebView& webView) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    void didFailLoadWithError(kit::WebView& webView, const kit::Error& error) override;

private:
    std::weak_ptr<Vantle> bridge_;
    std::weak_ptr<kit::WebViewDelegate> next_;
};
