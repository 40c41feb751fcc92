/*
 * Shows a web page as a picture taken from an off-screen engine page, and keeps the scroll view's
 * offset and the page's own scroll position in step. The engine page is made on the first load or
 * script, and its callbacks hold the view weakly. An offset change is clamped, sent to the page as
 * a script and followed by a request for a new picture. In the other direction, metrics read from
 * the page set the content size and, if the page scrolled itself, the offset. The arriving picture
 * asks for metrics again, so each round ends with both sides compared.
 */
#include "kit/ui/WebView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Event.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

namespace kit {

// The web view's scroll view: reports every offset change to the web view, which scrolls the page.
class WebPageScrollView final : public ScrollView {
public:
    std::function<void()> onOffsetChange;

protected:
    friend class Creation;
    explicit WebPageScrollView(const Rect& frame) : ScrollView(frame) {}
    void contentOffsetDidChange() override
    {
        // The slot is filled after construction, so an offset change during set-up finds it empty.
        if (onOffsetChange)
            onOffsetChange();
    }
};

namespace {

// The page's scroll position and document size, as "x,y,width,height" in points.
constexpr const char* kPageMetricsScript =
    "(function(){var d=document.documentElement,b=document.body;"
    "var w=Math.max(d?d.scrollWidth:0,b?b.scrollWidth:0),h=Math.max(d?d.scrollHeight:0,b?b.scrollHeight:0);"
    "return [window.scrollX,window.scrollY,w,h].join(',');})()";

// Splits the text at its commas and accepts exactly four non-empty fields: "0,120,320,2000" gives
// {0, 120, 320, 2000}, while text with three or five fields gives nullopt.
std::optional<std::array<double, 4>> parsePageMetrics(const std::string& text)
{
    std::array<double, 4> values{};
    size_t start = 0;
    for (size_t i = 0; i < 4; ++i) {
        size_t end = text.find(',', start);
        // A comma must follow fields 0 to 2 and must not follow field 3; either mismatch means the
        // wrong number of fields.
        if ((end == std::string::npos) != (i == 3))
            return std::nullopt;
        std::string field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (field.empty())
            return std::nullopt;
        values[i] = doubleValue(field);
        start = end + 1;
    }
    return values;
}

} // namespace

std::shared_ptr<WebView> WebView::create(const Rect& frame)
{
    return kit::create<WebView>(frame);
}

WebView::WebView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

WebView::~WebView() = default;

// Makes the engine page at most once. It waits for a load or script because weak_from_this gives
// nothing inside the constructor, and the callbacks would then never reach the view.
void WebView::ensurePage()
{
    if (pageTried_)
        return;
    // Set before the attempt, so a failed creation is not repeated; draw also reads it to tell a
    // missing engine from a view that has loaded nothing yet.
    pageTried_ = true;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    WebEnginePage::Client client;
    client.decidePolicy = [weak](const std::string& url, WebViewNavigationType type, const WebFrameInfo& frame,
                                 std::function<void(bool)> decide) {
        auto self = weak.lock();
        // The navigation still needs an answer once the view is gone, and that answer is no.
        if (!self) {
            decide(false);
            return;
        }
        // Without a delegate every navigation that is asked about is allowed.
        bool allow = true;
        if (auto d = self->delegate_.lock())
            allow = d->shouldStartLoadWithRequest(*self, URLRequest{url, frame}, type);
        decide(allow);
    };
    client.didStartLoad = [weak] {
        if (auto self = weak.lock())
            if (auto d = self->delegate_.lock())
                d->webViewDidStartLoad(*self);
    };
    client.didFinishLoad = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->refreshPageMetrics();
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
        // Takes the scroll noted when the picture was requested, not the current one: the offset
        // may have moved since, and pictureTop uses the difference to place the picture.
        self->pictureScroll_ = self->requestedPictureScroll_;
        self->setNeedsDisplay();
        self->refreshPageMetrics();
        if (self->onSnapshot)
            self->onSnapshot();
    };
    page_ = WebEngine::createPage(std::move(client));
    if (page_) {
        // Remembers the size the engine was given, so layoutSubviews can tell a real resize from a
        // repeated layout.
        viewport_ = bounds().size;
        page_->setViewportSize(viewport_, Screen::mainScreen().scale());
    }
}

void WebView::loadRequest(const URLRequest& request)
{
    // Stored before the engine is tried, so request() answers even when no page can be made.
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
    // The script may have changed the page even if it gave no result, so the picture and metrics
    // are renewed in either case.
    setNeedsSnapshot();
    refreshPageMetrics();
    return result.value_or("");
}

void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(std::optional<std::string>, std::optional<Error>)> completion)
{
    ensurePage();
    if (!page_) {
        // Without an engine the completion runs right here, before this method returns.
        if (completion)
            completion(std::nullopt, Error{"WKErrorDomain", 1, "the web engine is not available"});
        return;
    }
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    page_->evaluateScript(script, [weak, completion = std::move(completion)](std::optional<std::string> result,
                                                                             std::optional<Error> error) {
        // Only the refresh depends on the view; the completion still runs with the result after
        // the view is gone.
        if (auto self = weak.lock()) {
            self->setNeedsSnapshot();
            self->refreshPageMetrics();
        }
        if (completion)
            completion(std::move(result), std::move(error));
    });
}

// This and the other navigation calls do nothing before the first load or script, since they do
// not create the page; the state getters then answer false, empty or 0.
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

// Created on first use, either by the app or by the first metrics that arrive from the page.
std::shared_ptr<ScrollView> WebView::scrollView()
{
    if (!scrollView_) {
        auto scroll = kit::create<WebPageScrollView>(bounds());
        scroll->setBackgroundColor(Color::clearColor());
        // The web view owns the scroll view, so a strong pointer in its callback would form a
        // cycle and keep both alive.
        std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
        scroll->onOffsetChange = [weak] {
            if (auto self = weak.lock())
                self->scrollPageToOffset();
        };
        scrollView_ = scroll;
        addSubview(scrollView_);
    }
    return scrollView_;
}

// Limits the offset to what the page can reach. With content 2000 high in a view 480 high, the
// limit is 1520: offset -64 gives 0 and 1700 gives 1520.
Point WebView::pageScrollForOffset() const
{
    if (!scrollView_)
        return pageScroll_;
    Point offset = scrollView_->contentOffset();
    Size content = scrollView_->contentSize();
    Size view = bounds().size;
    // A page smaller than the view gets the limit 0; a negative one would break std::clamp, which
    // needs its low bound not above its high bound.
    double maxX = std::max(0.0, content.width - view.width);
    double maxY = std::max(0.0, content.height - view.height);
    return {std::clamp(offset.x, 0.0, maxX), std::clamp(offset.y, 0.0, maxY)};
}

// For example, a picture taken at scroll 100 and shown at offset 130 is drawn at -30, and one
// taken at scroll 0 and shown at offset -64 is drawn at 64.
double WebView::pictureTop() const
{
    if (!scrollView_)
        return 0;
    // The picture shows the page from pictureScroll_ down; content y shows at y - offset, so past
    // the page's ends (in the insets) the picture moves with the offset.
    return pictureScroll_.y - scrollView_->contentOffset().y;
}

void WebView::scrollPageToOffset()
{
    // Redraws even when the page is not asked to scroll, since the picture also moves while the
    // offset is in an inset.
    setNeedsDisplay();
    // While metrics are being applied, the offset change comes from the page and must not be sent
    // back to it.
    if (applyingMetrics_ || !page_)
        return;
    Point target = pageScrollForOffset();
    if (target == pageScroll_)
        return;
    // Updated before the script runs: setNeedsSnapshot copies this value as the new picture's
    // scroll, and later calls with the same target stop at the check above.
    pageScroll_ = target;
    ++scrollRequests_;
    page_->evaluateScript("window.scrollTo(" + doubleText(target.x) + "," + doubleText(target.y) + ");", nullptr);
    setNeedsSnapshot();
}

void WebView::refreshPageMetrics()
{
    if (!page_)
        return;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    // Lets the answer be dated. If it is asked for at count 3 and a scroll raises the count to 4,
    // its size is still used but its position is not.
    uint64_t issuedAt = scrollRequests_;
    page_->evaluateScript(kPageMetricsScript,
                          [weak, issuedAt](std::optional<std::string> result, std::optional<Error>) {
                              if (auto self = weak.lock(); self && result)
                                  self->applyPageMetrics(*result, issuedAt);
                          });
}

void WebView::applyPageMetrics(const std::string& metrics, uint64_t issuedAt)
{
    auto values = parsePageMetrics(metrics);
    if (!values)
        return;
    auto scroll = scrollView();
    Point pageScroll{(*values)[0], (*values)[1]};
    // Held over the size and offset changes below, so that scrollPageToOffset only redraws if they
    // call it.
    applyingMetrics_ = true;
    scroll->setContentSize({(*values)[2], (*values)[3]});
    // A scroll the app asked for after these metrics were taken wins over the page's position. A
    // page still where it was last put (the engine keeps whole points, so within a point of it) has
    // not scrolled itself: the offset stays the app's, and a page that grew (the offset was held
    // inside the size known before) goes on to it below.
    bool pageMovedItself = std::abs(pageScroll.x - pageScroll_.x) >= 1 || std::abs(pageScroll.y - pageScroll_.y) >= 1;
    // A drag or a deceleration under way also keeps its offset, whatever the page reports.
    if (pageMovedItself && issuedAt == scrollRequests_ && !scroll->isDragging() && !scroll->isDecelerating()) {
        pageScroll_ = pageScroll;
        // Compares the clamped offset, so an offset that already stands for the page's position is
        // left as it is.
        if (pageScrollForOffset() != pageScroll)
            scroll->setContentOffset(pageScroll);
    }
    applyingMetrics_ = false;
    // Must follow the reset of applyingMetrics_, or the call would return early. With offset 1700
    // and the page held at 1520, growth from 2000 to 2400 raises the limit to 1920 in a 480-high
    // view, and the page is sent on to 1700.
    if (!pageMovedItself)
        scrollPageToOffset();
    setNeedsDisplay();
}

void WebView::setNeedsSnapshot()
{
    if (!page_)
        return;
    requestedPictureScroll_ = pageScroll_;
    page_->requestSnapshot();
}

// Only moves the offset; the scroll view's change callback then scrolls the page.
void WebView::scrollBy(double dx, double dy)
{
    auto scroll = scrollView();
    Point offset = scroll->contentOffset();
    scroll->setContentOffset({offset.x + dx, offset.y + dy});
}

void WebView::tapAt(Point point)
{
    if (!page_)
        return;
    // The page's viewport coordinates: the picture may sit lower (padded by the top inset).
    std::string x = doubleText(point.x), y = doubleText(point.y - pictureTop());
    // Sends mousedown, mouseup and click to the element at the point, or nothing if there is none.
    // With the page's top drawn at 64, a tap at y 100 becomes 36.
    page_->evaluateScript("(function(x,y){var e=document.elementFromPoint(x,y);if(!e)return;"
                          "var o={bubbles:true,cancelable:true,view:window,clientX:x,clientY:y};"
                          "e.dispatchEvent(new MouseEvent('mousedown',o));e.dispatchEvent(new MouseEvent('mouseup',o));"
                          "e.dispatchEvent(new MouseEvent('click',o));})(" +
                              x + "," + y + ");",
                          nullptr);
    setNeedsSnapshot();
}

// Only the first touch is looked at. A tap inside the bounds goes to the page and stops here;
// anything else goes on to the base class.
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
    // A changed size needs a new viewport and a new picture; a layout at the same size asks for
    // neither.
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
        canvas.drawImage(*pageImage_, {0, pictureTop(), s.width, s.height});
        return;
    }
    // With a page but no picture yet, or before any load, only the background shows.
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
