#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The desktop face of the program: one SDL window showing the app's frames, scaled to fit the
// desktop, and turning the mouse, the wheel and the keyboard into the app's input. It waits on SDL's
// event queue and wakes for the kit run loop, so an idle program sleeps.
class DesktopWindow final {
public:
    enum class TouchPhase { Began, Moved, Ended };
    enum class Key { Backspace, Return, Tab, Escape, Left, Right, Up, Down, Delete };

    struct Frame {
        const uint8_t* pixels = nullptr; // 32-bit ARGB, native endian (Cairo's ARGB32)
        int width = 0, height = 0, stride = 0;
        // What changed since the last frame handed over, in pixels; every pixel when `whole`.
        struct Area {
            int x = 0, y = 0, width = 0, height = 0;
        };
        bool whole = true;
        std::vector<Area> changed;
    };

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

private:
    void handle(const void* event);
    void present();
    double toPointsX(int x) const;
    double toPointsY(int y) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
    bool mouseDown_ = false;
    uint64_t framesShown_ = 0;
};
