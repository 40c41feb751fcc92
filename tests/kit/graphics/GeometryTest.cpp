/*
 * Checks rectangle, affine and 3D transform arithmetic, then colour parsing, blending and pixel
 * packing, against results worked out by hand. The tests share no state, so their order does not
 * matter. Values that follow from plain arithmetic on small numbers are compared exactly, while
 * those that pass through trigonometry, division or 8-bit rounding get a tolerance. Several checks
 * run an operation and then its inverse, so a mistake in either direction shows.
 */
#include <gtest/gtest.h>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

using namespace kit;

namespace {

// Compares the four fields with a tolerance, because a rotation by kPi / 2 leaves tiny remainders
// where exact arithmetic would give 0, and operator== would then fail.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

} // namespace

TEST(Geometry, RectHelpersFollowThePlatformRules)
{
    Rect r{10, 20, 100, 50};
    EXPECT_EQ(r.minX(), 10);
    EXPECT_EQ(r.midX(), 60);
    EXPECT_EQ(r.maxY(), 70);
    EXPECT_EQ(r.insetBy(10, 5), (Rect{20, 25, 80, 40}));
    // Taking 60 from both sides of a width of 100 would leave -20, which must not come back as a
    // negative or standardised size.
    EXPECT_TRUE(r.insetBy(60, 0).isNull()) << "an inset past the middle gives the null rect";
    EXPECT_EQ(r.offsetBy(-10, 5), (Rect{0, 25, 100, 50}));
    // The insets are top, left, bottom, right: x = 10 + 2, y = 20 + 1, width = 100 - 2 - 4 = 94,
    // height = 50 - 1 - 3 = 46.
    EXPECT_EQ(r.inset(EdgeInsets{1, 2, 3, 4}), (Rect{12, 21, 94, 46}));

    // A negative size is standardised by every helper.
    Rect negative{110, 70, -100, -50};
    // The origin moves by the negative size: 110 - 100 = 10 and 70 - 50 = 20, with the size made
    // positive.
    EXPECT_EQ(negative.standardized(), r);
    EXPECT_EQ(negative.minX(), 10);
    EXPECT_TRUE(negative.contains(Point{10, 20}));

    // Contains is half-open.
    EXPECT_TRUE(r.contains(Point{10, 20}));
    EXPECT_FALSE(r.contains(Point{110, 20}));
    EXPECT_FALSE(r.contains(Point{10, 70}));
    EXPECT_TRUE(r.contains(Rect{20, 30, 10, 10}));
    // Starts inside, but its right edge is at 20 + 100 = 120, past the outer edge at 110.
    EXPECT_FALSE(r.contains(Rect{20, 30, 100, 10}));

    // Union ignores the null rect; intersection of apart rects is null; touching ones give zero size.
    EXPECT_EQ(r.unionWith(Rect::null()), r);
    EXPECT_EQ(Rect::null().unionWith(r), r);
    EXPECT_EQ(r.unionWith(Rect{0, 0, 5, 5}), (Rect{0, 0, 110, 70}));
    EXPECT_EQ(r.intersection(Rect{50, 50, 100, 100}), (Rect{50, 50, 60, 20}));
    EXPECT_TRUE(r.intersection(Rect{200, 200, 1, 1}).isNull());
    // Both share the edge x = 110, so the result has width 0: empty but not null, and intersects()
    // still says no.
    Rect touching = r.intersection(Rect{110, 20, 10, 10});
    EXPECT_FALSE(touching.isNull());
    EXPECT_TRUE(touching.isEmpty());
    EXPECT_FALSE(r.intersects(Rect{110, 20, 10, 10}));

    // Edges are rounded outwards, not the size: left 0.5 to 0, top 1.2 to 1, right 10.6 to 11,
    // bottom 4.5 to 5, hence a height of 5 - 1 = 4.
    EXPECT_EQ((Rect{0.5, 1.2, 10.1, 3.3}).integral(), (Rect{0, 1, 11, 4}));
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE((Rect{0, 0, 0, 10}).isEmpty());
    EXPECT_FALSE(Rect::zero().isNull());
}

TEST(Geometry, AffineTransformsComposeInThePlatformOrder)
{
    // translate then scale (the platform's CGAffineTransformScale(translation)): the scale applies
    // first to a point, then the translation.
    AffineTransform t = AffineTransform::makeTranslation(10, 20).scaled(2, 3);
    // (1, 1) is scaled to (2, 3) and then moved to (12, 23). The opposite order would give (22,
    // 63).
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 23}));
    // concat: first this, then the argument.
    AffineTransform u = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeTranslation(10, 20));
    EXPECT_EQ(u.apply(Point{1, 1}), (Point{12, 23}));

    AffineTransform r = AffineTransform::makeRotation(kPi / 2);
    Point p = r.apply(Point{1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12) << "positive angles turn clockwise on a y-down screen";

    // The scale is uneven and follows a rotation, so an inverse that mixed up the order or the
    // off-diagonal entries would not bring the point back.
    AffineTransform m = AffineTransform::makeTranslation(5, -7).rotated(0.3).scaled(2, 0.5);
    Point q = m.inverted().apply(m.apply(Point{3, 4}));
    EXPECT_NEAR(q.x, 3, 1e-9);
    EXPECT_NEAR(q.y, 4, 1e-9);
    // A zero scale flattens x and has no inverse; inverted() then returns the transform unchanged
    // instead of dividing by a zero determinant.
    AffineTransform singular = AffineTransform::makeScale(0, 1);
    EXPECT_EQ(singular.inverted(), singular);

    // A transformed rect is the box around its turned corners: (x, y) goes to (-y, x), so x runs
    // from -20 to 0 and y from 0 to 10.
    expectRect(r.apply(Rect{0, 0, 10, 20}), Rect{-20, 0, 20, 10});
    EXPECT_EQ(AffineTransform::makeScale(2, 2).apply(Size{3, 4}), (Size{6, 8}));
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
}

TEST(Geometry, Transform3DSubsetMatchesTheAffineTransform)
{
    Transform3D t = Transform3D::makeTranslation(10, 20, 0).rotated(kPi / 4).scaled(2, 2, 1);
    AffineTransform a = AffineTransform::makeTranslation(10, 20).rotated(kPi / 4).scaled(2, 2);
    EXPECT_TRUE(t.isAffine());
    AffineTransform converted = t.affine();
    for (double value : {converted.a - a.a, converted.b - a.b, converted.c - a.c, converted.d - a.d,
                         converted.tx - a.tx, converted.ty - a.ty})
        EXPECT_NEAR(value, 0, 1e-12);
    EXPECT_EQ(Transform3D::fromAffine(a).affine(), a);
    // Scaling z leaves the plane's x and y alone, yet a 2D transform cannot carry it, so it does
    // not count as affine.
    EXPECT_FALSE(Transform3D::makeScale(1, 1, 2).isAffine());
    EXPECT_TRUE(Transform3D::identity().concat(Transform3D::identity()).isIdentity());
}

TEST(Color, HexTextAndComponents)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> rgba;
    };
    // Six digits get alpha FF, eight carry alpha last, and three are doubled digit by digit.
    // Surrounding blanks and a leading # or 0x are accepted, while five or seven digits, a non-hex
    // letter or empty text give no colour.
    const Case cases[] = {
        {"#FF4455", 0xFF4455FF},   {" ff4455\n", 0xFF4455FF}, {"01C2C3", 0x01C2C3FF},  {"0x15151A", 0x15151AFF},
        {"#fff", 0xFFFFFFFF},      {"#FF445580", 0xFF445580}, {"12345", std::nullopt}, {"#1234567", std::nullopt},
        {"#GG0000", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto color = Color::fromHexString(c.text);
        // Stops the test on a mismatch, so that *c.rgba below is read only when a value is
        // expected.
        ASSERT_EQ(color.has_value(), c.rgba.has_value()) << c.text;
        if (color) {
            EXPECT_EQ(color->rgbaHex(), *c.rgba) << c.text;
        }
    }
    EXPECT_EQ(Color::fromHexStringOr("nope", Color::whiteColor()), Color::whiteColor());

    // Bits above 0xFFFFFF are ignored.
    EXPECT_EQ(Color::fromHex(0x1FF4455), Color::fromRGB255(255, 68, 85));
    Color theme = Color::fromHex(0x01C2C3);
    EXPECT_DOUBLE_EQ(theme.green, 194 / 255.0);
    EXPECT_EQ(Color::fromHex(0x01C2C3, 0.5).alpha, 0.5);
    EXPECT_EQ(theme.withAlpha(0.25).alpha, 0.25);
    EXPECT_EQ(Color::fromWhite(0.5).red, 0.5);
    EXPECT_EQ(theme.hexString(), "#01C2C3");
    EXPECT_EQ(Color(2, -1, 0.5, 1).red, 1) << "components are clamped";
}

TEST(Color, BlendingAndPremultipliedPixels)
{
    // Half of red plus the remaining half of blue gives (0.5, 0, 0.5), and the opaque backdrop
    // keeps the alpha at 1.
    Color over = Color::redColor().withAlpha(0.5).blendedOver(Color::blueColor());
    EXPECT_TRUE(over.isClose(Color(0.5, 0, 0.5, 1)));
    EXPECT_EQ(Color::clearColor().blendedOver(Color::greenColor()), Color::greenColor());
    EXPECT_EQ(Color::whiteColor().blendedOver(Color::blackColor()), Color::whiteColor());
    EXPECT_TRUE(Color::blackColor().interpolated(Color::whiteColor(), 0.25).isClose(Color::fromWhite(0.25)));

    Color c = Color::fromRGB255(200, 100, 50, 0.5);
    uint32_t p = c.premultipliedARGB32();
    // Alpha 0.5 * 255 = 127.5 is rounded up to 128, and red is stored already multiplied: 200 *
    // 0.5 = 100.
    EXPECT_EQ(p >> 24, 128u);
    EXPECT_EQ((p >> 16) & 0xff, 100u);
    // The 8-bit product loses detail: stored red 100 at alpha 128 reads back as about 199, not
    // 200, hence the tolerance.
    EXPECT_TRUE(Color::fromPremultipliedARGB32(p).isClose(c, 3.0 / 255));

    double h, s, b;
    Color::fromHSB(0.5, 0.5, 0.8).getHSB(h, s, b);
    EXPECT_NEAR(h, 0.5, 1e-9);
    EXPECT_NEAR(s, 0.5, 1e-9);
    EXPECT_NEAR(b, 0.8, 1e-9);
}
