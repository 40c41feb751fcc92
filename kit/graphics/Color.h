#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Colours: straight (not premultiplied) RGBA with components from 0 to 1, in the device RGB space.
namespace kit {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    // The default colour is clear (all zero).
    constexpr Color() = default;
    // Components are clamped to 0..1.
    constexpr Color(double r, double g, double b, double a = 1.0)
        : red(clamp(r)), green(clamp(g)), blue(clamp(b)), alpha(clamp(a))
    {}

    static constexpr Color fromRGBA(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
    // Components given as 0..255, as the app's RGB helpers take them.
    static constexpr Color fromRGB255(double r, double g, double b, double a = 1.0)
    {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    // 0xRRGGBB.
    static constexpr Color fromHex(uint32_t rgb, double a = 1.0)
    {
        return fromRGB255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, a);
    }
    // 0xRRGGBBAA.
    static constexpr Color fromHexRGBA(uint32_t rgba)
    {
        return fromRGB255((rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, (rgba & 0xff) / 255.0);
    }
    // "#RRGGBB", "RRGGBB", "0xRRGGBB", "#RGB" and the same with two more digits of alpha
    // ("#RRGGBBAA"). White space around the text is ignored. Anything else gives nullopt.
    static std::optional<Color> fromHexString(std::string_view text, double alpha = 1.0);
    // As fromHexString, but a text that does not read gives `fallback`.
    static Color fromHexStringOr(std::string_view text, Color fallback, double alpha = 1.0);
    static constexpr Color fromWhite(double white, double a = 1.0) { return {white, white, white, a}; }
    // Hue, saturation and brightness from 0 to 1.
    static Color fromHSB(double hue, double saturation, double brightness, double a = 1.0);

    constexpr Color withAlpha(double a) const { return {red, green, blue, a}; }

    // The platform's getRed:green:blue:alpha: and getWhite:alpha: readings.
    struct Components {
        double red, green, blue, alpha;
    };
    constexpr Components components() const { return {red, green, blue, alpha}; }
    constexpr double whiteComponent() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }
    void getHSB(double& hue, double& saturation, double& brightness) const;

    // This colour drawn over `below` (source-over).
    constexpr Color blendedOver(const Color& below) const
    {
        double a = alpha + below.alpha * (1 - alpha);
        if (a <= 0)
            return Color();
        auto mix = [&](double s, double d) { return (s * alpha + d * below.alpha * (1 - alpha)) / a; };
        return {mix(red, below.red), mix(green, below.green), mix(blue, below.blue), a};
    }
    // Linear interpolation from this colour (t = 0) to `other` (t = 1).
    constexpr Color interpolated(const Color& other, double t) const
    {
        return {red + (other.red - red) * t, green + (other.green - green) * t, blue + (other.blue - blue) * t,
                alpha + (other.alpha - alpha) * t};
    }

    // 8-bit channels, rounded.
    constexpr uint32_t rgbaHex() const
    {
        return (byte(red) << 24) | (byte(green) << 16) | (byte(blue) << 8) | byte(alpha);
    }
    // Premultiplied ARGB32 as Cairo stores it in memory on a little- or big-endian host (a native
    // uint32_t with alpha in the top byte).
    constexpr uint32_t premultipliedARGB32() const
    {
        return (byte(alpha) << 24) | (byte(red * alpha) << 16) | (byte(green * alpha) << 8) | byte(blue * alpha);
    }
    static constexpr Color fromPremultipliedARGB32(uint32_t p)
    {
        double a = ((p >> 24) & 0xff) / 255.0;
        if (a <= 0)
            return Color();
        return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
    }
    // "#RRGGBB" or "#RRGGBBAA" when not opaque; for logs and tests.
    std::string hexString() const;

    // Two colours are equal when their 8-bit channels are equal; close doubles from different
    // paths (hex text, components) compare equal, as the platform's colours do after conversion.
    constexpr bool operator==(const Color& o) const { return rgbaHex() == o.rgbaHex(); }
    // Within `tolerance` per channel, on the 0..1 scale.
    bool isClose(const Color& o, double tolerance = 2.0 / 255.0) const;

    constexpr bool isClear() const { return alpha <= 0; }
    constexpr bool isOpaque() const { return alpha >= 1; }

    // Named colours, as the platform names them.
    static constexpr Color clearColor() { return {0, 0, 0, 0}; }
    static constexpr Color blackColor() { return {0, 0, 0, 1}; }
    static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
    static constexpr Color darkGrayColor() { return fromWhite(1.0 / 3.0); }
    static constexpr Color lightGrayColor() { return fromWhite(2.0 / 3.0); }
    static constexpr Color grayColor() { return fromWhite(0.5); }
    static constexpr Color redColor() { return {1, 0, 0, 1}; }
    static constexpr Color greenColor() { return {0, 1, 0, 1}; }
    static constexpr Color blueColor() { return {0, 0, 1, 1}; }
    static constexpr Color cyanColor() { return {0, 1, 1, 1}; }
    static constexpr Color yellowColor() { return {1, 1, 0, 1}; }
    static constexpr Color magentaColor() { return {1, 0, 1, 1}; }
    static constexpr Color orangeColor() { return {1, 0.5, 0, 1}; }
    static constexpr Color purpleColor() { return {0.5, 0, 0.5, 1}; }
    static constexpr Color brownColor() { return {0.6, 0.4, 0.2, 1}; }
    // The platform's default tint (links, buttons) and group-table background.
    static constexpr Color systemBlueColor() { return {0, 122 / 255.0, 1, 1}; }
    static constexpr Color groupTableViewBackgroundColor() { return {239 / 255.0, 239 / 255.0, 244 / 255.0, 1}; }

private:
    static constexpr double clamp(double v) { return v != v ? 0 : (v < 0 ? 0 : (v > 1 ? 1 : v)); }
    static constexpr uint32_t byte(double v) { return static_cast<uint32_t>(clamp(v) * 255.0 + 0.5); }
};

} // namespace kit
