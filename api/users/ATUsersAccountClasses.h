#pragma once

// The account, social-graph and member-side group's models and results, registered with the class
// registry so that each is found by its name. Idempotent; the request client also registers a
// result on its first request.
struct ATUsersAccountClasses final {
    static void registerAll();
};
