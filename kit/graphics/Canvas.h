#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"

// Cairo's own type names, declared here so that this header need not include Cairo.
struct _cairo;
struct _cairo_surface;

// Drawing: the platform's 2-D graphics context over Cairo. Coordinates are points with the origin
// top left and y down; the canvas of an offscreen context is already scaled to its pixels.
namespace kit {

class AttributedString;
class Font;

enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
    clear,
    copy,
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destinationOut,
    destinationAtop,
    xor_,
    plusLighter,
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dash; // lengths on, off, on, ... in points; empty for a solid line
    double dashPhase = 0;
};

struct GradientStop {
    double location = 0; // 0..1
    Color color;
};

struct Shadow {
    Size offset;
    double blur = 0; // the blur radius in points
    Color color = Color::blackColor().withAlpha(1.0 / 3.0);
};

class Canvas {
public:
    // Wraps a cairo_t (taken as void* so that this header stays free of Cairo); the canvas takes a
    // reference and releases it when destroyed.
    explicit Canvas(void* cairoContext);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The underlying cairo_t*, for kit code that composes layers itself.
    void* nativeHandle() const { return cr_; }

    // --- State -----------------------------------------------------------------------------------
    void save();
    void restore();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double angle);
    void concat(const AffineTransform& t);
    // The current transform from points to device pixels.
    AffineTransform currentTransform() const;
    void setTransform(const AffineTransform& t);
    // In user space (points under the current transform); null when everything is clipped.
    Rect clipBoundingBox() const;
    // Every later draw multiplies its alpha with this (the platform's context alpha).
    void setAlpha(double alpha);
    double alpha() const;
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    // A shadow under every later draw until cleared (restore also brings back the saved shadow).
    void setShadow(const Shadow& shadow);
    void clearShadow();
    void setAntialias(bool on);

    // --- Paths -----------------------------------------------------------------------------------
    void clip(const Path& path, FillRule rule = FillRule::nonZero);
    void clipToRect(const Rect& rect);
    void fillPath(const Path& path, const Color& color, FillRule rule = FillRule::nonZero);
    void strokePath(const Path& path, const Color& color, const StrokeStyle& style = {});
    void fillRect(const Rect& rect, const Color& color);
    void strokeRect(const Rect& rect, const Color& color, double width = 1);
    void fillEllipse(const Rect& rect, const Color& color);
    // Makes the rect transparent (the platform's clear rect).
    void clearRect(const Rect& rect);
    // Fills everything inside the clip.
    void fill(const Color& color);

    // --- Gradients (inside the current clip) -------------------------------------------------------
    enum GradientOptions : unsigned { drawsBeforeStart = 1, drawsAfterEnd = 2 };
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, unsigned options = 0);
    void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                            Point endCenter, double endRadius, unsigned options = 0);
    void fillPathWithLinearGradient(const Path& path, const std::vector<GradientStop>& stops, Point start, Point end);

    // --- Text and pictures -------------------------------------------------------------------------
    void drawText(const AttributedString& text, const Rect& rect, int numberOfLines = 0);
    void drawText(std::string_view text, Point origin, const Font& font, const Color& color);
    // The picture stretched to the rect; a resizable picture keeps its caps (9-patch) and stretches
    // or tiles its middle. A picture with an orientation is drawn turned upright, as the platform
    // draws a picture; to draw the stored bitmap as it is, draw image.withOrientation(up).
    void drawImage(const Image& image, const Rect& rect, BlendMode mode = BlendMode::normal, double alpha = 1);
    void drawImage(const Image& image, Point origin);
    void drawImageTinted(const Image& image, const Rect& rect, const Color& tint);
    // The picture repeated from the rect's origin to fill the rect.
    void drawTiledImage(const Image& image, const Rect& rect);

private:
    struct State {
        double alpha = 1;
        BlendMode mode = BlendMode::normal;
        bool hasShadow = false;
        Shadow shadow;
    };
    State& state() { return states_.back(); }
    const State& state() const { return states_.back(); }
    template <class Draw> void drawWithShadow(const Draw& draw);
    void drawShadowOf(void* groupPattern);
    void applyPath(const Path& path);
    void paintImage(const Image& image, const Rect& rect, double alpha);
    void paintNinePatch(const Image& image, const Rect& rect, double alpha);

    ::_cairo* cr_ = nullptr;
    std::vector<State> states_{State()};
};

// An offscreen picture to draw into (the platform's image context): `size` points at `scale` pixels
// per point (0: the default scale, see setDefaultScale). A transparent context starts clear; an
// opaque one starts black and yields a picture without transparency. The canvas is already scaled
// to points; the pixel size is the point size times the scale, rounded up.
class ImageContext {
public:
    ImageContext(Size size, bool opaque = false, double scale = 1);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Canvas& canvas() { return *canvas_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // A picture of what has been drawn so far (scale kept; the context can go on drawing).
    ImagePtr image() const;
    // The picture, handing over the pixels without a copy; the context draws nothing afterwards
    // and yields no further picture (the platform's get-image-then-end-context).
    ImagePtr takeImage();

    // The scale of contexts asked with scale 0: the main screen's scale, set by kit/ui at start.
    static void setDefaultScale(double scale);
    static double defaultScale();

private:
    Size size_;
    double scale_ = 1;
    bool opaque_ = false;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::vector<uint32_t> buffer_;
    ::_cairo_surface* surface_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    bool finished_ = false;
};

} // namespace kit
