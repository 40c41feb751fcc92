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
#include <future>
#include <mutex>
#include <string_view>

namespace {

constexpr kit::Size kLogoSize{158, 150};
constexpr kit::Size kSloganSize{246, 15};
constexpr const char* kSloganName = "slogan";

std::mutex& effectAheadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The pictures being drawn ahead (XQEffectViewController::drawPicturesAhead); empty when none are.
std::vector<std::shared_future<void>>& effectAheadPictures()
{
    static std::vector<std::shared_future<void>> pictures;
    return pictures;
}

void effectWaitForPicturesAhead()
{
    std::vector<std::shared_future<void>> pictures;
    {
        std::lock_guard lock(effectAheadMutex());
        pictures = effectAheadPictures();
    }
    for (const auto& drawn : pictures)
        drawn.wait();
}

// Work that draws the named pictures and then ends the wait for them; dropped unrun, it ends the
// wait as well (its promise broken), and the view draws for itself.
std::function<void()> effectDrawAhead(std::vector<const char*> names, std::vector<std::shared_future<void>>& waits)
{
    auto done = std::make_shared<std::promise<void>>();
    waits.push_back(done->get_future().share());
    return [done, names = std::move(names)] {
        for (const char* name : names)
            (void)kit::Image::named(name);
        done->set_value();
    };
}

} // namespace

std::vector<std::function<void()>> XQEffectViewController::drawPicturesAhead()
{
    std::vector<const char*> logo;
    for (const char* name : frameNames()) {
        if (std::find_if(logo.begin(), logo.end(), [name](const char* n) { return std::string_view(n) == name; }) ==
            logo.end())
            logo.push_back(name);
    }
    std::vector<std::shared_future<void>> waits;
    std::vector<std::function<void()>> work{effectDrawAhead(std::move(logo), waits),
                                            effectDrawAhead({kSloganName}, waits)};
    std::lock_guard lock(effectAheadMutex());
    effectAheadPictures() = std::move(waits);
    return work;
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
