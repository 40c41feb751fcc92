/*
 * Runs the reply composer laid over a content page: an input bar, a strip of picked pictures, a
 * banner of mentioned users and, for some kinds, a cover bar shown while nobody is typing. A table
 * with one row per kind of content supplies the placeholder, the ids and the request, so the rest
 * of the class hardly branches on the kind. Layout is driven by a few stored numbers: handlers
 * change the bar's height or offset, and one layout method derives the frames from them. A send
 * runs in stages: check the text, fetch an upload token, upload the pictures, post the reply,
 * reset the composer, then tell the owner. One flag blocks a second send until the first ends, and
 * the views exist only after the view has loaded, so several entry points load it first.
 */
#include "Tools/Compose/KQPostReplyViewController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "Tools/Compose/XQSequentialUploader.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/goods/ATGoodsAddReplyFacade.h"
#include "api/identify/ATIdentifyReplyFacade.h"
#include "api/news/ATNewsAddReplyFacade.h"
#include "api/posts/ATPostsAddReplyFacade.h"
#include "api/sell/ATSellAddReplyFacade.h"
#include "api/trend/ATTrendAddReplyFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilJson.h"
#include "core/KQUtilPictures.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Event.h"
#include "kit/ui/GestureRecognizer.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

constexpr double kReplyAnimation = 0.25;
constexpr double kBannerHeight = 50;
// The picture strip is 326 high but is raised by only 126, so its lower 200 stay below the
// composer's bottom edge.
constexpr double kStripVisible = 126;
constexpr double kStripViewHeight = 326;
const kit::Color kReplyCoverTextColor = kit::Color::fromRGB255(127, 127, 141);
constexpr double kReplyNumHeight = 13;
constexpr double kReplyNumMinWidth = 25;
constexpr double kReplyNumBubbleCorner = 2; // the clear margin right of the reply picture's bubble

// Places the cover bar's count beside the reply button's bubble, 2 below the button's top: it
// starts at the bubble's right edge, and slides left only as far as a wide count ("999+") needs to
// end inside the bar. Drawn over the bubble, a count's first figures could not be read.
void placeReplyNumLabel(kit::Button& button, kit::Label& label, double barWidth)
{
    // Example with a 375 wide bar and a 24 wide button ending at 356: room is 17. A 20 wide text
    // gets x = min(22, 21) = 21 and ends at 41 in button coordinates, which is 2 short of the
    // bar's edge. A 6 wide text gets x = 22 and a 19 wide label.
    const double textWidth = std::ceil(kit::textSize(label.text(), label.font()).width);
    const double iconWidth = button.bounds().width();
    const double room = barWidth - button.frame().maxX() - kReplyNumBubbleCorner; // right of the button
    const double x = std::min(iconWidth - kReplyNumBubbleCorner, iconWidth + room - textWidth);
    label.setFrame({x, 2, std::max(textWidth, std::min(kReplyNumMinWidth, iconWidth + room - x)), kReplyNumHeight});
}

// Strips ASCII blanks from both ends. The callers' text is UTF-8, and its multi-byte characters
// never contain these byte values, so cutting by byte cannot split one. Text made of blanks alone
// gives an empty string.
std::string trimmedReplyText(const std::string& text)
{
    auto isSpace = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Returned without a frame; whoever adds the line has to size it.
std::shared_ptr<kit::View> hairline(const kit::Color& color)
{
    auto line = kit::View::create({});
    line->setBackgroundColor(color);
    return line;
}

std::shared_ptr<kit::Label> pictureBadge()
{
    auto badge = kit::Label::create({0, 0, 25, 13});
    // The tag is how layoutComposer and updateImageNumber find the badge again among the button's
    // subviews. Interaction is off so that a tap on the number still counts as a tap on the
    // button.
    badge->setTag(KQPostReplyViewController::kBadgeTag);
    badge->setFont(kit::Font::boldSystemFont(9));
    badge->setTextColor(XQTheme::theme);
    badge->setUserInteractionEnabled(false);
    return badge;
}

} // namespace

// --- The kinds of content -----------------------------------------------------------------------------------

namespace {

// What a send carries, whatever the kind.
struct ReplySend {
    // Empty when the reply has no pictures, which differs from a JSON text with an empty list.
    std::optional<std::string> imagesJson;
    std::string content;
    std::vector<std::string> atUserIds;
};
// What the owner page is told of an added reply.
using ReplyDelivery = std::function<void(KQPostReplyViewControllerDelegate&)>;
// The answer of a send: its status and message, and (for a result) what the owner is told.
using ReplyAnswered = std::function<void(int32_t status, const std::string& message, const ReplyDelivery& deliver)>;

// Hands the result of an add-reply request on: a missing result is a failure with no message.
template <class Result>
void answer(const ReplyAnswered& answered, const std::shared_ptr<Result>& result, ReplyDelivery deliver)
{
    // Status 0 is not 200, so the composer takes this as a failed send, and the empty message
    // means no toast is shown for it.
    if (!result)
        return answered(0, std::string(), nullptr);
    answered(result->status, result->msg, std::move(deliver));
}

// The answer's "data", for the owners told of a comment as JSON.
std::optional<kit::Json> answerData(const std::shared_ptr<const kit::Json>& raw)
{
    return raw ? KQUtil::getElementForKey("data", *raw) : std::nullopt;
}

ReplyDelivery deliverData(const std::shared_ptr<const kit::Json>& raw)
{
    // The data is taken out of the answer now and kept inside the returned function, so the
    // delivery does not depend on the raw answer living on.
    return [data = answerData(raw)](KQPostReplyViewControllerDelegate& owner) { owner.replyFinished(data); };
}

} // namespace

// One row of the table in kindOf: all that differs between the kinds of content. Ids are named by
// pointers to members, so the constructor can store them without knowing the kind.
struct KQPostReplyViewController::ReplyKind {
    const char* placeholder;
    bool coverBar;
    const char* pageName; // analytics page; none records nothing
    bool pictures;        // whether a reply may carry pictures
    // Where the first id the composer is made with goes, and the second (none: dropped).
    int32_t KQPostReplyViewController::*contentId;
    int32_t KQPostReplyViewController::*secondId;
    // Adds the reply; `answered` runs with the server's answer.
    void (*send)(const KQPostReplyViewController& composer, const ReplySend& send, ReplyAnswered answered);
};

// Looks up the row for a kind. The rows are reached by index, so their order has to match the kind
// constants that the factories pass in.
const KQPostReplyViewController::ReplyKind& KQPostReplyViewController::kindOf(uint32_t kind)
{
    using S = KQPostReplyViewController;
    // Shared by rows 0 and 6. The composer is read only while the request is being made; the
    // callback keeps just `answered`, so a pending request does not keep the composer alive.
    static const auto sendNews = [](const S& c, const ReplySend& s, ReplyAnswered answered) {
        ATNewsAddReplyFacade().addReplynewsReplyId(
            c.replyToId_, c.postId_, s.imagesJson, s.content, s.atUserIds,
            [answered](std::shared_ptr<ATNewsAddReplyResult> r, std::optional<kit::Error>,
                       std::shared_ptr<const kit::Json> raw) { answer(answered, r, deliverData(raw)); });
    };
    static const ReplyKind kinds[] = {
        // 0 news
        {.placeholder = "优质评论将会置顶展示",
         .coverBar = true,
         .pageName = "infoDetail",
         .pictures = true,
         .contentId = &S::postId_,
         .secondId = nullptr,
         .send = sendNews},
        // 1 trend
        {.placeholder = "优质评论将会置顶展示",
         .coverBar = false,
         .pageName = "trendsDetail",
         .pictures = true,
         .contentId = &S::trendsId_,
         .secondId = nullptr,
         .send =
             [](const S& c, const ReplySend& s, ReplyAnswered answered) {
                 ATTrendAddReplyFacade().addReplytrendReplyId(
                     c.replyToId_, c.trendsId_, s.imagesJson, s.content, s.atUserIds,
                     [answered](std::shared_ptr<ATTrendAddReplyResult> r, std::optional<kit::Error>,
                                std::shared_ptr<const kit::Json>) {
                         // This function is built even when the result is null. That does no harm
                         // because the result is read only when the function runs, and answer
                         // drops it when there is no result.
                         answer(answered, r, [r](KQPostReplyViewControllerDelegate& owner) {
                             owner.replyTrendsFinished(std::make_shared<ATTrendReplyModel>(r->data));
                         });
                     });
             }},
        // 2 release item
        {.placeholder = "写评论...",
         .coverBar = true,
         .pageName = "caledarDetail",
         .pictures = true,
         .contentId = &S::postId_,
         .secondId = nullptr,
         .send =
             [](const S& c, const ReplySend& s, ReplyAnswered answered) {
                 ATSellAddReplyFacade().addReplysellReplyId(
                     c.replyToId_, c.postId_, s.imagesJson, s.content, s.atUserIds,
                     [answered](std::shared_ptr<ATSellAddReplyResult> r, std::optional<kit::Error>,
                                std::shared_ptr<const kit::Json> raw) { answer(answered, r, deliverData(raw)); });
             }},
        // 3 identify request
        {.placeholder = "写评论...",
         .coverBar = true,
         .pageName = "identifyDetail",
         .pictures = true,
         .contentId = &S::postId_,
         .secondId = nullptr,
         .send =
             [](const S& c, const ReplySend& s, ReplyAnswered answered) {
                 ATIdentifyReplyFacade().replyquestion(
                     0, c.replyToId_, c.postId_, s.imagesJson, s.content, std::nullopt, s.atUserIds,
                     [answered](std::shared_ptr<ATIdentifyReplyResult> r, std::optional<kit::Error>,
                                std::shared_ptr<const kit::Json> raw) { answer(answered, r, deliverData(raw)); });
             }},
        // 4 post
        {.placeholder = "优质评论将会置顶展示",
         .coverBar = false,
         .pageName = nullptr,
         .pictures = true,
         .contentId = &S::postId_,
         .secondId = nullptr,
         .send =
             [](const S& c, const ReplySend& s, ReplyAnswered answered) {
                 ATPostsAddReplyFacade().addReplyreplyId(
                     c.replyToId_, c.postId_, s.imagesJson, s.content, s.atUserIds,
                     [answered](std::shared_ptr<ATPostsAddReplyResult> r, std::optional<kit::Error>,
                                std::shared_ptr<const kit::Json>) {
                         answer(answered, r, [r](KQPostReplyViewControllerDelegate& owner) {
                             owner.replyPostsFinished(std::make_shared<ATPostsReplyModel>(r->data));
                         });
                     });
             }},
        // 5 goods review: no pictures; a reply to a reply starts with a space
        {.placeholder = "写评论...",
         .coverBar = true,
         .pageName = nullptr,
         .pictures = false,
         .contentId = &S::scoreId_,
         .secondId = &S::goodsId_,
         .send =
             [](const S& c, const ReplySend& s, ReplyAnswered answered) {
                 // Pictures are not passed on: this row has none, so the picture buttons are not
                 // built for it either. With a reply target of 12 and the text "ok", the server
                 // gets " ok"; with target 0 it gets "ok".
                 ATGoodsAddReplyFacade().addReplyscoreReplyId(
                     c.replyToId_, c.scoreId_, c.goodsId_, c.replyToId_ != 0 ? " " + s.content : s.content,
                     s.atUserIds,
                     [answered](std::shared_ptr<ATGoodsAddReplyResult> r, std::optional<kit::Error>,
                                std::shared_ptr<const kit::Json>) {
                         answer(answered, r, [r](KQPostReplyViewControllerDelegate& owner) {
                             owner.replyScoreFinished(std::make_shared<ATGoodsScoreReplyModel>(r->data));
                         });
                     });
             }},
        // 6 private chat (the chat bar sends its own way; what reaches here goes as a news comment)
        {.placeholder = "",
         .coverBar = false,
         .pageName = nullptr,
         .pictures = true,
         .contentId = &S::postId_,
         .secondId = nullptr,
         .send = sendNews},
    };
    // A kind past the end of the table is pulled back to the last row: with seven rows, kind 9
    // uses row 6.
    return kinds[std::min<uint32_t>(kind, std::size(kinds) - 1)];
}

// --- Creation -----------------------------------------------------------------------------------------------

KQPostReplyViewController::KQPostReplyViewController(uint32_t kind, int32_t firstId, int32_t secondId)
    : replyType_(kind)
{
    // The row decides which member each id lands in. For a goods review made with 7 and 9,
    // scoreId_ becomes 7 and goodsId_ becomes 9; for news made with 7, postId_ becomes 7 and the
    // second id is dropped. The placeholder is stored here as well, since the labels that show it
    // are built later, in viewDidLoad.
    const ReplyKind& row = kindOf(kind);
    placeholderString_ = row.placeholder;
    canSendImage_ = row.pictures;
    this->*row.contentId = firstId;
    if (row.secondId)
        this->*row.secondId = secondId;
}

KQPostReplyViewController::~KQPostReplyViewController() = default;

// The unnamed second argument is ignored, here and in the sell and identify factories. Only
// initWithScoreId passes on two ids.
std::shared_ptr<KQPostReplyViewController> KQPostReplyViewController::initWithNewsId(int32_t newsId, int32_t)
{
    return kit::create<KQPostReplyViewController>(static_cast<uint32_t>(news), newsId, 0);
}

std::shared_ptr<KQPostReplyViewController> KQPostReplyViewController::initWithThrendsId(int32_t trendsId)
{
    return kit::create<KQPostReplyViewController>(static_cast<uint32_t>(trend), trendsId, 0);
}

std::shared_ptr<KQPostReplyViewController> KQPostReplyViewController::initWithSellId(int32_t sellId, int32_t)
{
    return kit::create<KQPostReplyViewController>(static_cast<uint32_t>(sell), sellId, 0);
}

std::shared_ptr<KQPostReplyViewController> KQPostReplyViewController::initWithIdentifyId(int32_t identifyId, int32_t)
{
    return kit::create<KQPostReplyViewController>(static_cast<uint32_t>(identify), identifyId, 0);
}

std::shared_ptr<KQPostReplyViewController> KQPostReplyViewController::initWithPostsId(int32_t postsId)
{
    return kit::create<KQPostReplyViewController>(static_cast<uint32_t>(posts), postsId, 0);
}

std::shared_ptr<KQPostReplyViewController> KQPostReplyViewController::initWithScoreId(int32_t scoreId, int32_t goodsId)
{
    return kit::create<KQPostReplyViewController>(static_cast<uint32_t>(score), scoreId, goodsId);
}

bool KQPostReplyViewController::hasCoverBar() const
{
    return kindOf(replyType_).coverBar;
}

// A sell composer in a reply view reports under a page name of its own; otherwise the name comes
// from the row. Null means that recordAction records nothing.
const char* KQPostReplyViewController::pageName() const
{
    if (replyType_ == sell && isReplyView_)
        return "caledarComment";
    return kindOf(replyType_).pageName;
}

void KQPostReplyViewController::recordAction(const char* value) const
{
    if (const char* page = pageName())
        XQAnalytics::recordEventValue(page, value);
}

// The view that carries the HUD and the toasts: the top controller's view, or the composer's own
// superview when there is no such controller. Showing and hiding the HUD both come through here,
// so they agree on the view as long as the top controller stays the same in between.
std::shared_ptr<kit::View> KQPostReplyViewController::hostView()
{
    if (auto top = topViewController_.lock())
        return top->view();
    return view()->superview();
}

// --- View tree ------------------------------------------------------------------------------------------------

void KQPostReplyViewController::loadView()
{
    // The root is a TQTransView because its delegate call, touchWithEvent, is how the composer
    // learns of touches while it covers the owner's page.
    auto root = kit::create<TQTransView>(kit::Screen::mainScreen().bounds());
    root->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    root->setBackgroundColor(kit::Color::clearColor());
    setView(root);
}

void KQPostReplyViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    KQPostWriteBaseViewController::viewDidLoad();
    auto root = std::static_pointer_cast<TQTransView>(view());
    // The base screen paints its view white; this one lies over its owner's page, which must show
    // through everywhere but the bars.
    root->setBackgroundColor(kit::Color::clearColor());
    auto self = kit::sharedFrom(this);
    // The pointer shares the composer's ownership count but points at its delegate base, and it is
    // handed over as a weak one, so the view does not keep its own controller alive. The same
    // construction is used for the other delegates below.
    root->setDelegate(std::weak_ptr<TQTransViewDelegate>(std::shared_ptr<TQTransViewDelegate>(self, this)));
    setupInputBar();
    setupBanner();
    // An expired login ends the session without answering the reply it waits for: the composer
    // stops waiting so the member can send again once back in.
    std::weak_ptr<kit::ViewController> weakComposer = weak_from_this();
    sessionEnd_ = KQUserManager::observeSessionEnd([weakComposer] {
        auto me = std::static_pointer_cast<KQPostReplyViewController>(weakComposer.lock());
        // With no send under way there is no HUD to take down. The text and the pictures are left
        // as they are for the next try.
        if (!me || !me->doingReply_)
            return;
        me->doingReply_ = false;
        KQUtil::hideHud(me->hostView());
    });
    // Views added later lie on top, so the strip covers the input bar and the banner where they
    // meet, the hint label lies over the strip, and the cover bar, added last, lies over them all.
    auto strip = imagesContainerScrollView();
    strip->addSubview(imageContentView());
    root->addSubview(strip);
    layoutPictures();
    maxDescLabel_ = kit::Label::create({});
    maxDescLabel_->setFont(kit::Font::systemFont(12));
    maxDescLabel_->setTextColor(kit::Color::fromRGB255(163, 163, 163));
    // The limit 6 is written out here and in the alert of showPhotoLibraryPicker, while the checks
    // use kMaxPictures, so a new limit means changing all of them. The label is sized to its text
    // now because layoutComposer reads the size back from its frame.
    maxDescLabel_->setText("最多上传6张");
    maxDescLabel_->sizeToFit();
    root->addSubview(maxDescLabel_);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto outsideTap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
            me->removeSelf();
    });
    // A tap on the field itself starts (or goes on) editing; only taps elsewhere close the keyboard.
    struct FieldTouches final : kit::GestureRecognizerDelegate {
        std::weak_ptr<kit::View> field;
        bool shouldReceiveTouch(kit::GestureRecognizer&, const kit::Touch& touch) override
        {
            // The placeholder label and other views inside the field count as the field. If the
            // field is gone, the touch is let through.
            auto view = touch.view();
            auto input = field.lock();
            return !(view && input && (view == input || view->isDescendantOfView(input.get())));
        }
    };
    auto filter = std::make_shared<FieldTouches>();
    filter->field = inputTextView_;
    // Held in a member so that the filter lives as long as the composer, however the recognizer
    // keeps its delegate.
    outsideTapFilter_ = filter;
    outsideTap->setDelegate(outsideTapFilter_);
    root->addGestureRecognizer(outsideTap);
    // Kinds with a cover bar start with the input bar hidden; changeBottomContainerUp swaps the
    // two when editing or picture picking begins.
    if (hasCoverBar()) {
        setupCoverBar();
        inputContainerView_->setHidden(true);
    }
    layoutComposer();
}

// Builds the picture button for both the input bar and the cover bar, which differ only in the
// method a tap runs. The composer is held weakly, so a button that outlives it does nothing.
std::shared_ptr<kit::Button> KQPostReplyViewController::makePictureButton(void (KQPostReplyViewController::*action)())
{
    auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named("16_pickimage"), kit::ControlState::normal);
    button->setEnlargeEdge(10);
    button->addSubview(pictureBadge());
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    button->addTarget(
        [weak, action] {
            if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
                ((*me).*action)();
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

void KQPostReplyViewController::setupInputBar()
{
    inputContainerView_ = kit::View::create({});
    inputContainerView_->setBackgroundColor(XQTheme::barBackground);
    // The order matters, as layoutComposer places them by index: 0 and 1 form the double line at
    // the top, 2 is the line at the bottom.
    hairlines_ = {hairline(kit::Color::fromRGB255(202, 202, 203)), hairline(kit::Color::fromRGB255(249, 249, 249)),
                  hairline(XQTheme::darkLine)};
    for (const auto& line : hairlines_)
        inputContainerView_->addSubview(line);

    inputTextView_ = kit::TextView::create({});
    inputTextView_->setFont(kit::Font::systemFont(16));
    inputTextView_->setBackgroundColor(kit::Color::whiteColor());
    inputTextView_->layer().setBorderWidth(0.5);
    inputTextView_->layer().setBorderColor(XQTheme::inputBorder);
    inputTextView_->layer().setCornerRadius(3);
    // The 35 on the right keeps the text clear of the mention button, which layoutComposer lays
    // over the field's right end. updateHeight takes off the same 35 when it measures the text, so
    // the two numbers must change together.
    inputTextView_->setTextContainerInset({6, 0, 3, 35});
    inputTextView_->setTintColor(XQTheme::theme);
    inputTextView_->scrollsToTop = false;
    // In chat the return key sends. shouldChangeTextInRange tests for this key type before it
    // treats a newline as a send.
    if (replyType_ == chat) {
        inputTextView_->setReturnKeyType(kit::ReturnKeyType::send);
        inputTextView_->enablesReturnKeyAutomatically = true;
    }
    auto self = kit::sharedFrom(this);
    inputTextView_->setDelegate(
        std::weak_ptr<kit::TextViewDelegate>(std::shared_ptr<kit::TextViewDelegate>(self, this)));
    inputContainerView_->addSubview(inputTextView_);

    // The label lives inside the field, so it moves with it; interaction is off so that a tap on
    // it reaches the field and starts editing.
    placeHolderLabel_ = kit::Label::create({8, 9, 310, 16});
    placeHolderLabel_->setFont(kit::Font::systemFont(16));
    placeHolderLabel_->setTextColor(XQTheme::grayText);
    placeHolderLabel_->setText(placeholderString_);
    placeHolderLabel_->setTag(kPlaceholderTag);
    placeHolderLabel_->setUserInteractionEnabled(false);
    inputTextView_->addSubview(placeHolderLabel_);

    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    sendButton_ = kit::Button::buttonWithType(kit::Button::Type::system);
    sendButton_->setTitle("发送", kit::ControlState::normal);
    sendButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    sendButton_->addTarget(kit::weakAction(weak, &KQPostReplyViewController::replyMessageTaped),
                           kit::ControlEvents::touchUpInside);
    inputContainerView_->addSubview(sendButton_);

    // For kinds without pictures the button stays null, so the code that lays out or updates
    // picture buttons tests for null first.
    if (canSendImage_) {
        imagePickerButton_ = makePictureButton(&KQPostReplyViewController::imagePickerButtonTaped);
        inputContainerView_->addSubview(imagePickerButton_);
    }
    atButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    atButton_->setImage(kit::Image::named("icon_at"), kit::ControlState::normal);
    atButton_->titleLabel()->setFont(kit::Font::systemFont(17));
    atButton_->setTitleColor(kit::Color::fromRGB255(90, 95, 92), kit::ControlState::normal);
    // Hidden in chat rather than left out, because layoutComposer places this button without
    // testing for null.
    atButton_->setHidden(replyType_ == chat);
    atButton_->addTarget(kit::weakAction(weak, &KQPostReplyViewController::atButtonTaped),
                         kit::ControlEvents::touchUpInside);
    inputContainerView_->addSubview(atButton_);
    view()->addSubview(inputContainerView_);
}

// Builds the strip of mentioned users that sits above the input bar. The avatars go into an inner
// container, so didSelectedAtList can empty it without removing the line at the top. It stays
// hidden until someone is selected.
void KQPostReplyViewController::setupBanner()
{
    atListBannerView_ = kit::View::create({});
    atListBannerView_->setBackgroundColor(XQTheme::barBackground);
    auto top = hairline(kit::Color::fromRGB255(202, 202, 203));
    top->setFrame({0, 0, kit::Screen::mainScreen().bounds().size.width, 0.5});
    atListBannerView_->addSubview(top);
    atContainerView_ = kit::View::create({});
    atContainerView_->setTag(kAtContainerTag);
    atListBannerView_->addSubview(atContainerView_);
    atListBannerView_->setHidden(true);
    view()->addSubview(atListBannerView_);
}

// Builds the resting bar: an optional picture button, a label that looks like the field, and the
// reply button with its count. Its parts are placed once from the screen width; later layouts move
// and size only the bar itself.
void KQPostReplyViewController::setupCoverBar()
{
    inputContainerBottomView_ = kit::View::create({});
    inputContainerBottomView_->setBackgroundColor(XQTheme::barBackground);
    double w = kit::Screen::mainScreen().bounds().size.width;
    auto line1 = hairline(kit::Color::fromRGB255(202, 202, 203));
    line1->setFrame({0, 0, w, 0.5});
    auto line2 = hairline(kit::Color::fromRGB255(249, 249, 249));
    line2->setFrame({0, 0.5, w, 0.5});
    inputContainerBottomView_->addSubview(line1);
    inputContainerBottomView_->addSubview(line2);
    double labelX = 15;
    if (canSendImage_) {
        bottomImagePickButton_ = makePictureButton(&KQPostReplyViewController::bottomImageViewTaped);
        bottomImagePickButton_->setFrame({10, (kBarHeight - 24) / 2, 24, 24});
        inputContainerBottomView_->addSubview(bottomImagePickButton_);
        // The picture button takes 10 to 34, and 8 more is left free before the label. The real
        // input field starts at the same x, so the two bars line up when they are swapped.
        labelX = 42;
    }
    // On a 375 wide screen with a picture button the label is 375 - 42 - 52 = 281 wide and ends at
    // 323. The reply button then starts 9 further on, at 332.
    bottomLabel_ = kit::Label::create({labelX, (kBarHeight - 35) / 2, w - labelX - 52, 35});
    bottomLabel_->setFont(kit::Font::systemFont(16));
    bottomLabel_->setTextColor(kReplyCoverTextColor);
    bottomLabel_->setBackgroundColor(kit::Color::whiteColor());
    bottomLabel_->layer().setBorderWidth(0.5);
    bottomLabel_->layer().setBorderColor(XQTheme::inputBorder);
    bottomLabel_->layer().setCornerRadius(3);
    bottomLabel_->setClipsToBounds(true);
    bottomLabel_->setText(" " + placeholderString_);
    inputContainerBottomView_->addSubview(bottomLabel_);

    auto reply = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    reply->setImage(kit::Image::named("reply_0"), kit::ControlState::normal);
    reply->setEnlargeEdge(10);
    // The button is sized from the "reply_0" icon, so that image must exist. setReplyNum later
    // swaps in "reply_1" without changing the frame.
    kit::Size icon = kit::Image::named("reply_0")->size();
    reply->setFrame({labelX + (w - labelX - 52) + 9, (kBarHeight - icon.height) / 2, icon.width, icon.height});
    replyButton_ = reply;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    replyButton_->addTarget(kit::weakAction(weak, &KQPostReplyViewController::replyButtonTaped),
                            kit::ControlEvents::touchUpInside);
    replyNumLabel_ = kit::Label::create({0, 0, kReplyNumMinWidth, kReplyNumHeight});
    replyNumLabel_->setFont(kit::Font::boldSystemFont(9));
    replyNumLabel_->setTextColor(XQTheme::theme);
    replyNumLabel_->setUserInteractionEnabled(false);
    replyButton_->addSubview(replyNumLabel_);
    placeReplyNumLabel(*replyButton_, *replyNumLabel_, w);
    inputContainerBottomView_->addSubview(replyButton_);
    // A tap on the bar brings up the real input bar with the keyboard; the picture button and the
    // reply button have actions of their own.
    inputContainerBottomView_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
                me->replyBecomeFirstResponseder();
        }));
    view()->addSubview(inputContainerBottomView_);
}

// Repeating the layout is harmless, since layoutComposer works from stored numbers and adds
// nothing to the previous frames.
void KQPostReplyViewController::viewDidLayoutSubviews()
{
    KQPostWriteBaseViewController::viewDidLayoutSubviews();
    layoutComposer();
}

// Fits the composer to the view it has been added to. Without a superview the frame stays and only
// the parts are laid out.
void KQPostReplyViewController::placeInHost()
{
    auto root = view();
    if (auto host = root->superview())
        root->setFrame(host->bounds());
    layoutComposer();
}

// Every frame follows from the bar's height, how far its bottom stands above the composer's bottom,
// and where the hint label sits.
void KQPostReplyViewController::layoutComposer()
{
    // Until setupInputBar has run there is nothing to place.
    if (!inputContainerView_)
        return;
    kit::Rect b = view()->bounds();
    const double w = b.size.width;
    // For a view 667 high, a bar 50 high and a keyboard of 216, the bar's top is 667 - 216 - 50 =
    // 401. With barBottom_ at 0 it is 617, and the bar rests on the bottom edge.
    const double barTop = b.size.height - barBottom_ - barHeight_;
    inputContainerView_->setFrame({0, barTop, w, barHeight_});
    hairlines_[0]->setFrame({0, 0, w, 0.5});
    hairlines_[1]->setFrame({0, 0.5, w, 0.5});
    hairlines_[2]->setFrame({0, barHeight_ - 0.5, w, 0.5});
    const double textX = canSendImage_ ? 42 : 15;
    // The 42 or 15 on the left and the 52 on the right repeat the cover label's measures. The
    // lower bound of 0 prevents negative sizes while the view has no width yet.
    inputTextView_->setFrame({textX, 8.5, std::max(0.0, w - textX - 52), std::max(0.0, barHeight_ - 8.5 - 8)});
    // The buttons are placed from the bar's lower edge, so they stay put while the bar grows
    // upwards with the text.
    sendButton_->setFrame({w - 5 - 50, barHeight_ - 10 - 30, 50, 30});
    if (imagePickerButton_)
        imagePickerButton_->setFrame({10, barHeight_ - 13 - 24, 24, 24});
    kit::Size at = atButton_->imageForState(kit::ControlState::normal)
                       ? atButton_->imageForState(kit::ControlState::normal)->size()
                       : kit::Size{24, 24};
    kit::Rect send = sendButton_->frame();
    atButton_->setFrame(
        {send.origin.x - 10 - at.width, send.origin.y + (send.size.height - at.height) / 2, at.width, at.height});
    for (const auto& button : {imagePickerButton_, bottomImagePickButton_}) {
        if (!button)
            continue;
        // For a 24 wide button x is 24 - 2 - 12.5 = 9.5, which centres the 25 wide badge on a
        // point 2 inside the right edge; y works out to 2. The buttons' own frames must be set
        // before this.
        for (const auto& sub : button->subviews())
            if (sub->tag() == kBadgeTag)
                sub->setFrame({button->bounds().size.width - 2 - 12.5, 2 - 6.5 + 6.5, 25, 13});
    }
    atListBannerView_->setFrame({0, barTop - kBannerHeight, w, kBannerHeight});
    atContainerView_->setFrame({0, 0, w, kBannerHeight});
    // The strip hangs directly below the bar. With barBottom_ at 0 it lies wholly under the bottom
    // edge, at 126 its top part shows, and with the keyboard up it sits in the space the keyboard
    // takes.
    imagesContainerScrollView()->setFrame({0, barTop + barHeight_, w, kStripViewHeight});
    kit::Size hint = maxDescLabel_->frame().size;
    // A maxDescBottom_ of 12.5 shows the hint just above the bottom. At -25 a hint 15 high gets
    // its top 10 below the edge, which is how it is hidden.
    maxDescLabel_->setFrame(
        {(w - hint.width) / 2, b.size.height - maxDescBottom_ - hint.height, hint.width, hint.height});
    if (inputContainerBottomView_)
        inputContainerBottomView_->setFrame({0, b.size.height - kBarHeight, w, kBarHeight});
}

// Callers first change the stored numbers and then call this, which animates the frames from the
// old layout to the new one. The completion may be empty.
void KQPostReplyViewController::animateLayout(std::function<void()> completion)
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        kReplyAnimation,
        [weak] {
            if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
                me->layoutComposer();
        },
        [completion](bool) {
            if (completion)
                completion();
        });
}

// --- Keyboard and editing -------------------------------------------------------------------------------------

void KQPostReplyViewController::ownerWillAppear()
{
    // Loads the view, because the code below and the keyboard handlers use the text field.
    view();
    // The mention list is closed by the time the owner appears again, so it may be pushed once
    // more.
    pushAtView_ = false;
    // The owner can appear more than once in a row; without this test each keyboard event would be
    // handled several times.
    if (!observing_) {
        observing_ = true;
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        auto& center = kit::NotificationCenter::defaultCenter();
        keyboardTokens_.push_back(
            center.addObserver(kit::kKeyboardWillShowNotification, [weak](const kit::Notification& n) {
                if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
                    me->keyboardWillShow(n);
            }));
        keyboardTokens_.push_back(
            center.addObserver(kit::kKeyboardWillHideNotification, [weak](const kit::Notification& n) {
                if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
                    me->keyboardWillHide(n);
            }));
    }
    // Coming back from the mention list reopens the keyboard. This has to follow the registration
    // above, or the keyboard would rise without keyboardWillShow lifting the bar.
    if (isEnterAtList_) {
        isEnterAtList_ = false;
        inputTextView_->becomeFirstResponder();
    }
}

void KQPostReplyViewController::ownerWillDisappear()
{
    // The observers are dropped before the field gives up the keyboard, so the hide this causes
    // does not run keyboardWillHide. Clearing observing_ lets ownerWillAppear register them again.
    keyboardTokens_.clear();
    observing_ = false;
    if (inputTextView_ && inputTextView_->isFirstResponder())
        inputTextView_->resignFirstResponder();
}

bool KQPostReplyViewController::textViewShouldBeginEditing(kit::TextView&)
{
    // Set before the keyboard comes up, so that keyboardWillShow can tell this field's keyboard
    // from one raised by another field on the page.
    textViewFirstResponsed_ = true;
    return true;
}

void KQPostReplyViewController::textViewDidEndEditing(kit::TextView&)
{
    textViewFirstResponsed_ = false;
}

// Lifts the bar onto the keyboard, refits it to the text and tells the owner. A keyboard that was
// not raised by this field is ignored.
void KQPostReplyViewController::keyboardWillShow(const kit::Notification& notification)
{
    if (!textViewFirstResponsed_)
        return;
    kbSize_ = kit::keyboardEndFrame(notification).size;
    barBottom_ = kbSize_.height;
    maxDescBottom_ = 12.5;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The banner is shown only once the bar has arrived, and only if the member is still editing
    // and has mentioned someone. Editing may have ended during the animation, hence the second
    // look at the flag.
    animateLayout([weak] {
        auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock());
        if (me && me->textViewFirstResponsed_)
            me->atListBannerView_->setHidden(!me->atViewController_ || me->atViewController_->selectedArray().empty());
    });
    recordAction("comment");
    // Besides the height, this brings back the wrapping lines that cancelEdit cuts down to one.
    updateHeight();
    if (auto owner = delegate_.lock()) {
        owner->popUp(true);
        owner->replyViewControllerKeyboardPopUp(true, kbSize_.height);
    }
}

void KQPostReplyViewController::keyboardWillHide(const kit::Notification&)
{
    if (inputTextView_->isFirstResponder())
        inputTextView_->resignFirstResponder();
    // When the keyboard goes because a picture button was tapped, the bar must stay up for the
    // picture strip; showPickerImageView sets its new offset.
    if (!imageButtonTaped_)
        turnInpuTextViewToBottom();
    if (auto owner = delegate_.lock())
        owner->replyViewControllerKeyboardPopUp(false, 0);
}

// Puts the bar back at the bottom at its smallest height, with the hint and the banner out of
// sight. A draft is copied to the cover label in black, so it can still be read there; with no
// text the label is left alone.
void KQPostReplyViewController::turnInpuTextViewToBottom()
{
    if (!inputTextView_->text().empty() && bottomLabel_) {
        bottomLabel_->setText("  " + inputTextView_->text());
        bottomLabel_->setTextColor(XQTheme::black);
    }
    barBottom_ = 0;
    barHeight_ = kBarHeight;
    maxDescBottom_ = -25;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    animateLayout([weak] {
        if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
            me->atListBannerView_->setHidden(true);
    });
}

void KQPostReplyViewController::showKeyboard()
{
    view();
    inputTextView_->becomeFirstResponder();
}

// Starts editing as showKeyboard does, and also swaps the cover bar for the input bar.
void KQPostReplyViewController::replyBecomeFirstResponseder()
{
    view();
    inputTextView_->becomeFirstResponder();
    if (hasCoverBar())
        changeBottomContainerUp();
}

bool KQPostReplyViewController::inputTextIsFirstResponder() const
{
    return inputTextView_ && inputTextView_->isFirstResponder();
}

// Ends editing but keeps a draft. With an empty field the reply target is dropped and the usual
// placeholder returns, so the next text is a plain comment; with text in the field the target
// stays with it.
void KQPostReplyViewController::cancelEdit()
{
    view();
    if (inputTextView_->text().empty()) {
        placeHolderLabel_->setText(placeholderString_);
        replyToId_ = 0;
    }
    // Giving up the keyboard leads to keyboardWillHide, which lowers the bar. Without a keyboard,
    // for example when the picture strip is open, no such event comes, so the bar is lowered here.
    if (inputTextView_->isFirstResponder())
        inputTextView_->resignFirstResponder();
    else
        turnInpuTextViewToBottom();
    // The resting bar has room for one line, so a longer draft is cut off with dots until
    // updateHeight lifts the limit.
    inputTextView_->setMaximumNumberOfLines(1);
    inputTextView_->setLineBreakMode(kit::LineBreakMode::byTruncatingTail);
    if (hasCoverBar())
        changeBottomContainerDown();
}

void KQPostReplyViewController::changeBottomContainerDown()
{
    if (!hasCoverBar())
        return;
    // The cover bar appears at once beneath the fade, so there is no moment without a bar. The
    // input bar is hidden when the fade ends, and changeBottomContainerUp has to restore its alpha
    // as well as show it.
    inputContainerBottomView_->setHidden(false);
    auto bar = inputContainerView_;
    kit::ViewAnimation::animateWithDuration(
        kReplyAnimation, [bar] { bar->setAlpha(0.01); }, [bar](bool) { bar->setHidden(true); });
}

void KQPostReplyViewController::changeBottomContainerUp()
{
    if (!hasCoverBar())
        return;
    inputContainerBottomView_->setHidden(true);
    inputContainerView_->setHidden(false);
    inputContainerView_->setAlpha(1);
}

// Closes the keyboard and lowers the bar, but unlike cancelEdit it keeps the reply target and does
// not bring the cover bar back. If the keyboard's hide event has already lowered the bar, doing it
// again sets the same numbers.
void KQPostReplyViewController::removeSelf()
{
    if (inputTextView_->isFirstResponder())
        inputTextView_->resignFirstResponder();
    turnInpuTextViewToBottom();
}

void KQPostReplyViewController::clearText()
{
    view();
    inputTextView_->setText("");
    updatePlaceHolder();
}

// Fits the bar to the text, between kBarHeight and kMaxBarHeight, and tells the owner the new
// height.
void KQPostReplyViewController::updateHeight()
{
    view();
    inputTextView_->setMaximumNumberOfLines(0);
    inputTextView_->setLineBreakMode(kit::LineBreakMode::byWordWrapping);
    // This is the width left for text: a field 281 wide gives 281 - 16 - 35 = 230.
    const double width = inputTextView_->bounds().size.width - 16 - 35;
    kit::TextAttributes attributes;
    attributes.font = kit::Font::systemFont(16);
    kit::AttributedString text(inputTextView_->text(), attributes);
    // Empty text counts as 0 high and gives the smallest bar. The width is kept at 1 or more for a
    // field that has not been laid out, and 1e6 stands for unlimited height.
    double textHeight = inputTextView_->text().empty() ? 0 : text.boundingRect({std::max(1.0, width), 1e6}).size.height;
    // The 24 is the room around the text, so text 60 high asks for a bar of 84, which is then cut
    // to the upper limit if it is over it.
    double fitted = std::max(kBarHeight, textHeight + 24);
    barHeight_ = std::min(fitted, kMaxBarHeight);
    if (auto owner = delegate_.lock())
        owner->replyViewControllerUpdateHeight(barHeight_);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    animateLayout();
    auto textView = inputTextView_;
    kit::Size content = textView->contentSize();
    kit::Rect bounds = textView->bounds();
    // Once the bar has stopped growing the text no longer fits, so the field is scrolled to its
    // last lines.
    textView->scrollRectToVisible({0, content.height - bounds.size.height, bounds.size.width, bounds.size.height},
                                  false);
}

// Shows the placeholder only while the field is empty. The label's own text is not touched, so a
// "回复 …:" prompt comes back if the member types and then deletes it all. The cover label does go
// back to the usual placeholder.
void KQPostReplyViewController::updatePlaceHolder()
{
    if (!inputTextView_->text().empty()) {
        placeHolderLabel_->removeFromSuperview();
        return;
    }
    if (!placeHolderLabel_->superview())
        inputTextView_->addSubview(placeHolderLabel_);
    if (hasCoverBar()) {
        bottomLabel_->setText(" " + placeholderString_);
        bottomLabel_->setTextColor(kReplyCoverTextColor);
    }
}

// May be called before the view has loaded: the text is kept and the labels pick it up when they
// are built. A cover label that is showing a draft is not overwritten.
void KQPostReplyViewController::setPlaceholderString(const std::string& text)
{
    placeholderString_ = text;
    if (placeHolderLabel_)
        placeHolderLabel_->setText(text);
    if (bottomLabel_ && inputTextView_ && inputTextView_->text().empty())
        bottomLabel_->setText(" " + text);
}

bool KQPostReplyViewController::shouldChangeTextInRange(kit::TextView&, kit::TextRange, const std::string& text)
{
    // In chat a newline sends and is kept out of the text, and "@" is an ordinary character.
    if (replyType_ == chat) {
        if (inputTextView_->returnKeyType() == kit::ReturnKeyType::send && text == "\n") {
            replyMessageTaped();
            return false;
        }
        return true;
    }
    // Only an "@" entered by itself opens the mention list; pasted text such as "a@b" goes in
    // unchanged. The character is refused here, and selectOneAndReturnForBackButtonTaped can put
    // it in later. isEnterAtList_ makes ownerWillAppear reopen the keyboard.
    if (text == "@") {
        atViewController()->setSelectOneAndReturn(true);
        isEnterAtList_ = true;
        pushAtViewController();
        return false;
    }
    return true;
}

void KQPostReplyViewController::textViewDidChange(kit::TextView&)
{
    updateHeight();
    updatePlaceHolder();
}

std::optional<bool> KQPostReplyViewController::touchWithEvent(kit::Point, const kit::Event* event)
{
    if (!event)
        return false;
    // Worked out now, because both delayed steps run after the state has changed. It is true while
    // the keyboard is up or the picture strip was asked for.
    const bool keep = inputTextView_->isFirstResponder() || imageButtonTaped_;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    if (keep)
        kit::dispatch::after(0.1, [weak] {
            if (auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
                me->cancelEdit();
        });
    // Runs after cancelEdit at 0.1, so the picture flag still holds while editing is being closed.
    // The flag is cleared in either case; the owner hears of it only if something was open.
    kit::dispatch::after(0.5, [weak, keep] {
        auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock());
        if (!me)
            return;
        me->imageButtonTaped_ = false;
        if (keep)
            if (auto owner = me->delegate_.lock())
                owner->popUp(false);
    });
    return keep;
}

// --- Reply-to mode ---------------------------------------------------------------------------------------------

int32_t KQPostReplyViewController::replyToId() const
{
    return replyToId_;
}

// The id of the comment being answered; 0 means the reply goes to the content itself.
void KQPostReplyViewController::setReplyToId(int32_t replyId)
{
    replyToId_ = replyId;
}

// The old reply target belonged to another kind of content, so it is dropped. The ids, the
// placeholder and the bars already built are not changed.
void KQPostReplyViewController::setReplyType(uint32_t kind)
{
    replyType_ = kind;
    replyToId_ = 0;
}

void KQPostReplyViewController::setTrendsId(int32_t trendsId)
{
    trendsId_ = trendsId;
    // A comment chosen under the previous trend cannot be answered under the new one. For other
    // kinds the trend id is not used in a send, so their target stays.
    if (replyType_ == trend)
        replyToId_ = 0;
}

void KQPostReplyViewController::setPostId(int32_t postId)
{
    postId_ = postId;
    if (replyType_ == posts)
        replyToId_ = 0;
}

void KQPostReplyViewController::clearPickedImages()
{
    picArray_.clear();
    if (tagImageModelArray_)
        tagImageModelArray_->clear();
    // The uploader remembers the old pictures' bytes and keys, so it must go whenever the set of
    // pictures changes; the next send builds a new one.
    uploader_.reset();
    // Without this test, clearing a composer that has not been shown would build its whole view.
    if (isViewLoaded()) {
        updateImageNumber(0);
        layoutPictures();
    }
}

// Starts an answer to one comment. What was typed before is thrown away, since it was meant for
// another target. The field is emptied before updatePlaceHolder, which puts the label back only
// for an empty field.
void KQPostReplyViewController::enterReplyMode(int32_t replyId, const std::string& replyName)
{
    view();
    setReplyToId(replyId);
    inputTextView_->setText("");
    // Written to the label and not to placeholderString_, so cancelEdit and a finished send can
    // restore the usual text.
    placeHolderLabel_->setText("回复 " + replyName + ":");
    updatePlaceHolder();
    replyBecomeFirstResponseder();
}

// This and the five methods after it do the same thing and do not look at the kind. Where the
// reply goes is decided by replyType_ when it is sent.
void KQPostReplyViewController::replyNewsWithReplyId(int32_t replyId, const std::string& name)
{
    enterReplyMode(replyId, name);
}
void KQPostReplyViewController::replyTrendsWithReplyId(int32_t replyId, const std::string& name)
{
    enterReplyMode(replyId, name);
}
void KQPostReplyViewController::replySellWithReplyId(int32_t replyId, const std::string& name)
{
    enterReplyMode(replyId, name);
}
void KQPostReplyViewController::replyIdentifyWithReplyId(int32_t replyId, const std::string& name)
{
    enterReplyMode(replyId, name);
}
void KQPostReplyViewController::replyPostsWithReplyId(int32_t replyId, const std::string& name)
{
    enterReplyMode(replyId, name);
}
void KQPostReplyViewController::replyScoreWithReplyId(int32_t replyId, const std::string& name)
{
    enterReplyMode(replyId, name);
}

// --- Cover bar --------------------------------------------------------------------------------------------------

void KQPostReplyViewController::setReplyNum(int64_t count)
{
    view();
    // Kinds without a cover bar have no reply button, so the count is dropped.
    if (!replyButton_)
        return;
    if (count < 1) {
        replyButton_->setImage(kit::Image::named("reply_0"), kit::ControlState::normal);
        return;
    }
    replyButton_->setImage(kit::Image::named("reply_1"), kit::ControlState::normal);
    // 999 is shown as it is; from 1000 on the label reads "999+". The label is placed again
    // afterwards because its position depends on the width of the text.
    replyNumLabel_->setText(count >= 1000 ? std::string("999+") : std::to_string(count));
    // The cover bar is as wide as the screen.
    placeReplyNumLabel(*replyButton_, *replyNumLabel_, kit::Screen::mainScreen().bounds().size.width);
}

void KQPostReplyViewController::replyButtonTaped()
{
    if (auto owner = delegate_.lock())
        owner->bottomReplyButtonTaped();
}

// --- Pictures -----------------------------------------------------------------------------------------------------

void KQPostReplyViewController::imagePickerButtonTaped()
{
    // Set before the keyboard can close, so that keyboardWillHide leaves the bar up. If the
    // keyboard is down, the first tap only raises it; a tap while it is up swaps it for the
    // picture strip.
    imageButtonTaped_ = true;
    if (!inputTextView_->isFirstResponder()) {
        inputTextView_->becomeFirstResponder();
        return;
    }
    showPickerImageView();
}

void KQPostReplyViewController::bottomImageViewTaped()
{
    imageButtonTaped_ = true;
    // The strip hangs below the input bar, so the input bar has to replace the cover bar first.
    changeBottomContainerUp();
    showPickerImageView();
}

void KQPostReplyViewController::showPickerImageView()
{
    if (inputTextView_->isFirstResponder())
        inputTextView_->resignFirstResponder();
    // Set after the field has given up the keyboard, so the strip's offset replaces the keyboard's
    // height.
    barBottom_ = kStripVisible;
    animateLayout();
}

void KQPostReplyViewController::showPhotoLibraryPicker()
{
    // Besides telling the member, this early return keeps the subtraction below from wrapping
    // round: the sizes are unsigned, and the picker is given the number of places left. With a
    // limit of 6 and 4 picked, that is 2.
    if (picArray_.size() >= kMaxPictures) {
        alert_ = kit::AlertView::makeWithTitle(std::nullopt, "最多上传6张图片", {}, "确定");
        alert_->show();
        return;
    }
    maxDescBottom_ = 12.5;
    layoutComposer();
    auto self = kit::sharedFrom(this);
    auto picker = ZPKImagePickerController::initPickerWithReply(
        self, std::weak_ptr<XQTagImagesReceiver>(std::shared_ptr<XQTagImagesReceiver>(self, this)),
        int64_t(kMaxPictures - picArray_.size()));
    picker->imagePickerDelegate = std::weak_ptr<ZPKImagePickerControllerDelegate>(
        std::shared_ptr<ZPKImagePickerControllerDelegate>(self, this));
    imagePicker_ = picker;
    if (auto top = topViewController_.lock())
        top->presentViewController(picker, true);
    recordAction("addPhotoMore");
}

bool KQPostReplyViewController::imagePickerControllerDidCancel(ZPKImagePickerController& picker)
{
    picker.dismissViewController(true);
    return true;
}

// Takes the picker's result. Models and pictures are added in step, so the same index means the
// same picture in both lists. The upright copy is the one displayed, while the upload reads the
// model's own image.
void KQPostReplyViewController::addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models)
{
    if (!tagImageModelArray_)
        tagImageModelArray_ = std::make_shared<std::vector<std::shared_ptr<XQTagImageModel>>>();
    std::vector<std::shared_ptr<kit::Image>> images;
    for (const auto& model : models) {
        // Pictures accepted in this call count as well: with 4 already there and a limit of 6, two
        // are taken and the rest are skipped.
        if (!model || !model->image || picArray_.size() + images.size() >= kMaxPictures)
            continue;
        tagImageModelArray_->push_back(model);
        images.push_back(KQUtil::fixOrientation(model->image));
    }
    uploader_.reset();
    addPickedImages(images);
}

void KQPostReplyViewController::addPickedImages(const std::vector<std::shared_ptr<kit::Image>>& images)
{
    picArray_.insert(picArray_.end(), images.begin(), images.end());
    layoutPictures();
    // Opens the strip so the new pictures can be seen, without animation.
    barBottom_ = kStripVisible;
    layoutComposer();
    updateImageNumber(picArray_.size());
    recordAction("addPhoto");
}

void KQPostReplyViewController::deleteImage(kit::Button& badge)
{
    // The uploader was filled with the picture that is being removed. The count is read after the
    // base method has run, so that it reflects the removal.
    uploader_.reset();
    KQPostWriteBaseViewController::deleteImage(badge);
    updateImageNumber(picArray_.size());
}

// Updates both picture buttons, skipping those that were not built. At 0 the plain icon returns
// and the badge text is emptied.
void KQPostReplyViewController::updateImageNumber(size_t count)
{
    for (const auto& button : {imagePickerButton_, bottomImagePickButton_}) {
        if (!button)
            continue;
        button->setImage(kit::Image::named(count < 1 ? "16_pickimage" : "16_pickimage_sel"), kit::ControlState::normal);
        for (const auto& sub : button->subviews())
            if (sub->tag() == kBadgeTag)
                if (auto label = std::dynamic_pointer_cast<kit::Label>(sub))
                    label->setText(count < 1 ? std::string() : std::to_string(count));
    }
}

// --- Mentions -----------------------------------------------------------------------------------------------------

std::shared_ptr<XQAtViewController> KQPostReplyViewController::atViewController()
{
    // Made on first use and then kept, so the selection survives between visits to the list.
    if (!atViewController_) {
        atViewController_ = XQAtViewController::init();
        auto self = kit::sharedFrom(this);
        atViewController_->setDelegate(
            std::weak_ptr<XQAtViewControllerDelegate>(std::shared_ptr<XQAtViewControllerDelegate>(self, this)));
    }
    return atViewController_;
}

void KQPostReplyViewController::atButtonTaped()
{
    pushAtViewController();
    isEnterAtList_ = true;
    recordAction("at");
}

void KQPostReplyViewController::pushAtViewController()
{
    // Keeps a second tap from pushing the list twice while the first push is under way;
    // ownerWillAppear clears the flag.
    if (pushAtView_)
        return;
    pushAtView_ = true;
    auto top = topViewController_.lock();
    auto nav = top ? top->navigationController() : nullptr;
    if (nav)
        nav->pushViewController(atViewController(), true);
}

void KQPostReplyViewController::selectOneAndReturnForBackButtonTaped()
{
    // The "@" that shouldChangeTextInRange refused is added at the end of the text, wherever the
    // cursor was.
    inputTextView_->setText(inputTextView_->text() + "@");
    updatePlaceHolder();
}

// Rebuilds the banner from the selection each time. Starting over keeps the tags right, since a
// badge's tag is its index in the selection and the indexes shift after a removal.
void KQPostReplyViewController::didSelectedAtList(const std::vector<XQAtEntry>& selection)
{
    view();
    atListBannerView_->setHidden(selection.empty());
    // Works on a copy of the list, because removing a view changes the list being walked.
    for (const auto& sub : std::vector<std::shared_ptr<kit::View>>(atContainerView_->subviews()))
        sub->removeFromSuperview();
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    double x = 15;
    for (size_t i = 0; i < selection.size(); ++i) {
        auto badge = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        badge->setImage(kit::Image::named("icon_at_delete"), kit::ControlState::normal);
        badge->setTag(static_cast<int64_t>(i));
        badge->layer().setCornerRadius(1.5);
        badge->setClipsToBounds(true);
        badge->setEnlargeEdge(15);
        // The button owns its action, so a strong pointer to the button inside that action would
        // keep it alive for good.
        std::weak_ptr<kit::Button> weakBadge = std::static_pointer_cast<kit::Button>(badge);
        badge->addTarget(
            [weak, weakBadge] {
                auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock());
                auto button = weakBadge.lock();
                if (me && button)
                    me->deleteButtonTaped(*button);
            },
            kit::ControlEvents::touchUpInside);
        auto avatar = kit::ImageView::create({x, (kBannerHeight - 30) / 2, 30, 30});
        KQUtil::loadImage(avatar, KQUtil::matchUrl(selection[i]->userInfo.icon, {30, 30}),
                          KQUtil::createImageWithColor(kit::Color::fromRGB255(236, 236, 240)), kit::Size{30, 30});
        atContainerView_->addSubview(avatar);
        // The badge sits on the avatar's upper left corner: avatars start at x = 15, 60, 105 and y
        // = 10, so the first badge is at 9, 6. It is added after the avatar so as to lie over it.
        badge->setFrame({x - 6, avatar->frame().origin.y - 4, 17, 17});
        atContainerView_->addSubview(badge);
        x += 30 + 15;
    }
}

void KQPostReplyViewController::deleteButtonTaped(kit::Button& badge)
{
    auto& selection = atViewController()->selectedArray();
    auto index = badge.tag();
    // A tag outside the selection removes nothing; the banner is then just rebuilt to match.
    if (index >= 0 && static_cast<size_t>(index) < selection.size()) {
        XQAnalytics::recordEvent("atFuction", kit::Json{{"version_1", "delete"}});
        // The entry is copied before the erase, as its user id is still needed afterwards to
        // update the list screen.
        XQAtEntry entry = selection[static_cast<size_t>(index)];
        entry->isSelected = 0;
        selection.erase(selection.begin() + index);
        atViewController()->updateSelected(entry->userInfo.userId);
    }
    didSelectedAtList(selection);
}

std::vector<std::string> KQPostReplyViewController::atUserIds()
{
    std::vector<std::string> ids;
    // Reads the member directly, so that sending without a mention does not create the list
    // screen.
    if (!atViewController_)
        return ids;
    for (const auto& entry : atViewController_->selectedArray())
        ids.push_back(std::to_string(entry->userInfo.userId));
    return ids;
}

// --- Sending ----------------------------------------------------------------------------------------------------

void KQPostReplyViewController::replyMessageTaped()
{
    const std::string text = inputTextView_->text();
    // The trimmed text serves only this test: the text is sent as typed, outer blanks included.
    // Pictures alone are enough for a reply.
    if (trimmedReplyText(text).empty() && picArray_.empty()) {
        KQUtil::showText("请输入内容", hostView());
        return;
    }
    // Length is counted in UTF-16 units, so an emoji outside the basic plane counts as 2.
    if (kit::utf16Length(text) > kMaxLength) {
        alert_ = kit::AlertView::makeWithTitle(std::nullopt, "内容长度不能超过500", {}, "确定");
        alert_->show();
        return;
    }
    // Ignores further taps while a reply is on its way. The flag is cleared by a failed token
    // request, by sendFinished or by the end of the session; any new way out of the send has to
    // clear it too.
    if (doingReply_)
        return;
    doingReply_ = true;
    readyForSendContent(text);
}

// The token is fetched for replies without pictures as well, so all sends take the same path. The
// text is the one from the moment of the tap, whatever is typed while waiting.
void KQPostReplyViewController::readyForSendContent(const std::string& text)
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion([weak, text](std::shared_ptr<ATClientQiNiuTokenResult> result,
                                                                 std::optional<kit::Error>,
                                                                 std::shared_ptr<const kit::Json>) {
        auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock());
        if (!me)
            return;
        if (!result || result->status != 200) {
            // The HUD is not up yet at this stage, so releasing the flag is all the cleanup
            // needed.
            me->doingReply_ = false;
            // A refused token says why; a transport failure is reported by the request client.
            if (result && !result->msg.empty())
                KQUtil::showText(result->msg, me->hostView());
            return;
        }
        me->uploadImgsToQiNiu(result->data, text);
    });
}

// Folds the composer away, puts up the HUD and uploads the pictures. Once the HUD is up, each way
// out has to end in sendFinished or in the session end handler, which take it down.
void KQPostReplyViewController::uploadImgsToQiNiu(const ATQiNiuModel& token, const std::string& content)
{
    cancelEdit();
    if (auto owner = delegate_.lock())
        owner->popUp(false);
    KQUtil::showHud(hostView());
    // A copy of the list, so that the addresses go to the pictures this send began with even if
    // the composer's list changes meanwhile.
    auto models = tagImageModelArray_ ? *tagImageModelArray_ : std::vector<std::shared_ptr<XQTagImageModel>>{};
    if (!uploader_) {
        // The same pictures keep their bytes and keys between tries; confirmed ones are not sent again.
        uploader_ = XQSequentialUploader::create();
        for (const auto& model : models) {
            std::shared_ptr<kit::Image> image = model->image;
            // The bytes are produced on demand, and the file name is derived from them, since it
            // needs their size.
            uploader_->addFile([image] { return image ? image->jpegData(0.5) : std::string(); },
                               [image](const std::string& data) {
                                   return image ? KQUtil::replyImageFileNameWithImage(*image, data.size())
                                                : std::string();
                               });
        }
    }
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    std::string domain = token.domain;
    // The callback holds the uploader itself, because uploader_ may have been reset by then and
    // the keys are still needed.
    auto uploader = uploader_;
    uploader_->upload(
        token.qiNiuToken, nullptr,
        [weak, domain, content, models, uploader](const std::optional<XQSequentialUploader::Failure>& failure) {
            auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock());
            if (!me)
                return;
            if (failure) {
                std::string message = failure->info.error ? failure->info.error->description
                                                          : std::string("图片上传失败");
                me->sendFinished(0, message);
                return;
            }
            // Pictures and keys are matched by position, so the files must have been added in the
            // order of the models. A domain "d" and a key "k.jpg" give "d/k.jpg".
            for (size_t i = 0; i < models.size() && i < uploader->count(); ++i)
                models[i]->imageUrl = domain + "/" + uploader->keyAt(i);
            std::optional<std::string> imagesJson;
            if (!models.empty())
                imagesJson = KQUtil::transitionImageModelJSON(models);
            me->sendImagesJson(imagesJson, content);
        });
}

void KQPostReplyViewController::sendImagesJson(const std::optional<std::string>& imagesJson, const std::string& content)
{
    recordAction("send");
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ReplySend send{imagesJson, content, atUserIds()};
    // The row is looked up by the kind in force now. The mentions were collected just above,
    // before a successful send clears them.
    kindOf(replyType_).send(*this, send, [weak](int32_t status, const std::string& message, const ReplyDelivery& deliver) {
        auto me = std::static_pointer_cast<KQPostReplyViewController>(weak.lock());
        if (!me)
            return;
        // The composer is reset first, so an owner that uses it again from its callback finds it
        // empty and ready. The owner hears only of replies the server accepted with 200.
        me->sendFinished(status, message);
        if (status != 200 || !deliver)
            return;
        if (auto owner = me->delegate_.lock())
            deliver(*owner);
    });
}

// The common end of a send once the HUD is up. A failure keeps the text and the pictures for
// another try, and is silent if there is no message.
void KQPostReplyViewController::sendFinished(int32_t status, const std::string& message)
{
    doingReply_ = false;
    KQUtil::hideHud(hostView());
    if (status != 200) {
        if (!message.empty())
            KQUtil::showText(message, hostView());
        clearImage(false);
        cancelEdit();
        return;
    }
    // The text must be empty before cancelEdit runs: only then does it drop the reply target, and
    // the text just sent is not copied to the cover label as a draft.
    clearImage(true);
    clearMessage();
    updatePlaceHolder();
    cancelEdit();
}

// After a successful send, drops the pictures, their uploader and the mentions, and counts the new
// reply. After a failure it only lays the pictures out again.
void KQPostReplyViewController::clearImage(bool sent)
{
    if (sent) {
        picArray_.clear();
        if (tagImageModelArray_)
            tagImageModelArray_->clear();
        uploader_.reset();
        updateImageNumber(0);
        // The count is read back from the label, so "41" becomes 42. Without a cover bar there is
        // no label, and setReplyNum returns without doing anything.
        int64_t count = replyNumLabel_ ? kit::intValue(replyNumLabel_->text()) : 0;
        setReplyNum(count + 1);
        if (atViewController_)
            atViewController_->clearAllSelected();
        didSelectedAtList({});
        placeHolderLabel_->setText(placeholderString_);
    }
    layoutPictures();
}

// Empties the field only; the caller follows up with updatePlaceHolder to bring the placeholder
// back.
void KQPostReplyViewController::clearMessage()
{
    inputTextView_->setText("");
}
