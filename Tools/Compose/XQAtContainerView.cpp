/*
 * Draws the row of mentioned users and passes taps between the row and the picker screen. The
 * picker's selection is the shared state: the row reads ids from it, adds to it and erases from
 * it. didSelectedAtList redraws the row; the picker calls it when a selection is finished, and
 * deleteButtonTaped calls it after a removal. Tags of delete buttons are positions in that
 * selection, so a change to the selection needs a redraw before the next tap. layoutSubviews
 * corrects the vertical positions and leaves x as the redraw set it.
 */
#include "Tools/Compose/XQAtContainerView.h"

#include <algorithm>

#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "ui/XQEnlargeEdgeButton.h"

std::shared_ptr<XQAtContainerView> XQAtContainerView::initWithNav(const std::shared_ptr<kit::NavigationController>& nav)
{
    // The view has to be in a shared_ptr before atButton() runs, since that takes
    // weak_from_this(). Its height is still 0, so the button gets a temporary y until
    // layoutSubviews centres it.
    auto view = kit::create<XQAtContainerView>(kit::Rect{});
    view->navController_ = nav;
    view->addSubview(view->atButton());
    view->placeAtButton(15);
    return view;
}

const std::shared_ptr<kit::Button>& XQAtContainerView::atButton()
{
    if (!atButton_) {
        auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        button->setImage(kit::Image::named("icon_at"), kit::ControlState::normal);
        button->setEnlargeEdge(20);
        std::weak_ptr<kit::View> weak = weak_from_this();
        button->addTarget(kit::weakAction(weak, &XQAtContainerView::atButtonTaped), kit::ControlEvents::touchUpInside);
        atButton_ = button;
    }
    return atButton_;
}

std::shared_ptr<XQAtViewController> XQAtContainerView::atViewController()
{
    if (!atViewController_) {
        atViewController_ = XQAtViewController::init();
        auto self = kit::sharedFrom(this);
        // This pointer shares the row's ownership count but points at its delegate base. It is
        // passed on weakly, because the row owns the picker and a strong pointer back would keep
        // both alive.
        atViewController_->setDelegate(
            std::weak_ptr<XQAtViewControllerDelegate>(std::shared_ptr<XQAtViewControllerDelegate>(self, this)));
    }
    return atViewController_;
}

void XQAtContainerView::placeAtButton(double x)
{
    // The x is remembered so that layoutSubviews can centre the button again without knowing how
    // many avatars stand before it.
    atButtonX_ = x;
    kit::Size size = atButton()->imageForState(kit::ControlState::normal)
                         ? atButton()->imageForState(kit::ControlState::normal)->size()
                         : kit::Size{24, 24};
    atButton_->setFrame({x, (bounds().size.height - size.height) / 2, size.width, size.height});
}

void XQAtContainerView::layoutSubviews()
{
    kit::View::layoutSubviews();
    const double h = bounds().size.height;
    for (const auto& sub : subviews()) {
        if (sub == atButton_ || sub->tag() == kHostTag)
            continue;
        kit::Rect f = sub->frame();
        // The width tells an avatar from its delete corner, so another child 30 points wide would
        // be placed as an avatar. In a row 50 high avatars go to y = 10 and corners to y = 6, the
        // same offsets didSelectedAtList uses.
        if (f.size.width == kAvatarSide)
            sub->setFrame({f.origin.x, (h - kAvatarSide) / 2, f.size.width, f.size.height});
        else
            sub->setFrame({f.origin.x, (h - kAvatarSide) / 2 - 4, f.size.width, f.size.height});
    }
    placeAtButton(atButtonX_);
}

std::vector<std::string> XQAtContainerView::atUserIds()
{
    std::vector<std::string> ids;
    for (const auto& entry : atViewController()->selectedArray())
        ids.push_back(std::to_string(entry->userInfo.userId));
    return ids;
}

void XQAtContainerView::addUserInfo(const std::vector<ATUsersModel>& users)
{
    auto& selection = atViewController()->selectedArray();
    for (const auto& user : users) {
        if (selection.size() >= XQAtViewController::kMaxSelected)
            break;
        // The check runs against the growing selection, so a user listed twice in the input is
        // added once. With four picked and three new users given, the first gets in and the loop
        // ends.
        bool picked = std::any_of(selection.begin(), selection.end(),
                                  [&](const XQAtEntry& e) { return e->userInfo.userId == user.userId; });
        if (picked)
            continue;
        auto entry = std::make_shared<ATUsersStatusModel>();
        entry->userInfo = user;
        entry->isSelected = 1;
        selection.push_back(entry);
    }
}

void XQAtContainerView::didSelectedAtList(const std::vector<XQAtEntry>& selection)
{
    for (const auto& sub : std::vector<std::shared_ptr<kit::View>>(subviews()))
        if (sub->tag() != kHostTag)
            sub->removeFromSuperview();
    const double h = bounds().size.height;
    const double avatarY = (h - kAvatarSide) / 2;
    double x = 15;
    std::weak_ptr<kit::View> weak = weak_from_this();
    for (size_t i = 0; i < selection.size(); ++i) {
        auto avatar = kit::ImageView::create({x, avatarY, kAvatarSide, kAvatarSide});
        KQUtil::loadImage(avatar, selection[i]->userInfo.icon, KQUtil::createImageWithColor(XQTheme::line),
                          kit::Size{kAvatarSide, kAvatarSide});
        addSubview(avatar);
        auto remove = kit::Button::buttonWithType(kit::Button::Type::custom);
        remove->setImage(kit::Image::named("icon_at_delete"), kit::ControlState::normal);
        remove->setTag(static_cast<int64_t>(i));
        remove->setFrame({x - 4, avatarY - 4, 17, 17});
        std::weak_ptr<kit::Button> weakButton = remove;
        remove->addTarget(
            [weak, weakButton] {
                auto self = std::static_pointer_cast<XQAtContainerView>(weak.lock());
                auto button = weakButton.lock();
                if (self && button)
                    self->deleteButtonTaped(*button);
            },
            kit::ControlEvents::touchUpInside);
        addSubview(remove);
        // Each avatar takes 50 points: with two picked they stand at 15 and 65, and the @ button
        // at 115.
        x += kAvatarSide + 20;
    }
    addSubview(atButton());
    placeAtButton(selection.empty() ? 15 : x);
}

void XQAtContainerView::deleteButtonTaped(kit::Button& button)
{
    auto& selection = atViewController()->selectedArray();
    auto index = button.tag();
    if (index >= 0 && static_cast<size_t>(index) < selection.size()) {
        // The id has to be read before the erase; after it, the same index names the next user or
        // none.
        atViewController()->updateSelected(selection[static_cast<size_t>(index)]->userInfo.userId);
        selection.erase(selection.begin() + index);
    }
    didSelectedAtList(selection);
}

void XQAtContainerView::atButtonTaped()
{
    if (auto delegate = delegate_.lock())
        delegate->atButtonTaped();
    // Types other than 0 and 3 open the picker without recording an event.
    if (atType_ == 0)
        XQAnalytics::recordEvent("publishPost", kit::Json{{"version_1", "at"}});
    else if (atType_ == 3)
        XQAnalytics::recordEventVersion2Value("publishVideo", "atUser");
    if (auto nav = navController_.lock())
        nav->pushViewController(atViewController(), true);
}
