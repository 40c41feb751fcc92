#include "Controller/Live/XQLivePanels.h"

#include <algorithm>

#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr kit::Color kPanelBackground = kit::Color::fromHex(0x21232B);
constexpr kit::Color kPanelNameColor = kit::Color::fromHex(0x8EFFFF);
constexpr kit::Color kPanelGiftColor = kit::Color::fromHex(0xFFD200);
constexpr double kPanelLineHeight = 22;

// A view that takes touches only on its subviews: the room's panels lie over each other.
class PassThroughView final : public kit::View {
public:
    std::shared_ptr<kit::View> hitTest(kit::Point point, const kit::Event* event) override
    {
        auto hit = kit::View::hitTest(point, event);
        return hit.get() == this ? nullptr : hit;
    }

protected:
    friend class kit::Creation;
    PassThroughView() = default;
};

std::string liveGiftLine(const XQLiveMsgGiftModel& gift)
{
    if (gift.type == 3)
        return gift.userInfo.userName + " 默默地离开";
    if (gift.type == 2)
        return gift.userInfo.userName + " 潇洒地走了，并赏了主播";
    std::string line = gift.userInfo.userName + " 送给了主播" + gift.gift.name;
    if (gift.continueHitNumber >= 1)
        line += " x" + std::to_string(gift.continueHitNumber);
    return line;
}

} // namespace

// --- Lines ------------------------------------------------------------------------------------------

std::shared_ptr<XQLiveLinesView> XQLiveLinesView::create(size_t maxLines)
{
    return kit::create<XQLiveLinesView>(maxLines);
}

void XQLiveLinesView::addLine(const std::string& text, const kit::Color& color)
{
    texts_.push_back(text);
    auto label = kit::Label::create();
    label->setText(text);
    label->setFont(XQTheme::fontRegular(13));
    label->setTextColor(color);
    labels_.push_back(label);
    addSubview(label);
    // Only the newest lines are on screen; the texts are all kept.
    while (labels_.size() > maxLines_) {
        labels_.front()->removeFromSuperview();
        labels_.erase(labels_.begin());
    }
    setNeedsLayout();
}

void XQLiveLinesView::clear()
{
    texts_.clear();
    for (auto& label : labels_)
        label->removeFromSuperview();
    labels_.clear();
    setNeedsLayout();
}

void XQLiveLinesView::layoutSubviews()
{
    const kit::Rect b = bounds();
    double y = b.height() - kPanelLineHeight * static_cast<double>(labels_.size());
    for (auto& label : labels_) {
        label->setFrame({12, y, b.width() - 24, kPanelLineHeight});
        y += kPanelLineHeight;
    }
}

// --- Consulting list ----------------------------------------------------------------------------------

std::shared_ptr<XQLiveConsultingViewController> XQLiveConsultingViewController::initWithRoom(const ATRoomModel& room)
{
    return kit::create<XQLiveConsultingViewController>(room);
}

void XQLiveConsultingViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::fromRGBA(0.13, 0.14, 0.17, 0.85));
    linesView_ = XQLiveLinesView::create(8);
    view()->addSubview(linesView_);
    kit::makeConstraints(linesView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(view()).inset(4); });
    auto self = std::static_pointer_cast<XQLiveConsultingViewController>(shared_from_this());
    XQIMManager::shareInstance().addObserver(self, XQIMType::ConsultingChat);
    registered_ = true;
}

void XQLiveConsultingViewController::setRoomMode(XQLiveRoomMode mode)
{
    roomMode_ = mode;
    if (linesView_)
        linesView_->clear();
}

const std::vector<std::string>& XQLiveConsultingViewController::lines() const
{
    static const std::vector<std::string> none;
    return linesView_ ? linesView_->texts() : none;
}

void XQLiveConsultingViewController::addDialog(const XQLiveMsgDialogModel& dialog)
{
    loadViewIfNeeded();
    const bool host = dialog.userInfo.userId == room_.kol.userInfo.userId;
    linesView_->addLine(dialog.userInfo.userName + "：" + (dialog.type == 1 ? "[图片]" : dialog.content),
                        host ? kPanelNameColor : kit::Color::fromWhite(1));
}

void XQLiveConsultingViewController::showMessagesBeforeJoined(const std::vector<XQIMCommonModel>& messages)
{
    for (const auto& m : messages)
        processingMessage(m);
}

void XQLiveConsultingViewController::processingMessage(const XQIMCommonModel& model)
{
    if (model.category() != XQIMType::ConsultingChat)
        return;
    auto* dialog = std::get_if<XQLiveMsgDialogModel>(&model.attachment);
    if (!dialog || !currentQuestion_)
        return;
    // Only the host and the asker speak in a consultation.
    const int32_t sender = dialog->userInfo.userId;
    if (sender != room_.kol.userInfo.userId && sender != currentQuestion_->userInfo.userId)
        return;
    addDialog(*dialog);
}

void XQLiveConsultingViewController::removeNoticeObserving()
{
    if (registered_)
        XQIMManager::shareInstance().removeObserver(this, XQIMType::ConsultingChat);
    registered_ = false;
}

// --- Gift panel -----------------------------------------------------------------------------------------

std::shared_ptr<XQLiveGiftPanelController> XQLiveGiftPanelController::initWithRoom(const ATRoomModel& room, bool fullScreen)
{
    return kit::create<XQLiveGiftPanelController>(room, fullScreen);
}

void XQLiveGiftPanelController::loadView()
{
    setView(kit::create<PassThroughView>());
}

void XQLiveGiftPanelController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQViewController::viewDidLoad();
    // The panel lies over the room: only its own controls show.
    view()->setBackgroundColor(kit::Color::clearColor());
    bottomView_ = XQLiveBottomInteractView::initWithFullScreen(fullScreen_);
    bottomView_->setHidden(true);
    bottomView_->setDelegate(std::static_pointer_cast<XQLiveGiftPanelController>(shared_from_this()));
    view()->addSubview(bottomView_);
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*bottomView_, false);
    bottomRight_ = kit::rightAnchor(bottomView_).constraintEqualToAnchor(kit::rightAnchor(view()), bottomOffset_);
    const kit::Size size = bottomView_->viewSize();
    kit::LayoutConstraint::activateConstraints({
        bottomRight_,
        kit::bottomAnchor(bottomView_).constraintEqualToAnchor(kit::bottomAnchor(view()), -15),
        kit::widthAnchor(bottomView_).constraintEqualToConstant(size.width),
        kit::heightAnchor(bottomView_).constraintEqualToConstant(size.height),
    });
}

void XQLiveGiftPanelController::updateGifts(const ATRoomDetailModel& detail)
{
    loadViewIfNeeded();
    room_ = detail.room;
    bottomView_->fillApply(detail.question);
    bottomView_->setHidden(false);
    giftsFilled_ = true;
}

void XQLiveGiftPanelController::bottomViewAnimateOffset(double offset)
{
    bottomOffset_ = offset;
    if (!bottomRight_)
        return;
    bottomRight_->setConstant(offset);
    std::weak_ptr<kit::View> weak = view();
    kit::ViewAnimation::animateWithDuration(0.25, [weak] {
        if (auto v = weak.lock())
            v->layoutIfNeeded();
    });
}

void XQLiveGiftPanelController::liveBottomInteractViewWillComment()
{
    if (auto d = delegate_.lock())
        d->giftViewControllerWillComment();
}

void XQLiveGiftPanelController::liveBottomInteractViewDidExpandGifts()
{
    // FIXME: the gift list of the gifts panel; the balance is shown meanwhile.
    KQUtil::showText("礼物即将上线", view());
}

void XQLiveGiftPanelController::liveBottomInteractViewWillFillQuestion(const ATGiftModel&)
{
    XQAnalytics::recordEventVersion2Value("live", "tapAskQuestion");
    // FIXME: the ask panel of the consulting part.
    KQUtil::showText("提问即将上线", view());
}

// --- Interaction pool -----------------------------------------------------------------------------------------

std::shared_ptr<XQInteractionPoolController> XQInteractionPoolController::init()
{
    return kit::create<XQInteractionPoolController>();
}

void XQInteractionPoolController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::fromHex(0x2A2D36));
    label_ = kit::Label::create();
    label_->setFont(XQTheme::fontRegular(12));
    label_->setTextColor(XQTheme::lightGrayText);
    label_->setNumberOfLines(2);
    view()->addSubview(label_);
    kit::makeConstraints(label_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(view()).offset(12);
        make.right().equalTo(view()).offset(-12);
        make.centerY().equalTo(view());
    });
    reload();
}

void XQInteractionPoolController::updateModels(const std::vector<ATSolveQueueModel>& models)
{
    models_ = models;
    reload();
}

void XQInteractionPoolController::appendModel(const ATSolveQueueModel& model)
{
    models_.push_back(model);
    reload();
}

void XQInteractionPoolController::reload()
{
    if (!label_)
        return;
    view()->setHidden(models_.empty());
    if (models_.empty())
        return;
    std::string text = "互动池 " + std::to_string(models_.size()) + "个问题";
    text += "  " + models_.front().userInfo.userName + "：" + models_.front().question;
    label_->setText(text);
}

// --- Asker's chat -----------------------------------------------------------------------------------------------

std::shared_ptr<XQLiveConsulterChatViewController> XQLiveConsulterChatViewController::init()
{
    return kit::create<XQLiveConsulterChatViewController>();
}

void XQLiveConsulterChatViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::untouched);
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::fromHex(0x262933));
    auto title = kit::Label::create();
    title->setText("正在与主播一对一咨询");
    title->setFont(XQTheme::fontMedium(14));
    title->setTextColor(kPanelNameColor);
    view()->addSubview(title);
    kit::makeConstraints(title, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(view()).offset(12);
        make.top().equalTo(view()).offset(12);
    });
    linesView_ = XQLiveLinesView::create(12);
    view()->addSubview(linesView_);
    kit::makeConstraints(linesView_, [&](kit::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(view());
        make.top().equalTo(view()).offset(40);
    });
}

void XQLiveConsulterChatViewController::processingMessage(const XQIMCommonModel& model)
{
    loadViewIfNeeded();
    if (auto* gift = std::get_if<XQLiveMsgGiftModel>(&model.attachment))
        linesView_->addLine(liveGiftLine(*gift), kPanelGiftColor);
    else if (auto* dialog = std::get_if<XQLiveMsgDialogModel>(&model.attachment))
        linesView_->addLine(dialog->userInfo.userName + "：" + dialog->content, kit::Color::fromWhite(1));
}

const std::vector<std::string>& XQLiveConsulterChatViewController::lines() const
{
    static const std::vector<std::string> none;
    return linesView_ ? linesView_->texts() : none;
}
