#include "Controller/Forum/XQForumMainViewController.h"

#include "Util/VexorConstants.h"
#include "kit/ui/Label.h"
#include "core/XQTheme.h"

std::shared_ptr<XQForumMainViewController> XQForumMainViewController::init()
{
    return kit::create<XQForumMainViewController>();
}

void XQForumMainViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::fromRGB255(239, 239, 244));
    label_ = kit::Label::create();
    label_->setText("XQForumMainViewController");
    label_->setFont(kit::Font::systemFont(15));
    label_->setTextColor(XQTheme::lightGrayText);
    label_->setTextAlignment(kit::TextAlignment::center);
    label_->setFrame({0, 0, view()->bounds().size.width, view()->bounds().size.height});
    label_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    view()->addSubview(label_);
}
