#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/HostedAppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TrendBuilders.h"

#include "Util/VexorConstants.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "kit/base/Dispatch.h"
#include "kit/net/HttpSession.h"
#include "kit/testing/Finder.h"
#include "kit/ui/Previewing.h"
#include "kit/ui/Screen.h"
#include "shell/KivAppDelegate.h"

namespace trends_test {

using kiv_test::forEachScreenWidth;
using kiv_test::tapView;

// The host fixture with the features registered as the program does at launch, and the builders
// of trends and the pictures they carry.
class TrendsTest : public kiv_test::FeaturesHostedTest, public kiv_test::TrendBuilders {
protected:
    const char* homeTag() const override { return "trends"; }
};

} // namespace trends_test
