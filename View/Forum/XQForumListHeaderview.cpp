/*
 * Lays out a section header and forwards a tap on it to a weakly held delegate. The constructor
 * creates the subviews, setup calls setupUI to style and constrain them and then attaches the tap
 * recognizer, whose handler runs taped. The icon image and the title text are not set here and
 * must come from outside through the accessors.
 */
#include "View/Forum/XQForumListHeaderview.h"

#include "kit/ui/Screen.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQForumListHeaderview> XQForumListHeaderview::create(const kit::Rect& frame)
{
    return kit::create<XQForumListHeaderview>(frame);
}

XQForumListHeaderview::XQForumListHeaderview(const kit::Rect& frame)
    : kit::View(frame), iconImageView_(kit::ImageView::create()), titleLabel_(kit::Label::create()),
      arrowImageView_(kit::ImageView::create()), line_(kit::View::create())
{}

void XQForumListHeaderview::setup()
{
    kit::View::setup();
    setupUI();
    // The recognizer belongs to the view, so its closure holds the view weakly to avoid a cycle.
    // Casting an expired pointer gives null, and the tap is then dropped.
    std::weak_ptr<kit::View> weak = weak_from_this();
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<XQForumListHeaderview>(weak.lock()))
            self->taped();
    }));
}

// Does nothing when no delegate was set or when it has already been destroyed.
void XQForumListHeaderview::taped()
{
    if (auto delegate = delegate_.lock())
        delegate->headerTaped();
}

void XQForumListHeaderview::setupUI()
{
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{iconImageView_, titleLabel_, arrowImageView_, line_})
        addSubview(view);
    setBackgroundColor(kit::Color::whiteColor());
    titleLabel_->setFont(XQTheme::fontRegular(13));
    titleLabel_->setTextColor(XQTheme::grayText);
    arrowImageView_->setImage(kit::Image::named("superStarCountArrow"));
    line_->setBackgroundColor(XQTheme::line);

    auto self = shared_from_this();
    auto icon = std::static_pointer_cast<kit::View>(iconImageView_);
    kit::makeConstraints(icon, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(10);
        make.centerY().equalTo(self);
    });
    // The title follows the icon's right edge, so its start shifts with the icon's width. Neither
    // view is given a size here, and the title has no right limit that would keep it clear of the
    // arrow.
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(icon)).offset(3);
        make.centerY().equalTo(self);
    });
    kit::makeConstraints(arrowImageView_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-10);
        make.centerY().equalTo(self);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self);
        make.bottom().equalTo(self);
        // The width comes from the screen and not from this view, so the hairline does not depend
        // on the frame passed to create.
        make.width().equalTo(kit::Screen::mainScreen().bounds().size.width);
        make.height().equalTo(0.5);
    });
}
