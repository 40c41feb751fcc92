/*
 * Decides what a web template page may load or send to the app's bridge, and handles the footer
 * beneath the page. decideNavigation sorts a request in a fixed order: bridge call, tapped link,
 * then plain load. Its checks compare whole origins built by originOfUrl. No state is kept here,
 * so the caller passes the template's address each time.
 */
#include "ui/XQTemplatePage.h"

#include "core/Vantle.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/WebView.h"
#include "ui/XQFooterView.h"

namespace XQTemplatePage {

namespace {

bool isLoopbackHost(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

} // namespace

bool isHttpUrl(const std::string& url)
{
    std::string lower = kit::lowercased(url);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string originOfUrl(const std::string& url)
{
    auto scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return {};
    size_t end = url.find_first_of("/?#", scheme + 3);
    std::string authority = url.substr(scheme + 3, end == std::string::npos ? std::string::npos : end - scheme - 3);
    // Login data before the last @ is dropped, so "u@Host:81" ends as "host:81". The port stays as
    // written and counts when origins are compared.
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    if (authority.empty())
        return {};
    return kit::lowercased(url.substr(0, scheme)) + "://" + kit::lowercased(authority);
}

std::string hostOfOrigin(const std::string& origin)
{
    auto scheme = origin.find("://");
    std::string host = scheme == std::string::npos ? origin : origin.substr(scheme + 3);
    // Bracketed IPv6 hosts contain colons, so they are handled before the port is cut: "[::1]:80"
    // gives "[::1]".
    if (host.rfind('[', 0) == 0)
        return host.substr(0, host.find(']') + 1);
    if (auto colon = host.find(':'); colon != std::string::npos)
        host.resize(colon);
    return host;
}

bool isBridgeOrigin(const std::string& templateUrl, const std::string& origin)
{
    std::string expected = originOfUrl(templateUrl);
    // Without the empty check, a template address with no origin would match a frame whose origin
    // is empty too.
    if (expected.empty() || origin != expected)
        return false;
    if (origin.rfind("https://", 0) == 0)
        return true;
    if (origin.rfind("http://", 0) != 0)
        return false;
    return isLoopbackHost(hostOfOrigin(origin));
}

std::string cutLogText(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    // Steps back over UTF-8 continuation bytes (10xxxxxx). With a limit of 2, "aéb" would be cut
    // inside the é, so end drops to 1 and the result is "a…".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "…";
}

bool decideNavigation(Vantle& bridge, kit::WebView& webView, const kit::URLRequest& request,
                      kit::WebViewNavigationType type, const std::string& templateUrl,
                      kit::ViewController* presenter)
{
    const std::string& url = request.url;
    if (kit::lowercased(url).rfind("vantle:", 0) == 0) {
        if (!request.sourceFrame.isTopFrame || !isBridgeOrigin(templateUrl, request.sourceFrame.origin)) {
            kit::log::warning("template page: a bridge call from " +
                              std::string(request.sourceFrame.isTopFrame ? "the top frame" : "a subframe") + " of \"" +
                              request.sourceFrame.origin + "\" was refused");
            return false;
        }
        bridge.webViewFromPageHost(&webView, url, hostOfOrigin(request.sourceFrame.origin));
        // A bridge address is a message, not a page, so the web view never loads it, whether
        // accepted or refused.
        return false;
    }
    if (type == kit::WebViewNavigationType::linkClicked) {
        if (presenter && isHttpUrl(url))
            kit::WebBrowserViewController::presentURL(presenter, url);
        // A tapped link never loads in the template itself, even one of the same origin.
        return false;
    }
    return isHttpUrl(url) && originOfUrl(url) == originOfUrl(templateUrl);
}

void placeFooterUnderPage(XQFooterView& footer, kit::ScrollView& scroll)
{
    double height = footer.frame().size.height > 0 ? footer.frame().size.height : 44;
    // The position is taken from the content height at this moment; if the page grows, the footer
    // must be placed again.
    footer.setFrame({0, scroll.contentSize().height, scroll.bounds().size.width, height});
    scroll.addSubview(kit::sharedFrom(&footer));
    footer.startAnimation();
}

void removeFooter(const std::shared_ptr<XQFooterView>& footer)
{
    if (footer) {
        footer->stopAnimation();
        footer->removeFromSuperview();
    }
}

bool isDraggedPastTheEnd(const kit::ScrollView& scroll)
{
    // The lowest visible content position above the bottom inset: offset 600, height 500 and inset
    // 49 give 1051, past the end of a page 1000 high.
    double bottom = scroll.contentOffset().y + scroll.bounds().size.height - scroll.contentInset().bottom;
    return scroll.isDragging() && bottom > scroll.contentSize().height;
}

std::string statusAnswer(int64_t status)
{
    return "{status:" + std::to_string(status) + "}";
}

} // namespace XQTemplatePage
