/*
 * Builds a one-line reply bar and sends what is typed in it, to a trend or to one of its replies.
 * replyTrendsWithReplyId picks the reply and raises the keyboard, sendReply makes the request, and
 * an accepted answer resets the bar before the delegate hears of it. replyId_ carries the target
 * between these steps, with 0 standing for the trend itself, and sending_ allows one request at a
 * time. The delegate is held weakly and may be gone at any step.
 */
#include "Controller/Publish/KQPostReplyViewController.h"

#include "Util/VexorConstants.h"
#include "api/trend/ATTrendAddReplyFacade.h"
#include "core/KQUtilToast.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "core/XQTheme.h"

std::shared_ptr<KQPostReplyViewController> KQPostReplyViewController::initWithThrendsId(int64_t trendId)
{
    return kit::create<KQPostReplyViewController>(trendId);
}

KQPostReplyViewController::KQPostReplyViewController(int64_t trendId) : trendId_(trendId) {}

void KQPostReplyViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    double w = kit::Screen::mainScreen().bounds().size.width;
    auto bar = view();
    bar->setFrame({0, 0, w, kBarHeight});
    bar->setBackgroundColor(XQTheme::lightBackground);
    auto topLine = kit::View::create({0, 0, w, 0.5});
    topLine->setBackgroundColor(XQTheme::line);
    bar->addSubview(topLine);
    // On a 375-wide screen the field spans x 10 to 305 and the button 310 to 365, leaving a gap of
    // 5 between them and a margin of 10 at the right. Both are 34 high in the 50-high bar.
    textField_ = kit::TextField::create({10, 8, w - 80, kBarHeight - 16});
    textField_->setFont(kit::Font::systemFont(14));
    textField_->setTextColor(XQTheme::black);
    textField_->setBackgroundColor(kit::Color::whiteColor());
    textField_->layer().setCornerRadius(4);
    // Applies a placeholder that was set before the field existed.
    textField_->setPlaceholder(placeholder_);
    bar->addSubview(textField_);
    sendButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    sendButton_->setFrame({w - 65, 8, 55, kBarHeight - 16});
    sendButton_->setTitle("发送", kit::ControlState::normal);
    sendButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    sendButton_->titleLabel()->setFont(kit::Font::systemFont(15));
    // The controller owns the button, and the button keeps this handler, so a strong capture would
    // form a cycle and neither would be freed.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    sendButton_->addTarget(
        [weak] {
            if (auto self = std::static_pointer_cast<KQPostReplyViewController>(weak.lock()))
                self->sendReply();
        },
        kit::ControlEvents::touchUpInside);
    bar->addSubview(sendButton_);
}

void KQPostReplyViewController::placeInHost()
{
    auto bar = view();
    auto host = bar->superview();
    // The bar must already be in the host's view; until then the call does nothing.
    if (!host)
        return;
    kit::Rect bounds = host->bounds();
    // A host 667 high puts the bar at y 617. The frame is worked out from the present bounds, so
    // call this again when the host changes size.
    bar->setFrame({0, bounds.size.height - kBarHeight, bounds.size.width, kBarHeight});
}

void KQPostReplyViewController::setPlaceholderString(const std::string& text)
{
    // Kept as well as applied, so that viewDidLoad can use a text set before the view loaded.
    placeholder_ = text;
    if (textField_)
        textField_->setPlaceholder(text);
}

void KQPostReplyViewController::setTextViewFirstResponsed(bool value)
{
    // Without a loaded view the request is dropped, not remembered for later.
    if (!textField_)
        return;
    if (value)
        textField_->becomeFirstResponder();
    else
        textField_->resignFirstResponder();
}

void KQPostReplyViewController::showKeyboard()
{
    setTextViewFirstResponsed(true);
    if (auto owner = delegate_.lock())
        owner->popUp(true);
}

void KQPostReplyViewController::replyTrendsWithReplyId(int64_t replyId, const std::string& replyName)
{
    // Asking for the view loads it, which creates textField_; the lines below use the field
    // without a check.
    view();
    replyId_ = replyId;
    // Drops any draft, so words written for another target are not sent to this reply.
    textField_->setText("");
    setPlaceholderString("回复 " + replyName + ":");
    showKeyboard();
}

void KQPostReplyViewController::sendReply()
{
    // sending_ keeps a second tap from posting the reply twice while the first request is open.
    // Only a truly empty text is stopped; a text of spaces goes out.
    if (!textField_ || sending_ || textField_->text().empty())
        return;
    sending_ = true;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATTrendAddReplyFacade().addReplytrendReplyId(
        static_cast<int32_t>(replyId_), static_cast<int32_t>(trendId_), std::nullopt, textField_->text(), std::nullopt,
        [weak](std::shared_ptr<ATTrendAddReplyResult> result, std::optional<kit::Error> error,
               std::shared_ptr<const kit::Json>) {
            // Casting an expired pointer gives null, so the check below covers a controller that
            // is already gone.
            auto self = std::static_pointer_cast<KQPostReplyViewController>(weak.lock());
            if (!self)
                return;
            // Cleared before the outcome is judged, so a refused send can be tried again.
            self->sending_ = false;
            auto host = self->view()->superview();
            // An answer with another status shows its own message; with no answer the error's
            // description is used, and the fixed text only when there is neither.
            if (!result || result->status != 200) {
                // The text stays for another try.
                KQUtil::showText(result ? result->msg : (error ? error->description : "发送失败"), host);
                return;
            }
            self->textField_->setText("");
            // Points the composer back at the trend; otherwise the next text would go to the same
            // reply.
            self->replyId_ = 0;
            self->setPlaceholderString("写评论...");
            self->setTextViewFirstResponsed(false);
            auto owner = self->delegate_.lock();
            if (!owner)
                return;
            // The delegate gets its own copy of the reply first, then the news that the bar went
            // down, and the finish call last. `owner` holds it alive through all three.
            owner->replyTrendsFinished(std::make_shared<ATTrendReplyModel>(result->data));
            owner->popUp(false);
            owner->replyFinished();
        });
}
