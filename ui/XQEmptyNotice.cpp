/*
 * Builds the notice of an empty list as one hidden view holding a picture and a label, and returns
 * the view together with the label.
 */
#include "ui/XQEmptyNotice.h"

#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

XQEmptyNotice makeEmptyNotice(const kit::Rect& bounds, const std::string& text, double pictureOffset)
{
    auto empty = kit::View::create(bounds);
    empty->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    empty->setHidden(true);
    auto image = kit::ImageView::createWithImage(kit::Image::named("sell_list_empty"));
    empty->addSubview(image);
    kit::makeConstraints(image, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(empty);
        // A negative offset raises the picture above the middle, a positive one lowers it. The
        // label moves along, because both of its constraints hang on the picture and not on the
        // view.
        make.centerY().equalTo(empty).offset(pictureOffset);
    });
    auto label = kit::Label::create();
    label->setText(text);
    label->setFont(XQTheme::fontRegular(17));
    label->setTextColor(XQTheme::lightGrayText);
    empty->addSubview(label);
    kit::makeConstraints(label, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(std::static_pointer_cast<kit::View>(image));
        make.top().equalTo(kit::bottomAnchor(image)).offset(33);
    });
    return {empty, label};
}
