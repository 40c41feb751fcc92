#include "app/DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "kit/base/RunLoop.h"

namespace {

// The time between two frames while the app animates.
constexpr double kFrameSeconds = 1.0 / 60;

} // namespace

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    // The surface road: the window's surface (SDL's), the screen at the window's pixels and an SDL
    // surface over those pixels to copy from.
    SDL_Surface* surface = nullptr;
    bool surfaceLost = false;
    ScaledScreen scaled;
    SDL_Surface* scaledSurface = nullptr;
    // The renderer road.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool textureFilled = false;
    int pixelWidth = 0, pixelHeight = 0;
    double pointWidth = 0, pointHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    Uint32 wakeEvent = 0;
};

DesktopWindow::DesktopWindow() = default;

DesktopWindow::~DesktopWindow()
{
    kit::RunLoop::main().setExternalWake(nullptr);
    if (!impl_)
        return;
    if (impl_->scaledSurface)
        SDL_FreeSurface(impl_->scaledSurface);
    if (impl_->texture)
        SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer)
        SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window)
        SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

bool DesktopWindow::open(const std::string& title, int pointWidth, int pointHeight, double scale, std::string& error)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    impl_ = std::make_unique<Impl>();
    impl_->pointWidth = pointWidth;
    impl_->pointHeight = pointHeight;
    impl_->pixelWidth = static_cast<int>(std::lround(pointWidth * scale));
    impl_->pixelHeight = static_cast<int>(std::lround(pointHeight * scale));

    // One window point per app point, shrunk when the desktop is smaller than the phone.
    double zoom = 1.0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        zoom = std::min({1.0, (usable.h - 40.0) / pointHeight, (usable.w - 20.0) / pointWidth});
    impl_->windowWidth = std::max(1, static_cast<int>(pointWidth * zoom));
    impl_->windowHeight = std::max(1, static_cast<int>(pointHeight * zoom));

    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, impl_->windowWidth,
                                     impl_->windowHeight, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) {
        error = SDL_GetError();
        return false;
    }
    // The window's surface where SDL gives one (it cannot be combined with a renderer), else a
    // renderer. The surface is the video driver's own (X11's shared-memory image), whose update
    // sends the display just the rectangles given: SDL would otherwise back it with a GPU texture,
    // which uploads the area around all of them and presents the whole window. A driver without
    // such a surface gives none, and the renderer road takes over. (SDL_FRAMEBUFFER_ACCELERATION in
    // the environment still decides where it is set.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl_->surface = SDL_GetWindowSurface(impl_->window);
    if (!impl_->surface && !openRenderer(error))
        return false;
    impl_->wakeEvent = SDL_RegisterEvents(1);
    const Uint32 wakeEvent = impl_->wakeEvent;
    kit::RunLoop::main().setExternalWake([wakeEvent] {
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event); // thread-safe
    });
    SDL_StartTextInput();
    return true;
}

bool DesktopWindow::openRenderer(std::string& error)
{
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
    if (!impl_->renderer) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       impl_->pixelWidth, impl_->pixelHeight);
    if (!impl_->texture) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool DesktopWindow::presentsThroughSurface() const
{
    return impl_ && !impl_->renderer;
}

void DesktopWindow::run()
{
    quit_ = false;
    present();
    while (!quit_) {
        kit::RunLoop::main().runUntilIdle();
        if (needsFrame && needsFrame())
            present();
        if (quit_)
            break;
        double wait = kit::RunLoop::main().secondsUntilNextTimer();
        // Still changing right after a frame (an animation runs: its layers are drawn again in
        // every frame until it has ended): the next frame comes a frame's time later, not at the
        // next input or timer.
        if (needsFrame && needsFrame())
            wait = std::min(wait, kFrameSeconds);
        SDL_Event event;
        int got;
        if (std::isinf(wait))
            got = SDL_WaitEvent(&event);
        else
            got = SDL_WaitEventTimeout(&event, std::clamp(static_cast<int>(std::ceil(wait * 1000.0)), 0, 60'000));
        if (!got)
            continue;
        handle(&event);
        while (!quit_ && SDL_PollEvent(&event))
            handle(&event);
    }
}

void DesktopWindow::quit()
{
    quit_ = true;
    kit::RunLoop::main().wakeUp();
    if (impl_) {
        SDL_Event event{};
        event.type = impl_->wakeEvent;
        SDL_PushEvent(&event);
    }
}

double DesktopWindow::toPointsX(int x) const
{
    return x * impl_->pointWidth / impl_->windowWidth;
}
double DesktopWindow::toPointsY(int y) const
{
    return y * impl_->pointHeight / impl_->windowHeight;
}

void DesktopWindow::handle(const void* raw)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    switch (event.type) {
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        impl_->textureFilled = false; // the texture's pixels may be gone
        present(true);
        break;
    case SDL_QUIT:
        if (onClose)
            onClose();
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocus)
            onFocus(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocus)
            onFocus(false);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            present(true);
            ++exposes_;
        }
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            impl_->surfaceLost = true; // SDL makes the window a new surface of the new size

        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && onTouch) {
            mouseDown_ = true;
            onTouch(TouchPhase::Began, toPointsX(event.button.x), toPointsY(event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_ && onTouch)
            onTouch(TouchPhase::Moved, toPointsX(event.motion.x), toPointsY(event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_ && onTouch) {
            mouseDown_ = false;
            onTouch(TouchPhase::Ended, toPointsX(event.button.x), toPointsY(event.button.y));
        }
        break;
    case SDL_MOUSEWHEEL:
        if (onWheel) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            onWheel(event.wheel.x * 20.0, event.wheel.y * 20.0, toPointsX(x), toPointsY(y));
        }
        break;
    case SDL_TEXTINPUT:
        if (onText)
            onText(event.text.text);
        break;
    case SDL_TEXTEDITING:
        if (onMarkedText)
            onMarkedText(event.edit.text);
        break;
    case SDL_KEYDOWN: {
        if (!onKey)
            break;
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: onKey(Key::Backspace); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: onKey(Key::Return); break;
        case SDLK_TAB: onKey(Key::Tab); break;
        case SDLK_ESCAPE: onKey(Key::Escape); break;
        case SDLK_LEFT: onKey(Key::Left); break;
        case SDLK_RIGHT: onKey(Key::Right); break;
        case SDLK_UP: onKey(Key::Up); break;
        case SDLK_DOWN: onKey(Key::Down); break;
        case SDLK_DELETE: onKey(Key::Delete); break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

void DesktopWindow::present(bool everything)
{
    if (!impl_ || !renderFrame)
        return;
    Frame frame = renderFrame();
    if (impl_->renderer)
        presentThroughRenderer(frame);
    else
        presentThroughSurface(frame, everything);
}

void DesktopWindow::presentThroughSurface(const Frame& frame, bool everything)
{
    auto& impl = *impl_;
    if (impl.surfaceLost || !impl.surface) {
        impl.surface = SDL_GetWindowSurface(impl.window);
        impl.surfaceLost = false;
        everything = true;
    }
    if (!impl.surface || !frame.pixels || frame.width != impl.pixelWidth || frame.height != impl.pixelHeight) {
        impl.scaled.invalidate(); // this frame's changes never reach the window
        return;
    }
    SDL_Surface* target = impl.surface;
    if (target->w != impl.scaled.width() || target->h != impl.scaled.height() || !impl.scaledSurface) {
        impl.scaled.resize(target->w, target->h);
        if (impl.scaledSurface)
            SDL_FreeSurface(impl.scaledSurface);
        impl.scaledSurface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(impl.scaled.pixels()), impl.scaled.width(), impl.scaled.height(), 32,
            impl.scaled.stride(), SDL_PIXELFORMAT_ARGB8888);
        if (!impl.scaledSurface) {
            impl.scaled.invalidate();
            return;
        }
        SDL_SetSurfaceBlendMode(impl.scaledSurface, SDL_BLENDMODE_NONE);
        everything = true;
    }
    auto rects = impl.scaled.update(frame);
    if (everything)
        rects = {{0, 0, impl.scaled.width(), impl.scaled.height()}};
    lastPresented_ = rects;
    if (rects.empty()) {
        ++framesShown_; // nothing changed on screen: nothing to send
        return;
    }
    std::vector<SDL_Rect> sent;
    sent.reserve(rects.size());
    for (const auto& r : rects) {
        SDL_Rect rect{r.x, r.y, r.width, r.height};
        SDL_Rect to = rect;
        if (SDL_BlitSurface(impl.scaledSurface, &rect, target, &to) != 0) {
            impl.surfaceLost = true; // try a new surface with everything on the next frame
            impl.scaled.invalidate();
            return;
        }
        sent.push_back(rect);
    }
    if (SDL_UpdateWindowSurfaceRects(impl.window, sent.data(), static_cast<int>(sent.size())) != 0) {
        impl.surfaceLost = true;
        impl.scaled.invalidate();
        return;
    }
    ++framesShown_;
}

void DesktopWindow::presentThroughRenderer(const Frame& frame)
{
    if (!frame.pixels || frame.width != impl_->pixelWidth || frame.height != impl_->pixelHeight) {
        impl_->textureFilled = false; // this frame's changes never reach the texture
        return;
    }
    // The texture keeps the last frame: only the changed pixels are uploaded, unless the texture
    // was never filled or a frame was missed. The whole window is presented.
    if (frame.whole || !impl_->textureFilled) {
        SDL_UpdateTexture(impl_->texture, nullptr, frame.pixels, frame.stride);
    } else {
        for (const auto& area : frame.changedWithin()) {
            const SDL_Rect rect{area.x, area.y, area.width, area.height};
            SDL_UpdateTexture(impl_->texture, &rect,
                              frame.pixels + ptrdiff_t(area.y) * frame.stride + ptrdiff_t(area.x) * 4, frame.stride);
        }
    }
    impl_->textureFilled = true;
    SDL_RenderClear(impl_->renderer);
    SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
    SDL_RenderPresent(impl_->renderer);
    lastPresented_ = {{0, 0, impl_->windowWidth, impl_->windowHeight}};
    ++framesShown_;
}
