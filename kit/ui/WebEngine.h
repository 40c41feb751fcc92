#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/Geometry.h"
#include "kit/net/Error.h"

namespace kit {

class Image;

// Why a page is being loaded, with the platform's values.
enum class WebViewNavigationType {
    linkClicked = 0,
    formSubmitted = 1,
    backForward = 2,
    reload = 3,
    formResubmitted = 4,
    other = 5,
};

// The frame a navigation starts in: whether it is the page's top frame, and the origin
// ("scheme://host[:port]", "" when opaque or unknown) of the top frame's document. The engine
// answers top only when the page holds no subframe that could have started the navigation.
struct WebFrameInfo {
    bool isTopFrame = true;
    std::string origin;
};

// The web view's seam to its engine: one page of the engine, drawn off screen. The engine calls
// back on the main run loop, never from inside its own event dispatch.
class WebEnginePage {
public:
    struct Client {
        // Asked before every navigation (the page and its frames); `decide` may be called at once.
        std::function<void(const std::string& url, WebViewNavigationType type, const WebFrameInfo& frame,
                           std::function<void(bool)> decide)>
            decidePolicy;
        std::function<void()> didStartLoad;
        std::function<void()> didFinishLoad;
        std::function<void(const Error& error)> didFailLoad;
        // Title, progress or URL changed.
        std::function<void()> didChangeState;
        // A new picture of the page is ready.
        std::function<void(std::shared_ptr<Image> image)> didSnapshot;
    };
    using ScriptCompletion = std::function<void(std::optional<std::string> result, std::optional<Error> error)>;

    virtual ~WebEnginePage() = default;
    virtual void loadURL(const std::string& url) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void evaluateScript(const std::string& script, ScriptCompletion completion) = 0;
    // Runs the script and waits (running the engine, not the kit run loop) for its result, at most
    // `timeoutSeconds`; nullopt on failure or time-out.
    virtual std::optional<std::string> evaluateScriptAndWait(const std::string& script, double timeoutSeconds) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    virtual std::string title() const = 0;
    virtual std::string url() const = 0;
    virtual double estimatedProgress() const = 0;
    // The page's viewport in points and the pixels per point of its pictures.
    virtual void setViewportSize(Size size, double scale) = 0;
    virtual void requestSnapshot() = 0;
};

// The process-wide engine (WebKitGTK in an off-screen GTK window). It needs a display; without one
// it is unavailable and web views show a placeholder.
class WebEngine {
public:
    static bool isAvailable();
    static std::unique_ptr<WebEnginePage> createPage(WebEnginePage::Client client);
    // Runs the engine's events on the main thread until `done` holds or `timeoutSeconds` of real
    // time have passed (for the synchronous script call). Answers done().
    static bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Whether the engine loads `url` at all: http and https pages (and the blank page of an HTML
    // string); every other scheme is refused after the delegate has seen it.
    static bool isLoadableURL(const std::string& url);
};

} // namespace kit
