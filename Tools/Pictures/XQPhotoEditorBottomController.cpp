/*
 * Builds the photo editor's tool panel on demand and swaps the filter, sticker and tag tools in
 * and out of one container. Views are created on first request and kept, so switching tools just
 * detaches one panel and attaches another. The tab handlers attach their panel to the container,
 * so bottomContainerView() has to run before them. Picture state is reached through the weak
 * delegate: picking an effect writes the rendered image into the current record and zoom view, and
 * a tag name coming back from the search becomes a label there. Row positions run one ahead of
 * effect numbers, because position 0 is the unfiltered picture.
 */
#include "Tools/Pictures/XQPhotoEditorBottomController.h"

#include <algorithm>

#include "Tools/Pictures/XQCamera360.h"
#include "Tools/Pictures/XQPhotoEditorStickerController.h"
#include "Tools/Pictures/XQPhotoEditorStickerController.h"
#include "Tools/Pictures/ZPKAsset.h"
#include "View/Base/XQTagLabel.h"
#include "View/Editor/XQPhotoEditorStickerAddView.h"
#include "View/Editor/XQZoomImageView.h"
#include "core/XQTagImageModel.h"
#include "kit/ui/ViewController.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Font.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kToolTabWidth = 70;
constexpr double kToolTabHeight = 30;
constexpr double kToolBarHeight = 44;
constexpr double kToolTagPanelY = 60;
constexpr double kToolCrossFade = 0.3;

// Indexed by row position, not effect number: effect 0 sits at position 1 and reports "HDR". The
// table needs kEffectPositions entries, since that constant is the bound effectAnalyticsValue()
// checks against.
const char* const kToolEffectValues[] = {"origin", "HDR", "beauty", "skin", "fresh", "sweat", "warm", "memory", "leaf"};

// Compares physical pixels, not points, and needs an exact match. The constructor uses it to
// tighten the effect row, and the filter panel to leave out the credit line.
bool toolScreenIs640x960()
{
    kit::Size pixels = kit::Screen::mainScreen().pixelSize();
    return pixels.width == 640 && pixels.height == 960;
}

} // namespace

// The base constructor has already filled in the shared metrics. No views are built here: they
// need shared_from_this(), which does not work until a shared_ptr owns the object.
XQPhotoEditorBottomController::XQPhotoEditorBottomController()
{
    topMargin = 30;
    filterMargin = toolScreenIs640x960() ? 9 : 14;
    scrollViewHeight = 104;
    filterImageWidth = 57;
    // One slot per possible picture, indexed by the editor's currentIndex(). The value -1 means
    // unfiltered, so a picture nobody has touched selects position 0.
    effectSelectedArray.assign(kMaximumPictures, -1);
}

std::string XQPhotoEditorBottomController::effectAnalyticsValue(int position)
{
    // Positions outside 0-8 give an empty string instead of reading past the table.
    if (position < 0 || position >= kEffectPositions)
        return std::string();
    return kToolEffectValues[position];
}

// Changes the flag and the badge but not the stored default; stickersButtonTaped() is what writes
// that. It may be called before the panel exists, since newStickerFlag() creates the badge when
// asked.
void XQPhotoEditorBottomController::setExistNewSticker(bool exist)
{
    existNewSticker_ = exist;
    newStickerFlag()->setHidden(!exist);
}

std::shared_ptr<kit::Button> XQPhotoEditorBottomController::genToolButton(const std::string& title)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    button->setTitleColor(kit::Color::whiteColor(), kit::ControlState::selected);
    button->setBackgroundImage(KQUtil::createImageWithColor(XQTheme::black), kit::ControlState::selected);
    // The opposite insets push the title 2.5 points right and the icon 2.5 points left, opening a
    // 5-point gap while each pair still sums to zero.
    button->setTitleEdgeInsets({0, 2.5, 0, -2.5});
    button->setImageEdgeInsets({0, -2.5, 0, 2.5});
    button->titleLabel()->setFont(kit::Font::systemFont(15));
    return button;
}

std::shared_ptr<kit::View> XQPhotoEditorBottomController::bottomContainerView()
{
    if (bottomContainerView_)
        return bottomContainerView_;
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Assigned before the tab handlers run below, because they add their panel to this member.
    bottomContainerView_ = kit::View::create({0, screen.height - bottomViewHeight, screen.width, bottomViewHeight});
    // Content may reach past the container: the badge starts 2 points above its top edge, and on a
    // 640x960 screen a 104-point strip at y 30 ends at 134 in a container 120 high.
    bottomContainerView_->setClipsToBounds(false);
    // This also creates the tab buttons, so it has to come before stickersButton_ is read for the
    // badge position.
    bottomContainerView_->addSubview(bottomBarView());

    // The badge on the sticker tab.
    auto badge = newStickerFlag();
    kit::Rect tab = stickersButton_->frame();
    // The badge overlaps the tab's top right corner. For a tab at x 125 that is 70 wide, it starts
    // at 184 and ends at 199, 4 points beyond the tab.
    badge->setFrame({tab.origin.x + tab.size.width + 4 - 15, tab.origin.y - 2, 15, 8});
    bottomBarView_->addSubview(badge);
    bool firstLoad = KQUtil::isFirstLoadForKey(std::string(kStickFirstLoadKey));
    if (firstLoad || kit::UserDefaults::standard().boolForKey(kExistNewStickerKey))
        setExistNewSticker(true);
    stickerController()->requestJustOnce();

    // Read once, while the container is first built, so onlyShowTag must be set before that. The
    // bar is hidden but still built, because tagItemTaped() works on its buttons.
    if (onlyShowTag) {
        bottomBarView_->setHidden(true);
        tagItemTaped();
    } else {
        stickersButtonTaped();
    }
    return bottomContainerView_;
}

std::shared_ptr<kit::View> XQPhotoEditorBottomController::bottomBarView()
{
    if (bottomBarView_)
        return bottomBarView_;
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    bottomBarView_ = kit::View::create({0, 0, screenWidth, kToolBarHeight});
    // The buttons are owned by this controller, so their actions take a weak pointer; a strong one
    // would form a cycle and keep the controller alive.
    std::weak_ptr<XQPhotoEditorBottomController> weak = std::static_pointer_cast<XQPhotoEditorBottomController>(
        shared_from_this());

    stickersButton_ = genToolButton("贴纸");
    stickersButton_->setImage(kit::Image::named("16_stickers"), kit::ControlState::normal);
    stickersButton_->setImage(kit::Image::named("16_stickers_sel"), kit::ControlState::selected);
    // The sticker tab is centred and the others sit 10 points to either side. On a 320-point
    // screen the tabs start at 45, 125 and 205.
    double middleX = (screenWidth - kToolTabWidth) / 2;
    stickersButton_->setFrame({middleX, 0, kToolTabWidth, kToolTabHeight});
    stickersButton_->addTarget(
        kit::weakAction(weak, &XQPhotoEditorBottomController::stickersButtonTaped),
        kit::ControlEvents::touchUpInside);

    filterButton_ = genToolButton("滤镜");
    filterButton_->setImage(kit::Image::named("16_filter"), kit::ControlState::normal);
    filterButton_->setImage(kit::Image::named("16_filter_sel"), kit::ControlState::selected);
    filterButton_->setFrame({middleX - 10 - kToolTabWidth, 0, kToolTabWidth, kToolTabHeight});
    // A starting state until selectTab() replaces it. It does not block the first tap on the
    // filter tab, since filterItemTaped() also requires its panel to be on screen before it
    // returns early.
    filterButton_->setSelected(true);
    filterButton_->addTarget(
        kit::weakAction(weak, &XQPhotoEditorBottomController::filterItemTaped),
        kit::ControlEvents::touchUpInside);

    tagButton_ = genToolButton("标签");
    tagButton_->setImage(kit::Image::named("16_tag"), kit::ControlState::normal);
    tagButton_->setImage(kit::Image::named("16_tag_sel"), kit::ControlState::selected);
    tagButton_->setFrame({middleX + kToolTabWidth + 10, 0, kToolTabWidth, kToolTabHeight});
    tagButton_->addTarget(
        kit::weakAction(weak, &XQPhotoEditorBottomController::tagItemTaped),
        kit::ControlEvents::touchUpInside);

    bottomBarView_->addSubview(filterButton_);
    bottomBarView_->addSubview(stickersButton_);
    bottomBarView_->addSubview(tagButton_);
    return bottomBarView_;
}

std::shared_ptr<kit::ImageView> XQPhotoEditorBottomController::newStickerFlag()
{
    if (!newStickerFlag_) {
        newStickerFlag_ = kit::ImageView::createWithImage(kit::Image::named("16_new"));
        newStickerFlag_->setHidden(true);
    }
    return newStickerFlag_;
}

std::shared_ptr<kit::View> XQPhotoEditorBottomController::filterEffectContainerView()
{
    if (filterEffectContainerView_)
        return filterEffectContainerView_;
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    filterEffectContainerView_ = kit::View::create({0, topMargin, screen.width, scrollViewHeight});
    filterEffectContainerView_->addSubview(filterEffectScrollView());
    // The credit line starts at y 109 in this view, which is 139 in the container. That fits a
    // container 164 high, but not the 120 of a 640x960 screen.
    if (!toolScreenIs640x960()) {
        auto icon = kit::ImageView::createWithImage(kit::Image::named("16_effects_logo"));
        icon->setAlpha(0.3);
        kit::Size iconSize = icon->bounds().size;
        // The icon is centred 25 points left of the middle to leave room for the credit text that
        // follows it on the right.
        double centreX = screen.width / 2 - 25;
        icon->setFrame({centreX - iconSize.width / 2, scrollViewHeight + 5, iconSize.width, iconSize.height});
        filterEffectContainerView_->addSubview(icon);
        auto credit = kit::Label::create();
        credit->setText("提供滤镜支持");
        credit->setFont(kit::Font::systemFont(9));
        credit->setTextColor(XQTheme::lightGrayText);
        credit->setAlpha(0.3);
        // Sizes the label to its text first, because the frame below is computed from the
        // resulting bounds.
        credit->sizeToFit();
        kit::Size creditSize = credit->bounds().size;
        credit->setFrame({icon->frame().origin.x + iconSize.width,
                          icon->frame().origin.y + (iconSize.height - creditSize.height) / 2, creditSize.width,
                          creditSize.height});
        filterEffectContainerView_->addSubview(credit);
    }
    return filterEffectContainerView_;
}

std::shared_ptr<kit::ScrollView> XQPhotoEditorBottomController::filterEffectScrollView()
{
    if (!filterEffectScrollView_) {
        double screenWidth = kit::Screen::mainScreen().bounds().size.width;
        filterEffectScrollView_ = kit::ScrollView::create({0, 0, screenWidth, scrollViewHeight});
        filterEffectScrollView_->setShowsHorizontalScrollIndicator(false);
        filterEffectScrollView_->setShowsVerticalScrollIndicator(false);
        filterEffectScrollView_->setClipsToBounds(false);
        filterEffectScrollView_->setBackgroundColor(XQTheme::black);
    }
    return filterEffectScrollView_;
}

std::shared_ptr<kit::View> XQPhotoEditorBottomController::addTagView()
{
    if (addTagView_)
        return addTagView_;
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    kit::Rect frame{margin, 30, screenWidth - 2.0 * margin, 40};
    addTagView_ = kit::View::create(frame);
    addTagButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    addTagButton_->setFrame({0, 0, frame.size.width, frame.size.height});
    // tagDesc is read just once, when the button is built, so it must be set before the tag panel
    // is first requested. An empty value falls back to the built-in hint.
    addTagButton_->setTitle(tagDesc.empty() ? std::string("点击照片添加标签") : tagDesc, kit::ControlState::normal);
    addTagButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    addTagButton_->titleLabel()->setFont(kit::Font::systemFont(15));
    addTagButton_->setImage(kit::Image::named("16_hand"), kit::ControlState::normal);
    std::weak_ptr<XQPhotoEditorBottomController> weak = std::static_pointer_cast<XQPhotoEditorBottomController>(
        shared_from_this());
    addTagButton_->addTarget(
        kit::weakAction(weak, &XQPhotoEditorBottomController::addTagButtonTaped),
        kit::ControlEvents::touchUpInside);
    addTagView_->addSubview(addTagButton_);
    return addTagView_;
}

std::shared_ptr<XQPhotoEditorStickerController> XQPhotoEditorBottomController::stickerController()
{
    if (!stickerController_) {
        double screenWidth = kit::Screen::mainScreen().bounds().size.width;
        stickerController_ = XQPhotoEditorStickerController::initWithFrame({0, 44, screenWidth, 104});
        // The link to the editor is made at creation only, so the delegate must be set before the
        // first call here, and bottomContainerView() makes such a call. It is also in place before
        // the request below starts.
        if (auto editor = delegate.lock())
            stickerController_->delegate = editor->stickerControllerDelegate();
        stickerController_->requestJustOnce();
    }
    return stickerController_;
}

std::shared_ptr<XQSearchTagViewController> XQPhotoEditorBottomController::searchTagController()
{
    if (!searchTagController_) {
        // One search controller serves every search. Its answer comes back to this object through
        // addTag().
        searchTagController_ = kit::create<XQSearchTagViewController>();
        searchTagController_->delegate = std::static_pointer_cast<XQSearchTagViewControllerDelegate>(
            kit::sharedFrom(this));
    }
    return searchTagController_;
}

std::shared_ptr<kit::Button> XQPhotoEditorBottomController::effectButtonAt(int position) const
{
    // Gives null for a position outside the row, and for every position until
    // updateEffectScrollView() has filled the list.
    if (position < 0 || size_t(position) >= effectButtons_.size())
        return nullptr;
    return effectButtons_[size_t(position)];
}

void XQPhotoEditorBottomController::selectTab(const std::shared_ptr<kit::Button>& tab)
{
    // Buttons are compared by identity, so exactly the given tab ends up selected. Tabs not yet
    // created are skipped.
    for (const auto& button : {filterButton_, stickersButton_, tagButton_})
        if (button)
            button->setSelected(button == tab);
}

void XQPhotoEditorBottomController::releaseStickers(bool enabled)
{
    auto editor = delegate.lock();
    if (!editor)
        return;
    // Stickers take touches only while the sticker tool is open. Leaving it also takes the editing
    // state off the current sticker, so it does not stay active under another tool.
    editor->allStickersEnabled(enabled);
    if (!enabled)
        if (auto sticker = editor->currentStickerView())
            sticker->setIsStickerFirstResponder(false);
}

void XQPhotoEditorBottomController::filterItemTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "filter"}});
    // Both conditions matter: the tab can be selected while its panel has never been attached, and
    // then the tap must still go through. The event above is recorded even for a repeated tap.
    if (filterButton_->isSelected() && filterEffectContainerView_ && filterEffectContainerView_->superview())
        return;
    selectTab(filterButton_);
    releaseStickers(false);
    auto panel = filterEffectContainerView();
    kit::Rect frame = panel->frame();
    frame.origin.y = topMargin;
    panel->setFrame(frame);
    bottomContainerView_->addSubview(panel);
    if (addTagView_)
        addTagView_->removeFromSuperview();
    if (stickerController_ && stickerController_->stickerCategoryView())
        stickerController_->stickerCategoryView()->removeFromSuperview();
    // Building the row renders every effect, so it waits until the tool is first opened. After
    // that the row is reused as it is; showing another picture in it takes a call to
    // updateEffectScrollView().
    if (effectButtons_.empty())
        updateEffectScrollView();
    if (auto listener = delegate.lock())
        listener->tagButtonTaped(false);
}

void XQPhotoEditorBottomController::stickersButtonTaped()
{
    XQAnalytics::recordEvent("sticker", {{"version_1", "sticker"}});
    auto strip = stickerController()->stickerCategoryView();
    if (stickersButton_->isSelected() && strip && strip->superview())
        return;
    selectTab(stickersButton_);
    releaseStickers(true);
    // Without a strip the tab is still selected, but nothing is attached. The early return above
    // then does not apply, so a later tap tries again.
    if (strip) {
        kit::Rect frame = strip->frame();
        frame.origin.y = topMargin;
        strip->setFrame(frame);
        bottomContainerView_->addSubview(strip);
    }
    if (filterEffectContainerView_)
        filterEffectContainerView_->removeFromSuperview();
    if (addTagView_)
        addTagView_->removeFromSuperview();
    if (auto listener = delegate.lock())
        listener->tagButtonTaped(false);
    // Opening the catalogue counts as having seen the new stickers. Clearing the stored default as
    // well keeps it from bringing the badge back when a panel is next built.
    if (newStickerFlag_ && !newStickerFlag_->isHidden()) {
        newStickerFlag_->setHidden(true);
        existNewSticker_ = false;
        kit::UserDefaults::standard().setBool(false, kExistNewStickerKey);
    }
}

void XQPhotoEditorBottomController::tagItemTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "tag"}});
    if (tagButton_->isSelected() && addTagView_ && addTagView_->superview())
        return;
    selectTab(tagButton_);
    releaseStickers(false);
    auto panel = addTagView();
    kit::Rect frame = panel->frame();
    // addTagView() creates the panel at y 30; it is placed at its display height each time the
    // tool opens.
    frame.origin.y = kToolTagPanelY;
    panel->setFrame(frame);
    bottomContainerView_->addSubview(panel);
    if (filterEffectContainerView_)
        filterEffectContainerView_->removeFromSuperview();
    if (stickerController_ && stickerController_->stickerCategoryView())
        stickerController_->stickerCategoryView()->removeFromSuperview();
    if (auto listener = delegate.lock())
        listener->tagButtonTaped(true);
}

// Rebuilds the whole row for the current picture: thumbnails, names, the frame around the chosen
// effect and the scroll position. Call it again when the current picture changes.
void XQPhotoEditorBottomController::updateEffectScrollView()
{
    auto row = filterEffectScrollView();
    // Walks a copy, since removing a view alters the row's own list. The selection frame is
    // removed too and is added back further down.
    for (const auto& sub : std::vector<std::shared_ptr<kit::View>>(row->subviews()))
        sub->removeFromSuperview();
    effectButtons_.clear();
    auto editor = delegate.lock();
    const XQAsset* asset = editor ? editor->currentAsset() : nullptr;
    // Prefers the thumbnail as the source for the row and falls back to the full-screen image. It
    // stays null when there is no editor or no asset.
    kit::ImagePtr source = asset ? (asset->thumbnail ? asset->thumbnail : asset->fullScreenImage) : nullptr;
    double w = filterImageWidth;
    std::weak_ptr<XQPhotoEditorBottomController> weak = std::static_pointer_cast<XQPhotoEditorBottomController>(
        shared_from_this());
    XQCamera360& effects = XQCamera360::sharedInstance();
    for (int i = 0; i < kEffectPositions; ++i) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        // Thumbnails are 57 wide with a step of 67, so position 0 starts at x 10 and position 3 at
        // 211. scrollEffectIntoView() and the selection frame use the same formula, so change them
        // together.
        button->setFrame({i * (w + 10) + 10, filterMargin, w, w});
        button->layer().setCornerRadius(1.5);
        button->setClipsToBounds(true);
        button->imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
        button->setTag(i - 1);
        // Copied into the action by value, so each button keeps its own effect number: -1 for the
        // original, 0-7 for the effects.
        int effect = i - 1;
        button->addTarget(
            [weak, effect] {
                if (auto self = weak.lock())
                    self->processEffectChange(effect);
            },
            kit::ControlEvents::touchUpInside);
        // The label overhangs its thumbnail by 5 points on each side, which makes neighbouring
        // labels meet without overlapping.
        auto label = kit::Label::create({i * (w + 10) + 5, w + 5 + filterMargin, w + 10, 20});
        label->setFont(kit::Font::boldSystemFont(11));
        label->setTextColor(XQTheme::lightGrayText);
        label->setTextAlignment(kit::TextAlignment::center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.8);
        if (i == 0) {
            button->setImage(source, kit::ControlState::normal);
            label->setText("原图");
        } else {
            button->setImage(effects.processWithEffect(uint32_t(i - 1), source), kit::ControlState::normal);
            label->setText(effects.effectName(uint32_t(i - 1)));
        }
        row->addSubview(button);
        row->addSubview(label);
        effectButtons_.push_back(button);
    }
    if (!effectFrameView_) {
        effectFrameView_ = kit::View::create({0, filterMargin, w, w});
        effectFrameView_->layer().setBorderWidth(1);
        effectFrameView_->layer().setBorderColor(kit::Color::whiteColor());
        effectFrameView_->layer().setCornerRadius(1.5);
        // The frame lies on top of the chosen thumbnail, so it must let touches through to the
        // button beneath.
        effectFrameView_->setUserInteractionEnabled(false);
    }
    int64_t index = editor ? editor->currentIndex() : 0;
    int chosen = index >= 0 && size_t(index) < effectSelectedArray.size() ? effectSelectedArray[size_t(index)] : -1;
    kit::Rect frame = effectFrameView_->frame();
    // The stored choice is an effect number, hence the +1. Unfiltered gives x 10, and effect 2
    // gives 3 * 67 + 10 = 211.
    frame.origin.x = (chosen + 1) * (w + 10) + 10;
    effectFrameView_->setFrame(frame);
    row->addSubview(effectFrameView_);
    // 9 * 67 + 20 = 623. The last thumbnail ends at 603, leaving 20 points after it.
    row->setContentSize({(w + 10) * kEffectPositions + 20, scrollViewHeight});
    kit::Rect chosenFrame = effectFrameView_->frame();
    double left = row->contentOffset().x;
    double visible = row->bounds().size.width;
    double maxOffset = std::max(0.0, row->contentSize().width - visible);
    // Scrolls just far enough to show the whole frame. On a 320-point row at offset 0, effect 7
    // spans 546 to 603, so the offset becomes 283, below the maximum of 303.
    if (chosenFrame.origin.x < left)
        row->setContentOffset({std::max(0.0, chosenFrame.origin.x), 0}, true);
    else if (chosenFrame.origin.x + chosenFrame.size.width > left + visible)
        row->setContentOffset({std::min(maxOffset, chosenFrame.origin.x + chosenFrame.size.width - visible), 0}, true);
}

// Applies effect -1 to 7 to the current picture. It starts from the asset's full-screen image and
// not from what is displayed, so successive picks replace each other instead of stacking.
void XQPhotoEditorBottomController::processEffectChange(int effect)
{
    if (effect < -1 || effect >= kEffectPositions - 1)
        return;
    XQAnalytics::recordEvent("filter", {{"version_1", effectAnalyticsValue(effect + 1)}});
    auto editor = delegate.lock();
    if (!editor)
        return;
    const XQAsset* asset = editor->currentAsset();
    auto record = editor->currentTagImageModel();
    auto zoom = editor->currentZoomImageView();
    if (!asset || !record || !zoom)
        return;
    kit::ImagePtr picture = asset->fullScreenImage;
    if (effect >= 0 && picture) {
        kit::ImagePtr rendered = XQCamera360::sharedInstance().processWithEffect(uint32_t(effect), picture);
        // Brings the rendered image back to the source's size, so that switching effects does not
        // change the size of the picture in the zoom view.
        picture = KQUtil::scaleImage(rendered, picture->size());
    }

    // Cross-fade from what shows now.
    auto scroll = zoom->scrollView();
    // Has to be read before the new image is set below; the old one is laid over it and fades
    // away.
    kit::ImagePtr shown = zoom->imageView()->image();
    if (shown && scroll) {
        kit::Size content = scroll->contentSize();
        kit::Rect bounds = zoom->bounds();
        kit::Point offset = scroll->contentOffset();
        // Puts the snapshot exactly over the visible picture. Content 200 wide in a 300-wide view
        // is centred at x 50; wider content scrolled by 40 starts at -40.
        double x = content.width < bounds.size.width ? (bounds.size.width - content.width) / 2 : -offset.x;
        double y = content.height < bounds.size.height ? (bounds.size.height - content.height) / 2 : -offset.y;
        auto snapshot = kit::ImageView::create({x, y, content.width, content.height});
        snapshot->setImage(shown);
        snapshot->setUserInteractionEnabled(false);
        zoom->addSubview(snapshot);
        // The completion holds the view weakly: the animation lives on the view's own layer.
        std::weak_ptr<kit::View> weakSnapshot = snapshot;
        kit::ViewAnimation::animateWithDuration(
            kToolCrossFade, [snapshot] { snapshot->setAlpha(0.01); },
            [weakSnapshot](bool) {
                if (auto view = weakSnapshot.lock())
                    view->removeFromSuperview();
            });
    }

    double w = filterImageWidth;
    // The frame exists only once the row has been built; an effect can be applied without it.
    if (effectFrameView_) {
        kit::Rect frame = effectFrameView_->frame();
        frame.origin.x = (effect + 1) * (w + 10) + 10;
        effectFrameView_->setFrame(frame);
    }
    // The record and the view receive the same image, so what the editor keeps matches what is
    // shown.
    record->image = picture;
    zoom->imageView()->setImage(picture);
    scrollEffectIntoView(effect + 1);
    int64_t index = editor->currentIndex();
    // Remembered per picture, so that updateEffectScrollView() can restore the frame when this
    // picture is current again.
    if (index >= 0 && size_t(index) < effectSelectedArray.size())
        effectSelectedArray[size_t(index)] = effect;
}

// Scrolls so that the picked thumbnail's neighbour is visible too, which shows there is more to
// pick.
void XQPhotoEditorBottomController::scrollEffectIntoView(int position)
{
    auto row = filterEffectScrollView_;
    if (!row)
        return;
    double w = filterImageWidth;
    double screenWidth = kit::Screen::mainScreen().bounds().size.width;
    double x = position * (w + 10) + 10;
    double left = row->contentOffset().x;
    double fromLeft = x - left;
    double maxOffset = std::max(0.0, row->contentSize().width - row->bounds().size.width);
    // Too near the left edge: stops with the thumbnail 77 points in, leaving room for the one
    // before it. Position 3 (x 211) at offset 200 moves to 134, with position 2 at 10. Requiring x
    // >= 77 keeps the offset from going negative.
    if (fromLeft < w + 20 && x >= w + 20) {
        row->setContentOffset({x - (w + 20), 0}, true);
    } else if (fromLeft > screenWidth - 2 * (w + 10) && maxOffset - left >= w + 10) {
        row->setContentOffset({std::min(maxOffset, x - (screenWidth - 2 * (w + 10))), 0}, true);
    }
}

void XQPhotoEditorBottomController::showTagSearchController(kit::Point point)
{
    addTagButtonTaped();
    // Kept for addTag(), which places the label at this point and then clears it.
    tmpTagPos = point;
}

void XQPhotoEditorBottomController::addTagButtonTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "addTag"}});
    auto editor = delegate.lock();
    if (!editor)
        return;
    auto record = editor->currentTagImageModel();
    // The limit is checked before the search opens, so nobody types a name that cannot be added. A
    // missing record does not count as full.
    if (record && record->tagModelArray.size() >= kMaximumTags) {
        KQUtil::showText("标签数量不能超过6个", editor->editorScreen()->view());
        return;
    }
    auto search = searchTagController();
    kit::Size screen = kit::Screen::mainScreen().bounds().size;
    auto searchView = search->view();
    kit::Rect frame = searchView->frame();
    // Parks the search view just below the screen before it is presented.
    frame.origin.y = screen.height;
    searchView->setFrame(frame);
    if (auto background = search->backgroundImageView()) {
        // The backdrop is a blurred picture of the editor, so it has to be taken before the search
        // covers it. It is renewed for each search.
        auto blurred = KQUtil::blurImage(editor->editorScreen()->view(), kit::Color::whiteColor().withAlpha(0.95));
        background->setImage(blurred);
        background->setAlpha(0.9);
    }
    // Set before presenting starts. It is cleared by the block passed to presentViewController(),
    // not by addTag().
    editor->setIsInnerPresent(true);
    std::weak_ptr<XQPhotoEditorBottomControllerDelegate> weakEditor = editor;
    editor->editorScreen()->presentViewController(search, true, [weakEditor] {
        if (auto e = weakEditor.lock())
            e->setIsInnerPresent(false);
    });
}

void XQPhotoEditorBottomController::addTag(const std::string& name)
{
    auto editor = delegate.lock();
    if (!editor)
        return;
    auto zoom = editor->currentZoomImageView();
    auto record = editor->currentTagImageModel();
    // The search can answer after a refusal path or for a picture that has since filled up.
    if (!zoom || (record && record->tagModelArray.size() >= kMaximumTags)) {
        tmpTagPos = {};
        return;
    }
    // The id is drawn only after the checks above, so a refused tag does not use one up.
    int32_t tagId = editor->nextTagId();
    std::weak_ptr<XQTagLabelDelegate> labels = editor->tagLabelDelegate();
    // A point of (0, 0) stands for "no point chosen" and leaves the placement to the zoom view.
    // That is the case when the search was opened from the button.
    if (tmpTagPos.x == 0 && tmpTagPos.y == 0)
        zoom->addTag(name, tagId, labels);
    else
        zoom->addTag(name, tagId, tmpTagPos, labels);
    // Cleared after use, so the next tag added from the button does not land on this point.
    tmpTagPos = {};
}

void XQPhotoEditorBottomController::cancelBarButtonItemTaped()
{
    XQAnalytics::recordEvent("editPhoto", {{"version_1", "cancel"}});
    kit::AlertView::makeWithTitle(std::string(), "取消编辑图片？", {}, "取消", {"确定"})->show();
}
