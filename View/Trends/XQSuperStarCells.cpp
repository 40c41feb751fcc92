/*
 * Lays out a member row with avatar, name, mark, signature, a control on the right and a line of
 * pictures, shared by two kinds of row. The base class builds views and constraints once during
 * setup and calls hooks for the parts that differ: the right control, its place and the
 * signature's width. A fill then swaps between prepared constraints instead of building new ones,
 * and finishes with fillRightControl. One row puts a follow button there, the other a checkbox,
 * and both write the follow state back into the shared model.
 */
#include "View/Trends/XQSuperStarCells.h"

#include <cmath>

#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Screen.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQFollowButtonView.h"

namespace {

double starScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

std::shared_ptr<kit::Image> starPlaceholder()
{
    return KQUtil::createImageWithColor(XQTheme::line);
}

void loadStarPicture(const std::shared_ptr<kit::ImageView>& view, const std::string& url,
                     std::shared_ptr<kit::Image> placeholder, kit::Size size)
{
    KQUtil::ImageLoadOptions options;
    options.defaultImage = std::move(placeholder);
    options.scaleSize = size;
    options.placeHolderContentMode = 2;
    KQUtil::loadImage(view, url, options);
}

} // namespace

// --- The shared row ---------------------------------------------------------------------------------

double XQMemberPicturesCell::pictureSide()
{
    // Takes off 30 for the side margins and 15 for three gaps of 5, then splits the rest by four.
    // A 375 wide screen gives 330 / 4 = 82.5, so 82; rounding down keeps the four within the
    // margins.
    return std::floor((starScreenWidth() - 30 - 15) / 4);
}

XQMemberPicturesCell::XQMemberPicturesCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

// The hooks are reached from here and not from the constructor, where a virtual call would not get
// to the derived class.
void XQMemberPicturesCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    setupConstraints();
}

void XQMemberPicturesCell::setupConstraints()
{
    auto content = contentView();
    // Set before anything else uses it: the picture constraints below and the addresses built by
    // getImages both depend on this width.
    width_ = pictureSide();
    height_ = width_;

    userIconView_ = genImageView();
    vipImageView_ = genImageView();
    userNameLabel_ = genLabel();
    userNameLabel_->setFont(kit::Font::systemFont(15));
    userNameLabel_->setTextColor(kit::Color::blackColor());
    userMarkLabel_ = genLabel();
    userMarkLabel_->setFont(kit::Font::systemFont(12));
    userMarkLabel_->setTextColor(XQTheme::darkGrayText);
    // The mark keeps its text's width; the signature beside it takes the room that is left.
    kit::AutoLayout::setContentHuggingPriority(*userMarkLabel_, kit::layoutPriorityRequired - 1,
                                               kit::LayoutAxis::horizontal);
    userIdiographLabel_ = genLabel();
    userIdiographLabel_->setFont(kit::Font::systemFont(12));
    userIdiographLabel_->setTextColor(XQTheme::lightGrayText);
    userIdiographLabel_->setTextAlignment(kit::TextAlignment::left);
    userIdiographLabel_->setNumberOfLines(1);
    // The derived row creates its control during this call, so its own setup may use the control
    // once the base setup has returned.
    auto control = rightControl();
    for (size_t i = 0; i < kPictures; ++i) {
        auto picture = genImageView();
        picture->setContentMode(kit::ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        imageViews_.push_back(picture);
    }
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(XQTheme::line);

    // The views join the content view before any constraint is made, since constraints between
    // them need a common ancestor. The badge comes after the avatar and so is drawn over it.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             userIconView_, vipImageView_, userNameLabel_, userMarkLabel_, userIdiographLabel_, control})
        content->addSubview(view);
    for (const auto& picture : imageViews_)
        content->addSubview(picture);
    content->addSubview(bottomLine_);

    auto avatar = std::static_pointer_cast<kit::View>(userIconView_);
    kit::makeConstraints(avatar, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(content).offset(10);
        make.left().equalTo(content).offset(15);
        make.width().equalTo(kAvatarSide);
        make.height().equalTo(kAvatarSide);
    });
    // The badge reaches 2.5 past the avatar's right and bottom edges.
    kit::makeConstraints(vipImageView_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(avatar).offset(2.5);
        make.bottom().equalTo(avatar).offset(2.5);
        make.width().equalTo(13.0);
        make.height().equalTo(13.0);
    });
    kit::makeConstraints(userNameLabel_,
                         [&](kit::ConstraintMaker& make) { make.left().equalTo(kit::rightAnchor(avatar)).offset(10); });
    // The constraint is kept because a fill swaps it with the centring one made further down.
    nameTop_ = kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
                   make.top().equalTo(avatar);
               }).front();
    auto name = std::static_pointer_cast<kit::View>(userNameLabel_);
    kit::makeConstraints(userMarkLabel_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
        make.top().equalTo(kit::bottomAnchor(name)).offset(9);
    });
    kit::makeConstraints(userIdiographLabel_,
                         [&](kit::ConstraintMaker& make) { make.top().equalTo(kit::bottomAnchor(name)).offset(9); });
    // Two alternative left edges for the signature. Both are created here, but only the one after
    // the mark stays installed; together they would tie one edge to two places.
    signatureAfterMark_ = kit::makeConstraints(userIdiographLabel_, [&](kit::ConstraintMaker& make) {
                              make.left().equalTo(kit::rightAnchor(userMarkLabel_)).offset(10);
                          }).front();
    signatureAfterAvatar_ = kit::makeConstraints(userIdiographLabel_, [&](kit::ConstraintMaker& make) {
                                make.left().equalTo(kit::rightAnchor(avatar)).offset(10);
                            }).front();
    signatureAfterAvatar_->uninstall();
    constraintUserNameLabelCenterY_ = kit::makeConstraints(userNameLabel_, [&](kit::ConstraintMaker& make) {
                                          make.centerY().equalTo(avatar);
                                      }).front();
    // The row starts with the name level with the avatar's top, so the centring alternative is put
    // aside until a fill needs it.
    constraintUserNameLabelCenterY_->uninstall();
    placeSignatureWidth();
    placeRightControl(control);
    for (size_t i = 0; i < kPictures; ++i) {
        kit::makeConstraints(imageViews_[i], [&](kit::ConstraintMaker& make) {
            make.top().equalTo(kit::bottomAnchor(avatar)).offset(10);
            // The first picture lines up with the avatar and each later one hangs on its left
            // neighbour, so the chain relies on the order of imageViews_.
            if (i == 0)
                make.left().equalTo(avatar);
            else
                make.left().equalTo(kit::rightAnchor(imageViews_[i - 1])).offset(5);
            make.width().equalTo(width_);
            make.height().equalTo(width_);
        });
    }
    kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(content).offset(15);
        make.right().equalTo(content);
        make.height().equalTo(0.5);
        // The row height is the host's: this tie only sizes a measuring cell and gives way in a
        // row of another height.
        make.bottom().equalTo(content).priorityHigh();
    });
    // The separator's top: below the pictures or below the avatar; a fill installs one of them.
    auto first = std::static_pointer_cast<kit::View>(imageViews_[0]);
    separatorBelowPictures_ = kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
                                  make.top().equalTo(kit::bottomAnchor(first)).offset(10);
                              }).front();
    double gap = separatorGapBelowAvatar();
    separatorBelowAvatar_ = kit::makeConstraints(bottomLine_, [&](kit::ConstraintMaker& make) {
                                make.top().equalTo(kit::bottomAnchor(avatar)).offset(gap);
                            }).front();
    // Leaves the separator below the avatar as the starting state, which matches a row without
    // pictures.
    separatorBelowPictures_->uninstall();
}

// An index past the end gives nullopt; otherwise the address is matched to the square picture
// size.
std::optional<std::string> XQMemberPicturesCell::getImages(const std::vector<ATImageModel>& images, size_t index) const
{
    if (index >= images.size())
        return std::nullopt;
    return KQUtil::matchUrl(images[index].url, {width_, width_});
}

// Objects of another type yield no member, and the row is left unchanged.
void XQMemberPicturesCell::fillModel(const kit::Object& model)
{
    if (auto member = model.as<ATRecommendUserModel>())
        fillModel(member);
}

void XQMemberPicturesCell::fillModel(const std::shared_ptr<ATRecommendUserModel>& model)
{
    // Without a model the row keeps its earlier member and content.
    if (!model)
        return;
    // The model is shared, not copied: later changes to the follow state are written into this
    // same object and seen by its other holders.
    model_ = model;
    const ATUsersModel& user = model->userInfo;

    if (!user.group.empty()) {
        KQUtil::groupsIconUrl(user, 13, vipImageView_);
        vipImageView_->setHidden(false);
    } else {
        // A reused cell may still show the badge of its former member.
        vipImageView_->setHidden(true);
    }
    KQUtil::ImageLoadOptions avatar;
    avatar.defaultImage = kit::Image::named("icon_header");
    avatar.scaleSize = {kAvatarSide, kAvatarSide};
    avatar.placeHolderContentMode = 2;
    KQUtil::loadImage(userIconView_, KQUtil::matchUrl(user.icon, {kAvatarSide, kAvatarSide}), avatar);
    userNameLabel_->setText(user.userName);

    // The signature follows the mark, or takes its place.
    bool hasMark = !model->mark.empty();
    (hasMark ? signatureAfterAvatar_ : signatureAfterMark_)->uninstall();
    (hasMark ? signatureAfterMark_ : signatureAfterAvatar_)->install();

    // A lone name sits in the middle beside the avatar, otherwise level with its top.
    bool centred = !hasMark && user.idiograph.empty();
    (centred ? nameTop_ : constraintUserNameLabelCenterY_)->uninstall();
    (centred ? constraintUserNameLabelCenterY_ : nameTop_)->install();
    // In both swaps above, the old constraint is removed before its rival goes in, so the two
    // never compete. With no mark and no signature the name is centred; with no mark but a
    // signature the name stays at the top and the signature starts beside the avatar.
    nameCentred_ = centred;

    userMarkLabel_->setText(model->mark);
    if (hidesEmptyMark())
        userMarkLabel_->setHidden(!hasMark);
    userIdiographLabel_->setText(user.idiograph);

    // All pictures are hidden first, so a cell that showed four and now gets two does not keep the
    // last two.
    for (const auto& picture : imageViews_)
        picture->setHidden(true);
    // This one answer decides both where the separator goes and whether any picture is loaded.
    bool pictures = showsPictures(*model);
    (pictures ? separatorBelowAvatar_ : separatorBelowPictures_)->uninstall();
    (pictures ? separatorBelowPictures_ : separatorBelowAvatar_)->install();
    if (pictures) {
        auto placeholder = starPlaceholder();
        // Bounded by the views as well as the images: extra images are ignored and spare views
        // stay hidden.
        for (size_t i = 0; i < kPictures && i < model->images.size(); ++i) {
            imageViews_[i]->setHidden(false);
            loadStarPicture(imageViews_[i], getImages(model->images, i).value_or(""), placeholder, {width_, width_});
        }
    }
    fillRightControl(*model);
}

// --- Super-star row ----------------------------------------------------------------------------------

std::shared_ptr<XQTrendsHotSuperStarCell> XQTrendsHotSuperStarCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                  std::string reuseIdentifier)
{
    return kit::create<XQTrendsHotSuperStarCell>(style, std::move(reuseIdentifier));
}

XQTrendsHotSuperStarCell::XQTrendsHotSuperStarCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQMemberPicturesCell(style, std::move(reuseIdentifier))
{}

// The base setup has to run first, because followButtonController_ is created by the rightControl
// call inside it. The controller is given only a weak reference, as the cell already owns it.
void XQTrendsHotSuperStarCell::setup()
{
    XQMemberPicturesCell::setup();
    followButtonController_->delegate = std::weak_ptr<XQFollowButtonControllerDelgate>(kit::sharedFrom(this));
}

// Writes the new state into the model, so filling a cell from it again shows the changed value.
void XQTrendsHotSuperStarCell::changeFollowValue(int32_t isFollow)
{
    if (auto member = model())
        member->isFollow = isFollow;
}

// With images on a 375 wide screen the row is 82 + 75 = 157 high; without images it is 65.
double XQTrendsHotSuperStarCell::rowHeight(const ATRecommendUserModel& model)
{
    return model.images.empty() ? 65 : pictureSide() + 75;
}

std::shared_ptr<kit::View> XQTrendsHotSuperStarCell::rightControl()
{
    // Made on the first call and kept, so repeated calls return the view of the same controller.
    if (!followButtonController_) {
        followButtonController_ = XQFollowButtonController::create();
        followButtonController_->setType(4);
    }
    return followButtonController_->followButtonView();
}

void XQTrendsHotSuperStarCell::placeRightControl(const std::shared_ptr<kit::View>& control)
{
    auto content = contentView();
    auto avatar = std::static_pointer_cast<kit::View>(userIconView());
    kit::makeConstraints(control, [&](kit::ConstraintMaker& make) {
        make.top().equalTo(avatar);
        make.width().equalTo(60.0);
        make.height().equalTo(25.0);
        make.right().equalTo(content).offset(-15);
    });
}

// Only the right edge is fixed, so the signature's width is whatever remains after its left
// neighbour.
void XQTrendsHotSuperStarCell::placeSignatureWidth()
{
    auto content = contentView();
    kit::makeConstraints(userIdiographLabel(),
                         [&](kit::ConstraintMaker& make) { make.right().equalTo(content).offset(-15); });
}

void XQTrendsHotSuperStarCell::fillRightControl(const ATRecommendUserModel& model)
{
    // A negative state is raised to 0 before the cast, since -1 would turn into a huge unsigned
    // number.
    followButtonController_->updateFollow(static_cast<uint64_t>(std::max(model.isFollow, 0)), model.userInfo.userId,
                                          containerView_.lock());
}

// --- Recommended-member row --------------------------------------------------------------------------

std::shared_ptr<XQRecommendCell> XQRecommendCell::initWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQRecommendCell>(style, std::move(reuseIdentifier));
}

XQRecommendCell::XQRecommendCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQMemberPicturesCell(style, std::move(reuseIdentifier))
{}

// The avatar, pictures and checkbox used below come from the base setup, so that call must stay
// first. The cell owns these views and they own the tap handlers, which is why the handlers hold
// the cell weakly.
void XQRecommendCell::setup()
{
    XQMemberPicturesCell::setup();
    std::weak_ptr<XQRecommendCell> weak = kit::sharedFrom(this);
    userIconView()->setUserInteractionEnabled(true);
    userIconView()->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->userIconTaped();
    }));
    for (size_t i = 0; i < kPictures; ++i) {
        imageView(i)->setUserInteractionEnabled(true);
        imageView(i)->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weak, i](kit::GestureRecognizer&) {
                if (auto self = weak.lock())
                    self->pictureTaped(i);
            }));
    }
    checkbox_->addTarget(
        kit::weakAction(weak, &XQRecommendCell::checkboxTaped),
        kit::ControlEvents::touchUpInside);
}

std::shared_ptr<kit::View> XQRecommendCell::rightControl()
{
    if (!checkbox_) {
        checkbox_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        checkbox_->setImage(kit::Image::named("recommendNo"), kit::ControlState::normal);
        checkbox_->setImage(kit::Image::named("recommendOn"), kit::ControlState::selected);
        checkbox_->setSelected(true);
    }
    return checkbox_;
}

void XQRecommendCell::placeRightControl(const std::shared_ptr<kit::View>& control)
{
    auto avatar = std::static_pointer_cast<kit::View>(userIconView());
    // Measured from the avatar's right edge: on a 375 wide screen the checkbox starts 280 to the
    // right of it.
    double gap = starScreenWidth() - 95;
    kit::makeConstraints(control, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(avatar);
        make.left().equalTo(kit::rightAnchor(avatar)).offset(gap);
    });
}

void XQRecommendCell::placeSignatureWidth()
{
    // A fixed width, unlike the other row: a 375 wide screen gives the signature 175.
    double width = starScreenWidth() - 200;
    kit::makeConstraints(userIdiographLabel(), [&](kit::ConstraintMaker& make) { make.width().equalTo(width); });
}

void XQRecommendCell::fillRightControl(const ATRecommendUserModel& model)
{
    // The tag carries the member's id to checkboxTaped, which reports it to the delegate.
    checkbox_->setTag(model.userInfo.userId);
    checkbox_->setSelected(model.isFollow != 0);
    // A member already marked as selected gets the same picture for both states and no touches, so
    // the box looks and stays fixed.
    bool locked = model.selected != 0;
    auto normal = kit::Image::named(locked ? "recommendOut" : "recommendNo");
    auto selected = kit::Image::named(locked ? "recommendOut" : "recommendOn");
    checkbox_->setImage(normal, kit::ControlState::normal);
    checkbox_->setImage(selected, kit::ControlState::selected);
    checkbox_->setUserInteractionEnabled(!locked);
}

// Flips the box, then updates the model and tells the delegate. The model changes even when no
// delegate is left, and a locked member is refused here as well as by the disabled touches.
void XQRecommendCell::checkboxTaped()
{
    auto member = model();
    if (!member || member->selected != 0)
        return;
    checkbox_->setSelected(!checkbox_->isSelected());
    auto owner = delegate_.lock();
    auto id = static_cast<int32_t>(checkbox_->tag());
    if (checkbox_->isSelected()) {
        // The model is updated before the delegate hears of it, so addUserId already finds the
        // member followed.
        member->isFollow = 1;
        if (owner)
            owner->addUserId(id);
    } else {
        // Here the order is reversed: during delUserId the model still says followed, and it is
        // cleared only afterwards.
        if (owner)
            owner->delUserId(id);
        member->isFollow = 0;
    }
}

void XQRecommendCell::userIconTaped()
{
    auto member = model();
    // Passes the address as stored, not the one sized for the small avatar.
    if (auto owner = delegate_.lock(); owner && member)
        owner->showUserIcon(member->userInfo.icon);
}

void XQRecommendCell::pictureTaped(size_t index)
{
    auto member = model();
    auto owner = delegate_.lock();
    if (!member || !owner)
        return;
    // Collects the unsized addresses in the order of the picture views, so the index fits the
    // list. With three images, a tap on the second hands over three addresses and index 1.
    std::vector<std::string> urls;
    for (size_t i = 0; i < kPictures && i < member->images.size(); ++i)
        urls.push_back(member->images[i].url);
    owner->showImages(urls, static_cast<int32_t>(index));
}
