// The launch screen over the boot picture and the launch effect, at the three phone widths.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/NamedImageCache.h"
#include "kit/media/AudioSession.h"
#include "kit/media/Player.h"
#include "kit/net/ImageCache.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "shell/XQEffectViewController.h"
#include "shell/XQLaunchViewController.h"
#include "tests/support/AppTestHome.h"
#include "tests/support/PlaceholderPixels.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

struct Phone {
    const char* name;
    kit::Size size;
    double scale;
};
const std::vector<Phone> kPhones = {{"320", {320, 568}, 2}, {"375", {375, 667}, 2}, {"414", {414, 736}, 3}};

class LaunchScreensTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        home_ = kiv_test::freshAppHome("launch");
    }
    void TearDown() override
    {
        for (auto& w : kit::Window::allWindows())
            w->setHidden(true);
        window_.reset();
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        VirtualClockTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // A window of the phone's size showing the screen's view, as start-up puts it on the window.
    void show(const Phone& phone, const std::shared_ptr<kit::ViewController>& screen)
    {
        kit::Screen::configureMain(phone.size, phone.scale);
        window_ = kit::Window::create(kit::Screen::mainScreen().bounds());
        window_->setRootViewController(kit::create<kit::ViewController>());
        window_->makeKeyAndVisible();
        auto view = screen->view();
        view->setFrame(window_->bounds());
        window_->addSubview(view);
        runUntilIdle();
    }

    std::string shot(const std::string& name) { return std::string(SHELL_SHOTS_DIR) + "/" + name + ".png"; }

    // What the layer shows now: its animated values while an animation runs, else its own.
    static double shownOpacity(const kit::Layer& layer)
    {
        auto presented = layer.presentationLayer();
        return presented ? presented->opacity() : layer.opacity();
    }
    static std::shared_ptr<kit::Image> shownContents(const kit::Layer& layer)
    {
        auto presented = layer.presentationLayer();
        return presented ? presented->contents() : layer.contents();
    }

    std::shared_ptr<kit::Window> window_;
    std::filesystem::path home_;
};

// The white band with the logo under its top and the slogan over its bottom, the grey picture area
// (no picture on disk) stretched to the width and 596/414 of it high on the band, and the skip
// button 40 below the top and 20 in from the right, its number in theme colour inside its right
// edge, its touch area 20 larger on every side.
TEST_F(LaunchScreensTest, TheLaunchScreenFollowsTheMetricsOfEachScreen)
{
    struct Expected {
        kit::Size button;
        double band, font, gap, inset;
    };
    const std::vector<Expected> expected = {
        {{45, 25}, 115, 12, 5, 22}, {{45, 25}, 127, 12, 5, 28}, {{60, 33}, 140, 15, 9, 25}};
    for (size_t i = 0; i < kPhones.size(); ++i) {
        const auto& phone = kPhones[i];
        const auto& e = expected[i];
        SCOPED_TRACE(phone.name);
        auto screen = kit::create<XQLaunchViewController>();
        show(phone, screen);
        const double w = phone.size.width, h = phone.size.height;

        auto band = screen->bottomView()->frame();
        EXPECT_EQ(band, (kit::Rect{0, h - e.band, w, e.band}));
        EXPECT_EQ(screen->bottomView()->backgroundColor(), kit::Color::whiteColor());
        auto picture = screen->imageView()->frame();
        EXPECT_DOUBLE_EQ(picture.width(), w);
        EXPECT_DOUBLE_EQ(picture.height(), w * 596 / 414);
        EXPECT_DOUBLE_EQ(picture.maxY(), band.minY());
        auto button = screen->skipButton()->frame();
        EXPECT_EQ(button, (kit::Rect{w - 20 - e.button.width, 40, e.button.width, e.button.height}));
        EXPECT_EQ(screen->skipButton()->enlargedRect(),
                  (kit::Rect{-20, -20, e.button.width + 40, e.button.height + 40}));
        EXPECT_EQ(screen->skipButton()->titleForState(kit::ControlState::normal), std::optional<std::string>("跳过"));
        EXPECT_EQ(screen->skipButton()->titleLabel()->font(), XQTheme::fontMedium(e.font));
        EXPECT_DOUBLE_EQ(screen->skipButton()->layer().cornerRadius(), 1.0);
        EXPECT_TRUE(screen->skipButton()->clipsToBounds());
        EXPECT_EQ(screen->skipButton()->backgroundColor(), kit::Color::fromWhite(0, 0.6));
        EXPECT_EQ(screen->clockLabel()->font(), XQTheme::fontMedium(e.font));
        EXPECT_EQ(screen->clockLabel()->textColor(), kit::Color::fromRGB255(1, 194, 195));
        EXPECT_DOUBLE_EQ(screen->clockLabel()->frame().maxX(), e.button.width - e.gap);
        auto logo = screen->logoView()->frame();
        ASSERT_TRUE(screen->logoView()->image());
        EXPECT_DOUBLE_EQ(logo.minY(), e.inset);
        EXPECT_DOUBLE_EQ(logo.midX(), w / 2);
        auto slogan = screen->sloganView()->frame();
        ASSERT_TRUE(screen->sloganView()->image());
        EXPECT_DOUBLE_EQ(slogan.maxY(), e.band - e.inset);
        EXPECT_DOUBLE_EQ(slogan.midX(), w / 2);

        const std::string path = shot("launch-" + std::string(phone.name));
        ASSERT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << "a named picture is missing";
        screen->view()->removeFromSuperview();
    }
}

TEST_F(LaunchScreensTest, TheLogoSitsAtTheOffsetOfTheScreensPixelSize)
{
    const std::vector<std::pair<kit::Size, double>> cases = {
        {{640, 960}, 60}, {{750, 1334}, 120}, {{1242, 2208}, 137}, {{640, 1136}, 90}, {{1080, 1920}, 90}};
    for (auto [pixels, top] : cases)
        EXPECT_EQ(XQEffectViewController::logoTopForPixelSize(pixels), top) << pixels.width << "x" << pixels.height;
}

// The logo flickers through its ten frames once over 2 s and holds the first; the slogan fades in
// over 1.5 s; the sound (ambient, volume 0.3) starts 1.1 s in. Screenshots of the frames at each
// width.
TEST_F(LaunchScreensTest, TheEffectFlickersTheLogoFadesTheSloganAndPlaysTheSound)
{
    // (time, picture the logo shows)
    const std::vector<std::pair<double, const char*>> frames = {
        {0.1, "applogo1"},  {0.32, "applogo2"}, {0.4, "applogo1"},  {0.47, "applogo2"},
        {0.6, "applogo1"},  {0.82, "applogo2"}, {0.87, "applogo1"}, {1.0, "applogo3"},
        {1.12, "applogo4"}, {1.5, "applogo1"},  {2.5, "applogo1"}};
    for (const auto& phone : kPhones) {
        SCOPED_TRACE(phone.name);
        auto effect = kit::create<XQEffectViewController>();
        show(phone, effect);
        auto logo = effect->imageView();
        EXPECT_EQ(logo->frame().size, (kit::Size{158, 150}));
        EXPECT_DOUBLE_EQ(logo->frame().midX(), phone.size.width / 2);
        // On screen the slogan starts nearly invisible and fades in (its model value is already 1).
        EXPECT_LT(shownOpacity(effect->sloganImageView()->layer()), 0.05);
        EXPECT_EQ(kit::media::AudioSession::sharedInstance().category(), kit::media::AudioSession::Category::ambient);
        ASSERT_TRUE(effect->player()) << "the sound ships with the program";
        EXPECT_FLOAT_EQ(effect->player()->volume(), 0.3f);
        EXPECT_EQ(effect->player()->rate(), 0);

        double now = 0;
        for (auto [time, name] : frames) {
            advance(time - now);
            now = time;
            auto shown = shownContents(logo->layer());
            EXPECT_EQ(shown, kit::Image::named(name)) << "at " << time << " s";
            if (time == 1.12)
                EXPECT_EQ(effect->player()->rate(), 1) << "the sound has started";
            if (time == 0.32 || time == 1.0 || time == 1.12 || time == 2.5) {
                char file[64];
                std::snprintf(file, sizeof file, "effect-%s-%.2f", phone.name, time);
                ASSERT_TRUE(kit::testing::screenshot(window_, shot(file)));
                EXPECT_EQ(kiv::test::placeholderPixels(shot(file)), 0);
            }
        }
        EXPECT_DOUBLE_EQ(shownOpacity(effect->sloganImageView()->layer()), 1.0);
        effect->stopAnimation();
        EXPECT_TRUE(kit::animationKeys(logo->layer()).empty());
        effect->view()->removeFromSuperview();
    }
}

// The program draws the effect's pictures on threads of its own while it launches. Drawn there
// they are the pictures the main thread draws, pixel for pixel; the view that loads meanwhile waits
// for them and shows those very pictures; work dropped unrun does not hold the view.
TEST_F(LaunchScreensTest, PicturesDrawnAheadOnOtherThreadsAreTheOnesTheEffectShows)
{
    const std::vector<std::string> names{"applogo1", "applogo2", "applogo3", "applogo4", "slogan"};
    kit::Image::clearNamedCache();
    std::vector<std::string> drawnHere;
    for (const auto& name : names)
        drawnHere.push_back(kit::Image::named(name)->pngData());
    kit::Image::clearNamedCache();

    auto work = XQEffectViewController::drawPicturesAhead();
    ASSERT_EQ(work.size(), 2u);
    std::vector<std::thread> threads;
    for (auto& part : work)
        threads.emplace_back(std::move(part));
    auto effect = kit::create<XQEffectViewController>();
    show(kPhones[1], effect);
    for (auto& thread : threads)
        thread.join();
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(kit::isNamedImageCached(names[i])) << names[i];
        EXPECT_EQ(kit::Image::named(names[i])->pngData(), drawnHere[i])
            << names[i] << " differs from the main thread's";
    }
    EXPECT_EQ(effect->imagesArray().front(), kit::Image::named("applogo1"));
    EXPECT_EQ(effect->sloganImageView()->image(), kit::Image::named("slogan"));
    effect->view()->removeFromSuperview();

    kit::Image::clearNamedCache();
    (void)XQEffectViewController::drawPicturesAhead(); // dropped unrun
    auto another = kit::create<XQEffectViewController>();
    show(kPhones[1], another);
    EXPECT_TRUE(kit::isNamedImageCached("slogan"));
    another->view()->removeFromSuperview();
}

// The boot picture is read and decoded off the main thread. Read ahead (start-up starts the read
// before it builds the root), the screen shows it as it loads, the disk tier's very picture, so its
// first frame has it; read by the screen itself, the screen loads without it (nothing decoded
// inside the call) while its picture view waits, and the picture comes on a later turn, unless the
// screen went or its view was given a picture meanwhile.
TEST_F(LaunchScreensTest, TheBootPictureIsReadOffTheMainThread)
{
    const std::string key = "http://127.0.0.1:9/boot-picture.jpg";
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    ASSERT_TRUE(cache.store(kit::Image::withColor(kit::Color::fromRGB255(200, 40, 90), {6, 4}, 1), "", key, true));
    cache.clearMemory();
    const auto onDisk = cache.imageFromDisk(key, kit::net::ImageCache::KeepInMemory::no);
    ASSERT_TRUE(onDisk);
    const auto before = XQDefaultModel::sharedInstance().iniModel();
    auto config = std::make_shared<ATInitModel>();
    config->bootAnimation = key;
    XQDefaultModel::sharedInstance().setIniModel(config);
    const auto other = kit::Image::withColor(kit::Color::whiteColor(), {2, 2}, 1);

    enum class Then { nothing, screenGoes, givenAPicture };
    struct Case {
        const char* name;
        bool readAhead;
        Then then;
    };
    const std::vector<Case> cases = {
        {"read ahead", true, Then::nothing},
        {"read by the screen", false, Then::nothing},
        {"screen gone before the read ended", false, Then::screenGoes},
        {"view given a picture meanwhile", false, Then::givenAPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = kit::create<XQLaunchViewController>();
        if (c.readAhead) {
            screen->setBootPictureAhead(XQLaunchViewController::readBootPictureAhead(key));
        }
        (void)screen->view();
        auto picture = screen->imageView();
        if (c.readAhead) {
            ASSERT_TRUE(picture->image()) << "shown as the screen loads";
            EXPECT_FALSE(picture->isAwaitingPicture());
            EXPECT_EQ(picture->image()->pixelVector(), onDisk->pixelVector());
            continue;
        }
        EXPECT_FALSE(picture->image()) << "nothing read or decoded inside the call";
        EXPECT_TRUE(picture->isAwaitingPicture());
        std::weak_ptr<kit::ImageView> weakPicture = picture;
        if (c.then == Then::screenGoes) {
            screen.reset();
            picture.reset();
        }
        if (c.then == Then::givenAPicture)
            picture->setImage(other);
        kit::dispatch::drainBackground();
        runUntilIdle();
        if (c.then == Then::screenGoes) {
            EXPECT_TRUE(weakPicture.expired());
            continue;
        }
        EXPECT_FALSE(picture->isAwaitingPicture());
        if (c.then == Then::givenAPicture) {
            EXPECT_EQ(picture->image(), other);
            continue;
        }
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(picture->image()->pixelVector(), onDisk->pixelVector());
    }

    // A read ahead that has not begun (still queued behind other background work) is done by the
    // screen as it loads rather than waited for: the same picture in the first frame, and the
    // background read, when it comes to it, finds it done and reads nothing again.
    {
        auto notBegun = std::make_shared<XQLaunchViewController::BootPictureRead>(
            key, kit::net::ImageLoader::shared().imageCachePointer());
        auto screen = kit::create<XQLaunchViewController>();
        screen->setBootPictureAhead(notBegun);
        (void)screen->view();
        auto shown = screen->imageView()->image();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(screen->imageView()->isAwaitingPicture());
        EXPECT_EQ(shown->pixelVector(), onDisk->pixelVector());
        EXPECT_EQ(notBegun->picture(), shown);
    }

    // A key without a picture on disk: the read gives none and the view waits no more.
    config = std::make_shared<ATInitModel>();
    config->bootAnimation = "http://127.0.0.1:9/no-such-picture.jpg";
    XQDefaultModel::sharedInstance().setIniModel(config);
    auto screen = kit::create<XQLaunchViewController>();
    (void)screen->view();
    kit::dispatch::drainBackground();
    runUntilIdle();
    EXPECT_FALSE(screen->imageView()->image());
    EXPECT_FALSE(screen->imageView()->isAwaitingPicture());
    XQDefaultModel::sharedInstance().setIniModel(before);
}

} // namespace
