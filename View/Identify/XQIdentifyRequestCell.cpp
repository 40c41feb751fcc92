/*
 * Shows identify requests in rows of two tiles and reports which one was tapped. A row gives each
 * tile its request through fillModel, which sets texts and pictures and then asks for a new
 * layout, since the frames in layoutSubviews depend on their sizes. A tap runs from the tile's
 * recognizer through singleViewTaed to the row's delegate. Tiles hold their request weakly, so
 * whoever fills the row must keep the models alive for taps to be reported.
 */
#include "View/Identify/XQIdentifyRequestCell.h"

#include <cmath>

#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace {

constexpr kit::Color kIdentifySharedText = kit::Color::fromRGB255(28, 43, 74);

// Indexed by the request's `question` value, so the order of the entries is part of the data's
// meaning: entry 3 is the one for \" 待补全\".
constexpr XQIdentifySingleView::StateMark kIdentifyStateMarks[] = {
    {"identify_status_identified", " 未鉴定"},   {"identify_status_unidentify", " 鉴定为真"},
    {"identify_status_unidentify", " 鉴定为假"}, {"identify_status_lack", " 待补全"},
    {"identify_status_unidentify", " 无法鉴定"},
};

} // namespace

// --- Tile --------------------------------------------------------------------------------------------

std::shared_ptr<XQIdentifySingleView> XQIdentifySingleView::initWithType(uint64_t type)
{
    return kit::create<XQIdentifySingleView>(type);
}

XQIdentifySingleView::XQIdentifySingleView(uint64_t type) : type_(type) {}

// The pointer leads into the constant table, so callers may keep it and must not free it. States 0
// to 4 give an entry; -1 or 5 gives null, which callers have to check.
const XQIdentifySingleView::StateMark* XQIdentifySingleView::markForState(int32_t question)
{
    if (question < 0 || question >= static_cast<int32_t>(std::size(kIdentifyStateMarks)))
        return nullptr;
    return &kIdentifyStateMarks[question];
}

void XQIdentifySingleView::setup()
{
    kit::View::setup();
    // Leaves 25 points of half the screen for margins: at 375 wide, 187.5 - 25 = 162.5, floored to
    // 162. It is taken once and has to be ready before fillModel, which passes it on with the
    // photo's address.
    width_ = std::floor(kit::Screen::mainScreen().bounds().size.width * 0.5 - 25);
    setupConstraints();
}

// Creates the subviews without placing them; the frames come from layoutSubviews.
void XQIdentifySingleView::setupConstraints()
{
    imageView_ = kit::ImageView::create();
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    // Aspect fill lets a photo overflow its frame, so it has to be cut at the edges.
    imageView_->setClipsToBounds(true);
    addSubview(imageView_);

    sideMarkImageView_ = kit::ImageView::create();
    sideMarkImageView_->setAlpha(0.8);
    // The mark is a child of the photo, so its frame counts from the photo's corner; its text in
    // turn sits inside the mark and shares its alpha.
    imageView_->addSubview(sideMarkImageView_);
    sideMarkLabel_ = kit::Label::create();
    sideMarkLabel_->setFont(kit::Font::systemFont(11));
    sideMarkLabel_->setTextColor(kit::Color::whiteColor());
    sideMarkImageView_->addSubview(sideMarkLabel_);

    sharedLabel_ = kit::Label::create();
    sharedLabel_->setText("已分享");
    sharedLabel_->setFont(kit::Font::systemFont(10));
    sharedLabel_->setTextColor(kIdentifySharedText);
    sharedLabel_->setTextAlignment(kit::TextAlignment::center);
    sharedLabel_->setBackgroundColor(kit::Color::whiteColor());
    sharedLabel_->layer().setCornerRadius(1);
    sharedLabel_->setClipsToBounds(true);
    sharedLabel_->setHidden(true);
    imageView_->addSubview(sharedLabel_);

    titleLabel_ = kit::Label::create();
    titleLabel_->setFont(kit::Font::systemFont(12));
    titleLabel_->setTextColor(XQTheme::black);
    titleLabel_->setNumberOfLines(1);
    addSubview(titleLabel_);

    seeImageView_ = kit::ImageView::createWithImage(kit::Image::named("news_read"));
    replyImageView_ = kit::ImageView::createWithImage(kit::Image::named("news_reply"));
    addSubview(seeImageView_);
    addSubview(replyImageView_);
    // Goes over the addresses of the members, so that the new labels land in the fields and not in
    // copies.
    for (auto* label : {&seeLabel_, &replyLabel_}) {
        *label = kit::Label::create();
        (*label)->setFont(kit::Font::systemFont(12));
        (*label)->setTextColor(XQTheme::lightGrayText);
        (*label)->setText("0");
        addSubview(*label);
    }

    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(XQTheme::line);
    addSubview(bottomLine_);
    // Type 1 never gets this line: its rightLine() stays null, and layoutSubviews must test the
    // type before touching it.
    if (type_ == 0) {
        rightLine_ = kit::View::create();
        rightLine_->setBackgroundColor(XQTheme::line);
        addSubview(rightLine_);
    }
}

void XQIdentifySingleView::layoutSubviews()
{
    kit::View::layoutSubviews();
    kit::Size size = bounds().size;
    imageView_->setFrame({15, 12, width_, kPhotoHeight});

    // Without a mark picture the size is zero, and the mark's text gets an empty frame too.
    kit::Size mark = sideMarkImageView_->image() ? sideMarkImageView_->image()->size() : kit::Size{};
    sideMarkImageView_->setFrame({0, 5, mark.width, mark.height});
    sideMarkLabel_->setFrame({0, 0, mark.width, mark.height});
    // Sits 5 points in from the photo's right and bottom edges: with a width of 162 it starts at x
    // 124, y 118.
    sharedLabel_->setFrame({width_ - 5 - 33, kPhotoHeight - 5 - 12, 33, 12});

    double titleHeight = std::ceil(titleLabel_->sizeThatFits({size.width - 30, 1000}).height);
    // Top margin, photo and gap add up to 12 + 135 + 10 = 157.
    double titleTop = 12 + kPhotoHeight + 10;
    titleLabel_->setFrame({15, titleTop, std::max(0.0, size.width - 30), titleHeight});

    kit::Size see = seeImageView_->image() ? seeImageView_->image()->size() : kit::Size{};
    kit::Size reply = replyImageView_->image() ? replyImageView_->image()->size() : kit::Size{};
    double iconTop = titleTop + titleHeight + 10;
    // The read icon sets the middle line on which both counts and the reply icon are centred,
    // whatever their own heights.
    double centreY = iconTop + see.height / 2;
    seeImageView_->setFrame({15, iconTop, see.width, see.height});
    kit::Size seeText = seeLabel_->sizeThatFits({1000, 1000});
    seeLabel_->setFrame({15 + see.width + 5, centreY - seeText.height / 2, seeText.width, seeText.height});
    kit::Size replyText = replyLabel_->sizeThatFits({1000, 1000});
    // Placed from the right edge inwards, because the count's width varies: in a tile 187.5 wide,
    // a count 7 wide starts at 165.5 and its icon ends 5 points before that.
    double replyX = size.width - 15 - replyText.width;
    replyLabel_->setFrame({replyX, centreY - replyText.height / 2, replyText.width, replyText.height});
    replyImageView_->setFrame({replyX - 5 - reply.width, centreY - reply.height / 2, reply.width, reply.height});

    // The left line starts 15 in and runs to the tile's edge, the right one starts at 0 and stops
    // 15 short, so the two meet as one line across the row.
    if (type_ == 0) {
        bottomLine_->setFrame({15, size.height - 0.5, size.width - 15, 0.5});
        rightLine_->setFrame({size.width - 0.5, 0, 0.5, size.height});
    } else {
        bottomLine_->setFrame({0, size.height - 0.5, size.width - 15, 0.5});
    }
}

void XQIdentifySingleView::fillModel(const std::shared_ptr<ATIdentifyModel>& model, bool identifier)
{
    // Stored before the null check, so an emptied tile forgets its earlier request and a tap finds
    // none.
    identifyModel_ = model;
    if (!model)
        return;
    if (!model->images.empty()) {
        // Made on first use and then shared by all tiles.
        static const auto placeholder = KQUtil::createImageWithColor(XQTheme::line);
        KQUtil::loadImage(imageView_, KQUtil::matchUrl(model->images.front().url, {width_, kPhotoHeight}), placeholder);
    }
    titleLabel_->setText(model->title);
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 are enough.
    char count[16];
    std::snprintf(count, sizeof count, "%i", model->readCount);
    seeLabel_->setText(count);
    std::snprintf(count, sizeof count, "%i", model->replyCount);
    replyLabel_->setText(count);
    if (const StateMark* mark = markForState(model->question)) {
        sideMarkImageView_->setImage(kit::Image::named(mark->picture));
        sideMarkLabel_->setText(mark->text);
    }
    sharedLabel_->setHidden(!(model->isShare != 0 && identifier));
    // New counts and marks change the measured sizes, so the frames must be worked out again.
    setNeedsLayout();
}

// --- Row ---------------------------------------------------------------------------------------------

std::shared_ptr<XQIdentifyRequestCell> XQIdentifyRequestCell::initWithStyle(kit::TableViewCellStyle style,
                                                                            std::string reuseIdentifier)
{
    return kit::create<XQIdentifyRequestCell>(style, std::move(reuseIdentifier));
}

XQIdentifyRequestCell::XQIdentifyRequestCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

void XQIdentifyRequestCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

void XQIdentifyRequestCell::setupConstraints()
{
    leftView_ = XQIdentifySingleView::initWithType(0);
    rightView_ = XQIdentifySingleView::initWithType(1);
    // The row owns the tiles and they own their recognizers; a strong capture of the row would
    // close a cycle and keep it alive.
    std::weak_ptr<XQIdentifyRequestCell> weak = kit::sharedFrom(this);
    for (const auto& tile : {leftView_, rightView_}) {
        std::weak_ptr<kit::View> weakTile = tile;
        tile->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak, weakTile](kit::GestureRecognizer&) {
                auto self = weak.lock();
                auto view = weakTile.lock();
                if (self && view)
                    self->singleViewTaed(view);
            }));
        contentView()->addSubview(tile);
    }
}

void XQIdentifyRequestCell::layoutSubviews()
{
    XQTableViewCell::layoutSubviews();
    kit::Size content = contentView()->bounds().size;
    // Half the screen and not half the content view, matching the basis of the tiles' photo width.
    double half = kit::Screen::mainScreen().bounds().size.width / 2;
    leftView_->setFrame({0, 0, half, content.height});
    rightView_->setFrame({half, 0, half, content.height});
}

void XQIdentifyRequestCell::fillWithLeftModel(const std::shared_ptr<ATIdentifyModel>& left,
                                              const std::shared_ptr<ATIdentifyModel>& right, bool identifier)
{
    // A missing side is hidden but still passed to fillModel, which clears its stored request.
    leftView_->setHidden(!left);
    rightView_->setHidden(!right);
    leftView_->fillModel(left, identifier);
    rightView_->fillModel(right, identifier);
}

// Does nothing for a view that is no request tile, a hidden tile, a request already released or a
// delegate that is gone.
void XQIdentifyRequestCell::singleViewTaed(const std::shared_ptr<kit::View>& view)
{
    auto tile = std::dynamic_pointer_cast<XQIdentifySingleView>(view);
    if (!tile || tile->isHidden())
        return;
    auto model = tile->identifyModel();
    if (auto delegate = delegate_.lock(); delegate && model)
        delegate->identifyCellTaped(model);
}
