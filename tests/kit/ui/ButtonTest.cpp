/*
 * Checks where a button puts its title and image for given alignments and edge insets. The
 * expected places are computed from the title's measured size, so they hold whatever font the text
 * is drawn in. Image and title are laid out as one row, image first, and the insets then shift or
 * narrow each part separately. The first test runs a table of such cases, the other two cover a
 * title too wide for its room and a title pushed below its picture.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

using namespace kit;

constexpr double kWidth = 200, kHeight = 100, kImage = 20;

// The button is far larger than its 20-point image, which leaves spare room on both axes for the
// alignment to act on.
std::shared_ptr<Button> makeButton(const std::string& title)
{
    auto button = kit::create<Button>(Rect{0, 0, kWidth, kHeight});
    button->setTitle(title, ControlState::normal);
    button->setImage(Image::withColor(Color::whiteColor(), {kImage, kImage}), ControlState::normal);
    return button;
}

// Title and image edge insets shrink the rectangle each is laid out in; the content alignment then
// applies within it. `tw` and `th` are the title's measured size.
TEST(ButtonTest, EdgeInsetsShrinkTheRectTheContentIsAlignedIn)
{
    using H = ContentHorizontalAlignment;
    using V = ContentVerticalAlignment;
    using Place = std::function<Point(double tw, double th)>;
    // The expected origins are functions because the title's size is known only once a button has
    // been laid out. Insets are given as top, left, bottom, right.
    struct Case {
        const char* name;
        H h;
        V v;
        EdgeInsets content, title, image;
        Place titleAt, imageAt;
    };
    const Case cases[] = {
        {"centred, no insets",
         H::center,
         V::center,
         {},
         {},
         {},
         [](double tw, double th) {
             // The row is kImage + tw wide and is centred as a whole. A title 40 wide gives (200 -
             // 20 - 40) / 2 = 70 for the image and 90 for the title.
             return Point{(kWidth - kImage - tw) / 2 + kImage, (kHeight - th) / 2};
         },
         [](double tw, double) {
             return Point{(kWidth - kImage - tw) / 2, (kHeight - kImage) / 2};
         }},
        // Half of (left - right) and half of (top - bottom): a title pushed down by 43 moves 21.5.
        {"centred title moves by half the insets",
         H::center,
         V::center,
         {},
         {43, -22, 0, 0},
         {},
         [](double tw, double th) {
             return Point{(kWidth - kImage - tw) / 2 + kImage - 11, (kHeight - th) / 2 + 21.5};
         },
         [](double tw, double) {
             return Point{(kWidth - kImage - tw) / 2, (kHeight - kImage) / 2};
         }},
        {"centred image moves by half the insets",
         H::center,
         V::center,
         {},
         {},
         {-13, 8, 0, 0},
         [](double tw, double th) {
             return Point{(kWidth - kImage - tw) / 2 + kImage, (kHeight - th) / 2};
         },
         [](double tw, double) {
             // Only the image moves: (8 - 0) / 2 = 4 to the right and (-13 - 0) / 2 = 6.5 up. The
             // title keeps its place in the row.
             return Point{(kWidth - kImage - tw) / 2 + 4, (kHeight - kImage) / 2 - 6.5};
         }},
        {"equal opposite insets keep a centred title in place",
         H::center,
         V::center,
         {},
         {6, 10, 6, 10},
         {},
         [](double tw, double th) {
             return Point{(kWidth - kImage - tw) / 2 + kImage, (kHeight - th) / 2};
         },
         [](double tw, double) {
             return Point{(kWidth - kImage - tw) / 2, (kHeight - kImage) / 2};
         }},
        {"negative right inset moves a centred image right",
         H::center,
         V::center,
         {},
         {},
         {0, 0, 0, -20},
         [](double tw, double th) {
             return Point{(kWidth - kImage - tw) / 2 + kImage, (kHeight - th) / 2};
         },
         [](double tw, double) {
             // Half of (0 - -20) is 10, so a negative inset widens the rectangle on that side and
             // draws the content towards it.
             return Point{(kWidth - kImage - tw) / 2 + 10, (kHeight - kImage) / 2};
         }},
        {"left and top take the left and top insets whole",
         H::left,
         V::top,
         {},
         {5, 7, 3, 2},
         {1, 2, 4, 6},
         [](double, double) {
             // The title still starts after the image's 20 points, so its left inset of 7 puts it
             // at 27. The image's own insets do not push the title.
             return Point{kImage + 7, 5};
         },
         [](double, double) {
             return Point{2, 1};
         }},
        {"right and bottom take the right and bottom insets whole",
         H::right,
         V::bottom,
         {},
         {5, 7, 3, 2},
         {1, 2, 4, 6},
         [](double tw, double th) {
             return Point{kWidth - 2 - tw, kHeight - 3 - th};
         },
         [](double tw, double) {
             // The image leaves room for the title's width but not for the title's right inset:
             // its right edge is at 200 - 6 - tw.
             return Point{kWidth - 6 - tw - kImage, kHeight - 4 - kImage};
         }},
        {"title insets add to the content insets",
         H::center,
         V::center,
         {10, 10, 10, 30},
         {0, 20, 8, 0},
         {},
         [](double tw, double th) {
             // The content insets leave 160 points starting at x = 10, and the row is centred in
             // those. The title's own insets then add 20 / 2 = 10 across and -8 / 2 = -4 down. The
             // content's equal top and bottom insets cancel out.
             return Point{10 + (kWidth - 40 - kImage - tw) / 2 + kImage + 10, (kHeight - th) / 2 - 4};
         },
         [](double tw, double) {
             return Point{10 + (kWidth - 40 - kImage - tw) / 2, (kHeight - kImage) / 2};
         }},
    };
    for (const auto& c : cases) {
        auto button = makeButton("关注");
        button->setContentHorizontalAlignment(c.h);
        button->setContentVerticalAlignment(c.v);
        button->setContentEdgeInsets(c.content);
        button->setTitleEdgeInsets(c.title);
        button->setImageEdgeInsets(c.image);
        button->layoutIfNeeded();
        // Measured on the laid-out label, then compared with its frame width below, which shows
        // that the title was not cut in any of these cases.
        Size t = button->titleLabel()->intrinsicContentSize();
        ASSERT_GT(t.width, 0) << c.name;
        Rect title = button->titleLabel()->frame();
        Rect image = button->imageView()->frame();
        Point titleAt = c.titleAt(t.width, t.height), imageAt = c.imageAt(t.width, t.height);
        EXPECT_NEAR(title.x(), titleAt.x, 1e-9) << c.name;
        EXPECT_NEAR(title.y(), titleAt.y, 1e-9) << c.name;
        EXPECT_NEAR(title.width(), t.width, 1e-9) << c.name;
        EXPECT_NEAR(image.x(), imageAt.x, 1e-9) << c.name;
        EXPECT_NEAR(image.y(), imageAt.y, 1e-9) << c.name;
        EXPECT_EQ(image.size, (Size{kImage, kImage})) << c.name;
    }
}

// A title wider than its inset rectangle (less the image) is cut to fit, and still centred in it.
TEST(ButtonTest, TitleIsCutToItsInsetRect)
{
    auto button = makeButton("一个放不下的很长很长很长很长很长很长的标题");
    button->setTitleEdgeInsets({0, 60, 0, 20});
    button->layoutIfNeeded();
    // The room is 200 - 80 - 20 = 100 points. The title has to be wider than that, or the width
    // check below would say nothing about cutting.
    ASSERT_GT(button->titleLabel()->intrinsicContentSize().width, kWidth - 80 - kImage);
    Rect title = button->titleLabel()->frame();
    EXPECT_NEAR(title.width(), kWidth - 80 - kImage, 1e-9);
    EXPECT_NEAR(title.x(), 60 + kImage, 1e-9);
    // The image is centred with the title as far as it fits the uninset rectangle.
    EXPECT_NEAR(button->imageView()->frame().x(), 0, 1e-9);
}

// A picture as wide as its button with the title moved under it (title insets: down by more than
// the picture, left by its width): both are centred on the button, whatever the title's width.
TEST(ButtonTest, TitleMovedUnderAPictureAsWideAsTheButtonIsCentredUnderIt)
{
    for (const char* text : {"QQ", "微博", "朋友圈", "微信好友"}) {
        SCOPED_TRACE(text);
        auto button = create<Button>(Rect{0, 0, 50, 70});
        button->setImage(Image::withColor(Color::blackColor(), {50, 50}, 2), ControlState::normal);
        button->setTitle(text, ControlState::normal);
        button->titleLabel()->setFont(Font::systemFont(12));
        // With a 50-point picture in a 50-point button, the title's centre is (50 - 50 - tw) / 2 +
        // 50 - 25 + tw / 2 = 25, so tw drops out.
        button->setTitleEdgeInsets({60, -50, 0, 0});
        button->setImageEdgeInsets({-15, 0, 0, 0});
        button->layoutIfNeeded();
        EXPECT_NEAR(button->imageView()->frame().midX(), 25, 1e-9);
        EXPECT_NEAR(button->titleLabel()->frame().midX(), 25, 0.5);
        // The picture's top is at (70 - 50) / 2 - 7.5 = 2.5, and the title is pushed down by 60 /
        // 2 = 30 from its centred place.
        EXPECT_GT(button->titleLabel()->frame().y(), button->imageView()->frame().y() + 40);
    }
}

} // namespace
