/*
 * Checks paths and drawing by painting into small in-memory contexts and reading single pixels or
 * ink bounds back from the picture. Coordinates are given in points, and the context's scale turns
 * them into pixels, so scale 1 is used where the two should coincide. Probe points lie well inside
 * or outside each shape, which keeps smoothed edges out of exact colour comparisons. The later
 * tests cover how pictures are placed, stretched, tiled, tinted and handed over, and end with
 * emoji in text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphicsTestSupport.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"

using namespace kit;
using test::colorAtPoint;

namespace {

// A picture of w x h pixels with a distinct colour in each of its nine 3 x 3-pixel cells? No: a
// 9 x 9 pixel picture whose 3-pixel border is red and whose middle 3 x 3 is blue, at scale 1.
ImagePtr ninePatchSource()
{
    // Blue is painted over red, so the order of the two fills matters: pixels 3 to 5 each way end
    // up blue, the rest stay red.
    ImageContext context({9, 9}, false, 1);
    context.canvas().fill(Color::redColor());
    context.canvas().fillRect({3, 3, 3, 3}, Color::blueColor());
    return context.image();
}

} // namespace

TEST(Path, ShapesBoundsAndContainment)
{
    // Curve bounds are computed in floating point, so each side is compared with a small
    // tolerance; the label tells which shape failed.
    auto expectBounds = [](const Path& path, const Rect& expected, const char* what) {
        Rect b = path.bounds();
        EXPECT_NEAR(b.x(), expected.x(), 1e-6) << what;
        EXPECT_NEAR(b.y(), expected.y(), 1e-6) << what;
        EXPECT_NEAR(b.width(), expected.width(), 1e-6) << what;
        EXPECT_NEAR(b.height(), expected.height(), 1e-6) << what;
    };
    expectBounds(Path::ovalInRect({10, 20, 30, 40}), {10, 20, 30, 40}, "oval");
    expectBounds(Path::roundedRect({0, 0, 50, 20}, 8), {0, 0, 50, 20}, "rounded rect");
    // A quarter circle clockwise on screen from 3 o'clock to 6 o'clock.
    expectBounds(Path::arc({0, 0}, 10, 0, kPi / 2, true), {0, 0, 10, 10}, "quarter arc");
    // The other way round is three quarters.
    expectBounds(Path::arc({0, 0}, 10, 0, kPi / 2, false), {-10, -10, 20, 20}, "three-quarter arc");
    Path quad;
    quad.moveTo({0, 0});
    // At the middle of the curve y is 2 x 0.25 x 20 = 10. The bounds follow the curve itself and
    // do not stretch to the control point at 20.
    quad.quadCurveTo({10, 20}, {20, 0});
    expectBounds(quad, {0, 0, 20, 10}, "quadratic curve peaks at half the control height");
    EXPECT_TRUE(Path().bounds().isNull());

    Path rounded = Path::roundedRect({0, 0, 40, 40}, CornerRadii{10, 0, 0, 0});
    // The corner's circle is centred at (10, 10) with radius 10. The point (1, 1) is about 12.7
    // away from that centre, so it falls outside.
    EXPECT_FALSE(rounded.contains({1, 1})) << "rounded corner";
    EXPECT_TRUE(rounded.contains({39, 1})) << "square corner";
    // This form takes a set of corners and one radius pair, and the corners not named stay square.
    Path some = Path::roundedRect({0, 0, 40, 40}, cornerBottomRight, {10, 10});
    EXPECT_TRUE(some.contains({1, 1}));
    EXPECT_FALSE(some.contains({39, 39}));
    EXPECT_EQ(Path::rect({0, 0, 2, 2}).transformed(AffineTransform::makeScale(2, 3)).bounds(), (Rect{0, 0, 4, 6}));
}

TEST(Canvas, FillsStrokesAndEvenOddHoles)
{
    ImageContext context({40, 40}, false, 2);
    Canvas& c = context.canvas();
    EXPECT_EQ(context.pixelWidth(), 80);

    Path ring = Path::rect({0, 0, 20, 20});
    // The second rect becomes another outline of the same path. Whether it cuts a hole depends
    // only on the fill rule used later.
    ring.addRect({5, 5, 10, 10});
    c.fillPath(ring, Color::redColor(), FillRule::evenOdd);
    c.fillPath(Path::rect({20, 0, 20, 20}), Color::greenColor());

    StrokeStyle dashed;
    dashed.width = 2;
    // The pattern starts at the line's start: on from 0 to 4, off from 4 to 8, which is why x 2 is
    // painted and x 6 is not.
    dashed.dash = {4, 4};
    Path line;
    line.moveTo({0, 30});
    line.lineTo({40, 30});
    c.strokePath(line, Color::blueColor(), dashed);

    ImagePtr image = context.image();
    EXPECT_EQ(colorAtPoint(*image, 2, 2), Color::redColor());
    EXPECT_TRUE(colorAtPoint(*image, 10, 10).isClear()) << "even-odd leaves the hole";
    EXPECT_EQ(colorAtPoint(*image, 30, 10), Color::greenColor());
    EXPECT_EQ(colorAtPoint(*image, 2, 30), Color::blueColor()) << "dash on";
    EXPECT_TRUE(colorAtPoint(*image, 6, 30).isClear()) << "dash off";
    EXPECT_TRUE(colorAtPoint(*image, 2, 32).isClear()) << "a 2-point line covers 29..31";

    // The same ring with the non-zero rule (both rects wound the same way) is solid.
    ImageContext solid({20, 20}, false, 1);
    solid.canvas().fillPath(ring, Color::redColor(), FillRule::nonZero);
    EXPECT_EQ(solid.image()->pixelColor(10, 10), Color::redColor());
    EXPECT_TRUE(ring.contains({2, 2}, FillRule::evenOdd));
    // The middle lies inside both rects. Two crossings are even, so this rule puts it outside,
    // while a winding count of two is not zero and puts it inside.
    EXPECT_FALSE(ring.contains({10, 10}, FillRule::evenOdd));
    EXPECT_TRUE(ring.contains({10, 10}, FillRule::nonZero));
}

TEST(Canvas, RoundedClipTransformsAndState)
{
    ImageContext context({40, 40}, false, 2);
    Canvas& c = context.canvas();
    // The context starts with its scale as the transform, so callers draw in points and never
    // multiply by 2 themselves.
    EXPECT_EQ(c.currentTransform(), AffineTransform::makeScale(2, 2));
    EXPECT_EQ(c.clipBoundingBox(), (Rect{0, 0, 40, 40}));

    c.save();
    // The first and last radii belong to the top-left and bottom-left corners; the corner checks
    // below depend on that order.
    CornerRadii radii{10, 0, 0, 10};
    c.clip(Path::roundedRect({0, 0, 40, 40}, radii));
    // The clip was set before this move and stays where it is on the picture. Seen from the moved
    // axes it begins 10 points further left, hence x -10 in the next check.
    c.translate(10, 0);
    EXPECT_EQ(c.clipBoundingBox(), (Rect{-10, 0, 40, 40})) << "the clip box is in user space";
    c.setAlpha(0.5);
    c.fill(Color::blueColor());
    // Brings back the alpha and the transform held at save(), and undoes both the move and the
    // 0.5.
    c.restore();
    EXPECT_EQ(c.alpha(), 1);
    EXPECT_EQ(c.currentTransform(), AffineTransform::makeScale(2, 2));

    ImagePtr image = context.image();
    EXPECT_TRUE(colorAtPoint(*image, 1, 1).isClear()) << "top-left corner rounded";
    EXPECT_TRUE(colorAtPoint(*image, 1, 39).isClear()) << "bottom-left corner rounded";
    EXPECT_TRUE(colorAtPoint(*image, 39, 1).isClose(Color::blueColor().withAlpha(0.5))) << "top-right corner square";
    EXPECT_TRUE(colorAtPoint(*image, 20, 20).isClose(Color::blueColor().withAlpha(0.5)));

    // An unbalanced restore is ignored.
    c.restore();
    // The only save() was already matched, so there is nothing to go back to and the 2x starting
    // transform must remain.
    EXPECT_EQ(c.currentTransform(), AffineTransform::makeScale(2, 2));

    // A rotated square: the transform reaches the pixels.
    ImageContext turned({40, 40}, false, 1);
    // Moving first puts the origin at (20, 20), so the turn is about the middle of the picture.
    // Turning first would send the move along the turned axes.
    turned.canvas().translate(20, 20);
    turned.canvas().rotate(kPi / 4);
    turned.canvas().fillRect({-10, -10, 20, 20}, Color::redColor());
    ImagePtr diamond = turned.image();
    // Half the diagonal of a 20-point square is about 14.1, so the top corner is near y 5.9 and
    // (20, 8) lies inside. The point (8, 8) is 12 away on both axes, 24 in all, and lies outside
    // the diamond.
    EXPECT_EQ(diamond->pixelColor(20, 8), Color::redColor()) << "a corner points up";
    EXPECT_TRUE(diamond->pixelColor(8, 8).isClear());
}

TEST(Canvas, GradientsAndShadows)
{
    ImageContext context({100, 10}, false, 1);
    context.canvas().drawLinearGradient({{0, Color::blackColor()}, {1, Color::whiteColor()}}, {0, 0}, {100, 0});
    ImagePtr ramp = context.image();
    // Colour is taken near the middle of a pixel: the first is at about 0.005 of the ramp, the
    // last at 0.995, so neither is held to pure black or white.
    EXPECT_LT(ramp->pixelColor(0, 5).red, 0.02);
    EXPECT_NEAR(ramp->pixelColor(50, 5).red, 0.5, 0.02);
    EXPECT_GT(ramp->pixelColor(99, 5).red, 0.98);

    ImageContext radial({20, 20}, false, 1);
    radial.canvas().drawRadialGradient({{0, Color::redColor()}, {1, Color::blueColor()}}, {10, 10}, 0, {10, 10}, 10);
    // The end circle has radius 10, while the corner pixel is over 13 from the centre and gets no
    // colour.
    EXPECT_GT(radial.image()->pixelColor(10, 10).red, 0.9);
    EXPECT_TRUE(radial.image()->pixelColor(0, 0).isClear()) << "nothing past the end without the option";

    // A shadow offset down-right under an opaque square.
    ImageContext shadowed({40, 40}, false, 1);
    Shadow shadow;
    shadow.offset = {6, 6};
    shadow.blur = 0;
    shadow.color = Color::blackColor();
    // The shadow is drawing state: it has to be set before the fill it should apply to.
    shadowed.canvas().setShadow(shadow);
    shadowed.canvas().fillRect({5, 5, 20, 20}, Color::redColor());
    ImagePtr withShadow = shadowed.image();
    EXPECT_EQ(withShadow->pixelColor(15, 15), Color::redColor());
    // The square covers 5 to 25 and its shadow 11 to 31. At 28 there is shadow only, while at 15
    // both are present and the square lies on top.
    EXPECT_EQ(withShadow->pixelColor(28, 28), Color::blackColor()) << "shadow under the offset area";
    EXPECT_TRUE(withShadow->pixelColor(2, 2).isClear());

    // A blurred shadow fades out.
    ImageContext soft({60, 60}, false, 1);
    shadow.blur = 8;
    shadow.offset = {0, 0};
    soft.canvas().setShadow(shadow);
    soft.canvas().fillRect({20, 20, 20, 20}, Color::whiteColor());
    ImagePtr softImage = soft.image();
    // The square's left edge is at 20, so the probes are about 2 and 15 pixels outside it. Alpha
    // is compared because only the shadow reaches there.
    double nearEdge = softImage->pixelColor(18, 30).alpha, farOut = softImage->pixelColor(5, 30).alpha;
    EXPECT_GT(nearEdge, 0.1);
    EXPECT_LT(farOut, nearEdge);
}

TEST(Canvas, ImagesInRectsWithBlendModes)
{
    ImagePtr red = Image::withColor(Color::redColor(), {10, 10}, 2);

    // Stretched into a rect: it covers exactly that rect.
    ImageContext context({40, 40}, false, 2);
    context.canvas().drawImage(*red, {10, 5, 20, 10});
    ImagePtr placed = context.image();
    Rect ink = test::inkBounds(*placed);
    EXPECT_EQ(ink, (Rect{20, 10, 40, 20})) << "pixels of the rect (10, 5, 20, 10) at 2x";

    // Alpha, destination-in (shape), overlay and multiply.
    ImageContext blend({10, 10}, false, 1);
    Canvas& c = blend.canvas();
    c.fill(Color::whiteColor());
    c.drawImage(*red, {0, 0, 10, 10}, BlendMode::normal, 0.5);
    // Half red over white gives (1, 0.5, 0.5). An 8-bit channel cannot hold 0.5 exactly, so the
    // comparison is a close one.
    EXPECT_TRUE(blend.image()->pixelColor(5, 5).isClose(Color(1, 0.5, 0.5, 1)));

    ImageContext shaped({10, 10}, false, 1);
    shaped.canvas().fill(Color::fromHex(0x01C2C3));
    ImagePtr dot = [] {
        ImageContext d({10, 10}, false, 1);
        d.canvas().fillEllipse({0, 0, 10, 10}, Color::blackColor());
        return d.image();
    }();
    // Destination-in keeps what is already in the context, weighted by the new picture's alpha.
    // The dot's black never shows; only its shape counts.
    shaped.canvas().drawImage(*dot, {0, 0, 10, 10}, BlendMode::destinationIn);
    ImagePtr shape = shaped.image();
    EXPECT_EQ(shape->pixelColor(5, 5), Color::fromHex(0x01C2C3)) << "colour kept inside the shape";
    EXPECT_TRUE(shape->pixelColor(0, 0).isClear()) << "cleared outside it";

    ImageContext multiplied({4, 4}, false, 1);
    multiplied.canvas().fill(Color(0.5, 1, 1, 1));
    multiplied.canvas().drawImage(*Image::withColor(Color(1, 0.5, 1, 1), {4, 4}), {0, 0, 4, 4}, BlendMode::multiply);
    // Each channel is a product: 0.5 x 1, 1 x 0.5 and 1 x 1.
    EXPECT_TRUE(multiplied.image()->pixelColor(1, 1).isClose(Color(0.5, 0.5, 1, 1)));

    ImageContext overlaid({4, 4}, false, 1);
    overlaid.canvas().fill(Color::fromWhite(0.25));
    overlaid.canvas().drawImage(*Image::withColor(Color::fromWhite(0.5), {4, 4}), {0, 0, 4, 4}, BlendMode::overlay);
    // For a base below one half, overlay gives 2 x base x top: 2 x 0.25 x 0.5 = 0.25, the base
    // unchanged. The tolerance of three steps in 255 takes up rounding.
    EXPECT_TRUE(overlaid.image()->pixelColor(1, 1).isClose(Color::fromWhite(0.25), 3.0 / 255))
        << "overlay of mid grey keeps a dark base";

    ImageContext atop({4, 4}, false, 1);
    atop.canvas().fillRect({0, 0, 2, 4}, Color::blueColor());
    // Source-atop paints only where something is already there, so red replaces the blue in the
    // two left columns and the empty right half stays clear.
    atop.canvas().drawImage(*Image::withColor(Color::redColor(), {4, 4}), {0, 0, 4, 4}, BlendMode::sourceAtop);
    EXPECT_EQ(atop.image()->pixelColor(0, 0), Color::redColor());
    EXPECT_TRUE(atop.image()->pixelColor(3, 0).isClear());

    // A template drawn with a tint takes the tint in the shape only.
    ImageContext tinted({10, 10}, false, 1);
    // The dot is black, so green in its middle shows that a template lends only its shape.
    tinted.canvas().drawImageTinted(*dot->withRenderingMode(ImageRenderingMode::alwaysTemplate), {0, 0, 10, 10},
                                    Color::greenColor());
    EXPECT_EQ(tinted.image()->pixelColor(5, 5), Color::greenColor());
    EXPECT_TRUE(tinted.image()->pixelColor(0, 0).isClear());
}

TEST(Canvas, PicturesLandWhereContentModesPlaceThem)
{
    // A 20 x 10 point picture (red left half, blue right half) in a 40 x 40 box that clips, drawn
    // into the rect the platform's content mode gives.
    ImagePtr picture = [] {
        ImageContext c({20, 10}, false, 2);
        c.canvas().fillRect({0, 0, 10, 10}, Color::redColor());
        c.canvas().fillRect({10, 0, 10, 10}, Color::blueColor());
        return c.image();
    }();
    // The rect may reach beyond the 40 x 40 box; the ink is the part of it that lies inside.
    struct Case {
        const char* mode;
        Rect rect;      // where the mode puts the picture
        Rect inkPoints; // what shows inside the clipping box
    };
    // The rects are worked out by hand. Fit scales by the smaller of 40/20 and 40/10, so 2, giving
    // 40 x 20 at y 10. Fill takes the larger, 4, giving 80 x 40 at x -20 and losing 20 points on
    // each side.
    const Case cases[] = {
        {"scaleToFill", {0, 0, 40, 40}, {0, 0, 40, 40}},       {"scaleAspectFit", {0, 10, 40, 20}, {0, 10, 40, 20}},
        {"scaleAspectFill", {-20, 0, 80, 40}, {0, 0, 40, 40}}, {"center", {10, 15, 20, 10}, {10, 15, 20, 10}},
        {"topLeft", {0, 0, 20, 10}, {0, 0, 20, 10}},           {"bottomRight", {20, 30, 20, 10}, {20, 30, 20, 10}},
    };
    for (const Case& c : cases) {
        ImageContext context({40, 40}, false, 2);
        context.canvas().clipToRect({0, 0, 40, 40});
        context.canvas().drawImage(*picture, c.rect);
        ImagePtr image = context.image();
        Rect ink = test::inkBounds(*image);
        EXPECT_EQ(ink,
                  (Rect{c.inkPoints.x() * 2, c.inkPoints.y() * 2, c.inkPoints.width() * 2, c.inkPoints.height() * 2}))
            << c.mode;
        // The picture's left half is red where it shows, its right half blue.
        Point left{std::max(c.rect.x(), 0.0) + 1, c.inkPoints.midY()};
        // The probes sit one point inside the visible edges. For scaleAspectFill the rect runs
        // from -20 to 60, so the clamps to 0 and 40 give 1 and 39, on either side of the colour
        // change at 20.
        Point right{std::min(c.rect.maxX(), 40.0) - 1, c.inkPoints.midY()};
        EXPECT_EQ(colorAtPoint(*image, left.x, left.y), Color::redColor()) << c.mode;
        EXPECT_EQ(colorAtPoint(*image, right.x, right.y), Color::blueColor()) << c.mode;
    }
}

TEST(Canvas, NinePatchKeepsItsCaps)
{
    ImagePtr source = ninePatchSource();
    for (ImageResizingMode mode : {ImageResizingMode::stretch, ImageResizingMode::tile}) {
        // The caps leave the blue 3 x 3 as the middle. Drawn at 30 x 20, that middle covers
        // columns 3 to 26 and rows 3 to 16, and the probes below test both sides of those limits.
        // It is one plain colour, so stretching and tiling must give the same picture.
        ImagePtr patch = source->resizable({3, 3, 3, 3}, mode);
        ASSERT_TRUE(patch->isResizable());
        ImageContext context({30, 20}, false, 1);
        context.canvas().drawImage(*patch, {0, 0, 30, 20});
        ImagePtr image = context.image();
        // Caps stay 3 pixels of red on every side; the middle is blue however large.
        for (int x : {0, 2, 27, 29})
            EXPECT_EQ(image->pixelColor(x, 10), Color::redColor()) << "column " << x;
        for (int y : {0, 2, 17, 19})
            EXPECT_EQ(image->pixelColor(15, y), Color::redColor()) << "row " << y;
        for (int x : {3, 15, 26})
            EXPECT_EQ(image->pixelColor(x, 10), Color::blueColor()) << "middle column " << x;
        EXPECT_EQ(image->pixelColor(15, 3), Color::blueColor());
    }

    // Caps that meet (a one-line middle, as the chat bubbles make) stretch that line only.
    ImagePtr bubble = source->resizable({4, 4, 5, 5}, ImageResizingMode::stretch);
    ImageContext wide({40, 9}, false, 1);
    // The height equals the source's, so only the width is stretched.
    wide.canvas().drawImage(*bubble, {0, 0, 40, 9});
    ImagePtr stretched = wide.image();
    EXPECT_EQ(stretched->pixelColor(0, 4), Color::redColor());
    EXPECT_EQ(stretched->pixelColor(20, 4), Color::blueColor());
    EXPECT_EQ(stretched->pixelColor(39, 4), Color::redColor());
}

TEST(Canvas, OpaqueContextsAndTiling)
{
    ImageContext opaque({4, 4}, true, 1);
    opaque.canvas().fillRect({0, 0, 2, 4}, Color::whiteColor().withAlpha(0.5));
    ImagePtr image = opaque.image();
    // An opaque context starts out black and has no alpha, so half-transparent white settles at
    // mid grey and untouched pixels read as black.
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_TRUE(image->pixelColor(0, 0).isClose(Color::fromWhite(0.5)));
    EXPECT_EQ(image->pixelColor(3, 3), Color::blackColor());

    ImagePtr tile = ninePatchSource();
    ImageContext tiled({18, 9}, false, 1);
    tiled.canvas().drawTiledImage(*tile, {0, 0, 18, 9});
    EXPECT_EQ(tiled.image()->pixelColor(4, 4), Color::blueColor());
    // The tile is 9 wide, so the second copy starts at 9 with its red border and has its blue
    // middle at 9 + 4 = 13.
    EXPECT_EQ(tiled.image()->pixelColor(13, 4), Color::blueColor());
    EXPECT_EQ(tiled.image()->pixelColor(9, 4), Color::redColor());

    // A context of no size or of an impossible size yields no picture and draws nowhere.
    for (Size size : {Size{0, 10}, Size{100000, 100000}, Size{NAN, 4}}) {
        // At scale 2 the largest size would need 200000 pixels a side, 4 x 10^10 in all. The
        // canvas must still accept calls in each of these cases, so callers need to check only the
        // picture.
        ImageContext none(size, false, 2);
        none.canvas().fill(Color::redColor());
        EXPECT_FALSE(none.image());
    }

    // Taking the picture hands over the pixels; the context then draws and yields nothing more.
    ImageContext taken({2, 2}, false, 1);
    taken.canvas().fill(Color::redColor());
    ImagePtr first = taken.image();
    taken.canvas().fillRect({0, 0, 1, 1}, Color::blueColor());
    ImagePtr last = taken.takeImage();
    ASSERT_TRUE(last);
    EXPECT_EQ(first->pixelColor(0, 0), Color::redColor()) << "an earlier picture is a copy";
    EXPECT_EQ(last->pixelColor(0, 0), Color::blueColor());
    taken.canvas().fill(Color::greenColor());
    // The canvas can still be called after the pixels are gone, but the fill must not reach the
    // picture already handed over.
    EXPECT_EQ(last->pixelColor(1, 1), Color::redColor());
    EXPECT_FALSE(taken.takeImage());
    EXPECT_FALSE(taken.image());

    ImageContext::setDefaultScale(3);
    // A scale of 0 stands for the default scale, so 2 points become 6 pixels.
    ImageContext screenScale({2, 2}, false, 0);
    EXPECT_EQ(screenScale.pixelWidth(), 6);
    // The default is shared by all contexts and outlasts this test, so it is set to 2 again for
    // those that follow.
    ImageContext::setDefaultScale(2);
}

// Text with a pictograph draws it from the colour emoji face: the shoe after the words has colours
// of its own, where a missing glyph would be a black-on-white box.
TEST(CanvasTextTest, EmojiDrawInColour)
{
    const kit::Font font = kit::Font::systemFont(17);
    for (const char* text : {"上脚很舒服\xF0\x9F\x91\x9F", "nice \xF0\x9F\x91\x9F"}) {
        SCOPED_TRACE(text);
        kit::ImageContext context({160, 30}, true, 1);
        context.canvas().fillRect({0, 0, 160, 30}, kit::Color::whiteColor());
        context.canvas().drawText(text, {2, 4}, font, kit::Color::blackColor());
        auto image = context.takeImage();
        ASSERT_TRUE(image);
        int coloured = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 160; ++x) {
                const kit::Color p = image->pixelColor(x, y);
                // Black text on white smooths into greys, whose three channels are equal. A spread
                // above 0.25 therefore marks a pixel with a colour of its own, and each such pixel
                // adds one to the count.
                const double high = std::max({p.red, p.green, p.blue}), low = std::min({p.red, p.green, p.blue});
                coloured += high - low > 0.25;
            }
        // Asking for more than 20 such pixels means that a few tinted edge pixels would not be
        // taken for an emoji.
        EXPECT_GT(coloured, 20) << "the emoji is drawn in its own colours";
    }
    // Digits and spaces keep the text face's advances: the emoji face draws pictographs only.
    for (const kit::Font& text : {font, kit::Font::boldSystemFont(17), kit::Font::named("PingFangSC-Medium", 17)})
        EXPECT_LT(kit::textSize("13800138000 12", text).width, 14 * 17 * 0.62);
}
