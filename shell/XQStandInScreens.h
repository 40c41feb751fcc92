#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/users/ATUsersModel.h"
#include "core/XQStandInScreen.h"

// The screens and services of later feature folders that start-up, the tab bar and push routing
// open, each with the operations those call. Each one is a titled blank screen until its own
// folder brings the real class (which then replaces the one here). None is left.


