/*
 * Runs the verdict form from loading the report to sending the reply. The form stays empty and its
 * buttons disabled until the report arrives; buildForm then creates the views once and picks the
 * first verdict. Picture positions are one shared numbering, request pictures first and the
 * expert's own after them, and currentIndex_ carries the tapped position from photoTaped to
 * addImage. Any change to the pictures rebuilds the whole row. Submitting goes from publish
 * through a confirmation alert to confirmSubmit, which uploads pictures if the verdict needs them,
 * and ends in sendReply. Asynchronous steps hold the form weakly, so closing it ends the chain.
 */
#include "Controller/Identify/XQIdentifyViewController.h"

#include "Controller/Identify/XQIdentifyPhotoEditViewController.h"

#include <algorithm>
#include <cmath>

#include "Tools/Pictures/ZPKImagePickerController.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/identify/ATIdentifyGetReportFacade.h"
#include "api/identify/ATIdentifyReplyFacade.h"
#include "api/identify/ATIdentifyUnlockFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilPictures.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

namespace {

constexpr kit::Color kVerdictBorder = kit::Color::fromRGB255(205, 205, 218);
constexpr kit::Color kVerdictTitle = kit::Color::fromRGB255(90, 95, 108);
constexpr kit::Color kVerdictMark = kit::Color::fromRGB255(32, 194, 194);

struct VerdictSpec {
    uint32_t value;
    const char* title;
    const char* analytics;
};
// The entries must stay in order of value, starting at 1 without gaps: buildForm stores button i
// at slot i, while verdictButton and selectVerdict look things up at value - 1. A fifth verdict
// would also need a larger verdictButtons_ array and a wider range check in verdictButton.
constexpr VerdictSpec kVerdicts[] = {{1, "鉴定\n为真", "noProblem"},
                                     {2, "鉴定\n为假", "haveProblem"},
                                     {3, "信息\n不全", "waitSupplyPhoto"},
                                     {4, "无法\n鉴定", "couldNotHelp"}};

// One maker serves all forms. As a local static it is built on first use, so it can be set from
// start-up code in any order. It is empty until setPhotoEditorMaker is called, and photoTaped
// checks for that.
XQIdentifyViewController::PhotoEditorMaker& verdictEditorMaker()
{
    static XQIdentifyViewController::PhotoEditorMaker maker;
    return maker;
}

} // namespace

void XQIdentifyViewController::setPhotoEditorMaker(PhotoEditorMaker maker)
{
    verdictEditorMaker() = std::move(maker);
}

// Forms are made here because the constructor is protected and later methods call
// shared_from_this, which needs an object already owned by a shared_ptr.
std::shared_ptr<XQIdentifyViewController> XQIdentifyViewController::initWithIdentifyId(int32_t identifyId,
                                                                                       uint32_t identifyType)
{
    return kit::create<XQIdentifyViewController>(identifyId, identifyType);
}

XQIdentifyViewController::XQIdentifyViewController(int32_t identifyId, uint32_t identifyType) : identifyId_(identifyId)
{
    setIdentifyType(identifyType);
}

// Null for a value outside 1 to 4, and also for a valid value until buildForm has filled the
// slots. Verdict 3, for instance, reads slot 2.
std::shared_ptr<kit::Button> XQIdentifyViewController::verdictButton(uint32_t verdict) const
{
    return verdict >= 1 && verdict <= 4 ? verdictButtons_[verdict - 1] : nullptr;
}

// markLabels_ is filled side by side with photosButtonArray_ in layoutPhotos, so one index fits
// both. The label belongs to the current row only: the next layoutPhotos replaces it.
std::shared_ptr<kit::Label> XQIdentifyViewController::markLabel(size_t index) const
{
    return index < markLabels_.size() ? markLabels_[index] : nullptr;
}

// Sets up what can be shown without data and starts the report request. Nothing that depends on
// the report is created here, so methods that may run earlier must cope with null views and a null
// reportModel_.
void XQIdentifyViewController::viewDidLoad()
{
    XQIdentifyBaseViewController::viewDidLoad();
    double screen = kit::Screen::mainScreen().bounds().size.width;
    topHeight_ = 135;
    margin_ = 15;
    midMargin_ = 13;
    // Four buttons, two side margins and three gaps fill the width exactly. On a screen 375 wide:
    // (375 - 30 - 39) / 4 = 76.5. The 15 and 13 repeat margin_ and midMargin_, so change them
    // together.
    buttonWidth_ = static_cast<float>((screen - 2 * 15 - 3 * 13) / 4);
    scrollView()->setBackgroundColor(kit::Color::whiteColor());
    KQUtil::showHud(view());
    // Both buttons wait for the report. If loading fails they stay disabled, and the form closes
    // itself instead.
    publishButton()->setEnabled(false);
    cancelButton()->setEnabled(false);
    placeHolderLabel()->setText("填写鉴定总结...");
    setTitle("鉴定报告");
    publishButton()->setTitle(std::string("提交"), kit::ControlState::normal);

    // The handler keeps only a weak pointer, so a pending request does not keep a closed form
    // alive; an answer that comes after closing is dropped.
    std::weak_ptr<XQIdentifyViewController> weak = std::dynamic_pointer_cast<XQIdentifyViewController>(
        shared_from_this());
    ATIdentifyGetReportFacade().getReportidentifyId(
        identifyId_, [weak](std::shared_ptr<ATIdentifyGetReportResult> result, std::optional<kit::Error> error,
                            std::shared_ptr<const kit::Json>) {
            auto s = weak.lock();
            if (!s)
                return;
            KQUtil::hideHud(s->view());
            if (!result || result->status != 200) {
                // A received answer with another status supplies its own message; the transport
                // error is used only when there is no result at all. With neither text, the form
                // closes without a message.
                std::string message = result ? result->msg : (error ? error->localizedDescription() : std::string());
                if (!message.empty())
                    KQUtil::showText(message, s->view());
                // The delay leaves the message on screen for 1.5 seconds. The form is looked up
                // again afterwards because it may have been closed in the meantime.
                kit::dispatch::after(kCloseDelay, [weak] {
                    auto form = weak.lock();
                    if (!form)
                        return;
                    if (auto navigation = form->navigationController())
                        navigation->dismissViewController(true);
                });
                return;
            }
            s->publishButton()->setEnabled(true);
            s->cancelButton()->setEnabled(true);
            s->reportModel_ = std::make_shared<ATReportModel>(result->data);
            for (const auto& image : s->reportModel_->images)
                s->imagesArray_.push_back(image.url);
            for (const auto& item : s->reportModel_->report)
                s->problemArray_.push_back(item.title);
            // Must come after the model and imagesArray_ are filled, since buildForm reads both.
            s->buildForm();
        });
}

// Makes one tick box, used for report items and for reasons alike. The caller places it: only the
// size of the frame set here matters, and buildForm keeps it when it moves the button.
std::shared_ptr<kit::Button> XQIdentifyViewController::checkButton(const ATReportDetailModel& item)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named("recommendNo"), kit::ControlState::normal);
    button->setImage(kit::Image::named("recommendOn"), kit::ControlState::selected);
    button->setTitle(item.title, kit::ControlState::normal);
    button->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    button->setTitleColor(XQTheme::black, kit::ControlState::selected);
    button->titleLabel()->setFont(kit::Font::systemFont(14));
    // Equal and opposite insets move the title 10 to the right of the icon without squeezing it.
    // The frame is made 10 wider below to make room for that shift.
    button->setTitleEdgeInsets({0, 10, 0, -10});
    // The tag carries the report id to tickedIds, which turns it into the text sent with the
    // reply.
    button->setTag(item.reportId);
    kit::Size size = button->sizeThatFits({1000, 100});
    button->setFrame({0, 0, size.width + 10, std::max(size.height, 23.0)});
    std::weak_ptr<XQIdentifyViewController> weak = std::dynamic_pointer_cast<XQIdentifyViewController>(
        shared_from_this());
    // The button owns this handler, so a strong pointer to itself would form a cycle and it would
    // never be freed.
    std::weak_ptr<kit::Button> weakButton = button;
    button->addTarget(
        [weak, weakButton] {
            auto s = weak.lock();
            auto b = weakButton.lock();
            if (s && b)
                s->toggleCheck(b);
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

// Builds the form from top to bottom, each block placed at the lower edge of the one before. The
// order of addSubview calls matters too: the two overlays come last so that they lie over the
// items, the text and the pictures. It appends to problemButtons_ and reasonButtons_ without
// clearing them, so it is meant to run once per form.
void XQIdentifyViewController::buildForm()
{
    double screen = kit::Screen::mainScreen().bounds().size.width;
    double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    auto root = scrollView();
    std::weak_ptr<XQIdentifyViewController> weak = std::dynamic_pointer_cast<XQIdentifyViewController>(
        shared_from_this());

    topContainerView_ = kit::View::create({0, 0, screen, buttonWidth_ + 30});
    for (size_t i = 0; i < std::size(kVerdicts); ++i) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setTitle(std::string(kVerdicts[i].title), kit::ControlState::normal);
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setTextAlignment(kit::TextAlignment::center);
        button->titleLabel()->setFont(kit::Font::systemFont(17));
        button->layer().setCornerRadius(buttonWidth_ / 2);
        button->setClipsToBounds(true);
        button->setTag(kVerdicts[i].value);
        // With a button width of 76.5 the step is 89.5, so the buttons start at 15, 104.5, 194 and
        // 283.5, and the last ends at 360, which leaves the right margin of 15 on a 375 wide
        // screen.
        button->setFrame(
            {margin_ + static_cast<double>(i) * (buttonWidth_ + midMargin_), 15, buttonWidth_, buttonWidth_});
        drawVerdict(button, false);
        button->layer().setBorderWidth(0.5);
        uint32_t value = kVerdicts[i].value;
        button->addTarget(
            [weak, value] {
                if (auto s = weak.lock())
                    s->selectVerdict(value);
            },
            kit::ControlEvents::touchUpInside);
        topContainerView_->addSubview(button);
        verdictButtons_[i] = button;
    }
    root->addSubview(topContainerView_);

    double top = topContainerView_->frame().maxY();
    problemDetailView_ = kit::View::create({0, top, screen, 0});
    auto topLine = kit::View::create({0, 0, screen, 0.5});
    topLine->setBackgroundColor(XQTheme::line);
    problemDetailView_->addSubview(topLine);
    const auto& items = reportModel_->report;
    double bottom = 0.5;
    for (size_t i = 0; i < items.size(); ++i) {
        auto button = checkButton(items[i]);
        kit::Rect frame = button->frame();
        // Two columns, 35 from row to row. Item 3 goes to the right column at y = 12 + 35 * 1 =
        // 47. The width is capped below so that a long title in the left column cannot run into
        // the right one.
        double x = i % 2 == 0 ? 15 : screen / 2 + 15;
        double y = 12 + 35 * std::floor(i / 2.0);
        button->setFrame({x, y, std::min(frame.size.width, screen / 2 - 20), frame.size.height});
        problemDetailView_->addSubview(button);
        problemButtons_.push_back(button);
        bottom = std::max(bottom, button->frame().maxY());
    }
    // The closing line is drawn only when there are items. Three items with buttons 23 high reach
    // down to 47 + 23 = 70, so the line sits at 82 and the block is 82.5 high; without items it is
    // just the 0.5 of the top line.
    if (!items.empty()) {
        auto line = kit::View::create({0, bottom + 12, screen, 0.5});
        line->setBackgroundColor(XQTheme::line);
        problemDetailView_->addSubview(line);
        bottom = line->frame().maxY();
    }
    problemDetailHeight_ = static_cast<float>(bottom);
    problemDetailView_->setFrame({0, top, screen, bottom});
    root->addSubview(problemDetailView_);

    auto text = contentTextView();
    text->setFrame({0, problemDetailView_->frame().maxY(), screen, 70});
    root->addSubview(text);

    photosConationerView_ = kit::View::create({0, text->frame().maxY(), screen, height_ + 15});
    root->addSubview(photosConationerView_);
    // Needs the container created just above, because layoutPhotos returns at once without it. It
    // also corrects the container's height, which starts at a single row.
    layoutPhotos();

    // A translucent sheet from below the verdict row downwards. It is shown for verdict 1 only,
    // which needs no items, and lets the blocks beneath shine through.
    maskView_ = kit::View::create({0, top, screen, 2 * screenHeight});
    maskView_->setBackgroundColor(kit::Color::fromRGB255(255, 255, 255, 0.6));
    root->addSubview(maskView_);

    // An opaque page at the same place, shown for verdict 4 only. It covers the items, summary and
    // pictures with the list of reasons.
    unknowContainerView_ = kit::View::create({0, topContainerView_->frame().maxY(), screen, screenHeight});
    unknowContainerView_->setBackgroundColor(kit::Color::whiteColor());
    unknowContainerView_->setHidden(true);
    double reasonTop = 13;
    for (const auto& reason : reportModel_->invalid) {
        auto button = checkButton(reason);
        kit::Rect frame = button->frame();
        button->setFrame({23, reasonTop, frame.size.width, frame.size.height});
        // Reasons are stacked with gaps of 13: a first button 23 high at 13 ends at 36, so the
        // next one starts at 49.
        reasonTop = button->frame().maxY() + 13;
        unknowContainerView_->addSubview(button);
        reasonButtons_.push_back(button);
    }
    root->addSubview(unknowContainerView_);

    // Comes last because selectVerdict shows and hides the views created above. Since no button is
    // selected yet the call takes full effect, so opening the form also records the event of
    // verdict 1.
    selectVerdict(1);
    view()->setNeedsLayout();
}

// The scrollable height follows the number of pictures. Both buildForm and layoutPhotos request a
// new layout so that this runs again after a change.
void XQIdentifyViewController::viewDidLayoutSubviews()
{
    XQIdentifyBaseViewController::viewDidLayoutSubviews();
    size_t pictures = photosButtonArray_.size();
    // The added 1 counts the add button as a cell. Five pictures give 1 + floor(6 / 4) = 2 rows.
    // layoutPhotos uses the same formula for the container, so change both together.
    double rows = 1 + std::floor((pictures + 1) / 4.0);
    scrollView()->setContentSize(
        {kit::Screen::mainScreen().bounds().size.width, topHeight_ + problemDetailHeight_ + rows * height_});
}

// Sets the selected state and the whole look together, so selectVerdict can reset all buttons and
// then draw the chosen one.
void XQIdentifyViewController::drawVerdict(const std::shared_ptr<kit::Button>& button, bool selected)
{
    button->setSelected(selected);
    button->setBackgroundColor(selected ? XQTheme::red : kit::Color::whiteColor());
    button->setTitleColor(selected ? kit::Color::whiteColor() : kVerdictTitle, kit::ControlState::normal);
    // A selected button takes its title color from the selected state, so both states get the same
    // color and the title is right whichever applies.
    button->setTitleColor(selected ? kit::Color::whiteColor() : kVerdictTitle, kit::ControlState::selected);
    button->layer().setBorderColor(kVerdictBorder);
    button->layer().setBorderWidth(selected ? 0 : 1);
}

// Keeps exactly one verdict selected once the form is built, and adapts the visible blocks to it.
// Ticks, text and pictures are left alone, so switching back and forth loses nothing; sendReply
// later picks what belongs to the final verdict.
void XQIdentifyViewController::selectVerdict(uint32_t verdict)
{
    auto tapped = verdictButton(verdict);
    // Ignores unknown values and calls made before the buttons exist. Tapping the current verdict
    // again also stops here, which keeps it from being counted twice.
    if (!tapped || tapped->isSelected())
        return;
    for (const auto& button : verdictButtons_)
        drawVerdict(button, false);
    drawVerdict(tapped, true);
    topButtonType_ = verdict;
    maskView_->setHidden(verdict != 1);
    unknowContainerView_->setHidden(verdict != 4);
    photosConationerView_->setHidden(verdict == 3);
    placeHolderLabel()->setText(verdict == 3 ? "填写信息不全的原因..." : "填写鉴定总结...");
    XQAnalytics::recordEventValue("replyIdentify", kVerdicts[verdict - 1].analytics);
}

// Ticks are independent of each other, so several can be set at once. The button's selected flag
// is the only record of a tick.
void XQIdentifyViewController::toggleCheck(const std::shared_ptr<kit::Button>& button)
{
    button->setSelected(!button->isSelected());
}

void XQIdentifyViewController::textViewDidChange(kit::TextView& textView)
{
    XQIdentifyBaseViewController::textViewDidChange(textView);
}

// --- Pictures ----------------------------------------------------------------------------------------

void XQIdentifyViewController::layoutPhotos()
{
    if (!photosConationerView_)
        return;
    // Works on a separate list, as removing a subview changes the container's own. The add button
    // is detached as well, but addImagebutton_ keeps it alive for reuse.
    auto old = photosConationerView_->subviews();
    for (const auto& subview : old)
        subview->removeFromSuperview();
    photosButtonArray_.clear();
    markLabels_.clear();
    deleteButtonArray_.clear();
    double w = width_;
    double h = height_;
    std::weak_ptr<XQIdentifyViewController> weak = std::dynamic_pointer_cast<XQIdentifyViewController>(
        shared_from_this());
    // Four cells to a row. Index 5 is column 1 of row 1: x = 15 + (w + 10), y = h + 15. Cells are
    // w square, and rows are h apart.
    auto place = [&](size_t index) {
        return kit::Rect{15 + static_cast<double>(index % 4) * (w + 10), std::floor(index / 4.0) * h + 15, w, w};
    };
    auto addButton = [&](size_t index, const std::shared_ptr<XQTagImageModel>& marked) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setFrame(place(index));
        button->setTag(static_cast<int64_t>(index));
        button->setClipsToBounds(true);
        auto picture = kit::ImageView::create(button->bounds());
        picture->setContentMode(kit::ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setUserInteractionEnabled(false);
        button->addSubview(picture);
        auto badge = kit::Label::create();
        badge->setText("已标注");
        badge->setFont(kit::Font::systemFont(12));
        badge->setTextColor(kit::Color::whiteColor());
        badge->setBackgroundColor(kVerdictMark);
        badge->layer().setCornerRadius(1.5);
        badge->setClipsToBounds(true);
        kit::Size size = badge->sizeThatFits({100, 100});
        // The badge is padded by 4 and ends at the right edge: with w = 80 and a text 36 wide it
        // starts at 40 and is 40 wide.
        badge->setFrame({w - size.width - 4, 0, size.width + 4, size.height});
        badge->setTextAlignment(kit::TextAlignment::center);
        // An edited picture without any tags counts as unmarked: no badge and no border. sendReply
        // applies the same test to request pictures.
        bool isMarked = marked && !marked->tagModelArray.empty();
        badge->setHidden(!isMarked);
        button->layer().setBorderWidth(isMarked ? 1 : 0);
        button->layer().setBorderColor(kVerdictMark);
        button->layer().setCornerRadius(isMarked ? 1.5 : 0);
        button->addSubview(badge);
        button->addTarget(
            [weak, index] {
                if (auto s = weak.lock())
                    s->photoTaped(index);
            },
            kit::ControlEvents::touchUpInside);
        photosConationerView_->addSubview(button);
        photosButtonArray_.push_back(button);
        markLabels_.push_back(badge);
        return picture;
    };

    static const auto placeholder = KQUtil::createImageWithColor(XQTheme::line);
    const auto& labels = labelArray();
    for (size_t i = 0; i < imagesArray_.size(); ++i) {
        // Checks with count first because operator[] would insert a null entry for a missing key,
        // and sendReply dereferences each entry of this map.
        auto marked = alreadySelectedPhotoDict_.count(i) ? alreadySelectedPhotoDict_[i] : nullptr;
        auto picture = addButton(i, marked);
        if (marked && marked->image)
            picture->setImage(marked->image);
        else
            KQUtil::loadImage(picture, imagesArray_[i], placeholder);
        // Fetches the full picture early so that a later tap can open the editor at once. Pictures
        // already held are skipped, so repeated layouts do not load them again.
        loadRequestPicture(i);
        // There may be fewer captions than pictures; the remaining pictures simply get none.
        if (i < labels.size()) {
            auto label = kit::Label::create();
            label->setText(labels[i]);
            label->setFont(kit::Font::systemFont(12));
            label->setTextColor(XQTheme::paleBlueGray);
            label->setTextAlignment(kit::TextAlignment::center);
            kit::Rect frame = place(i);
            label->setFrame({frame.origin.x - 5, frame.maxY() + 5, frame.size.width + 10, 15});
            photosConationerView_->addSubview(label);
        }
    }
    for (size_t j = 0; j < editorPhotosArray_.size(); ++j) {
        // Own pictures continue the numbering: with 3 request pictures the second own one has
        // index 4. deletePhoto subtracts the same offset.
        size_t index = imagesArray_.size() + j;
        auto picture = addButton(index, editorPhotosArray_[j]);
        picture->setImage(editorPhotosArray_[j]->image);
        auto remove = kit::Button::buttonWithType(kit::Button::Type::custom);
        auto image = kit::Image::named("icon_at_delete");
        remove->setImage(image, kit::ControlState::normal);
        kit::Size size = image ? image->size() : kit::Size{20, 20};
        kit::Rect frame = place(index);
        remove->setFrame({frame.maxX() - size.width + 5, frame.origin.y - 10, size.width, size.height});
        remove->setTag(static_cast<int64_t>(index));
        remove->addTarget(
            [weak, index] {
                if (auto s = weak.lock())
                    s->deletePhoto(index);
            },
            kit::ControlEvents::touchUpInside);
        photosConationerView_->addSubview(remove);
        deleteButtonArray_.push_back(remove);
    }
    size_t count = photosButtonArray_.size();
    // Created once and reused. Its handler reads the row's size at the moment of the tap instead
    // of capturing an index, so it stays right as pictures come and go.
    if (!addImagebutton_) {
        addImagebutton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        addImagebutton_->setBackgroundImage(kit::Image::named("reply_add_image"), kit::ControlState::normal);
        addImagebutton_->addTarget(
            [weak] {
                if (auto s = weak.lock())
                    s->photoTaped(s->photosButtonArray_.size());
            },
            kit::ControlEvents::touchUpInside);
    }
    // At 16 pictures the add button is left out. It was already detached with the other subviews,
    // so there is nothing to hide.
    if (count < kMaxPictures) {
        addImagebutton_->setFrame(place(count));
        photosConationerView_->addSubview(addImagebutton_);
    }
    double rows = 1 + std::floor((count + 1) / 4.0);
    kit::Rect frame = photosConationerView_->frame();
    photosConationerView_->setFrame({frame.origin.x, frame.origin.y, frame.size.width, rows * h + 15});
    view()->setNeedsLayout();
}

kit::ImagePtr XQIdentifyViewController::requestPicture(size_t index) const
{
    auto it = requestPictures_.find(index);
    return it == requestPictures_.end() ? nullptr : it->second;
}

// Only a finished picture is remembered. After a failed load the entry is still missing, so the
// next layout or tap tries again.
void XQIdentifyViewController::loadRequestPicture(size_t index)
{
    if (index >= imagesArray_.size() || requestPictures_.count(index))
        return;
    std::weak_ptr<XQIdentifyViewController> weak =
        std::dynamic_pointer_cast<XQIdentifyViewController>(shared_from_this());
    const std::string url = imagesArray_[index];
    kit::net::ImageLoader::shared().loadImage(
        url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::keepOutOfMemory, nullptr,
        [weak, index, url](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&, kit::net::ImageCacheType,
                           bool finished, const std::string&) {
            auto self = weak.lock();
            // Reports before the end and failures carry nothing to keep. Comparing the address
            // makes sure the picture still belongs to this position.
            if (!self || !finished || !image || index >= self->imagesArray_.size() || self->imagesArray_[index] != url)
                return;
            self->requestPictures_[index] = std::move(image);
        });
}

std::shared_ptr<kit::ViewController> XQIdentifyViewController::makeIdentifyPhotoEditor(
    const std::vector<kit::AssetPtr>& assets)
{
    auto editor = XQIdentifyPhotoEditViewController::initWithALAssetArray(assets);
    editor->identifyController = std::dynamic_pointer_cast<XQIdentifyViewController>(shared_from_this());
    return editor;
}

// Remembers the position first, because addImage has no index of its own and relies on the one
// stored here. A position past the end leads to the picker, any other to the editor.
void XQIdentifyViewController::photoTaped(size_t index)
{
    currentIndex_ = index;
    auto self = std::dynamic_pointer_cast<XQIdentifyViewController>(shared_from_this());
    if (index >= photosButtonArray_.size()) {
        auto picker = ZPKImagePickerController::initPickerWithIdentify();
        picker->setMediaTypes({kUTTypeImage});
        picker->identifyViewController = self;
        if (auto navigation = navigationController())
            navigation->presentViewController(picker, true);
        return;
    }
    std::shared_ptr<XQTagImageModel> picture;
    if (index < imagesArray_.size()) {
        if (alreadySelectedPhotoDict_.count(index)) {
            picture = alreadySelectedPhotoDict_[index];
        } else {
            // The editor marks the request's own picture, in full: not before it has come.
            auto full = requestPicture(index);
            if (!full) {
                loadRequestPicture(index);
                KQUtil::showText("图片加载中，请稍候", view());
                return;
            }
            // The new model is not stored here. It enters alreadySelectedPhotoDict_ only if it
            // comes back through addImage, so leaving the editor without a result keeps the
            // picture unmarked.
            picture = std::make_shared<XQTagImageModel>();
            picture->image = std::move(full);
        }
    } else {
        picture = editorPhotosArray_[index - imagesArray_.size()];
    }
    // The program installs the editor at start-up (shell: registerFeatures); without it nothing opens.
    auto& maker = verdictEditorMaker();
    if (!maker)
        return;
    KQUtil::presentControlelr(maker(picture, self), self);
}

// Puts the picture at the position of the last tap. With 3 request pictures and 2 own ones, the
// add button stores 5, so own = 2 lies past the end and the picture is appended; a tap on index 4
// gives own = 1 and replaces that one. A new picture beyond the limit of 16 is dropped without a
// message.
void XQIdentifyViewController::addImage(const std::shared_ptr<XQTagImageModel>& image)
{
    if (!image)
        return;
    if (currentIndex_ < imagesArray_.size()) {
        alreadySelectedPhotoDict_[currentIndex_] = image;
    } else {
        size_t own = currentIndex_ - imagesArray_.size();
        if (own < editorPhotosArray_.size())
            editorPhotosArray_[own] = image;
        else if (imagesArray_.size() + editorPhotosArray_.size() < kMaxPictures)
            editorPhotosArray_.push_back(image);
    }
    layoutPhotos();
}

// Only the expert's own pictures can go; request positions and unknown ones are ignored. Later own
// pictures move down by one, and the rebuild gives their buttons the new positions.
void XQIdentifyViewController::deletePhoto(size_t index)
{
    if (index < imagesArray_.size())
        return;
    size_t own = index - imagesArray_.size();
    if (own >= editorPhotosArray_.size())
        return;
    editorPhotosArray_.erase(editorPhotosArray_.begin() + static_cast<std::ptrdiff_t>(own));
    layoutPhotos();
}

// --- Submitting --------------------------------------------------------------------------------------

std::vector<std::string> XQIdentifyViewController::tickedIds(
    const std::vector<std::shared_ptr<kit::Button>>& buttons) const
{
    std::vector<std::string> ids;
    for (const auto& button : buttons)
        if (button->isSelected())
            ids.push_back(std::to_string(button->tag()));
    return ids;
}

// Checks the input and asks for confirmation; nothing is sent yet. Verdict 1 has no requirement, 2
// needs a ticked item and 4 a ticked reason.
void XQIdentifyViewController::publish()
{
    if (!reportModel_)
        return;
    if (topButtonType_ == 2 && tickedIds(problemButtons_).empty()) {
        showMessage("至少勾选一项问题");
        return;
    }
    if (topButtonType_ == 4 && tickedIds(reasonButtons_).empty()) {
        showMessage("至少勾选一项问题");
        return;
    }
    // Either a ticked item or some text is enough here; the message appears only when both are
    // missing.
    if (topButtonType_ == 3 && tickedIds(problemButtons_).empty() && contentTextView()->text().empty()) {
        showMessage("填写补全原因");
        return;
    }
    confirmAlert_ = kit::AlertView::makeWithTitle(
        std::nullopt, std::string("确定提交鉴定结果吗"),
        std::weak_ptr<kit::AlertViewDelegate>(std::dynamic_pointer_cast<XQIdentifyViewController>(shared_from_this())),
        std::string("取消"), {"确定"});
    setLastAlert(confirmAlert_);
    confirmAlert_->show();
}

// Alerts are told apart by address: anything but the confirmation goes to the base class.
void XQIdentifyViewController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    if (confirmAlert_.get() != &alertView) {
        XQIdentifyBaseViewController::clickedButtonAtIndex(alertView, buttonIndex);
        return;
    }
    // Both references are dropped before submitting, so the alert may be gone from here on and
    // alertView must not be used below.
    confirmAlert_.reset();
    setLastAlert(nullptr);
    if (buttonIndex == 1)
        confirmSubmit();
}

void XQIdentifyViewController::confirmSubmit()
{
    XQAnalytics::recordEventValue("replyIdentify", "send");
    KQUtil::showHud(view());
    // Prevents a second submission while this one is running. replyFailed enables the button
    // again; after success it stays disabled until the form closes.
    publishButton()->setEnabled(false);
    // Own pictures are sent with verdict 2 only. Those added before switching to another verdict
    // stay on the form but are neither uploaded nor sent.
    if (topButtonType_ != 2 || editorPhotosArray_.empty()) {
        sendReply();
        return;
    }
    std::weak_ptr<XQIdentifyViewController> weak = std::dynamic_pointer_cast<XQIdentifyViewController>(
        shared_from_this());
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion([weak](std::shared_ptr<ATClientQiNiuTokenResult> result,
                                                           std::optional<kit::Error> error,
                                                           std::shared_ptr<const kit::Json>) {
        auto s = weak.lock();
        if (!s)
            return;
        if (!result || result->status != 200) {
            s->replyFailed(result ? result->msg : (error ? error->localizedDescription() : std::string()));
            return;
        }
        std::vector<std::shared_ptr<kit::Image>> images;
        for (const auto& own : s->editorPhotosArray_)
            images.push_back(own->image);
        s->uploadImages(images, result->data, [weak](const UploadOutcome& outcome) {
            auto form = weak.lock();
            if (!form)
                return;
            if (!outcome.ok) {
                form->replyFailed(outcome.message);
                return;
            }
            // Addresses are matched to pictures by position, in the order in which the images were
            // collected above. They must be set before sendReply, which builds its JSON from these
            // models.
            for (size_t i = 0; i < outcome.urls.size() && i < form->editorPhotosArray_.size(); ++i)
                form->editorPhotosArray_[i]->imageUrl = outcome.urls[i];
            form->sendReply();
        });
    });
}

// The common end of a failed token request, upload or reply. The input is kept, so the expert can
// submit again.
void XQIdentifyViewController::replyFailed(const std::string& message)
{
    KQUtil::hideHud(view());
    if (!message.empty())
        KQUtil::showText(message, view());
    publishButton()->setEnabled(true);
}

// Gathers what the chosen verdict calls for. Verdict 1 leaves both images and report unset, 3 and
// 4 send a report only, and 2 sends both. The summary text goes along in every case.
void XQIdentifyViewController::sendReply()
{
    std::optional<std::string> images;
    std::optional<std::vector<std::string>> report;
    if (topButtonType_ == 2) {
        std::vector<std::shared_ptr<XQTagImageModel>> pictures;
        for (const auto& [index, picture] : alreadySelectedPhotoDict_) {
            // Request pictures that were opened but carry no tags add nothing to the reply and are
            // left out.
            if (picture->tagModelArray.empty() || index >= imagesArray_.size())
                continue;
            // The address is set on a copy, so the model shown on the form stays as it is. The map
            // is sorted by position, so request pictures keep their row order and own ones follow.
            auto copy = std::make_shared<XQTagImageModel>(*picture);
            copy->imageUrl = imagesArray_[index];
            pictures.push_back(copy);
        }
        for (const auto& own : editorPhotosArray_)
            pictures.push_back(own);
        images = KQUtil::transitionImageModelSelectAreaJSON(pictures);
    }
    if (topButtonType_ == 2 || topButtonType_ == 3)
        report = tickedIds(problemButtons_);
    else if (topButtonType_ == 4)
        report = tickedIds(reasonButtons_);
    std::weak_ptr<XQIdentifyViewController> weak = std::dynamic_pointer_cast<XQIdentifyViewController>(
        shared_from_this());
    ATIdentifyReplyFacade().replyquestion(
        static_cast<int32_t>(topButtonType_), 0, identifyId_, images, contentTextView()->text(), report, std::nullopt,
        [weak](std::shared_ptr<ATIdentifyReplyResult> result, std::optional<kit::Error> error,
               std::shared_ptr<const kit::Json>) {
            auto s = weak.lock();
            if (!s)
                return;
            if (!result || result->status != 200) {
                s->replyFailed(result ? result->msg : (error ? error->localizedDescription() : std::string()));
                return;
            }
            KQUtil::hideHud(s->view());
            KQUtil::showText("提交成功", s->view());
            kit::dispatch::after(kCloseDelay, [weak] {
                auto form = weak.lock();
                if (!form)
                    return;
                // Taken out before closing, since the form may be gone when the dismissal
                // completes. The delegate is held weakly too and is told only if it still exists.
                std::weak_ptr<XQIdentifyViewControllerDelegate> delegate = form->delegate();
                auto told = [delegate] {
                    if (auto d = delegate.lock())
                        d->dismissed(1, 0);
                };
                // The delegate hears of it after the dismissal has finished, or at once when there
                // is no navigation controller to close.
                if (auto navigation = form->navigationController())
                    navigation->dismissViewController(true, told);
                else
                    told();
            });
        });
}

// The unlock request gets no completion handler, so its outcome is not awaited and a failure goes
// unnoticed by the form. Without the isIdentifier_ flag nothing is released and only the event is
// recorded.
void XQIdentifyViewController::confirmCancel()
{
    if (isIdentifier_)
        ATIdentifyUnlockFacade().unlockidentifyId(identifyId_, nullptr);
    XQAnalytics::recordEventValue("replyIdentify", "cancel");
}
