#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/users/ATUsersModel.h"
#include "core/XQStandInScreen.h"

// The screens and services of later feature folders that start-up, the tab bar and push routing
// open, each with the operations those call. Each one is a titled blank screen until its own
// folder brings the real class (which then replaces the one here).

// The message centre on one of its three pages (0 notices, 1 replies, 2 private chats).
class XQMessageViewController : public XQStandInScreen {
public:
    void selectPage(int page) { selectedPage = page; }
    int selectedPage = 0;
    bool isSweepBackDisabled = false;

protected:
    friend class kit::Creation;
    XQMessageViewController() : XQStandInScreen("XQMessageViewController") {}
};

