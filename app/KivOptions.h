#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of `kiv`.
struct KivOptions {
    std::string device = "iphone6";    // iphone4s, iphone5, iphone6, iphone6plus
    std::optional<std::string> server; // an API server; without it the sandbox runs in-process
    std::optional<std::string> home;   // the app's home folder (else KIV_HOME, else ~/.local/share/kiv)
    bool headless = false;
    std::optional<std::string> tour;       // a tour script to run (headless or in the window)
    std::string shots = "shots";           // where a tour's screenshots go
    std::vector<std::string> pushPayloads; // JSON payloads delivered as remote notifications
    std::string sandboxData;               // the sandbox's sample-data folder
    bool quitAfterTour = true;
    bool help = false;

    static std::string usage();
};

// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<KivOptions> parseKivOptions(const std::vector<std::string>& args, std::string& error);
