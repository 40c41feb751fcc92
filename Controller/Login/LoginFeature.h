#pragma once

// The login feature's front door, called once at start-up: the login screens other features open
// (the guest login box of a trend page): the login by number and password, the Tavu account login
// and the registration by SMS code, each made as its plain initialiser makes it.
namespace LoginFeature {

void registerFeature();

} // namespace LoginFeature
