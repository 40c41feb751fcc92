/*
 * Builds and drives a bottom sheet with four share buttons and a reminder row, shown in its own
 * window above a tappable dimmed backdrop. initWithClockIn creates the views, loads the reminder
 * found at construction into the picker and lays the sheet out just below the screen. show slides
 * it up by a translation and the reminder switch changes how far; hide reads the picker, updates
 * the local notification and slides the sheet back. A share tap turns the button's tag into a
 * target and passes it to the callback held by XQClockInServices.
 */
#include "Controller/ClockIn/XQClockInMainPageExtendView.h"

#include "Controller/ClockIn/XQClockInServices.h"
#include "Controller/ClockIn/XQLocalNotiManager.h"
#include "Util/VexorConstants.h"
#include "Util/XQClockInReminders.h"
#include "core/KQUtilImages.h"
#include "core/XQTheme.h"
#include "kit/base/Log.h"
#include "kit/graphics/Image.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

namespace {

constexpr double kButtonWidth = 60;
constexpr double kButtonHeight = 80;
constexpr double kButtonsTop = 40;

struct ShareButtonRow {
    int64_t tag;
    const char* image;
    const char* title;
};
// setupViews pairs entry i with the i-th pointer in its fields array and loops to 4, so a new or
// moved row needs the same change there.
constexpr ShareButtonRow kShareButtons[] = {
    {1, "share_weixin", "微信好友"},
    {2, "share_memont", "朋友圈"},
    {3, "share_weibo", "新浪微博"},
    {4, "share_qq", "QQ"},
};

// A share button: its picture above its title, both centred, as the title and image insets of the
// sheet place them (top 60 for the title, top -15 for the image).
class XQClockInShareButton final : public kit::Button {
public:
    static std::shared_ptr<XQClockInShareButton> make() { return kit::create<XQClockInShareButton>(); }

protected:
    friend class kit::Creation;
    XQClockInShareButton() : kit::Button(kit::Rect{}, Type::custom) {}
    void layoutSubviews() override
    {
        // The base layout runs first and both frames are then overridden; the 15 and 60 repeat the
        // insets given in setupViews. In a 60 by 80 button a 30 by 30 picture lands at x 15, y (80
        // - 15 - 30) / 2 = 17.5, and a title 14 high at y 60 + (80 - 60 - 14) / 2 = 63.
        kit::Button::layoutSubviews();
        const kit::Rect b = bounds();
        if (auto image = imageView()) {
            kit::Size size = image->image() ? image->image()->size() : kit::Size{0, 0};
            image->setFrame(
                {(b.width() - size.width) / 2, (b.height() - 15 - size.height) / 2, size.width, size.height});
        }
        if (auto title = titleLabel()) {
            kit::Size size = title->intrinsicContentSize();
            title->setFrame(
                {(b.width() - size.width) / 2, 60 + (b.height() - 60 - size.height) / 2, size.width, size.height});
        }
    }
};

} // namespace

XQClockInServices& XQClockInServices::shared()
{
    static XQClockInServices services;
    return services;
}

std::shared_ptr<XQClockInMainPageExtendView> XQClockInMainPageExtendView::initWithClockIn(const ATClockInModel& clockIn,
                                                                                          bool isAttend)
{
    // A shared_ptr must own the panel before these steps, since they call weak_from_this and
    // shared_from_this, which can't work in the constructor. setupViews comes first because the
    // other two use the views and window it creates.
    auto panel = std::make_shared<XQClockInMainPageExtendView>(clockIn, isAttend);
    panel->setupViews();
    panel->setupReminderRow();
    panel->layoutSheet();
    return panel;
}

XQClockInMainPageExtendView::XQClockInMainPageExtendView(ATClockInModel clockIn, bool isAttend)
    : clockIn_(std::move(clockIn)), isAttend_(isAttend)
{
    // Looked up once; the picker's start state, the raised height and the choice made on closing
    // all work from this snapshot.
    existNoti_ = XQLocalNotiManager::shareInstance().doesExistLocalNoti(XQLocalNotiManager::LocalNoti::clockIn,
                                                                        std::to_string(clockIn_.clockInId));
}

XQClockInMainPageExtendView::~XQClockInMainPageExtendView()
{
    // Takes the window off the screen if the panel is dropped while open. The reminder choice is
    // not applied on this path.
    if (bgWindow_)
        bgWindow_->setHidden(true);
}

double XQClockInMainPageExtendView::buttonSpacing(double screenWidth)
{
    // Four buttons leave five equal gaps: a width of 375 gives (375 - 240) / 5 = 27.
    return (screenWidth - 4 * kButtonWidth) / 5;
}

int64_t XQClockInMainPageExtendView::shareTarget(int64_t tag)
{
    switch (tag) {
    case 2: return 2;
    case 3: return 4;
    case 4: return 3;
    default: return 1;
    }
}

void XQClockInMainPageExtendView::setupViews()
{
    // The panel owns the views and the views hold these handlers, so a strong pointer would form a
    // cycle and the destructor would never run.
    std::weak_ptr<XQClockInMainPageExtendView> weak = weak_from_this();
    bgView_ = kit::View::create();
    bgView_->setBackgroundColor(kit::Color::blackColor().withAlpha(0.5));
    bgView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->hide();
    }));
    operateView_ = kit::View::create();
    operateView_->setBackgroundColor(kit::Color::whiteColor());
    shareLabel_ = kit::Label::create();
    shareLabel_->setText("邀请朋友一起来打卡");
    shareLabel_->setFont(XQTheme::fontRegular(12));
    shareLabel_->setTextColor(XQTheme::black);
    std::shared_ptr<kit::Button>* fields[] = {&weiChatButton_, &momentButton_, &sinaButton_, &qqButton_};
    for (size_t i = 0; i < 4; ++i) {
        const auto& row = kShareButtons[i];
        std::shared_ptr<kit::Button> button = XQClockInShareButton::make();
        button->setTag(row.tag);
        button->setImage(kit::Image::named(row.image), kit::ControlState::normal);
        button->setTitle(std::string(row.title), kit::ControlState::normal);
        button->setTitleColor(XQTheme::black, kit::ControlState::normal);
        button->titleLabel()->setFont(XQTheme::fontRegular(12));
        button->setTitleEdgeInsets({60, -50, 0, 0});
        button->setImageEdgeInsets({-15, 5, 0, 0});
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto self = weak.lock();
                auto tapped = weakButton.lock();
                if (self && tapped)
                    self->shareButtonTaped(*tapped);
            },
            kit::ControlEvents::touchUpInside);
        *fields[i] = button;
    }
    alertView_ = XQClockInAlertPickerView::initInPublish(false);
    bgWindow_ = kit::Window::create(kit::Screen::mainScreen().bounds());
    bgWindow_->setBackgroundColor(kit::Color::clearColor());
    // Subviews stack in the order they are added: the backdrop goes in first so that it doesn't
    // cover the sheet and catch its taps.
    bgWindow_->addSubview(bgView_);
    bgWindow_->addSubview(operateView_);
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
             shareLabel_, weiChatButton_, momentButton_, sinaButton_, qqButton_, alertView_})
        operateView_->addSubview(view);
}

void XQClockInMainPageExtendView::setupReminderRow()
{
    if (!existNoti_) {
        // The picker gets the default time even while the switch is off, so turning it on starts
        // from the clock-in's own hour.
        alertView_->setSwitchOn(false);
        if (auto time = XQClockInReminders::defaultRemindDate(clockIn_.remind))
            alertView_->setAlertDate(*time);
    } else {
        // A reminder that carries no usable fire date shows the switch on at the clock-in's hour.
        alertView_->setSwitchOn(true);
        if (existNoti_->fireDate > 0)
            alertView_->setAlertDate(existNoti_->fireDate);
        else if (auto time = XQClockInReminders::defaultRemindDate(clockIn_.remind))
            alertView_->setAlertDate(*time);
    }
    // Attached last, so setting the initial switch and time above can't reach
    // clockInAlertPickerViewDidSwitch.
    alertView_->setDelegate(std::static_pointer_cast<XQClockInAlertPickerViewDelegate>(shared_from_this()));
}

void XQClockInMainPageExtendView::layoutSheet()
{
    const kit::Rect screen = bgWindow_->bounds();
    const double width = kit::Screen::mainScreen().bounds().size.width;
    bgView_->setFrame(screen);
    // The frame stays below the window's bottom edge for good; raise moves the sheet only through
    // its transform.
    operateView_->setFrame({0, screen.maxY(), width, kSheetHeight});
    kit::Size caption = shareLabel_->intrinsicContentSize();
    shareLabel_->setFrame({(width - caption.width) / 2, 15, caption.width, caption.height});
    const double s = buttonSpacing(width);
    // At a width of 375 the four buttons start at 27, 114, 201 and 288; the last two are measured
    // from the right edge.
    weiChatButton_->setFrame({s, kButtonsTop, kButtonWidth, kButtonHeight});
    momentButton_->setFrame({2 * s + kButtonWidth, kButtonsTop, kButtonWidth, kButtonHeight});
    qqButton_->setFrame({width - s - kButtonWidth, kButtonsTop, kButtonWidth, kButtonHeight});
    sinaButton_->setFrame({width - 2 * s - 2 * kButtonWidth, kButtonsTop, kButtonWidth, kButtonHeight});
    // The row starts at 40 + 80 + 15 = 135, which equals kShareHeight, so a sheet raised only for
    // sharing stops right above it. Keep the two in step.
    alertView_->setFrame({0, kButtonsTop + kButtonHeight + 15, width, XQClockInAlertPickerView::kHeight});
}

double XQClockInMainPageExtendView::raisedHeight() const
{
    return -operateView_->transform().ty;
}

void XQClockInMainPageExtendView::raise(double height)
{
    // height is the full distance from the closed position, not a step: going from 180 to 400
    // passes 400. The captured view pointers let the animation finish without the panel.
    auto sheet = operateView_;
    auto backdrop = bgView_;
    kit::ViewAnimation::animateWithDuration(kAnimationDuration, [sheet, backdrop, height] {
        sheet->setTransform(kit::AffineTransform::makeTranslation(0, -height));
        backdrop->setAlpha(1);
    });
}

void XQClockInMainPageExtendView::show()
{
    kit::log::debug("all noti: " +
                    std::to_string(kit::LocalNotificationCenter::shared()->scheduledLocalNotifications().size()));
    // The backdrop starts transparent so that raise has something to fade in.
    bgView_->setAlpha(0);
    bgWindow_->makeKeyAndVisible();
    if (!isAttend_)
        raise(kShareHeight);
    else
        raise(existNoti_ ? kSheetHeight : kReminderRowHeight);
}

void XQClockInMainPageExtendView::clockInAlertPickerViewDidSwitch(bool on)
{
    raise(on ? kSheetHeight : kReminderRowHeight);
}

void XQClockInMainPageExtendView::applyReminderChoice()
{
    auto& manager = XQLocalNotiManager::shareInstance();
    auto center = kit::LocalNotificationCenter::shared();
    const bool on = alertView_->switchOn();
    // Take a reminder at 08:00: switched off it is cancelled, still at 08:00 it is left alone,
    // moved to 09:00 it is cancelled and scheduled anew. existNoti_ is not refreshed afterwards,
    // so this is written for a single close.
    if (existNoti_) {
        if (!on) {
            center->cancelLocalNotification(*existNoti_);
            return;
        }
        // A reminder without a usable fire date never counts as unchanged and is replaced with the
        // picker's time.
        if (existNoti_->fireDate > 0 && existNoti_->fireDate == alertView_->alertDate())
            return;
        center->cancelLocalNotification(*existNoti_);
        manager.addClockInNoti(clockIn_, alertView_->alertDate());
        return;
    }
    if (on)
        manager.addClockInNoti(clockIn_, alertView_->alertDate());
}

void XQClockInMainPageExtendView::hide()
{
    // Applied before the animation starts, so the choice doesn't depend on the panel outliving it.
    applyReminderChoice();
    auto sheet = operateView_;
    auto backdrop = bgView_;
    // Held weakly so the pending completion doesn't prolong the window's life; if the window is
    // already gone there is nothing to hide.
    std::weak_ptr<kit::Window> window = bgWindow_;
    kit::ViewAnimation::animateWithDuration(
        kAnimationDuration,
        [sheet, backdrop] {
            sheet->setTransform(kit::AffineTransform::identity());
            backdrop->setAlpha(0);
        },
        [window](bool) {
            if (auto shown = window.lock())
                shown->setHidden(true);
        });
}

void XQClockInMainPageExtendView::shareButtonTaped(const kit::Button& button)
{
    std::string iconUrl;
    // A clock-in without a cover is shared with an empty icon address.
    if (!clockIn_.cover.empty())
        iconUrl = KQUtil::matchUrl(clockIn_.cover, {45, 45});
    // While no callback is installed, a tap does nothing.
    if (auto& share = XQClockInServices::shared().shareClock)
        share(shareTarget(button.tag()), clockIn_.clockInId, clockIn_.title, clockIn_.about, iconUrl, 0);
}
