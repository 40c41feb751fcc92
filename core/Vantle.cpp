/*
 * Carries events and replies between a web page and its screen. The web view's delegate looks at
 * each address about to load, gives those of the "vantle" scheme to the bridge and passes the rest
 * to the screen's own delegate. The bridge checks the calling page's host, then either runs the
 * handlers registered for the event's type or resumes the callback stored by an earlier send.
 * Answers and app events travel back as script text through evaluate. The host check is shared by
 * all bridges behind a mutex; handlers, pending callbacks and the message counter belong to one
 * bridge.
 */
#include "core/Vantle.h"

#include <charconv>
#include <mutex>

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/ui/WebView.h"

#include "core/XQDefaultModel.h"
#include "core/XQServerUrl.h"

namespace {

struct Address {
    std::string scheme;
    std::string host;
    std::string path;
    // None when the address has no question mark; an empty text when nothing follows it.
    std::optional<std::string> query;
};

// scheme://host[:port]/path?query#fragment; hosts compare in lower case.
std::optional<Address> splitAddress(const std::string& url)
{
    // Without a scheme there is no address to compare, so an empty text or a relative address such
    // as "page/1" gives none.
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    Address a;
    a.scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 1);
    // The fragment is cut off before the query is looked for, because a question mark after "#"
    // belongs to the fragment.
    if (auto hash = rest.find('#'); hash != std::string::npos)
        rest.resize(hash);
    if (auto q = rest.find('?'); q != std::string::npos) {
        a.query = rest.substr(q + 1);
        rest.resize(q);
    }
    // An address without "//", such as "about:blank", keeps an empty host and has the rest as its
    // path.
    if (rest.rfind("//", 0) == 0) {
        rest.erase(0, 2);
        auto slash = rest.find('/');
        std::string authority = slash == std::string::npos ? rest : rest.substr(0, slash);
        a.path = slash == std::string::npos ? "" : rest.substr(slash);
        // The user part has to go before the port is cut: in "user:pw@host" the last colon belongs
        // to the user part, and cutting there first would leave "user" as the host.
        if (auto at = authority.rfind('@'); at != std::string::npos)
            authority.erase(0, at + 1);
        // A bracketed IPv6 address is left whole, since its colons don't mark a port.
        if (auto port = authority.rfind(':'); port != std::string::npos && authority.find(']') == std::string::npos)
            authority.resize(port);
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which plain char can give for bytes above 127.
        for (auto& c : authority)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        a.host = authority;
    } else {
        a.path = rest;
    }
    return a;
}

// An address that can't be split gives an empty host, which defaultTrustedHost refuses.
std::string hostOf(const std::string& url)
{
    auto a = splitAddress(url);
    return a ? a->host : std::string();
}

// Guards gTrustedHostCheck; isTrustedHost copies the function under it and calls the copy outside.
std::mutex gCheckMutex;
std::function<bool(const std::string&)> gTrustedHostCheck;

// The list is gathered anew on each call, so a changed server address or configuration counts from
// the next call on. Whole hosts are compared, so a subdomain of a listed host doesn't match.
bool defaultTrustedHost(const std::string& host)
{
    if (host.empty())
        return false;
    auto& config = XQDefaultModel::sharedInstance();
    std::vector<std::string> urls{XQServerUrl::sharedInstance().serverUrl()};
    // As long as no configuration is loaded, only the server's own host is accepted.
    if (auto model = config.iniModel()) {
        for (const auto* u :
             {&model->newsTemplateUrl, &model->newsReplyUrl, &model->userMobileHelpUrl, &model->helpUrl,
              &model->buildUrl, &model->privacyUrl, &model->identifyTemplateUrl, &model->identifyNoviceMustSeeUrl,
              &model->identifyCheatsUrl, &model->selldetailUrl, &model->sellReplyUrl, &model->invitateCodeUrl,
              &model->goodsDetailUrl, &model->postsHeaderUrl})
            urls.push_back(*u);
    }
    for (const auto& u : urls)
        if (!u.empty() && hostOf(u) == host)
            return true;
    return false;
}

// A JSON string literal is also a valid script string literal; "<" and line separators are
// escaped as well so that no page value can close a script block or the literal.
std::string scriptStringBody(const std::string& text)
{
    std::string quoted = kit::json::compact(kit::Json(text));
    std::string body = quoted.substr(1, quoted.size() - 2);
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '<') {
            out += "\\u003C";
        } else if (body.compare(i, 3, "\xE2\x80\xA8") == 0) {
            out += "\\u2028";
            i += 2;
        } else if (body.compare(i, 3, "\xE2\x80\xA9") == 0) {
            out += "\\u2029";
            i += 2;
        } else {
            out += body[i];
        }
    }
    return out;
}

// Gives the text that callbackScript puts between quotes: the id "a1" stays a1 without JSON
// quotes, the number 7 becomes 7, and a missing id becomes (null).
std::string idText(const kit::Json& id)
{
    if (id.is_string())
        return id.get<std::string>();
    if (id.is_null())
        return "(null)";
    return kit::json::compact(id);
}

// Skips leading spaces and stops at the first character that is no digit, so "12abc" gives 12.
// Text without a number, or a number beyond 64 bits, leaves the initial 0.
int64_t leadingInteger(const std::string& text)
{
    int64_t value = 0;
    const char* begin = text.data();
    while (begin < text.data() + text.size() && *begin == ' ')
        ++begin;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

} // namespace

// Wraps a plain handler as an asynchronous one that completes without a reply as soon as it
// returns. An empty handler still completes, so it can't hold up the answer to the page.
void Vantle::on(const std::string& type, Handler handler)
{
    onAsync(type, [handler = std::move(handler)](kit::WebView*, const kit::Json& payload, Completion completion) {
        if (handler)
            handler(payload);
        completion(std::nullopt);
    });
}

// Handlers of one type run in the order they were added. The function must not be empty, as it is
// called without a test, and it has to call its completion or the page gets no answer.
void Vantle::onAsync(const std::string& type, AsyncHandler handler)
{
    listeners_[type].push_back(std::move(handler));
}

// Removes all handlers of the type at once; an event already being dispatched still reaches them,
// because it works on a copy of the list.
void Vantle::off(const std::string& type)
{
    listeners_.erase(type);
}

size_t Vantle::listenerCount(const std::string& type) const
{
    auto it = listeners_.find(type);
    return it == listeners_.end() ? 0 : it->second.size();
}

// The payload goes in as a script literal and only the type is a quoted text: type "refresh", id 3
// and payload {"a":1} give Vantle.trigger("refresh", 3, {"a":1});
std::string Vantle::triggerScript(const std::string& type, int64_t messageId, const kit::Json& payload)
{
    return "Vantle.trigger(\"" + scriptStringBody(type) + "\", " + kit::integerText(messageId) + ", " +
           kit::json::compact(payload) + ");";
}

// The reply is inserted unquoted, so it must already be a valid script expression such as JSON. Id
// 7 with the reply {"ok":true} gives Vantle.triggerCallback("7",{"ok":true}); and no reply gives
// null as the second argument.
std::string Vantle::callbackScript(const kit::Json& pageMessageId, const Reply& returnStr)
{
    return "Vantle.triggerCallback(\"" + scriptStringBody(idText(pageMessageId)) + "\"," + returnStr.value_or("null") +
           ");";
}

void Vantle::send(const std::string& type, const kit::Json& payload, kit::WebView* webView, ReplyHandler perform)
{
    int64_t id = messageCount_;
    // Stored before the script runs, so a page that answers at once finds its callback. The key is
    // the decimal text of the id, the same form triggerCallbackForMessage looks up, and the entry
    // stays until that answer comes.
    if (perform)
        callbacks_[kit::integerText(id)] = std::move(perform);
    std::string script = triggerScript(type, id, payload);
    kit::log::debug("javescript:" + script);
    evaluate(webView, script);
    messageCount_ = id + 1;
}

bool Vantle::webView(kit::WebView* webView, const std::string& url)
{
    // Without a web view the page host is empty, which the default check refuses.
    return webViewFromPageHost(webView, url, webView ? hostOf(webView->currentURL()) : std::string());
}

bool Vantle::webViewFromPageHost(kit::WebView* webView, const std::string& url, const std::string& pageHost)
{
    auto address = splitAddress(url);
    // True means that the web view may load the address; every "vantle" address ends in false,
    // whether or not anything was dispatched.
    if (!address || address->scheme != "vantle")
        return true;
    // The check stands before any parsing of the message, so a refused page reaches neither
    // handlers nor pending callbacks.
    if (!isTrustedHost(pageHost)) {
        kit::log::warning("web bridge: call from an untrusted page refused");
        return false;
    }
    // Takes the slash off the path, so "/12" becomes "12"; only the callback branch uses it.
    std::string id = address->path.empty() ? "" : address->path.substr(1);
    // Stays empty when the query is missing or can't be unescaped. An event is then ignored, while
    // a callback still goes through without a reply.
    std::optional<kit::Json> envelope;
    if (address->query) {
        if (auto text = kit::percentUnescape(*address->query))
            envelope = kit::json::parse(*text);
    }
    if (address->host == "event") {
        triggerEventFromWebView(webView, envelope);
    } else if (address->host == "callback") {
        Reply reply;
        if (envelope && envelope->is_object()) {
            auto payload = envelope->find("payload");
            if (payload != envelope->end() && payload->is_object()) {
                auto r = payload->find("returnStr");
                // A text is handed over bare, without JSON quotes; any other value except null is
                // handed over as JSON text, so {"a":1} arrives as {"a":1} and 5 as "5". A null or
                // missing value means no reply.
                if (r != payload->end() && r->is_string())
                    reply = r->get<std::string>();
                else if (r != payload->end() && !r->is_null())
                    reply = kit::json::compact(*r);
            }
        }
        triggerCallbackForMessage(leadingInteger(id), reply);
    }
    return false;
}

void Vantle::triggerEventFromWebView(kit::WebView* webView, const std::optional<kit::Json>& data)
{
    // Without an object there is no id to answer to, so not even the unhandled reply is sent.
    if (!data || !data->is_object())
        return;
    kit::Json pageId = data->contains("id") ? (*data)["id"] : kit::Json();
    auto typeIt = data->find("type");
    auto listIt = typeIt != data->end() && typeIt->is_string() ? listeners_.find(typeIt->get<std::string>())
                                                                : listeners_.end();
    if (listIt == listeners_.end() || listIt->second.empty()) {
        // Covers a missing type, a type that is no text and a type without handlers alike.
        if (unhandledReply_)
            triggerCallbackOnWebView(webView, pageId, unhandledReply_);
        return;
    }
    kit::Json payload = data->contains("payload") ? (*data)["payload"] : kit::Json();

    auto handlers = listIt->second; // a handler may register or remove others
    // Each handler gets its own copy of the completion, so the count must be shared through a
    // pointer for the copies to add up.
    auto counter = std::make_shared<size_t>(0);
    size_t total = handlers.size();
    // A completion that arrives after the bridge (and its screen) went does nothing.
    std::weak_ptr<bool> alive = alive_;
    // The page gets its answer when the count reaches the number of handlers, with the reply of
    // the call that gets it there. With two handlers the first completion only raises the count to
    // 1, and the second sends its own reply. Calls are counted, not handlers, so each should
    // complete exactly once. The alive test has to come before any use of the bridge.
    Completion completion = [this, alive, counter, total, webView, pageId](const Reply& reply) {
        if (alive.expired())
            return;
        if (++*counter >= total)
            triggerCallbackOnWebView(webView, pageId, reply);
    };
    for (auto& handler : handlers)
        handler(webView, payload, completion);
}

void Vantle::triggerCallbackOnWebView(kit::WebView* webView, const kit::Json& forMessage, const Reply& returnStr)
{
    kit::log::debug("returnStr:" + returnStr.value_or("(null)"));
    std::string script = callbackScript(forMessage, returnStr);
    kit::log::debug("javascripte:" + script);
    evaluate(webView, script);
}

void Vantle::triggerCallbackForMessage(int64_t messageId, const Reply& returnStr)
{
    auto key = kit::integerText(messageId);
    auto it = callbacks_.find(key);
    if (it == callbacks_.end())
        return;
    // The callback is taken out of the map before it runs, so it may call send() without
    // disturbing the entry in use, and a second answer with the same id finds nothing. Unknown ids
    // are ignored above.
    auto handler = std::move(it->second);
    callbacks_.erase(it);
    if (handler)
        handler(returnStr);
}

void Vantle::evaluate(kit::WebView* webView, const std::string& script)
{
    // Without a web view the script is dropped silently.
    if (webView)
        webView->evaluateJavaScript(script);
}

// An empty function brings back defaultTrustedHost. The setting applies to all bridges, so a test
// that replaces it should restore it.
void Vantle::setTrustedHostCheck(std::function<bool(const std::string& host)> check)
{
    std::lock_guard lock(gCheckMutex);
    gTrustedHostCheck = std::move(check);
}

bool Vantle::isTrustedHost(const std::string& host)
{
    // Calling a copy after the lock is released lets the check itself call setTrustedHostCheck
    // without deadlocking.
    std::function<bool(const std::string&)> check;
    {
        std::lock_guard lock(gCheckMutex);
        check = gTrustedHostCheck;
    }
    return check ? check(host) : defaultTrustedHost(host);
}

// --- Web-view delegate -----------------------------------------------------------------------------

VantleWebViewDelegate::VantleWebViewDelegate(std::weak_ptr<Vantle> bridge, std::weak_ptr<kit::WebViewDelegate> next)
    : bridge_(std::move(bridge)), next_(std::move(next))
{}

// The order matters: calls from subframes are dropped first, then the bridge takes its own
// addresses, and only what remains is put to the screen's delegate, which therefore doesn't see
// "vantle" addresses.
bool VantleWebViewDelegate::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                       kit::WebViewNavigationType type)
{
    auto address = splitAddress(request.url);
    if (address && address->scheme == "vantle" && !request.sourceFrame.isTopFrame) {
        // Only the top frame's page speaks for the screen; a subframe's call is dropped.
        kit::log::warning("web bridge: call from a subframe refused");
        return false;
    }
    // The locked pointer keeps the bridge alive through the dispatch, even if a handler closes the
    // screen that owns it.
    if (auto bridge = bridge_.lock()) {
        // The page that made the call: the top frame's origin when the engine tells it.
        std::string pageHost = hostOf(request.sourceFrame.origin.empty() ? webView.currentURL()
                                                                         : request.sourceFrame.origin);
        if (!bridge->webViewFromPageHost(&webView, request.url, pageHost))
            return false;
    }
    // Without its bridge (the screen is going) a bridge address still never loads.
    if (auto a = splitAddress(request.url); a && a->scheme == "vantle")
        return false;
    // With no screen delegate, or one already gone, the load is allowed.
    auto next = next_.lock();
    return next ? next->shouldStartLoadWithRequest(webView, request, type) : true;
}

// This and the two events below are passed on unchanged and dropped when the screen's delegate is
// gone; locking it keeps it alive for the length of the call.
void VantleWebViewDelegate::webViewDidStartLoad(kit::WebView& webView)
{
    if (auto next = next_.lock())
        next->webViewDidStartLoad(webView);
}

void VantleWebViewDelegate::webViewDidFinishLoad(kit::WebView& webView)
{
    if (auto next = next_.lock())
        next->webViewDidFinishLoad(webView);
}

void VantleWebViewDelegate::didFailLoadWithError(kit::WebView& webView, const kit::Error& error)
{
    if (auto next = next_.lock())
        next->didFailLoadWithError(webView, error);
}
