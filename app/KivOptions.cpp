/*
 * Turns the command line into a KivOptions, or into an error text and no options. The parser walks
 * the arguments once from left to right and stops at the first bad one. Repeating a single-value
 * option keeps the last value, while --push gathers its values in order.
 */
#include "app/KivOptions.h"

#include <set>

std::string KivOptions::usage()
{
    return "usage: kiv [--device iphone4s|iphone5|iphone6|iphone6plus] [--server URL] [--home DIR]\n"
           "           [--headless] [--tour FILE] [--shots DIR] [--push JSON] [--sandbox-data DIR]\n"
           "           [--stay]\n"
           "Without --server, kiv starts its sandbox server with sample data on a free loopback port.\n"
           "--headless runs without a window (give --tour to do something); --stay keeps the window\n"
           "open after a tour.\n";
}

std::optional<KivOptions> parseKivOptions(const std::vector<std::string>& args, std::string& error)
{
    static const std::set<std::string> devices = {"iphone4s", "iphone5", "iphone6", "iphone6plus"};
    KivOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i onto it, so the loop's own step then
        // passes over it: with --home at index 0 and its value at 1, parsing goes on at 2. A
        // missing or empty value is an error.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later in the line still fails the whole
            // parse.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--stay") {
            options.quitAfterTour = false;
        } else if (arg == "--device") {
            if (!value(v))
                return std::nullopt;
            if (!devices.count(v)) {
                error = "unknown device \"" + v + "\"";
                return std::nullopt;
            }
            options.device = v;
        } else if (arg == "--server") {
            if (!value(v))
                return std::nullopt;
            // Searching backwards from position 0 can match only at the start of the text. The
            // comparison is case-sensitive.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--server needs an http:// or https:// URL";
                return std::nullopt;
            }
            // Each trailing slash is dropped, so a URL ending in "/api//" is stored ending in
            // "/api".
            while (!v.empty() && v.back() == '/')
                v.pop_back();
            options.server = v;
        } else if (arg == "--home") {
            if (!value(v))
                return std::nullopt;
            options.home = v;
        } else if (arg == "--tour") {
            if (!value(v))
                return std::nullopt;
            options.tour = v;
        } else if (arg == "--shots") {
            if (!value(options.shots))
                return std::nullopt;
        } else if (arg == "--push") {
            if (!value(v))
                return std::nullopt;
            // The text is kept as given: malformed JSON does not fail the parse.
            options.pushPayloads.push_back(v);
        } else if (arg == "--sandbox-data") {
            if (!value(options.sandboxData))
                return std::nullopt;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}
