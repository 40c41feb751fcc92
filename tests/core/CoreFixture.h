#pragma once

#include "tests/support/AppFixture.h"

#include "api/ATClasses.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQHttpManager.h"
#include "kit/base/Files.h"
#include "kit/base/UserDefaults.h"

// The application fixture (a fresh app home on the virtual clock, every shared instance reset,
// the sandbox on demand) with the model classes registered as the application does at launch.
class CoreTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "core"; }

    void SetUp() override
    {
        AppTest::SetUp();
        ATClasses::registerAll();
    }
};
