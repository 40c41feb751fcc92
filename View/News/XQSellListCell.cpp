/*
 * Builds two kinds of release row, one strung along a vertical timeline and one plain, from a few
 * shared helpers for labels, lines and measuring. In both, setup creates the views, a fill writes
 * texts and picture and requests a layout, and the layout pass does the positioning. The timeline
 * row also keeps a flag for the last row, which is stored by the fill and read by the layout to
 * cut the line short. Most frames are derived from ones set earlier in the same pass, so the
 * statements there cannot be freely reordered.
 */
#include "View/News/XQSellListCell.h"

#include <cmath>

#include "View/Base/XQNewsBaseCell.h"
#include "View/Base/XQNewsLook.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

// Both cells use this for the picture's frame and for the address they request, so layout and
// requested size change together.
constexpr kit::Size kSellCellPicture{80, 50};

// Makes a line from a single-colour image; scale-to-fill stretches it over whatever frame the
// layout gives.
std::shared_ptr<kit::ImageView> sellCellColourLine(kit::Color colour)
{
    auto view = kit::create<kit::ImageView>();
    view->setImage(KQUtil::createImageWithColor(colour));
    view->setContentMode(kit::ContentMode::scaleToFill);
    return view;
}

std::shared_ptr<kit::Label> sellCellPlainLabel(const kit::Font& font, kit::Color colour)
{
    auto label = kit::create<kit::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

// Rounds the measured size up to whole points, so 41.3 becomes 42 and the text is not cut off by a
// fraction.
kit::Size sellCellFitted(const std::shared_ptr<kit::Label>& label, double width)
{
    kit::Size fit = label->sizeThatFits({width, 1000});
    return {std::ceil(fit.width), std::ceil(fit.height)};
}

// The 10 x 10 fallback keeps the position arithmetic working when an image could not be found.
kit::Size sellCellImageSize(const std::shared_ptr<kit::ImageView>& view)
{
    return view->image() ? view->image()->size() : kit::Size{10, 10};
}

} // namespace

// --- XQSellListCell ------------------------------------------------------------------------------

std::shared_ptr<XQSellListCell> XQSellListCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQSellListCell>(style, std::move(reuseIdentifier));
}

void XQSellListCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
}

void XQSellListCell::setupConstraints()
{
    dateLabel_ = sellCellPlainLabel(kit::Font::systemFont(14), kit::Color::fromRGB255(21, 21, 26));
    verticalLine_ = sellCellColourLine(kit::Color::fromRGB255(199, 199, 215));
    timeLineImageView_ = kit::create<kit::ImageView>();
    timeLineImageView_->setImage(kit::Image::named("sell_timeline"));
    titleLabel_ = sellCellPlainLabel(XQNewsLook::face("HelveticaNeue-Medium", 16), kit::Color::fromRGB255(21, 21, 26));
    headerImageView_ = genImageView();
    arrowImageView_ = kit::create<kit::ImageView>();
    arrowImageView_->setImage(kit::Image::named("superStarCountArrow"));
    moneyLabel_ = sellCellPlainLabel(XQNewsLook::face("HelveticaNeue-Thin", 20), kit::Color::fromRGB255(255, 68, 85));
    hintImageView_ = kit::create<kit::ImageView>();
    hintImageView_->setImage(kit::Image::named("sell_remind_list"));
    hintLabel_ = sellCellPlainLabel(XQNewsLook::face("HelveticaNeue-Thin", 16), kit::Color::fromRGB255(170, 170, 187));
    line_ = sellCellColourLine(kit::Color::fromRGB255(235, 235, 240));
    // The vertical line is added before the dot, so the dot is drawn on top of it.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             verticalLine_, timeLineImageView_, dateLabel_, titleLabel_, headerImageView_, arrowImageView_, moneyLabel_,
             hintImageView_, hintLabel_, line_})
        contentView()->addSubview(view);
}

void XQSellListCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Size content = contentView()->bounds().size;
    // 60 + 1 + 18 = 79: the timeline, its thickness and a gap.
    double textX = kTimelineX + 1 + 18;
    kit::Size title = sellCellFitted(titleLabel_, content.width - 15 - textX);
    // The title takes the full width up to the right margin, 375 - 15 - 79 = 281 points; only its
    // height comes from the measurement.
    titleLabel_->setFrame({textX, 11, std::max(0.0, content.width - 15 - textX), title.height});
    kit::Size date = sellCellFitted(dateLabel_, kTimelineX - 15);
    // The day is centred on the title and the dot on the day, so a taller title moves all three
    // together. The day is measured for the 45 points between the left margin and the timeline.
    dateLabel_->setFrame({15, titleLabel_->frame().midY() - date.height / 2, date.width, date.height});
    kit::Size dot = sellCellImageSize(timeLineImageView_);
    // The dot is centred on x = 61, so one 10 points wide starts at 56.
    timeLineImageView_->setFrame({kTimelineX + 0.5 + 0.5 - dot.width / 2, dateLabel_->frame().midY() - dot.height / 2,
                                  dot.width, dot.height});
    // In the last row the line stops at the top of the dot; in the others it runs the full height
    // and meets the line of the next row. This needs the dot's frame from the step above.
    double lineBottom = lastLine_ ? timeLineImageView_->frame().minY() : content.height;
    verticalLine_->setFrame({kTimelineX, 0, 1, std::max(0.0, lineBottom)});
    // With a 20-point title the picture runs from 11 + 20 + 8 = 39 to 89, inside the row's 102
    // points.
    headerImageView_->setFrame({textX, titleLabel_->frame().maxY() + 8, kSellCellPicture.width, kSellCellPicture.height});
    kit::Size arrow = sellCellImageSize(arrowImageView_);
    arrowImageView_->setFrame({content.width - 15 - arrow.width, headerImageView_->frame().midY() - arrow.height / 2,
                               arrow.width, arrow.height});
    double right = headerImageView_->frame().maxX() + 15;
    // The 30 points held back keep the price clear of the arrow at the right edge: 375 - 174 - 30
    // = 171 remain.
    kit::Size price = sellCellFitted(moneyLabel_, content.width - right - 30);
    moneyLabel_->setFrame({right, headerImageView_->frame().minY(), price.width, price.height});
    kit::Size hint = sellCellImageSize(hintImageView_);
    hintImageView_->setFrame({right, moneyLabel_->frame().maxY() + 8, hint.width, hint.height});
    kit::Size count = sellCellFitted(hintLabel_, 200);
    hintLabel_->setFrame({hintImageView_->frame().maxX() + 4, hintImageView_->frame().midY() - count.height / 2,
                          count.width, count.height});
    double lineWidth = kit::Screen::mainScreen().bounds().size.width * 0.5;
    // The line reaches the right edge of the content, but is at least half a screen long: on 375
    // points, 296 beats 187.5.
    line_->setFrame({textX, content.height - 0.5, std::max(lineWidth, content.width - textX), 0.5});
}

// Hides the dot and the day together while the vertical line stays visible. Hidden views still get
// frames, so the end of the last line is computed as before. A fill does not touch this state, so
// a reused row keeps it until it is set again.
void XQSellListCell::setIsDotHidden(bool hidden)
{
    isDotHidden_ = hidden;
    timeLineImageView_->setHidden(hidden);
    dateLabel_->setHidden(hidden);
}

void XQSellListCell::fillModel(const ATSellModel& sell, bool lastLine)
{
    titleLabel_->setText(sell.title);
    dateLabel_->setText(sell.formatTime);
    std::optional<std::string> url;
    if (!sell.image.empty() && !sell.image.front().empty())
        url = KQUtil::matchUrl(sell.image.front(), kSellCellPicture);
    XQNewsBaseCell::loadPicture(headerImageView_, url, kSellCellPicture);
    hintLabel_->setText(std::to_string(sell.remind));
    moneyLabel_->setText(sell.price);
    // The flag takes effect in the next layout pass, which is why the fill ends by requesting one.
    // The separator below the row disappears at once.
    lastLine_ = lastLine;
    line_->setHidden(lastLine);
    setNeedsLayout();
}

// --- XQSellViewCell ------------------------------------------------------------------------------

std::shared_ptr<XQSellViewCell> XQSellViewCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQSellViewCell>(style, std::move(reuseIdentifier));
}

void XQSellViewCell::setup()
{
    XQTableViewCell::setup();
    setupConstraints();
}

// Builds the plain row. A line count of 0 removes the limit, so a long price may wrap within the
// width the layout offers it.
void XQSellViewCell::setupConstraints()
{
    titleLabel_ = genLabel();
    titleLabel_->setFont(XQNewsLook::face("HelveticaNeue-Medium", 15));
    titleLabel_->setTextColor(kit::Color::blackColor());
    titleLabel_->setNumberOfLines(0);
    leftImageView_ = genImageView();
    priceLabel_ = genLabel();
    priceLabel_->setFont(XQNewsLook::face("PingFang-Thin", 20));
    priceLabel_->setTextColor(kit::Color::fromRGB255(255, 68, 85));
    priceLabel_->setNumberOfLines(0);
    timeLabel_ = genLabel();
    timeLabel_->setFont(kit::Font::systemFont(15));
    timeLabel_->setTextColor(kit::Color::fromRGB255(170, 170, 187));
    arrowImageView_ = kit::create<kit::ImageView>();
    arrowImageView_->setImage(kit::Image::named("superStarCountArrow"));
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel_, leftImageView_, priceLabel_,
                                                                            timeLabel_, arrowImageView_})
        contentView()->addSubview(view);
}

void XQSellViewCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Size content = contentView()->bounds().size;
    double screen = kit::Screen::mainScreen().bounds().size.width;
    // The title's width comes from the screen, not the content view, and its height is fixed at
    // 15, so the picture below starts at 15 + 15 + 10 = 40 whatever the text.
    titleLabel_->setFrame({15, 15, screen - 30, 15});
    leftImageView_->setFrame({15, titleLabel_->frame().maxY() + 10, kSellCellPicture.width, kSellCellPicture.height});
    double right = leftImageView_->frame().maxX() + 10;
    // Text beside the picture starts at 15 + 80 + 10 = 105; on 375 points the price may take 240,
    // leaving room for the arrow.
    kit::Size price = sellCellFitted(priceLabel_, content.width - right - 30);
    priceLabel_->setFrame({right, leftImageView_->frame().minY(), price.width, price.height});
    kit::Size time = sellCellFitted(timeLabel_, content.width - right);
    // The price hangs from the picture's top edge and the date stands 2.5 points above its bottom:
    // with the bottom at 90, an 18-point text starts at 69.5.
    timeLabel_->setFrame({right, leftImageView_->frame().maxY() - 2.5 - time.height, time.width, time.height});
    kit::Size arrow = sellCellImageSize(arrowImageView_);
    // The arrow is centred on the price, so it moves with the price's height.
    arrowImageView_->setFrame({content.width - 15 - arrow.width, priceLabel_->frame().midY() - arrow.height / 2,
                               arrow.width, arrow.height});
}

std::string XQSellViewCell::getImages(const std::vector<std::string>& images, size_t index)
{
    // The index is not checked here; fillSell passes 0 only after finding the list non-empty.
    return KQUtil::matchUrl(images[index], kSellCellPicture);
}

// Models of another type are ignored, and the row keeps its content.
void XQSellViewCell::fillModel(const kit::Object& model)
{
    if (auto sell = model.as<ATSellModel>())
        fillSell(*sell);
}

void XQSellViewCell::fillSell(const ATSellModel& sell)
{
    std::optional<std::string> url;
    // The order of the two tests matters, because front() must not be called on an empty list.
    if (!sell.image.empty() && !sell.image.front().empty())
        url = getImages(sell.image, 0);
    XQNewsBaseCell::loadPicture(leftImageView_, url, kSellCellPicture);
    priceLabel_->setText(sell.price);
    titleLabel_->setText(sell.title);
    // Month and day are strings joined as they come, so "07" and "02" would give "07月02日" with the
    // zeros kept.
    timeLabel_->setText(sell.month + "月" + sell.day + "日");
    setNeedsLayout();
}
