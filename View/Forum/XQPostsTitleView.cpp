/*
 * Shows a title on one line above a mark, as a single button. The label and the mark are made by
 * their getters on first use, so setup, updateTitle and outside callers get the same objects
 * whichever asks first. The title given at creation waits in initialTitle_ until setup writes it
 * to the label; later titles go straight to the label.
 */
#include "View/Forum/XQPostsTitleView.h"

#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

std::shared_ptr<XQPostsTitleView> XQPostsTitleView::initWithTitle(const std::string& title)
{
    return kit::create<XQPostsTitleView>(title);
}

// The width is taken once, from the screen at creation: 375 points give 275.
XQPostsTitleView::XQPostsTitleView(std::string title)
    : kit::Button(kit::Rect{0, 0, kit::Screen::mainScreen().bounds().size.width - 100, 44}),
      initialTitle_(std::move(title))
{}

std::shared_ptr<kit::Label> XQPostsTitleView::topTitleLabel()
{
    if (!topTitleLabel_) {
        topTitleLabel_ = kit::Label::create();
        topTitleLabel_->setNumberOfLines(1);
        topTitleLabel_->setTextAlignment(kit::TextAlignment::center);
        topTitleLabel_->setFont(XQTheme::fontRegular(17));
    }
    return topTitleLabel_;
}

std::shared_ptr<kit::ImageView> XQPostsTitleView::expendImageView()
{
    if (!expendImageView_)
        expendImageView_ = kit::ImageView::createWithImage(kit::Image::named("19_expand"));
    return expendImageView_;
}

void XQPostsTitleView::setup()
{
    kit::Button::setup();
    auto self = shared_from_this();
    addSubview(topTitleLabel());
    addSubview(expendImageView());
    topTitleLabel()->setText(initialTitle_);
    // Taps belong to the button itself.
    topTitleLabel()->setUserInteractionEnabled(false);
    expendImageView()->setUserInteractionEnabled(false);
    kit::makeConstraints(topTitleLabel(), [&](kit::ConstraintMaker& make) {
        // Left edge and width both follow the button, so a long title cannot widen it.
        make.left().equalTo(self);
        make.width().equalTo(self);
        make.top().equalTo(self).offset(4);
    });
    kit::makeConstraints(expendImageView(), [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(self);
        make.bottom().equalTo(self).offset(-5);
    });
}

void XQPostsTitleView::updateTitle(const std::string& title)
{
    topTitleLabel()->setText(title);
}
