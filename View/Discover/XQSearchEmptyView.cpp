/*
 * Builds a picture, a message label and a button stacked down the centre line, and passes a press
 * of the button to a weakly held delegate. setup() chains the constraints downwards, the label
 * hanging from the picture's bottom and the button from the label's, so a taller picture pushes
 * both down. The label gets no text here.
 */
#include "View/Discover/XQSearchEmptyView.h"

#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQSearchEmptyView> XQSearchEmptyView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQSearchEmptyView>(frame);
}

XQSearchEmptyView::XQSearchEmptyView(const kit::Rect& frame) : kit::View(frame) {}

void XQSearchEmptyView::setup()
{
    kit::View::setup();
    setBackgroundColor(XQTheme::background);
    auto self = std::static_pointer_cast<kit::View>(shared_from_this());
    imageView_ = kit::ImageView::create();
    imageView_->setImage(kit::Image::named("sell_list_empty"));
    addSubview(imageView_);
    kit::makeConstraints(imageView_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(self).offset(45);
    });
    label_ = kit::Label::create();
    label_->setFont(XQTheme::fontRegular(17));
    label_->setTextColor(XQTheme::grayText);
    addSubview(label_);
    kit::makeConstraints(label_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(kit::bottomAnchor(imageView_)).offset(30);
    });
    button_ = kit::create<kit::Button>();
    button_->setTitle("去创建", kit::ControlState::normal);
    button_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button_->layer().setBorderWidth(0.5);
    button_->layer().setBorderColor(XQTheme::theme);
    button_->layer().setCornerRadius(4);
    button_->setClipsToBounds(true);
    // This view owns the button, so the action refers back to it weakly; a strong reference would
    // be a cycle.
    std::weak_ptr<kit::View> weak = self;
    button_->addTarget(kit::weakAction(weak, &XQSearchEmptyView::enterCreateTopic), kit::ControlEvents::touchUpInside);
    addSubview(button_);
    // The button is the one view with a fixed size; the picture and the label are given a position
    // and no size.
    kit::makeConstraints(button_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.top().equalTo(kit::bottomAnchor(label_)).offset(40);
        make.width().equalTo(120.0);
        make.height().equalTo(40.0);
    });
}

void XQSearchEmptyView::enterCreateTopic()
{
    if (auto delegate = delegate_.lock())
        delegate->emptyViewEnterCreateTopic();
}
