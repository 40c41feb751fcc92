#include "kit/ui/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

namespace kit {

// The delegate's drawing as a Cairo recording in the layer's coordinates; no recording when the
// delegate draws nothing of its own.
struct Layer::BackingStore {
    cairo_surface_t* recording = nullptr;
    Rect bounds;

    ~BackingStore()
    {
        if (recording)
            cairo_surface_destroy(recording);
    }
};

namespace {

cairo_t* cr(Canvas& canvas)
{
    return static_cast<cairo_t*>(canvas.nativeHandle());
}

void setColor(cairo_t* c, const Color& color)
{
    cairo_set_source_rgba(c, color.red, color.green, color.blue, color.alpha);
}

void applyAffine(cairo_t* c, const AffineTransform& t)
{
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(c, &m);
}

double clampedRadius(const Rect& bounds, double radius)
{
    return std::max(0.0, std::min(radius, std::min(bounds.width(), bounds.height()) / 2));
}

Path shapeOf(const Rect& bounds, double radius)
{
    return radius > 0 ? Path::roundedRect(bounds, radius) : Path::rect(bounds);
}

// Three box blurs of an A8 surface approximate a Gaussian of standard deviation `sigma` pixels.
void blurAlpha(cairo_surface_t* surface, double sigma)
{
    if (sigma <= 0.3)
        return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int r = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
    const int window = 2 * r + 1;
    std::vector<unsigned char> line(static_cast<size_t>(std::max(width, height)));
    auto pass = [&](unsigned char* start, int count, int step) {
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += start[std::clamp(i, 0, count - 1) * step];
        for (int i = 0; i < count; ++i) {
            line[static_cast<size_t>(i)] = static_cast<unsigned char>((sum + window / 2) / window);
            sum += start[std::clamp(i + r + 1, 0, count - 1) * step] - start[std::clamp(i - r, 0, count - 1) * step];
        }
        for (int i = 0; i < count; ++i)
            start[i * step] = line[static_cast<size_t>(i)];
    };
    for (int iteration = 0; iteration < 3; ++iteration) {
        for (int y = 0; y < height; ++y)
            pass(data + y * stride, width, 1);
        for (int x = 0; x < width; ++x)
            pass(data + x, height, stride);
    }
    cairo_surface_mark_dirty(surface);
}

} // namespace

// Walks a layer tree and draws it: for each layer its shadow, background, contents image, own
// content (shape, gradient, text), the delegate's drawing, sublayers and border, with opacity and
// mask applied to the whole as one group.
class LayerRenderer {
public:
    explicit LayerRenderer(Canvas& canvas) : canvas_(canvas), c_(cr(canvas)) {}

    // Draws `layer` with the current transform in its superlayer's coordinates.
    void renderInSuperlayer(Layer& layer) { render(layer, true); }
    // Draws `layer` with the current transform in its own coordinates.
    void renderInOwnSpace(Layer& layer) { render(layer, false); }

private:
    void render(Layer& model, bool applyGeometry)
    {
        auto presentation = model.presentationLayer();
        const Layer& p = presentation ? *presentation : model;
        if (p.isHidden() || p.opacity() <= 0)
            return;
        cairo_save(c_);
        if (applyGeometry)
            applyAffine(c_, p.transformToSuperlayer());

        const bool shadow = p.shadowOpacity() > 0 && !p.shadowColor().isClear();
        if (shadow && p.shadowPath())
            drawShadow(p, nullptr);
        const bool group = p.opacity() < 1 || model.mask() || (shadow && !p.shadowPath());
        if (group)
            cairo_push_group(c_);
        drawBody(model, p);
        if (group) {
            cairo_pattern_t* body = cairo_pop_group(c_);
            if (auto mask = model.mask())
                body = masked(body, *mask);
            if (shadow && !p.shadowPath())
                drawShadow(p, body);
            cairo_set_source(c_, body);
            cairo_paint_with_alpha(c_, p.opacity());
            cairo_pattern_destroy(body);
        }
        cairo_restore(c_);
    }

    void drawBody(Layer& model, const Layer& p)
    {
        const Rect bounds = p.bounds();
        const double radius = clampedRadius(bounds, p.cornerRadius());
        const Color background = p.backgroundColor();
        if (!background.isClear())
            canvas_.fillPath(shapeOf(bounds, radius), background);

        cairo_save(c_);
        if (p.masksToBounds())
            canvas_.clip(shapeOf(bounds, radius));
        if (auto image = p.contents()) {
            Rect dest = rectForGravity(p.contentsGravity(), image->size(), bounds);
            canvas_.drawImage(*image, dest);
        }
        p.drawContent(canvas_);
        drawDelegateContent(model);
        auto subs = model.sublayers();
        std::stable_sort(subs.begin(), subs.end(), [](const auto& a, const auto& b) {
            return a->zPosition() < b->zPosition();
        });
        for (auto& sub : subs)
            render(*sub, true);
        cairo_restore(c_);

        drawBorder(p, bounds, radius);
    }

    void drawBorder(const Layer& p, const Rect& bounds, double radius)
    {
        const double width = p.borderWidth();
        if (width <= 0 || p.borderColor().isClear())
            return;
        Path ring = shapeOf(bounds, radius);
        Rect inner = bounds.insetBy(width, width);
        if (!inner.isNull() && !inner.isEmpty())
            ring.append(shapeOf(inner, std::max(0.0, radius - width)));
        canvas_.fillPath(ring, p.borderColor(), FillRule::evenOdd);
    }

    void drawDelegateContent(Layer& model)
    {
        LayerDelegate* delegate = model.delegate();
        if (!delegate)
            return;
        const Rect bounds = model.bounds();
        if (model.needsDisplay_ || !model.backingStore_ || model.backingStore_->bounds != bounds) {
            auto store = std::make_shared<Layer::BackingStore>();
            store->bounds = bounds;
            if (bounds.width() > 0 && bounds.height() > 0) {
                cairo_rectangle_t extents{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
                cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
                cairo_t* rc = cairo_create(recording);
                bool drew = false;
                {
                    Canvas canvas(rc);
                    drew = delegate->drawLayer(model, canvas);
                }
                cairo_destroy(rc);
                if (drew)
                    store->recording = recording;
                else
                    cairo_surface_destroy(recording);
            }
            model.backingStore_ = std::move(store);
            model.needsDisplay_ = false;
        }
        if (!model.backingStore_->recording)
            return;
        cairo_set_source_surface(c_, model.backingStore_->recording, 0, 0);
        cairo_paint(c_);
    }

    // The body limited by the mask layer's alpha (the mask is placed in the layer's coordinates).
    cairo_pattern_t* masked(cairo_pattern_t* body, Layer& mask)
    {
        cairo_push_group(c_);
        render(mask, true);
        cairo_pattern_t* maskPattern = cairo_pop_group(c_);
        cairo_push_group(c_);
        cairo_set_source(c_, body);
        cairo_mask(c_, maskPattern);
        cairo_pattern_t* result = cairo_pop_group(c_);
        cairo_pattern_destroy(maskPattern);
        cairo_pattern_destroy(body);
        return result;
    }

    // The shadow of the shadow path, or of the body's alpha when `body` is given: blurred with a
    // standard deviation of the shadow radius, moved by the offset (both scaled to pixels, not
    // rotated), in the shadow colour at the shadow opacity.
    void drawShadow(const Layer& p, cairo_pattern_t* body)
    {
        cairo_save(c_);
        cairo_identity_matrix(c_);
        double x1, y1, x2, y2;
        cairo_clip_extents(c_, &x1, &y1, &x2, &y2);
        cairo_restore(c_);
        cairo_matrix_t m;
        cairo_get_matrix(c_, &m);
        const double pixelScale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
        const double sigma = p.shadowRadius() * pixelScale;
        const double dx = p.shadowOffset().width * pixelScale, dy = p.shadowOffset().height * pixelScale;
        const int pad = static_cast<int>(std::ceil(sigma * 3)) + 1;
        const double sx1 = std::floor(x1 - dx) - pad, sy1 = std::floor(y1 - dy) - pad;
        const int width = static_cast<int>(std::ceil(x2 - dx) + pad - sx1);
        const int height = static_cast<int>(std::ceil(y2 - dy) + pad - sy1);
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
            return;

        cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_t* ac = cairo_create(alpha);
        cairo_translate(ac, -sx1, -sy1);
        cairo_transform(ac, &m);
        if (body) {
            cairo_set_source(ac, body);
            cairo_paint(ac);
        } else {
            Canvas shapeCanvas(ac);
            shapeCanvas.fillPath(*p.shadowPath(), Color::blackColor());
        }
        cairo_destroy(ac);
        blurAlpha(alpha, sigma);

        cairo_save(c_);
        cairo_identity_matrix(c_);
        setColor(c_, p.shadowColor().withAlpha(p.shadowColor().alpha * p.shadowOpacity()));
        cairo_mask_surface(c_, alpha, sx1 + dx, sy1 + dy);
        cairo_restore(c_);
        cairo_surface_destroy(alpha);
    }

    Canvas& canvas_;
    cairo_t* c_;
};

void Layer::renderInContext(Canvas& canvas)
{
    LayerRenderer(canvas).renderInOwnSpace(*this);
}

// --- RenderSurface -------------------------------------------------------------------------------

namespace {

double effectiveScale(double scale)
{
    return scale > 0 ? scale : Screen::mainScreen().scale();
}

} // namespace

RenderSurface::RenderSurface(Size pointSize, double scale) : pointSize_(pointSize), scale_(effectiveScale(scale))
{
    pixelWidth_ = std::max(1, static_cast<int>(std::ceil(pointSize.width * scale_ - 1e-9)));
    pixelHeight_ = std::max(1, static_cast<int>(std::ceil(pointSize.height * scale_ - 1e-9)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
}

RenderSurface::~RenderSurface()
{
    cairo_surface_destroy(surface_);
}

void RenderSurface::render(View& root, const Color& background)
{
    root.layoutIfNeeded();
    render(root.layer(), background);
}

void RenderSurface::render(Layer& root, const Color& background)
{
    root.layoutIfNeeded();
    cairo_t* c = cairo_create(surface_);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    setColor(c, background);
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    cairo_scale(c, scale_, scale_);
    {
        Canvas canvas(c);
        // The root fills the surface whatever its frame says; its transform still applies.
        Rect b = root.bounds();
        Point anchor{b.x() + root.anchorPoint().x * b.width(), b.y() + root.anchorPoint().y * b.height()};
        Point placed{b.width() * root.anchorPoint().x, b.height() * root.anchorPoint().y};
        canvas.concat(AffineTransform::makeTranslation(-anchor.x, -anchor.y)
                .concat(root.affineTransform())
                .concat(AffineTransform::makeTranslation(placed.x, placed.y)));
        root.renderInContext(canvas);
    }
    cairo_destroy(c);
    cairo_surface_flush(surface_);
    root.clearNeedsRedraw();
}

const uint8_t* RenderSurface::data() const
{
    return cairo_image_surface_get_data(surface_);
}

int RenderSurface::stride() const
{
    return cairo_image_surface_get_stride(surface_);
}

Color RenderSurface::pixelColor(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_)
        return Color::clearColor();
    const uint8_t* row = data() + static_cast<ptrdiff_t>(y) * stride();
    uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    return Color::fromPremultipliedARGB32(pixel);
}

std::shared_ptr<Image> RenderSurface::image() const
{
    std::vector<uint32_t> pixels(static_cast<size_t>(pixelWidth_) * static_cast<size_t>(pixelHeight_));
    for (int y = 0; y < pixelHeight_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data() + static_cast<ptrdiff_t>(y) * stride());
        std::copy(row, row + pixelWidth_, pixels.begin() + static_cast<ptrdiff_t>(y) * pixelWidth_);
    }
    return Image::fromPixels(pixelWidth_, pixelHeight_, std::move(pixels), scale_);
}

bool RenderSurface::writePNG(const std::string& path) const
{
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// --- Snapshots -----------------------------------------------------------------------------------

std::shared_ptr<Image> snapshotLayer(Layer& layer, bool opaque, double scale)
{
    Size size = layer.bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    layer.layoutIfNeeded();
    ImageContext context(size, opaque, effectiveScale(scale));
    Canvas& canvas = context.canvas();
    canvas.translate(-layer.bounds().x(), -layer.bounds().y());
    layer.renderInContext(canvas);
    return context.image();
}

std::shared_ptr<Image> snapshotView(View& view, bool opaque, double scale)
{
    view.layoutIfNeeded();
    return snapshotLayer(view.layer(), opaque, scale);
}

} // namespace kit
