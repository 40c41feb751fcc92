#include "shell/XQStandInScreens.h"

#include <mutex>

#include "core/KQUserManager.h"

