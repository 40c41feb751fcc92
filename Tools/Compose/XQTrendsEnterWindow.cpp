/*
 * Shows a full-screen window with three entry buttons, for taking a photo, choosing from the album
 * and making a video, over a live blur. Showing fades the content in and springs the buttons up
 * from below the bottom edge; hiding reverses both and then really hides the window. A generation
 * counter shared by the two decides whether a finished fade-out may still hide it. The photo and
 * album actions wait for that fade before presenting their picker, while the video action presents
 * at once. Each show also queues a background pass that deletes old video drafts.
 */
#include "Tools/Compose/XQTrendsEnterWindow.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>
#include <vector>

#include "Model/Routes/TrendsRoutes.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Util/XQVideoDrafts.h"
#include "Util/VexorConstants.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilHud.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/media/AssetsLibrary.h"
#include "kit/media/CameraController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

// The backdrop's darkening over the blurred screens beneath.
// The three buttons' widths the side gaps leave room for.
constexpr double kEnterButtonsWidth = 210;
// The vertical space in points between a button's picture and the title under it.
constexpr double kEnterImageTitleGap = 6;

// One serial queue for every pruning pass, so passes never run side by side.
kit::dispatch::SerialQueue& enterWindowPruneQueue()
{
    // Created on first use and shared by all windows, so a pass can outlast the window that asked
    // for it.
    static kit::dispatch::SerialQueue queue("kiv.enterwindow.prune");
    return queue;
}

// The item's own modification date (a link's, not its target's), seconds since 1970.
std::optional<double> enterWindowOwnModification(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    // Joins whole seconds and nanoseconds: 1700000000 s and 500000000 ns become 1700000000.5.
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

} // namespace

std::shared_ptr<XQTrendsEnterWindow> XQTrendsEnterWindow::init()
{
    return kit::create<XQTrendsEnterWindow>(kit::Screen::mainScreen().bounds());
}

XQTrendsEnterWindow::XQTrendsEnterWindow(const kit::Rect& frame) : kit::Window(frame) {}

std::shared_ptr<kit::Button> XQTrendsEnterWindow::cameraButton() const
{
    return cameraButton_;
}

std::shared_ptr<kit::Button> XQTrendsEnterWindow::albumButton() const
{
    return albumButton_;
}

std::shared_ptr<kit::Button> XQTrendsEnterWindow::videoButton() const
{
    return videoButton_;
}

// Builds one picture-and-title button whose tap calls the given member function; the inset work
// that stacks the two happens later, in layoutSubviews().
std::shared_ptr<XQEnlargeEdgeButton> XQTrendsEnterWindow::makeButton(const char* title, const char* image,
                                                                     void (XQTrendsEnterWindow::*action)())
{
    auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::named(image), kit::ControlState::normal);
    button->setTitle(title, kit::ControlState::normal);
    button->titleLabel()->setFont(XQTheme::fontRegular(16));
    button->setEnlargeEdge(20);
    // The window owns the button and the button owns this callback, so a strong capture would form
    // a cycle that keeps the window alive.
    std::weak_ptr<XQTrendsEnterWindow> weak = kit::sharedFrom(this);
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

// Builds the hidden starting state: a transparent blur and three buttons parked below the screen,
// ready for showWindow().
void XQTrendsEnterWindow::setup()
{
    kit::Window::setup();
    setBackgroundColor(kit::Color::clearColor());
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    const double H = screen.height;
    // The width left beside the buttons is split into four equal gaps. On a 390-point screen that
    // is (390 - 210) / 4 = 45, so the album button ends 45 from the right and the video button
    // starts 45 - 10 = 35 from the left.
    const double gap = (screen.width - kEnterButtonsWidth) / 4;
    auto self = kit::sharedFrom(this);
    std::weak_ptr<XQTrendsEnterWindow> weak = self;
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto window = weak.lock())
            window->hideTaped();
    }));

    bgImageView_ = kit::BlurView::create();
    bgImageView_->setBlurTintColor(XQTheme::blurTint);
    bgImageView_->setLive(true);
    bgImageView_->setAlpha(0);
    addSubview(bgImageView_);
    cameraButton_ = makeButton("拍照", "22_camera", &XQTrendsEnterWindow::cameraTaped);
    albumButton_ = makeButton("相册", "22_album", &XQTrendsEnterWindow::albumTaped);
    videoButton_ = makeButton("小视频", "22_video", &XQTrendsEnterWindow::videoTaped);
    descLabel_ = kit::Label::create();
    descLabel_->setFont(XQTheme::fontRegular(17));
    descLabel_->setTextColor(XQTheme::lightGrayText);
    for (const std::shared_ptr<kit::View>& view :
         std::initializer_list<std::shared_ptr<kit::View>>{cameraButton_, albumButton_, videoButton_, descLabel_}) {
        kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*view, false);
        addSubview(view);
    }
    kit::AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*bgImageView_, false);

    // A constant equal to the screen height puts a button's top exactly on the bottom edge, so
    // nothing of it shows. The three constraints are kept as members because the springs animate
    // their constants.
    cameraConstraint_ = kit::topAnchor(cameraButton_).constraintEqualToAnchor(kit::topAnchor(self), H);
    albumConstraint_ = kit::topAnchor(albumButton_).constraintEqualToAnchor(kit::topAnchor(self), H);
    videoConstraint_ = kit::topAnchor(videoButton_).constraintEqualToAnchor(kit::topAnchor(self), H);
    // The label hangs 70 points under the album button and has no vertical position of its own, so
    // it travels with that button's spring.
    kit::LayoutConstraint::activateConstraints({
        kit::topAnchor(bgImageView_).constraintEqualToAnchor(kit::topAnchor(self)),
        kit::leftAnchor(bgImageView_).constraintEqualToAnchor(kit::leftAnchor(self)),
        kit::bottomAnchor(bgImageView_).constraintEqualToAnchor(kit::bottomAnchor(self)),
        kit::rightAnchor(bgImageView_).constraintEqualToAnchor(kit::rightAnchor(self)),
        kit::centerXAnchor(cameraButton_).constraintEqualToAnchor(kit::centerXAnchor(self)),
        cameraConstraint_,
        kit::rightAnchor(albumButton_).constraintEqualToAnchor(kit::rightAnchor(self), -gap),
        albumConstraint_,
        kit::leftAnchor(videoButton_).constraintEqualToAnchor(kit::leftAnchor(self), gap - 10),
        videoConstraint_,
        kit::centerXAnchor(descLabel_).constraintEqualToAnchor(kit::centerXAnchor(self)),
        kit::topAnchor(descLabel_).constraintEqualToAnchor(kit::bottomAnchor(albumButton_), 70),
    });
}

void XQTrendsEnterWindow::layoutSubviews()
{
    kit::Window::layoutSubviews();
    // Skips buttons that do not exist yet, since a layout pass could come before setup() has made
    // them.
    for (const auto& button : {cameraButton_, albumButton_, videoButton_})
        if (button)
            centerImageAndTitle(*button);
}

void XQTrendsEnterWindow::centerImageAndTitle(kit::Button& button)
{
    button.layoutIfNeeded(); // the sizes of this layout, not of the last one
    const kit::Size image = button.imageView()->frame().size;
    const kit::Size title = button.titleLabel()->frame().size;
    // Insets shift the picture up and the title down until they stand centred above each other.
    // For a 60 by 60 picture and a 32 by 20 title the total is 60 + 20 + 6 = 86, so the picture
    // gets {-26, 0, 0, -32} and the title {0, -60, -66, 0}.
    const double total = image.height + title.height + kEnterImageTitleGap;
    const kit::EdgeInsets imageInsets{-(total - image.height), 0, 0, -title.width};
    const kit::EdgeInsets titleInsets{0, -image.width, -(total - title.height), 0};
    // Setting the same insets again would only ask for another layout pass.
    if (button.imageEdgeInsets() != imageInsets)
        button.setImageEdgeInsets(imageInsets);
    if (button.titleEdgeInsets() != titleInsets)
        button.setTitleEdgeInsets(titleInsets);
}

bool XQTrendsEnterWindow::isShowing() const
{
    // During the fade-out the window is still visible but no longer counts as showing, so a caller
    // can tell that it is on its way out.
    return !isHidden() && !hiding_;
}

void XQTrendsEnterWindow::refreshBlur()
{
    // The backdrop is live: it follows the screens beneath on every frame they change. This takes
    // its first picture now, so the fade-in starts over what lies beneath at this moment.
    bgImageView_->updateBlur();
}

// Animates the backdrop and the three buttons to one alpha. The completion is held apart from the
// weak window reference and ignores the finished flag, so it runs even if the window is gone or
// the animation was cut short.
void XQTrendsEnterWindow::fade(double alpha, std::function<void()> completion)
{
    std::weak_ptr<XQTrendsEnterWindow> weak = kit::sharedFrom(this);
    kit::ViewAnimation::animateWithDuration(
        kFadeSeconds,
        [weak, alpha] {
            if (auto self = weak.lock())
                for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>>{
                         self->bgImageView_, self->cameraButton_, self->albumButton_, self->videoButton_})
                    view->setAlpha(alpha);
        },
        [completion = std::move(completion)](bool) {
            if (completion)
                completion();
        });
}

void XQTrendsEnterWindow::showWindow()
{
    // Raising the generation makes the end of a fade-out still under way leave the window visible.
    // Clearing `hiding_` here is needed too, because that outdated ending will no longer do it.
    ++fadeGeneration_;
    hiding_ = false;
    makeKeyAndVisible();
    // Layout comes before the blur's first picture so that the backdrop already has its full size.
    layoutIfNeeded();
    refreshBlur();
    resetVideo();
    bgImageView_->setAlpha(0);
    fade(1, nullptr);
    // The springs start 0.05 s apart: camera, then video, then album.
    upAnimation(cameraConstraint_, 0, -1.5);
    upAnimation(videoConstraint_, 0.05, 1.5);
    upAnimation(albumConstraint_, 0.1, 0);
    descLabel_->setText("");
}

void XQTrendsEnterWindow::hideTaped()
{
    hideWindow();
}

// Fades out, drops the buttons and then hides the window. The completion is called even when a new
// show overtook the fade, so an action picked by a tap is still carried out.
void XQTrendsEnterWindow::hideWindow(std::function<void()> completion)
{
    hiding_ = true;
    // Suppose this hide takes number 5 and a show during the fade makes it 6: the ending sees 6
    // instead of 5, leaves the window alone and only calls the completion.
    const uint64_t generation = ++fadeGeneration_;
    std::weak_ptr<XQTrendsEnterWindow> weak = kit::sharedFrom(this);
    fade(0, [weak, generation, completion = std::move(completion)] {
        auto self = weak.lock();
        // A show that came during the fade keeps the window.
        if (self && self->fadeGeneration_ == generation) {
            self->hiding_ = false;
            self->setHidden(true);
        }
        if (completion)
            completion();
    });
    downAnimation(cameraConstraint_, 0);
    downAnimation(videoConstraint_, 0.05);
    downAnimation(albumConstraint_, 0.01);
}

void XQTrendsEnterWindow::upAnimation(const std::shared_ptr<kit::LayoutConstraint>& constraint, double delay,
                                      double offset)
{
    auto spring = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayoutConstraintConstant);
    // All three buttons rest at the same share of the screen height, apart from the small offset:
    // with -1.5, 1.5 and 0 the camera button ends 3 points above the video button and the album
    // button halfway between.
    spring->toValue = kit::Screen::mainScreen().bounds().size.height * kRestShare + offset;
    // The start is an absolute time on the media clock, so the delay has to be added to the
    // current time.
    spring->beginTime = kit::currentMediaTime() + delay;
    kit::pop::addAnimation(*constraint, spring, "upanimation");
}

void XQTrendsEnterWindow::downAnimation(const std::shared_ptr<kit::LayoutConstraint>& constraint, double delay)
{
    auto spring = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayoutConstraintConstant);
    // Returns the constant to the value setup() gave it, which puts the button below the edge
    // again for the next show.
    spring->toValue = kit::Screen::mainScreen().bounds().size.height;
    spring->beginTime = kit::currentMediaTime() + delay;
    kit::pop::addAnimation(*constraint, spring, "downanimation");
}

// Only an explicit denial returns false, and it shows the alert as well; any other status passes.
// Callers need only stop, without a message of their own.
bool XQTrendsEnterWindow::cameraAuthStatus()
{
    if (kit::CameraController::authorizationStatus() != kit::AuthorizationStatus::denied)
        return true;
    kit::AlertView::makeWithTitle("相机授权", "没有权限访问您的相机，请在“设置－隐私－相机”中允许使用", {}, "确定")
        ->show();
    return false;
}

void XQTrendsEnterWindow::cameraTaped()
{
    // The closure captures nothing and uses only static functions and constants, so it works even
    // if the window is released during the fade. The permission alert likewise appears after the
    // fade.
    hideWindow([] {
        if (!cameraAuthStatus())
            return;
        auto picker = ZPKImagePickerController::initPickerWithTakePhoto(XQTakePhotoViewController::init());
        picker->returnsOriginalImage = true;
        picker->returnsImage = true;
        picker->setOnOrder(true);
        // The editor the shot goes to asks for the room left; a maximum of 0 would make it negative.
        picker->maximumImagesCount = kMaxPictures;
        // With no root navigation controller the picker is simply dropped.
        if (auto root = rootNavController())
            root->presentViewController(picker, true);
    });
}

void XQTrendsEnterWindow::albumTaped()
{
    // As with the camera, permission is checked after the fade, and a denial ends in an alert
    // instead of a picker.
    hideWindow([] {
        if (kit::AssetsLibrary::authorizationStatus() == kit::AuthorizationStatus::denied) {
            kit::AlertView::makeWithTitle("照片授权", "没有权限访问您的照片，请在“设置－隐私－照片”中允许使用", {},
                                          "确定")
                ->show();
            return;
        }
        auto picker = ZPKImagePickerController::initTrendsPhoto();
        picker->maximumImagesCount = kMaxPictures;
        picker->returnsOriginalImage = true;
        picker->returnsImage = true;
        picker->setOnOrder(true);
        // Restricts the picker to still images; videos have their own button.
        picker->setMediaTypes({kUTTypeImage});
        if (auto root = rootNavController())
            root->presentViewController(picker, true);
    });
}

void XQTrendsEnterWindow::videoTaped()
{
    // The first flag that is set decides: with both set the event is recorded as "myHome", and
    // with neither as "trendsHome".
    XQAnalytics::recordEventVersion2Value(analyticsMyHome ? "myHome" : (analyticsHot ? "hotPage" : "trendsHome"),
                                          "video");
    // No drafts: the recorder; else the drafts grid.
    auto destination = KQUtil::isEmptyAtPath(XQVideoDrafts::folder()) ? ScreenRouter::shared().make(XQMicroVideoRoute{})
                                                                       : ScreenRouter::shared().make(XQVideoTempRoute{});
    // Does not wait for the fade, unlike the other two actions: the permission check and the
    // presentation follow while the window is still fading.
    hideWindow([] {});
    if (!cameraAuthStatus())
        return;
    // Needs both a place to present from and a screen made by the router; if either is missing,
    // the tap only closes the window.
    if (auto root = rootNavController(); root && destination)
        KQUtil::presentControlelr(destination, root);
}

// Takes the folder and the time on the calling thread and copies them into the job, so pruning
// touches nothing of the window and showing does not wait for the disk.
void XQTrendsEnterWindow::resetVideo()
{
    std::string folder = XQVideoDrafts::folder();
    double now = kit::Clock::now();
    enterWindowPruneQueue().async([folder, now] { pruneDrafts(folder, now); });
}

// Blocks until the passes queued before this call are done: the queue is serial, so the marker job
// runs after them. Calling it from a job on that same queue would deadlock, because the marker
// could never start.
void XQTrendsEnterWindow::waitForPruning()
{
    std::promise<void> done;
    auto future = done.get_future();
    // Capturing `done` by reference works because this method does not return until the job has
    // set it.
    enterWindowPruneQueue().async([&done] { done.set_value(); });
    future.wait();
}

// Works in two steps: it deletes files older than the cut while walking the tree, then removes the
// folders left empty. Errors are collected in error codes instead of thrown, so one stubborn item
// does not stop the rest.
void XQTrendsEnterWindow::pruneDrafts(const std::string& folder, double now)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(folder);
    // Looks at the path itself without following links, so a missing folder, a plain file or a
    // link to some other folder ends the pass before anything is deleted.
    if (!fs::is_directory(fs::symlink_status(root, ec)))
        return;
    // Both times are in seconds. With a limit of 604800 s and a present time of 1000000, the cut
    // is 395200: a file changed at 395199 goes, one changed at 395200 stays.
    const double cut = now - kDraftMaxAge;
    std::vector<fs::path> folders;
    // By default the walk does not descend into linked folders, so files outside the drafts tree
    // are not reached. If opening the root fails, `ec` is set and the loop never starts.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    // A failed step ends the walk early; the folders gathered up to then are still checked below.
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        std::error_code statusError;
        const fs::file_status status = fs::symlink_status(path, statusError);
        if (statusError)
            continue;
        if (fs::is_directory(status)) {
            // Folders are only noted here, because removing them during the walk would disturb the
            // iterator and their files may still be waiting for their turn.
            folders.push_back(path);
            continue;
        }
        auto modified = enterWindowOwnModification(path);
        if (!modified || *modified >= cut)
            continue; // unreadable, or young enough (exactly seven days old stays)
        std::error_code removeError;
        fs::remove(path, removeError); // a link goes itself; what it points at stays
    }
    // Deepest first, so a folder whose subfolders just went can go too.
    std::sort(folders.begin(), folders.end(),
              [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
    for (const auto& path : folders) {
        std::error_code emptyError;
        // Age plays no part for folders: an empty one goes whatever its date. fs::remove deletes
        // only an empty directory, so a draft written between the check and the removal makes it
        // fail and the folder stays.
        if (fs::is_empty(path, emptyError) && !emptyError)
            fs::remove(path, emptyError);
    }
}
