/*
 * Adds upload progress and a failure mark to the picture row. setup registers for three
 * notifications, and the two kinds of failure share one handler. The notifications reach each
 * listening cell, so the handlers compare the message id they carry with that of the row's current
 * message. A failure is also stored in the model, from which fillDialog brings the mark back when
 * the message is shown again.
 */
#include "View/Chat/XQChatDialogImageRightCell.h"

#include "Util/IM/XQChatMessageModel.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"

namespace {
// These names have to equal the poster's strings exactly, or the handlers are not called.
constexpr const char* kProgressNotification = "ChatImageUploadProgressNotification";
constexpr const char* kFailedNotification = "ChatImageUploadFailedNotification";
constexpr double kProgressSide = 35;
constexpr double kRingOutset = 3.5;

// The user information as text keys to text values (the progress's number aside); none otherwise.
bool textValuesOnly(const kit::Json& info)
{
    if (!info.is_object())
        return false;
    // One value of another type under any key rejects the whole notification, while an empty
    // object passes, so the caller still has to check for its key.
    for (const auto& [key, value] : info.items())
        if (!value.is_string())
            return false;
    return true;
}
} // namespace

std::shared_ptr<XQChatDialogImageRightCell> XQChatDialogImageRightCell::initWithStyle(kit::TableViewCellStyle style,
                                                                                      std::string reuseIdentifier)
{
    return kit::create<XQChatDialogImageRightCell>(style, std::move(reuseIdentifier));
}

void XQChatDialogImageRightCell::setup()
{
    XQChatDialogImageCell::setup();
    progressView_ = kit::CircularProgressView::create();
    progressView_->trackTintColor = kit::Color::clearColor();
    progressView_->progressTintColor = kit::Color::whiteColor();
    progressView_->thicknessRatio = 1.0;
    progressView_->setHidden(true);
    progressView_->setAlpha(0.8);
    circleView_ = kit::View::create();
    circleView_->setBackgroundColor(kit::Color::clearColor());
    circleView_->layer().setCornerRadius(20);
    circleView_->layer().setBorderColor(kit::Color::whiteColor());
    circleView_->layer().setBorderWidth(2);
    // As a child of the progress view the ring is hidden, shown and faded along with it and needs
    // no switching of its own.
    progressView_->addSubview(circleView_);
    errorButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    errorButton_->setBackgroundImage(kit::Image::named("26_dialog_error"), kit::ControlState::normal);
    errorButton_->setHidden(true);
    contentView()->addSubview(progressView_);
    contentView()->addSubview(errorButton_);
    std::weak_ptr<XQChatDialogImageRightCell> weak = kit::sharedFrom(this);
    errorButton_->addTarget(
        kit::weakAction(weak, &XQChatDialogImageRightCell::resendMessage),
        kit::ControlEvents::touchUpInside);
    auto& center = kit::NotificationCenter::defaultCenter();
    // This helper borrows the locals of setup by reference and is called only while setup runs.
    // The closure it registers outlives that call, so it copies weak and handler instead.
    auto observe = [&](const char* name, void (XQChatDialogImageRightCell::*handler)(const kit::Notification&)) {
        tokens_.push_back(center.addObserver(name, [weak, handler](const kit::Notification& notification) {
            if (auto self = weak.lock())
                ((*self).*handler)(notification);
        }));
    };
    observe(kProgressNotification, &XQChatDialogImageRightCell::setUploadProgress);
    observe(kFailedNotification, &XQChatDialogImageRightCell::handleUploadFailed);
    observe(chatReplyFailedNotificationName, &XQChatDialogImageRightCell::handleUploadFailed);
}

void XQChatDialogImageRightCell::fillDialog(const std::shared_ptr<XQChatMessageModel>& model,
                                            const std::shared_ptr<XQChatMessageModel>& lastModel)
{
    if (!model)
        return;
    XQChatDialogImageCell::fillDialog(model, lastModel);
    errorButton_->setHidden(!model->error);
    // A local picture without an address is still on its way up, so the circle appears before the
    // first progress report.
    if (model->tempImage && model->content.empty())
        progressView_->setHidden(false); // a fill never hides the circle
}

void XQChatDialogImageRightCell::handleUploadFailed(const kit::Notification& notification)
{
    const kit::Json& info = notification.userInfo;
    if (!textValuesOnly(info) || !info.contains(chatKeyUniqueId))
        return;
    // Rows are reused, so the failed message need not be the one shown now.
    if (!messageModel_ || messageModel_->messageId != info[chatKeyUniqueId].get<std::string>())
        return;
    errorButton_->setHidden(false);
    messageModel_->error = true;
}

void XQChatDialogImageRightCell::setUploadProgress(const kit::Notification& notification)
{
    const kit::Json& info = notification.userInfo;
    // Only the id has to be text here; textValuesOnly would refuse these notifications because
    // their progress is a number.
    if (!info.is_object() || !info.contains(chatKeyUniqueId) || !info[chatKeyUniqueId].is_string())
        return;
    // A report for another message, or for a row without one, hides the circle; a later report for
    // this message below 1.0 shows it again.
    if (!messageModel_ || messageModel_->messageId != info[chatKeyUniqueId].get<std::string>()) {
        progressView_->setHidden(true);
        return;
    }
    if (!info.contains("Progress") || !info["Progress"].is_number())
        return;
    const double progress = info["Progress"].get<double>();
    progressView_->setProgress(progress);
    // 0.4 keeps the circle visible, 1.0 or more hides it as finished.
    progressView_->setHidden(progress >= 1.0);
}

void XQChatDialogImageRightCell::resendMessage()
{
    auto delegate = this->delegate();
    // Neither the mark nor the error flag changes here; the mark goes when fillDialog meets a
    // model whose flag is cleared.
    if (messageModel_ && delegate)
        delegate->chatDialogCellResendMessage(*this, messageModel_);
}

void XQChatDialogImageRightCell::layoutSubviews()
{
    XQChatDialogImageCell::layoutSubviews();
    kit::Rect picture = imageFrame();
    // Centres the circle on the picture: a 140 × 70 picture at (150, 20) has its middle at (220,
    // 55), so the circle starts at (202.5, 37.5).
    progressView_->setFrame({picture.midX() - kProgressSide / 2, picture.midY() - kProgressSide / 2, kProgressSide,
                             kProgressSide});
    // In the progress view's own coordinates: starting at -3.5 with a side of 35 + 7 = 42 leaves
    // the ring 3.5 outside the circle all round.
    circleView_->setFrame({-kRingOutset, -kRingOutset, kProgressSide + 2 * kRingOutset, kProgressSide + 2 * kRingOutset});
    // The mark takes its picture's size.
    auto markImage = errorButton_->backgroundImageForState(kit::ControlState::normal);
    kit::Size mark = markImage ? markImage->size() : kit::Size{};
    // A mark 20 wide beside a picture at x 150 starts at 120 and ends 10 before the picture.
    errorButton_->setFrame({picture.x() - 10 - mark.width, picture.midY() - mark.height / 2, mark.width, mark.height});
}
