/*
 * Gives the account screen tests one base fixture and one shared set of includes. The fixture adds
 * only its tag to HostedAppTest, so a derived fixture that overrides TearDown must still call
 * AccountTest::TearDown, which resolves to the inherited one. The using-declarations put the
 * kiv_test helpers into account_test itself, so tests in that namespace can write tapView or Event
 * unqualified.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/AppFixture.h"
#include "tests/support/HostedAppTest.h"
#include "tests/support/ScreenDriver.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQMonitorPointManager.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/Services.h"
#include "sandbox/InProcess.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

#include "Tools/Share/XQShareViewController.h"

namespace account_test {

using kiv_test::Event;
using kiv_test::forEachScreenWidth;
using kiv_test::tapView;
using kiv_test::takeAlert;

// The host fixture (a host window holding a navigation controller, the sandbox on demand with
// member 10001 logged in) for the account screens.
class AccountTest : public kiv_test::HostedAppTest {
protected:
    // Fixtures derived from this one, such as AccountScreensTest and AccountSecurityTest, share
    // this tag unless they override it. The literal has static storage, so the returned pointer
    // stays valid after the fixture is destroyed.
    const char* homeTag() const override { return "account"; }
};

} // namespace account_test
