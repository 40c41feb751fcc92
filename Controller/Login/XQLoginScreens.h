#pragma once

// Registers the login screens that other features open by name (the guest login box of a trend
// page): the login by number and password, the Tavu account login and the registration by SMS code,
// each made as its plain initialiser makes it.
void registerLoginScreens();
