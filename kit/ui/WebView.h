#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/net/Error.h"
#include "kit/ui/View.h"
#include "kit/ui/WebEngine.h"

namespace kit {

class Image;
class ScrollView;
class WebView;

// What a web view is asked to load. For a navigation the page starts, `sourceFrame` tells the frame
// it starts in (see WebFrameInfo); a request made by the app is the top frame's.
struct URLRequest {
    std::string url;
    WebFrameInfo sourceFrame;
    static URLRequest requestWithURL(std::string url) { return URLRequest{std::move(url), {}}; }
};

// The web view's conversation with its owner; every operation is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation of the page, its frames and its scripts (a page that sets its
    // location to an address of the app's own scheme reaches here). Refusing means nothing loads.
    virtual bool shouldStartLoadWithRequest(WebView& webView, const URLRequest& request, WebViewNavigationType type)
    {
        (void)webView;
        (void)request;
        (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void didFailLoadWithError(WebView& webView, const Error& error)
    {
        (void)webView;
        (void)error;
    }
};

// A web page in the view tree. The page runs in the web engine (off screen) and is drawn here from
// the engine's pictures, taken after loads, scrolls and scripts; taps are passed on to the page.
// Only http and https pages load (plus the blank page of an HTML string); the delegate sees every
// other address and nothing is fetched for it. Without a display the view draws a placeholder.
class WebView : public View {
public:
    static std::shared_ptr<WebView> create(const Rect& frame = {});
    ~WebView() override;

    std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const URLRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    // The last request given to loadRequest.
    const std::optional<URLRequest>& request() const { return request_; }

    // Runs the script in the page and answers its result as text ("" for undefined, null or a
    // failure), waiting up to two seconds for the engine.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // Runs the script and hands its result (or the error) to `completion` on the main run loop.
    // Scripts run, and complete, in the order they were given.
    void evaluateJavaScript(
        const std::string& script,
        std::function<void(std::optional<std::string> result, std::optional<Error> error)> completion = nullptr);

    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    std::string title() const;
    std::string currentURL() const;
    // 0 to 1 while a page loads.
    double estimatedProgress() const;

    // The page's scroll view, over the page: its content size and offset follow the page's
    // document (after loads, scripts and pictures); setting its offset (animated on the kit clock
    // too) or dragging it scrolls the page, and its delegate hears every change. The offset is the
    // page's own scroll position; its content inset pads the page (at offset -top the page's top
    // shows `top` points down). An offset past the end the page last told holds: the page goes
    // there as far as it reaches, and on once its document grows; only a page that scrolled itself
    // moves the offset. Views added to it sit at content positions over the page (a list
    // footer under the document's end).
    std::shared_ptr<ScrollView> scrollView();

    // Scrolls the page by the given points (through the scroll view) and passes a tap (in this
    // view's coordinates) to it.
    void scrollBy(double dx, double dy);
    void tapAt(Point point);
    // Asks the page for its document size and scroll position and mirrors them in the scroll view.
    void refreshPageMetrics();

    // The page's latest picture (null before the first); asks for a new one.
    const std::shared_ptr<Image>& pageImage() const { return pageImage_; }
    void setNeedsSnapshot();
    // Whether a real engine backs this view (false without a display).
    bool hasEngine() const { return page_ != nullptr; }

    // Slots: progress, title or URL changed; a new picture of the page arrived.
    std::function<void()> onStateChange;
    std::function<void()> onSnapshot;

    void touchesEnded(const TouchSet& touches, const Event* event) override;

protected:
    friend class Creation;
    explicit WebView(const Rect& frame = {});

    void draw(Canvas& canvas, const Rect& rect) override;
    void layoutSubviews() override;

private:
    void ensurePage();
    // The page's own scroll position for the scroll view's offset, and where its picture is drawn.
    Point pageScrollForOffset() const;
    double pictureTop() const;
    void scrollPageToOffset();
    void applyPageMetrics(const std::string& metrics, uint64_t issuedAt);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::unique_ptr<WebEnginePage> page_;
    bool pageTried_ = false;
    std::optional<URLRequest> request_;
    std::shared_ptr<Image> pageImage_;
    Size viewport_;
    std::shared_ptr<ScrollView> scrollView_;
    // The page's scroll position when its latest picture was asked for.
    Point pictureScroll_;
    Point requestedPictureScroll_;
    Point pageScroll_;
    // Counts scrolls the app asked of the page: page metrics asked before the latest one leave the
    // offset alone.
    uint64_t scrollRequests_ = 0;
    bool applyingMetrics_ = false;
};

} // namespace kit
