/*
 * Shows two trends as cards in one table row and asks the host to open the one tapped. Both cards
 * run through the same build, layout and fill methods, told apart by a number, 1 for left and 2
 * for right, which is also stored as the tag of the card's root view so that a tap can be matched
 * to model1_ or model2_. Setup builds and lays out the cards once; loadData1, loadData2 and
 * hiddenLoadData2 then only change content and visibility. width_, computed during layout, also
 * sets the size of the requested pictures.
 */
#include "View/Trends/XQTrendsRecommendCell.h"

#include <cmath>

#include "Util/VexorConstants.h"
#include "View/Trends/XQHotPieceImage.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

// Used for both the avatar's constraints and the size of the requested icon, so the two stay in
// step.
constexpr double kRecommendAvatar = 30;

// The 1242 x 2208-pixel screen mode, whose names are drawn 1.2 times larger.
bool recommendLargeMode()
{
    // The sizes are floating-point, so they are rounded before the exact comparison. A match
    // raises the name font from 12 to 14.4.
    kit::Size pixels = kit::Screen::mainScreen().pixelSize();
    return std::lround(pixels.width) == 1242 && std::lround(pixels.height) == 2208;
}

} // namespace

std::shared_ptr<XQTrendsRecommendCell> XQTrendsRecommendCell::initWithStyle(kit::TableViewCellStyle style,
                                                                            std::string reuseIdentifier)
{
    return kit::create<XQTrendsRecommendCell>(style, std::move(reuseIdentifier));
}

XQTrendsRecommendCell::XQTrendsRecommendCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// Runs outside the constructor because buildCard needs weak_from_this(), which is empty until a
// shared pointer owns the cell.
void XQTrendsRecommendCell::setup()
{
    XQTableViewCell::setup();
    contentView()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

// Maps 2 to slot 1 and every other number to slot 0, so at() cannot go out of range.
XQTrendsRecommendCell::Card& XQTrendsRecommendCell::mutableCard(int which)
{
    return cards_.at(which == 2 ? 1 : 0);
}

// Builds the card if needed, so callers get filled-in view pointers even on first access. The
// reference points into cards_ and stays valid as long as the cell.
const XQTrendsRecommendCell::Card& XQTrendsRecommendCell::card(int which)
{
    buildCard(which);
    return mutableCard(which);
}

std::shared_ptr<kit::View> XQTrendsRecommendCell::rightLine()
{
    if (!rightLine_) {
        rightLine_ = kit::View::create();
        rightLine_->setBackgroundColor(XQTheme::line);
    }
    return rightLine_;
}

// trendsView doubles as the "already built" mark, so repeated calls do nothing and card() can call
// this each time.
void XQTrendsRecommendCell::buildCard(int which)
{
    Card& c = mutableCard(which);
    if (c.trendsView)
        return;
    c.trendsView = kit::View::create();
    // showTrendsDetailTaped reads this tag to choose the model.
    c.trendsView->setTag(which);
    // The cell owns the card, so the handler refers to the cell weakly to avoid a cycle.
    std::weak_ptr<kit::View> weak = weak_from_this();
    c.trendsView->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer& recognizer) {
            if (auto cell = std::static_pointer_cast<XQTrendsRecommendCell>(weak.lock()))
                cell->showTrendsDetailTaped(recognizer);
        }));
    c.userIconImageView = genImageView();
    c.vipImageView = genImageView();
    c.vipImageView->setUserInteractionEnabled(true);
    // Hidden until fillCard finds a member group for the user.
    c.vipImageView->setHidden(true);
    c.userNameLabel = genLabel();
    c.userNameLabel->setFont(kit::Font::systemFont(recommendLargeMode() ? 14.4 : 12));
    c.userNameLabel->setTextColor(kit::Color::blackColor());
    c.formatTimeLabel = genLittleLabel();
    c.trendsImageView = genImageView();
    c.favNumLabel = genLittleLabel();
    c.favButton = kit::Button::buttonWithType(kit::Button::Type::custom);
    c.favButton->setImage(kit::Image::named("news_fav"), kit::ControlState::normal);
    c.favButton->setImage(kit::Image::named("news_faved"), kit::ControlState::selected);
    c.replyImageView = kit::ImageView::createWithImage(kit::Image::named("news_reply"));
    c.replyNumLabel = genLittleLabel();
    c.bottomLine = kit::View::create();
    c.bottomLine->setBackgroundColor(XQTheme::line);
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{
             c.userIconImageView, c.vipImageView, c.userNameLabel, c.formatTimeLabel, c.trendsImageView, c.favNumLabel,
             c.favButton, c.replyImageView, c.replyNumLabel, c.bottomLine})
        c.trendsView->addSubview(view);
}

// The order matters: width_ must be known before either layoutCard call, and the middle line has
// to be in the content view before card 2 is attached to it. The line in turn hangs on card 1's
// picture, so the row is chained from left to right.
void XQTrendsRecommendCell::setupConstraints()
{
    buildCard(1);
    contentView()->addSubview(card(1).trendsView);
    buildCard(2);
    contentView()->addSubview(card(2).trendsView);
    // Takes off a 10-point margin on both sides of each card and halves the rest. On a 375-point
    // screen this gives 167.5: card 1 spans 10 to 177.5, the middle line ends at 187.5, exactly
    // half the screen, and card 2 spans 197.5 to 365.
    width_ = (kit::Screen::mainScreen().bounds().size.width - 20 - 20) * 0.5;
    layoutCard(1);
    contentView()->addSubview(rightLine());
    kit::makeConstraints(rightLine(), [&](kit::ConstraintMaker& make) {
        make.width().equalTo(0.5);
        make.top().equalTo(contentView());
        make.height().equalTo(contentView());
        make.right().equalTo(kit::rightAnchor(card(1).trendsImageView)).offset(10);
    });
    layoutCard(2);
}

// Card heights are fixed at w + 91, but the row's height comes from the vertical chain: 15 + 30
// for the avatar, 10, the picture w, 8, the like button, 10 and the 0.5 line, whose bottom is tied
// to the content view. Breaking any link in that chain leaves the row without a height of its own.
void XQTrendsRecommendCell::layoutCard(int which)
{
    const Card& c = card(which);
    auto content = contentView();
    const double w = width_;
    const double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    kit::makeConstraints(c.trendsView, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content);
        if (which == 1)
            make.left().equalTo(content).offset(10);
        else
            make.left().equalTo(kit::rightAnchor(rightLine())).offset(10);
        make.width().equalTo(w);
        make.height().equalTo(w + 91);
    });
    kit::makeConstraints(c.userIconImageView, [&](kit::ConstraintMaker& make) {
        make.width().height().equalTo(kRecommendAvatar);
        make.top().equalTo(c.trendsView).offset(15);
        make.left().equalTo(c.trendsView);
    });
    // The badge sticks out 2.5 points past the avatar's lower right corner and covers 7.5 by 7.5
    // points of it, so it must be added after the avatar to lie on top.
    kit::makeConstraints(c.vipImageView, [&](kit::ConstraintMaker& make) {
        make.width().height().equalTo(10.0);
        make.right().equalTo(kit::rightAnchor(c.userIconImageView)).offset(2.5);
        make.bottom().equalTo(kit::bottomAnchor(c.userIconImageView)).offset(2.5);
    });
    kit::makeConstraints(c.userNameLabel, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(c.userIconImageView)).offset(10);
        make.top().equalTo(kit::topAnchor(c.userIconImageView)).offset(-2);
        make.right().lessThanOrEqualTo(c.trendsView);
    });
    kit::makeConstraints(c.formatTimeLabel, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(c.userIconImageView)).offset(10);
        make.bottom().equalTo(kit::bottomAnchor(c.userIconImageView)).offset(2);
        make.right().lessThanOrEqualTo(c.trendsView);
    });
    kit::makeConstraints(c.trendsImageView, [&](kit::ConstraintMaker& make) {
        make.width().height().equalTo(w);
        make.top().equalTo(kit::bottomAnchor(c.userIconImageView)).offset(10);
        make.left().equalTo(kit::leftAnchor(c.userIconImageView));
    });
    kit::makeConstraints(c.favButton, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::leftAnchor(c.trendsImageView)).offset(10);
        make.top().equalTo(kit::bottomAnchor(c.trendsImageView)).offset(8);
    });
    kit::makeConstraints(c.favNumLabel, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(c.favButton)).offset(5);
        make.centerY().equalTo(kit::centerYAnchor(c.favButton));
    });
    kit::makeConstraints(c.replyNumLabel, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::rightAnchor(c.trendsImageView)).offset(-10);
        make.centerY().equalTo(kit::centerYAnchor(c.favButton));
    });
    // The icon hangs on the count's left edge, so a longer number pushes it left while the count
    // stays 10 points from the picture's right edge.
    kit::makeConstraints(c.replyImageView, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(c.replyNumLabel)).offset(-5);
        make.centerY().equalTo(kit::centerYAnchor(c.favButton));
    });
    // Tied to the content view, not the card, so the two lines meet. On a 375-point screen the
    // left one runs from 10 to 187.5 and the right one from 187.5 to 375. As a subview of its
    // card, the right line disappears when card 2 is hidden.
    kit::makeConstraints(c.bottomLine, [&](kit::ConstraintMaker& make) {
        make.height().equalTo(0.5);
        make.top().equalTo(kit::bottomAnchor(c.favButton)).offset(10);
        make.bottom().equalTo(content);
        if (which == 1) {
            make.width().equalTo(screenWidth * 0.5 - 10);
            make.left().equalTo(content).offset(10);
        } else {
            make.width().equalTo(screenWidth * 0.5);
            make.right().equalTo(content);
        }
    });
}

// Asks for a square of side width_, so it gives a useful address only once setupConstraints has
// run.
std::optional<std::string> XQTrendsRecommendCell::getImages(const std::vector<ATImageModel>& images, size_t index) const
{
    if (index >= images.size())
        return std::nullopt;
    return KQUtil::matchUrl(images[index].url, {width_, width_});
}

// Sets every piece of content anew, because a reused card still shows its previous trend. It
// expects a present trend; the loadData methods check for null first.
void XQTrendsRecommendCell::fillCard(int which, const ATTrendModel& trend)
{
    const Card& c = card(which);
    if (!trend.userInfo.group.empty())
        KQUtil::groupsIconUrl(trend.userInfo, 10, c.vipImageView);
    // Set in both directions, so a badge from an earlier trend does not stay on a user without a
    // group.
    c.vipImageView->setHidden(trend.userInfo.group.empty());
    KQUtil::loadImage(c.userIconImageView, KQUtil::matchUrl(trend.userInfo.icon, {kRecommendAvatar, kRecommendAvatar}),
                      kit::Image::named("icon_header"));
    c.userNameLabel->setText(trend.userInfo.userName);
    c.formatTimeLabel->setText(trend.formatTime);
    kit::Size size{width_, width_};
    std::optional<std::string> url;
    // Type 1 is a video trend (its cover), any other a picture trend (its first picture).
    c.trendsImageView->setHidden(false);
    // A picture trend with an empty list gives no address, and load is called with that empty
    // optional.
    if (trend.type == 1)
        url = KQUtil::videoCoverUrl(trend.videoUrl, size);
    else
        url = getImages(trend.images, 0);
    XQHotPieceImage::load(c.trendsImageView, url, size);
    // Zero likes give an empty text while zero replies show "0": a trend with fav 0 and reply 0
    // has only the reply number.
    c.favNumLabel->setText(trend.fav != 0 ? std::to_string(trend.fav) : std::string());
    c.replyNumLabel->setText(std::to_string(trend.reply));
}

// Only a weak reference is kept, so the host must hold the trend for as long as taps should work.
// With a null trend, taps on this card do nothing.
void XQTrendsRecommendCell::loadData1(const std::shared_ptr<ATTrendModel>& trend, int64_t key)
{
    (void)key;
    model1_ = trend;
    if (trend)
        fillCard(1, *trend);
}

void XQTrendsRecommendCell::loadData2(const std::shared_ptr<ATTrendModel>& trend, int64_t key)
{
    (void)key;
    // Undoes hiddenLoadData2, which may have run on this cell in an earlier use.
    card(2).trendsView->setHidden(false);
    model2_ = trend;
    if (trend)
        fillCard(2, *trend);
}

void XQTrendsRecommendCell::hiddenLoadData2()
{
    card(2).trendsView->setHidden(true);
    card(2).vipImageView->setHidden(true);
    // Drops the old trend, so model2() gives null while the card is hidden.
    model2_.reset();
}

void XQTrendsRecommendCell::showTrendsDetailTaped(kit::GestureRecognizer& recognizer)
{
    auto view = recognizer.view();
    auto owner = delegate_.lock();
    if (!view || !owner)
        return;
    // lock() gives null if the card was never filled or the host has released the trend, and the
    // tap is then ignored. Otherwise the strong pointer keeps the trend valid while the host uses
    // the reference.
    auto trend = view->tag() == 2 ? model2_.lock() : model1_.lock();
    if (!trend)
        return;
    // Keeps the cell alive until the method returns, even if the host rebuilds its table during
    // the call.
    auto keepAlive = shared_from_this();
    owner->showTrendsDetail(*trend);
}
