#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Tour.h"

class ScreenCompositor;

// Runs a tour against the running application. Time is the kit clock: in a headless run it is
// virtual and moves in frames of 1/60 s while real time passes for the network, so a tour's waits
// last as long as they say and animations settle exactly.
class TourRunner final {
public:
    // Switches a fault of the server on (see the tour's "fault" step); false with the reason.
    using FaultSwitch = std::function<bool(const std::string& spec, double delay, std::string& error)>;
    // Quits the app and launches it again (the tour's "relaunch" step).
    using Relauncher = std::function<void()>;

    TourRunner(ScreenCompositor& compositor, std::string shotsFolder, FaultSwitch faultSwitch = {},
               Relauncher relauncher = {});

    // Runs every step; false at the first failing step, with the reason in error().
    bool run(const std::vector<TourStep>& steps);
    const std::string& error() const { return error_; }
    const std::vector<std::string>& shots() const { return shots_; }

    // Lets the app run for `seconds`, frame by frame.
    static void wait(double seconds);

private:
    bool runStep(const TourStep& step);
    bool waitUntilQuiet(double seconds);

    ScreenCompositor& compositor_;
    std::string shotsFolder_;
    FaultSwitch faultSwitch_;
    Relauncher relauncher_;
    std::string error_;
    std::vector<std::string> shots_;
    double start_ = 0;    // the clock at the tour's start
    bool onGrid_ = false; // a fixed clock's tour: waits end on kStepGrid (TourRunner.cpp)
};
