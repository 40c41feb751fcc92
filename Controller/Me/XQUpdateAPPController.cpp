/*
 * Shows either a message that the app is current or the notes of a newer version with a button to
 * the store. viewDidLoad() builds the scroll view and both labels with no height, then picks the
 * path by isLatestVersion(). On the update path the notes are requested asynchronously, and the
 * button is placed only once a good answer has arrived. Both paths put their text in through
 * showNotes(), which also sizes the labels.
 */
#include "Controller/Me/XQUpdateAPPController.h"

#include <cmath>

#include "api/AppSettings.h"
#include "api/client/ATClientUpdateVersionWordFacade.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

std::shared_ptr<XQUpdateAPPController> XQUpdateAPPController::init()
{
    return kit::create<XQUpdateAPPController>();
}

std::string XQUpdateAPPController::appStoreUrl()
{
    return "https://itunes.apple.com/us/app/id" + AppSettings::shared().value("appStoreId");
}

kit::Size XQUpdateAPPController::findHeightForText(const std::string& text, double width, const kit::Font& font)
{
    // Returns before the extra point is added, so an empty summary takes a height of 0 and not 1.
    if (text.empty())
        return {0, 0};
    kit::TextAttributes attributes;
    attributes.font = font;
    // The limit of 1e6 leaves the height practically open, so only the width makes the text wrap.
    auto rect = kit::AttributedString(text, attributes).boundingRect({width, 1e6});
    return {rect.size.width, rect.size.height + 1};
}

void XQUpdateAPPController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
    setTitle("更新");
    double w = kit::Screen::mainScreen().bounds().size.width;
    scrollView_ = kit::ScrollView::create(view()->bounds());
    scrollView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    view()->addSubview(scrollView_);
    titleLabel_ = kit::Label::create();
    titleLabel_->setFont(kit::Font::systemFont(17));
    titleLabel_->setTextColor(kit::Color::blackColor());
    titleLabel_->setTextAlignment(kit::TextAlignment::center);
    titleLabel_->setNumberOfLines(0);
    // The height of 0 is provisional; showNotes() sets the real one once the text is known.
    titleLabel_->setFrame({15, 84, w - 30, 0});
    scrollView_->addSubview(titleLabel_);
    summaryLabel_ = kit::Label::create();
    summaryLabel_->setFont(kit::Font::systemFont(13));
    summaryLabel_->setTextColor(kit::Color::blackColor());
    summaryLabel_->setNumberOfLines(0);
    summaryLabel_->setFrame({15, 120, w - 30, 0});
    scrollView_->addSubview(summaryLabel_);
    // This path ends before the button is made, so updateButton() stays null for a current
    // version.
    if (KQUtil::isLatestVersion()) {
        showNotes(std::string(kAppName) + " " + AppSettings::shared().appVersion() + "您的软件是最新版本。", "");
        return;
    }
    updateButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    updateButton_->setTitle("立即更新", kit::ControlState::normal);
    updateButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    updateButton_->titleLabel()->setFont(kit::Font::systemFont(15));
    updateButton_->layer().setBorderWidth(1);
    updateButton_->layer().setBorderColor(XQTheme::theme);
    updateButton_->layer().setCornerRadius(4);
    updateButton_->setClipsToBounds(true);
    // Used by both the button's action and the reply handler, so neither keeps the screen alive
    // after it has been left.
    std::weak_ptr<XQUpdateAPPController> weak = kit::sharedFrom(this);
    updateButton_->addTarget(
        kit::weakAction(weak, &XQUpdateAPPController::gotoAPPStore),
        kit::ControlEvents::touchUpInside);
    ATClientUpdateVersionWordFacade().updateVersionWordCompletion(
        [weak](std::shared_ptr<ATClientUpdateVersionWordResult> result, std::optional<kit::Error>, kit::LazyJson) {
            // The answer may come after the screen is gone, and then there is nothing to fill.
            auto self = weak.lock();
            if (!self)
                return;
            // A missing result and a status other than 200 are treated alike: a short message
            // appears and the button, though already created, is not added to the screen.
            if (!result || result->status != 200) {
                KQUtil::showText("网络错误", self->view());
                return;
            }
            self->showNotes(result->data.ios.title, result->data.ios.summary);
            double w = kit::Screen::mainScreen().bounds().size.width;
            double h = self->view()->bounds().height();
            // Placed from the view's height at the time of the answer. With a height of 667 the
            // button runs from 597 to 637, which leaves 30 points below it.
            self->updateButton_->setFrame({15, h - 70, w - 30, 40});
            self->scrollView_->addSubview(self->updateButton_);
            auto summary = findHeightForText(result->data.ios.summary, w - 30, self->summaryLabel_->font());
            // The summary starts at 120, so adding 220 leaves 100 points below its end. A summary
            // 300 high ends at 420 in content 520 high.
            self->scrollView_->setContentSize({w, summary.height + 220});
        });
}

// Needs the labels from viewDidLoad(). Measuring uses the label's own font and the same width as
// its frame, so the computed height fits the wrapped lines.
void XQUpdateAPPController::showNotes(const std::string& title, const std::string& summary)
{
    double w = kit::Screen::mainScreen().bounds().size.width;
    titleLabel_->setText(title);
    titleLabel_->setFrame({15, 84, w - 30, findHeightForText(title, w - 30, titleLabel_->font()).height});
    summaryLabel_->setText(summary);
    summaryLabel_->setFrame({15, 120, w - 30, findHeightForText(summary, w - 30, summaryLabel_->font()).height});
}

void XQUpdateAPPController::gotoAPPStore()
{
    kit::Application::sharedApplication().openURL(appStoreUrl());
}
