/*
 * Lays out a row's value text and its optional update dot, both ending 35 points from the right
 * edge. The dot comes from XQDotService on first use, and the service sets whether it shows at
 * that moment.
 */
#include "Controller/Base/XQNumCell.h"

#include "Controller/Base/XQDotService.h"
#include "kit/ui/Label.h"

XQNumCell::XQNumCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier))
{
}

void XQNumCell::setup()
{
    kit::TableViewCell::setup();
    numLabel_ = kit::Label::create();
    numLabel_->setFont(kit::Font::systemFont(14));
    numLabel_->setTextColor(kit::Color::fromRGB255(170, 170, 187));
    contentView()->addSubview(numLabel_);
}

std::shared_ptr<kit::View> XQNumCell::redDotView()
{
    if (!redDotView_)
        redDotView_ = XQDotService::sharedInstance().registerUpdateVersion(kUpdateDotKey, 10);
    return redDotView_;
}

void XQNumCell::fillModel(const std::string& text)
{
    numLabel_->setText(text);
    // Tests the member, not redDotView(), which would register a dot for a row that never asked
    // for one.
    if (redDotView_)
        redDotView_->setHidden(true);
    setNeedsLayout();
}

void XQNumCell::openRedDotForNewVersion()
{
    auto dot = redDotView();
    if (dot && !dot->superview())
        addSubview(dot);
    setNeedsLayout();
}

void XQNumCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    double width = bounds().width();
    double height = bounds().height();
    auto size = numLabel_->intrinsicContentSize();
    // In a row 320 wide, a text 40 wide starts at 245 and the dot at 275; both end at 285.
    numLabel_->setFrame({width - 35 - size.width, (height - size.height) / 2, size.width, size.height});
    if (redDotView_ && redDotView_->superview())
        redDotView_->setFrame({width - 35 - 10, (height - 10) / 2, 10, 10});
}
