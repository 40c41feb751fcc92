#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/support/AppFixture.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "sandbox/InProcess.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Window.h"
#include "sandbox/Store.h"

// The application fixture: a fresh app home per test on the virtual clock, with the sandbox server
// (started on demand) and the client pointed at it.
class UtilTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "util"; }
};
