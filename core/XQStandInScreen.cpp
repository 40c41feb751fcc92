#include "core/XQStandInScreen.h"

#include "kit/graphics/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

void XQStandInScreen::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::Color::whiteColor());
    auto label = kit::Label::create();
    label->setText(name_);
    label->setTextAlignment(kit::TextAlignment::center);
    // Half the height minus half the label's 40 points: a height of 600 puts the top at 280. The
    // flexible margins keep it centred on resize.
    label->setFrame(kit::Rect{0, root->bounds().size.height / 2 - 20, root->bounds().size.width, 40});
    label->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleTopMargin |
                               kit::Autoresizing::flexibleBottomMargin);
    root->addSubview(label);
}
