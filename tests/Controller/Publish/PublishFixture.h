#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/HostedAppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TrendBuilders.h"

#include "Tools/Compose/XQUploadController.h"
#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "kit/net/UploadManager.h"
#include "sandbox/InProcess.h"
#include "shell/KivAppDelegate.h"

namespace publish_test {

// The host fixture with the features registered, the sandbox's storage as the upload host, the
// storage requests and stored files read back, and the builders of pictures to publish.
class PublishTest : public kiv_test::UploadingHostedTest, public kiv_test::TrendBuilders {
protected:
    const char* homeTag() const override { return "publish"; }
};

} // namespace publish_test
