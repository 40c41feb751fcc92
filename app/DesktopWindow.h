#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScaledScreen.h"

// The desktop face of the program: one SDL window showing the app's frames, scaled to fit the
// desktop, and turning the mouse, the wheel and the keyboard into the app's input. It waits on SDL's
// event queue and wakes for the kit run loop, so an idle program sleeps.
//
// Frames reach the display through the window's surface: the window keeps the screen scaled to its
// pixels (ScaledScreen), brings the changed areas of each frame into it and sends only those
// rectangles to the display server. Everything is sent after an expose, a new surface (a resize)
// or a frame that could not be shown. Where the window has no surface (SDL cannot make one), the
// frames go through an SDL renderer instead, the changed areas uploaded into its texture and the
// whole window presented.
class DesktopWindow final {
public:
    enum class TouchPhase { Began, Moved, Ended };
    enum class Key { Backspace, Return, Tab, Escape, Left, Right, Up, Down, Delete };

    // A frame of the app (32-bit ARGB, native endian: Cairo's ARGB32) with what changed since the
    // last frame handed over, in pixels.
    using Frame = ScaledScreen::Frame;

    // Input, in the app's points.
    std::function<void(TouchPhase, double x, double y)> onTouch;
    std::function<void(double dx, double dy, double x, double y)> onWheel;
    std::function<void(const std::string& text)> onText;
    std::function<void(const std::string& preedit)> onMarkedText;
    std::function<void(Key)> onKey;
    std::function<void(bool focused)> onFocus;
    std::function<void()> onClose;

    // Asked before each wait: whether the app has a changed frame, and then for the frame.
    std::function<bool()> needsFrame;
    std::function<Frame()> renderFrame;

    DesktopWindow();
    ~DesktopWindow();

    // Opens a window for a screen of `pointWidth` x `pointHeight` points at `scale` pixels a point.
    // Returns false (with a reason) when no display can be opened.
    bool open(const std::string& title, int pointWidth, int pointHeight, double scale, std::string& error);

    // Runs until the window closes or quit() is called.
    void run();
    void quit();

    // The frames shown so far (for tests and the start-up benchmark).
    uint64_t framesShown() const { return framesShown_; }
    // Whether frames go through the window's surface (else through a renderer).
    bool presentsThroughSurface() const;
    // The exposes handled so far (each sends the whole window).
    uint64_t exposesHandled() const { return exposes_; }
    // The window rectangles, in its pixels, the last frame sent to the display server.
    const std::vector<ScaledScreen::Rect>& lastPresentedRects() const { return lastPresented_; }

private:
    void handle(const void* event);
    // Shows a new frame; `everything` sends the whole window (an expose).
    void present(bool everything = false);
    void presentThroughSurface(const Frame& frame, bool everything);
    void presentThroughRenderer(const Frame& frame);
    bool openRenderer(std::string& error);
    double toPointsX(int x) const;
    double toPointsY(int y) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
    bool mouseDown_ = false;
    uint64_t framesShown_ = 0;
    uint64_t exposes_ = 0;
    std::vector<ScaledScreen::Rect> lastPresented_;
};
