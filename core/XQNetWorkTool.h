#pragma once

// The reachability monitor lives with the shared module services.
#include "Util/XQNetWorkTool.h"
