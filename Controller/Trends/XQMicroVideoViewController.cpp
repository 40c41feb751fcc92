/*
 * Records a square video in pieces while a button is held, then hands the session to the preview
 * screen or exports it as a draft. A press opens a section on the progress bar and starts the
 * recorder, while a tick count drives the bar, the tips and the time limit. Pausing ends in a
 * callback, so pendingPauses_ counts the releases still closing and afterPauses_ holds actions
 * waiting for them. busy_ blocks presses, deletions and further saves while one is under way.
 * setup() must run before viewDidLoad(), which uses its views, and viewWillAppear() starts a fresh
 * session.
 */
#include "Controller/Trends/XQMicroVideoViewController.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Controller/Base/XQNavItemTool.h"
#include "Controller/Trends/XQVidePreviewViewController.h"
#include "Util/XQVideoDrafts.h"
#include "Controller/Trends/XQVideoTempViewController.h"
#include "Util/VexorConstants.h"
#include "View/Trends/XQVideoProgressView.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "Model/Routes/TrendsRoutes.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Timer.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/media/AssetExportSession.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/RecorderFocusView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

namespace {

// The draft icon's tint while "完成" is enabled.
constexpr kit::Color kRecorderReadyTint = kit::Color::fromRGB255(37, 219, 218);
// The give-up window's button titles.

} // namespace

std::shared_ptr<XQMicroVideoViewController> XQMicroVideoViewController::init()
{
    return kit::create<XQMicroVideoViewController>();
}

// Two routes open this same recorder, so callers using either route type get an equal screen.
void XQMicroVideoViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQMicroVideoRoute>([](const XQMicroVideoRoute&) { return init(); });
    // The publish entry's earlier name for the recorder.
    ScreenRouter::shared().registerRoute<XQVideoRecordRoute>([](const XQVideoRecordRoute&) { return init(); });
    ScreenRouter::shared().registerRoute<XQVideoTempRoute>(
        [](const XQVideoTempRoute&) { return XQVideoTempViewController::init(); });
}

XQMicroVideoViewController::XQMicroVideoViewController() = default;

// Stops whatever could go on after the screen is gone: the repeating timer, a running export, the
// shared recorder and the separate alert window.
XQMicroVideoViewController::~XQMicroVideoViewController()
{
    if (timer_)
        timer_->invalidate();
    if (export_)
        export_->cancelExport();
    // The recorder is shared: a newer recorder screen may have taken it over already.
    if (recorder_ && (!recorder_->previewView() || recorder_->previewView() == preview_)) {
        recorder_->stopRunning();
        recorder_->setPreviewView(nullptr);
        recorder_->setSession(nullptr);
    }
    if (alertWindow_)
        alertWindow_->setHidden(true);
}

// Creates the recorder link and the views without placing them in the screen; viewDidLoad() does
// the layout. The preview is as wide as the screen and equally high, which matches the square 640
// by 640 video.
void XQMicroVideoViewController::setup()
{
    XQViewController::setup();
    double width = kit::Screen::mainScreen().bounds().size.width;
    recorder_ = kit::Recorder::sharedRecorder();
    preview_ = kit::View::create({0, XQTheme::navigationBarHeight, width, width});
    focusView_ = kit::RecorderFocusView::create({0, 0, width, width});
    progress_ = XQVideoProgressView::init();
    tipsLabel_ = kit::Label::create();
    button_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    resetButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    recorder_->videoSize = {640, 640};
    recorder_->aspectFill = true;
    recorder_->delegate = std::weak_ptr<kit::RecorderDelegate>(kit::sharedFrom(this));
    // The kit's recorder lives on the main loop; starting it is queued there rather than run at once.
    std::weak_ptr<kit::Recorder> weakRecorder = recorder_;
    // The weak pointer keeps this queued block from prolonging the recorder's life; if it is gone
    // by then, nothing starts.
    kit::dispatch::main([weakRecorder] {
        if (auto recorder = weakRecorder.lock()) {
            recorder->videoOrientation = 1;
            recorder->startRunning();
        }
    });
    focusView_->setRecorder(recorder_);
}

// Lays the screen out from top to bottom: the square preview under the navigation bar, the bar
// along its lower edge, the tips, the record button and the delete button. Heights build on top,
// so the tips start at top + 15 and the record button at top + 15 + 17 + 40 = top + 72.
void XQMicroVideoViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::black);
    double width = kit::Screen::mainScreen().bounds().size.width;
    double top = XQTheme::navigationBarHeight + width;
    recorder_->setPreviewView(preview_);
    view()->addSubview(preview_);
    preview_->addSubview(focusView_);

    progress_->setFrame({0, top, width, 2});
    view()->addSubview(progress_);

    tipsLabel_->setFont(XQTheme::fontRegular(14));
    tipsLabel_->setTextColor(XQTheme::lightGrayText);
    tipsLabel_->setTextAlignment(kit::TextAlignment::center);
    tipsLabel_->setFrame({0, top + 15, width, 17});
    view()->addSubview(tipsLabel_);

    // The actions below hold the screen weakly, because the screen owns the buttons that store
    // them and a strong pointer would form a cycle.
    std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
    auto record = kit::Image::named("22_record");
    button_->setImage(record, kit::ControlState::normal);
    // If the picture cannot be loaded, a 70 by 70 frame keeps the button large enough to press.
    kit::Size side = record ? record->size() : kit::Size{70, 70};
    button_->setFrame({(width - side.width) / 2, top + 15 + 17 + 40, side.width, side.height});
    button_->addTarget(
        kit::weakAction(weak, &XQMicroVideoViewController::touchDown),
        kit::ControlEvents::touchDown);
    // Lifting the finger outside the button counts as a release too; otherwise sliding off it
    // would leave the recording running.
    button_->addTarget(
        kit::weakAction(weak, &XQMicroVideoViewController::touchUp),
        kit::ControlEvents::touchUpInside | kit::ControlEvents::touchUpOutside);
    view()->addSubview(button_);

    resetButton_->setTitle("< 删除", kit::ControlState::normal);
    resetButton_->titleLabel()->setFont(kit::Font::systemFont(17));
    resetButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
    // The size has to be fitted to the title before it is read, since the centred frame is
    // computed from it.
    resetButton_->sizeToFit();
    kit::Size resetSize = resetButton_->frame().size;
    resetButton_->setFrame(
        {(width - resetSize.width) / 2, button_->frame().maxY() + 20, resetSize.width, resetSize.height});
    resetButton_->addTarget(
        kit::weakAction(weak, &XQMicroVideoViewController::deleteSection),
        kit::ControlEvents::touchUpInside);
    view()->addSubview(resetButton_);

    leftItems_ = XQNavItemTool::makeWithTarget(weak, kit::weakAction(weak, &XQMicroVideoViewController::close));
    navigationItem().setLeftBarButtonItems(leftItems_->registorLeftItem("取消", XQTheme::grayText));
    rightItems_ = XQNavItemTool::makeWithTarget(weak, kit::weakAction(weak, &XQMicroVideoViewController::save));
    // This makes two right-hand buttons: rightButton() finishes the video and rightExtendsButton()
    // opens the draft sheet. Both start disabled and are switched together by
    // updateRightItemsHidden().
    navigationItem().setRightBarButtonItems(rightItems_->registorRightItems("", "完成", XQTheme::theme));
    auto done = rightItems_->rightButton();
    done->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
    done->setEnabled(false);
    auto draft = rightItems_->rightExtendsButton();
    draft->addTarget(
        kit::weakAction(weak, &XQMicroVideoViewController::showSave),
        kit::ControlEvents::touchUpInside);
    draft->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
    draft->setEnabled(false);
    // Template rendering makes the icon take the tint colour, which is how it shows whether a
    // draft can be saved.
    if (auto icon = kit::Image::named("24_videosave"))
        draft->setImage(icon->withRenderingMode(kit::ImageRenderingMode::alwaysTemplate), kit::ControlState::normal);
    draft->setTintColor(XQTheme::lightGrayText);
    changeNavBarDarkStyle();
}

void XQMicroVideoViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Runs at each appearance, so returning from the preview screen begins a new, empty recording
    // and also clears the busy_ flag that save() left set.
    resetStatus();
}

void XQMicroVideoViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    // An invalidated timer cannot be resumed; resetStatus() makes a new one when the screen
    // appears again.
    if (timer_)
        timer_->invalidate();
}

void XQMicroVideoViewController::setTips(const std::string& lead, int seconds)
{
    tipsLabel_->setText(lead + std::to_string(seconds) + "秒");
}

// Puts the screen back to its state before the first press: no ticks, no sections, both right-hand
// buttons disabled, the delete button hidden and an empty recorder session. The bar and the
// session are reset together so that section and segment indexes keep matching.
void XQMicroVideoViewController::resetStatus()
{
    setTips("最长可拍摄", kMaxSeconds);
    progress_->reset();
    timerCount_ = 0;
    if (rightItems_) {
        rightItems_->rightButton()->setEnabled(false);
        rightItems_->rightExtendsButton()->setEnabled(false);
        rightItems_->rightExtendsButton()->setTintColor(XQTheme::lightGrayText);
    }
    isRecord_ = false;
    pressSection_.reset();
    busy_ = false;
    // The old timer is stopped before it is replaced, or two timers could both advance
    // timerCount_.
    if (timer_)
        timer_->invalidate();
    std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
    timer_ = kit::Timer::scheduled(kTickInterval, true, [weak](kit::Timer&) {
        if (auto self = weak.lock())
            self->timerExec();
    });
    // The new timer is parked at once, so ticks are counted only after beginPress() resumes it.
    pauseTimer();
    recorder_->setSession(kit::RecordSession::create());
    resetButton_->setHidden(true);
}

// Moves the fire date to never instead of invalidating, which keeps the repeating timer usable for
// the next press.
void XQMicroVideoViewController::pauseTimer()
{
    if (timer_ && timer_->isValid())
        timer_->setFireDate(kit::Timer::never);
}

// Fires from now on; after viewWillDisappear() the timer is invalid and this does nothing.
void XQMicroVideoViewController::resumeTimer()
{
    if (timer_ && timer_->isValid())
        timer_->setFireDate(kit::Clock::now());
}

// Runs the action at once when no release is still closing its segment, otherwise queues it for
// segmentClosed(). Actions that read or change segments go through here so that they see the
// finished list.
void XQMicroVideoViewController::whenSegmentsClosed(std::function<void()> action)
{
    if (pendingPauses_ == 0) {
        action();
        return;
    }
    afterPauses_.push_back(std::move(action));
}

// Called once per finished pause from touchUp(). When the last one is done, the waiting actions
// run in the order they were queued.
void XQMicroVideoViewController::segmentClosed()
{
    if (pendingPauses_ > 0)
        --pendingPauses_;
    if (pendingPauses_ > 0)
        return;
    // The list is moved out first because an action may queue another one; adding to the vector
    // while looping over it would invalidate the iterators.
    auto actions = std::move(afterPauses_);
    afterPauses_.clear();
    for (auto& action : actions)
        action();
}

// Starts a recording, or notes the press in pressWaiting_ while the previous segment is closing.
// With press, release and press again during that wait, two blocks are queued, but the first
// clears the flag and so only one recording begins.
void XQMicroVideoViewController::touchDown()
{
    if (busy_)
        return;
    if (pendingPauses_ > 0) {
        // The last segment is still closing: the press starts once it has.
        pressWaiting_ = true;
        std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
        afterPauses_.push_back([weak] {
            auto self = weak.lock();
            if (self && std::exchange(self->pressWaiting_, false))
                self->beginPress();
        });
        return;
    }
    beginPress();
}

void XQMicroVideoViewController::beginPress()
{
    // Checked again because a save queued ahead of this press may have run in the meantime.
    if (busy_)
        return;
    XQAnalytics::recordEventVersion2Value("record", "record");
    isRecord_ = true;
    recorder_->record();
    progress_->hideHeadView(false);
    // Remembered so that touchUp() can take the count back if the press yields no segment.
    pressStartCount_ = timerCount_;
    progress_->signSubsection();
    // This press's own section is kept, both to recognise it later and as the sign that the press
    // is still open: save(), saveTempVideo() and resetStatus() clear it.
    pressSection_ = progress_->sectionArray().empty() ? nullptr : progress_->sectionArray().back();
    resumeTimer();
}

// Ends the press: freezes the bar and the timer, then asks the recorder to close the segment. The
// rest happens in the pause callback, and until then other actions wait.
void XQMicroVideoViewController::touchUp()
{
    if (std::exchange(pressWaiting_, false))
        return; // released before its recording could start: nothing was recorded
    XQAnalytics::recordEventVersion2Value("record", "pause");
    auto section = std::move(pressSection_);
    pressSection_.reset();
    progress_->hideHeadView(true);
    pauseTimer();
    if (!section)
        return; // the press already ended by finishing at 30 seconds
    int64_t startCount = pressStartCount_;
    std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
    // Counted before pause() is called, so the count is right even if the callback runs
    // immediately; counting afterwards would then leave it at 1 and block every waiting action.
    ++pendingPauses_;
    recorder_->pause([weak, section, startCount](bool segmentMade) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!segmentMade) {
            // A press too short for any frame: its bar section goes, so sections and segments stay
            // in step (nothing was pressed meanwhile: later actions wait for this).
            const auto& sections = self->progress_->sectionArray();
            // Only this press's own section may be taken away, and only if it is still the last
            // one. deleteSubsection() is called twice to remove it, whereas a tap on the delete
            // button calls it once. Example: a press from tick 120 to 123 that made no segment
            // sets timerCount_ back to 120.
            if (!sections.empty() && sections.back() == section) {
                self->progress_->deleteSubsection();
                self->progress_->deleteSubsection();
                self->timerCount_ = startCount;
                self->updateRightItemsHidden();
                self->updateDeleteHidden();
            }
        }
        self->segmentClosed();
    });
}

// One tick of recording time, with 60 ticks counted as a second. It moves the bar, updates the
// buttons, and either finishes at kMaxTicks or refreshes the remaining seconds.
void XQMicroVideoViewController::timerExec()
{
    // Only even counts move the bar: 0, 2 and 4 do, 1 and 3 do not. The casts avoid integer
    // division, which would give 0 until the very end.
    if (timerCount_ % 2 == 0)
        progress_->setProgress(static_cast<double>(static_cast<float>(timerCount_) / static_cast<float>(kMaxTicks)));
    ++timerCount_;
    updateRightItemsHidden();
    updateDeleteHidden();
    if (timerCount_ >= kMaxTicks) {
        // Reaching the limit finishes the video as the done button would, even though the finger
        // is still down; save() clears pressSection_, so the later release does not pause again.
        save();
        pauseTimer();
    } else if (timerCount_ % 60 == 0) {
        // Reached on whole seconds only: at tick 120 the label shows kMaxSeconds - 2.
        setTips("还可拍摄", static_cast<int>(kMaxSeconds - timerCount_ / 60));
    }
}

void XQMicroVideoViewController::updateDeleteHidden()
{
    resetButton_->setHidden(timerCount_ == 0);
}

// Changes the two buttons only when the minimum length is crossed. At exactly kMinTicks neither
// branch applies, so they keep their state: still disabled while recording upwards, still enabled
// after a deletion that lands there.
void XQMicroVideoViewController::updateRightItemsHidden()
{
    if (!rightItems_)
        return;
    auto done = rightItems_->rightButton();
    auto draft = rightItems_->rightExtendsButton();
    if (timerCount_ > kMinTicks && !done->isEnabled()) {
        done->setEnabled(true);
        draft->setEnabled(true);
        draft->setTintColor(kRecorderReadyTint);
    } else if (timerCount_ < kMinTicks && done->isEnabled()) {
        done->setEnabled(false);
        draft->setEnabled(false);
        draft->setTintColor(XQTheme::lightGrayText);
    }
}

// Removes the last section from the bar and the matching segment from the session. While a segment
// is closing, the whole call is put off, so the event below is recorded once per tap.
void XQMicroVideoViewController::deleteSection()
{
    if (pendingPauses_ > 0) {
        std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
        whenSegmentsClosed(kit::weakAction(weak, &XQMicroVideoViewController::deleteSection));
        return;
    }
    XQAnalytics::recordEventVersion2Value("record", "delete");
    if (busy_)
        return;
    // A call that returns no section has removed nothing yet, so the count and the segments are
    // left alone.
    auto [section, index] = progress_->deleteSubsection();
    if (!section)
        return;
    // The section's progress is a share of the full length, and the count returns to that point:
    // with a kMaxTicks of 1800, a progress of 0.5 would give tick 900.
    timerCount_ = static_cast<int64_t>(section->progress * static_cast<double>(kMaxTicks));
    updateRightItemsHidden();
    resetButton_->setHidden(timerCount_ == 0);
    // The index comes from the bar, so it is checked against the session before use; a missing
    // session or segment leaves only the bar changed.
    if (auto session = recorder_->session();
        session && index >= 0 && static_cast<size_t>(index) < session->segmentsCount())
        session->removeSegmentAtIndex(static_cast<size_t>(index), true);
}

// Finishes the recording and opens the preview on the recorder's session. It is reached from the
// done button and from timerExec() at the time limit; busy_ makes a second call return without
// effect.
void XQMicroVideoViewController::save()
{
    if (busy_)
        return;
    if (pendingPauses_ > 0) {
        std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
        whenSegmentsClosed(kit::weakAction(weak, &XQMicroVideoViewController::save));
        return;
    }
    busy_ = true;
    XQAnalytics::recordEventVersion2Value("record", "complete");
    pressSection_.reset();
    progress_->hideHeadView(true);
    std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
    // The preview is made only in the callback, after the pause has ended. On a successful push
    // busy_ stays set, so nothing can be recorded behind the preview; without a navigation
    // controller it is cleared and the screen stays usable.
    recorder_->pause([weak](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        auto preview = XQVidePreviewViewController::initWithRecorderSession(self->recorder_->session());
        if (auto navigation = self->navigationController())
            navigation->pushViewController(preview, true);
        else
            self->busy_ = false;
    });
}

// Created on first use and kept, so later openings configure the same sheet again.
std::shared_ptr<XQActionSheetView> XQMicroVideoViewController::actionSheet()
{
    if (!actionSheet_)
        actionSheet_ = kit::create<XQActionSheetView>();
    return actionSheet_;
}

void XQMicroVideoViewController::showSave()
{
    auto sheet = actionSheet();
    sheet->delegate = std::weak_ptr<XQActionSheetViewDelegate>(kit::sharedFrom(this));
    sheet->configShareWithStyle(XQActionSheetStyle::saveVideoDraft, kit::sharedFrom(this));
}

// Common end for failed drafts: lifts the busy_ block and the progress display so that the user
// can try again with the segments still in the session.
void XQMicroVideoViewController::draftFailed()
{
    busy_ = false;
    KQUtil::hideHud(view());
    KQUtil::showText(XQVidePreviewViewController::kExportFailedText, view());
}

// Exports the segments to a new draft file and closes the screen on success. The steps run in
// sequence through callbacks: close the open segments, pause, build one asset, export. A missing
// path or asset, or an export that does not complete, ends in draftFailed().
void XQMicroVideoViewController::saveTempVideo()
{
    if (busy_)
        return;
    if (pendingPauses_ > 0) {
        std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
        whenSegmentsClosed(kit::weakAction(weak, &XQMicroVideoViewController::saveTempVideo));
        return;
    }
    XQAnalytics::recordEventVersion2Value("record", "save");
    KQUtil::showHud(view());
    auto path = XQVideoDrafts::newDraftPath();
    if (!path) {
        draftFailed();
        return;
    }
    busy_ = true;
    pressSection_.reset();
    pauseTimer();
    std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
    recorder_->pause([weak, path = *path](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        // The session can be null, and it may yield no asset; both cases end as a failed draft.
        auto session = self->recorder_->session();
        auto asset = session ? session->assetRepresentingSegments() : nullptr;
        if (!asset) {
            self->draftFailed();
            return;
        }
        auto exporter = kit::AssetExportSession::create(std::move(asset), kit::kAssetExportPresetMediumQuality);
        exporter->outputPath = path;
        exporter->outputFileType = "mp4";
        // export_ keeps the exporter alive while it works and lets the destructor cancel it. The
        // completion block holds it weakly, since an exporter owning a block that owns the
        // exporter would never be freed.
        self->export_ = exporter;
        std::weak_ptr<kit::AssetExportSession> weakExport = exporter;
        exporter->exportAsynchronously([weak, weakExport] {
            auto self = weak.lock();
            auto done = weakExport.lock();
            if (!self || !done)
                return;
            self->export_.reset();
            if (done->status() != kit::AssetExportStatus::completed) {
                self->draftFailed();
                return;
            }
            KQUtil::hideHud(self->view());
            if (auto navigation = self->navigationController())
                navigation->dismissViewController(true);
        });
    });
}

void XQMicroVideoViewController::close()
{
    XQAnalytics::recordEventVersion2Value("record", "cancel");
    // isRecord_ is set by the first press and cleared only by resetStatus(), so the question is
    // still asked after all sections have been deleted.
    if (!isRecord_) {
        if (auto navigation = navigationController())
            navigation->dismissViewController(true);
        return;
    }
    showWindow();
}

// Builds the give-up question once and returns the same window afterwards. Its actions hold the
// screen weakly because the screen owns the window.
std::shared_ptr<kit::Window> XQMicroVideoViewController::alertWindow()
{
    if (alertWindow_)
        return alertWindow_;
    kit::Rect bounds = view()->bounds();
    alertWindow_ = kit::Window::create(bounds);
    alertWindow_->setWindowLevel(kit::Window::levelAlert);
    std::weak_ptr<XQMicroVideoViewController> weak = kit::sharedFrom(this);
    auto dim = kit::View::create(bounds);
    dim->setBackgroundColor(XQTheme::black);
    dim->setAlpha(0.85);
    dim->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->hideWindow();
    }));
    alertWindow_->addSubview(dim);

    // The buttons fill the bottom 45 points of the 170-point card, leaving 125 above. The title
    // starts at 85 - 22 - 12 = 51 and is 24 high, so its middle at 63 is about the centre of that
    // space.
    constexpr double cardWidth = 270, cardHeight = 170, buttonHeight = 45;
    auto card = kit::View::create(
        {(bounds.size.width - cardWidth) / 2, (bounds.size.height - cardHeight) / 2, cardWidth, cardHeight});
    card->setBackgroundColor(XQTheme::alertCard);
    card->layer().setCornerRadius(4);
    card->setClipsToBounds(true);
    alertWindow_->addSubview(card);

    auto title = kit::Label::create({0, cardHeight / 2 - 22 - 12, cardWidth, 24});
    title->setText("放弃视频吗？");
    title->setFont(kit::Font::systemFont(20));
    title->setTextColor(XQTheme::black);
    title->setTextAlignment(kit::TextAlignment::center);
    card->addSubview(title);
    auto across = kit::View::create({0, cardHeight - buttonHeight - 0.5, cardWidth, 0.5});
    across->setBackgroundColor(XQTheme::darkLine);
    card->addSubview(across);
    auto down = kit::View::create({cardWidth / 2, cardHeight - buttonHeight, 0.5, buttonHeight});
    down->setBackgroundColor(XQTheme::darkLine);
    card->addSubview(down);

    auto makeButton = [&](const char* text, double x, std::function<void()> action) {
        auto choice = kit::Button::buttonWithType(kit::Button::Type::custom);
        choice->setFrame({x, cardHeight - buttonHeight, cardWidth / 2, buttonHeight});
        choice->setTitle(text, kit::ControlState::normal);
        choice->setTitleColor(XQTheme::alertButtonTitle, kit::ControlState::normal);
        choice->titleLabel()->setFont(XQTheme::fontRegular(17));
        choice->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
        card->addSubview(choice);
    };
    makeButton("放弃", 0, kit::weakAction(weak, &XQMicroVideoViewController::cancelTaped));
    makeButton("继续拍摄", cardWidth / 2, kit::weakAction(weak, &XQMicroVideoViewController::hideWindow));
    return alertWindow_;
}

void XQMicroVideoViewController::showWindow()
{
    auto window = alertWindow();
    // Made transparent before it becomes visible, so the fade starts from nothing instead of
    // flashing.
    window->setAlpha(0);
    window->makeKeyAndVisible();
    kit::ViewAnimation::animateWithDuration(0.25, [window] { window->setAlpha(1); });
}

void XQMicroVideoViewController::hideWindow()
{
    auto window = alertWindow_;
    if (!window)
        return;
    // The window is hidden only after the fade has ended, as hiding it earlier would cut the
    // animation short. The blocks share ownership of it, so the fade can finish even if the screen
    // goes away.
    kit::ViewAnimation::animateWithDuration(
        0.25, [window] { window->setAlpha(0); }, [window](bool) { window->setHidden(true); });
}

void XQMicroVideoViewController::cancelTaped()
{
    hideWindow();
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

void XQMicroVideoViewController::clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex)
{
    (void)alertView;
    // Index 0 leaves the recorder; other buttons change nothing here.
    if (buttonIndex == 0)
        if (auto navigation = navigationController())
            navigation->dismissViewController(true);
}

// Exports the video at url in medium quality to a fixed temporary file. complete receives that
// path only when the export has completed; with no asset or a failed export it is not called. A
// later call replaces the file, so the result should be used or copied before then.
void XQMicroVideoViewController::compressVideo(const std::string& url,
                                               std::function<void(const std::string& url)> complete)
{
    auto asset = kit::MediaAsset::assetWithURL(url);
    if (!asset)
        return;
    // In the program's own temporary folder, not the machine's shared one.
    std::string output = kit::files::join(kit::files::temporaryFolder(), "microVideoTmp.mov");
    std::error_code ec;
    // Clears the previous result first; the error code overload keeps a failed removal from
    // throwing.
    std::filesystem::remove(output, ec);
    auto exporter = kit::AssetExportSession::create(std::move(asset), kit::kAssetExportPresetMediumQuality);
    exporter->shouldOptimizeForNetworkUse = true;
    exporter->outputFileType = "mp4";
    exporter->outputPath = output;
    std::weak_ptr<kit::AssetExportSession> weakExport = exporter;
    // Holding the exporter here lets the weak pointer in the completion block still be locked when
    // the export ends.
    export_ = exporter;
    exporter->exportAsynchronously([weakExport, output, complete = std::move(complete)] {
        auto done = weakExport.lock();
        if (done && done->status() == kit::AssetExportStatus::completed && complete)
            complete(output);
    });
}
