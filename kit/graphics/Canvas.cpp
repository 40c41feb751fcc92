/*
 * Draws shapes, gradients, text and pictures on a Cairo context, and renders into a pixel buffer
 * that becomes a picture. Fills, strokes, gradients, text and pictures go through drawWithShadow,
 * which applies the alpha, blend mode and shadow at the top of states_; clearRect bypasses it.
 * That stack moves in step with Cairo's own save and restore, which hold the transform and clip.
 * Shadows are made by copying a drawn group's alpha into a mask, blurring it with box passes and
 * painting it under the group. ImageContext owns the buffer that its Cairo surface writes to, and
 * either copies it out with image() or gives it away once with takeImage().
 */
#include "kit/graphics/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "kit/base/MemoryPressure.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/GraphicsPrivate.h"

namespace kit {

namespace graphics_detail {

// Wraps the image's pixels without copying them, so the image must outlive the surface. The caller
// destroys the surface. The stride assumes tightly packed rows of four bytes a pixel.
cairo_surface_t* createSurface(const Image& image)
{
    // Cairo only reads a source surface; the image's pixels stay unchanged.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels()));
    return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
                                               image.pixelWidth() * 4);
}

// Blurs one byte channel in place. pixelStep is the distance between neighbouring samples of a row
// and stride the distance between rows, so the same pass serves rows and columns with the two
// swapped.
void boxBlur(unsigned char* data, int width, int height, int pixelStep, int stride, int box)
{
    if (box <= 1 || width <= 0 || height <= 0)
        return;
    // The window is odd so that it centres on a sample: a box of 4 or 5 gives r = 2 and a window
    // of 5.
    int r = box / 2;
    int window = 2 * r + 1;
    std::vector<unsigned char> line(static_cast<size_t>(std::max(width, height)));
    auto pass = [&](unsigned char* start, int count, int step) {
        int sum = 0;
        // The first sum is that of the window around sample 0. Indexes outside the line are
        // clamped to its ends, so the end samples repeat and an even area stays even up to its
        // border.
        for (int i = -r; i <= r; ++i)
            sum += start[std::clamp(i, 0, count - 1) * step];
        for (int i = 0; i < count; ++i) {
            // Half the window is added to round to nearest: a sum of 5 over a window of 3 gives (5
            // + 1) / 3 = 2. The result goes to a side buffer because later steps still subtract
            // the unblurred samples.
            line[static_cast<size_t>(i)] = static_cast<unsigned char>((sum + window / 2) / window);
            int out = std::clamp(i - r, 0, count - 1);
            int in = std::clamp(i + r + 1, 0, count - 1);
            // Moving the window by one adds the sample that enters and drops the one that leaves,
            // so the cost per sample does not grow with the box.
            sum += start[in * step] - start[out * step];
        }
        for (int i = 0; i < count; ++i)
            start[i * step] = line[static_cast<size_t>(i)];
    };
    // A box blur is separable, so a pass over the rows and one over the columns equal a square
    // box.
    for (int iteration = 0; iteration < 3; ++iteration) {
        for (int y = 0; y < height; ++y)
            pass(data + y * stride, width, pixelStep);
        for (int x = 0; x < width; ++x)
            pass(data + x * pixelStep, height, stride);
    }
}

// Three boxes of width w have a total variance of 3 * (w * w - 1) / 12, and setting that to sigma
// squared gives w = sqrt(4 * sigma * sigma + 1). For sigma 2 that is 4.12, cut to 4 and made odd
// as 5. A sigma below about 0.87 gives a box of 1, which boxBlur leaves unblurred.
void boxBlurAlpha(unsigned char* data, int width, int height, int stride, double sigma)
{
    if (sigma <= 0)
        return;
    // Three box passes approximate a Gaussian: the box width from the standard deviation.
    int box = std::max(1, static_cast<int>(std::floor(std::sqrt(4 * sigma * sigma + 1))));
    boxBlur(data, width, height, 1, stride, box | 1);
}

} // namespace graphics_detail

using graphics_detail::createSurface;

namespace {

// Maps a blend mode to the Cairo operator that composes the source with what is already drawn. A
// value outside the listed modes falls through to plain OVER.
cairo_operator_t operatorOf(BlendMode mode)
{
    switch (mode) {
    case BlendMode::normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::sourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::sourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::sourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::destinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::destinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::destinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::destinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::xor_: return CAIRO_OPERATOR_XOR;
    case BlendMode::plusLighter: return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

// Replaces the context's current source, so it must come after any other source is set and before
// the fill, stroke or mask that uses it. Cairo takes the components unpremultiplied.
void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops)
{
    // Stops at the same location keep the order in which they are added, which is how a hard
    // colour edge is expressed, so the vector's order matters.
    for (const GradientStop& s : stops)
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.location, 0.0, 1.0), s.color.red, s.color.green,
                                          s.color.blue, s.color.alpha);
}

// Bilinear sampling is fast and exact enough unless a picture shrinks to less than half its
// pixels; then the slower box-filtered sampling avoids aliasing.
cairo_filter_t filterFor(cairo_t* cr, double sourcePixels, double userLength)
{
    // Guards the division below.
    if (sourcePixels <= 0)
        return CAIRO_FILTER_BILINEAR;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The root of the determinant is the mean scale of the transform, whatever its rotation. A
    // side of 100 pixels drawn over 20 points at scale 2 gives 40 / 100 = 0.4 and the slower
    // filter; over 30 points it gives 0.6 and bilinear.
    double deviceScale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    return userLength * deviceScale / sourcePixels < 0.5 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR;
}

// Cairo's order is xx, yx, xy, yy, x0, y0, which matches a, b, c, d, tx, ty. currentTransform
// reads the fields back in the same order; swapping the middle two in one of them would reverse
// rotations.
cairo_matrix_t toCairo(const AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

} // namespace

// Takes a reference of its own, released in the destructor, so the caller keeps its reference and
// must still drop it.
Canvas::Canvas(void* cairoContext) : cr_(cairo_reference(static_cast<cairo_t*>(cairoContext))) {}

Canvas::~Canvas()
{
    cairo_destroy(cr_);
}

// --- State -------------------------------------------------------------------------------------------

void Canvas::save()
{
    // Both stacks are pushed together, so that restore() brings back alpha, blend mode and shadow
    // along with the transform and clip. The new entry starts as a copy of the current one.
    cairo_save(cr_);
    states_.push_back(states_.back());
}

void Canvas::restore()
{
    // The bottom entry stays, since the current state is read from the top of the stack. An
    // unmatched cairo_restore would also put the context in an error state, after which it ignores
    // drawing.
    if (states_.size() <= 1)
        return; // unbalanced restore: ignored, as the platform ignores it
    cairo_restore(cr_);
    states_.pop_back();
}

void Canvas::translate(double dx, double dy)
{
    cairo_translate(cr_, dx, dy);
}
void Canvas::scale(double sx, double sy)
{
    cairo_scale(cr_, sx, sy);
}
void Canvas::rotate(double angle)
{
    cairo_rotate(cr_, angle);
}

// The new transform applies to points before the one already in force, as with translate, scale
// and rotate.
void Canvas::concat(const AffineTransform& t)
{
    cairo_matrix_t m = toCairo(t);
    cairo_transform(cr_, &m);
}

AffineTransform Canvas::currentTransform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Replaces the whole matrix, including the points-to-pixels scale that ImageContext puts on its
// context. To add to the current transform, use concat.
void Canvas::setTransform(const AffineTransform& t)
{
    cairo_matrix_t m = toCairo(t);
    cairo_set_matrix(cr_, &m);
}

// The box is in user coordinates, so under a rotation it encloses the clip rather than matching
// it. An empty clip gives the null rect.
Rect Canvas::clipBoundingBox() const
{
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    if (x2 <= x1 || y2 <= y1)
        return Rect::null();
    return {x1, y1, x2 - x1, y2 - y1};
}

void Canvas::setAlpha(double alpha)
{
    // The clamp lets drawWithShadow treat 1 as "no group needed" and 0 as "draw nothing".
    state().alpha = std::clamp(alpha, 0.0, 1.0);
}
double Canvas::alpha() const
{
    return state().alpha;
}
void Canvas::setBlendMode(BlendMode mode)
{
    state().mode = mode;
}
BlendMode Canvas::blendMode() const
{
    return state().mode;
}

void Canvas::setShadow(const Shadow& shadow)
{
    state().shadow = shadow;
    // A clear shadow colour counts as no shadow, which spares the group and the blur.
    state().hasShadow = !shadow.color.isClear();
}

void Canvas::clearShadow()
{
    state().hasShadow = false;
}

void Canvas::setAntialias(bool on)
{
    // This setting lives in Cairo's state, so save() and restore() cover it too.
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// Runs `draw` (which draws at full alpha with the OVER operator or sets its own sources) so that
// the canvas alpha, blend mode and shadow apply to what it draws as one piece.
template <class Draw> void Canvas::drawWithShadow(const Draw& draw)
{
    const State& s = state();
    // At full alpha without a shadow, the drawing can go straight to the target with the blend
    // mode as operator, without the cost of a group.
    if (s.alpha >= 1 && !s.hasShadow) {
        cairo_set_operator(cr_, operatorOf(s.mode));
        draw();
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        return;
    }
    if (s.alpha <= 0)
        return;

    // The group collects the drawing at full opacity and is then blended once. Two overlapping
    // opaque shapes at alpha 0.5 therefore stay at 0.5 where they overlap, instead of adding up to
    // 0.75.
    cairo_push_group(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    draw();
    cairo_pattern_t* group = cairo_pop_group(cr_);

    // The shadow must be painted first, so that it lies beneath the group.
    if (s.hasShadow)
        drawShadowOf(group);

    cairo_set_source(cr_, group);
    cairo_set_operator(cr_, operatorOf(s.mode));
    cairo_paint_with_alpha(cr_, s.alpha);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    // cairo_pop_group hands the pattern to its caller, which has to release it.
    cairo_pattern_destroy(group);
}

// The shadow of a drawn group: its alpha in device pixels, blurred, tinted with the shadow colour
// and painted at the offset. Offset and blur are points, scaled by the current transform's scale
// and not rotated, as the platform keeps shadows in the base space.
void Canvas::drawShadowOf(void* groupPattern)
{
    auto* group = static_cast<cairo_pattern_t*>(groupPattern);
    const State& s = state();
    // Device-space extents of the clip.
    cairo_save(cr_);
    // With the identity matrix, the clip extents come out in device pixels, the space in which the
    // mask is built.
    cairo_identity_matrix(cr_);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    cairo_restore(cr_);
    AffineTransform ctm = currentTransform();
    // At a scale of 2, a blur of 6 gives a sigma of 6 * 2 / 2 = 6 and an offset of 3 points
    // becomes 6 pixels. The pad is then 18 + 1 = 19 pixels, enough for the reach of the three box
    // passes.
    double pixelScale = std::sqrt(std::fabs(ctm.determinant()));
    double sigma = s.shadow.blur * pixelScale / 2;
    double offsetX = s.shadow.offset.width * pixelScale, offsetY = s.shadow.offset.height * pixelScale;
    int pad = static_cast<int>(std::ceil(sigma * 3)) + 1;
    // The source area that can cast a shadow into the clip.
    double sx1 = std::floor(x1 - offsetX) - pad, sy1 = std::floor(y1 - offsetY) - pad;
    // The clip is moved back by the offset and widened by the pad. With a clip from 0 to 100, an
    // offset of 6 and a pad of 19, the area runs from -25 to 113, a mask of 138 pixels.
    double sx2 = std::ceil(x2 - offsetX) + pad, sy2 = std::ceil(y2 - offsetY) + pad;
    int width = static_cast<int>(sx2 - sx1), height = static_cast<int>(sy2 - sy1);
    // Beyond these limits the shadow is left out; the caller still paints the group.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;

    // An A8 surface keeps just the alpha of what is painted on it, which is the shape of the
    // shadow.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mc = cairo_create(mask);
    // The translation is set before the transform, so it acts in device pixels: mask pixel (0, 0)
    // is device pixel (sx1, sy1). The group pattern is defined in user space, so the mask needs
    // the same transform as cr_ to line up with it.
    cairo_translate(mc, -sx1, -sy1);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_transform(mc, &m);
    cairo_set_source(mc, group);
    cairo_paint(mc);
    cairo_destroy(mc);
    // Direct access to the pixels must come between this flush and the mark_dirty below, or Cairo
    // may work from stale contents. The rows are walked by the surface's own stride, which can
    // exceed the width.
    cairo_surface_flush(mask);
    graphics_detail::boxBlurAlpha(cairo_image_surface_get_data(mask), width, height,
                                  cairo_image_surface_get_stride(mask), sigma);
    cairo_surface_mark_dirty(mask);

    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    setColor(cr_, s.shadow.color);
    cairo_set_operator(cr_, operatorOf(s.mode));
    // cairo_mask_surface takes no opacity, so the canvas alpha is applied through a group.
    if (s.alpha < 1)
        cairo_push_group(cr_);
    // The mask returns to its device position plus the offset: in the example above, at -25 + 6 =
    // -19.
    cairo_mask_surface(cr_, mask, sx1 + offsetX, sy1 + offsetY);
    if (s.alpha < 1) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, s.alpha);
    }
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

// --- Paths -----------------------------------------------------------------------------------------

void Canvas::applyPath(const Path& path)
{
    // Drops any leftover path first. Cairo transforms points as they are added, so the transform
    // must be in place before this call. The path stays current for the clip, fill or stroke that
    // follows.
    cairo_new_path(cr_);
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::moveTo: cairo_move_to(cr_, e.points[0].x, e.points[0].y); break;
        case Path::Kind::lineTo: cairo_line_to(cr_, e.points[0].x, e.points[0].y); break;
        case Path::Kind::cubicTo:
            cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case Path::Kind::close: cairo_close_path(cr_); break;
        }
    }
}

// Intersects with the clip in force, so the area can shrink but not grow; wrap the call in save()
// and restore() to undo it. The fill rule is set here because the context keeps the last one used.
void Canvas::clip(const Path& path, FillRule rule)
{
    applyPath(path);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void Canvas::clipToRect(const Rect& rect)
{
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_);
}

// The path is built inside the callback because drawWithShadow may first redirect drawing to a
// group. The colour's own alpha multiplies with the canvas alpha.
void Canvas::fillPath(const Path& path, const Color& color, FillRule rule)
{
    drawWithShadow([&] {
        applyPath(path);
        setColor(cr_, color);
        cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
    });
}

void Canvas::strokePath(const Path& path, const Color& color, const StrokeStyle& style)
{
    if (style.width <= 0)
        return;
    drawWithShadow([&] {
        applyPath(path);
        setColor(cr_, color);
        cairo_set_line_width(cr_, style.width);
        cairo_set_line_cap(cr_, style.cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                                : style.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                               : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, style.join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                 : style.join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                 : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr_, style.miterLimit);
        // Cairo treats a dash array of zeros as an error that disables the context, so {0, 0} is
        // stroked as a solid line, while {4, 2} is passed on.
        bool dashed = std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d > 0; });
        if (dashed)
            cairo_set_dash(cr_, style.dash.data(), static_cast<int>(style.dash.size()), style.dashPhase);
        else
            cairo_set_dash(cr_, nullptr, 0, 0);
        cairo_stroke(cr_);
        // Clears the dashes so that later strokes on the same context start solid.
        cairo_set_dash(cr_, nullptr, 0, 0);
    });
}

void Canvas::fillRect(const Rect& rect, const Color& color)
{
    fillPath(Path::rect(rect), color);
}

// The line is centred on the rect's edge: a width of 2 covers one point on either side.
void Canvas::strokeRect(const Rect& rect, const Color& color, double width)
{
    StrokeStyle style;
    style.width = width;
    strokePath(Path::rect(rect), color, style);
}

void Canvas::fillEllipse(const Rect& rect, const Color& color)
{
    fillPath(Path::ovalInRect(rect), color);
}

// Makes the pixels transparent whatever the canvas alpha, blend mode and shadow are. The Cairo
// save and restore bring the operator back.
void Canvas::clearRect(const Rect& rect)
{
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// Covers the whole clip, since cairo_paint has no shape of its own.
void Canvas::fill(const Color& color)
{
    drawWithShadow([&] {
        setColor(cr_, color);
        cairo_paint(cr_);
    });
}

// --- Gradients ---------------------------------------------------------------------------------------

void Canvas::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, unsigned options)
{
    if (stops.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, stops);
    // Without options, the pattern is transparent beyond its ends, so nothing shows there.
    cairo_pattern_set_extend(pattern, options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    drawWithShadow([&] {
        cairo_set_source(cr_, pattern);
        cairo_paint(cr_);
    });
    // The context holds its own reference to a pattern set as source, so this one can be dropped.
    cairo_pattern_destroy(pattern);
}

void Canvas::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                                Point endCenter, double endRadius, unsigned options)
{
    if (stops.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x,
                                                           endCenter.y, endRadius);
    addStops(pattern, stops);
    cairo_pattern_set_extend(pattern, options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    drawWithShadow([&] {
        cairo_set_source(cr_, pattern);
        cairo_paint(cr_);
    });
    cairo_pattern_destroy(pattern);
}

// The gradient paints the whole clip, so the path is made the clip for the duration. Both options
// are passed so that parts of the path beyond start and end take the end colours instead of
// staying empty.
void Canvas::fillPathWithLinearGradient(const Path& path, const std::vector<GradientStop>& stops, Point start,
                                        Point end)
{
    save();
    clip(path, path.fillRule);
    drawLinearGradient(stops, start, end, drawsBeforeStart | drawsAfterEnd);
    restore();
}

// --- Text and pictures --------------------------------------------------------------------------------

void Canvas::drawText(const AttributedString& text, const Rect& rect, int numberOfLines)
{
    // The whole text is drawn as one piece, so a shadow or alpha applies to all its glyphs and
    // decorations together.
    drawWithShadow([&] { text.draw(*this, rect, numberOfLines); });
}

// The origin is the top-left corner of the text, not its baseline. The rect is given the text's
// own single-line size.
void Canvas::drawText(std::string_view text, Point origin, const Font& font, const Color& color)
{
    AttributedString s{std::string(text), TextAttributes::make(font, color)};
    Size size = s.size();
    drawText(s, {origin, size});
}

// Expects a caller that has already set up blending through drawWithShadow; the alpha here is the
// picture's own and comes on top of the canvas alpha.
void Canvas::paintImage(const Image& image, const Rect& rect, double alpha)
{
    if (image.isResizable()) {
        paintNinePatch(image, rect, alpha);
        return;
    }
    cairo_surface_t* surface = createSurface(image);
    // Must be chosen before the translate and scale below, because filterFor reads the current
    // transform and expects lengths in the caller's units.
    cairo_filter_t filter = filterFor(cr_, std::max(image.pixelWidth(), image.pixelHeight()),
                                      std::max(std::fabs(rect.width()), std::fabs(rect.height())));
    cairo_save(cr_);
    cairo_translate(cr_, rect.x(), rect.y());
    // From here one unit is one picture pixel: 200 pixels over a rect of 50 points give a scale of
    // 0.25.
    cairo_scale(cr_, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
    cairo_set_source_surface(cr_, surface, 0, 0);
    // Repeating the edge pixels keeps the filter from mixing in transparency along the picture's
    // border.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr_), filter);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, image.pixelWidth(), image.pixelHeight());
    if (alpha >= 1) {
        cairo_fill(cr_);
    } else {
        // cairo_fill takes no opacity, so the rectangle becomes a clip and the paint carries the
        // alpha.
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
}

// A resizable picture: the corners at their own size, the edges and the middle stretched or tiled.
// When the rect is smaller than the caps, the caps shrink in proportion. A stretchable middle of
// no pixels (caps that meet) stretches the single pixel line where they meet.
void Canvas::paintNinePatch(const Image& image, const Rect& rect, double alpha)
{
    const EdgeInsets& caps = image.capInsets();
    double s = image.scale();
    double pw = image.pixelWidth(), ph = image.pixelHeight();

    // Source cuts in pixels.
    double sl = std::clamp(caps.left * s, 0.0, pw), sr = std::clamp(caps.right * s, 0.0, pw - sl);
    // The first cap has priority and the second gets what is left. For 20 pixels at scale 2 with
    // caps of 8 and 6 points, st is 16 and sb is cut from 12 to 4.
    double st = std::clamp(caps.top * s, 0.0, ph), sb = std::clamp(caps.bottom * s, 0.0, ph - st);
    double smx = sl, smw = pw - sl - sr;
    // With 21 pixels and cuts of 10 and 11, nothing is left in the middle, so column 10 is used.
    // The clamp to pw - 1 keeps it inside when the left cap covers the whole picture.
    if (smw < 1) {
        smx = std::clamp(std::floor(sl), 0.0, pw - 1);
        smw = 1;
    }
    double smy = st, smh = ph - st - sb;
    if (smh < 1) {
        smy = std::clamp(std::floor(st), 0.0, ph - 1);
        smh = 1;
    }

    // Destination cuts in points.
    double dl = sl / s, dr = sr / s, dt = st / s, db = sb / s;
    // Two caps of 10 points in a rect 10 points wide give k = 0.5 and caps of 5. The middle then
    // has no length and is skipped in the loop.
    if (dl + dr > rect.width() && dl + dr > 0) {
        double k = rect.width() / (dl + dr);
        dl *= k;
        dr *= k;
    }
    if (dt + db > rect.height() && dt + db > 0) {
        double k = rect.height() / (dt + db);
        dt *= k;
        db *= k;
    }
    double dmw = rect.width() - dl - dr, dmh = rect.height() - dt - db;

    // One span along an axis: where it lies in the picture, in pixels, and where it goes, in user
    // units. Crossing three columns with three rows gives the nine pieces.
    struct Cut {
        double src, srcLength, dst, dstLength;
        bool middle;
    };
    const Cut columns[3] = {{0, sl, rect.x(), dl, false},
                            {smx, smw, rect.x() + dl, dmw, true},
                            {pw - sr, sr, rect.x() + dl + dmw, dr, false}};
    const Cut rows[3] = {{0, st, rect.y(), dt, false},
                         {smy, smh, rect.y() + dt, dmh, true},
                         {ph - sb, sb, rect.y() + dt + dmh, db, false}};
    bool tile = image.resizingMode() == ImageResizingMode::tile;

    cairo_surface_t* surface = createSurface(image);
    if (alpha < 1)
        cairo_push_group(cr_);
    for (const Cut& row : rows) {
        for (const Cut& column : columns) {
            // Skips missing caps and pieces without room, and keeps the divisions below from
            // dividing by zero.
            if (row.srcLength <= 0 || column.srcLength <= 0 || row.dstLength <= 0 || column.dstLength <= 0)
                continue;
            // A surface limited to the piece makes extending and filtering stop at its own edges,
            // so neighbouring pieces do not bleed in.
            cairo_surface_t* piece = cairo_surface_create_for_rectangle(surface, column.src, row.src, column.srcLength,
                                                                        row.srcLength);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
            // Corners are not tiled, and a piece of one pixel or less in either direction is
            // stretched.
            bool tilesHere = tile && (row.middle || column.middle) && row.srcLength > 1 && column.srcLength > 1;
            cairo_matrix_t m;
            if (tilesHere) {
                // Natural size, repeated from the piece's top-left corner.
                double kx = column.middle ? s : column.srcLength / column.dstLength;
                // A pattern matrix maps user space to the source, so its scale is pixels per
                // point: s along a tiled axis for natural size. At scale 2, a middle of 20 pixels
                // spans 10 points and repeats 3.5 times over 35 points.
                double ky = row.middle ? s : row.srcLength / row.dstLength;
                cairo_matrix_init_scale(&m, kx, ky);
                cairo_matrix_translate(&m, -column.dst, -row.dst);
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            } else {
                cairo_matrix_init_scale(&m, column.srcLength / column.dstLength, row.srcLength / row.dstLength);
                // The translation acts before the scale, so the destination corner maps to source
                // pixel 0 and the far edge to srcLength.
                cairo_matrix_translate(&m, -column.dst, -row.dst);
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            }
            cairo_pattern_set_matrix(pattern, &m);
            cairo_pattern_set_filter(pattern, filterFor(cr_, std::max(column.srcLength, row.srcLength),
                                                        std::max(column.dstLength, row.dstLength)));
            cairo_set_source(cr_, pattern);
            cairo_new_path(cr_);
            cairo_rectangle(cr_, column.dst, row.dst, column.dstLength, row.dstLength);
            cairo_fill(cr_);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(piece);
        }
    }
    if (alpha < 1) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_surface_destroy(surface);
}

void Canvas::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || rect.isEmpty() || alpha <= 0)
        return;
    // Turned pictures are first converted to upright ones, since the painting code reads the
    // pixels as stored. If no upright picture comes back, nothing is drawn.
    if (image.orientation() != ImageOrientation::up) {
        if (ImagePtr up = image.upright())
            drawImage(*up, rect, mode, alpha);
        return;
    }
    // drawWithShadow reads the blend mode from the state, so the requested mode replaces the
    // canvas's own for this one draw and is then put back.
    BlendMode saved = state().mode;
    state().mode = mode;
    drawWithShadow([&] { paintImage(image, rect, alpha); });
    state().mode = saved;
}

// Uses the picture's size in points, so its scale is taken into account.
void Canvas::drawImage(const Image& image, Point origin)
{
    drawImage(image, {origin, image.size()});
}

void Canvas::drawImageTinted(const Image& image, const Rect& rect, const Color& tint)
{
    if (image.pixelWidth() <= 0 || rect.isEmpty())
        return;
    drawWithShadow([&] {
        // The picture is drawn to a group just for its alpha, which then masks the tint; its
        // colours do not show. A half-transparent tint over a half-transparent pixel gives a
        // quarter.
        cairo_push_group(cr_);
        paintImage(image, rect, 1);
        cairo_pattern_t* shape = cairo_pop_group(cr_);
        setColor(cr_, tint);
        cairo_mask(cr_, shape);
        cairo_pattern_destroy(shape);
    });
}

void Canvas::drawTiledImage(const Image& image, const Rect& rect)
{
    if (image.pixelWidth() <= 0 || rect.isEmpty())
        return;
    drawWithShadow([&] {
        cairo_surface_t* surface = createSurface(image);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        // The matrix maps points to picture pixels, with the first tile starting at the rect's
        // corner. At scale 2, a picture 40 pixels wide repeats every 20 points.
        cairo_matrix_init_scale(&m, image.scale(), image.scale());
        cairo_matrix_translate(&m, -rect.x(), -rect.y());
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(cr_, pattern);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_fill(cr_);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(surface);
    });
}

// --- ImageContext ----------------------------------------------------------------------------------

namespace {
// Atomic, so that one thread can set it while others create contexts.
std::atomic<double> gDefaultScale{2.0};
}

void ImageContext::setDefaultScale(double scale)
{
    // Zero, negative and NaN scales are ignored. Contexts that already exist keep the scale they
    // were made with.
    if (scale > 0)
        gDefaultScale = scale;
}

double ImageContext::defaultScale()
{
    return gDefaultScale;
}

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : size_(size), scale_(scale > 0 ? scale : defaultScale()), opaque_(opaque)
{
    // Part pixels round up, 66.6 to 67, while the small subtraction absorbs floating-point error,
    // so that 66.0000000000001 gives 66.
    double pw = std::ceil(size.width * scale_ - 1e-9), ph = std::ceil(size.height * scale_ - 1e-9);
    // A context too large to hold (or of no size) draws nowhere and yields no picture.
    if (pw >= 1 && ph >= 1 && pw <= 32767 && ph <= 32767 && pw * ph <= 64.0 * 1024 * 1024) {
        pixelWidth_ = static_cast<int>(pw);
        pixelHeight_ = static_cast<int>(ph);
    } else if (!(pw < 1 || ph < 1) || !std::isfinite(pw) || !std::isfinite(ph)) {
        // A size of zero is an ordinary case and passes silently; an oversized or non-finite one
        // is logged.
        graphics_detail::logLine("refused an image context of " + std::to_string(size.width) + " x " +
                                 std::to_string(size.height) + " points");
    }
    // A refused context still gets a surface of at least 1 x 1, so canvas_ exists and callers can
    // draw without checking.
    int width = std::max(1, pixelWidth_), height = std::max(1, pixelHeight_);
    // The pixels live in our own buffer (an ARGB32 row is exactly width words), so that the
    // finished picture can take them without a copy. An opaque context starts black.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Reserving first fixes the memory block, so that populatePages works on the block that assign
    // then fills without reallocating. The surface keeps a raw pointer to it, so buffer_ must not
    // be resized while the surface is in use.
    buffer_.reserve(pixels);
    memory::populatePages(buffer_.data(), pixels * sizeof(uint32_t));
    buffer_.assign(pixels, opaque_ ? 0xff000000u : 0u);
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buffer_.data()),
                                                   CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, scale_, scale_);
    canvas_ = std::make_unique<Canvas>(cr);
    // The canvas has its own reference by now, so the local one is released.
    cairo_destroy(cr);
}

ImageContext::~ImageContext()
{
    // The canvas and the surface go first, while the buffer they point to still exists; buffer_ is
    // freed after this body.
    canvas_.reset();
    cairo_surface_destroy(surface_);
}

// Copies the pixels, so the context can go on drawing without changing the picture already
// returned. Yields nullptr after takeImage().
ImagePtr ImageContext::image() const
{
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0 || finished_)
        return nullptr;
    cairo_surface_flush(surface_);
    std::vector<uint32_t> pixels = buffer_;
    // Operators such as CLEAR can lower the alpha even in an opaque context. Setting the top byte
    // makes a cleared pixel opaque black.
    if (opaque_) {
        for (uint32_t& p : pixels)
            p |= 0xff000000u;
    }
    return Image::fromPixels(pixelWidth_, pixelHeight_, std::move(pixels), scale_);
}

// Moves the buffer into the picture, so it works once: finished_ makes later calls of this method
// and of image() return nullptr.
ImagePtr ImageContext::takeImage()
{
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0 || finished_)
        return nullptr;
    // A finished surface ignores every later draw and no longer touches the buffer.
    cairo_surface_flush(surface_);
    // Must come before the buffer is moved out, while the surface's pointer to it is still valid.
    cairo_surface_finish(surface_);
    finished_ = true;
    if (opaque_) {
        for (uint32_t& p : buffer_)
            p |= 0xff000000u;
    }
    return Image::fromPixels(pixelWidth_, pixelHeight_, std::move(buffer_), scale_);
}

} // namespace kit
