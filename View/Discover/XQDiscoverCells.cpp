/*
 * Builds the tiles of a discover page: a two-part entry tile, a strip of message buttons, the
 * clock-in header and pieces, and a scrolling row of live rooms. The views make their children in
 * setup and place them by hand in layoutSubviews, mostly from the size each child asks for, so the
 * methods that change texts also request a new layout. Taps are passed to weakly held delegates,
 * looked up at the moment of the tap, and do nothing when there is none. A flow layout at the end
 * lets its delegate refuse places during a drag.
 */
#include "View/Discover/XQDiscoverCells.h"

#include <algorithm>
#include <cmath>

#include "Util/VexorConstants.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

// Taken from the screen and not from a view, so sizes can be worked out before a cell has bounds,
// as in a constructor or a static size method.
double discoverCellsWidth()
{
    return kScreenSize().width;
}

std::shared_ptr<kit::Label> discoverLabel(const kit::Font& font, kit::Color colour, const std::string& text = {})
{
    auto label = kit::Label::create();
    label->setFont(font);
    label->setTextColor(colour);
    label->setText(text);
    return label;
}

// The size a view asks for by itself. Frames computed from it go stale when the text or image
// changes, which is why the fill methods mark the layout.
kit::Size discoverFitted(const std::shared_ptr<kit::View>& view)
{
    return view->sizeThatFits({0, 0});
}

// Comes without a frame, which its owner sets in layoutSubviews. Interaction is off so that a tap
// on the line is not caught by it.
std::shared_ptr<kit::View> discoverHairline()
{
    auto line = kit::View::create();
    line->setBackgroundColor(XQTheme::line);
    line->setUserInteractionEnabled(false);
    return line;
}

} // namespace

// --- XQDiscoverOneCell ---------------------------------------------------------------------------------

std::shared_ptr<XQDiscoverOneCell> XQDiscoverOneCell::create(const std::string& reuseIdentifier,
                                                             std::shared_ptr<kit::View> identifyRedDot)
{
    return kit::create<XQDiscoverOneCell>(reuseIdentifier, std::move(identifyRedDot));
}

// The dot may come from the owner, who can then show or hide it without going through the cell. A
// null dot is replaced by a plain view, so setup and layout need no check. On a 375-point screen
// each half is 187.5 wide.
XQDiscoverOneCell::XQDiscoverOneCell(std::string reuseIdentifier, std::shared_ptr<kit::View> identifyRedDot)
    : kit::CollectionViewCell(std::move(reuseIdentifier)), containerWidth_(discoverCellsWidth() * 0.5),
      identifyRedDot_(identifyRedDot ? std::move(identifyRedDot) : kit::View::create())
{}

void XQDiscoverOneCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(kit::Color::whiteColor());
    sellView_ = kit::View::create();
    identifyView_ = kit::View::create();
    sellIcon_ = kit::ImageView::createWithImage(kit::Image::named("23_discover_calendar"));
    identifyIcon_ = kit::ImageView::createWithImage(kit::Image::named("23_discover_ident"));
    sellLabel_ = discoverLabel(XQTheme::fontMedium(16), XQTheme::black, "发售日历");
    identifyLabel_ = discoverLabel(XQTheme::fontMedium(16), XQTheme::black, "球鞋鉴定");
    sellNumLabel_ = discoverLabel(XQTheme::fontRegular(10), XQTheme::grayText);
    identifyNumLabel_ = discoverLabel(XQTheme::fontRegular(10), XQTheme::grayText);
    for (const auto& view : {sellLabel_, sellNumLabel_})
        view->setUserInteractionEnabled(false);
    sellView_->addSubview(sellLabel_);
    sellView_->addSubview(sellIcon_);
    sellView_->addSubview(sellNumLabel_);
    identifyView_->addSubview(identifyLabel_);
    identifyView_->addSubview(identifyIcon_);
    identifyView_->addSubview(identifyRedDot_);
    identifyView_->addSubview(identifyNumLabel_);
    contentView()->addSubview(sellView_);
    contentView()->addSubview(identifyView_);
    // The cell owns the two halves and they own their recognizers, so the handlers hold the cell
    // weakly to avoid a cycle.
    std::weak_ptr<XQDiscoverOneCell> weak = kit::sharedFrom(this);
    sellView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->sellViewTaped();
    }));
    identifyView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->identifyViewTaped();
        }));
    middleLine_ = discoverHairline();
    bottomLine_ = discoverHairline();
    // Added after the two halves, so the lines are drawn over their edges.
    contentView()->addSubview(middleLine_);
    contentView()->addSubview(bottomLine_);
}

void XQDiscoverOneCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const double w = containerWidth_, h = containerHeight();
    sellView_->setFrame({0, 0, w, h});
    // Starts half a point after the first half, which leaves the gap where the middle line runs.
    identifyView_->setFrame({w + 0.5, 0, w, h});
    auto place = [h, w](const std::shared_ptr<kit::Label>& title, const std::shared_ptr<kit::ImageView>& icon,
                        const std::shared_ptr<kit::Label>& counter) {
        kit::Size icon_size = discoverFitted(icon), title_size = discoverFitted(title), counter_size = discoverFitted(counter);
        // The title is centred and the rest hangs off it: in a half 187.5 wide, a title of 64
        // starts at 61.75 and an icon of 20 starts at 31.75, ten points before it. Title and icon
        // share a top edge, and the counter sits 3 points under the title.
        double titleX = (w - title_size.width) / 2;
        double iconY = (h - icon_size.height) / 2;
        icon->setFrame({titleX - 10 - icon_size.width, iconY, icon_size.width, icon_size.height});
        title->setFrame({titleX, iconY, title_size.width, title_size.height});
        counter->setFrame({titleX, iconY + title_size.height + 3, counter_size.width, counter_size.height});
    };
    place(sellLabel_, sellIcon_, sellNumLabel_);
    place(identifyLabel_, identifyIcon_, identifyNumLabel_);
    // Read after place() has run, because the dot is positioned from the title's new frame.
    kit::Rect title = identifyLabel_->frame();
    // The 6-point dot reaches 2 points past the title's right edge and 2 above its top: a title
    // ending at 100 gets a dot from 96 to 102.
    identifyRedDot_->setFrame({title.maxX() + 2 - 6, title.minY() - 2, 6, 6});
    middleLine_->setFrame({(bounds().width() - 0.5) / 2, (h - 35) / 2, 0.5, 35});
    bottomLine_->setFrame({0, bounds().height() - 0.5, discoverCellsWidth(), 0.5});
}

void XQDiscoverOneCell::updateNumber(int64_t number, int64_t identNum)
{
    sellNumLabel_->setText(std::to_string(number) + " 人开启提醒");
    identifyNumLabel_->setText(std::to_string(identNum) + " 人已鉴定装备");
    // The counters are sized to their text, so new numbers need new frames.
    setNeedsLayout();
}

void XQDiscoverOneCell::sellViewTaped()
{
    if (auto delegate = delegate_.lock())
        delegate->sellTaped();
}

void XQDiscoverOneCell::identifyViewTaped()
{
    if (auto delegate = delegate_.lock())
        delegate->identifyTaped();
}

// --- XQDiscoverSubButton -------------------------------------------------------------------------------

std::shared_ptr<XQDiscoverSubButton> XQDiscoverSubButton::initWithTitle(const std::string& title,
                                                                        const std::string& icon,
                                                                        std::shared_ptr<kit::View> dot)
{
    return kit::create<XQDiscoverSubButton>(title, icon, std::move(dot));
}

// Title and icon name are kept because setup, which runs after construction, makes the views from
// them. A null dot becomes a plain view, as in the tile above.
XQDiscoverSubButton::XQDiscoverSubButton(std::string title, std::string icon, std::shared_ptr<kit::View> dot)
    : kit::Button(kit::Rect{}, kit::Button::Type::custom), title_(std::move(title)), icon_(std::move(icon)),
      dotView_(dot ? std::move(dot) : kit::View::create())
{}

void XQDiscoverSubButton::setup()
{
    kit::Button::setup();
    iconImageView_ = kit::ImageView::create();
    // As a template the picture is drawn in the tint colour set below, whatever its own colours.
    // If no image has this name, the icon view stays empty.
    if (auto image = kit::Image::named(icon_))
        iconImageView_->setImage(image->withRenderingMode(kit::ImageRenderingMode::alwaysTemplate));
    iconImageView_->setTintColor(XQTheme::black);
    nameLabel_ = discoverLabel(XQTheme::fontRegular(13), colorFromHex(0x7F7F8E), title_);
    unreadNumLabel_ = discoverLabel(XQTheme::fontRegular(7), XQTheme::lightGrayText);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{iconImageView_, nameLabel_,
                                                                              unreadNumLabel_, dotView_}) {
        // Touches have to land on the button itself for its touchUpInside to fire, so the children
        // do not take them.
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }
}

void XQDiscoverSubButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    // The name goes first, in the middle of the button, because the other three frames are derived
    // from it. With a name ending at 80 the dot covers 75 to 82 and the counter starts at 83. The
    // icon ends 6 points before the name.
    kit::Size name = discoverFitted(nameLabel_);
    nameLabel_->setFrame({(bounds().width() - name.width) / 2, (bounds().height() - name.height) / 2, name.width,
                          name.height});
    kit::Rect title = nameLabel_->frame();
    dotView_->setFrame({title.maxX() + 2 - 7, title.minY() - 2, 7, 7});
    kit::Size icon = discoverFitted(iconImageView_);
    iconImageView_->setFrame({title.minX() - 6 - icon.width, (bounds().height() - icon.height) / 2, icon.width,
                              icon.height});
    kit::Size counter = discoverFitted(unreadNumLabel_);
    unreadNumLabel_->setFrame({dotView_->frame().maxX() + 1, title.minY() - 2, counter.width, counter.height});
}

// --- XQDiscoverTwoCell ---------------------------------------------------------------------------------

std::shared_ptr<XQDiscoverTwoCell> XQDiscoverTwoCell::create(const std::string& reuseIdentifier, Dots dots)
{
    return kit::create<XQDiscoverTwoCell>(reuseIdentifier, std::move(dots));
}

XQDiscoverTwoCell::XQDiscoverTwoCell(std::string reuseIdentifier, Dots dots)
    : kit::CollectionViewCell(std::move(reuseIdentifier)), dots_(std::move(dots))
{
    // Loops over pointers so that the fields themselves get the replacement view. It has to happen
    // before setup, which hands the dots to the buttons.
    for (auto* dot : {&dots_.notify, &dots_.interact, &dots_.chat})
        if (!*dot)
            *dot = kit::View::create();
}

void XQDiscoverTwoCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(kit::Color::clearColor());
    contentView()->setBackgroundColor(kit::Color::clearColor());
    strip_ = kit::View::create();
    strip_->setBackgroundColor(kit::Color::whiteColor());
    strip_->layer().setCornerRadius(1.5);
    strip_->setClipsToBounds(true);
    contentView()->addSubview(strip_);
    notifyButton_ = XQDiscoverSubButton::initWithTitle("通知", "226_dis_notify", dots_.notify);
    interactButton_ = XQDiscoverSubButton::initWithTitle("互动", "226_dis_interact", dots_.interact);
    chatButton_ = XQDiscoverSubButton::initWithTitle("私信", "226_dis_chat", dots_.chat);
    std::weak_ptr<XQDiscoverTwoCell> weak = kit::sharedFrom(this);
    // One handler serves the three buttons through a pointer to a delegate method. The delegate is
    // fetched at the tap, so it may be set or replaced after setup.
    auto wire = [&](const std::shared_ptr<XQDiscoverSubButton>& button, void (XQDiscoverTwoCellDelegate::*call)()) {
        button->addTarget(
            [weak, call] {
                if (auto self = weak.lock())
                    if (auto delegate = self->delegate_.lock())
                        ((*delegate).*call)();
            },
            kit::ControlEvents::touchUpInside);
        strip_->addSubview(button);
    };
    wire(notifyButton_, &XQDiscoverTwoCellDelegate::gotoMessageNotice);
    wire(interactButton_, &XQDiscoverTwoCellDelegate::gotoMessageReply);
    wire(chatButton_, &XQDiscoverTwoCellDelegate::gotoMessageZan);
    // The layout addresses these by index: 0 and 1 are the dividers between the buttons, 2 is the
    // line along the bottom. It needs all three to exist.
    for (int i = 0; i < 3; ++i) {
        lines_.push_back(discoverHairline());
        strip_->addSubview(lines_.back());
    }
}

void XQDiscoverTwoCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    // On a 375-point screen each button is 125 wide and the dividers start at 124.5 and 249.5.
    // They are 17 high from 14, which leaves 14 points above and below in the 45-point strip. The
    // third button is measured from the right edge, so it ends flush with the strip.
    const double w = discoverCellsWidth(), b = w / 3;
    strip_->setFrame({0, 0, w, 45});
    notifyButton_->setFrame({0, 0, b, 45});
    interactButton_->setFrame({b, 0, b, 45});
    chatButton_->setFrame({w - b, 0, b, 45});
    lines_[0]->setFrame({b - 0.5, 14, 0.5, 17});
    lines_[1]->setFrame({2 * b - 0.5, 14, 0.5, 17});
    lines_[2]->setFrame({0, 44.5, w, 0.5});
}

void XQDiscoverTwoCell::updateUnreadNum(int64_t unreadNum, int64_t interactNum, int64_t chatNum)
{
    auto write = [](const std::shared_ptr<XQDiscoverSubButton>& button, int64_t count) {
        // Zero and negative counts give an empty text, not "0". The dots are not touched here; a
        // caller that wants them shown or hidden has to do that itself.
        button->unreadNumLabel()->setText(count >= 1 ? std::to_string(count) : std::string());
        // The counter lies inside the button and is sized to its text, so it is the button that
        // needs the new layout.
        button->setNeedsLayout();
    };
    write(notifyButton_, unreadNum);
    write(interactButton_, interactNum);
    write(chatButton_, chatNum);
}

// --- XQClockInHeader -----------------------------------------------------------------------------------

std::shared_ptr<XQClockInHeader> XQClockInHeader::create(const std::string& reuseIdentifier)
{
    return kit::create<XQClockInHeader>(reuseIdentifier);
}

XQClockInHeader::XQClockInHeader(std::string reuseIdentifier) : kit::CollectionReusableView(std::move(reuseIdentifier))
{}

void XQClockInHeader::setup()
{
    kit::CollectionReusableView::setup();
    totalLabel_ = discoverLabel(XQTheme::fontRegular(12), XQTheme::grayText);
    todayLabel_ = discoverLabel(XQTheme::fontRegular(12), XQTheme::grayText);
    addSubview(totalLabel_);
    addSubview(todayLabel_);
}

void XQClockInHeader::layoutSubviews()
{
    kit::CollectionReusableView::layoutSubviews();
    kit::Size total = discoverFitted(totalLabel_), today = discoverFitted(todayLabel_);
    totalLabel_->setFrame({10, 20, total.width, total.height});
    // Aligned to the right by its own width, so its left edge moves whenever the number changes
    // its digits.
    todayLabel_->setFrame({bounds().width() - 10 - today.width, 20, today.width, today.height});
}

void XQClockInHeader::fillNumber(int64_t total, int64_t today)
{
    // The numbers in the bold system face, the words in the regular one, all in the grey of the text.
    const auto words = kit::TextAttributes::make(XQTheme::fontRegular(12), XQTheme::grayText);
    const auto number = kit::TextAttributes::make(kit::Font::boldSystemFont(12), XQTheme::grayText);
    // Pieced together from runs, since one label carries two fonts. Totals of 1200 and 3 read
    // "1200 人今天记录了自己的状态" and "今天我记录了 3 次".
    kit::AttributedString left;
    left.append(std::to_string(total), number);
    left.append(" 人今天记录了自己的状态", words);
    totalLabel_->setAttributedText(left);
    kit::AttributedString right;
    right.append("今天我记录了 ", words);
    right.append(std::to_string(today), number);
    right.append(" 次", words);
    todayLabel_->setAttributedText(right);
    setNeedsLayout();
}

// --- XQClockInPieceCell --------------------------------------------------------------------------------

std::shared_ptr<XQClockInPieceCell> XQClockInPieceCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQClockInPieceCell>(reuseIdentifier);
}

XQClockInPieceCell::XQClockInPieceCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier))
{}

XQClockInPieceCell::~XQClockInPieceCell() = default;

void XQClockInPieceCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(kit::Color::whiteColor());
    layer().setCornerRadius(1.5);
    setClipsToBounds(true);
    iconImageView_ = kit::ImageView::create();
    iconImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    titleLabel_ = discoverLabel(XQTheme::fontRegular(13), colorFromHex(0x4A4A4A));
    titleLabel_->setTextAlignment(kit::TextAlignment::center);
    cornerLabelImageView_ = kit::ImageView::createWithImage(kit::Image::named("231_corner_label"));
    auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named("227_clockin_del"), kit::ControlState::normal);
    // Widens the area that takes touches beyond the small picture.
    button->setEnlargeEdge(20);
    // Stays hidden until deleteModel(true), which unhides it before letting it grow.
    button->setHidden(true);
    deleteButton_ = button;
    std::weak_ptr<XQClockInPieceCell> weak = kit::sharedFrom(this);
    deleteButton_->addTarget(
        kit::weakAction(weak, &XQClockInPieceCell::deleteButtonTaped),
        kit::ControlEvents::touchUpInside);
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(deleteButton_);
    contentView()->addSubview(cornerLabelImageView_);
    // Each piece listens for itself, so one post reaches every living piece and the poster needs
    // no list of them. The handler holds the piece weakly, so listening does not keep it alive.
    observer_ = kit::NotificationCenter::defaultCenter().addObserver(kNotificationClockInDeleteButtonHiddenChanged,
                                                                     [weak](const kit::Notification&) {
                                                                         if (auto self = weak.lock())
                                                                             self->cancelDelete();
                                                                     });
}

void XQClockInPieceCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const double w = bounds().width();
    iconImageView_->setFrame({(w - 28) / 2, 25, 28, 28});
    kit::Size title = discoverFitted(titleLabel_);
    // Capped to leave 5 points on either side: in a piece 120 wide, a title that asks for 140 gets
    // 110 and starts at 5. The title's top at 65 is the icon's bottom edge, 53, plus 12.
    double titleWidth = std::min(title.width, w - 10);
    titleLabel_->setFrame({(w - titleWidth) / 2, 53 + 12, titleWidth, title.height});
    const double h = bounds().height();
    kit::Size corner = discoverFitted(cornerLabelImageView_);
    cornerLabelImageView_->setFrame({w - corner.width, h - corner.height, corner.width, corner.height});
    // Placed by its centre and bounds, so that its scale while it grows or shrinks keeps its place.
    kit::Size del = discoverFitted(deleteButton_);
    // Without a usable size from the button, as when it has no picture, it would collapse to
    // nothing; 18 by 18 keeps it visible and tappable.
    if (del.width <= 0 || del.height <= 0)
        del = {18, 18};
    deleteButton_->setBounds({0, 0, del.width, del.height});
    // The button's right edge lies 11 points in and its top 6 down. For a piece 120 wide and an
    // 18-point button the centre is (100, 15).
    deleteButton_->setCenter({w - 11 - del.width / 2, 6 + del.height / 2});
}

void XQClockInPieceCell::fillImage(const std::string& icon, const std::string& title, bool clocked)
{
    // The icon is asked for at its own size whether or not the piece has been laid out yet.
    auto frame = iconImageView_->frame();
    iconImageView_->setFrame({frame.x(), frame.y(), 28, 28});
    KQUtil::loadImage(iconImageView_, icon);
    titleLabel_->setText(title);
    // The corner mark belongs to pieces that are not clocked in yet.
    cornerLabelImageView_->setHidden(clocked);
    setNeedsLayout();
}

// Enters or leaves delete mode with a quarter-second animation. The second argument is ignored, so
// a caller cannot ask for an unanimated change.
void XQClockInPieceCell::deleteModel(bool show, bool)
{
    // A repeated call for the current mode returns early and leaves a running animation alone.
    if (show == deleteDisplay_)
        return;
    deleteDisplay_ = show;
    // Ends a run still under way before the opposite one starts. The unhiding below comes after
    // this, so even an old completion that ran during the removal could not leave the button
    // hidden.
    kit::removeAllAnimations(layer());
    kit::removeAllAnimations(deleteButton_->layer());
    // Marks this change so that a late completion can tell whether it is still current. If hiding
    // gets 5 and a new show gets 6 before it ends, the completion of the hiding compares 5 with 6
    // and leaves the button visible.
    const uint64_t serial = ++hideSerial_;
    const kit::Color background = show ? colorFromHex(0xE7E7EF) : kit::Color::whiteColor();
    // Nearly nothing, but not zero: a scale of zero has no inverse, so the transform stays a
    // regular one at both ends of the animation.
    const auto small = kit::AffineTransform::makeScale(0.01, 0.01);
    if (show) {
        // Growing has to start from an unhidden, tiny button. Shrinking needs no such preparation,
        // as the button is already on show.
        deleteButton_->setHidden(false);
        deleteButton_->setTransform(small);
    }
    std::weak_ptr<XQClockInPieceCell> weak = kit::sharedFrom(this);
    // The animation block captures locals by reference and must therefore run before this method
    // returns. The completion runs later, so it holds copies and a weak pointer.
    kit::ViewAnimation::animateWithDuration(
        0.25,
        [&] {
            deleteButton_->setTransform(show ? kit::AffineTransform::identity() : small);
            setBackgroundColor(background);
        },
        [weak, show, serial](bool) {
            // Hidden at the end of its shrinking, unless the piece was put in delete mode since.
            auto self = weak.lock();
            if (self && !show && self->hideSerial_ == serial)
                self->deleteButton_->setHidden(true);
        });
}

void XQClockInPieceCell::deleteButtonTaped()
{
    // Passes the cell itself and removes nothing; finding the matching piece and deleting it are
    // left to the delegate.
    if (auto delegate = delegate_.lock())
        delegate->deletePieceCell(*this);
}

// --- XQClockInAddCell ----------------------------------------------------------------------------------

std::shared_ptr<XQClockInAddCell> XQClockInAddCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQClockInAddCell>(reuseIdentifier);
}

XQClockInAddCell::XQClockInAddCell(std::string reuseIdentifier) : kit::CollectionViewCell(std::move(reuseIdentifier))
{}

void XQClockInAddCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(kit::Color::whiteColor());
    iconImageView_ = kit::ImageView::createWithImage(kit::Image::named("226_clockIn_add"));
    // Draws the picture at its own size in the middle of the 28-point square instead of stretching
    // it.
    iconImageView_->setContentMode(kit::ContentMode::center);
    titleLabel_ = discoverLabel(XQTheme::fontRegular(13), kit::Color::fromRGB255(74, 74, 74), "全部版块");
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(titleLabel_);
}

void XQClockInAddCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const double w = bounds().width();
    // The same numbers as in a clock-in piece, icon at 25 and title at 65, so this tile lines up
    // with the pieces beside it. Change them together. The title here is fixed and gets no width
    // cap.
    iconImageView_->setFrame({(w - 28) / 2, 25, 28, 28});
    kit::Size title = discoverFitted(titleLabel_);
    titleLabel_->setFrame({(w - title.width) / 2, 53 + 12, title.width, title.height});
}

// --- XQLiveView ----------------------------------------------------------------------------------------

std::shared_ptr<XQLiveView> XQLiveView::create()
{
    return kit::create<XQLiveView>();
}

void XQLiveView::setup()
{
    kit::View::setup();
    layer().setCornerRadius(1.5);
    setClipsToBounds(true);
    imageView_ = kit::ImageView::create();
    imageView_->setContentMode(kit::ContentMode::scaleToFill);
    imageView_->setBackgroundColor(XQTheme::background);
    endMaskView_ = kit::View::create();
    endMaskView_->setBackgroundColor(kit::Color::fromRGBA(0, 0, 0, 0.4));
    endMaskView_->setHidden(true);
    bottomView_ = kit::View::create();
    bottomView_->setBackgroundColor(colorFromHex(0x006677));
    roomNameLabel_ = discoverLabel(XQTheme::fontRegular(10), kit::Color::whiteColor());
    roomNameLabel_->setTextAlignment(kit::TextAlignment::left);
    roomNameLabel_->setNumberOfLines(1);
    roomIconView_ = kit::ImageView::createWithImage(kit::Image::named("23_live_enter"));
    watchIconView_ = kit::ImageView::createWithImage(kit::Image::named("23_live_enter_audience"));
    watchNumLabel_ = discoverLabel(XQTheme::fontRegular(10), kit::Color::whiteColor());
    watchNumLabel_->setNumberOfLines(1);
    // The order sets the stacking: picture, then the dimming mask, then the bar. Interaction is
    // off so that a tap goes to the recognizer that XQLiveEnterCell puts on the whole tile.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{imageView_, endMaskView_, bottomView_}) {
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{roomNameLabel_, roomIconView_,
                                                                              watchIconView_, watchNumLabel_})
        bottomView_->addSubview(view);
}

void XQLiveView::layoutSubviews()
{
    kit::View::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    // The bar overlaps the picture by 2 points: in a tile 135 high the picture ends at 111 and the
    // bar starts at 109. The floor keeps the height from going negative before the tile has a
    // size.
    imageView_->setFrame({0, 0, w, std::max(0.0, h - 24)});
    endMaskView_->setFrame(imageView_->frame());
    bottomView_->setFrame({0, h - 26, w, 26});
    // Half the bar's 26 points. The frames below are in the bar's coordinates, not the tile's.
    const double mid = 13;
    kit::Size icon = discoverFitted(roomIconView_);
    roomIconView_->setFrame({10, mid - icon.height / 2, icon.width, icon.height});
    // Placed before the eye icon, whose position is measured leftwards from the count.
    kit::Size count = discoverFitted(watchNumLabel_);
    watchNumLabel_->setFrame({w - 10 - count.width, mid - count.height / 2, count.width, count.height});
    kit::Size eye = discoverFitted(watchIconView_);
    watchIconView_->setFrame({watchNumLabel_->frame().minX() - 5 - eye.width, mid - eye.height / 2, eye.width,
                              eye.height});
    kit::Size name = discoverFitted(roomNameLabel_);
    // Runs from 30 to the inset computed in fillModel. With a tile 175 wide and an inset of 48 the
    // name gets 97 points; the floor covers tiles too narrow for it.
    roomNameLabel_->setFrame({30, mid - name.height / 2, std::max(0.0, w - nameRightInset_ - 30), name.height});
}

void XQLiveView::fillModel(const ATRoomModel& room, kit::Size imageSize)
{
    roomNameLabel_->setText(room.subject);
    // Any status below 1 counts as ended: the picture is dimmed, the eye disappears and the bar,
    // icon and right-hand text change.
    const bool live = room.status >= 1;
    endMaskView_->setHidden(live);
    watchIconView_->setHidden(!live);
    roomIconView_->setImage(kit::Image::named(live ? "23_live_enter" : "23_live_end"));
    // The count (no grouping) or the mark; the name stops short of it.
    watchNumLabel_->setText(live ? std::to_string(room.online) : room.marked);
    // An empty mark counts as no width at all, whatever size the label would ask for.
    const double textWidth = watchNumLabel_->text().empty() ? 0 : discoverFitted(watchNumLabel_).width;
    // Of the 30 points for a live room the layout uses 10 for the margin and 5 for the gap, which
    // leaves 15 for the eye icon. An ended room shows no eye and reserves 20. A text 18 wide thus
    // gives 48 or 38.
    nameRightInset_ = (live ? 30 : 20) + textWidth;
    bottomView_->setBackgroundColor(colorFromHex(live ? 0x006677 : 0x444C66));
    // Asked for at the tile's picture size whether or not the tile has been laid out yet.
    KQUtil::loadImage(imageView_, KQUtil::matchUrl(room.cover, imageSize), kPlaceholderImage(), imageSize);
    setNeedsLayout();
}

// --- XQLiveEnterCell -----------------------------------------------------------------------------------

namespace {
constexpr double kLiveEdgeMargin = 5;
}

std::shared_ptr<XQLiveEnterCell> XQLiveEnterCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQLiveEnterCell>(reuseIdentifier);
}

XQLiveEnterCell::XQLiveEnterCell(std::string reuseIdentifier) : kit::CollectionViewCell(std::move(reuseIdentifier)) {}

// Static, like the two heights below, so that sizes are known without a cell. The 25 points are
// shared out so that a 375-point screen gives two tiles of 175.
double XQLiveEnterCell::roomWidth()
{
    return (discoverCellsWidth() - 25) * 0.5;
}

double XQLiveEnterCell::roomHeight()
{
    // The picture keeps a 35 to 22 ratio and 25 points are added under it: a width of 175 gives
    // 110 + 25 = 135.
    return roomWidth() * 22 / 35 + 25;
}

double XQLiveEnterCell::cellHeight()
{
    // Of the 45 points, 32 are the caption strip above the rooms and 13 stay free below them. With
    // rooms 135 high the cell is 180. The 32 is repeated in layoutSubviews.
    return roomHeight() + 45;
}

void XQLiveEnterCell::setup()
{
    kit::CollectionViewCell::setup();
    setBackgroundColor(XQTheme::black);
    label_ = discoverLabel(XQTheme::fontRegular(12), XQTheme::lightGrayText, "大神直播");
    addSubview(label_);
    applyButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    applyButton_->setTitle("我要当主播", kit::ControlState::normal);
    applyButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    applyButton_->titleLabel()->setFont(XQTheme::fontRegular(12));
    std::weak_ptr<XQLiveEnterCell> weak = kit::sharedFrom(this);
    applyButton_->addTarget(
        [weak] {
            if (auto self = weak.lock())
                if (auto delegate = self->delegate_.lock())
                    delegate->applyToBeKol();
        },
        kit::ControlEvents::touchUpInside);
    addSubview(applyButton_);
    roomAreaView_ = kit::ScrollView::create();
    roomAreaView_->setShowsHorizontalScrollIndicator(false);
    // Lets the row give under the finger even when the rooms do not fill its width.
    roomAreaView_->setAlwaysBounceHorizontal(true);
    roomAreaView_->setContentSize({2 * kLiveEdgeMargin, roomHeight()});
    addSubview(roomAreaView_);
}

void XQLiveEnterCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const double w = bounds().width();
    kit::Size caption = discoverFitted(label_);
    label_->setFrame({20, 8, caption.width, caption.height});
    applyButton_->setFrame({w - 100, 0, 100, 32});
    roomAreaView_->setFrame({0, 32, w, roomHeight()});
}

// Room tiles are kept between fills: missing ones are made, existing ones refilled and surplus
// ones hidden. After five rooms, a fill with three leaves the tiles 3 and 4 hidden and ready for a
// longer list.
void XQLiveEnterCell::fillRooms(const std::vector<ATRoomModel>& rooms)
{
    // Copied because a tap comes later and looks its room up here.
    rooms_ = rooms;
    const double width = roomWidth(), height = roomHeight();
    for (size_t i = 0; i < rooms_.size(); ++i) {
        if (roomViewArr_.size() < i + 1) {
            auto view = XQLiveView::create();
            view->setTag(static_cast<int64_t>(i));
            std::weak_ptr<XQLiveEnterCell> weak = kit::sharedFrom(this);
            // Captures the index and not the room, so a tile refilled with another room opens the
            // one it shows now. This holds as long as tile i is filled from room i.
            view->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
                if (auto self = weak.lock())
                    self->roomTaped(i);
            }));
            // Set once, when the tile is made; later fills keep it. With rooms 175 wide the tiles
            // start at 10, 190 and 370.
            view->setFrame({2 * kLiveEdgeMargin + static_cast<double>(i) * (kLiveEdgeMargin + width), 0, width, height});
            roomViewArr_.push_back(view);
            roomAreaView_->addSubview(view);
        }
        // The tile may have been hidden by an earlier, shorter list.
        roomViewArr_[i]->setHidden(false);
        roomViewArr_[i]->fillModel(rooms_[i], {width, width * 22 / 35});
    }
    for (size_t i = rooms_.size(); i < roomViewArr_.size(); ++i)
        roomViewArr_[i]->setHidden(true);
    // Counted from the rooms and not from the tiles, so hidden tiles leave no empty stretch to
    // scroll into. Three rooms of 175 give 550: the last ends at 545 and 5 points remain after it.
    // No rooms give 10.
    roomAreaView_->setContentSize(
        {2 * kLiveEdgeMargin + static_cast<double>(rooms_.size()) * (kLiveEdgeMargin + width), height});
}

void XQLiveEnterCell::roomTaped(size_t index)
{
    // Tiles can outnumber the rooms after a shorter fill, so an index from an old tile may lie
    // past the end.
    if (index >= rooms_.size())
        return;
    if (auto delegate = delegate_.lock())
        delegate->enterLiveRoom(rooms_[index]);
}

// --- XQFlowLayout --------------------------------------------------------------------------------------

kit::IndexPath XQFlowLayout::targetIndexPathForInteractivelyMovingItem(const kit::IndexPath& previousIndexPath,
                                                                       kit::Point position)
{
    // The flow layout proposes the place and the delegate can refuse it. A refusal returns the
    // previous path, so the dragged item keeps its last accepted place: if it is at item 3 and
    // item 7 is refused, it stays at 3. Without a delegate the proposal stands.
    kit::IndexPath target = kit::CollectionViewFlowLayout::targetIndexPathForInteractivelyMovingItem(previousIndexPath,
                                                                                                     position);
    auto delegate = delegate_.lock();
    if (delegate && !delegate->canMoveAtTargetIndexPath(target))
        return previousIndexPath;
    return target;
}
