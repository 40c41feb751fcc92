/*
 * Draws a clock-in summary tile in one of two forms fixed at construction by isSmall_. The
 * accessors create a part on first use; setup calls those of its own form and adds the parts to
 * the tile. fillClockIn then writes texts and pictures into the same parts and asks for a new
 * layout, because layoutSubviews places the labels by the size of their text. Setup, layout and
 * fill branch on the same flag and have to be changed together.
 */
#include "View/Base/XQClockInTextView.h"

#include <algorithm>

#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kIconSide = 23;

// Matches one exact portrait size in points. The same screen reported as 736 x 414 does not match.
bool isLargePhone()
{
    auto size = kit::Screen::mainScreen().bounds().size;
    return size.width == 414 && size.height == 736;
}

} // namespace

std::shared_ptr<XQClockInTextView> XQClockInTextView::initWithSmall(bool small)
{
    return kit::create<XQClockInTextView>(small);
}

XQClockInTextView::XQClockInTextView(bool small) : kit::View(kit::Rect{}), isSmall_(small)
{
    if (small)
        contentFontsize_ = 8;
}

// Creates the view on first call and returns the same one afterwards. A call for a part of the
// other form makes a view that setup has not added to the tile, so it would not appear.
const std::shared_ptr<kit::ImageView>& XQClockInTextView::iconImageView()
{
    if (!iconImageView_)
        iconImageView_ = kit::ImageView::create();
    return iconImageView_;
}

const std::shared_ptr<kit::ImageView>& XQClockInTextView::backView()
{
    if (!backView_) {
        backView_ = kit::ImageView::create();
        backView_->setContentMode(kit::ContentMode::scaleAspectFill);
        // Aspect fill scales the picture until it covers the view, so without clipping the
        // overhang would draw outside the tile.
        backView_->setClipsToBounds(true);
    }
    return backView_;
}

const std::shared_ptr<kit::Label>& XQClockInTextView::totalSmallLabel()
{
    if (!totalSmallLabel_) {
        totalSmallLabel_ = kit::Label::create();
        totalSmallLabel_->setNumberOfLines(1);
        totalSmallLabel_->setClipsToBounds(true);
        totalSmallLabel_->setTextColor(XQTheme::lightGrayText);
    }
    return totalSmallLabel_;
}

const std::shared_ptr<kit::Label>& XQClockInTextView::totalLabel()
{
    if (!totalLabel_) {
        totalLabel_ = kit::Label::create();
        totalLabel_->setNumberOfLines(1);
        totalLabel_->setTextColor(XQTheme::grayText);
    }
    return totalLabel_;
}

const std::shared_ptr<kit::Label>& XQClockInTextView::constantLabel()
{
    if (!constantLabel_) {
        constantLabel_ = kit::Label::create();
        constantLabel_->setNumberOfLines(1);
        constantLabel_->setFont(XQTheme::fontLight(25));
        constantLabel_->setTextColor(XQTheme::black);
    }
    return constantLabel_;
}

const std::shared_ptr<kit::Label>& XQClockInTextView::contentLabel()
{
    if (!contentLabel_) {
        contentLabel_ = kit::Label::create();
        contentLabel_->setNumberOfLines(1);
        contentLabel_->setTextAlignment(kit::TextAlignment::center);
        contentLabel_->setTextColor(XQTheme::black);
    }
    return contentLabel_;
}

void XQClockInTextView::setup()
{
    kit::View::setup();
    setBackgroundColor(kit::Color::whiteColor());
    layer().setBorderWidth(0.5);
    layer().setBorderColor(kit::Color::fromHex(0xABAABC));
    layer().setCornerRadius(1.5);
    setNeedsLayout();
    if (isSmall_) {
        totalSmallLabel()->setFont(XQTheme::fontMedium(12));
        addSubview(totalSmallLabel());
        addSubview(iconImageView());
        return;
    }
    contentLabel()->setFont(XQTheme::fontRegular(contentFontsize_));
    // numFontsize_ is 10, so the total is set in 11 points on the large phone and 10 elsewhere.
    totalLabel()->setFont(XQTheme::fontLight(numFontsize_ + (isLargePhone() ? 1 : 0)));
    // Added first so that it lies beneath the three labels.
    addSubview(backView());
    addSubview(contentLabel());
    addSubview(constantLabel());
    addSubview(totalLabel());
}

void XQClockInTextView::layoutSubviews()
{
    kit::Rect b = bounds();
    if (isSmall_) {
        // In a tile 60 wide the icon's x is (60 - 23) / 2 = 18.5. It ends at 9 + 23 = 32, which
        // puts the day label's top at 36.
        kit::Rect icon{(b.width() - kIconSide) / 2, 9, kIconSide, kIconSide};
        // The members are used directly here, not through the accessors, so this relies on setup
        // having made this form's parts.
        iconImageView_->setFrame(icon);
        kit::Size days = totalSmallLabel_->intrinsicContentSize();
        totalSmallLabel_->setFrame({(b.width() - days.width) / 2, icon.maxY() + 4, days.width, days.height});
        return;
    }
    backView_->setFrame(b);
    kit::Size count = constantLabel_->intrinsicContentSize();
    kit::Rect countFrame{(b.width() - count.width) / 2, (b.height() - count.height) / 2, count.width, count.height};
    constantLabel_->setFrame(countFrame);
    double title = contentLabel_->intrinsicContentSize().height;
    // The title hangs from the count: its bottom stays 8 above the count's top. In a tile 120
    // high, a count 30 high starts at 45 and a title 15 high at 45 - 8 - 15 = 22. The width is
    // held at 0 for tiles narrower than the two side margins of 10.
    contentLabel_->setFrame({10, countFrame.y() - 8 - title, std::max(0.0, b.width() - 20), title});
    kit::Size total = totalLabel_->intrinsicContentSize();
    totalLabel_->setFrame({(b.width() - total.width) / 2, b.height() - 10 - total.height, total.width, total.height});
}

void XQClockInTextView::fillClockIn(const ATClockInModel& clockIn)
{
    // Both signs must be missing: a record with an id but no title, or a title but no id, is still
    // shown.
    if (clockIn.clockInId == 0 && clockIn.title.empty())
        return; // a record of no clock-in
    if (isSmall_) {
        KQUtil::loadImage(iconImageView(), KQUtil::matchUrl(clockIn.icon, {kIconSide, kIconSide}));
        totalSmallLabel()->setText(std::to_string(clockIn.num) + "天");
    } else {
        // The picture's size is derived from the screen, not from bounds(), so a fill works before
        // the tile has been given a frame. A screen 375 wide gives (375 - 24) / 3 = 117.
        const double side = (kit::Screen::mainScreen().bounds().size.width - 20 - 4) / 3;
        KQUtil::loadImage(backView(), KQUtil::matchUrl(clockIn.backgroundImage, {side, side}));
        totalLabel()->setText("- 累计" + std::to_string(clockIn.usersTotal) + "天 -");
        contentLabel()->setText("\u2033" + clockIn.title + "\u2033");
        // Number and unit share one label in two font sizes, so layoutSubviews can centre them as
        // a single block.
        kit::AttributedString count(std::to_string(clockIn.num),
                                    kit::TextAttributes::make(XQTheme::fontRegular(25), XQTheme::black));
        count.append("  天", kit::TextAttributes::make(XQTheme::fontRegular(11), XQTheme::black));
        constantLabel()->setAttributedText(count);
    }
    setNeedsLayout();
}
