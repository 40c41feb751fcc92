#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kit {
class ScrollView;
class ViewController;
class WebView;
struct URLRequest;
enum class WebViewNavigationType;
} // namespace kit
class Vantle;
class XQFooterView;

// The rules every page drawn by a configured web template shares (news and release pages, the
// identify pages, the topic header): which frames may call the app through the bridge, what a
// tapped link does, how a page payload is logged, and the load-more footer under the page.
namespace XQTemplatePage {

// The origin ("scheme://host[:port]") of an address, lower-cased; "" when it has none.
std::string originOfUrl(const std::string& url);
// Whether a page of `origin` may call the bridge for the template at `templateUrl`: the same
// origin, over https, or over http on a loopback host.
bool isBridgeOrigin(const std::string& templateUrl, const std::string& origin);
// The host of an origin ("[::1]" keeps its brackets).
std::string hostOfOrigin(const std::string& origin);
bool isHttpUrl(const std::string& url);
// The text cut to at most `bytes` at a character boundary, for logging page payloads.
std::string cutLogText(const std::string& text, size_t bytes = 512);

// The one navigation rule of a template page (webView:shouldStartLoadWithRequest:): a bridge call
// goes to `bridge` only from the template origin's top frame (anything else is refused and
// logged); a tapped web link opens the in-app browser over `presenter`; nothing of another origin
// replaces the template. Answers whether the web view may load the request.
bool decideNavigation(Vantle& bridge, kit::WebView& webView, const kit::URLRequest& request,
                      kit::WebViewNavigationType type, const std::string& templateUrl,
                      kit::ViewController* presenter);

// Paging a web page's replies: the footer sits under the page's content in the web view's scroll
// view, and a drag that shows past the end asks the next page.
void placeFooterUnderPage(XQFooterView& footer, kit::ScrollView& scroll);
void removeFooter(const std::shared_ptr<XQFooterView>& footer);
bool isDraggedPastTheEnd(const kit::ScrollView& scroll);

// "{status:200}" and the like: the literal answers templates expect.
std::string statusAnswer(int64_t status);

} // namespace XQTemplatePage
