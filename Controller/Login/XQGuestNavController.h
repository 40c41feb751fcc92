#pragma once

#include "ui/XQNavigationController.h"

// The navigation controller of the guest screens. It adds nothing to its base; its class marks the
// guest flow, so the application delegate presents no second one while it is up.
class XQGuestNavController : public XQNavigationController {
protected:
    friend class kit::Creation;
};
