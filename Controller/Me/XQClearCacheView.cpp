/*
 * Shows a clearing dialog in its own window and runs the deletion behind it, the two being linked
 * by a few flags. Showing resets the flags, fades the card in and starts a chain of quarter turns
 * that renews itself. The deletion runs on a background task, returns to the main thread for the
 * image caches, and ends with the answer to a profile request. Its end sets the flags that the
 * chain reads when a turn finishes, so the success picture appears between turns.
 */
#include "Controller/Me/XQClearCacheView.h"

#include <cmath>

#include "api/users/ATUsersMyFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilFiles.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/net/ImageLoader.h"
#include "kit/store/ObjectCache.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

namespace {

// Seconds for a quarter turn, so four turns make a full circle in one second.
constexpr double kClearTurn = 0.25;
constexpr double kClearPicture = 85;

// The member's discover grid lives on the device only: a clearing keeps it.
std::string clearKeptRecordName()
{
    // Without a login the name is empty, which tells the clearing to keep nothing. An id of 42
    // gives XQDiscoverViewController_42.
    auto id = KQUserManager::sharedInstance().loginUserId();
    return id.empty() ? std::string() : "XQDiscoverViewController_" + id;
}

} // namespace

std::string XQClearCacheView::warpFolder()
{
    return kit::files::join(kit::files::documentsFolder(), "cache/warp");
}

std::string XQClearCacheView::videoFolder()
{
    return kit::files::join(kit::files::documentsFolder(), "cache/video");
}

std::shared_ptr<XQClearCacheView> XQClearCacheView::init()
{
    // The constructor is private, so make_shared cannot reach it. build() has to wait until the
    // shared pointer exists, because weak_from_this() gives an empty pointer before that.
    auto view = std::shared_ptr<XQClearCacheView>(new XQClearCacheView());
    view->build();
    return view;
}

XQClearCacheView::~XQClearCacheView()
{
    // The closures of hide() do nothing once the dialog is gone, so a dialog dropped while showing
    // takes its window down here.
    if (clearCacheWindow_)
        clearCacheWindow_->setHidden(true);
}

void XQClearCacheView::build()
{
    auto screen = kit::Screen::mainScreen().bounds();
    clearCacheWindow_ = kit::Window::create(screen);
    clearCacheWindow_->setWindowLevel(kit::Window::levelAlert);
    clearCacheWindow_->setBackgroundColor(kit::Color::clearColor());
    clearCacheWindow_->setHidden(true);
    clearCacheBgView_ = kit::BlurView::create(screen);
    clearCacheBgView_->setBlurTintColor(kit::Color::blackColor().withAlpha(0.3));
    clearCacheWindow_->addSubview(clearCacheBgView_);

    double width = screen.width() - 50;
    clearCacheView_ = kit::View::create({25, (screen.height() - 200) / 2, width, 200});
    clearCacheView_->setBackgroundColor(kit::Color::whiteColor());
    clearCacheView_->layer().setCornerRadius(4);
    clearCacheView_->setClipsToBounds(true);
    clearCacheWindow_->addSubview(clearCacheView_);

    // On a screen 375 wide the card is 325 wide and the picture starts at (325 - 85) / 2 = 120.
    // Both pictures share this frame, so swapping them is only a matter of hiding one.
    kit::Rect picture{(width - kClearPicture) / 2, 40, kClearPicture, kClearPicture};
    clearStateImageView_ = kit::ImageView::create(picture);
    clearStateImageView_->setImage(kit::Image::namedIfExists("mine_clearingCache"));
    clearSuccessView_ = kit::ImageView::create(picture);
    clearSuccessView_->setImage(kit::Image::namedIfExists("mine_clearCacheDone"));
    clearSuccessView_->setHidden(true);
    for (const auto& view : {clearStateImageView_, clearSuccessView_}) {
        view->layer().setCornerRadius(10);
        view->setClipsToBounds(true);
        clearCacheView_->addSubview(view);
    }
    cacheSizeLabel_ = kit::Label::create();
    cacheSizeLabel_->setText("加载中");
    cacheSizeLabel_->setTextColor(kit::Color::fromRGB255(235, 235, 240));
    clearCacheView_->addSubview(cacheSizeLabel_);
    clearStateLabel_ = kit::Label::create();
    clearStateLabel_->setText("清理缓存中...");
    clearStateLabel_->setFont(kit::Font::systemFont(16));
    clearCacheView_->addSubview(clearStateLabel_);
    cancelButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    cancelButton_->setImage(kit::Image::namedIfExists("icon_close"), kit::ControlState::normal);
    cancelButton_->setImage(kit::Image::namedIfExists("icon_close_highlight"), kit::ControlState::highlighted);
    cancelButton_->setFrame({width - 15 - 30, 15, 30, 30});
    std::weak_ptr<XQClearCacheView> weak = weak_from_this();
    // Every kind of touch event fires the action, so one tap can call hide() several times and
    // hide() has to stand being repeated.
    cancelButton_->addTarget(
        kit::weakAction(weak, &XQClearCacheView::hide),
        kit::ControlEvents::allTouchEvents);
    clearCacheView_->addSubview(cancelButton_);
    setDoneCalculateSize(false, false);
}

// Picks one of three looks: size still loading (false, false), clearing with the size shown (true,
// false) and done (true, true). The fourth pair is ignored.
void XQClearCacheView::setDoneCalculateSize(bool sizeKnown, bool clearDone)
{
    if (!sizeKnown && clearDone)
        return;
    if (clearDone) {
        clearStateLabel_->setText("清理成功");
        cacheSizeLabel_->setText(cacheSize_);
        cacheSizeLabel_->setHidden(true);
        clearStateImageView_->setHidden(true);
        clearSuccessView_->setHidden(false);
    } else {
        clearStateLabel_->setText("清理缓存中...");
        cacheSizeLabel_->setText(sizeKnown ? cacheSize_ : "加载中");
        cacheSizeLabel_->setHidden(false);
        clearStateImageView_->setHidden(false);
        clearSuccessView_->setHidden(true);
    }
    // Placed after the texts are set, since the centring uses their widths. The picture spans 40
    // to 125, so the size starts at 74 and the state line at 148. Its frame can be used while it
    // turns, because a square turned by quarters covers the same area.
    double width = clearCacheView_->bounds().width();
    auto picture = clearStateImageView_->frame();
    auto size = cacheSizeLabel_->intrinsicContentSize();
    cacheSizeLabel_->setFrame({(width - size.width) / 2, picture.minY() + 34, size.width, size.height});
    size = clearStateLabel_->intrinsicContentSize();
    clearStateLabel_->setFrame({(width - size.width) / 2, picture.maxY() + 23, size.width, size.height});
}

void XQClearCacheView::showWithoutCacheSize()
{
    showWithCacheSize("", false);
}

void XQClearCacheView::showWithCacheSize(const std::string& cacheSize)
{
    showWithCacheSize(cacheSize, true);
}

void XQClearCacheView::showWithCacheSize(const std::string& cacheSize, bool calculateFinished)
{
    // Set before the window appears, so that the card does not flash up at full strength before
    // fading in.
    clearCacheView_->setAlpha(0.1);
    clearCacheBgView_->setAlpha(0.01);
    clearCacheWindow_->makeKeyAndVisible();
    // An end recorded earlier is wiped here, so a clearing has to end after this call for the
    // spinner to stop by itself.
    clearCacheDone_ = false;
    clearEnded_ = false;
    cacheSize_ = cacheSize;
    setDoneCalculateSize(calculateFinished, false);
    std::weak_ptr<XQClearCacheView> weak = weak_from_this();
    sessionEnd_ = KQUserManager::observeSessionEnd(kit::weakAction(weak, &XQClearCacheView::hide));
    kit::ViewAnimation::animateWithDuration(
        0.25,
        [weak] {
            if (auto self = weak.lock()) {
                self->clearCacheBgView_->setAlpha(0.7);
                self->clearCacheView_->setAlpha(1.0);
            }
        },
        [weak](bool) {
            // The spin waits for the fade, and the clearing may be over by then; startSpin()
            // checks for that.
            if (auto self = weak.lock())
                self->startSpin();
        });
}

// Brings back the clearing look with the new size, so it belongs before the success picture is
// shown.
void XQClearCacheView::refreshCacheSize(const std::string& cacheSize)
{
    cacheSize_ = cacheSize;
    setDoneCalculateSize(true, false);
}

// Only takes the dialog off the screen. A deletion under way goes on, and its completions still
// run as long as the object lives.
void XQClearCacheView::hide()
{
    sessionEnd_ = {};
    std::weak_ptr<XQClearCacheView> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        0.25,
        [weak] {
            if (auto self = weak.lock()) {
                self->clearCacheView_->setAlpha(0.01);
                self->clearCacheBgView_->setAlpha(0.01);
            }
        },
        [weak](bool) {
            if (auto self = weak.lock())
                self->clearCacheWindow_->setHidden(true);
        });
}

void XQClearCacheView::startSpin()
{
    // A second chain would add its own quarter turns to the same picture.
    if (animating_)
        return;
    // A clearing that ended before the card was in, done or failed, gets one last turn (which
    // shows a success); turning on would never stop.
    if (clearEnded_) {
        // animating_ stays false here, so the chain ends after this one turn.
        spinWithOptions(kit::ViewAnimationOptions::curveEaseOut);
        return;
    }
    animating_ = true;
    spinWithOptions(kit::ViewAnimationOptions::curveEaseIn);
}

// Does not cut the current turn short: when that turn finishes, the chain sees the flag and adds
// one slowing turn, so the picture rests within about half a second.
void XQClearCacheView::stopSpin()
{
    animating_ = false;
}

// Runs one quarter turn and decides at its end what follows: ease-in first, linear turns while
// animating_ holds, then a single ease-out turn, after which nothing is started.
void XQClearCacheView::spinWithOptions(uint32_t curve)
{
    std::weak_ptr<XQClearCacheView> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        kClearTurn, 0, curve,
        [weak] {
            // Adds to the transform reached so far, giving 90, 180, 270 degrees and so on.
            if (auto self = weak.lock())
                self->clearStateImageView_->setTransform(self->clearStateImageView_->transform().rotated(M_PI / 2));
        },
        [weak, curve](bool finished) {
            auto self = weak.lock();
            if (!self || !finished)
                return;
            if (self->animating_)
                self->spinWithOptions(kit::ViewAnimationOptions::curveLinear);
            else if (curve != kit::ViewAnimationOptions::curveEaseOut)
                self->spinWithOptions(kit::ViewAnimationOptions::curveEaseOut);
            // Runs at the end of the turn during which the clearing succeeded. The slowing turn
            // just started then plays on the hidden picture and sets the same look again at its
            // end.
            if (self->clearCacheDone_)
                self->setDoneCalculateSize(true, true);
        });
}

// The caller has to hold the dialog until the completion runs: the closures hold it weakly, and
// the steps after the deletion, putting the grid back among them, need it alive.
void XQClearCacheView::clearCacheOnCompletion(Completion completion)
{
    // The queue doubles as the running flag: the first entry starts the work and finish() empties
    // it. An empty completion counts too, and is skipped at the end.
    waiting_.push_back(std::move(completion));
    if (waiting_.size() > 1)
        return; // joins the clearing under way
    // The records and the object cache's rows go together; the discover grid is put back after.
    std::string keptName = clearKeptRecordName();
    kit::Json keptArchive;
    // Has to be read before the task below starts, since clearAllCache() removes the records.
    if (!keptName.empty())
        keptArchive = RZAutoCodingWarp::readFromFileName(keptName)->archive();
    std::weak_ptr<XQClearCacheView> weak = weak_from_this();
    kit::dispatch::async([weak, keptArchive, keptName] {
        RZAutoCodingWarp::clearAllCache();
        KQUtil::deleteFile(warpFolder());
        // Taken before the folder is made again, as this result alone decides between success and
        // failure.
        bool videoDeleted = KQUtil::deleteFile(videoFolder());
        if (!kit::files::isDirectory(videoFolder()) && !kit::files::makeFolders(videoFolder()))
            kit::log::warning("the video cache folder could not be made again");
        kit::dispatch::main([weak, videoDeleted, keptArchive, keptName] {
            if (auto self = weak.lock())
                self->finishDeletion(videoDeleted, keptArchive, keptName);
        });
    });
}

void XQClearCacheView::finishDeletion(bool videoDeleted, const kit::Json& keptArchive, const std::string& keptName)
{
    // Comes before the failure check, so the grid is put back even when the clearing is reported
    // as failed.
    if (!keptName.empty() && keptArchive.is_object())
        if (auto kept = RZAutoCodingWarp::unarchive(keptArchive, keptName))
            kept->save();
    if (!videoDeleted) {
        // clearCacheDone_ stays false on this path, so the spinner slows to a halt without the
        // success picture.
        stopSpin();
        finish(false);
        return;
    }
    kit::net::ImageLoader::shared().imageCache().clearDisk();
    kit::net::ImageLoader::shared().imageCache().clearMemory();
    // Both image folders the size counted, whichever the downloader uses now.
    for (const auto& folder : {KQUtil::imageCachePath(), KQUtil::imageCachePathDefault()})
        if (kit::files::isDirectory(folder) && KQUtil::deleteFile(folder))
            kit::files::makeFolders(folder);
    std::weak_ptr<XQClearCacheView> weak = weak_from_this();
    // Noted before the request, so the answer goes with the member who asked, even if the login
    // changes meanwhile.
    std::string askedFor = KQUserManager::sharedInstance().loginUserId();
    ATUsersMyFacade().myCompletion(
        [weak, askedFor](std::shared_ptr<ATUsersMyResult> result, std::optional<kit::Error>, kit::LazyJson) {
            // Saved before the dialog is checked, so a fresh profile is kept even if the dialog is
            // gone. A failed request only skips the saving; the clearing still ends as a success.
            if (result && result->status == 200)
                KQUserManager::sharedInstance().saveMyAnswer(askedFor, result->data, true);
            auto self = weak.lock();
            if (!self)
                return;
            self->clearCacheDone_ = true;
            self->stopSpin();
            self->finish(true);
        });
}

void XQClearCacheView::finish(bool success)
{
    clearEnded_ = true;
    // Emptied before the calls, so a completion that asks for another clearing starts a new one
    // and cannot change the list being walked. The clear() is there because a moved-from vector
    // has no promised content.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& completion : waiting)
        if (completion)
            completion(success);
}
