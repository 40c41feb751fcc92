/*
 * Builds a two-segment switch out of two buttons that act as a pair, and reports taps to a weakly
 * held delegate. The getters create the buttons through genButton, setup gives them their tags,
 * shape and position, and a tap runs buttonTaped, which moves the selection and passes the tag on
 * as the index. The tags are therefore the link between the buttons, the selection and the
 * delegate, and must stay 0 and 1.
 */
#include "View/Forum/XQForumTabView.h"

#include "kit/ui/Screen.h"

#include "Util/VexorConstants.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/ShapeLayer.h"

namespace {

// Rounds only the named corners, so the segments meet in a straight edge. The size is written out
// because no layout has run yet when setup calls this; it must equal the 60 x 24 of the
// constraints, as anything outside the mask is not drawn.
void maskForumTabSegment(const std::shared_ptr<kit::Button>& button, unsigned corners)
{
    auto mask = kit::ShapeLayer::create();
    mask->setFrame({0, 0, 60, 24});
    mask->setPath(kit::Path::roundedRect({0, 0, 60, 24}, corners, {3, 3}));
    button->layer().setMask(mask);
}

} // namespace

std::shared_ptr<XQForumTabView> XQForumTabView::init()
{
    return kit::create<XQForumTabView>();
}

XQForumTabView::XQForumTabView()
    : kit::View(kit::Rect{0, 0, kit::Screen::mainScreen().bounds().size.width, 42}), bgView_(kit::View::create()),
      line_(kit::View::create())
{}

std::shared_ptr<kit::Button> XQForumTabView::newButton()
{
    if (!newButton_)
        newButton_ = genButton("最新");
    return newButton_;
}

std::shared_ptr<kit::Button> XQForumTabView::hotButton()
{
    if (!hotButton_)
        hotButton_ = genButton("最热");
    return hotButton_;
}

std::shared_ptr<kit::Button> XQForumTabView::genButton(const std::string& title)
{
    auto button = kit::create<kit::Button>();
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(XQTheme::deepTeal, kit::ControlState::normal);
    button->setTitleColor(kit::Color::whiteColor(), kit::ControlState::selected);
    // The fill comes from the button state: clear when normal, teal when selected. Changing the
    // selected flag is thus enough to restyle a segment.
    button->setBackgroundImage(KQUtil::createImageWithColor(kit::Color::clearColor()), kit::ControlState::normal);
    button->setBackgroundImage(KQUtil::createImageWithColor(XQTheme::deepTeal), kit::ControlState::selected);
    button->titleLabel()->setFont(XQTheme::fontMedium(12));
    // Taken while the view is already owned by a shared_ptr; in the constructor it would be empty
    // and taps would go nowhere. The button is held weakly too, because it stores this closure
    // itself.
    std::weak_ptr<kit::View> weak = weak_from_this();
    std::weak_ptr<kit::Button> weakButton = button;
    button->addTarget(
        [weak, weakButton] {
            auto self = std::static_pointer_cast<XQForumTabView>(weak.lock());
            if (self && weakButton.lock())
                self->buttonTaped(weakButton.lock());
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

void XQForumTabView::setup()
{
    kit::View::setup();
    bgView_->layer().setCornerRadius(3);
    bgView_->setClipsToBounds(true);
    bgView_->layer().setBorderWidth(0.5);
    bgView_->layer().setBorderColor(XQTheme::deepTeal);
    auto hot = hotButton();
    auto fresh = newButton();
    // bgView_ goes in first and so lies behind the buttons. They are its siblings, not its
    // children, so its clipping does not round them and each needs its own mask.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{bgView_, fresh, hot, line_})
        addSubview(view);
    hot->setTag(0);
    fresh->setTag(1);
    // Sets the initial selection directly, without buttonTaped, so the delegate is not told about
    // it.
    fresh->setSelected(true);
    maskForumTabSegment(hot, kit::cornerTopLeft | kit::cornerBottomLeft);
    maskForumTabSegment(fresh, kit::cornerTopRight | kit::cornerBottomRight);
    line_->setBackgroundColor(kit::Color::fromHex(0xE4E4EF));

    auto self = shared_from_this();
    // Offsets of 30 either way are half a segment, so the two touch at the centre. On a 375-point
    // screen "最热" spans 127.5 to 187.5 and "最新" 187.5 to 247.5, and the 120-point outline starts
    // at the left edge of "最热".
    kit::makeConstraints(fresh, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(self);
        make.centerX().equalTo(self).offset(30);
        make.width().equalTo(60.0);
        make.height().equalTo(24.0);
    });
    kit::makeConstraints(hot, [&](kit::ConstraintMaker& make) {
        make.centerY().equalTo(self);
        make.centerX().equalTo(self).offset(-30);
        make.width().equalTo(60.0);
        make.height().equalTo(24.0);
    });
    kit::makeConstraints(line_, [&](kit::ConstraintMaker& make) {
        make.bottom().left().equalTo(self);
        make.width().equalTo(kit::Screen::mainScreen().bounds().size.width);
        make.height().equalTo(0.5);
    });
    auto hotView = std::static_pointer_cast<kit::View>(hot);
    kit::makeConstraints(bgView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(hotView);
        make.centerY().equalTo(hotView);
        make.width().equalTo(120.0);
        make.height().equalTo(24.0);
    });
}

void XQForumTabView::buttonTaped(const std::shared_ptr<kit::Button>& sender)
{
    if (!sender)
        return;
    // Both flags are derived from the tag, so tapping one segment clears the other. This happens
    // before the delegate is called, which therefore sees the new selection.
    hotButton()->setSelected(sender->tag() == 0);
    newButton()->setSelected(sender->tag() == 1);
    if (auto delegate = delegate_.lock())
        delegate->tabIndexDidChange(sender->tag());
}
