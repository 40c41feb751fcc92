#pragma once

#include <string>

#include "kit/base/Json.h"
#include "kit/ui/ViewController.h"

// A blank white screen whose centre label names it (screenshots and the test driver find it). It
// stands for a screen of a feature folder not built yet; the screen router (core/ScreenRouter.h)
// hands one out for a class no feature has registered, keeping the opener's parameters for the
// screen that will replace it.
class XQStandInScreen : public kit::ViewController {
public:
    const std::string& standInName() const { return name_; }
    const kit::Json& standInParameters() const { return parameters_; }

protected:
    friend class kit::Creation;
    explicit XQStandInScreen(std::string name, kit::Json parameters = kit::Json::object())
        : name_(std::move(name)), parameters_(std::move(parameters))
    {}

    void viewDidLoad() override;

private:
    std::string name_;
    kit::Json parameters_;
};
