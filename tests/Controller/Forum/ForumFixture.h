#pragma once

#include "tests/support/AppFixture.h"
#include "tests/support/HostedAppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TrendBuilders.h"

namespace forum_test {

// The host fixture with the features registered as the program does at launch, and the builders
// of the trends and pictures a topic's posts carry.
class ForumTest : public kiv_test::FeaturesHostedTest, public kiv_test::TrendBuilders {
protected:
    const char* homeTag() const override { return "forum"; }
};

// The same with the sandbox's storage as the upload host, for the posts a member writes.
class ForumUploadTest : public kiv_test::UploadingHostedTest, public kiv_test::TrendBuilders {
protected:
    const char* homeTag() const override { return "forum"; }
};

} // namespace forum_test
