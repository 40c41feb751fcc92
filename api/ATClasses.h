#pragma once

// Every model and result class of the API layer, registered with the class registry at once.
// Facades register their own group on first use; the program calls this at launch so that records
// archived by an earlier run (named caches hold class names) can be read before any request of
// their group has been sent.
class ATClasses final {
public:
    static void registerAll();
};
