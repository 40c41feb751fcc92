/*
 * Builds a phone-sized feed screen out of plain views, saves it as a PNG and checks a handful of
 * pixels; a second, tiny screen checks how a screenshot notices a drawing that went stale. Small
 * factory functions make the pictures, labels, bars and rows, and the first test stacks their
 * results in one root view. A row works out its own height, so the next row can be placed only
 * once it is built. The pixels are looked up at points taken from the factories' layout numbers,
 * so moving a view means moving its check too.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

namespace kit {
namespace {

const Color kDark = Color::fromHex(0x15151A);
const Color kTheme = Color::fromHex(0x01C2C3);
const Color kGrayText = Color::fromHex(0x7F7F8E);
const Color kLine = Color::fromHex(0xEBEBF0);
const Color kRedDot = Color::fromHex(0xFF4455);

// A made-up picture: a diagonal gradient with a pale disc, standing in for a photo.
std::shared_ptr<Image> gradientPicture(const Color& from, const Color& to, Size size)
{
    ImageContext context(size, true, 2);
    Canvas& canvas = context.canvas();
    canvas.drawLinearGradient({{0, from}, {1, to}}, {0, 0}, {size.width, size.height});
    // The ellipse's rect is centred whatever the size: 80 x 80 gives the origin 20, 24 and the
    // size 40 x 32. An avatar's middle is therefore the gradient mixed with 45% white and not
    // plain white, which the screen test relies on.
    canvas.fillEllipse({size.width * 0.25, size.height * 0.3, size.width * 0.5, size.height * 0.4},
                       Color::whiteColor().withAlpha(0.45));
    return context.image();
}

std::shared_ptr<Label> label(const std::string& text, const Font& font, const Color& color, const Rect& frame)
{
    auto l = Label::create(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    return l;
}

std::shared_ptr<View> navigationBar(double width)
{
    auto bar = View::create({0, 0, width, 64});
    bar->setBackgroundColor(kDark);
    // Keeping 90 points free on both sides leaves 195 of a width of 375, centred in the bar.
    // Title, chevron and button share the vertical centre 42: 22 + 20, 32 + 10 and 29.5 + 12.5.
    auto title = label("动态", Font::named("PingFangSC-Medium", 17), Color::whiteColor(), {90, 22, width - 180, 40});
    title->setTextAlignment(TextAlignment::center);
    bar->addSubview(title);

    auto back = ShapeLayer::create();
    back->setFrame({15, 32, 12, 20});
    Path chevron;
    chevron.moveTo({10, 1});
    chevron.lineTo({2, 10});
    chevron.lineTo({10, 19});
    back->setPath(chevron);
    // The chevron is an open path of two strokes; a fill would turn it into a triangle.
    back->setFillColor(Color::clearColor());
    back->setStrokeColor(Color::fromHex(0xC7C7D6));
    back->setLineWidth(2);
    back->setLineCap(LineCap::round);
    bar->layer().addSublayer(back);

    auto button = label("发话题", Font::named("PingFangSC-Medium", 12), kTheme, {width - 65, 29.5, 50, 25});
    button->setTextAlignment(TextAlignment::center);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(kTheme);
    button->layer().setCornerRadius(3);
    button->setClipsToBounds(true);
    bar->addSubview(button);
    return bar;
}

std::shared_ptr<View> feedRow(double y, double width, const std::string& name, const std::string& time,
                              const std::string& text, const std::vector<std::shared_ptr<Image>>& pictures,
                              const std::shared_ptr<Image>& face)
{
    auto row = View::create({0, y, width, 0});
    row->setBackgroundColor(Color::whiteColor());
    auto avatar = ImageView::create({10, 10, 38, 38});
    avatar->setImage(face);
    avatar->setContentMode(ContentMode::scaleAspectFill);
    // Half of the 38-point side makes the square a circle, and clipping cuts the picture to it.
    avatar->layer().setCornerRadius(19);
    avatar->setClipsToBounds(true);
    avatar->setAccessibilityIdentifier("avatar");
    // The avatar goes in first, because the screen test finds it as the row's subview 0.
    row->addSubview(avatar);
    row->addSubview(label(name, Font::systemFont(15), kDark, {56, 9, 200, 20}));
    row->addSubview(label(time, Font::named("PingFangSC-Light", 12), kGrayText, {56, 32, 200, 17}));

    auto content = label(text, Font::systemFont(16), kDark, {10, 58, width - 20, 0});
    // The line limit has to be set before measuring, so that the height is that of at most three
    // lines. The label was made with height 0 and gets its real frame from the result.
    content->setNumberOfLines(3);
    content->setFrame({10, 58, width - 20, content->sizeThatFits({width - 20, 0}).height});
    row->addSubview(content);

    double top = content->frame().maxY() + 10;
    // Three squares and two gaps of 5 fill the width between margins of 10. At 375 a side is (375
    // - 20 - 10) / 3 = 115, the pictures start at 10, 130 and 250, and the last ends at 365.
    // Nothing wraps, so a fourth would run off the row.
    const double side = (width - 20 - 10) / 3;
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto photo = ImageView::create({10 + i * (side + 5), top, side, side});
        photo->setImage(pictures[i]);
        photo->setContentMode(ContentMode::scaleAspectFill);
        photo->setClipsToBounds(true);
        photo->layer().setCornerRadius(4);
        row->addSubview(photo);
    }
    double height = top + (pictures.empty() ? 0 : side) + 12;
    auto line = View::create({10, height - 0.5, width - 20, 0.5});
    line->setBackgroundColor(kLine);
    row->addSubview(line);
    row->setFrame({0, y, width, height});
    return row;
}

std::shared_ptr<View> tabBar(double y, double width)
{
    auto bar = View::create({0, y, width, 49});
    bar->setBackgroundColor(Color::fromHex(0xF8F8F8));
    auto line = View::create({0, 0, width, 0.5});
    line->setBackgroundColor(Color::fromHex(0xD8D7D8));
    bar->addSubview(line);
    const char* titles[] = {"动态", "发现", "资讯", "我"};
    const double item = width / 4;
    for (int i = 0; i < 4; ++i) {
        const Color color = i == 0 ? kTheme : kGrayText;
        auto icon = ShapeLayer::create();
        icon->setFrame({item * i + item / 2 - 11, 5, 22, 22});
        icon->setPath(Path::roundedRect({1, 1, 20, 20}, 6));
        icon->setFillColor(i == 0 ? kTheme : Color::clearColor());
        icon->setStrokeColor(color);
        icon->setLineWidth(1.5);
        bar->layer().addSublayer(icon);
        auto title = label(titles[i], Font::named("PingFangSC-Regular", 10), color, {item * i, 30, item, 14});
        title->setTextAlignment(TextAlignment::center);
        bar->addSubview(title);
    }
    // The dot's middle is at item * 2.5 + 12 across and 8 down, the very point where the screen
    // test looks for red.
    auto dot = View::create({item * 2 + item / 2 + 8, 4, 8, 8});
    dot->setBackgroundColor(kRedDot);
    dot->layer().setCornerRadius(4);
    bar->addSubview(dot);
    return bar;
}

TEST(Screenshot, SampleScreenIsWrittenAndLooksRight)
{
    Screen::configureMain(Screen::Preset::standard);
    const Rect screen = Screen::mainScreen().bounds();
    auto root = View::create(screen);
    root->setBackgroundColor(Color::fromHex(0xF5F5F9));

    auto feed = View::create({0, 64, screen.width(), screen.height() - 64 - 49});
    feed->setClipsToBounds(true);
    root->addSubview(feed);
    auto faceA = gradientPicture(Color::fromHex(0xFF8A65), Color::fromHex(0x8E24AA), {80, 80});
    auto faceB = gradientPicture(Color::fromHex(0x4FC3F7), Color::fromHex(0x1A237E), {80, 80});
    auto shoe1 = gradientPicture(Color::fromHex(0xECEFF1), Color::fromHex(0x90A4AE), {200, 150});
    auto shoe2 = gradientPicture(Color::fromHex(0xFFE082), Color::fromHex(0xF4511E), {150, 200});
    auto shoe3 = gradientPicture(Color::fromHex(0xA5D6A7), Color::fromHex(0x00695C), {200, 200});
    auto first = feedRow(0, screen.width(), "球鞋控小王", "5分钟前",
                         "今天终于抢到了心心念念的新配色！上脚效果比想象中还要好，鞋面的质感非常棒，大家觉得怎么样？",
                         {shoe1, shoe2, shoe3}, faceA);
    feed->addSubview(first);
    // Placed from the frame the first row was given after measuring; the gap of 8 lets the root's
    // background through.
    auto second = feedRow(first->frame().maxY() + 8, screen.width(), "潮流研究所", "昨天 21:30",
                          "【发售提醒】本周六上午十点，限量联名款正式发售，记得定好闹钟。", {shoe3, shoe1}, faceB);
    feed->addSubview(second);

    root->addSubview(navigationBar(screen.width()));
    root->addSubview(tabBar(screen.height() - 49, screen.width()));

    const std::string path = ::testing::TempDir() + "kit_ui_sample_screen.png";
    // A file left by an earlier run could otherwise be read as this run's picture.
    std::filesystem::remove(path);
    ASSERT_TRUE(kit::testing::screenshot(root, path)) << path;
    auto shot = Image::fromFile(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelWidth(), 750);
    EXPECT_EQ(shot->pixelHeight(), 1334);

    // Takes a position in points, as the layout does, and looks up the pixel at twice that, since
    // 375 x 667 points are saved as 750 x 1334 pixels.
    auto at = [&](Point p) { return shot->pixelColor(int(p.x * 2), int(p.y * 2)); };
    EXPECT_TRUE(at({5, 5}).isClose(kDark)) << "navigation bar";
    EXPECT_TRUE(at({5, screen.height() - 5}).isClose(Color::fromHex(0xF8F8F8))) << "tab bar";
    // Avatars are round: the corner of the avatar's frame shows the row, the middle shows the face.
    Point avatarOrigin = first->subviews()[0]->convertPoint({0, 0}, nullptr);
    // The point 1, 1 lies about 25.5 from the avatar's centre at 19, 19, beyond its radius of 19,
    // so the row's white shows there.
    EXPECT_TRUE(at(avatarOrigin + Point(1, 1)).isClose(Color::whiteColor()));
    EXPECT_FALSE(at(avatarOrigin + Point(19, 19)).isClose(Color::whiteColor(), 0.1));
    const double item = screen.width() / 4;
    EXPECT_TRUE(at({item * 2.5 + 12, screen.height() - 49 + 8}).isClose(kRedDot)) << "red dot";
}

// Draws a disc in a colour it is given, but (wrongly) without asking to be drawn again: what its
// layer kept from the last frame goes stale, as a fault of a kept drawing would.
class ShotStaleDisc final : public View {
public:
    Color color = Color::redColor();

protected:
    // In a 40 x 40 view the disc is 32 wide. The colour is read at the time of drawing, so a new
    // one shows only after another draw.
    void draw(Canvas& canvas, const Rect& rect) override { canvas.fillEllipse(rect.insetBy(4, 4), color); }
};

// The three shots build on one another, as they share one root and what its layers kept. The first
// has nothing stale and writes no second file, the second follows a silent colour change and must
// fail, the third follows a request to redraw and must pass.
TEST(Screenshot, AWindowShotIsComparedWithItsTreeDrawnAfresh)
{
    Screen::configureMain(Screen::Preset::standard);
    auto root = View::create({0, 0, 60, 60});
    root->setBackgroundColor(Color::whiteColor());
    auto disc = kit::create<ShotStaleDisc>();
    disc->setFrame({10, 10, 40, 40});
    root->addSubview(disc);
    const std::string path = ::testing::TempDir() + "kit_ui_stale_disc.png";
    const std::string beside = ::testing::TempDir() + "kit_ui_stale_disc-afresh.png";
    std::filesystem::remove(beside);

    ASSERT_TRUE(kit::testing::screenshot(root, path));
    EXPECT_FALSE(std::filesystem::exists(beside));

    // Drawn again in its window's kept surface only where something changed: the stale disc stays
    // red there, while the tree drawn afresh shows it blue. The shot fails and says where.
    disc->color = Color::blueColor();
    // This gives the window something to draw again. Green at pixel 2, 2 later proves that the
    // second shot is not simply the first one's picture.
    root->setBackgroundColor(Color::greenColor());
    // The macro passes when its statement produces exactly one non-fatal failure containing the
    // text, so the failing shot does not fail this test.
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(kit::testing::screenshot(root, path)),
                            "kit_ui_stale_disc.png differs from its window drawn afresh");
    auto shot = Image::fromFile(path);
    auto afresh = Image::fromFile(beside);
    ASSERT_TRUE(shot && afresh);
    // Pixel 60, 60 is point 30, 30, the middle of the disc: its origin 10 plus half of 40.
    EXPECT_TRUE(shot->pixelColor(60, 60).isClose(Color::redColor()));
    EXPECT_TRUE(afresh->pixelColor(60, 60).isClose(Color::blueColor()));
    EXPECT_TRUE(shot->pixelColor(2, 2).isClose(Color::greenColor()));

    // Asked to draw again, both agree.
    disc->setNeedsDisplay();
    ASSERT_TRUE(kit::testing::screenshot(root, path));
    EXPECT_TRUE(Image::fromFile(path)->pixelColor(60, 60).isClose(Color::blueColor()));
}

} // namespace
} // namespace kit
