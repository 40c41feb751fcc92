#include "core/XQTheme.h"
#include "shell/XQEffectViewController.h"

#include "kit/base/BundledResource.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/media/AudioSession.h"
#include "kit/media/Player.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace {

constexpr kit::Size kLogoSize{158, 150};
constexpr kit::Size kSloganSize{246, 15};
constexpr const char* kSloganName = "slogan";

// The pictures drawn ahead (XQEffectViewController::drawPicturesAhead): those no one has taken yet,
// in the order the first frame wants them, and how many taken ones are still being drawn.
struct EffectAhead {
    std::mutex mutex;
    std::condition_variable drawn;
    std::deque<const char*> untaken;
    int drawing = 0;
};

EffectAhead& effectAhead()
{
    static EffectAhead ahead;
    return ahead;
}

// Takes the pictures no one has taken, one at a time, and draws each into the named-picture cache,
// until none is left.
void effectDrawUntaken()
{
    auto& ahead = effectAhead();
    std::unique_lock lock(ahead.mutex);
    while (!ahead.untaken.empty()) {
        const char* name = ahead.untaken.front();
        ahead.untaken.pop_front();
        ++ahead.drawing;
        lock.unlock();
        (void)kit::Image::named(name);
        lock.lock();
        --ahead.drawing;
        ahead.drawn.notify_all();
    }
}

// The view's wait for the pictures drawn ahead: it draws those no one has taken yet itself (rather
// than wait idle while the threads drawing ahead are busy with others), then waits for the rest.
void effectWaitForPicturesAhead()
{
    effectDrawUntaken();
    auto& ahead = effectAhead();
    std::unique_lock lock(ahead.mutex);
    ahead.drawn.wait(lock, [&] { return ahead.drawing == 0; });
}

} // namespace

std::vector<std::function<void()>> XQEffectViewController::drawPicturesAhead()
{
    // The first frame shows the logo's first frame and the slogan; the logo's other frames follow.
    std::deque<const char*> names;
    auto add = [&names](const char* name) {
        if (std::find_if(names.begin(), names.end(), [name](const char* n) { return std::string_view(n) == name; }) ==
            names.end())
            names.push_back(name);
    };
    add(frameNames().front());
    add(kSloganName);
    for (const char* name : frameNames())
        add(name);
    {
        auto& ahead = effectAhead();
        std::lock_guard lock(ahead.mutex);
        ahead.untaken = std::move(names);
    }
    return {effectDrawUntaken, effectDrawUntaken};
}

void XQEffectViewController::releasePictures()
{
    std::vector<std::string> names{kSloganName};
    for (const char* name : frameNames())
        names.emplace_back(name);
    kit::Image::releaseUnusedNamed(names);
}

const std::vector<double>& XQEffectViewController::keyTimes()
{
    static const std::vector<double> times{0, 0.15, 0.175, 0.225, 0.25, 0.4, 0.425, 0.45, 0.55, 0.575, 1.0};
    return times;
}

const std::vector<const char*>& XQEffectViewController::frameNames()
{
    static const std::vector<const char*> names{"applogo1", "applogo2", "applogo1", "applogo2", "applogo1",
                                                "applogo2", "applogo1", "applogo3", "applogo4", "applogo1"};
    return names;
}

double XQEffectViewController::logoTopForPixelSize(kit::Size pixels)
{
    if (pixels == kit::Size{640, 960})
        return 60;
    if (pixels == kit::Size{750, 1334})
        return 120;
    if (pixels == kit::Size{1242, 2208})
        return 137;
    return 90;
}

std::vector<std::shared_ptr<kit::Image>> XQEffectViewController::imagesArray() const
{
    effectWaitForPicturesAhead();
    std::vector<std::shared_ptr<kit::Image>> frames;
    for (const char* name : frameNames())
        frames.push_back(kit::Image::named(name));
    return frames;
}

std::shared_ptr<kit::ImageView> XQEffectViewController::imageView()
{
    if (!imageView_)
        imageView_ = kit::ImageView::create({100, 100, kLogoSize.width, kLogoSize.height});
    return imageView_;
}

std::shared_ptr<kit::ImageView> XQEffectViewController::sloganImageView()
{
    if (!sloganImageView_) {
        effectWaitForPicturesAhead();
        sloganImageView_ = kit::ImageView::createWithImage(kit::Image::named(kSloganName));
        sloganImageView_->setAlpha(0.01);
    }
    return sloganImageView_;
}

void XQEffectViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(XQTheme::black);
    auto logo = imageView();
    auto slogan = sloganImageView();
    root->addSubview(logo);
    root->addSubview(slogan);

    // The slogan centred, fading in; the logo centred across at the screen's offset from the top.
    auto bounds = root->bounds();
    slogan->setFrame({bounds.midX() - kSloganSize.width / 2, bounds.midY() - kSloganSize.height / 2, kSloganSize.width,
                      kSloganSize.height});
    // The fade goes on the slogan's layer itself: the view is not in a window yet while it loads.
    auto fade = kit::BasicAnimation::make("opacity");
    fade->fromValue = 0.01;
    fade->toValue = 1.0;
    fade->duration = kSloganFade;
    fade->timingFunction = kit::TimingFunction::easeInEaseOut();
    slogan->setAlpha(1.0);
    kit::addAnimation(slogan->layer(), fade, "opacity");
    const auto& screen = kit::Screen::mainScreen();
    kit::Size pixels{screen.bounds().width() * screen.scale(), screen.bounds().height() * screen.scale()};
    logo->setFrame(
        {bounds.midX() - kLogoSize.width / 2, logoTopForPixelSize(pixels), kLogoSize.width, kLogoSize.height});

    // The flicker: ten frames at their key times, once, then held on the last.
    auto flicker = kit::KeyframeAnimation::make("contents");
    flicker->calculationMode = kit::KeyframeAnimation::CalculationMode::discrete;
    flicker->keyTimes = keyTimes();
    for (auto& frame : imagesArray())
        flicker->values.emplace_back(frame);
    flicker->repeatCount = 1;
    flicker->duration = kLogoDuration;
    flicker->removedOnCompletion = false;
    flicker->fillMode = kit::FillMode::forwards;
    kit::addAnimation(logo->layer(), flicker, "content");

    // The player opens the sound through the media libraries, which are mapped on their first use
    // (a long hold of the loader's lock, which every new thread waits for): it is made on the main
    // loop's next turn, after the first frame, well before the sound starts.
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    kit::dispatch::main([weakSelf] {
        if (auto self = std::static_pointer_cast<XQEffectViewController>(weakSelf.lock()))
            self->setupSound();
    });
    kit::dispatch::after(kSoundDelay, [weakSelf] {
        if (auto self = std::static_pointer_cast<XQEffectViewController>(weakSelf.lock()))
            self->playSound();
    });
}

// The ambient category, a player over the shipped "sound.wav", volume 0.3.
void XQEffectViewController::setupSound()
{
    kit::media::AudioSession::sharedInstance().setCategory(kit::media::AudioSession::Category::ambient);
    auto path = kit::bundledResource("sounds/sound.wav");
    if (!path) {
        kit::log::warning("launch effect: the sound is missing");
        return;
    }
    player_ = kit::Player::create();
    player_->setVolume(kSoundVolume);
    player_->replaceCurrentItemWithPlayerItem(kit::PlayerItem::playerItemWithURL(*path));
}

void XQEffectViewController::playSound()
{
    if (player_ && !stopped_)
        player_->play();
}

void XQEffectViewController::stopAnimation()
{
    stopped_ = true;
    if (imageView_)
        kit::removeAllAnimations(imageView_->layer());
}
