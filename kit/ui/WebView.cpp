#include "kit/ui/WebView.h"

#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Event.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

namespace kit {

std::shared_ptr<WebView> WebView::create(const Rect& frame)
{
    return kit::create<WebView>(frame);
}

WebView::WebView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

WebView::~WebView() = default;

void WebView::ensurePage()
{
    if (pageTried_)
        return;
    pageTried_ = true;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    WebEnginePage::Client client;
    client.decidePolicy = [weak](const std::string& url, WebViewNavigationType type, std::function<void(bool)> decide) {
        auto self = weak.lock();
        if (!self) {
            decide(false);
            return;
        }
        bool allow = true;
        if (auto d = self->delegate_.lock())
            allow = d->shouldStartLoadWithRequest(*self, URLRequest{url}, type);
        decide(allow);
    };
    client.didStartLoad = [weak] {
        if (auto self = weak.lock())
            if (auto d = self->delegate_.lock())
                d->webViewDidStartLoad(*self);
    };
    client.didFinishLoad = [weak] {
        if (auto self = weak.lock())
            if (auto d = self->delegate_.lock())
                d->webViewDidFinishLoad(*self);
    };
    client.didFailLoad = [weak](const Error& error) {
        if (auto self = weak.lock())
            if (auto d = self->delegate_.lock())
                d->didFailLoadWithError(*self, error);
    };
    client.didChangeState = [weak] {
        if (auto self = weak.lock(); self && self->onStateChange)
            self->onStateChange();
    };
    client.didSnapshot = [weak](std::shared_ptr<Image> image) {
        auto self = weak.lock();
        if (!self)
            return;
        self->pageImage_ = std::move(image);
        self->setNeedsDisplay();
        if (self->onSnapshot)
            self->onSnapshot();
    };
    page_ = WebEngine::createPage(std::move(client));
    if (page_) {
        viewport_ = bounds().size;
        page_->setViewportSize(viewport_, Screen::mainScreen().scale());
    }
}

void WebView::loadRequest(const URLRequest& request)
{
    request_ = request;
    ensurePage();
    if (page_)
        page_->loadURL(request.url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    ensurePage();
    if (page_)
        page_->loadHTML(html, baseURL);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    ensurePage();
    if (!page_)
        return "";
    auto result = page_->evaluateScriptAndWait(script, 2.0);
    setNeedsSnapshot();
    return result.value_or("");
}

void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(std::optional<std::string>, std::optional<Error>)> completion)
{
    ensurePage();
    if (!page_) {
        if (completion)
            completion(std::nullopt, Error{"WKErrorDomain", 1, "the web engine is not available"});
        return;
    }
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    page_->evaluateScript(script, [weak, completion = std::move(completion)](std::optional<std::string> result,
                                                                             std::optional<Error> error) {
        if (auto self = weak.lock())
            self->setNeedsSnapshot();
        if (completion)
            completion(std::move(result), std::move(error));
    });
}

void WebView::goBack()
{
    if (page_)
        page_->goBack();
}

void WebView::goForward()
{
    if (page_)
        page_->goForward();
}

void WebView::reload()
{
    if (page_)
        page_->reload();
}

void WebView::stopLoading()
{
    if (page_)
        page_->stopLoading();
}

bool WebView::canGoBack() const
{
    return page_ && page_->canGoBack();
}
bool WebView::canGoForward() const
{
    return page_ && page_->canGoForward();
}
bool WebView::isLoading() const
{
    return page_ && page_->isLoading();
}
std::string WebView::title() const
{
    return page_ ? page_->title() : std::string();
}
std::string WebView::currentURL() const
{
    return page_ ? page_->url() : std::string();
}
double WebView::estimatedProgress() const
{
    return page_ ? page_->estimatedProgress() : 0;
}

std::shared_ptr<ScrollView> WebView::scrollView()
{
    if (!scrollView_)
        scrollView_ = ScrollView::create(bounds());
    return scrollView_;
}

void WebView::setNeedsSnapshot()
{
    if (page_)
        page_->requestSnapshot();
}

void WebView::scrollBy(double dx, double dy)
{
    if (!page_)
        return;
    page_->evaluateScript("window.scrollBy(" + doubleText(dx) + "," + doubleText(dy) + ");", nullptr);
    setNeedsSnapshot();
}

void WebView::tapAt(Point point)
{
    if (!page_)
        return;
    std::string x = doubleText(point.x), y = doubleText(point.y);
    page_->evaluateScript("(function(x,y){var e=document.elementFromPoint(x,y);if(!e)return;"
                          "var o={bubbles:true,cancelable:true,view:window,clientX:x,clientY:y};"
                          "e.dispatchEvent(new MouseEvent('mousedown',o));e.dispatchEvent(new MouseEvent('mouseup',o));"
                          "e.dispatchEvent(new MouseEvent('click',o));})(" +
                              x + "," + y + ");",
                          nullptr);
    setNeedsSnapshot();
}

void WebView::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (!touches.empty() && touches.front()->tapCount() >= 1) {
        Point p = touches.front()->locationInView(this);
        if (bounds().contains(p)) {
            tapAt(p);
            return;
        }
    }
    View::touchesEnded(touches, event);
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    if (scrollView_)
        scrollView_->setFrame(bounds());
    if (page_ && bounds().size != viewport_) {
        viewport_ = bounds().size;
        page_->setViewportSize(viewport_, Screen::mainScreen().scale());
        setNeedsSnapshot();
    }
}

void WebView::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    Rect b = bounds();
    if (pageImage_) {
        Size s = pageImage_->size();
        canvas.drawImage(*pageImage_, {0, 0, s.width, s.height});
        return;
    }
    if (page_ || !pageTried_)
        return;
    // No engine (no display): a plain placeholder that says so.
    canvas.fillRect(b, Color::fromRGB255(240, 240, 242));
    AttributedString note("Web content unavailable (no display)",
                          TextAttributes::make(Font::systemFont(13), Color::fromRGB255(140, 140, 150)));
    Size size = note.size();
    note.draw(canvas,
              {(b.size.width - size.width) / 2, (b.size.height - size.height) / 2, size.width + 1, size.height + 1}, 1);
}

} // namespace kit
