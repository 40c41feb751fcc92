#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <cstring>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Application.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/ImageDisplay.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/TextLayer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {
namespace {

const Color kWhite = Color::whiteColor();
const Color kRed = Color::redColor();
const Color kGreen = Color::greenColor();
const Color kBlue = Color::blueColor();

// A white root of the given size, drawn at 2x.
struct Scene {
    std::shared_ptr<View> root;
    RenderSurface surface;

    explicit Scene(Size size = {100, 100}) : root(View::create({{0, 0}, size})), surface(size, 2)
    {
        root->setBackgroundColor(kWhite);
    }
    Color at(double x, double y)
    {
        surface.render(*root);
        return surface.colorAt({x, y});
    }
};

#define EXPECT_COLOR(actual, expected)                                                                                 \
    EXPECT_TRUE((actual).isClose((expected), 3.0 / 255.0))                                                             \
        << "got " << (actual).hexString() << " want " << (expected).hexString()

TEST(Render, RoundedClippedBorderedHalfTransparentViewComposes)
{
    Scene s;
    auto card = View::create({10, 10, 60, 60});
    card->setBackgroundColor(kRed);
    card->setAlpha(0.5);
    card->layer().setCornerRadius(15);
    card->setClipsToBounds(true);
    card->layer().setBorderWidth(4);
    card->layer().setBorderColor(kBlue);
    auto inner = View::create({30, 30, 60, 60}); // reaches past the card's edges
    inner->setBackgroundColor(kGreen);
    card->addSubview(inner);
    s.root->addSubview(card);

    struct Sample {
        Point p;
        Color expected;
        const char* what;
    };
    const Color halfRed{1, 0.5, 0.5}, halfBlue{0.5, 0.5, 1}, halfGreen{0.5, 1, 0.5};
    const Sample samples[] = {
        {{11, 11}, kWhite, "outside the rounded corner"},
        {{40, 12}, halfBlue, "top border"},
        {{68, 30}, halfBlue, "right border, above the green subview"},
        {{68, 60}, halfBlue, "right border is drawn over the subview"},
        {{25, 25}, halfRed, "background at half alpha"},
        {{50, 50}, halfGreen, "subview composited in the same group"},
        {{80, 80}, kWhite, "subview clipped by the card"},
        {{90, 20}, kWhite, "outside"},
    };
    s.surface.render(*s.root);
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.what);
        EXPECT_COLOR(s.surface.colorAt(sample.p), sample.expected);
    }
}

TEST(Render, HiddenTransformedShadowedAndMaskedLayers)
{
    Scene s;
    auto hidden = View::create({0, 0, 100, 100});
    hidden->setBackgroundColor(kRed);
    hidden->setHidden(true);
    s.root->addSubview(hidden);

    // A 40x10 bar turned a quarter about its centre (50, 20): covers x 45..55, y 0..40.
    auto bar = View::create({30, 15, 40, 10});
    bar->setBackgroundColor(kBlue);
    bar->setTransform(AffineTransform::makeRotation(kPi / 2));
    s.root->addSubview(bar);

    // A hard shadow (radius 0) 5 points down and right of a green square.
    auto shadowed = View::create({10, 60, 20, 20});
    shadowed->setBackgroundColor(kGreen);
    shadowed->layer().setShadowOpacity(1);
    shadowed->layer().setShadowRadius(0);
    shadowed->layer().setShadowOffset({5, 5});
    s.root->addSubview(shadowed);

    // A red square masked to its left half.
    auto masked = View::create({60, 60, 30, 30});
    masked->setBackgroundColor(kRed);
    auto mask = Layer::create();
    mask->setFrame({0, 0, 15, 30});
    mask->setBackgroundColor(Color::blackColor());
    masked->layer().setMask(mask);
    s.root->addSubview(masked);

    s.surface.render(*s.root);
    EXPECT_COLOR(s.surface.colorAt({5, 5}), kWhite);
    EXPECT_COLOR(s.surface.colorAt({50, 35}), kBlue);
    EXPECT_COLOR(s.surface.colorAt({35, 20}), kWhite);
    EXPECT_COLOR(s.surface.colorAt({20, 70}), kGreen);
    EXPECT_COLOR(s.surface.colorAt({33, 83}), Color::blackColor());
    EXPECT_COLOR(s.surface.colorAt({12, 83}), kWhite);
    EXPECT_COLOR(s.surface.colorAt({65, 75}), kRed);
    EXPECT_COLOR(s.surface.colorAt({85, 75}), kWhite);
}

TEST(Render, BlurredShadowFollowsTheShadowPath)
{
    Scene s;
    auto v = View::create({20, 20, 40, 40});
    v->layer().setShadowOpacity(0.5);
    v->layer().setShadowRadius(4);
    v->layer().setShadowOffset({0, 0});
    v->layer().setShadowPath(std::make_shared<const Path>(Path::rect({0, 0, 40, 40})));
    s.root->addSubview(v);
    s.surface.render(*s.root);
    // Deep inside: half black; on the edge about half of that; far away nothing.
    EXPECT_COLOR(s.surface.colorAt({40, 40}), Color::fromWhite(0.5));
    Color edge = s.surface.colorAt({20, 40});
    EXPECT_GT(edge.red, 0.6);
    EXPECT_LT(edge.red, 0.9);
    EXPECT_COLOR(s.surface.colorAt({5, 40}), kWhite);
}

// An image of 20x10 points at 2x: left half red, right half blue.
std::shared_ptr<Image> halfAndHalf()
{
    std::vector<uint32_t> pixels(40 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            pixels[y * 40 + x] = (x < 20 ? kRed : kBlue).premultipliedARGB32();
    return Image::fromPixels(40, 20, std::move(pixels), 2);
}

TEST(Render, ContentModesPlaceTheImageAsThePlatformDoes)
{
    struct Case {
        ContentMode mode;
        std::vector<std::pair<Point, Color>> samples;
    };
    // The image view is 40x40 at (0,0); the image 20x10 points.
    const Case cases[] = {
        {ContentMode::scaleToFill, {{{5, 2}, kRed}, {{35, 38}, kBlue}}},
        {ContentMode::redraw, {{{5, 2}, kRed}, {{35, 38}, kBlue}}},
        {ContentMode::scaleAspectFit, {{{5, 5}, kWhite}, {{5, 20}, kRed}, {{35, 20}, kBlue}, {{35, 35}, kWhite}}},
        {ContentMode::scaleAspectFill, {{{2, 2}, kRed}, {{18, 38}, kRed}, {{22, 2}, kBlue}, {{38, 38}, kBlue}}},
        {ContentMode::center, {{{12, 20}, kRed}, {{28, 20}, kBlue}, {{5, 20}, kWhite}, {{20, 12}, kWhite}}},
        {ContentMode::top, {{{12, 5}, kRed}, {{28, 5}, kBlue}, {{12, 20}, kWhite}}},
        {ContentMode::bottom, {{{12, 35}, kRed}, {{12, 20}, kWhite}}},
        {ContentMode::left, {{{2, 20}, kRed}, {{18, 20}, kBlue}, {{25, 20}, kWhite}}},
        {ContentMode::right, {{{22, 20}, kRed}, {{38, 20}, kBlue}, {{15, 20}, kWhite}}},
        {ContentMode::topLeft, {{{2, 2}, kRed}, {{18, 2}, kBlue}, {{2, 12}, kWhite}}},
        {ContentMode::topRight, {{{22, 2}, kRed}, {{18, 2}, kWhite}}},
        {ContentMode::bottomLeft, {{{2, 38}, kRed}, {{2, 28}, kWhite}}},
        {ContentMode::bottomRight, {{{38, 38}, kBlue}, {{38, 28}, kWhite}}},
    };
    auto image = halfAndHalf();
    for (const auto& c : cases) {
        Scene s({40, 40});
        auto view = ImageView::create({0, 0, 40, 40});
        view->setImage(image);
        view->setContentMode(c.mode);
        view->setClipsToBounds(true);
        s.root->addSubview(view);
        s.surface.render(*s.root);
        for (const auto& [point, color] : c.samples) {
            SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " at " << point.x << "," << point.y);
            EXPECT_COLOR(s.surface.colorAt(point), color);
        }
    }
}

TEST(Render, AspectFillOverflowsWithoutClipping)
{
    Scene s({80, 40});
    auto view = ImageView::create({20, 0, 40, 40});
    view->setImage(halfAndHalf());
    view->setContentMode(ContentMode::scaleAspectFill);
    s.root->addSubview(view);
    s.surface.render(*s.root);
    EXPECT_COLOR(s.surface.colorAt({5, 20}), kRed);
    EXPECT_COLOR(s.surface.colorAt({75, 20}), kBlue);
}

TEST(Render, ShapeGradientAndTextLayers)
{
    Scene s;
    // A ring stroked only along its first half (clockwise from 3 o'clock: the lower half on screen).
    auto ring = ShapeLayer::create();
    ring->setFrame({0, 0, 100, 100});
    ring->setPath(Path::arc({25, 25}, 20, 0, 2 * kPi, true));
    ring->setFillColor(Color::clearColor());
    ring->setStrokeColor(kBlue);
    ring->setLineWidth(4);
    ring->setStrokeEnd(0.5);
    s.root->layer().addSublayer(ring);

    auto gradient = GradientLayer::create();
    gradient->setFrame({60, 0, 40, 100});
    gradient->setColors({kRed, kBlue});
    s.root->layer().addSublayer(gradient);

    // An even-odd square with a hole.
    auto frameShape = ShapeLayer::create();
    frameShape->setFrame({0, 60, 40, 40});
    Path p = Path::rect({0, 0, 40, 40});
    p.addRect({10, 10, 20, 20});
    frameShape->setPath(p);
    frameShape->setFillRule(FillRule::evenOdd);
    frameShape->setFillColor(kGreen);
    s.root->layer().addSublayer(frameShape);

    s.surface.render(*s.root);
    EXPECT_COLOR(s.surface.colorAt({25, 45}), kBlue) << "bottom of the ring is stroked";
    EXPECT_COLOR(s.surface.colorAt({25, 5}), kWhite) << "top of the ring is not";
    EXPECT_COLOR(s.surface.colorAt({80, 0.2}), kRed);
    EXPECT_COLOR(s.surface.colorAt({80, 99.8}), kBlue);
    Color middle = s.surface.colorAt({80, 50});
    EXPECT_NEAR(middle.red, 0.5, 0.03);
    EXPECT_NEAR(middle.blue, 0.5, 0.03);
    EXPECT_COLOR(s.surface.colorAt({5, 65}), kGreen);
    EXPECT_COLOR(s.surface.colorAt({20, 80}), kWhite) << "even-odd hole";

    // Text layers draw from the top in their foreground colour.
    Scene t({100, 40});
    auto text = TextLayer::create();
    text->setFrame({0, 0, 100, 40});
    text->setString("HHHH");
    text->setFontSize(20);
    text->setForegroundColor(kRed);
    t.root->layer().addSublayer(text);
    t.surface.render(*t.root);
    int redInTop = 0, redInBottom = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (t.surface.pixelColor(x, y).isClose(kRed, 0.1))
                (y < 40 ? redInTop : redInBottom)++;
    EXPECT_GT(redInTop, 100);
    EXPECT_EQ(redInBottom, 0);
}

// A test double for the animation system: shows every layer at a fixed opacity.
class FixedOpacityHook : public LayerAnimationHook {
public:
    bool running = true;
    bool hasRunningAnimations(const Layer&) const override { return running; }
    void applyPresentationValues(const Layer&, Layer& presentation, double) override
    {
        presentation.setValueForKeyPath("opacity", 0.5);
        presentation.setValueForKeyPath("transform.translation.x", 10.0);
    }
};

TEST(Render, PresentationValuesDrawWhileTheModelKeepsItsOwn)
{
    Scene s;
    auto v = View::create({0, 0, 20, 20});
    v->setBackgroundColor(kRed);
    s.root->addSubview(v);
    auto hook = std::make_shared<FixedOpacityHook>();
    v->layer().setAnimationHook(hook);

    ASSERT_NE(v->layer().presentationLayer(), nullptr);
    EXPECT_EQ(v->layer().presentationLayer()->opacity(), 0.5);
    EXPECT_EQ(v->alpha(), 1.0);
    s.surface.render(*s.root);
    EXPECT_COLOR(s.surface.colorAt({5, 5}), kWhite) << "moved 10 points right";
    EXPECT_COLOR(s.surface.colorAt({25, 5}), (Color{1, 0.5, 0.5}));

    hook->running = false;
    EXPECT_EQ(v->layer().presentationLayer(), nullptr);
    s.surface.render(*s.root);
    EXPECT_COLOR(s.surface.colorAt({5, 5}), kRed);
}

// A surface made on memory prepared ahead (its pages touched on another thread, stopped wherever it
// is when the surface takes the memory) starts clear and draws what a surface made without it
// draws; memory prepared for another size is not used, and a second preparation replaces the first.
TEST(Render, ASurfaceOnMemoryPreparedAheadStartsClearAndDrawsTheSame)
{
    auto renderSceneAheadTest = [](RenderSurface& surface) {
        auto root = View::create({0, 0, 120, 90});
        root->setBackgroundColor(kWhite);
        auto card = View::create({10, 10, 60, 40});
        card->setBackgroundColor(kRed);
        card->setAlpha(0.5);
        card->layer().setCornerRadius(8);
        root->addSubview(card);
        surface.render(*root, kBlue);
    };
    auto isClearAheadTest = [](const RenderSurface& surface) {
        for (int y = 0; y < surface.pixelHeight(); ++y) {
            const uint8_t* row = surface.data() + static_cast<ptrdiff_t>(y) * surface.stride();
            if (std::any_of(row, row + surface.pixelWidth() * 4, [](uint8_t b) { return b != 0; }))
                return false;
        }
        return true;
    };
    struct Case {
        const char* what;
        Size prepared;
        bool secondPreparation;
    };
    const Case cases[] = {
        {"prepared for this size", {120, 90}, false},
        {"prepared for another size", {90, 120}, false},
        {"prepared twice", {120, 90}, true},
    };
    RenderSurface plain({120, 90}, 2);
    renderSceneAheadTest(plain);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSurface::prepareAhead(c.prepared, 2);
        if (c.secondPreparation)
            RenderSurface::prepareAhead(c.prepared, 2);
        RenderSurface surface({120, 90}, 2);
        ASSERT_EQ(surface.stride(), plain.stride());
        EXPECT_TRUE(isClearAheadTest(surface));
        renderSceneAheadTest(surface);
        for (int y = 0; y < plain.pixelHeight(); ++y) {
            const ptrdiff_t offset = static_cast<ptrdiff_t>(y) * plain.stride();
            ASSERT_EQ(std::memcmp(surface.data() + offset, plain.data() + offset, size_t(plain.pixelWidth()) * 4), 0)
                << "row " << y;
        }
    }
    // A surface of the other size takes what was prepared for it, and starts clear too.
    RenderSurface::prepareAhead({90, 120}, 2);
    RenderSurface other({90, 120}, 2);
    EXPECT_TRUE(isClearAheadTest(other));
}

TEST(LayerKeyPaths, ReadAndWriteTheAnimatableValues)
{
    auto layer = ShapeLayer::create();
    layer->setFrame({0, 0, 10, 10});
    EXPECT_TRUE(layer->setValueForKeyPath("transform.scale", 2.0));
    EXPECT_TRUE(layer->setValueForKeyPath("transform.rotation.z", kPi / 2));
    EXPECT_NEAR(std::get<double>(layer->valueForKeyPath("transform.scale")), 2.0, 1e-9);
    EXPECT_NEAR(std::get<double>(layer->valueForKeyPath("transform.rotation")), kPi / 2, 1e-9);
    EXPECT_TRUE(layer->setValueForKeyPath("position.x", 40.0));
    EXPECT_EQ(layer->position(), Point(40, 5));
    EXPECT_TRUE(layer->setValueForKeyPath("strokeEnd", 0.25));
    EXPECT_EQ(layer->strokeEnd(), 0.25);
    EXPECT_TRUE(layer->setValueForKeyPath("backgroundColor", kRed));
    EXPECT_EQ(layer->backgroundColor(), kRed);
    EXPECT_FALSE(layer->setValueForKeyPath("opacity", kRed)) << "wrong value kind";
    EXPECT_FALSE(layer->setValueForKeyPath("noSuchKey", 1.0));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(layer->valueForKeyPath("noSuchKey")));
}

// Counts its drawing passes.
class CountingView : public View {
public:
    using View::View;
    int draws = 0;

protected:
    void draw(Canvas& canvas, const Rect& rect) override
    {
        ++draws;
        canvas.fillRect(rect.insetBy(5, 5), kBlue);
    }
};

TEST(Render, DrawingIsKeptUntilMarkedAndTheTreeSaysWhenToRedraw)
{
    Scene s;
    auto v = kit::create<CountingView>(Rect{0, 0, 40, 40});
    s.root->addSubview(v);
    s.surface.render(*s.root);
    EXPECT_EQ(v->draws, 1);
    EXPECT_FALSE(s.root->layer().needsRedraw());
    EXPECT_COLOR(s.surface.colorAt({20, 20}), kBlue);
    EXPECT_COLOR(s.surface.colorAt({2, 2}), kWhite);

    v->setCenter({30, 30}); // moving keeps the drawing
    EXPECT_TRUE(s.root->layer().needsRedraw());
    s.surface.render(*s.root);
    EXPECT_EQ(v->draws, 1);
    EXPECT_COLOR(s.surface.colorAt({40, 40}), kBlue);

    v->setNeedsDisplay();
    s.surface.render(*s.root);
    EXPECT_EQ(v->draws, 2);
    v->setFrame({0, 0, 60, 60}); // resizing redraws
    s.surface.render(*s.root);
    EXPECT_EQ(v->draws, 3);
    EXPECT_COLOR(s.surface.colorAt({50, 50}), kBlue);
}

TEST(Snapshot, ViewSubtreeAtTheRequestedScale)
{
    auto root = View::create({0, 0, 100, 100});
    auto card = View::create({50, 50, 30, 20});
    card->setBackgroundColor(kRed);
    auto dot = View::create({10, 5, 10, 10});
    dot->setBackgroundColor(kBlue);
    card->addSubview(dot);
    root->addSubview(card);

    auto image = snapshotView(*card, false, 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 90);
    EXPECT_EQ(image->pixelHeight(), 60);
    EXPECT_EQ(image->size(), Size(30, 20));
    EXPECT_COLOR(image->pixelColor(3, 3), kRed);
    EXPECT_COLOR(image->pixelColor(45, 30), kBlue);

    // The default scale is the screen's; an opaque snapshot starts black under clear areas.
    auto plain = View::create({0, 0, 10, 10});
    auto opaque = snapshotView(*plain, true);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->scale(), Screen::mainScreen().scale());
    EXPECT_COLOR(opaque->pixelColor(1, 1), Color::blackColor());
    EXPECT_EQ(snapshotView(*View::create()), nullptr) << "an empty view gives no picture";
}

TEST(ScreenPresets, NamesAndSizes)
{
    struct Case {
        const char* name;
        Size size;
        double scale;
    };
    const Case cases[] = {
        {"320x480@2", {320, 480}, 2},
        {"320x568@2", {320, 568}, 2},
        {"375x667@2", {375, 667}, 2},
        {"414x736@3", {414, 736}, 3},
    };
    for (const auto& c : cases) {
        auto preset = Screen::presetNamed(c.name);
        ASSERT_TRUE(preset.has_value()) << c.name;
        Screen::configureMain(*preset);
        EXPECT_EQ(Screen::mainScreen().bounds(), Rect({0, 0}, c.size));
        EXPECT_EQ(Screen::mainScreen().scale(), c.scale);
        EXPECT_EQ(Screen::mainScreen().pixelSize(), c.size * c.scale);
        EXPECT_EQ(Screen::nameOf(*preset), c.name);
        EXPECT_EQ(ImageContext::defaultScale(), c.scale);
    }
    EXPECT_FALSE(Screen::presetNamed("1x1@1").has_value());
    Screen::configureMain(Screen::Preset::standard);
}

// A large picture (600 x 450 pixels) with detail everywhere and a translucent band, so that the
// filter of a strong reduction reads different pixels for every pixel it draws.
std::shared_ptr<Image> renderDetailedPicture()
{
    std::vector<uint32_t> pixels(600 * 450);
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 600; ++x) {
            uint32_t alpha = y > 300 && y < 340 ? 0x80 : 0xFF;
            auto channel = [&](int v) { return uint32_t(v & 0xFF) * alpha / 0xFF; };
            pixels[size_t(y) * 600 + size_t(x)] = alpha << 24 | channel(x * 5 + y) << 16 | channel(x ^ y) << 8 |
                                                  channel(x + y * 3);
        }
    return Image::fromPixels(600, 450, std::move(pixels));
}

// A large picture with a different colour at every pixel (a fixed sequence, so that any pixel
// sampled at another place shows) and a translucent band.
std::shared_ptr<Image> renderNoisyPicture(int width, int height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint32_t alpha = y > height / 2 && y < height / 2 + 40 ? 0x80 : 0xFF;
            const uint32_t r = (state >> 8) & 0xFF, g = (state >> 16) & 0xFF, b = (state >> 24) & 0xFF;
            pixels[size_t(y) * size_t(width) + size_t(x)] = alpha << 24 | (r * alpha / 0xFF) << 16 |
                                                            (g * alpha / 0xFF) << 8 | (b * alpha / 0xFF);
        }
    return Image::fromPixels(width, height, std::move(pixels));
}

// How many pixels of two surfaces of one size differ.
size_t renderDifferingPixels(const RenderSurface& a, const RenderSurface& b)
{
    size_t differing = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(a.data() + ptrdiff_t(y) * a.stride());
        const auto* rb = reinterpret_cast<const uint32_t*>(b.data() + ptrdiff_t(y) * b.stride());
        for (int x = 0; x < a.pixelWidth(); ++x)
            differing += ra[x] != rb[x];
    }
    return differing;
}

// A picture drawn at under half its size, whose pixels the renderer keeps from frame to frame, gives
// the very pixels of the picture drawn itself by the canvas (as the tree drawn afresh draws it): at
// whole and fractional places and sizes whose scale is no round number, in every content mode that
// scales, clipped square and round, turned, inside a translucent view, partly outside the surface,
// and again after moves by a fraction and by whole pixels, a new picture and a second view taking
// the pixels kept for the first.
TEST(Render, AReducedPictureDrawsThePixelsOfThePictureItself)
{
    struct Case {
        const char* name;
        Rect frame;
        ContentMode mode;
        bool clips;
        double cornerRadius;
        ImageOrientation orientation;
        double holderAlpha; // of the view holding the picture's view
    };
    const Case cases[] = {
        {"whole points, fill", {10, 10, 60, 45}, ContentMode::scaleToFill, false, 0, ImageOrientation::up, 1},
        {"whole points, odd scale", {11, 13, 57, 41}, ContentMode::scaleToFill, false, 0, ImageOrientation::up, 1},
        {"fractional, fill", {10.25, 7.75, 78.75, 78.75}, ContentMode::scaleToFill, false, 0, ImageOrientation::up, 1},
        {"fractional, odd fill", {9.3, 7.1, 61.7, 43.9}, ContentMode::scaleToFill, false, 0, ImageOrientation::up, 1},
        {"fractional, aspect fill clipped",
         {3.5, 9.25, 78.75, 50},
         ContentMode::scaleAspectFill,
         true,
         0,
         ImageOrientation::up,
         1},
        {"fractional, aspect fill unclipped",
         {20.4, 30.2, 47.3, 29.9},
         ContentMode::scaleAspectFill,
         false,
         0,
         ImageOrientation::up,
         1},
        {"aspect fit", {0.7, 1.3, 83.3, 71.1}, ContentMode::scaleAspectFit, false, 0, ImageOrientation::up, 1},
        {"rounded clip", {6.6, 5.2, 70.9, 70.9}, ContentMode::scaleAspectFill, true, 17.3, ImageOrientation::up, 1},
        {"turned", {5.75, 4, 50, 70}, ContentMode::scaleAspectFill, true, 0, ImageOrientation::right, 1},
        {"in a translucent view",
         {8.2, 9.9, 66.6, 55.5},
         ContentMode::scaleToFill,
         false,
         0,
         ImageOrientation::up,
         0.6},
        {"partly outside", {-7.3, -5.1, 66.6, 55.5}, ContentMode::scaleToFill, false, 0, ImageOrientation::up, 1},
        // Drawn at more than half its size: not kept, drawn itself in every frame.
        {"two thirds", {4.3, 6.6, 200, 150}, ContentMode::scaleToFill, true, 0, ImageOrientation::up, 1},
    };
    const auto base = renderNoisyPicture(613, 457);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = base->withOrientation(c.orientation);
        Scene s({100, 100});
        auto holder = View::create({1, 2, 98, 97});
        holder->setAlpha(c.holderAlpha);
        s.root->addSubview(holder);
        auto view = ImageView::create(c.frame.offsetBy(-1, -2));
        view->setImage(picture);
        view->setContentMode(c.mode);
        view->setClipsToBounds(c.clips);
        view->layer().setCornerRadius(c.cornerRadius);
        holder->addSubview(view);
        RenderSurface afresh({100, 100}, 2);
        auto same = [&](RenderSurface& kept, const char* step) {
            kept.render(*s.root, kWhite);
            afresh.renderAfresh(*s.root, kWhite);
            EXPECT_EQ(renderDifferingPixels(kept, afresh), 0u) << step;
        };
        same(s.surface, "first frame");
        RenderSurface again({100, 100}, 2); // drawn whole again, from what the layer kept
        same(again, "from the kept pixels");

        view->setFrame(view->frame().offsetBy(0.25, 0.5));
        same(s.surface, "moved by a fraction");
        view->setFrame(view->frame().offsetBy(3.5, 2));
        same(s.surface, "moved by whole pixels");

        view->setImage(base->flipped(true, false)->withOrientation(c.orientation));
        same(s.surface, "another picture");

        // A frame that draws a part of the picture again: a small view over it changes colour.
        auto spot = View::create({30, 30, 7, 9});
        spot->setBackgroundColor(kRed);
        holder->addSubview(spot);
        same(s.surface, "a view over a part");
        spot->setBackgroundColor(kGreen.withAlpha(0.5));
        same(s.surface, "a part drawn again");
        spot->removeFromSuperview();
        same(s.surface, "the part uncovered");

        // The kept pixels are shared by the layers that draw the same picture at the same place:
        // a second view there takes them; at another size it draws its own.
        view->setImage(picture);
        view->setFrame(c.frame.offsetBy(-1, -2));
        same(s.surface, "back at the first place");
        auto second = ImageView::create(c.frame.offsetBy(-1, -2));
        second->setImage(picture);
        second->setContentMode(c.mode);
        second->setClipsToBounds(c.clips);
        second->layer().setCornerRadius(c.cornerRadius);
        holder->addSubview(second);
        view->setHidden(true);
        RenderSurface shared({100, 100}, 2);
        same(shared, "a second view at the same place");
        second->setFrame({c.frame.x() - 1, c.frame.y() - 2, c.frame.width() * 0.75, c.frame.height() * 0.75});
        same(shared, "the second view smaller");
    }
}

// A memory warning lets the pixels kept for reduced pictures go: the shared cache's and every
// layer's, of a layer in the drawn tree and of one in a tree no surface draws now. The frames after
// it make them again and show the pixels of the window drawn afresh, the same as before the warning.
TEST(Render, AMemoryWarningLetsTheReducedPicturesGoAndTheNextFramesAreTheSame)
{
    struct Case {
        const char* name;
        Rect frame;
        ContentMode mode;
        bool clips;
        double cornerRadius;
    };
    const Case cases[] = {
        {"fractional, fill", {10.25, 7.75, 78.75, 78.75}, ContentMode::scaleToFill, false, 0},
        {"rounded clip", {6.6, 5.2, 70.9, 70.9}, ContentMode::scaleAspectFill, true, 17.3},
        {"aspect fit", {0.7, 1.3, 83.3, 71.1}, ContentMode::scaleAspectFit, false, 0},
    };
    const auto picture = renderNoisyPicture(613, 457);
    auto showing = [&picture](const Case& c, Rect frame) {
        auto view = ImageView::create(frame);
        view->setImage(picture);
        view->setContentMode(c.mode);
        view->setClipsToBounds(c.clips);
        view->layer().setCornerRadius(c.cornerRadius);
        return view;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s({100, 100});
        s.root->addSubview(showing(c, c.frame));
        // The same picture at another place: pixels of its own.
        s.root->addSubview(showing(c, {c.frame.x() + 3.5, c.frame.y() + 20.25, c.frame.width() * 0.5,
                                       c.frame.height() * 0.5}));
        // A tree drawn once and kept, as a cell in a reuse pool keeps its layers.
        auto aside = View::create({0, 0, 100, 100});
        aside->addSubview(showing(c, c.frame.offsetBy(1, 1)));
        {
            RenderSurface once({100, 100}, 2);
            once.render(*aside, kWhite);
        }
        RenderSurface afresh({100, 100}, 2);
        auto same = [&](RenderSurface& kept, const char* step) {
            kept.render(*s.root, kWhite);
            afresh.renderAfresh(*s.root, kWhite);
            EXPECT_EQ(renderDifferingPixels(kept, afresh), 0u) << step;
        };
        same(s.surface, "before the warning");
        const auto before = s.surface.image();
        ASSERT_GE(keptReducedPictureCount(), 3u);

        Application::sharedApplication().receiveMemoryWarning();
        EXPECT_EQ(keptReducedPictureCount(), 0u);

        // Frames that draw the pictures again, in part and whole.
        auto spot = View::create({30, 30, 7, 9});
        spot->setBackgroundColor(kRed);
        s.root->addSubview(spot);
        same(s.surface, "a part drawn again");
        EXPECT_GT(keptReducedPictureCount(), 0u) << "made again";
        spot->removeFromSuperview();
        same(s.surface, "the part uncovered");
        EXPECT_EQ(s.surface.image()->pixelVector(), before->pixelVector());
        Application::sharedApplication().receiveMemoryWarning();
        RenderSurface whole({100, 100}, 2);
        same(whole, "a whole frame after the warning");
        EXPECT_EQ(whole.image()->pixelVector(), before->pixelVector());
    }
}

// A memory warning lets the recordings of delegates' drawings go where their layers are in no window
// (a cell in a reuse pool, a page taken out of its window) and keeps those in a window. Such a layer
// shown again records its drawing again, and the frames show the pixels of the window drawn afresh,
// the same as before the warning.
TEST(Render, AMemoryWarningLetsTheRecordingsOutsideWindowsGoAndTheNextFramesAreTheSame)
{
    Application::sharedApplication().receiveMemoryWarning(); // what earlier tests left in no window
    auto window = Window::create({0, 0, 100, 100});
    window->setHidden(false);
    window->setBackgroundColor(kWhite);
    auto shown = kit::create<CountingView>(Rect{10, 10, 40, 40});
    auto pooled = kit::create<CountingView>(Rect{50.5, 10.25, 40, 40});
    auto page = kit::create<CountingView>(Rect{10, 55, 40, 40});
    pooled->setAlpha(0.5);
    for (const auto& view : {shown, pooled, page})
        window->addSubview(view);
    RenderSurface surface({100, 100}, 2);
    RenderSurface afresh({100, 100}, 2);
    // Draws the frame and the window afresh, and tells which views the frame drew again.
    auto same = [&](const char* step) {
        const int before[] = {shown->draws, pooled->draws, page->draws};
        surface.render(*window, kWhite);
        const std::vector<bool> drawn = {shown->draws > before[0], pooled->draws > before[1], page->draws > before[2]};
        afresh.renderAfresh(*window, kWhite);
        EXPECT_EQ(renderDifferingPixels(surface, afresh), 0u) << step;
        return drawn;
    };
    same("all three shown");
    const auto whole = surface.image();

    // The cell goes to a pool, drawn once there; the page leaves the window.
    auto pool = View::create({0, 0, 100, 100});
    pool->addSubview(pooled);
    {
        RenderSurface once({100, 100}, 2);
        once.render(*pool, kWhite);
    }
    page->removeFromSuperview();
    same("one shown");
    const auto alone = surface.image();
    const size_t kept = keptRecordingCount();
    ASSERT_GE(kept, 3u);

    Application::sharedApplication().receiveMemoryWarning();
    EXPECT_EQ(keptRecordingCount(), kept - 2) << "the pooled cell's and the page's went";
    EXPECT_EQ(same("the frame after the warning"), std::vector<bool>({false, false, false}));
    EXPECT_EQ(surface.image()->pixelVector(), alone->pixelVector());

    window->addSubview(pooled);
    window->addSubview(page);
    EXPECT_EQ(same("shown again"), std::vector<bool>({false, true, true}))
        << "only the layers that were in no window record their drawing again";
    EXPECT_EQ(surface.image()->pixelVector(), whole->pixelVector());
    EXPECT_EQ(keptRecordingCount(), kept);
}

// A picture reduced for the view that shows it (the pixels it covers there, as an image loader
// keeps it) keeps its size in points and, placed on whole device pixels, draws the very pixels
// the full picture draws: reduced to under half (box-filtered) and to more than half (bilinear),
// stretched, fitted, filling and clipped, turned, with a translucent band.
TEST(Render, APictureReducedForItsViewDrawsThePixelsOfTheFullPicture)
{
    Screen::configureMain(Size{375, 667}, 2);
    keepPicturesReducedFrom(true);
    struct Case {
        const char* name;
        Rect frame;
        ContentMode mode;
        ImageOrientation orientation;
        int pixelWidth, pixelHeight; // of the reduced copy
    };
    const Case cases[] = {
        {"stretched, a fifth", {10, 10, 60, 45}, ContentMode::scaleToFill, ImageOrientation::up, 120, 90},
        {"filling, clipped", {0, 0, 90, 90}, ContentMode::scaleAspectFill, ImageOrientation::up, 240, 180},
        {"fitted, two thirds", {0, 0, 200, 200}, ContentMode::scaleAspectFit, ImageOrientation::up, 400, 300},
        {"stretched, turned", {5, 4, 45, 60}, ContentMode::scaleToFill, ImageOrientation::right, 90, 120},
        {"filling, turned", {20, 30, 90, 90}, ContentMode::scaleAspectFill, ImageOrientation::right, 180, 240},
    };
    const auto base = renderDetailedPicture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = base->withOrientation(c.orientation);
        Scene full({200, 200});
        auto view = ImageView::create(c.frame);
        view->setImage(picture);
        view->setContentMode(c.mode);
        view->setClipsToBounds(true);
        full.root->addSubview(view);
        full.surface.render(*full.root, kWhite);

        auto box = displayBoxOf(*view);
        ASSERT_TRUE(box.has_value());
        auto reduced = reducedForDisplay(*picture, *box);
        ASSERT_TRUE(reduced);
        EXPECT_TRUE(isReducedForDisplay(*reduced));
        EXPECT_EQ(reduced->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(reduced->pixelHeight(), c.pixelHeight);
        EXPECT_EQ(reduced->size(), picture->size());
        EXPECT_EQ(reduced->orientation(), ImageOrientation::up);
        view->setImage(reduced);
        RenderSurface shown({200, 200}, 2);
        shown.render(*full.root, kWhite);
        auto a = full.surface.image(), b = shown.image();
        ASSERT_TRUE(a && b);
        size_t differing = 0;
        for (size_t i = 0; i < a->pixelVector().size(); ++i)
            differing += a->pixelVector()[i] != b->pixelVector()[i];
        EXPECT_EQ(differing, 0u);

        // Drawn afresh, the tree shows the copy it holds, or the full picture the copy was made
        // from (kept for tests), as the full picture itself draws.
        auto source = pictureReducedFrom(*reduced);
        ASSERT_TRUE(source);
        EXPECT_EQ(&source->pixelVector(), &picture->pixelVector());
        EXPECT_EQ(source->orientation(), picture->orientation());
        RenderSurface held({200, 200}, 2), fullAfresh({200, 200}, 2);
        held.renderAfresh(*full.root, kWhite);
        fullAfresh.renderAfresh(*full.root, kWhite, RenderSurface::AfreshPictures::full);
        EXPECT_EQ(renderDifferingPixels(held, shown), 0u);
        EXPECT_EQ(renderDifferingPixels(fullAfresh, full.surface), 0u);
    }

    // Nothing to gain: a box as large as the picture, a mode that does not scale, a view turned.
    auto small = renderDetailedPicture();
    EXPECT_FALSE(isReducedForDisplay(*reducedForDisplay(*small, {600, 450, DisplayBox::Fit::stretch})));
    EXPECT_FALSE(isReducedForDisplay(*reducedForDisplay(*small, {1200, 100, DisplayBox::Fit::aspectFill})));
    EXPECT_FALSE(isReducedForDisplay(*reducedForDisplay(*small, {0, 0, DisplayBox::Fit::aspectFill})));
    auto centred = ImageView::create({0, 0, 50, 50});
    centred->setContentMode(ContentMode::center);
    EXPECT_FALSE(displayBoxOf(*centred).has_value());
    EXPECT_TRUE(displayBoxOf(*centred, ContentMode::scaleAspectFill).has_value());
    auto holder = View::create({0, 0, 100, 100});
    auto inside = ImageView::create({0, 0, 50, 50});
    holder->addSubview(inside);
    EXPECT_EQ(displayBoxOf(*inside), (DisplayBox{100, 100, DisplayBox::Fit::stretch}));
    holder->setTransform(AffineTransform::makeScale(2, 2));
    EXPECT_FALSE(displayBoxOf(*inside).has_value());
    Screen::configureMain(Screen::Preset::standard);
}

} // namespace
} // namespace kit
