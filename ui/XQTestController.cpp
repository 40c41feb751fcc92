/*
 * Lays a red and a black panel side by side in a scroll view, with a button on the red one that
 * jumps to the black one.
 */
#include "ui/XQTestController.h"

#include "kit/base/WeakAction.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

std::shared_ptr<kit::ScrollView> XQTestController::contentScrollView1()
{
    // Made on first use and kept, so viewDidLoad and taped act on the same scroll view.
    if (!contentScrollView1_)
        contentScrollView1_ = kit::create<kit::ScrollView>(view()->bounds());
    return contentScrollView1_;
}

void XQTestController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto scrollView = contentScrollView1();
    view()->addSubview(scrollView);

    auto red = kit::View::create({0, 0, 320, 480});
    red->setBackgroundColor(kit::Color::redColor());
    scrollView->addSubview(red);
    auto black = kit::View::create({320, 0, 320, 480});
    black->setBackgroundColor(kit::Color::blackColor());
    scrollView->addSubview(black);

    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setFrame({100, 100, 100, 100});
    button->setTitle(std::string("heihei"), kit::ControlState::normal);
    // The controller keeps the button alive through its scroll view, so a strong pointer in the
    // action would form an ownership cycle.
    std::weak_ptr<XQTestController> weak = kit::sharedFrom(this);
    button->addTarget(
        kit::weakAction(weak, &XQTestController::taped),
        kit::ControlEvents::touchUpInside);
    scrollView->addSubview(button);

    scrollView->setContentSize({960, kit::Screen::mainScreen().bounds().size.height});
}

void XQTestController::taped()
{
    // 320 is the left edge of the black panel.
    contentScrollView1()->setContentOffset({320, 0});
}
