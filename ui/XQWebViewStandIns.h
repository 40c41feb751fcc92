#pragma once

#include "ui/XQViewController.h"

// The identify tips screen (the "鉴定秘籍" article list) as far as the in-app web screen opens it
// where no screen is registered under "XQIdentifyCheatsController" (the identify feature registers
// the real one): a titled blank screen.
class XQIdentifyCheatsStandIn : public XQViewController {
protected:
    friend class kit::Creation;

    void viewDidLoad() override;
};
