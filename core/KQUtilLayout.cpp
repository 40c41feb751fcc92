// KQUtil: frame arithmetic on the 320-point design grid, one part of a frame, feed picture sizes,
// colours from hex text and blends, and the shake and bounce feedback animations.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/KQUtilLayout.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/base/Text.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace {

constexpr double kDesignWidth = 320;
constexpr double kFeedPictureLimit = 250;

double screenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Edits a local copy of the frame and writes it back with one setFrame, so the parts the callback
// leaves alone keep their values. A null view is ignored here on behalf of the frame setters
// below.
template <class Change> void changeFrame(const std::shared_ptr<kit::View>& view, Change change)
{
    if (!view)
        return;
    kit::Rect frame = view->frame();
    change(frame);
    view->setFrame(frame);
}

// The cap is tested before rounding: 250.7 gives 250, 187.9 gives 187.
float limitedFloor(double value)
{
    if (value > kFeedPictureLimit)
        return static_cast<float>(kFeedPictureLimit);
    return static_cast<float>(std::floor(value));
}

// Takes upper-case letters only, which is why colorWithHexString upper-cases its text first; -1
// marks other characters.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two characters as a hexadecimal byte; a pair that is not hexadecimal reads as 0.
int hexPair(std::string_view text)
{
    int high = hexDigit(text[0]), low = hexDigit(text[1]);
    return high < 0 || low < 0 ? 0 : high * 16 + low;
}

// Runs one scale and starts the next from the completion block, until index reaches the end of the
// list. The delay applies to the first step alone, since later calls pass 0. The blocks hold the
// view weakly, so a view released midway ends the chain. The completion flag is ignored, so an
// unfinished step still leads to the next.
void scaleStep(const std::weak_ptr<kit::View>& weakView, const std::vector<float>& scales, size_t index, double delay,
               double duration)
{
    auto view = weakView.lock();
    if (!view || index >= scales.size())
        return;
    double scale = scales[index];
    kit::ViewAnimation::animateWithDuration(
        duration, delay, 0,
        [weakView, scale] {
            if (auto v = weakView.lock())
                v->setTransform(kit::AffineTransform::makeScale(scale, scale));
        },
        [weakView, scales, index, duration](bool) { scaleStep(weakView, scales, index + 1, 0, duration); });
}

} // namespace

// Scales the centre, then steps back half the unscaled width. On a 375-point screen, x 10 with
// width 100 has its centre at 60, which moves to 70.3125 and gives 20.3125.
double KQUtil::adapterOriginX(float x, float withWidth)
{
    double half = withWidth / 2.0;
    return (x + half) / kDesignWidth * screenWidth() - half;
}

double KQUtil::adapterOriginXwithWidth(float width)
{
    return screenWidth() / 2 - width / 2.0;
}

void KQUtil::change(const std::shared_ptr<kit::View>& view, double originX)
{
    changeFrame(view, [&](kit::Rect& f) { f.origin.x = originX; });
}

void KQUtil::changeOriginY(const std::shared_ptr<kit::View>& view, double originY)
{
    changeFrame(view, [&](kit::Rect& f) { f.origin.y = originY; });
}

void KQUtil::changeWidth(const std::shared_ptr<kit::View>& view, double width)
{
    changeFrame(view, [&](kit::Rect& f) { f.size.width = width; });
}

void KQUtil::changeHeight(const std::shared_ptr<kit::View>& view, double height)
{
    changeFrame(view, [&](kit::Rect& f) { f.size.height = height; });
}

void KQUtil::change(const std::shared_ptr<kit::View>& view, kit::Size size)
{
    changeFrame(view, [&](kit::Rect& f) { f.size = size; });
}

void KQUtil::change(const std::shared_ptr<kit::ScrollView>& scrollView, const kit::EdgeInsets& insets)
{
    if (!scrollView)
        return;
    scrollView->setScrollIndicatorInsets(insets);
    scrollView->setContentInset(insets);
}

// A width of zero or less returns 0 before the division. At standWidth 200, a 400 by 300 picture
// gives 150, and a 100 by 300 one gives 600, cut to 250.
float KQUtil::calHeight(kit::Size size, double standWidth)
{
    if (size.width <= 0)
        return 0;
    return limitedFloor(size.height * standWidth / size.width);
}

float KQUtil::calWidth(kit::Size size, double standHeight)
{
    if (size.height <= 0)
        return 0;
    return limitedFloor(size.width * standHeight / size.height);
}

kit::Color KQUtil::colorWithHexString(std::string_view text)
{
    std::string s = kit::trim(text);
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Also ensures that front() below has a character to read.
    if (s.size() < 6)
        return kit::Color::whiteColor();
    if (s.front() == '#')
        s.erase(0, 1);
    // The length is checked again once the '#' is gone: "#12345" passes the first test but has
    // five digits here.
    if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return kit::Color::whiteColor();
    return kit::Color::fromRGB255(hexPair(s.substr(0, 2)), hexPair(s.substr(2, 2)), hexPair(s.substr(4, 2)));
}

// present is not clamped, so values outside 0 to 1 extrapolate. Red 1.0 in a and 0.2 in
// targetColor at 0.25 give 0.4.
kit::Color KQUtil::presentColor(const kit::Color& a, const kit::Color& targetColor, float present)
{
    const kit::Color& b = targetColor;
    double p = present;
    return {b.red - (b.red - a.red) * p, b.green - (b.green - a.green) * p, b.blue - (b.blue - a.blue) * p, 1.0};
}

void KQUtil::shake(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return;
    auto animation = kit::KeyframeAnimation::make("transform.translation.x");
    // The swings shrink and the last value is 0, so the view ends unshifted.
    animation->values = {0.0, -10.0, 10.0, -8.0, 8.0, -4.0, 4.0, 0.0};
    animation->duration = 0.5;
    kit::addAnimation(view->layer(), animation, "shake");
}

void KQUtil::animateScala(const std::shared_ptr<kit::View>& view)
{
    // Ending on 1.0 brings the view back to normal size, 0.45 s after the start.
    animateScala(view, 1.5f, 0.8f, 1.0f, 0, 0.15f);
}

void KQUtil::animateScala(const std::shared_ptr<kit::View>& view, float oneValue, float twoValue, float threeValue,
                          float delay, float duration)
{
    if (!view)
        return;
    scaleStep(view, {oneValue, twoValue, threeValue}, 0, delay, duration);
}
