/*
 * Shows a ticker out of two stacked record views, one resting in the row and a spare waiting one
 * row height below it. A plain fill writes the resting view. A slide writes the spare, moves both
 * up by a row inside an animation, then copies the record into the resting view and puts both
 * back, so the next slide starts from the same state. The two tops are fields that layout turns
 * into frames, so a layout pass from elsewhere agrees with the state of the slide.
 */
#include "View/ClockIn/XQMarqueeCell.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/ui/Screen.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kMarqueeAvatarSide = 35;
constexpr double kMarqueeRecordLeft = 45;

// Limited to one line, so that the heights the layouts read from these labels are those of a
// single line and a long text cannot grow into its neighbour.
std::shared_ptr<kit::Label> marqueeLabel(const kit::Font& font, const kit::Color& color)
{
    auto label = kit::Label::create();
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(1);
    return label;
}

} // namespace

// --- XQMarqueeView -------------------------------------------------------------------------------------

std::shared_ptr<XQMarqueeView> XQMarqueeView::initWithFrame(const kit::Rect& frame)
{
    return kit::create<XQMarqueeView>(frame);
}

void XQMarqueeView::setup()
{
    kit::View::setup();
    headerImageView_ = kit::ImageView::create();
    headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    headerImageView_->setClipsToBounds(true);
    titleLabel_ = marqueeLabel(XQTheme::fontRegular(15), XQTheme::black);
    subTitleLabel_ = marqueeLabel(XQTheme::fontRegular(13), XQTheme::lightGrayText);
    addSubview(headerImageView_);
    addSubview(titleLabel_);
    addSubview(subTitleLabel_);
    setNeedsLayout();
}

void XQMarqueeView::layoutSubviews()
{
    kit::Rect b = bounds();
    // Centred in height: in a 50-point row the avatar runs from 7.5 to 42.5, and the two texts
    // align to those edges.
    kit::Rect avatar{0, (b.height() - kMarqueeAvatarSide) / 2, kMarqueeAvatarSide, kMarqueeAvatarSide};
    headerImageView_->setFrame(avatar);
    double x = avatar.maxX() + 10;
    // Keeps 30 points free at the right. The view starts with an empty frame, where 0 - 30 - 45
    // would give -75, hence the floor at zero.
    double width = std::max(0.0, b.width() - 30 - x);
    double title = titleLabel_->intrinsicContentSize().height;
    double subTitle = subTitleLabel_->intrinsicContentSize().height;
    titleLabel_->setFrame({x, avatar.y(), width, title});
    subTitleLabel_->setFrame({x, avatar.maxY() - subTitle, width, subTitle});
}

// The texts are written on each call, the avatar when its URL changed or no image is there yet.
// The second test gives the placeholder to a first record without an avatar, whose empty URL
// equals the initial shownUrl_.
void XQMarqueeView::fill(const std::string& avatarUrl, const std::string& title, const std::string& subTitle)
{
    // The same avatar is not asked for again (the row refills the shown record after each slide).
    if (avatarUrl != shownUrl_ || !headerImageView_->image()) {
        shownUrl_ = avatarUrl;
        if (avatarUrl.empty())
            headerImageView_->setImage(kHeaderPlaceholderImage());
        else
            KQUtil::loadImage(headerImageView_, KQUtil::matchUrl(avatarUrl, {kMarqueeAvatarSide, kMarqueeAvatarSide}));
    }
    titleLabel_->setText(title);
    subTitleLabel_->setText(subTitle);
}

// --- XQMarqueeCell -------------------------------------------------------------------------------------

std::shared_ptr<XQMarqueeCell> XQMarqueeCell::initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier)
{
    return kit::create<XQMarqueeCell>(style, std::move(reuseIdentifier));
}

XQMarqueeCell::XQMarqueeCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQMarqueeCell::setup()
{
    XQTableViewCell::setup();
    nameLabel_ = marqueeLabel(XQTheme::fontMedium(10), XQTheme::black);
    marqueeView_ = XQMarqueeView::initWithFrame({});
    marqueeBottomView_ = XQMarqueeView::initWithFrame({});
    arrowImageView_ = kit::ImageView::create();
    topLine_ = kit::View::create();
    line_ = kit::View::create();
    // Runs last because it configures and adds the views made above; an override can count on them
    // being there.
    setupUI();
}

void XQMarqueeCell::setupUI()
{
    // The spare record view rests at 50, just below the row, and would be drawn over whatever
    // follows without the clipping.
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);
    topLine_->setBackgroundColor(XQTheme::background);
    line_->setBackgroundColor(XQTheme::background);
    nameLabel_->setText("记录");
    arrowImageView_->setImage(kit::Image::named("superStarCountArrow"));
    auto content = contentView();
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
             topLine_, nameLabel_, marqueeView_, marqueeBottomView_, arrowImageView_, line_})
        content->addSubview(view);
}

void XQMarqueeCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Rect b = contentView()->bounds();
    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    topLine_->setFrame({0, 0, screenWidth, 0.5});
    line_->setFrame({0, b.height() - 0.5, screenWidth, 0.5});
    kit::Size name = nameLabel_->intrinsicContentSize();
    nameLabel_->setFrame({20, (b.height() - name.height) / 2, name.width, name.height});
    const double width = std::max(0.0, b.width() - kMarqueeRecordLeft);
    // At rest the tops are 0 and 50, at the end of a slide -50 and 0. Frames set elsewhere would
    // be lost at the next layout, so a move has to go through the two fields.
    marqueeView_->setFrame({kMarqueeRecordLeft, marqueeTop_, width, kRowHeight});
    marqueeBottomView_->setFrame({kMarqueeRecordLeft, bottomTop_, width, kRowHeight});
    kit::Size arrow = arrowImageView_->image() ? arrowImageView_->image()->size() : kit::Size{0, 0};
    arrowImageView_->setFrame(
        {b.width() - 20 - arrow.width, (b.height() - arrow.height) / 2, arrow.width, arrow.height});
}

std::string XQMarqueeCell::detailText(const ATTrendModel& record)
{
    // With the time "08:30", the title "跑步" and 12 days this gives "08:30 坚持[跑步] 12天".
    return record.formatTime + " 坚持[" + record.clockIn.title + "] " + std::to_string(record.clockIn.num) + "天";
}

void XQMarqueeCell::fillView(XQMarqueeView& view, const ATTrendModel& record)
{
    view.fill(record.userInfo.icon, record.userInfo.userName, detailText(record));
}

void XQMarqueeCell::fill(const ATTrendModel& record)
{
    fillView(*marqueeView_, record);
}

// Expects the cell to be owned by a shared_ptr, since it takes shared_from_this.
void XQMarqueeCell::scrollTo(const ATTrendModel& record)
{
    fillView(*marqueeBottomView_, record);
    // Settles pending layout now, so that unrelated frame changes are not swept into the
    // animation.
    layoutIfNeeded();
    sliding_ = true;
    std::weak_ptr<XQMarqueeCell> weak = std::static_pointer_cast<XQMarqueeCell>(shared_from_this());
    kit::ViewAnimation::animateWithDuration(
        kSlideDuration,
        [weak] {
            if (auto self = weak.lock()) {
                self->bottomTop_ = 0;
                self->marqueeTop_ = -kRowHeight;
                // The frames have to change inside this block to be animated; with the mark alone
                // the layout would come later and the views would jump.
                self->setNeedsLayout();
                self->layoutIfNeeded();
            }
        },
        [weak, record](bool) {
            // Runs the same way whether or not the animation finished. The record was captured by
            // value because the caller's reference may be gone by now.
            auto self = weak.lock();
            if (!self)
                return;
            // The resting view gets the record before it returns to the top, so it takes over from
            // the spare with the same texts. The layout requested below lies outside the
            // animation, so the way back is not animated.
            fillView(*self->marqueeView_, record);
            self->marqueeTop_ = 0;
            self->bottomTop_ = kRowHeight;
            self->sliding_ = false;
            self->setNeedsLayout();
        });
}
