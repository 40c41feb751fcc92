#include "app/DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "kit/base/RunLoop.h"

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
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
        const double wait = kit::RunLoop::main().secondsUntilNextTimer();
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
        present();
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
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            present();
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

void DesktopWindow::present()
{
    if (!impl_ || !renderFrame)
        return;
    Frame frame = renderFrame();
    if (!frame.pixels || frame.width != impl_->pixelWidth || frame.height != impl_->pixelHeight) {
        impl_->textureFilled = false; // this frame's changes never reach the texture
        return;
    }
    // The texture keeps the last frame: only the changed pixels are uploaded, unless the texture
    // was never filled or a frame was missed.
    if (frame.whole || !impl_->textureFilled) {
        SDL_UpdateTexture(impl_->texture, nullptr, frame.pixels, frame.stride);
    } else {
        for (const auto& area : frame.changed) {
            const int x0 = std::clamp(area.x, 0, frame.width), y0 = std::clamp(area.y, 0, frame.height);
            const int x1 = std::clamp(area.x + area.width, 0, frame.width);
            const int y1 = std::clamp(area.y + area.height, 0, frame.height);
            if (x1 <= x0 || y1 <= y0)
                continue;
            const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
            SDL_UpdateTexture(impl_->texture, &rect, frame.pixels + ptrdiff_t(y0) * frame.stride + ptrdiff_t(x0) * 4,
                              frame.stride);
        }
    }
    impl_->textureFilled = true;
    SDL_RenderClear(impl_->renderer);
    SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
    SDL_RenderPresent(impl_->renderer);
    ++framesShown_;
}
