#pragma once

#include <string>

#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

// A test double for a screen of another feature: a blank white screen whose centre label names it,
// keeping the parameters its opener handed in. A test registers it with the screen router under the
// class name whose opening it checks, so the opener's push is seen without the real screen loading.
class NamedScreen : public kit::ViewController {
public:
    const std::string& screenName() const { return name_; }
    const kit::Json& screenParameters() const { return parameters_; }

protected:
    friend class kit::Creation;
    explicit NamedScreen(std::string name, kit::Json parameters = kit::Json::object())
        : name_(std::move(name)), parameters_(std::move(parameters))
    {}

    void viewDidLoad() override
    {
        kit::ViewController::viewDidLoad();
        auto root = view();
        root->setBackgroundColor(kit::Color::whiteColor());
        auto label = kit::Label::create();
        label->setText(name_);
        label->setTextAlignment(kit::TextAlignment::center);
        label->setFrame(kit::Rect{0, root->bounds().size.height / 2 - 20, root->bounds().size.width, 40});
        label->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleTopMargin |
                                   kit::Autoresizing::flexibleBottomMargin);
        root->addSubview(label);
    }

private:
    std::string name_;
    kit::Json parameters_;
};
