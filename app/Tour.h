#pragma once

#include <optional>
#include <string>
#include <vector>

// A tour script: one step a line; a line starting with '#', or a lone '#' word, opens a comment.
//   clock YYYY-MM-DD HH:MM       the program's clock (and its embedded sandbox's) starts at that
//                                moment (UTC) instead of now, so the walk shows the same dates and
//                                times on every day; the tour's first step only
//   wait SECONDS                 let the app run for a while
//   tap "TEXT" | tap #ID | tap X,Y
//   longpress "TEXT" | longpress #ID | longpress X,Y
//   drag X1,Y1 X2,Y2 [SECONDS]   a one-finger drag (default 0.3 s)
//   swipeback                    a left-edge swipe (the navigation pop gesture)
//   type "TEXT"                  text typed into the first responder
//   clear                        the text field being edited is emptied, as by backspace presses
//   return                       the return key pressed in the text field being edited
//                                (a field that comes filled in, the last login's number say)
//   shot NAME                    a screenshot NAME.png in the shots folder
//   expect "TEXT" [COUNT]        fails the tour unless TEXT is on screen (a toast's text included);
//                                with COUNT, unless exactly COUNT views show it unhidden by an
//                                opaque view in front (0: none; a screen under another is not seen)
//   waitfor "TEXT" [SECONDS]     lets the app run until TEXT is on screen; fails after SECONDS (10)
//   settle [SECONDS]             lets the app run until it is quiet: every request answered, nothing
//                                queued or running in the background, running animations ended
//                                (what a screen shows once its pictures are in); fails when a wait
//                                runs past SECONDS (60) of real time
//   Headless, in a tour with a clock step, a waitfor that saw its text and a settle then run on to
//   the next 10 s since the tour's start, so a wait that took longer or shorter in real time
//   moves no later time.
//   quiet [SECONDS]              lets the app run until it is quiet (every request answered and
//                                its answer handled, pictures shown, nothing queued in the
//                                background); fails after SECONDS (60)
//   fault KIND[:PATH] [SECONDS]  the embedded sandbox answers PATH (every path without one) with the
//                                fault KIND (kiv-sandbox --fault), after SECONDS; "fault none" ends it
//   memorywarning                the app receives a memory warning (its caches empty), as when the
//                                process passes its memory bound
//   relaunch                     the app quits as on a normal quit and starts again on the same home
//                                (what a member sees at the next start: a boot picture fetched by
//                                the first start shows on the launch screen)
struct TourStep {
    enum class Kind {
        Wait,
        Tap,
        LongPress,
        Drag,
        SwipeBack,
        Type,
        Clear,
        Return,
        Shot,
        Expect,
        WaitFor,
        Settle,
        Quiet,
        Fault,
        Relaunch,
        MemoryWarning,
        Clock
    };
    enum class Target { None, Text, Identifier, Point };

    Kind kind = Kind::Wait;
    Target target = Target::None;
    std::string text;      // the text, identifier or shot name
    double x = 0, y = 0;   // a point, or a drag's start
    double x2 = 0, y2 = 0; // a drag's end
    double seconds = 0;    // wait and drag duration, waitfor, settle and quiet limit, fault delay (-1: the kind's)
    double at = 0;         // a clock step's moment, seconds since 1970
    int count = -1;        // expect: how many views show the text (-1: at least one)
    int line = 0;
};

// Parses a whole script; on an error returns nullopt with "line N: ..." in `error`.
std::optional<std::vector<TourStep>> parseTour(const std::string& script, std::string& error);

// The moment a tour's clock step sets (its first step), if it has one.
std::optional<double> tourClockStart(const std::vector<TourStep>& steps);
