#pragma once

#include <string>

#include "kit/ui/ViewController.h"

// A blank white screen whose centre label names it (screenshots and the test driver find it). It
// stands for a screen of a feature folder not built yet; the screen router (core/ScreenRouter.h)
// hands one out for a class no feature has registered.
class XQStandInScreen : public kit::ViewController {
public:
    const std::string& standInName() const { return name_; }

protected:
    friend class kit::Creation;
    explicit XQStandInScreen(std::string name) : name_(std::move(name)) {}

    void viewDidLoad() override;

private:
    std::string name_;
};
