// The web engine over WebKitGTK 4.1: pages live in off-screen GTK windows; the GLib main context
// is polled on a helper thread and dispatched on the kit run loop, so nothing spins while idle.
// Built as a module of its own (kit/ui/WebEngineModule.h): it links none of kit's libraries and
// reaches kit's run loop, pictures and log through the host kit hands it.

#include "kit/ui/WebEngineModule.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <webkit2/webkit2.h>

namespace kit {

namespace {

// kit's services, set once when kit opens the module.
const WebEngineHost* gWebEngineHost = nullptr;

// --- GLib pump ---------------------------------------------------------------------------------------

// One cycle: the main thread prepares and queries the context, the helper thread polls its file
// descriptors (and a kick descriptor), then the main thread checks and dispatches. Leaked on
// purpose: the helper thread runs for the life of the process.
// A cycle never checks or dispatches inside a dispatch or a nested run: GLib keeps one list of
// pending sources per context, and a check that no prepare preceded would append to the list the
// outer dispatch is walking. Whatever a callback asks of the pump there waits until the outer
// dispatch or run ends, which resumes the cycle.
class GlibPump final {
public:
    static GlibPump& shared()
    {
        static GlibPump* pump = new GlibPump();
        return *pump;
    }

    // Runs on the main thread, once; later calls return at once. The kick descriptor is made
    // before the helper thread because that thread reads kickFd_ without the lock, and the helper
    // sleeps on cv_ until beginCycle() hands it the first set of descriptors.
    void start()
    {
        if (started_)
            return;
        started_ = true;
        context_ = g_main_context_default();
        // The main thread owns the context from here on and does not give it back; prepare, query,
        // check and dispatch may only be called by the owner.
        g_main_context_acquire(context_);
        kickFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::thread([this] { helperLoop(); }).detach();
        beginCycle();
    }

    // Main thread: something was asked of the engine; run its events soon.
    void kick()
    {
        if (!started_)
            return;
        // What a kick does depends on where the cycle stands. While polling, it wakes the helper;
        // once polled, it finishes the cycle here instead of waiting for the posted task. In the
        // idle state a dispatch is under way, and the beginCycle() that follows it will see the
        // new work anyway.
        std::unique_lock lock(mutex_);
        if (state_ == State::polling) {
            // The descriptor stays readable until the helper reads it, so a kick written just
            // before the helper enters poll() still wakes it, and several kicks merge into one
            // wake-up.
            uint64_t one = 1;
            (void)!write(kickFd_, &one, sizeof one);
            return;
        }
        if (state_ == State::polled) {
            lock.unlock();
            finishCycle();
        }
    }

    // Main thread: iterates the context directly (nested) until `done` or the deadline.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds)
    {
        {
            std::lock_guard lock(mutex_);
            // The nested iterations below prepare and query the same context themselves, which
            // outdates the descriptors and priority the current cycle recorded. The mark makes
            // finishCycle() skip the check for that cycle; beginCycle() clears it.
            abandoned_ = true;
            if (state_ == State::polling) {
                uint64_t one = 1;
                (void)!write(kickFd_, &one, sizeof one);
            }
        }
        // A blocking iteration returns only when some source is ready. This timer makes one ready
        // about every 20 ms, so with a timeout of 0.1 seconds and no other events the loop still
        // looks at the clock some five times and ends close to its deadline.
        guint tick = g_timeout_add(
            20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        // While this is above zero finishCycle() leaves the cycle alone, so a callback run by the
        // nested iterations cannot restart it underneath them.
        ++nesting_;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            g_main_context_iteration(context_, TRUE);
        --nesting_;
        g_source_remove(tick);
        // Asked once more after the loop, so that work completed by the last iteration counts even
        // if the deadline passed meanwhile. The predicate is therefore called at least twice and
        // must bear being repeated.
        bool finished = done();
        // Only the outermost run resumes the cycle. Inside a dispatch, the finishCycle() that
        // started that dispatch goes on to beginCycle() itself.
        if (nesting_ == 0)
            kick();
        return finished;
    }

private:
    // The cycle goes from idle to polling in beginCycle(), to polled in helperLoop() and back to
    // idle in finishCycle(). Fields shared with the helper change hands with this state: the
    // helper touches fds_ only while polling, the main thread only outside it.
    enum class State { idle, polling, polled };

    // Main thread, with the previous cycle finished: fds_ is filled without the lock, which is
    // sound only because the helper does not read it before state_ becomes polling.
    void beginCycle()
    {
        gint timeout = -1;
        g_main_context_prepare(context_, &maxPriority_);
        if (fds_.size() < 8)
            fds_.resize(8);
        gint needed;
        // The query returns how many descriptors the context has, even when they do not fit. With
        // 8 slots and 11 descriptors it returns 11, the vector grows to 11 and the query is
        // repeated; with 3 descriptors the first pass is enough and the vector is cut to 3 below.
        while ((needed = g_main_context_query(context_, maxPriority_, &timeout, fds_.data(), gint(fds_.size()))) >
               gint(fds_.size()))
            fds_.resize(size_t(needed));
        fds_.resize(size_t(needed));
        {
            std::lock_guard lock(mutex_);
            timeout_ = timeout;
            abandoned_ = false;
            state_ = State::polling;
            taken_ = false;
        }
        cv_.notify_one();
    }

    // Reached from the helper's posted task and from kick(). Whichever comes first moves the state
    // on, and a later call that finds no polled cycle returns without doing anything.
    void finishCycle()
    {
        if (nesting_ > 0)
            return; // resumed when the dispatch or nested run under way ends
        bool abandoned;
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::polled)
                return;
            state_ = State::idle;
            abandoned = abandoned_;
        }
        // The check reads the revents the helper stored in fds_ and tells whether any source is
        // ready. After a nested run those results are stale, so it is skipped and the next cycle
        // simply starts afresh.
        if (!abandoned && g_main_context_check(context_, maxPriority_, fds_.data(), gint(fds_.size()))) {
            // Counted as nesting so that a callback which kicks the pump or runs a nested loop
            // does not start a new cycle before this dispatch has returned.
            ++nesting_;
            g_main_context_dispatch(context_);
            --nesting_;
        }
        beginCycle();
    }

    // Helper thread: copies the descriptors under the lock, polls without it so the main thread
    // can kick meanwhile, then stores the results under the lock and posts the rest of the work to
    // the main thread. No GLib function is called here.
    void helperLoop()
    {
        for (;;) {
            std::vector<pollfd> pfds;
            int timeout;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return state_ == State::polling && !taken_; });
                taken_ = true;
                for (const auto& f : fds_)
                    pfds.push_back({f.fd, short(f.events), 0});
                timeout = timeout_;
            }
            // The kick descriptor goes last, after GLib's own, so that the other entries keep the
            // same index in pfds and fds_.
            pfds.push_back({kickFd_, POLLIN, 0});
            ::poll(pfds.data(), pfds.size(), timeout);
            if (pfds.back().revents & POLLIN) {
                // Reading sets the counter back to zero; otherwise the next poll() would return at
                // once.
                uint64_t value;
                (void)!read(kickFd_, &value, sizeof value);
            }
            {
                std::lock_guard lock(mutex_);
                // The bound i + 1 leaves out the kick descriptor: with 3 GLib descriptors pfds
                // holds 4 entries, and entries 0 to 2 are copied back.
                for (size_t i = 0; i + 1 < pfds.size() && i < fds_.size(); ++i)
                    fds_[i].revents = gushort(pfds[i].revents);
                state_ = State::polled;
            }
            gWebEngineHost->postToMain([] { GlibPump::shared().finishCycle(); });
        }
    }

    bool started_ = false;
    GMainContext* context_ = nullptr;
    int kickFd_ = -1;
    std::mutex mutex_;
    std::condition_variable cv_;
    State state_ = State::idle;
    // Set when the helper picks up a cycle and cleared by beginCycle(), so one cycle is polled
    // once.
    bool taken_ = false;
    bool abandoned_ = false;
    std::vector<GPollFD> fds_;
    int timeout_ = -1;
    gint maxPriority_ = 0;
    int nesting_ = 0; // main thread: dispatches and nested runs under way
};

// --- Engine set-up ------------------------------------------------------------------------------------

WebKitWebContext* gContext = nullptr;

// Sets the engine up on the first call and remembers the outcome, failure included: a process
// started without a display logs one warning and is not tried again. The host must be set before,
// since the warnings go through it.
bool initialise()
{
    static int state = 0; // 0 not tried, 1 ready, -1 unavailable
    if (state != 0)
        return state > 0;
    // Counted as failed until the last step is done, so each early return below leaves the right
    // answer behind.
    state = -1;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing; either of the two is enough to go on.
    if ((!display || !*display) && (!wayland || !*wayland)) {
        gWebEngineHost->warning("web view: no display, pages are not loaded (a placeholder is drawn)");
        return false;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        gWebEngineHost->warning(
            "web view: the display cannot be opened, pages are not loaded (a placeholder is drawn)");
        return false;
    }
    // One context shared by the pages, ephemeral so that cookies and other site data are not
    // written to disk.
    gContext = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(gContext, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // Started only after GTK is up and before any page exists, because page methods kick the pump
    // and a kick does nothing until then.
    GlibPump::shared().start();
    state = 1;
    return true;
}

// Maps the engine's error domains to the codes kit's clients know and keeps the engine's message.
// A null error gives the unknown code; a domain or network code without a case of its own is
// reported as a failed connection.
Error errorFromGError(const GError* error)
{
    Error e{net::kURLErrorDomain, net::kURLErrorUnknown, error ? error->message : "unknown error"};
    if (!error)
        return e;
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: e.code = net::kURLErrorCancelled; break;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: e.code = net::kURLErrorUnsupportedURL; break;
        default: e.code = net::kURLErrorCannotConnectToHost; break;
        }
    } else if (error->domain == WEBKIT_POLICY_ERROR) {
        // The one case that changes the domain as well as the code, so clients have to compare
        // both.
        e.domain = "WebKitErrorDomain";
        e.code = 102;
    } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) {
        e.code = net::kURLErrorCancelled;
    } else {
        e.code = net::kURLErrorCannotConnectToHost;
    }
    return e;
}

WebViewNavigationType navigationType(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return WebViewNavigationType::linkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return WebViewNavigationType::formSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return WebViewNavigationType::backForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return WebViewNavigationType::reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebViewNavigationType::formResubmitted;
    default: return WebViewNavigationType::other;
    }
}

// Copies a Cairo image surface into a tightly packed vector and hands that to the host. Returns
// null for a null surface, another surface type or an empty size. The surface stays the caller's
// to destroy, and its pixels are taken as four bytes each.
std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    // Cairo requires pending drawing to be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (w <= 0 || h <= 0 || !data)
        return nullptr;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    // Copied row by row because a surface row may be padded. With a width of 100 and a stride of
    // 448, row 2 starts at byte 896 of the surface but at pixel 200 of the vector.
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[size_t(y) * size_t(w)], data + size_t(y) * size_t(stride), size_t(w) * 4);
    return gWebEngineHost->imageFromPixels(w, h, std::move(pixels), scale);
}

// Keeps the engine's script context (and so its virtual machine) for the life of the process: the
// engine tears its machine down when idle, and that teardown trips the sanitizers' type checks in
// code we do not build.
void keepScriptContext(JSCValue* value)
{
    static JSCValue* kept = nullptr;
    // Takes a reference of its own on the first value that is not null and never drops it; callers
    // still release theirs.
    if (!kept && value)
        kept = JSC_VALUE(g_object_ref(value));
}

// The script world in which the engine asks a page about its frames.
constexpr const char* kFrameWorld = "kit-frames";

// "[subframe count, origin]" as the frame script answers it.
WebFrameInfo frameInfoFromScript(const std::string& text)
{
    // The cautious answer, kept when the text cannot be parsed: not known to be the top frame, and
    // no origin.
    WebFrameInfo frame{false, ""};
    auto open = text.find('[');
    auto comma = text.find(',');
    if (open == std::string::npos || comma == std::string::npos)
        return frame;
    std::string count = text.substr(open + 1, comma - open - 1);
    // With no subframes, only the top document can have started the navigation. For [2,"null"] the
    // count is "2", so this stays false.
    frame.isTopFrame = count == "0";
    auto q1 = text.find('"', comma);
    // A missing first quote is passed on as npos, so the one test below covers both quotes.
    auto q2 = q1 == std::string::npos ? q1 : text.find('"', q1 + 1);
    if (q2 != std::string::npos) {
        frame.origin = text.substr(q1 + 1, q2 - q1 - 1);
        // Scripts see an opaque origin as the text "null"; here it becomes an empty one.
        if (frame.origin == "null")
            frame.origin.clear();
    }
    return frame;
}

// --- A page -------------------------------------------------------------------------------------------

class GtkPage final : public WebEnginePage {
public:
    // Needs gContext, so initialise() must have succeeded. The off-screen window holds the view,
    // and destroying the window disposes of both. The signal handlers receive a plain pointer to
    // this page, which the destructor has to disconnect.
    explicit GtkPage(Client client) : client_(std::move(client))
    {
        window_ = gtk_offscreen_window_new();
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(gContext));
        WebKitSettings* settings = webkit_web_view_get_settings(view_);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        // A first size, so the view has an area to lay out and draw before the client sets one.
        setViewportSize({320, 480}, 1);
        gtk_widget_show_all(window_);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view_, "notify::title", G_CALLBACK(onNotify), this);
        g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(onNotify), this);
        g_signal_connect(view_, "notify::uri", G_CALLBACK(onNotify), this);
        g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
    }

    ~GtkPage() override
    {
        *alive_ = false;
        // The handlers go before loading is stopped, because stopping can emit load signals that
        // would otherwise reach a page half torn down. Work already posted or in flight is held
        // off by alive_, which was cleared first.
        g_signal_handlers_disconnect_by_data(view_, this);
        webkit_web_view_stop_loading(view_);
        gtk_widget_destroy(window_);
        GlibPump::shared().kick();
    }

    void loadURL(const std::string& url) override
    {
        webkit_web_view_load_uri(view_, url.c_str());
        GlibPump::shared().kick();
    }

    void loadHTML(const std::string& html, const std::string& baseURL) override
    {
        // An about: address or one the host does not accept is replaced by null, so the document
        // is loaded without that base.
        bool usable = gWebEngineHost->isLoadableURL(baseURL) && baseURL.rfind("about:", 0) != 0;
        webkit_web_view_load_html(view_, html.c_str(), usable ? baseURL.c_str() : nullptr);
        GlibPump::shared().kick();
    }

    // The result arrives later through `completion`: the value as text, an empty text for
    // undefined or null, or an error if the script failed. The completion is dropped if the page
    // is gone by the time the engine answers.
    void evaluateScript(const std::string& script, ScriptCompletion completion) override
    {
        struct Pending {
            std::weak_ptr<bool> alive;
            ScriptCompletion completion;
        };
        // Owned by the engine's callback, which takes it into a unique_ptr on its first line and
        // so frees it on every path.
        auto* pending = new Pending{alive_, std::move(completion)};
        webkit_web_view_evaluate_javascript(
            view_, script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Pending> p(static_cast<Pending*>(data));
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
                std::optional<std::string> text;
                std::optional<Error> failure;
                keepScriptContext(value);
                if (value) {
                    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                        char* s = jsc_value_to_string(value);
                        text = s ? s : "";
                        g_free(s);
                    } else {
                        text = "";
                    }
                    g_object_unref(value);
                } else {
                    failure = Error{"WKErrorDomain", 4, error ? error->message : "script failed"};
                }
                if (error)
                    g_error_free(error);
                if (p->alive.expired() || !p->completion)
                    return;
                // Handed to the kit run loop, so the client's code does not run inside the GLib
                // dispatch that delivered the result.
                gWebEngineHost->postToMain(
                    [completion = std::move(p->completion), text, failure] { completion(text, failure); });
            },
            pending);
        GlibPump::shared().kick();
    }

    // Blocks the caller by iterating GLib until the script answers or time runs out. Returns
    // nothing on a timeout or a failed script, and an empty text for undefined or null. Other GLib
    // events are dispatched meanwhile, so the page's signal handlers can run during this call.
    std::optional<std::string> evaluateScriptAndWait(const std::string& script, double timeoutSeconds) override
    {
        struct Result {
            bool done = false;
            std::optional<std::string> text;
        };
        auto result = std::make_shared<Result>();
        // The callback holds its own share of the result: after a timeout this function has
        // returned, yet the engine may still answer and needs somewhere to write.
        auto* holder = new std::shared_ptr<Result>(result);
        webkit_web_view_evaluate_javascript(
            view_, script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr,
            [](GObject* object, GAsyncResult* async, gpointer data) {
                std::unique_ptr<std::shared_ptr<Result>> r(static_cast<std::shared_ptr<Result>*>(data));
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), async, &error);
                keepScriptContext(value);
                if (value) {
                    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                        char* s = jsc_value_to_string(value);
                        (*r)->text = s ? s : "";
                        g_free(s);
                    } else {
                        (*r)->text = "";
                    }
                    g_object_unref(value);
                }
                if (error)
                    g_error_free(error);
                (*r)->done = true;
            },
            holder);
        GlibPump::shared().runUntil([result] { return result->done; }, timeoutSeconds);
        GlibPump::shared().kick();
        return result->done ? result->text : std::nullopt;
    }

    void goBack() override
    {
        webkit_web_view_go_back(view_);
        GlibPump::shared().kick();
    }
    void goForward() override
    {
        webkit_web_view_go_forward(view_);
        GlibPump::shared().kick();
    }
    void reload() override
    {
        webkit_web_view_reload(view_);
        GlibPump::shared().kick();
    }
    void stopLoading() override
    {
        webkit_web_view_stop_loading(view_);
        GlibPump::shared().kick();
    }
    bool canGoBack() const override { return webkit_web_view_can_go_back(view_); }
    bool canGoForward() const override { return webkit_web_view_can_go_forward(view_); }
    bool isLoading() const override { return webkit_web_view_is_loading(view_); }
    std::string title() const override
    {
        const char* t = webkit_web_view_get_title(view_);
        return t ? t : "";
    }
    std::string url() const override
    {
        const char* u = webkit_web_view_get_uri(view_);
        return u ? u : "";
    }
    double estimatedProgress() const override { return webkit_web_view_get_estimated_load_progress(view_); }

    // Takes the size in points and sizes the widget in pixels, then zooms by the same factor so
    // the page lays out at the size in points. For 320 x 480 at scale 1.5 the view is 480 x 720
    // pixels with a zoom of 1.5. A scale of zero or less counts as 1, and neither side drops below
    // one pixel.
    void setViewportSize(Size size, double scale) override
    {
        scale_ = scale > 0 ? scale : 1;
        int w = std::max(1, int(std::lround(size.width * scale_)));
        int h = std::max(1, int(std::lround(size.height * scale_)));
        gtk_widget_set_size_request(GTK_WIDGET(view_), w, h);
        gtk_window_resize(GTK_WINDOW(window_), w, h);
        webkit_web_view_set_zoom_level(view_, scale_);
        GlibPump::shared().kick();
    }

    void requestSnapshot() override
    {
        // One snapshot is taken at a time. However many requests arrive meanwhile, they leave a
        // single mark, and one more snapshot follows the current one, showing the latest state.
        if (snapshotInFlight_) {
            snapshotAgain_ = true;
            return;
        }
        snapshotInFlight_ = true;
        snapshotAgain_ = false;
        // A weak token instead of the page itself, since the page may be destroyed before the
        // engine answers.
        auto* token = new std::weak_ptr<bool>(alive_);
        webkit_web_view_get_snapshot(
            view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::weak_ptr<bool>> alive(static_cast<std::weak_ptr<bool>*>(data));
                GError* error = nullptr;
                cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(object), result, &error);
                if (error)
                    g_error_free(error);
                // The page pointer may be used only after this test. The surface belongs to this
                // callback, so it is destroyed on this path too.
                auto flag = alive->lock();
                if (!flag || !*flag) {
                    if (surface)
                        cairo_surface_destroy(surface);
                    return;
                }
                auto* page = static_cast<GtkPage*>(g_object_get_data(object, "kit-page"));
                std::shared_ptr<Image> image = page ? imageFromSurface(surface, page->scale_) : nullptr;
                if (surface)
                    cairo_surface_destroy(surface);
                if (!page)
                    return;
                page->post([page, image] {
                    // Cleared first, even if no image came of it; otherwise the repeated request
                    // below would only set the mark again and no further snapshot would be taken.
                    page->snapshotInFlight_ = false;
                    if (image && page->client_.didSnapshot)
                        page->client_.didSnapshot(image);
                    if (page->snapshotAgain_)
                        page->requestSnapshot();
                });
            },
            token);
        // The callback finds the page through this entry. Setting it after the call is early
        // enough, because the callback runs from a later dispatch of the context.
        g_object_set_data(G_OBJECT(view_), "kit-page", this);
        GlibPump::shared().kick();
    }

private:
    // Runs `task` on the kit run loop while this page lives.
    void post(std::function<void()> task)
    {
        // The task usually captures the page as a plain pointer, so the flag is tested when the
        // task runs, not when it is posted.
        std::weak_ptr<bool> alive = alive_;
        gWebEngineHost->postToMain([alive, task = std::move(task)] {
            auto flag = alive.lock();
            if (flag && *flag)
                task();
        });
    }

    // Returning TRUE tells the engine that the decision is taken or will come later; FALSE leaves
    // it to the engine's default. Navigations are answered later: the frame script runs first,
    // then decideNavigation() asks the client on the kit run loop.
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data)
    {
        auto* page = static_cast<GtkPage*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // Nothing is downloaded: a response the page cannot show is dropped.
            if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            return FALSE;
        }
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string url = uri ? uri : "";
        WebViewNavigationType navType = navigationType(webkit_navigation_action_get_navigation_type(action));
        bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        // Keeps the decision alive after this handler returns. decideNavigation() releases this
        // reference, once on each path that settles the decision.
        g_object_ref(decision);
        // Which frame started the navigation is not told by the engine; the top document, asked in
        // a script world of our own (the page's scripts cannot change what it sees), tells whether
        // any subframe exists that could have, and its own origin.
        struct Pending {
            GtkPage* page;
            std::weak_ptr<bool> alive;
            WebKitPolicyDecision* decision;
            std::string url;
            WebViewNavigationType navType;
            bool newWindow;
        };
        auto* pending = new Pending{page, page->alive_, decision, url, navType, newWindow};
        static const char kFrameScript[] = "JSON.stringify([window.frames.length, String(location.origin)])";
        webkit_web_view_evaluate_javascript(
            page->view_, kFrameScript, -1, kFrameWorld, nullptr, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Pending> p(static_cast<Pending*>(data));
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
                // Stays like this if the script fails or gives something other than a string, so
                // the client is then told neither a top frame nor an origin.
                WebFrameInfo frame{false, ""};
                if (value) {
                    if (jsc_value_is_string(value)) {
                        char* text = jsc_value_to_string(value);
                        frame = frameInfoFromScript(text ? text : "");
                        g_free(text);
                    }
                    g_object_unref(value);
                }
                if (error)
                    g_error_free(error);
                // Ownership crosses to the run loop as a plain pointer and is taken back into a
                // unique_ptr as soon as the task starts.
                gWebEngineHost->postToMain([p = p.release(), frame]() mutable {
                    std::unique_ptr<Pending> owned(p);
                    decideNavigation(owned->page, owned->alive, owned->decision, owned->url, owned->navType,
                                     owned->newWindow, frame);
                });
            },
            pending);
        GlibPump::shared().kick();
        return TRUE;
    }

    // Asks the client and settles the decision with its answer, which may come at once or later;
    // the navigation waits until then. With the page gone or no client callback set, the
    // navigation is refused.
    static void decideNavigation(GtkPage* page, std::weak_ptr<bool> alive, WebKitPolicyDecision* decision,
                                 std::string url, WebViewNavigationType navType, bool newWindow,
                                 const WebFrameInfo& frame)
    {
        auto flag = alive.lock();
        if (!flag || !*flag || !page->client_.decidePolicy) {
            webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
            GlibPump::shared().kick();
            return;
        }
        // Shared by all copies of the answer callback: only the first answer counts, since a
        // second would release the decision again.
        auto answered = std::make_shared<bool>(false);
        page->client_.decidePolicy(url, navType, frame, [alive, page, decision, url, newWindow, answered](bool allow) {
            if (*answered)
                return;
            *answered = true;
            // The client's consent is not enough: the host must also accept the address.
            bool load = allow && gWebEngineHost->isLoadableURL(url);
            // A request for a new window is always ignored as such. If allowed, its address is
            // loaded into this view below, which raises a policy decision of its own, so the
            // client is asked again for the plain navigation.
            if (!load || newWindow)
                webkit_policy_decision_ignore(decision);
            else
                webkit_policy_decision_use(decision);
            g_object_unref(decision);
            // The answer may come after the page is destroyed. The decision has its own reference
            // and can be settled regardless, but the view may be touched only while the flag
            // holds.
            auto flag = alive.lock();
            // A page that asks for a new window gets the address in this one.
            if (load && newWindow && flag && *flag)
                webkit_web_view_load_uri(page->view_, url.c_str());
            GlibPump::shared().kick();
        });
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* page = static_cast<GtkPage*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            page->failed_ = false;
            page->post([page] {
                if (page->client_.didStartLoad)
                    page->client_.didStartLoad();
            });
        } else if (event == WEBKIT_LOAD_FINISHED) {
            // The engine reports a load as finished after a failure too, so clients get either
            // didFailLoad or didFinishLoad. The flag is read here and not in the posted task,
            // because a new load could have reset it by then.
            if (page->failed_)
                return;
            page->post([page] {
                page->requestSnapshot();
                if (page->client_.didFinishLoad)
                    page->client_.didFinishLoad();
            });
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer data)
    {
        auto* page = static_cast<GtkPage*>(data);
        page->failed_ = true;
        // Converted now, since the GError belongs to the engine and may be gone when the posted
        // task runs.
        Error e = errorFromGError(error);
        page->post([page, e] {
            if (page->client_.didFailLoad)
                page->client_.didFailLoad(e);
        });
        return TRUE; // no engine error page
    }

    // Serves title, progress and address alike. The client is told only that something changed and
    // reads the current values through the getters.
    static void onNotify(GObject*, GParamSpec*, gpointer data)
    {
        auto* page = static_cast<GtkPage*>(data);
        page->post([page] {
            if (page->client_.didChangeState)
                page->client_.didChangeState();
        });
    }

    // No second view is made; onDecidePolicy() and decideNavigation() bring new-window navigations
    // into this one.
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    Client client_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    // Callbacks and posted tasks hold weak copies and use the page only while this can be locked
    // and is true. The destructor sets it to false.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Pixels per point, 1 at least until a size is set; snapshots carry it so the host can tell
    // their size in points.
    double scale_ = 1;
    bool failed_ = false;
    bool snapshotInFlight_ = false;
    bool snapshotAgain_ = false;
};

} // namespace

} // namespace kit

// The entry point, with C linkage and default visibility so it can be looked up by its plain name.
// Returns null if the host's version differs or one of its functions is missing. The host
// structure is kept by pointer and must outlive all use of the module.
extern "C" __attribute__((visibility("default"))) const kit::WebEngineModule* kit_web_engine_module(
    const kit::WebEngineHost* host)
{
    using namespace kit;
    if (!host || host->version != kWebEngineModuleVersion || !host->postToMain || !host->imageFromPixels ||
        !host->warning || !host->isLoadableURL)
        return nullptr;
    gWebEngineHost = host;
    // Built on the first successful call and shared by later ones. Handing out the table does not
    // touch GTK; the set-up waits until one of its functions is called.
    static const WebEngineModule module = [] {
        WebEngineModule m;
        m.isAvailable = [] { return initialise(); };
        m.createPage = [](WebEnginePage::Client client) -> std::unique_ptr<WebEnginePage> {
            if (!initialise())
                return nullptr;
            return std::make_unique<GtkPage>(std::move(client));
        };
        m.runUntil = [](const std::function<bool()>& done, double timeoutSeconds) {
            // Without an engine there are no events to wait for, so the condition is tested once
            // and the timeout is not used.
            if (!initialise())
                return done();
            return GlibPump::shared().runUntil(done, timeoutSeconds);
        };
        return m;
    }();
    return &module;
}
