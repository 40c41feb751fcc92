#pragma once

#include "ui/XQViewController.h"

// The identify tips screen (the "鉴定秘籍" article list) as far as the in-app web screen opens it:
// a titled blank screen until the identify folder brings the real one.
class XQIdentifyCheatsController : public XQViewController {
protected:
    friend class kit::Creation;

    void viewDidLoad() override;
};
