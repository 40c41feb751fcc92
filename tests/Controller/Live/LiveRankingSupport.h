#pragma once

#include <memory>

#include "tests/support/ScreenDriver.h"

#include "Controller/Live/XQLiveHeaderController.h"
#include "Controller/Live/XQLiveRoomMode.h"
#include "Util/VexorConstants.h"
#include "kit/base/RunLoop.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Button.h"
#include "kit/ui/Window.h"

namespace live_test {

// Taps the header's coin total. The room's information panel covers it until the video plays or
// the member taps the panel away, as the member then does.
inline bool tapCoinTotal(const std::shared_ptr<kit::Window>& window, XQLiveHeaderController& header)
{
    auto coins = header.audienceNumView();
    window->layoutIfNeeded();
    auto hit = window->hitTest(coins->convertPoint(coins->bounds().center(), nullptr));
    if (hit != coins) {
        kit::testing::tapAt(window, {kScreenSize().width / 4, liveVideoHeight() - 60});
        kit::RunLoop::main().runUntilIdle();
        kit::testing::settleAnimations();
    }
    return kiv_test::tapView(coins);
}

} // namespace live_test
