/*
 * Converts colours between hex text, hue/saturation/brightness and the 0..1 RGBA doubles of Color.
 * Parsing packs the digits into one integer and lets the digit count choose how it is unpacked,
 * while printing starts from the rounded 8-bit channels. Nothing here keeps state between calls.
 */
#include "kit/graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::optional<Color> Color::fromHexString(std::string_view text, double alpha)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);

    uint32_t value = 0;
    for (char c : text) {
        int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        // A long text shifts its early digits out of the 32 bits, which does no harm because the
        // length check below rejects it.
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    switch (text.size()) {
    case 3: {
        uint32_t r = (value >> 8) & 0xf, g = (value >> 4) & 0xf, b = value & 0xf;
        // Times 17 doubles a digit: 0xf gives 255 and 0x8 gives 136 (0x88).
        return fromRGB255(r * 17, g * 17, b * 17, alpha);
    }
    case 6: return fromHex(value, alpha);
    // The last two digits supply the alpha here, so the `alpha` argument is ignored.
    case 8: return fromHexRGBA(value);
    default: return std::nullopt;
    }
}

Color Color::fromHexStringOr(std::string_view text, Color fallback, double alpha)
{
    return fromHexString(text, alpha).value_or(fallback);
}

Color Color::fromHSB(double hue, double saturation, double brightness, double a)
{
    // Hue wraps around: 1.0 becomes 0 and -0.25 becomes 0.75.
    hue = hue - std::floor(hue);
    double h = hue * 6;
    // The remainder catches a tiny negative hue that rounds to 1.0 above, giving sector 6, which
    // is red again.
    int i = static_cast<int>(h) % 6;
    double f = h - std::floor(h);
    double v = brightness, s = saturation;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
    }
}

void Color::getHSB(double& hue, double& saturation, double& brightness) const
{
    double mx = std::max({red, green, blue});
    double mn = std::min({red, green, blue});
    double delta = mx - mn;
    brightness = mx;
    saturation = mx > 0 ? delta / mx : 0;
    // A grey has no hue; returning here also avoids dividing by zero below.
    if (delta <= 0) {
        hue = 0;
        return;
    }
    double h;
    if (mx == red)
        h = (green - blue) / delta;
    else if (mx == green)
        h = 2 + (blue - red) / delta;
    else
        h = 4 + (red - green) / delta;
    h /= 6;
    // Negative when red is largest and blue exceeds green: (1, 0, 0.5) gives -0.5 / 6, which wraps
    // to about 0.917.
    if (h < 0)
        h += 1;
    hue = h;
}

std::string Color::hexString() const
{
    char buffer[16];
    uint32_t v = rgbaHex();
    // Opacity is judged after rounding, so an alpha of 0.999 prints six digits.
    if ((v & 0xff) == 0xff)
        std::snprintf(buffer, sizeof buffer, "#%06X", v >> 8);
    else
        std::snprintf(buffer, sizeof buffer, "#%08X", v);
    return buffer;
}

bool Color::isClose(const Color& o, double tolerance) const
{
    return std::fabs(red - o.red) <= tolerance && std::fabs(green - o.green) <= tolerance &&
           std::fabs(blue - o.blue) <= tolerance && std::fabs(alpha - o.alpha) <= tolerance;
}

} // namespace kit
