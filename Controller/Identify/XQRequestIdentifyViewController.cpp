/*
 * Runs the form that creates an identify request or edits an existing one. The photo grid lives in
 * four parallel vectors (photo buttons, close buttons, photos, loading flags), and a button's tag
 * is its index in them. Sending is a chain: publish checks the form and fetches an upload token,
 * uploadAndPublish sends the pictures and then adds or edits the request, and finishSend closes
 * the screen and tells the delegate. A failed answer along the way ends in failSend, which makes
 * the form usable again. Views are built on first use, so the heights they read must be set
 * beforehand.
 */
#include "Controller/Identify/XQRequestIdentifyViewController.h"

#include <algorithm>
#include <cmath>

#include "Model/Routes/GoodsRoutes.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/identify/ATIdentifyAddFacade.h"
#include "api/identify/ATIdentifyEditFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilPictures.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTagImageModel.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ShapeLayer.h"
#include "ui/XQWebViewController.h"

namespace {

// One guide picture for each required slot, in slot order. selectedPhotoButtonTaped indexes the
// chosen list with the slot number, so both lists need at least kRequiredSlots entries.
const std::vector<std::string> kRequestShoeGuides = {"identify_guide_appearance", "identify_guide_puma",
                                                     "identify_guide_insole",     "identify_guide_bottomline",
                                                     "identify_guide_side",       "identify_guide_seal"};
const std::vector<std::string> kRequestJerseyGuides = {
    "identify_shirt_appearance_guide", "identify_shirt_drop_guide",  "identify_shirt_sidelogo_guide",
    "identify_shirt_bottom_guide",     "identify_shirt_front_guide", "identify_shirt_background_guide"};

void recordAskEvent(const char* value)
{
    XQAnalytics::recordEventValue("askForIdentify", value);
}

} // namespace

std::shared_ptr<XQRequestIdentifyViewController> XQRequestIdentifyViewController::initWithIdentifyType(
    uint32_t identifyType)
{
    // The nullopt marks a new request; the rest of the class tests identifyModel_ to tell adding
    // from editing.
    return kit::create<XQRequestIdentifyViewController>(identifyType, std::nullopt);
}

std::shared_ptr<XQRequestIdentifyViewController> XQRequestIdentifyViewController::initWithIdentifyModel(
    const ATIdentifyModel& model, uint32_t identifyType)
{
    return kit::create<XQRequestIdentifyViewController>(identifyType, model);
}

XQRequestIdentifyViewController::XQRequestIdentifyViewController(uint32_t identifyType,
                                                                 std::optional<ATIdentifyModel> model)
    : identifyModel_(std::move(model)), identifyType_(identifyType)
{}

// --- Views -------------------------------------------------------------------------------------------

const std::vector<std::string>& XQRequestIdentifyViewController::guideArray()
{
    // Chosen once and then kept: type 0 takes the shoe guides, every other type the jersey guides.
    if (!guideArray_)
        guideArray_ = identifyType() == 0 ? kRequestShoeGuides : kRequestJerseyGuides;
    return *guideArray_;
}

// goodsButton() creates this label, so it is called first; reading the member alone could return
// null. The next two accessors work the same way.
std::shared_ptr<kit::Label> XQRequestIdentifyViewController::goodsAddLabel()
{
    goodsButton();
    return goodsAddLabel_;
}

std::shared_ptr<kit::Label> XQRequestIdentifyViewController::goodsFinishLabel()
{
    goodsButton();
    return goodsFinishLabel_;
}

std::shared_ptr<kit::Label> XQRequestIdentifyViewController::priceLabel()
{
    goodsButton();
    return priceLabel_;
}

// Builds the button with both of its faces, unlinked and linked, lying over each other;
// titleButtonDidLink hides one of them. goodsAreaHeight_ is read only during this first build, so
// it has to be set earlier, as viewDidLoad does.
std::shared_ptr<kit::Button> XQRequestIdentifyViewController::goodsButton()
{
    if (goodsButton_)
        return goodsButton_;
    double width = kit::Screen::mainScreen().bounds().size.width - 30;
    goodsButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    goodsButton_->layer().setCornerRadius(3);
    goodsButton_->setClipsToBounds(true);
    goodsButton_->setFrame({15, 15, width, goodsAreaHeight_});
    std::weak_ptr<XQRequestIdentifyViewController> weak = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(
        shared_from_this());
    goodsButton_->addTarget(
        kit::weakAction(weak, &XQRequestIdentifyViewController::titeButtonTaped),
        kit::ControlEvents::touchUpInside);

    // Centres an icon in the 50 high button: a height of 14 gives a top of (50 - 14) / 2 = 18.
    auto icon = [](const char* name) {
        auto view = kit::ImageView::createWithImage(kit::Image::named(name));
        kit::Size size = view->image() ? view->image()->size() : kit::Size{14, 14};
        view->setFrame({15, (50 - size.height) / 2, size.width, size.height});
        view->setUserInteractionEnabled(false);
        return view;
    };
    goodsAddIconView_ = icon("21_add");
    goodsFinishIconView_ = icon("21_edit");
    goodsAddLabel_ = kit::Label::create({35, 0, width - 45, 50});
    goodsAddLabel_->setText("标识鉴定物品名称");
    goodsAddLabel_->setFont(kit::Font::systemFont(16));
    goodsAddLabel_->setTextColor(XQTheme::theme);
    goodsFinishLabel_ = kit::Label::create({35, 7, width - 45, 20});
    goodsFinishLabel_->setFont(kit::Font::systemFont(15));
    goodsFinishLabel_->setTextColor(XQTheme::black);
    priceLabel_ = kit::Label::create({35, 30, width - 45, 16});
    priceLabel_->setFont(kit::Font::systemFont(12));
    priceLabel_->setTextColor(XQTheme::black);
    priceLabel_->setText("¥ -");
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             goodsAddIconView_, goodsFinishIconView_, goodsAddLabel_, goodsFinishLabel_, priceLabel_}) {
        // With interaction off, a tap on a text or icon counts as a tap on the button.
        view->setUserInteractionEnabled(false);
        goodsButton_->addSubview(view);
    }

    // The dashed frame is only prepared here; titleButtonDidLink attaches and removes it. Anchor
    // point and position at zero put its top left corner on the button's, and the radius of 3
    // follows the button's own corners.
    titleBorderLayer_ = kit::ShapeLayer::create();
    titleBorderLayer_->setBounds({0, 0, width, 50});
    titleBorderLayer_->setPosition({0, 0});
    titleBorderLayer_->setAnchorPoint({0, 0});
    titleBorderLayer_->setPath(kit::Path::roundedRect({0, 0, width, 50}, 3));
    titleBorderLayer_->setLineDashPattern({3, 3});
    titleBorderLayer_->setLineWidth(1);
    titleBorderLayer_->setFillColor(kit::Color::clearColor());
    titleBorderLayer_->setStrokeColor(XQTheme::theme);
    return goodsButton_;
}

// Takes the navigation controller present at the first call and is not rebuilt later, so the
// screen should already be inside its navigation controller by then.
std::shared_ptr<XQAtContainerView> XQRequestIdentifyViewController::atContainerView()
{
    if (!atContainerView_) {
        atContainerView_ = XQAtContainerView::initWithNav(navigationController());
        atContainerView_->setBackgroundColor(kit::Color::whiteColor());
        atContainerView_->setDelegate(std::weak_ptr<XQAtContainerViewDelegate>(
            std::dynamic_pointer_cast<XQRequestIdentifyViewController>(shared_from_this())));
    }
    return atContainerView_;
}

std::shared_ptr<kit::View> XQRequestIdentifyViewController::photosConationerView()
{
    if (photosConationerView_)
        return photosConationerView_;
    // The member has to be assigned before the loop. The button builders add their views to it,
    // and layoutAddPhotoButton calls this accessor again, which would recurse without end if the
    // member were still null.
    photosConationerView_ = kit::View::create();
    photosConationerView_->setBackgroundColor(kit::Color::whiteColor());
    std::shared_ptr<kit::Button> last;
    for (size_t i = 0; i < kRequiredSlots; ++i) {
        // The photo button comes first, because the close button takes its position from the
        // photo's frame and the vectors must grow in step.
        auto button = genPhotoButton(i, last);
        genCloseButton(i, button);
        auto label = kit::Label::create();
        label->setText(labelArray()[i]);
        label->setFont(kit::Font::systemFont(12));
        label->setTextColor(XQTheme::paleBlueGray);
        label->setTextAlignment(kit::TextAlignment::center);
        kit::Rect frame = button->frame();
        // The label is 10 wider than the photo, 5 on each side. As columns are w + 10 apart,
        // neighbouring labels touch without overlapping.
        label->setFrame({frame.origin.x - 5, frame.maxY() + 5, frame.size.width + 10, 15});
        photosConationerView_->addSubview(label);
        slotLabels_.push_back(label);
        last = button;
    }
    layoutAddPhotoButton();
    return photosConationerView_;
}

std::shared_ptr<kit::View> XQRequestIdentifyViewController::bottomView()
{
    if (bottomView_)
        return bottomView_;
    double width = kit::Screen::mainScreen().bounds().size.width;
    bottomView_ = kit::View::create({0, 0, width, 90});
    bottomView_->setBackgroundColor(XQTheme::background);
    auto hint = kit::Label::create();
    hint->setText("也可以上传购买交易截图，辅助鉴定师鉴定");
    hint->setFont(kit::Font::systemFont(15));
    hint->setTextColor(XQTheme::paleBlueGray);
    hint->setNumberOfLines(0);
    // Measured at the width the label will have, so wrapped lines count towards its height and the
    // guide button lands below them.
    kit::Size size = hint->sizeThatFits({width - 30, 200});
    hint->setFrame({15, 15, width - 30, size.height});
    bottomView_->addSubview(hint);
    auto guide = kit::Button::buttonWithType(kit::Button::Type::custom);
    guide->setTitle(std::string(" 新手必看"), kit::ControlState::normal);
    guide->setImage(kit::Image::named("identify_guide"), kit::ControlState::normal);
    guide->titleLabel()->setFont(kit::Font::systemFont(15));
    guide->setTitleColor(XQTheme::paleBlueGray, kit::ControlState::normal);
    kit::Size guideSize = guide->sizeThatFits({width, 40});
    // Starting 5 higher and being 10 taller enlarges the area that takes taps, while a centred
    // title keeps its distance of 20 from the hint.
    guide->setFrame({15, hint->frame().maxY() + 20 - 5, guideSize.width, guideSize.height + 10});
    std::weak_ptr<XQRequestIdentifyViewController> weak = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(
        shared_from_this());
    guide->addTarget(
        kit::weakAction(weak, &XQRequestIdentifyViewController::identifyNoviceMustSee),
        kit::ControlEvents::touchUpInside);
    bottomView_->addSubview(guide);
    return bottomView_;
}

// --- Life cycle --------------------------------------------------------------------------------------

void XQRequestIdentifyViewController::viewDidLoad()
{
    XQIdentifyBaseViewController::viewDidLoad();
    kit::Rect screen = kit::Screen::mainScreen().bounds();
    double width = screen.size.width;
    auto root = scrollView();
    root->setBackgroundColor(XQTheme::background);
    // The heights come before any view: goodsButton() reads goodsAreaHeight_ while building, and
    // viewDidLayoutSubviews adds up the other two.
    topHeight_ = 200;
    goodsAreaHeight_ = 50;
    // What remains under the top part and two photo rows, but at least 80. On a screen 667 high
    // this is 667 - 64 - 200 = 403, less the two rows and 15.
    bottomHeight_ = static_cast<float>(std::max(80.0, screen.size.height - 64 - topHeight_ - (2 * height_ + 15)));
    setTitle(identifyType() == 0 ? "篮球鞋" : "球衣");

    topBand_ = kit::View::create({0, 0, width, goodsAreaHeight_ + 15});
    topBand_->setBackgroundColor(kit::Color::whiteColor());
    root->addSubview(topBand_);
    root->addSubview(goodsButton());
    // From here each frame starts at the bottom of the one before, so the order of text, mentions,
    // grid and hint matters. The grid arrives with its height already set by layoutAddPhotoButton.
    auto text = contentTextView();
    text->setFrame({0, goodsButton()->frame().maxY(), width, 80});
    root->addSubview(text);
    auto mentions = atContainerView();
    mentions->setFrame({0, text->frame().maxY(), width, 70});
    root->addSubview(mentions);
    mentionLine_ = kit::View::create({15, mentions->frame().maxY() - 0.5, width - 30, 0.5});
    mentionLine_->setBackgroundColor(XQTheme::line);
    root->addSubview(mentionLine_);
    auto grid = photosConationerView();
    grid->setFrame({0, mentions->frame().maxY(), width, grid->frame().size.height});
    root->addSubview(grid);
    auto hint = bottomView();
    hint->setFrame({0, grid->frame().maxY() + 10, width, 90});
    root->addSubview(hint);

    if (identifyModel_) {
        // The goods of an existing request are fixed: the button is locked, and the edit call in
        // uploadAndPublish passes no goods.
        goodsButton()->setUserInteractionEnabled(false);
        text->setText(identifyModel_->content);
        mentions->addUserInfo(identifyModel_->atUserIds);
        const auto& pictures = identifyModel_->images;
        // The required slots were made with the grid, so only pictures beyond them need new ones,
        // up to kMaxPhotos. If six slots were required, eight pictures would add slots 6 and 7.
        // All slots must exist before the loads below, since loadRequestPicture ignores an index
        // without a button.
        for (size_t i = kRequiredSlots; i < pictures.size() && i < kMaxPhotos; ++i) {
            auto button = genPhotoButton(i, photoButtons_.back());
            genCloseButton(i, button);
        }
        for (size_t i = 0; i < pictures.size() && i < kMaxPhotos; ++i)
            loadRequestPicture(i, pictures[i].url);
        // The new slots occupy the cell where the add button stood, so it has to move on, and the
        // grid may need another row.
        layoutAddPhotoButton();
    }
    placeHolderLabel()->setText("描述一下需要鉴定的内容");
    textViewDidChange(*text);
    // An edit shows the linked face even if the request has no goods; the title is then blank and
    // the price "¥ -".
    if (identifyModel_)
        titleButtonDidLink(true, identifyModel_->goods.empty()
                                     ? std::nullopt
                                     : std::optional<ATGoodsModel>(identifyModel_->goods.front()));
    else
        titleButtonDidLink(false, std::nullopt);
    view()->layoutIfNeeded();
}

void XQRequestIdentifyViewController::viewDidLayoutSubviews()
{
    XQIdentifyBaseViewController::viewDidLayoutSubviews();
    double width = kit::Screen::mainScreen().bounds().size.width;
    size_t n = photoButtons_.size();
    // The add button sits in the next free cell and counts as one more: 6 slots give floor(1.5) +
    // 1 = 2 rows, 8 slots give 3. At kMaxPhotos the add button is gone and the grid stays at three
    // rows. layoutAddPhotoButton uses the same formula, so change both together.
    double rows = n < kMaxPhotos ? std::floor(n / 4.0) + 1 : 3;
    scrollView()->setContentSize({width, topHeight_ + bottomHeight_ + rows * height_});
}

void XQRequestIdentifyViewController::viewDidAppear(bool animated)
{
    XQIdentifyBaseViewController::viewDidAppear(animated);
    // The view appears again after the goods screen closes, so the flag limits the hint to once
    // for each form. An edit skips it because its goods can't be changed.
    if (identifyModel_ || linkGoodsGuideDidDisplay_)
        return;
    linkGoodsGuideDidDisplay_ = true;
    double width = kit::Screen::mainScreen().bounds().size.width;
    // (width - 230) / 2 centres the 230 wide bubble: a width of 375 gives 72.5.
    KQUtil::displayBubbleGuideWithTitle("准确描述物品型号会优先鉴定例如：Air Jordan 4 Premium", {230, 50}, true, 129,
                                        static_cast<float>((width - 230) / 2), 0.5f);
}

// --- Goods -------------------------------------------------------------------------------------------

void XQRequestIdentifyViewController::titeButtonTaped()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto screen = ScreenRouter::shared().make(XQLinkGoodsRoute{});
    // The route decides which class is made, so the cast asks whether that screen can report a
    // choice. The chosen goods come back through linkGoodsViewControllerDidSelectGoods.
    if (auto delegating = std::dynamic_pointer_cast<XQLinkGoodsDelegating>(screen))
        delegating->setLinkGoodsDelegate(
            std::static_pointer_cast<XQLinkGoodsViewControllerDelegate>(kit::sharedFrom(this)));
    navigation->pushViewController(screen, true);
}

void XQRequestIdentifyViewController::linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods)
{
    // A null choice is ignored and goods linked earlier stay in place.
    if (goods)
        linkGoodsViewControllerDidSelectGoods(*goods);
}

void XQRequestIdentifyViewController::linkGoodsViewControllerDidSelectGoods(const ATGoodsModel& goods)
{
    // This copy is what gets sent: publish demands it for a new request and uploadAndPublish reads
    // it. The call after it changes only the look of the button.
    identifiedGoods_ = goods;
    titleButtonDidLink(true, goods);
}

void XQRequestIdentifyViewController::titleButtonDidLink(bool linked, const std::optional<ATGoodsModel>& goods)
{
    // Also called for its side effect: it makes sure the labels, icons and border layer exist
    // before they are used below.
    auto button = goodsButton();
    goodsAddLabel_->setHidden(linked);
    goodsAddIconView_->setHidden(linked);
    goodsFinishLabel_->setHidden(!linked);
    goodsFinishIconView_->setHidden(!linked);
    priceLabel_->setHidden(!linked);
    if (linked) {
        goodsFinishLabel_->setText(goods ? goods->title : "");
        // Missing goods and an empty price both end in "¥ -", so a reused label never keeps an
        // earlier price.
        priceLabel_->setText(goods && !goods->userPrice.empty() ? "¥ " + goods->userPrice : "¥ -");
        button->setBackgroundColor(kit::Color::fromRGB255(245, 245, 248));
        button->layer().setBorderWidth(1);
        button->layer().setBorderColor(kit::Color::fromRGB255(236, 236, 239));
        titleBorderLayer_->removeFromSuperlayer();
    } else {
        button->setBackgroundColor(kit::Color::clearColor());
        button->layer().setBorderWidth(0);
        // The check keeps repeated unlinked calls from adding the layer again.
        if (!titleBorderLayer_->superlayer())
            button->layer().addSublayer(titleBorderLayer_);
    }
}

// --- Photo grid --------------------------------------------------------------------------------------

void XQRequestIdentifyViewController::placePhotoButton(size_t index)
{
    double w = width_;
    double h = height_;
    auto& button = photoButtons_[index];
    // The grid has four columns w + 10 apart, and rows follow at a distance of height_, which
    // leaves space for the label under a photo. Index 5 is row 1, column 1: top 15 + h, left 15 +
    // w + 10.
    double top = 15 + std::floor(index / 4.0) * h;
    double left = 15 + static_cast<double>(index % 4) * (w + 10);
    button->setFrame({left, top, w, w});
    // The tap handlers learn their slot from the tag, so it has to be renewed whenever a button
    // changes its index.
    button->setTag(static_cast<int64_t>(index));
    // genPhotoButton places a new button before its close button exists, so closeButtons_ can be
    // one shorter at this point.
    if (index < closeButtons_.size()) {
        auto& close = closeButtons_[index];
        kit::Size size = close->frame().size;
        close->setFrame({left - 5, top - 10, size.width, size.height});
        close->setTag(static_cast<int64_t>(index));
    }
}

// Returns the slot at the index, or appends one if there is none. Buttons, photos and loading
// flags grow together here; the close button is left to genCloseButton, which has to follow for
// each new slot.
std::shared_ptr<kit::Button> XQRequestIdentifyViewController::genPhotoButton(size_t index,
                                                                             const std::shared_ptr<kit::Button>&)
{
    std::shared_ptr<kit::Button> button;
    if (index < photoButtons_.size()) {
        button = photoButtons_[index];
    } else {
        button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setClipsToBounds(true);
        button->layer().setBorderWidth(0.5);
        button->layer().setBorderColor(XQTheme::lightGrayText);
        button->layer().setCornerRadius(1);
        button->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
        std::weak_ptr<XQRequestIdentifyViewController> weak =
            std::dynamic_pointer_cast<XQRequestIdentifyViewController>(shared_from_this());
        // Held weakly because the button owns this action. Reading the tag from the button at tap
        // time also means that a slot moved by a deletion reports its current index.
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto s = weak.lock();
                auto tapped = weakButton.lock();
                if (s && tapped)
                    s->selectedPhotoButtonTaped(tapped);
            },
            kit::ControlEvents::touchUpInside);
        photoButtons_.push_back(button);
        photos_.emplace_back();
        loading_.push_back(false);
        // An index past the end leaves no gap: the slot goes to the last position and the index is
        // corrected to match.
        index = photoButtons_.size() - 1;
    }
    const auto& samples = defaultPhotoArray();
    // A slot that already holds a picture keeps it. Slots past the end of the samples share the
    // last one: with 7 samples, index 9 shows sample 6. The list must not be empty, as size() - 1
    // would wrap around.
    if (!photos_[index])
        button->setImage(kit::Image::named(samples[std::min(index, samples.size() - 1)]), kit::ControlState::normal);
    photosConationerView_->addSubview(button);
    placePhotoButton(index);
    return button;
}

// Always appends, whatever the index, so it has to be called exactly once for each new photo
// button and right after it; otherwise the vectors fall out of step. The button stays hidden until
// setPhoto gives the slot a picture.
std::shared_ptr<kit::Button> XQRequestIdentifyViewController::genCloseButton(
    size_t index, const std::shared_ptr<kit::Button>& photoButton)
{
    auto close = kit::Button::buttonWithType(kit::Button::Type::custom);
    auto image = kit::Image::named("icon_at_delete");
    close->setImage(image, kit::ControlState::normal);
    kit::Size size = image ? image->size() : kit::Size{20, 20};
    kit::Rect photo = photoButton->frame();
    // The offsets of 5 and 10 let the button overlap the photo's corner. placePhotoButton repeats
    // them, so both have to change together.
    close->setFrame({photo.origin.x - 5, photo.origin.y - 10, size.width, size.height});
    close->setTag(static_cast<int64_t>(index));
    close->setHidden(true);
    std::weak_ptr<XQRequestIdentifyViewController> weak = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(
        shared_from_this());
    std::weak_ptr<kit::Button> weakClose = close;
    close->addTarget(
        [weak, weakClose] {
            auto s = weak.lock();
            auto tapped = weakClose.lock();
            if (s && tapped)
                s->closeButtonTaped(tapped);
        },
        kit::ControlEvents::touchUpInside);
    photosConationerView_->addSubview(close);
    closeButtons_.push_back(close);
    return close;
}

// Moves the add button to the first free cell and adapts the grid height and the view below it. It
// has to run after each change in the number of slots.
void XQRequestIdentifyViewController::layoutAddPhotoButton()
{
    photosConationerView();
    if (!addButton_) {
        addButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        addButton_->setBackgroundImage(kit::Image::named("reply_add_image"), kit::ControlState::normal);
        std::weak_ptr<XQRequestIdentifyViewController> weak =
            std::dynamic_pointer_cast<XQRequestIdentifyViewController>(shared_from_this());
        std::weak_ptr<kit::Button> weakButton = addButton_;
        addButton_->addTarget(
            [weak, weakButton] {
                auto s = weak.lock();
                auto tapped = weakButton.lock();
                if (s && tapped)
                    s->selectedPhotoButtonTaped(tapped);
            },
            kit::ControlEvents::touchUpInside);
    }
    size_t n = photoButtons_.size();
    // The tag is one past the last slot, which addSelectedImage takes as the sign to append and
    // not to replace.
    addButton_->setTag(static_cast<int64_t>(n));
    addButton_->removeFromSuperview();
    // At the limit the add button stays detached, so no further slot can be requested.
    if (n < kMaxPhotos) {
        double w = width_;
        addButton_->setFrame({15 + static_cast<double>(n % 4) * (w + 10), 15 + std::floor(n / 4.0) * height_, w, w});
        photosConationerView_->addSubview(addButton_);
    }
    double rows = n < kMaxPhotos ? std::floor(n / 4.0) + 1 : 3;
    kit::Rect frame = photosConationerView_->frame();
    // The extra 15 is the margin above the first row, the same 15 that placePhotoButton starts
    // from.
    photosConationerView_->setFrame(
        {frame.origin.x, frame.origin.y, kit::Screen::mainScreen().bounds().size.width, rows * height_ + 15});
    // During the first build of the grid the bottom view may not exist yet; viewDidLoad then
    // places it itself.
    if (bottomView_)
        bottomView_->setFrame({0, photosConationerView_->frame().maxY() + 10, bottomView_->frame().size.width, 90});
}

// Keeps the stored photo, the button's image and the close button in agreement. A null image
// empties the slot: the sample returns and the close button hides.
void XQRequestIdentifyViewController::setPhoto(size_t index, std::shared_ptr<kit::Image> image)
{
    if (index >= photoButtons_.size())
        return;
    photos_[index] = image;
    const auto& samples = defaultPhotoArray();
    photoButtons_[index]->setImage(image ? image : kit::Image::named(samples[std::min(index, samples.size() - 1)]),
                                   kit::ControlState::normal);
    if (index < closeButtons_.size())
        closeButtons_[index]->setHidden(!image);
}

void XQRequestIdentifyViewController::loadRequestPicture(size_t index, const std::string& url)
{
    // This return has to come before the flag is set. A flag for a load that never starts would
    // leave publish waiting for it.
    if (index >= photoButtons_.size() || url.empty())
        return;
    loading_[index] = true;
    std::weak_ptr<XQRequestIdentifyViewController> weak = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(
        shared_from_this());
    std::weak_ptr<kit::Button> weakButton = photoButtons_[index];
    kit::net::ImageLoader::shared().loadImage(
        url, 0, nullptr,
        [weak, weakButton](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&,
                           kit::net::ImageCacheType, bool finished, const std::string&) {
            // The callback can report unfinished stages too, and only the final one counts.
            if (!finished)
                return;
            auto s = weak.lock();
            auto button = weakButton.lock();
            if (!s || !button)
                return;
            // The button may have moved (a delete before it) or been picked anew meanwhile.
            auto at = std::find(s->photoButtons_.begin(), s->photoButtons_.end(), button);
            if (at == s->photoButtons_.end())
                return;
            size_t i = static_cast<size_t>(at - s->photoButtons_.begin());
            // A cleared flag means that the user picked or removed a picture meanwhile, so the
            // late download must not overwrite that.
            if (!s->loading_[i])
                return;
            // Cleared on failure as well, so a picture that can't be loaded doesn't hold up a
            // waiting send; publish then checks the required slots as usual.
            s->loading_[i] = false;
            if (image)
                s->setPhoto(i, image);
            // The last load to finish resumes the send that publish put off. The flag is reset
            // first, so that one wait leads to one new attempt.
            if (s->publishWhenLoaded_ && !s->isLoadingPictures()) {
                s->publishWhenLoaded_ = false;
                s->publish();
            }
        });
}

bool XQRequestIdentifyViewController::isLoadingPictures() const
{
    return std::any_of(loading_.begin(), loading_.end(), [](bool v) { return v; });
}

bool XQRequestIdentifyViewController::slotFilled(size_t index) const
{
    return index < photos_.size() && photos_[index] != nullptr;
}

// The pictures come in slot order with empty slots left out, so a position in the result need not
// be the slot number.
std::vector<std::shared_ptr<kit::Image>> XQRequestIdentifyViewController::imageArray() const
{
    std::vector<std::shared_ptr<kit::Image>> images;
    for (const auto& photo : photos_)
        if (photo)
            images.push_back(photo);
    return images;
}

void XQRequestIdentifyViewController::selectedPhotoButtonTaped(const std::shared_ptr<kit::Button>& button)
{
    // Kept for addSelectedImage, because the picker's later callback doesn't say which slot was
    // meant.
    currentSelectPhotoIndex_ = static_cast<int32_t>(button->tag());
    kit::ImagePtr guide;
    // Only required slots have a guide picture; an extra slot or the add button opens the picker
    // without one.
    if (currentSelectPhotoIndex_ >= 0 && static_cast<size_t>(currentSelectPhotoIndex_) < kRequiredSlots)
        guide = kit::Image::named(guideArray()[static_cast<size_t>(currentSelectPhotoIndex_)]);
    auto picker = ZPKImagePickerController::initPickerWithRequestIdentify(guide);
    picker->setMediaTypes({kUTTypeImage});
    picker->imagePickerDelegate = std::weak_ptr<ZPKImagePickerControllerDelegate>(
        std::dynamic_pointer_cast<XQRequestIdentifyViewController>(shared_from_this()));
    if (auto navigation = navigationController())
        navigation->presentViewController(picker, true);
    recordAskEvent(static_cast<size_t>(currentSelectPhotoIndex_) < labelArray().size() ? "addPhotoMust"
                                                                                       : "addPhotoMore");
}

bool XQRequestIdentifyViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    ZPKImagePickerController& picker, const std::vector<ZPKPickedInfo>& info)
{
    picker.dismissViewController(true);
    // Only the first picked item is used, and one without an original image leaves the slot as it
    // was.
    if (!info.empty() && info.front().originalImage)
        addSelectedImage(info.front().originalImage);
    return true;
}

bool XQRequestIdentifyViewController::imagePickerControllerDidCancel(ZPKImagePickerController&)
{
    // Nothing changes on cancel; the next tap on a slot overwrites the remembered index.
    return true;
}

void XQRequestIdentifyViewController::addSelectedImage(const std::shared_ptr<kit::Image>& image)
{
    if (!image || currentSelectPhotoIndex_ < 0)
        return;
    size_t index = static_cast<size_t>(currentSelectPhotoIndex_);
    // The add button was tapped, as its tag equals the number of slots. setPhoto must come after
    // both buttons are made, because it can only reveal a close button already in the vector. With
    // 6 slots, tag 6 creates slot 6 and the add button moves on to cell 7.
    if (index >= photoButtons_.size()) {
        if (photoButtons_.size() >= kMaxPhotos)
            return;
        auto button = genPhotoButton(photoButtons_.size(), photoButtons_.back());
        genCloseButton(photoButtons_.size() - 1, button);
        index = photoButtons_.size() - 1;
        currentSelectPhotoIndex_ = static_cast<int32_t>(index);
        setPhoto(index, image);
        layoutAddPhotoButton();
    } else {
        // A picked picture replaces a download still running for the slot.
        loading_[index] = false;
        setPhoto(index, image);
    }
    // Laying out at once lets viewDidLayoutSubviews adapt the scroll size to a changed number of
    // rows.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void XQRequestIdentifyViewController::closeButtonTaped(const std::shared_ptr<kit::Button>& button)
{
    int64_t tag = button->tag();
    if (tag < 0 || static_cast<size_t>(tag) >= photoButtons_.size())
        return;
    size_t index = static_cast<size_t>(tag);
    // A required slot is only emptied and shows its sample again, so the first kRequiredSlots
    // positions stay in place. An extra slot disappears together with its cell.
    if (index < kRequiredSlots) {
        // Makes loadRequestPicture ignore a download still on its way, which would otherwise fill
        // the slot again.
        loading_[index] = false;
        setPhoto(index, nullptr);
    } else {
        photoButtons_[index]->removeFromSuperview();
        closeButtons_[index]->removeFromSuperview();
        // All four vectors lose the same position; leaving one out would pair photos with the
        // wrong buttons.
        photoButtons_.erase(photoButtons_.begin() + static_cast<std::ptrdiff_t>(index));
        closeButtons_.erase(closeButtons_.begin() + static_cast<std::ptrdiff_t>(index));
        photos_.erase(photos_.begin() + static_cast<std::ptrdiff_t>(index));
        loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(index));
        // The slots behind the gap move up by one cell and get new tags: removing slot 7 out of 0
        // to 8 turns the old slot 8 into slot 7.
        for (size_t i = index; i < photoButtons_.size(); ++i)
            placePhotoButton(i);
        layoutAddPhotoButton();
    }
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

// --- Sending -----------------------------------------------------------------------------------------

void XQRequestIdentifyViewController::publish()
{
    // An edit needs no linked goods. For a new request this check is what allows uploadAndPublish
    // to read identifiedGoods_ without testing it.
    if (!identifyModel_ && !identifiedGoods_) {
        showMessage("请标识物品名称");
        return;
    }
    // Counts UTF-16 units after trimming, so an emoji outside the basic plane counts as two. A
    // text of exactly kMaxContentLength units passes.
    if (kit::utf16Length(kit::trim(contentTextView()->text())) > kMaxContentLength) {
        showMessage("内容长度不能超过1000");
        return;
    }
    // A picture of the request still downloading: the send starts once it has arrived.
    if (isLoadingPictures()) {
        // loadRequestPicture sees this flag when the last download ends and calls publish again,
        // which goes through all the checks anew.
        publishWhenLoaded_ = true;
        publishButton()->setEnabled(false);
        KQUtil::showHud(view());
        return;
    }
    for (size_t i = 0; i < kRequiredSlots && i < labelArray().size(); ++i) {
        if (!slotFilled(i)) {
            // This may be the second pass, after a wait with the button disabled and the indicator
            // showing, so both are undone before the message.
            publishButton()->setEnabled(true);
            KQUtil::hideHud(view());
            showMessage("请选择 " + labelArray()[i] + " 对应的照片");
            return;
        }
    }
    recordAskEvent("send");
    KQUtil::showHud(view());
    // Stays disabled until failSend enables it, so a second tap can't send the request twice.
    publishButton()->setEnabled(false);
    std::weak_ptr<XQRequestIdentifyViewController> weak = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(
        shared_from_this());
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion([weak](std::shared_ptr<ATClientQiNiuTokenResult> result,
                                                           std::optional<kit::Error> error,
                                                           std::shared_ptr<const kit::Json>) {
        auto s = weak.lock();
        if (!s)
            return;
        if (!result || result->status != 200) {
            // The server's message is preferred, then the transport error's text; failSend shows
            // nothing if both are missing.
            s->failSend(result ? result->msg : (error ? error->localizedDescription() : std::string()));
            return;
        }
        s->uploadAndPublish(result->data);
    });
}

// Undoes what publish did before sending, so the user can correct the form and try again. Without
// a message it does so silently.
void XQRequestIdentifyViewController::failSend(const std::string& message)
{
    KQUtil::hideHud(view());
    if (!message.empty())
        KQUtil::showText(message, view());
    publishButton()->setEnabled(true);
}

void XQRequestIdentifyViewController::uploadAndPublish(const ATQiNiuModel& model)
{
    // The pictures, text and mentions are taken before the upload starts, so typing while it runs
    // doesn't change what is sent.
    auto images = imageArray();
    std::string content = contentTextView()->text();
    std::vector<std::string> atUserIds = atContainerView()->atUserIds();
    std::weak_ptr<XQRequestIdentifyViewController> weak = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(
        shared_from_this());
    uploadImages(images, model, [weak, content, atUserIds](const UploadOutcome& outcome) {
        auto s = weak.lock();
        if (!s)
            return;
        if (!outcome.ok) {
            s->failSend(outcome.message);
            return;
        }
        std::vector<std::shared_ptr<XQTagImageModel>> pictures;
        // Follows the order of the uploaded addresses; the address is the only field set on each
        // picture.
        for (const auto& url : outcome.urls) {
            auto picture = std::make_shared<XQTagImageModel>();
            picture->imageUrl = url;
            pictures.push_back(picture);
        }
        std::string imagesJson = KQUtil::transitionImageModelJSON(pictures);
        // The two facades answer with different result types that share the fields used here, so a
        // generic lambda handles both. The small lambdas further down give each facade the exact
        // signature it expects.
        auto done = [weak](auto result, std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
            auto form = weak.lock();
            if (!form)
                return;
            if (!result || result->status != 200) {
                form->failSend(result ? result->msg : (error ? error->localizedDescription() : std::string()));
                return;
            }
            form->finishSend(std::make_shared<ATIdentifyModel>(result->data), result->status, result->msg);
        };
        auto status = static_cast<int32_t>(s->identifyType());
        // An edit reuses the id and title of the existing request and returns before any goods are
        // read.
        if (s->identifyModel_) {
            ATIdentifyEditFacade().editstatus(
                status, s->identifyModel_->identifyId, s->identifyModel_->title, imagesJson, content, atUserIds,
                [done](std::shared_ptr<ATIdentifyEditResult> r, std::optional<kit::Error> e,
                       std::shared_ptr<const kit::Json> j) { done(r, e, j); });
            return;
        }
        // publish lets no new request through without goods, so the optional holds a value. The
        // title is derived from the goods, not typed by the user.
        ATGoodsModel goods = *s->identifiedGoods_;
        std::string goodsJson = KQUtil::transitionGoodsModelJSON({goods});
        std::string title = KQUtil::goodsNameFromModel(goods);
        ATIdentifyAddFacade().addstatus(status, goodsJson, title, imagesJson, content, atUserIds,
                                        [done](std::shared_ptr<ATIdentifyAddResult> r, std::optional<kit::Error> e,
                                               std::shared_ptr<const kit::Json> j) { done(r, e, j); });
    });
}

void XQRequestIdentifyViewController::finishSend(const std::shared_ptr<ATIdentifyModel>& created, int32_t,
                                                 const std::string&)
{
    KQUtil::hideHud(view());
    int32_t identifyId = created ? created->identifyId : 0;
    std::weak_ptr<XQIdentifyViewControllerDelegate> delegate = this->delegate();
    // Runs when the dismissal is done and the form may be gone, so it captures the weak delegate
    // and the id, not the form. The 0 names the request form to the delegate.
    auto finish = [delegate, identifyId] {
        if (auto d = delegate.lock())
            d->dismissed(0, identifyId);
    };
    // If the navigation controller itself was presented, it is the one to dismiss; otherwise the
    // form dismisses itself. Both ways pass on finish, so the delegate hears of the result either
    // way.
    if (auto navigation = navigationController(); navigation && navigation->presentingViewController())
        navigation->dismissViewController(true, finish);
    else
        dismissViewController(true, finish);
}

void XQRequestIdentifyViewController::confirmCancel()
{
    XQIdentifyBaseViewController::confirmCancel();
    recordAskEvent("cancel");
}

bool XQRequestIdentifyViewController::textViewShouldBeginEditing(kit::TextView&)
{
    // Used only to record that the text was entered; returning true lets editing start.
    recordAskEvent("content");
    return true;
}

void XQRequestIdentifyViewController::atButtonTaped()
{
    recordAskEvent("at");
}

void XQRequestIdentifyViewController::identifyNoviceMustSee()
{
    recordAskEvent("rookie");
    std::string url;
    // The address comes from the shared settings model, which can be null, hence the check before
    // reading it.
    if (auto model = XQDefaultModel::sharedInstance().iniModel())
        url = model->identifyNoviceMustSeeUrl;
    if (auto navigation = navigationController())
        navigation->pushViewController(XQWebViewController::makeWithUrl(url, "新手必看"), true);
}
