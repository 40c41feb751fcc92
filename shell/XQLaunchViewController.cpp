/*
 * Runs the launch screen: a boot picture over a white band, with a skip button that also shows a
 * countdown. Loading builds the views, picks measures for the screen size, asks for the picture
 * and lays everything out; appearing starts a one-second timer. The timer running out and a tap on
 * the button end in the same call, which asks the application delegate to hide the screen. The
 * picture comes either from a read begun ahead of the screen or from a disk read in the
 * background, whose result is handed back on the main thread.
 */
#include "shell/XQLaunchViewController.h"

#include <utility>

#include "kit/base/WeakAction.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "Util/VexorConstants.h"

namespace {

// The boot picture's height for a width: the picture is designed 414 x 596.
constexpr double kImageAspect = 596.0 / 414.0;
constexpr double kButtonTop = 40;
constexpr double kButtonRight = 20;
constexpr double kTouchEnlargement = 20;
} // namespace

XQLaunchViewController::XQLaunchViewController() = default;

XQLaunchViewController::~XQLaunchViewController()
{
    stopCountdown();
}

// Sizes must match exactly, and every other screen takes the last set. The band fills what the
// picture leaves: at 414 x 736 the picture is 596 high and 736 - 596 = 140; at 375 x 667 it is
// about 540 high, which leaves 127.
XQLaunchViewController::Metrics XQLaunchViewController::metricsForScreen(kit::Size screen)
{
    if (screen == kit::Size{414, 736})
        return {{60, 33}, 140, 15, 9, 25};
    if (screen == kit::Size{375, 667})
        return {{45, 25}, 127, 12, 5, 28};
    return {{45, 25}, 115, 12, 5, 22};
}

std::shared_ptr<kit::ImageView> XQLaunchViewController::imageView()
{
    if (!imageView_) {
        imageView_ = kit::create<kit::ImageView>();
        imageView_->setBackgroundColor(kit::Color::fromHex(0xD8D8D8));
        imageView_->setContentMode(kit::ContentMode::scaleToFill);
    }
    return imageView_;
}

std::shared_ptr<XQEnlargeEdgeButton> XQLaunchViewController::skipButton()
{
    if (!skipButton_) {
        skipButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
        skipButton_->setBackgroundColor(kit::Color::fromWhite(0, 0.6));
        skipButton_->setTitle(std::string("跳过"), kit::ControlState::normal);
        // The negative left inset shifts the title to the left, leaving room for the number at the
        // button's right edge.
        skipButton_->setTitleEdgeInsets({0, -10, 0, 0});
        skipButton_->layer().setCornerRadius(1.0);
        skipButton_->setClipsToBounds(true);
        // The button is as small as 45 x 25, so it takes touches beyond its edges too.
        skipButton_->setEnlargeEdge(kTouchEnlargement);
        // The controller owns the button, so the action refers back to it weakly to avoid a cycle.
        // weak_from_this gives an empty pointer until a shared pointer owns the controller, so
        // this must not first be called from the constructor.
        std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
        skipButton_->addTarget(kit::weakAction(weakSelf, &XQLaunchViewController::launchDisappear),
                               kit::ControlEvents::touchUpInside);
    }
    return skipButton_;
}

std::shared_ptr<kit::Label> XQLaunchViewController::clockLabel()
{
    if (!clockLabel_) {
        clockLabel_ = kit::Label::create();
        clockLabel_->setTextColor(XQTheme::theme);
        // Shows the starting number at once; the first tick comes only a second after the timer
        // starts.
        clockLabel_->setText(kit::integerText(countdown_));
    }
    return clockLabel_;
}

std::shared_ptr<kit::View> XQLaunchViewController::bottomView()
{
    if (!bottomView_) {
        bottomView_ = kit::View::create();
        bottomView_->setBackgroundColor(kit::Color::whiteColor());
    }
    return bottomView_;
}

std::shared_ptr<kit::ImageView> XQLaunchViewController::logoView()
{
    if (!logoView_)
        logoView_ = kit::ImageView::createWithImage(kit::Image::namedIfExists("22_launch_logo"));
    return logoView_;
}

std::shared_ptr<kit::ImageView> XQLaunchViewController::sloganView()
{
    if (!sloganView_)
        sloganView_ = kit::ImageView::createWithImage(kit::Image::namedIfExists("22_launch_slogan"));
    return sloganView_;
}

void XQLaunchViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // The measures come first: the fonts below and the layout at the end both read them.
    metrics_ = metricsForScreen(kit::Screen::mainScreen().bounds().size);
    auto root = view();
    root->setBackgroundColor(kit::Color::whiteColor());

    auto skip = skipButton();
    skip->titleLabel()->setFont(XQTheme::fontMedium(metrics_.fontSize));
    auto label = clockLabel();
    label->setFont(XQTheme::fontMedium(metrics_.fontSize));

    auto picture = imageView();
    root->addSubview(picture);
    auto band = bottomView();
    root->addSubview(band);
    // Added after the picture and the band so that the button lies above them.
    root->addSubview(skip);
    band->addSubview(sloganView());
    band->addSubview(logoView());
    skip->addSubview(label);

    auto key = XQDefaultModel::sharedInstance().bootAnimation();
    // A read begun ahead is used even when the stored key is empty. With neither, the picture view
    // keeps its plain grey background.
    if (!key.empty() || pictureAhead_)
        showBootPicture(key);
    viewDidLayoutSubviews();
}

XQLaunchViewController::BootPictureRead::BootPictureRead(std::string key, std::shared_ptr<kit::net::ImageCache> cache)
    : key_(std::move(key)), cache_(std::move(cache))
{
}

std::shared_ptr<kit::Image> XQLaunchViewController::BootPictureRead::picture()
{
    // The background task and the loading screen may both ask. The first to arrive reads the disk,
    // and the other waits for that read or finds it finished, so the file is decoded once. An
    // empty key or a missing cache leaves the picture null.
    std::call_once(once_, [this] {
        if (!key_.empty() && cache_)
            picture_ = cache_->imageFromDisk(key_);
    });
    return picture_;
}

XQLaunchViewController::PictureAhead XQLaunchViewController::readBootPictureAhead(const std::string& key)
{
    auto read = std::make_shared<BootPictureRead>(key, kit::net::ImageLoader::shared().imageCachePointer());
    // The task shares ownership of the read, so it can finish even if the caller drops the
    // returned handle.
    kit::dispatch::async([read] { (void)read->picture(); });
    return read;
}

void XQLaunchViewController::showBootPicture(const std::string& key)
{
    // The read ahead is taken out of the member, so it serves one call only. On this path the key
    // argument is not used: the picture is the one for the key the read was begun with.
    if (auto ahead = std::exchange(pictureAhead_, nullptr)) {
        // As a rule read by now; a read not yet begun is done here, as the screen loads, rather than
        // waited for behind other background work.
        imageView()->setImage(ahead->picture());
        return;
    }
    auto view = imageView();
    // Marked as waiting before the read is queued, because the result is accepted only while this
    // mark stands.
    view->awaitPicture();
    std::weak_ptr<kit::ImageView> weakView = view;
    auto cache = kit::net::ImageLoader::shared().imageCachePointer();
    kit::dispatch::async([weakView, cache, key] {
        std::shared_ptr<kit::Image> read = cache->imageFromDisk(key);
        kit::dispatch::main([weakView, read = std::move(read)] {
            auto view = weakView.lock();
            // Only to the screen's picture view still waiting for it: one gone with its screen, or
            // given a picture meanwhile, is left as it is.
            if (!view || !view->isAwaitingPicture())
                return;
            // A failed read ends the wait without setting a picture.
            if (!read) {
                view->endPictureComingBack();
                return;
            }
            view->setImage(read);
        });
    });
}

// Places the views as the constraints of the design do: the picture on the band's top, the band at
// the bottom, the button 40 below the top and 20 in from the right with the number inside its right
// edge, the logo under the band's top and the slogan over its bottom, both centred.
void XQLaunchViewController::viewDidLayoutSubviews()
{
    // The views are used below through their members, not their getters, so layout does nothing
    // until loading has made them. A view newly placed here must be created in viewDidLoad before
    // its closing layout call.
    if (!isViewLoaded() || !bottomView_)
        return;
    auto bounds = view()->bounds();
    const double width = bounds.width();
    const double screenWidth = kit::Screen::mainScreen().bounds().width();
    // The band goes first, as the picture's position is taken from its top edge.
    bottomView_->setFrame({0, bounds.height() - metrics_.bandHeight, width, metrics_.bandHeight});
    const double imageHeight = screenWidth * kImageAspect;
    imageView_->setFrame({0, bottomView_->frame().minY() - imageHeight, screenWidth, imageHeight});

    auto button = metrics_.buttonSize;
    skipButton_->setFrame({width - kButtonRight - button.width, kButtonTop, button.width, button.height});
    // The number is measured afresh each time, since its width changes with its digits. In a
    // button 60 wide with a gap of 9, a number 10 wide starts at 60 - 9 - 10 = 41.
    auto number = clockLabel_->sizeThatFits({button.width, button.height});
    clockLabel_->setFrame({button.width - metrics_.numberGap - number.width, (button.height - number.height) / 2,
                           number.width, number.height});

    auto place = [width](const std::shared_ptr<kit::ImageView>& view, double top) {
        // A missing picture counts as zero size, so its view takes no room.
        auto size = view->image() ? view->image()->size() : kit::Size{};
        view->setFrame({(width - size.width) / 2, top, size.width, size.height});
    };
    place(logoView_, metrics_.bandInset);
    auto sloganSize = sloganView_->image() ? sloganView_->image()->size() : kit::Size{};
    place(sloganView_, metrics_.bandHeight - metrics_.bandInset - sloganSize.height);
}

void XQLaunchViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    startCountdown();
}

void XQLaunchViewController::startCountdown()
{
    // The screen can appear more than once; a second timer would make the count run twice as fast.
    if (timer_)
        return;
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    timer_ = kit::Timer::scheduled(1.0, true, [weakSelf](kit::Timer&) {
        if (auto self = std::static_pointer_cast<XQLaunchViewController>(weakSelf.lock()))
            self->updateCountdown();
    });
}

void XQLaunchViewController::updateCountdown()
{
    // Zero is shown for a full second before the screen goes: from 3, the first three ticks show
    // 2, 1 and 0, and the fourth asks to hide it.
    if (countdown_ <= 0) {
        launchDisappear();
        return;
    }
    --countdown_;
    clockLabel()->setText(kit::integerText(countdown_));
    // Lays out again to keep the number against the right edge if its width changed.
    viewDidLayoutSubviews();
}

void XQLaunchViewController::launchDisappear()
{
    // Does nothing if the running application's delegate is of another type.
    if (auto delegate = std::dynamic_pointer_cast<KivAppDelegate>(AppDelegate::shared()))
        delegate->hiddenLaunchEffect();
}

void XQLaunchViewController::stopCountdown()
{
    if (timer_)
        timer_->invalidate();
    // Clearing the member also lets startCountdown begin again, from the number reached so far.
    timer_.reset();
}
