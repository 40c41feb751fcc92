/*
 * Builds preconfigured labels and image views for cells; the title and small labels both start
 * from genLabel, so a change there reaches both.
 */
#include "ui/XQTableViewCell.h"

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "core/XQTheme.h"

XQTableViewCell::XQTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier))
{}

std::shared_ptr<kit::Label> XQTableViewCell::genLabel()
{
    auto label = kit::create<kit::Label>();
    label->setClipsToBounds(true);
    // An opaque white background shows as a white box on a cell of another colour, unless the
    // caller changes it.
    label->setBackgroundColor(kit::Color::whiteColor());
    return label;
}

std::shared_ptr<kit::Label> XQTableViewCell::genTitleLabel()
{
    auto label = genLabel();
    label->setNumberOfLines(2);
    label->setFont(kit::Font::systemFont(15));
    return label;
}

std::shared_ptr<kit::Label> XQTableViewCell::genLittleLabel()
{
    auto label = genLabel();
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(XQTheme::lightGrayText);
    return label;
}

std::shared_ptr<kit::ImageView> XQTableViewCell::genImageView()
{
    auto imageView = kit::create<kit::ImageView>();
    // The placeholder stays until the caller sets another image.
    imageView->setImage(kit::Image::named("news_default"));
    imageView->setContentMode(kit::ContentMode::scaleAspectFill);
    // Aspect fill scales a picture until it covers the view, so the overflow has to be clipped.
    imageView->setClipsToBounds(true);
    return imageView;
}
