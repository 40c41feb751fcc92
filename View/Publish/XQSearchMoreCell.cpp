/*
 * Shows a magnifier, a title holding the searched text and a thin bottom line in a table row.
 * setup creates the subviews without final frames, setSearchText only changes the title, and
 * layoutSubviews works out the frames from the content view's bounds.
 */
#include "View/Publish/XQSearchMoreCell.h"

#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

std::shared_ptr<XQSearchMoreCell> XQSearchMoreCell::create()
{
    return kit::create<XQSearchMoreCell>();
}

void XQSearchMoreCell::setup()
{
    XQTableViewCell::setup();
    iconView_ = kit::ImageView::createWithImage(kit::Image::named("icon_search_big"));
    contentView()->addSubview(iconView_);
    titleLabel_ = kit::Label::create({});
    titleLabel_->setFont(kit::Font::systemFont(15));
    titleLabel_->setTextColor(XQTheme::black);
    contentView()->addSubview(titleLabel_);
    lineView_ = kit::View::create({});
    lineView_->setBackgroundColor(XQTheme::line);
    contentView()->addSubview(lineView_);
}

void XQSearchMoreCell::setSearchText(const std::string& text)
{
    titleLabel_->setText("   搜索“" + text + "”相关的用户");
}

void XQSearchMoreCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Rect b = contentView()->bounds();
    // Without an image the icon still takes 22 by 22, so the title starts at 15 + 22 = 37.
    kit::Size icon = iconView_->image() ? iconView_->image()->size() : kit::Size{22, 22};
    iconView_->setFrame({15, (b.size.height - icon.height) / 2, icon.width, icon.height});
    double x = 15 + icon.width;
    // Clamped so that a row narrower than x + 10 gives width 0, not a negative one.
    titleLabel_->setFrame({x, 0, std::max(0.0, b.size.width - x - 10), b.size.height});
    lineView_->setFrame({0, b.size.height - 0.5, kit::Screen::mainScreen().bounds().size.width, 0.5});
}
