#pragma once

// The notice group's models and results, registered with the class registry so that each is found
// by its name. Idempotent; every facade of the group registers it before its first request.
struct ATNoticeClasses final {
    static void registerAll();
    // Registers the group once and gives `resultClass` back: what a facade names its result by.
    static const char* registered(const char* resultClass);
};
