/*
 * Builds the cells and the section header for a list of recommended users, goods and clock-ins to
 * pick from. Each cell's constructor makes its pictures and labels, then setup adds the select
 * button, which calls back into the finished object. fillModel keeps the model, whose id modelId
 * hands out once there is one. A tap flips the button, lets the subclass paint it through
 * redrawSelectButton and reports the id and type to the delegate. The screen pushes its own record
 * of the selection back through setItemSelected, which bypasses that report.
 */
#include "View/Account/XQLoginRecomCells.h"

#include "kit/base/WeakAction.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "core/KQUtilImages.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace {

// The user cell's selected strip is 0x14151A, a shade apart from the module black.
constexpr kit::Color kUserSelectedColor = kit::Color::fromHex(0x14151A, 0.9);
// The strip lies over the avatar, so both user colours keep some transparency.
constexpr kit::Color kUserUnselectedColor = XQTheme::grayText.withAlpha(0.8);
// Used in two ways: as the border of the goods button and as the fill of the clock-in bar.
constexpr kit::Color kRecomSelectedColor = kit::Color::fromHex(0x30333F);
constexpr kit::Color kClockInBackground = kit::Color::fromHex(0xFAFBFF);

} // namespace

// --- Shared select button ---------------------------------------------------------------------------

XQLoginRecomCellBase::XQLoginRecomCellBase(std::string reuseIdentifier, int64_t type)
    : kit::CollectionViewCell(std::move(reuseIdentifier)), type_(type)
{}

// Kept out of the constructor because it ends in redrawSelectButton, which is pure virtual here
// and has no subclass version to reach while the base is being constructed. It runs after the
// subclass constructors have added their views, so the button lands on top of them; the user cell
// needs that, as its strip overlaps the avatar.
void XQLoginRecomCellBase::setup()
{
    kit::CollectionViewCell::setup();
    selectButton_ = kit::create<XQEnlargeEdgeButton>();
    selectButton_->setTitle("已选", kit::ControlState::selected);
    selectButton_->setTitle("选择", kit::ControlState::normal);
    selectButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::selected);
    selectButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    selectButton_->titleLabel()->setFont(XQTheme::fontRegular(10));
    contentView()->addSubview(selectButton_);
    // The cell owns the button and the button keeps this action, so a strong reference here would
    // be a cycle that keeps the cell alive.
    std::weak_ptr<XQLoginRecomCellBase> weakSelf = kit::sharedFrom(this);
    selectButton_->addTarget(
        kit::weakAction(weakSelf, &XQLoginRecomCellBase::selectTaped),
        kit::ControlEvents::touchUpInside);
    // modelId is still nullopt at this point, which is what keeps this first toggle from reaching
    // a delegate.
    selectTaped();
}

// The button is switched and painted before the delegate is called, so a delegate that looks at
// the cell sees the new state. A cell without a model or with an expired delegate still toggles,
// silently.
void XQLoginRecomCellBase::selectTaped()
{
    bool selected = !selectButton_->isSelected();
    selectButton_->setSelected(selected);
    redrawSelectButton(selected);
    auto id = modelId();
    auto delegate = delegate_.lock();
    if (id && delegate)
        delegate->recommendedItem(selected, type_, *id);
}

// None of the fillModel methods touches the button, so a reused cell needs this call as well.
// Unlike selectTaped it sets a state instead of flipping it, so repeating it with the same value
// changes nothing.
void XQLoginRecomCellBase::setItemSelected(bool selected)
{
    selectButton_->setSelected(selected);
    redrawSelectButton(selected);
}

// --- User cell ------------------------------------------------------------------------------------------

std::shared_ptr<XQLoginRecomUserCell> XQLoginRecomUserCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQLoginRecomUserCell>(reuseIdentifier);
}

// The 0 passed to the base goes out with each report and must agree with the numbering in
// XQLoginRecomHeader::fillType; the other two cells pass 1 and 2.
XQLoginRecomUserCell::XQLoginRecomUserCell(std::string reuseIdentifier)
    : XQLoginRecomCellBase(std::move(reuseIdentifier), 0)
{
    avatarView_ = kit::ImageView::create();
    avatarView_->setContentMode(kit::ContentMode::scaleAspectFit);
    avatarView_->setImage(kDefaultAvatarImage());
    nameLabel_ = kit::Label::create();
    nameLabel_->setTextColor(XQTheme::black);
    nameLabel_->setFont(XQTheme::fontRegular(10));
    nameLabel_->setTextAlignment(kit::TextAlignment::center);
    contentView()->addSubview(avatarView_);
    contentView()->addSubview(nameLabel_);
}

kit::Size XQLoginRecomUserCell::avatarSize()
{
    // On a screen 375 points wide this is (375 - 70) / 5 = 61, which makes the cell 61 x 76.
    double a = (kScreenSize().width - 30 - 40) / 5;
    return {a, a};
}

// The extra 15 points hold the name: a gap of 3 and a label of 12. layoutSubviews takes the same
// 15 off again to find the avatar, so the two must change together.
kit::Size XQLoginRecomUserCell::cellSize()
{
    kit::Size avatar = avatarSize();
    return {avatar.width, avatar.height + 15};
}

// In a 61 x 76 cell the avatar takes 61 x 61, the strip covers its lowest 17 points (y 44 to 61)
// and the name runs from y 64 to 76, ending exactly at the cell's bottom edge.
void XQLoginRecomUserCell::layoutSubviews()
{
    XQLoginRecomCellBase::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    kit::Rect avatar{0, 0, bounds.size.width, bounds.size.height - 15};
    avatarView_->setFrame(avatar);
    selectButton_->setFrame({avatar.origin.x, avatar.maxY() - 17, avatar.size.width, 17});
    nameLabel_->setFrame({0, avatar.maxY() + 3, bounds.size.width, 12});
}

void XQLoginRecomUserCell::redrawSelectButton(bool selected)
{
    selectButton_->setBackgroundColor(selected ? kUserSelectedColor : kUserUnselectedColor);
}

// Empty until the first fillModel; selectTaped relies on that to tell a blank cell from one whose
// id may be reported.
std::optional<int64_t> XQLoginRecomUserCell::modelId() const
{
    if (!userModel_)
        return std::nullopt;
    return userModel_->userId;
}

// Keeps a copy of the model because modelId reads it at a later tap. The frames depend on the
// bounds alone, not on the text, so no new layout is requested.
void XQLoginRecomUserCell::fillModel(const ATUsersModel& model)
{
    userModel_ = model;
    KQUtil::loadImage(avatarView_, KQUtil::matchUrl(model.icon, avatarSize()), kDefaultAvatarImage());
    nameLabel_->setText(model.userName);
}

// --- Goods cell ----------------------------------------------------------------------------------------

std::shared_ptr<XQLoginRecomGoodsCell> XQLoginRecomGoodsCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQLoginRecomGoodsCell>(reuseIdentifier);
}

XQLoginRecomGoodsCell::XQLoginRecomGoodsCell(std::string reuseIdentifier)
    : XQLoginRecomCellBase(std::move(reuseIdentifier), 1)
{
    goodsImageView_ = kit::ImageView::create();
    // The cover fills its 64 x 40 by aspect fill: cut at its edges, not spilling into the rows
    // above and below.
    goodsImageView_->setClipsToBounds(true);
    goodsImageView_->setImage(kPlaceholderImage());
    nameLabel_ = kit::Label::create();
    nameLabel_->setFont(XQTheme::fontRegular(14));
    nameLabel_->setTextColor(XQTheme::black);
    markLabel_ = kit::Label::create();
    contentView()->addSubview(goodsImageView_);
    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(markLabel_);
}

// The base must run first, since it creates the button. Its white titles and 10-point font are
// then replaced, because this button is drawn as an outline with no fill of its own.
void XQLoginRecomGoodsCell::setup()
{
    XQLoginRecomCellBase::setup();
    selectButton_->setTitleColor(XQTheme::black, kit::ControlState::selected);
    selectButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    selectButton_->titleLabel()->setFont(XQTheme::fontRegular(12));
    selectButton_->layer().setBorderWidth(1.0);
    selectButton_->layer().setCornerRadius(1.5);
    // The member is typed as a plain kit::Button. The unchecked cast holds only because the base
    // setup creates an XQEnlargeEdgeButton; if that class changes, this cast and the one in the
    // clock-in cell must change too.
    std::static_pointer_cast<XQEnlargeEdgeButton>(selectButton_)->setEnlargeEdge(20);
}

// In a row 375 points wide the text starts at 15 + 64 + 4 = 83 and is 375 - 70 - 83 = 222 wide, so
// it ends at 305, 10 points before the button at 315. The name lines up with the top of the
// picture, the mark line with its bottom, and the button is centred on its height.
void XQLoginRecomGoodsCell::layoutSubviews()
{
    XQLoginRecomCellBase::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    kit::Rect picture{15, (bounds.size.height - 40) / 2, 64, 40};
    goodsImageView_->setFrame(picture);
    double nameLeft = picture.maxX() + 4;
    nameLabel_->setFrame({nameLeft, picture.origin.y, bounds.size.width - 70 - nameLeft, 20});
    markLabel_->setFrame({nameLeft, picture.maxY() - 17, bounds.size.width - 70 - nameLeft, 17});
    kit::Rect button{bounds.size.width - 15 - 45, picture.midY() - 23.0 / 2, 45, 23};
    selectButton_->setFrame(button);
}

// Only the border needs painting here; the title colours were registered per control state in
// setup and follow setSelected.
void XQLoginRecomGoodsCell::redrawSelectButton(bool selected)
{
    selectButton_->layer().setBorderColor(selected ? kRecomSelectedColor : XQTheme::lightGrayText);
}

std::optional<int64_t> XQLoginRecomGoodsCell::modelId() const
{
    if (!goodsModel_)
        return std::nullopt;
    return goodsModel_->goodsId;
}

void XQLoginRecomGoodsCell::fillModel(const ATGoodsModel& model)
{
    goodsModel_ = model;
    KQUtil::loadImage(goodsImageView_, KQUtil::matchUrl(model.cover, {64, 40}), kPlaceholderImage());
    nameLabel_->setText(model.title);
    // Two styles in one label: a count of 128 reads "128 人标识", with the number in the heavier
    // font. The space between them belongs to the second piece.
    kit::AttributedString mark;
    mark.append(std::to_string(model.labelCount),
                kit::TextAttributes::make(XQTheme::fontMedium(12), XQTheme::grayText));
    mark.append(" 人标识", kit::TextAttributes::make(XQTheme::fontLight(12), XQTheme::lightGrayText));
    markLabel_->setAttributedText(mark);
}

// --- Clock-in cell --------------------------------------------------------------------------------------

std::shared_ptr<XQLoginRecomClockInCell> XQLoginRecomClockInCell::create(const std::string& reuseIdentifier)
{
    return kit::create<XQLoginRecomClockInCell>(reuseIdentifier);
}

XQLoginRecomClockInCell::XQLoginRecomClockInCell(std::string reuseIdentifier)
    : XQLoginRecomCellBase(std::move(reuseIdentifier), 2)
{
    setBackgroundColor(kClockInBackground);
    iconView_ = kit::ImageView::create();
    iconView_->setImage(kPlaceholderImage());
    nameLabel_ = kit::Label::create();
    nameLabel_->setTextColor(XQTheme::black);
    nameLabel_->setFont(XQTheme::fontLight(11));
    nameLabel_->setTextAlignment(kit::TextAlignment::center);
    contentView()->addSubview(iconView_);
    contentView()->addSubview(nameLabel_);
}

// Keeps the white titles and small font of the base, which suit a bar filled with colour in both
// states.
void XQLoginRecomClockInCell::setup()
{
    XQLoginRecomCellBase::setup();
    std::static_pointer_cast<XQEnlargeEdgeButton>(selectButton_)->setEnlargeEdge(20);
}

kit::Size XQLoginRecomClockInCell::cellSize()
{
    // A screen 375 points wide gives c = (375 - 60) / 3 = 105 and so a cell of 105 x 95, the size
    // the fractions in layoutSubviews are based on.
    double c = (kScreenSize().width - 60) / 3;
    return {c, c * 95 / 105};
}

void XQLoginRecomClockInCell::layoutSubviews()
{
    XQLoginRecomCellBase::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    double cellHeight = cellSize().height;
    // The bar and the gap scale with the cell: 20 and 12 points at a height of 95, which puts the
    // name at y 95 - 20 - 12 - 14 = 49. The sizes come from cellSize() but the positions from the
    // bounds, so the cell should be given that size. The literals must stay floating point, as 20
    // / 95 in integers is 0.
    double barHeight = 20.0 / 95 * cellHeight;
    double gap = 12.0 / 95 * cellHeight;
    iconView_->setFrame({(bounds.size.width - 30) / 2, 11, 30, 30});
    kit::Rect bar{0, bounds.size.height - barHeight, bounds.size.width, barHeight};
    selectButton_->setFrame(bar);
    nameLabel_->setFrame({0, bar.origin.y - gap - 14, bounds.size.width, 14});
}

void XQLoginRecomClockInCell::redrawSelectButton(bool selected)
{
    selectButton_->setBackgroundColor(selected ? kRecomSelectedColor : XQTheme::lightGrayText);
}

std::optional<int64_t> XQLoginRecomClockInCell::modelId() const
{
    if (!clockInModel_)
        return std::nullopt;
    return clockInModel_->clockInId;
}

void XQLoginRecomClockInCell::fillModel(const ATClockInModel& model)
{
    clockInModel_ = model;
    KQUtil::loadImage(iconView_, KQUtil::matchUrl(model.icon, {30, 30}), kPlaceholderImage());
    nameLabel_->setText(model.title);
}

// --- Header ---------------------------------------------------------------------------------------------

std::shared_ptr<XQLoginRecomHeader> XQLoginRecomHeader::create(const std::string& reuseIdentifier)
{
    return kit::create<XQLoginRecomHeader>(reuseIdentifier);
}

XQLoginRecomHeader::XQLoginRecomHeader(std::string reuseIdentifier, const kit::Rect& frame)
    : kit::CollectionReusableView(std::move(reuseIdentifier), frame)
{
    rightLine_ = kit::View::create();
    leftLine_ = kit::View::create();
    titleLabel_ = kit::Label::create();
    rightLine_->setBackgroundColor(XQTheme::line);
    leftLine_->setBackgroundColor(XQTheme::line);
    titleLabel_->setTextColor(XQTheme::lightGrayText);
    titleLabel_->setFont(XQTheme::fontRegular(11));
}

void XQLoginRecomHeader::setup()
{
    kit::CollectionReusableView::setup();
    addSubview(rightLine_);
    addSubview(leftLine_);
    addSubview(titleLabel_);
}

void XQLoginRecomHeader::fillType(int64_t type)
{
    switch (type) {
    case 0: titleLabel_->setText("关注热门用户"); break;
    case 1: titleLabel_->setText("关注物品"); break;
    case 2: titleLabel_->setText("开启打卡提醒"); break;
    default: return;
    }
    // The lines are placed around the title's width, so a new title has to move them. An unknown
    // type has returned already, with nothing changed.
    setNeedsLayout();
}

void XQLoginRecomHeader::layoutSubviews()
{
    kit::Rect bounds = this->bounds();
    kit::Size titleSize = titleLabel_->intrinsicContentSize();
    // A negative width means the label has no size of its own; zero keeps the arithmetic below
    // valid, and the lines then leave just a 30-point gap in the middle.
    if (titleSize.width < 0)
        titleSize = {0, 0};
    kit::Rect title{(bounds.size.width - titleSize.width) / 2, (bounds.size.height - titleSize.height) / 2,
                    titleSize.width, titleSize.height};
    titleLabel_->setFrame(title);
    // Half the line's thickness of 0.5 is taken off to centre it on the title. With bounds 375
    // wide and a title 66 wide, the title starts at 154.5 and both lines are 124.5 long. A title
    // too wide for the row gives lines of length 0 instead of a negative one.
    double lineY = title.midY() - 0.25;
    leftLine_->setFrame({15, lineY, std::max(0.0, title.origin.x - 15 - 15), 0.5});
    double rightX = title.maxX() + 15;
    rightLine_->setFrame({rightX, lineY, std::max(0.0, bounds.size.width - 15 - rightX), 0.5});
}
