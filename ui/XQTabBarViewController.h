#pragma once

#include <cstdint>

#include "kit/ui/TabBarController.h"

// The tab bar controller of the four tabs; the application core fills it. Orientation is the
// selected tab's answer.
class XQTabBarViewController : public kit::TabBarController {
public:
    uint32_t supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

protected:
    friend class kit::Creation;
};
