#include "kit/ui/Renderer.h"
#include "kit/ui/FrameDamage.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <optional>
#include <typeinfo>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kit/base/MemoryPressure.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayerRendering.h"
#include "kit/ui/PngWriter.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

using render_detail::PixelRect;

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

// Reduced pictures drawn by any layer, by source picture and place (kit/ui/LayerRendering.h,
// PicturePlace), the most recently used first, up to a number of bytes. A table's reused cell that
// shows a picture at the place another cell drew it before (a grid scrolled back to where it was)
// takes those pixels instead of drawing the picture again. The same source and place give the same
// pixels, whoever drew them.
class ReducedPictureCache {
public:
    static ReducedPictureCache& shared()
    {
        static auto* cache = [] {
            auto* made = new ReducedPictureCache();
            memory::addReportedHolder("renderer's reduced pictures", [made] {
                std::lock_guard lock(made->mutex_);
                return uint64_t(made->bytes_);
            });
            return made;
        }();
        return *cache;
    }

    ImagePtr find(const ImagePtr& source, const render_detail::PicturePlace& place)
    {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!(it->place == place) || it->from.lock() != source)
                continue;
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().scaled;
        }
        return nullptr;
    }

    void insert(const ImagePtr& source, const render_detail::PicturePlace& place, ImagePtr scaled)
    {
        const size_t bytes = static_cast<size_t>(scaled->pixelWidth()) * static_cast<size_t>(scaled->pixelHeight()) * 4;
        if (bytes > kLimitBytes / 4)
            return;
        std::lock_guard lock(mutex_);
        // Entries whose source is gone can never be asked for again.
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->from.expired()) {
                bytes_ -= it->bytes;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        entries_.push_front({source, place, std::move(scaled), bytes});
        bytes_ += bytes;
        while (bytes_ > kLimitBytes && !entries_.empty()) {
            bytes_ -= entries_.back().bytes;
            entries_.pop_back();
        }
    }

    void clear()
    {
        std::list<Entry> gone;
        {
            std::lock_guard lock(mutex_);
            gone.swap(entries_);
            bytes_ = 0;
        }
    }

    size_t count()
    {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    static constexpr size_t kLimitBytes = size_t(24) << 20;
    struct Entry {
        std::weak_ptr<Image> from;
        render_detail::PicturePlace place;
        ImagePtr scaled;
        size_t bytes;
    };
    std::mutex mutex_;
    std::list<Entry> entries_;
    size_t bytes_ = 0;
};

// Layers' stores that hold what a memory warning lets go, so that it reaches those of layers in no
// window too (a cell in a reuse pool): the stores with reduced pixels of their own
// (Layer::BackingStore::scaled) and those with a recording of their delegate's drawing. A store
// notes itself on the main thread and forgets itself when it goes, on any thread, which then waits
// for a release that walks the notes.
struct NotedStores {
    std::mutex mutex;
    std::unordered_set<LayerRenderer::Store*> stores;

    static NotedStores& keptPixels()
    {
        static auto* noted = new NotedStores();
        return *noted;
    }
    static NotedStores& recordings()
    {
        static auto* noted = new NotedStores();
        return *noted;
    }

    void note(LayerRenderer::Store* store, std::atomic<bool>& flag)
    {
        if (flag.load(std::memory_order_acquire))
            return;
        std::lock_guard lock(mutex);
        flag.store(true, std::memory_order_release);
        stores.insert(store);
    }
    void forget(LayerRenderer::Store* store, std::atomic<bool>& flag)
    {
        if (!flag.load(std::memory_order_acquire))
            return;
        std::lock_guard lock(mutex);
        stores.erase(store);
    }
};

// Three box blurs of an A8 surface approximate a Gaussian of standard deviation `sigma` pixels. Each
// pass averages a window of 2r + 1 pixels, the edge pixels repeated past the ends, rounding to
// nearest; the quotients come from a table and the columns are summed row by row, which gives the
// same pixels as dividing each sum and walking each column on its own, in a fraction of the time.
void blurAlpha(cairo_surface_t* surface, double sigma)
{
    if (sigma <= 0.3)
        return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (width <= 0 || height <= 0)
        return;
    const int r = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
    const int window = 2 * r + 1;
    std::vector<unsigned char> quotient(static_cast<size_t>(255 * window + 1));
    for (size_t sum = 0; sum < quotient.size(); ++sum)
        quotient[sum] = static_cast<unsigned char>((static_cast<int>(sum) + window / 2) / window);
    std::vector<unsigned char> line(static_cast<size_t>(width));
    auto rowPass = [&](unsigned char* row) {
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += row[std::clamp(i, 0, width - 1)];
        for (int i = 0; i < width; ++i) {
            line[static_cast<size_t>(i)] = quotient[static_cast<size_t>(sum)];
            sum += row[std::min(i + r + 1, width - 1)] - row[std::max(i - r, 0)];
        }
        std::copy(line.begin(), line.end(), row);
    };
    // The columns' pass reads the rows as they were before it: a copy of them.
    std::vector<unsigned char> before(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<int> sums(static_cast<size_t>(width));
    auto rowOf = [&](int y) { return before.data() + static_cast<ptrdiff_t>(std::clamp(y, 0, height - 1)) * width; };
    auto columnsPass = [&] {
        for (int y = 0; y < height; ++y)
            std::copy(data + ptrdiff_t(y) * stride, data + ptrdiff_t(y) * stride + width,
                      before.begin() + ptrdiff_t(y) * width);
        std::fill(sums.begin(), sums.end(), 0);
        for (int i = -r; i <= r; ++i) {
            const unsigned char* row = rowOf(i);
            for (int x = 0; x < width; ++x)
                sums[static_cast<size_t>(x)] += row[x];
        }
        for (int y = 0; y < height; ++y) {
            unsigned char* out = data + ptrdiff_t(y) * stride;
            const unsigned char* in = rowOf(y + r + 1);
            const unsigned char* gone = rowOf(y - r);
            for (int x = 0; x < width; ++x) {
                int& sum = sums[static_cast<size_t>(x)];
                out[x] = quotient[static_cast<size_t>(sum)];
                sum += in[x] - gone[x];
            }
        }
    };
    for (int iteration = 0; iteration < 3; ++iteration) {
        for (int y = 0; y < height; ++y)
            rowPass(data + ptrdiff_t(y) * stride);
        columnsPass();
    }
    cairo_surface_mark_dirty(surface);
}

} // namespace

// What a frame of a window surface knows when it draws: the presentation copies of the animating
// layers (made once, when the tree was measured) and the damage to draw.
struct FrameDrawing {
    std::unordered_map<const Layer*, std::shared_ptr<Layer>> presentations;
    std::vector<PixelRect> damage;
    PixelRect damageBounds;

    bool touches(const PixelRect& extent) const
    {
        if (!extent.intersects(damageBounds))
            return false;
        for (const auto& d : damage)
            if (d.intersects(extent))
                return true;
        return false;
    }
};

// Walks a layer tree and draws it: for each layer its shadow, background, contents image, own
// content (shape, gradient, text), the delegate's drawing, sublayers and border, with opacity and
// mask applied to the whole as one group. In a window's frame, layers outside the damage are
// skipped.
class TreePainter {
public:
    explicit TreePainter(Canvas& canvas, const FrameDrawing* frame = nullptr)
        : canvas_(canvas), c_(cr(canvas)), frame_(frame)
    {}

    // Draws `layer` with the current transform in its superlayer's coordinates.
    void renderInSuperlayer(Layer& layer) { render(layer, true); }
    // Draws `layer` with the current transform in its own coordinates.
    void renderInOwnSpace(Layer& layer) { render(layer, false); }
    // Draws nothing from `layer` on: neither it nor whatever is drawn after it (what lies above it,
    // later siblings, borders of its superlayers). Groups begun before it are still finished.
    void stopAt(const Layer* layer) { stopAt_ = layer; }
    bool stopped() const { return stopped_; }
    // Uses and changes nothing kept between frames: delegates' drawings are recorded again instead
    // of the kept recordings replayed, and every picture is drawn by the canvas itself (the full
    // picture a reduced copy was made from, when kept: kit/graphics/ImageReduction.h), as the
    // renderer drew them before it kept anything. What a frame draws with those kept must be the
    // same pixels.
    void drawAfresh(RenderSurface::AfreshPictures pictures)
    {
        afresh_ = true;
        fullPictures_ = pictures == RenderSurface::AfreshPictures::full;
    }

private:
    // A layer's clip in force, from the outermost: the layer's bounds (rounded by its radius) in its
    // coordinates, with the transform it was set under.
    struct LayerClip {
        cairo_matrix_t matrix;
        Rect bounds;
        double radius = 0;
    };

    std::shared_ptr<Layer> presentationOf(const Layer& model) const
    {
        if (!frame_)
            return model.presentationLayer();
        auto it = frame_->presentations.find(&model);
        return it == frame_->presentations.end() ? nullptr : it->second;
    }

    void render(Layer& model, bool applyGeometry)
    {
        if (stopped_)
            return;
        if (&model == stopAt_) {
            stopped_ = true;
            return;
        }
        if (frame_) {
            auto* store = LayerRenderer::storeIfAny(model);
            if (store && !frame_->touches(store->drawn))
                return;
        }
        auto presentation = presentationOf(model);
        const Layer& p = presentation ? *presentation : model;
        if (p.isHidden() || p.opacity() <= 0)
            return;
        cairo_save(c_);
        if (applyGeometry)
            applyAffine(c_, p.transformToSuperlayer());

        const bool shadow = p.shadowOpacity() > 0 && !p.shadowColor().isClear();
        if (shadow && p.shadowPath())
            drawShadow(model, p, nullptr);
        const bool group = p.opacity() < 1 || model.mask() || (shadow && !p.shadowPath());
        if (group) {
            boundGroup(model);
            cairo_push_group(c_);
        }
        drawBody(model, p);
        if (group) {
            cairo_pattern_t* body = cairo_pop_group(c_);
            if (auto mask = model.mask())
                body = masked(body, *mask);
            if (shadow && !p.shadowPath())
                drawShadow(model, p, body);
            cairo_set_source(c_, body);
            cairo_paint_with_alpha(c_, p.opacity());
            cairo_pattern_destroy(body);
        }
        cairo_restore(c_);
    }

    // A group is as large as the clip, the whole surface when nothing clips: a small translucent
    // layer would make and composite a window-sized group. In a window's frame the group is bounded
    // by the pixels the frame's measure found this layer's tree to cover (its shadow included),
    // which the damage relies on as well; outside them the group would stay clear and leave the
    // pixels beneath as they are.
    void boundGroup(Layer& model)
    {
        if (!frame_)
            return;
        const auto* store = LayerRenderer::storeIfAny(model);
        if (!store || store->drawn.empty())
            return;
        const PixelRect& drawn = store->drawn;
        cairo_matrix_t matrix;
        cairo_get_matrix(c_, &matrix);
        cairo_identity_matrix(c_);
        cairo_rectangle(c_, drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0);
        cairo_clip(c_);
        cairo_set_matrix(c_, &matrix);
    }

    void drawBody(Layer& model, const Layer& p)
    {
        const Rect bounds = p.bounds();
        const double radius = clampedRadius(bounds, p.cornerRadius());
        const Color background = p.backgroundColor();
        if (!background.isClear())
            canvas_.fillPath(shapeOf(bounds, radius), background);

        cairo_save(c_);
        const size_t clipsBefore = clips_.size();
        if (p.masksToBounds()) {
            canvas_.clip(shapeOf(bounds, radius));
            LayerClip clip;
            cairo_get_matrix(c_, &clip.matrix);
            clip.bounds = bounds;
            clip.radius = radius;
            clips_.push_back(clip);
        }
        if (auto image = p.contents()) {
            if (afresh_) {
                // As before pictures were kept: the picture itself drawn by the canvas (or the full
                // one a copy reduced for the view was made from, when asked and kept).
                if (ImagePtr full = fullPictures_ ? pictureReducedFrom(*image) : nullptr;
                    full && full->size() == image->size())
                    image = std::move(full);
                canvas_.drawImage(*image, rectForGravity(p.contentsGravity(), image->size(), bounds));
            } else {
                Rect dest = rectForGravity(p.contentsGravity(), image->size(), bounds);
                if (!drawScaledContents(model, image, dest))
                    canvas_.drawImage(*image, dest);
            }
        }
        p.drawContent(canvas_);
        drawDelegateContent(model);
        auto subs = model.sublayers();
        std::stable_sort(subs.begin(), subs.end(),
                         [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
        for (auto& sub : subs)
            render(*sub, true);
        clips_.resize(clipsBefore);
        cairo_restore(c_);

        if (!stopped_)
            drawBorder(p, bounds, radius);
    }

    // A picture drawn at under half its size is filtered from many of its pixels for each pixel
    // drawn, which costs as much as the picture is large, in every frame that draws it (a 1500-pixel
    // photo in a thumbnail). Drawn unturned and at one scale on both axes in a window's frame, the
    // layer keeps the pixels the picture gives instead: drawn once, as the canvas draws it, on a
    // clear surface with the pixels of the one drawn on (the same transform, device offset and
    // pixel grid) and the clips of the layers above (not the frame's damage), which is exactly what
    // the picture drawn itself in a whole frame puts there, the edges' coverage included. Later
    // frames put those pixels over the surface one to one, within the damage. Cairo's sampling
    // depends on more than the fraction of a pixel: a copy made at another whole-pixel place, or
    // drawn within another clip (a damaged part of the picture, a layer's bounds), differs in a
    // pixel here and there by a step or a few, so the kept pixels serve the same place and clips
    // only. Answers whether the picture was drawn so; when not, the caller draws the picture itself.
    bool drawScaledContents(Layer& model, const ImagePtr& image, const Rect& dest)
    {
        if (!frame_ || image->isResizable() || image->isAnimated())
            return false;
        cairo_matrix_t m;
        cairo_get_matrix(c_, &m);
        if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.xx != m.yy)
            return false;
        const double x = m.xx * dest.x() + m.x0, y = m.yy * dest.y() + m.y0;
        const double w = m.xx * dest.width(), h = m.yy * dest.height();
        const double source = std::max(image->pixelWidth(), image->pixelHeight());
        if (!std::isfinite(x) || !std::isfinite(y) || w < 1 || h < 1 || w > 1e5 || h > 1e5 || source <= 0 ||
            std::max(w, h) / source >= 0.5)
            return false;
        cairo_surface_t* target = cairo_get_group_target(c_);
        if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
            return false;
        double offsetX = 0, offsetY = 0, deviceScaleX = 1, deviceScaleY = 1;
        cairo_surface_get_device_offset(target, &offsetX, &offsetY);
        cairo_surface_get_device_scale(target, &deviceScaleX, &deviceScaleY);
        if (deviceScaleX != 1 || deviceScaleY != 1)
            return false;
        render_detail::PicturePlace place{x, y, w, h, offsetX, offsetY};
        for (const auto& clip : clips_)
            place.clips.insert(place.clips.end(), {clip.matrix.xx, clip.matrix.yx, clip.matrix.xy, clip.matrix.yy,
                                                   clip.matrix.x0, clip.matrix.y0, clip.bounds.x(), clip.bounds.y(),
                                                   clip.bounds.width(), clip.bounds.height(), clip.radius});
        // The pixels it covers on the surface (none outside it: the surface ends there, and so
        // does the one the kept pixels are drawn on, so that both cut the picture alike).
        const double sx0 = std::max(0.0, std::floor(x + offsetX)), sy0 = std::max(0.0, std::floor(y + offsetY));
        const double sx1 = std::min(double(cairo_image_surface_get_width(target)), std::ceil(x + w + offsetX));
        const double sy1 = std::min(double(cairo_image_surface_get_height(target)), std::ceil(y + h + offsetY));
        if (sx1 <= sx0 || sy1 <= sy0 || sx1 > 32767 || sy1 > 32767)
            return false;
        place.x0 = static_cast<int>(sx0);
        place.y0 = static_cast<int>(sy0);
        place.x1 = static_cast<int>(sx1);
        place.y1 = static_cast<int>(sy1);
        const int cw = place.x1 - place.x0, ch = place.y1 - place.y0;
        auto& store = LayerRenderer::store(model);
        const bool fresh = store.scaled && store.scaledFrom.lock() == image && store.scaledPlace == place;
        ImagePtr kept = fresh ? nullptr : ReducedPictureCache::shared().find(image, place);
        if (kept) {
            store.scaled = std::move(kept);
        } else if (!fresh) {
            store.scaled = drawnAlone(*image, dest, m, place, clips_);
            if (!store.scaled)
                return false;
            ReducedPictureCache::shared().insert(image, place, store.scaled);
        }
        store.scaledFrom = image;
        store.scaledPlace = place;
        store.noteKeptPixels();
        auto* pixels = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(store.scaled->pixels())), CAIRO_FORMAT_ARGB32, cw,
            ch, cw * 4);
        const double left = place.x0 - offsetX, top = place.y0 - offsetY;
        cairo_save(c_);
        cairo_identity_matrix(c_);
        // The layers' clips are in the kept pixels: only the damage clips them here.
        cairo_reset_clip(c_);
        for (const auto& d : frame_->damage)
            cairo_rectangle(c_, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
        cairo_clip(c_);
        cairo_set_source_surface(c_, pixels, left, top);
        cairo_set_operator(c_, CAIRO_OPERATOR_OVER);
        cairo_new_path(c_);
        cairo_rectangle(c_, left, top, cw, ch);
        cairo_fill(c_);
        cairo_restore(c_);
        cairo_surface_destroy(pixels);
        return true;
    }

    // The pixels `place` covers of `image` drawn into `dest` under `matrix` and `clips` by the canvas
    // on a clear surface with the device offset of the place's (large enough to hold them: its pages
    // that are not drawn on are never touched).
    static ImagePtr drawnAlone(const Image& image, const Rect& dest, const cairo_matrix_t& matrix,
                               const render_detail::PicturePlace& place, const std::vector<LayerClip>& clips)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, place.x1, place.y1);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_set_device_offset(surface, place.offsetX, place.offsetY);
        cairo_t* c = cairo_create(surface);
        {
            Canvas canvas(c);
            for (const auto& clip : clips) {
                cairo_set_matrix(c, &clip.matrix);
                canvas.clip(shapeOf(clip.bounds, clip.radius));
            }
            cairo_set_matrix(c, &matrix);
            canvas.drawImage(image, dest);
        }
        const bool drawn = cairo_status(c) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(c);
        cairo_surface_flush(surface);
        ImagePtr result;
        if (drawn) {
            const int cw = place.x1 - place.x0, ch = place.y1 - place.y0;
            std::vector<uint32_t> pixels(static_cast<size_t>(cw) * static_cast<size_t>(ch));
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int row = 0; row < ch; ++row) {
                const auto* from = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(place.y0 + row) * stride);
                std::copy(from + place.x0, from + place.x1, pixels.begin() + ptrdiff_t(row) * cw);
            }
            result = Image::fromPixels(cw, ch, std::move(pixels));
        }
        cairo_surface_destroy(surface);
        return result;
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
        if (afresh_) {
            // Recorded now as a kept recording is made, and let go after drawing.
            if (cairo_surface_t* recording = recordDelegate(model, *delegate, bounds)) {
                cairo_set_source_surface(c_, recording, 0, 0);
                cairo_paint(c_);
                cairo_surface_destroy(recording);
            }
            return;
        }
        auto& store = LayerRenderer::store(model);
        if (LayerRenderer::needsDisplay(model) || !store.recorded || store.recordedBounds != bounds) {
            if (store.recording)
                cairo_surface_destroy(store.recording);
            store.recording = recordDelegate(model, *delegate, bounds);
            store.recordedBounds = bounds;
            store.recorded = true;
            if (store.recording)
                store.noteRecording();
            LayerRenderer::clearNeedsDisplay(model);
        }
        if (!store.recording)
            return;
        cairo_set_source_surface(c_, store.recording, 0, 0);
        cairo_paint(c_);
    }

    // The delegate's drawing as a Cairo recording of the bounds in the layer's coordinates; none
    // when it draws nothing of its own.
    static cairo_surface_t* recordDelegate(Layer& model, LayerDelegate& delegate, const Rect& bounds)
    {
        if (bounds.width() <= 0 || bounds.height() <= 0)
            return nullptr;
        cairo_rectangle_t extents{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        cairo_t* rc = cairo_create(recording);
        bool drew = false;
        {
            Canvas canvas(rc);
            drew = delegate.drawLayer(model, canvas);
        }
        cairo_destroy(rc);
        if (drew)
            return recording;
        cairo_surface_destroy(recording);
        return nullptr;
    }

    // The body limited by the mask layer's alpha (the mask is placed in the layer's coordinates).
    cairo_pattern_t* masked(cairo_pattern_t* body, Layer& mask)
    {
        cairo_push_group(c_);
        // A mask is not measured with the tree (it draws nowhere by itself): drawn whole.
        const FrameDrawing* frame = frame_;
        frame_ = nullptr;
        render(mask, true);
        frame_ = frame;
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
    void drawShadow(Layer& model, const Layer& p, cairo_pattern_t* body)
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

        // In a window's frame the same tree under the same transform and clip casts the same
        // shadow: the one kept from an earlier frame is drawn again.
        auto* store = frame_ && !afresh_ ? LayerRenderer::storeIfAny(model) : nullptr;
        const std::array<double, 10> place{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0, x1, y1, x2, y2};
        if (store && store->shadowAlpha && drawMovedShadow(model, p, *store, m, dx, dy))
            return;
        cairo_surface_t* alpha = nullptr;
        if (store && store->shadowAlpha && store->shadowSignature == store->treeSignature &&
            store->shadowPlace == place && cairo_image_surface_get_width(store->shadowAlpha) == width &&
            cairo_image_surface_get_height(store->shadowAlpha) == height) {
            alpha = cairo_surface_reference(store->shadowAlpha);
        } else {
            alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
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
            if (store) {
                if (store->shadowAlpha)
                    cairo_surface_destroy(store->shadowAlpha);
                store->shadowAlpha = cairo_surface_reference(alpha);
                store->shadowSignature = store->treeSignature;
                store->shadowPlace = place;
                store->shadowVersion = store->version;
                store->shadowBounds = p.bounds();
                store->shadowRadius = p.shadowRadius();
                store->shadowOriginX = sx1;
                store->shadowOriginY = sy1;
            }
        }

        cairo_save(c_);
        cairo_identity_matrix(c_);
        setColor(c_, p.shadowColor().withAlpha(p.shadowColor().alpha * p.shadowOpacity()));
        cairo_mask_surface(c_, alpha, sx1 + dx, sy1 + dy);
        cairo_restore(c_);
        cairo_surface_destroy(alpha);
    }

    // While a layer of no sublayers springs by itself (its presentation moves or scales it, nothing
    // else changed), its kept shadow is drawn under the transform it has now: the kept alpha mapped
    // from where it was drawn, unturned, to where the layer is. Answers whether it was drawn so.
    bool drawMovedShadow(Layer& model, const Layer& p, const LayerRenderer::Store& store,
                         const cairo_matrix_t& m, double dx, double dy)
    {
        if (!frame_ || !frame_->presentations.count(&model) || !model.sublayers().empty() || model.mask())
            return false;
        const auto& old = store.shadowPlace;
        if (store.shadowVersion != store.version || store.shadowBounds != p.bounds() ||
            store.shadowRadius != p.shadowRadius() || m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 ||
            old[1] != 0 || old[2] != 0 || old[0] <= 0 || old[3] <= 0)
            return false;
        const double rx = m.xx / old[0], ry = m.yy / old[3];
        cairo_matrix_t toAlpha;
        cairo_matrix_init(&toAlpha, 1 / rx, 0, 0, 1 / ry, -(m.x0 + dx) / rx + old[4] - store.shadowOriginX,
                          -(m.y0 + dy) / ry + old[5] - store.shadowOriginY);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(store.shadowAlpha);
        cairo_pattern_set_matrix(pattern, &toAlpha);
        cairo_save(c_);
        cairo_identity_matrix(c_);
        setColor(c_, p.shadowColor().withAlpha(p.shadowColor().alpha * p.shadowOpacity()));
        cairo_mask(c_, pattern);
        cairo_restore(c_);
        cairo_pattern_destroy(pattern);
        return true;
    }

    Canvas& canvas_;
    cairo_t* c_;
    const FrameDrawing* frame_;
    const Layer* stopAt_ = nullptr;
    bool stopped_ = false;
    bool afresh_ = false;
    bool fullPictures_ = false;
    std::vector<LayerClip> clips_;
};

void Layer::renderInContext(Canvas& canvas)
{
    TreePainter(canvas).renderInOwnSpace(*this);
}

// --- Measuring a frame --------------------------------------------------------------------------------

namespace {

bool animates(const Layer& layer)
{
    auto* hook = layer.animationHook();
    return hook && hook->hasRunningAnimations(layer);
}

// Whether anything in the tree (masks included) runs an animation: its look changes with the clock
// alone, without a change that marks the tree.
bool anyAnimatingBelow(const Layer& layer);

bool anyAnimating(const Layer& layer)
{
    return layerAnimationsMayRun() && anyAnimatingBelow(layer);
}

bool anyAnimatingBelow(const Layer& layer)
{
    if (animates(layer) || (layer.mask() && anyAnimatingBelow(*layer.mask())))
        return true;
    for (const auto& sub : layer.sublayers())
        if (anyAnimatingBelow(*sub))
            return true;
    return false;
}

// The whole pixels that `rect` (in the coordinates that `ctm` maps to the device) touches, plus
// one pixel of margin for antialiasing and filtering.
PixelRect devicePixels(const AffineTransform& ctm, const Rect& rect)
{
    if (rect.isNull() || rect.isEmpty() || !std::isfinite(rect.x()) || !std::isfinite(rect.y()))
        return {};
    Rect r = ctm.apply(rect);
    if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return {};
    static constexpr double kLimit = 1 << 28;
    auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
    return {clampInt(std::floor(r.minX())) - 1, clampInt(std::floor(r.minY())) - 1, clampInt(std::ceil(r.maxX())) + 1,
            clampInt(std::ceil(r.maxY())) + 1};
}

bool isWhole(double v)
{
    return std::fabs(v - std::round(v)) < 1e-6;
}

// Subtracts `cut` from `r`: up to four pieces, appended to `out`.
void subtract(const PixelRect& r, const PixelRect& cut, std::vector<PixelRect>& out)
{
    PixelRect inside = r.intersected(cut);
    if (inside.empty()) {
        if (!r.empty())
            out.push_back(r);
        return;
    }
    if (r.y0 < inside.y0)
        out.push_back({r.x0, r.y0, r.x1, inside.y0});
    if (inside.y1 < r.y1)
        out.push_back({r.x0, inside.y1, r.x1, r.y1});
    if (r.x0 < inside.x0)
        out.push_back({r.x0, inside.y0, inside.x0, inside.y1});
    if (inside.x1 < r.x1)
        out.push_back({inside.x1, inside.y0, r.x1, inside.y1});
}

// Whole pixels moved inside a scroll container: what lies in `rect` moves by (dx, dy).
struct PixelMove {
    PixelRect rect;
    int dx = 0, dy = 0;
    const Layer* layer = nullptr;
};

// Walks the tree before a frame is drawn: the pixels each layer covers now, what changed since the
// last frame, and the one scroll container (if any) whose pixels can simply move.
class FrameMeasure {
public:
    FrameMeasure(FrameDrawing& drawing, PixelRect surface) : drawing_(drawing), surface_(surface) {}

    void measureRoot(Layer& root, const AffineTransform& ctm) { measure(root, ctm, surface_, false, true); }

    std::vector<PixelRect> oldDamage; // pixels of the last frame that changed (before any move)
    std::vector<PixelRect> newDamage; // pixels of this frame that changed
    std::vector<PixelRect> shadowed;  // whole extents of layers that cast a shadow
    std::vector<PixelRect> overlays;  // what draws above a moved scroll container, inside it
    std::optional<PixelMove> move;
    bool animatedAny = false; // some layer was drawn with running animations

private:
    PixelRect measure(Layer& model, const AffineTransform& parentCtm, const PixelRect& clip, bool inGroup, bool isRoot)
    {
        auto& store = LayerRenderer::store(model);
        auto presentation = model.presentationLayer();
        if (presentation)
            drawing_.presentations[&model] = presentation;
        const Layer& p = presentation ? *presentation : model;
        // A running animation of the layer or of its mask changes its look with the clock alone.
        const bool animated = presentation != nullptr || (model.mask() && anyAnimating(*model.mask()));
        const bool startedAfterMove = moveDone_;
        bool changed = store.dirty || animated || store.animated;
        animatedAny = animatedAny || animated;
        const PixelRect old = store.drawn;
        const Point scrolled = store.scrolled;
        store.scrolled = {};
        const uint64_t above = signatureAbove_;
        uint64_t signature = above;
        mixInto(signature, reinterpret_cast<uintptr_t>(&model));
        mixInto(signature, store.version);
        if (animated || store.animated)
            mixInto(signature, ++animatedFrames_);
        signatureAbove_ = signature;

        PixelRect extent;
        PixelRect own;
        PixelRect scrollRect;
        AffineTransform ctm = parentCtm;
        if (!p.isHidden() && p.opacity() > 0) {
            ctm = isRoot ? parentCtm : p.transformToSuperlayer().concat(parentCtm);
            const Rect bounds = p.bounds();
            own = ownPixels(p, ctm).intersected(clip);
            PixelRect childClip = clip;
            if (p.masksToBounds())
                childClip = clip.intersected(devicePixels(ctm, bounds));
            const bool shadow = p.shadowOpacity() > 0 && !p.shadowColor().isClear();
            const bool group = p.opacity() < 1 || model.mask() || (shadow && !p.shadowPath());
            scrollRect = store.scrollsContent ? innerPixels(ctm, bounds).intersected(clip) : PixelRect{};

            // Only a move by whole device pixels leaves every pixel of the content as it would be
            // drawn afresh.
            const bool wholePixels = isWhole(scrolled.x * ctm.a) && isWhole(scrolled.y * ctm.d);
            const bool movesHere = !scrollRect.empty() && !move && (scrolled.x != 0 || scrolled.y != 0) && !changed &&
                                   wholePixels && canMovePixels(model, p, ctm, inGroup, scrollRect, store.scrollRect);
            if (movesHere) {
                move = PixelMove{scrollRect, static_cast<int>(std::lround(-scrolled.x * ctm.a)),
                                 static_cast<int>(std::lround(-scrolled.y * ctm.d)), &model};
            }
            if (startedAfterMove && !paintsNothingOfItsOwn(model, p, store))
                noteAbove(own);

            PixelRect body = own;
            auto subs = model.sublayers();
            std::stable_sort(subs.begin(), subs.end(),
                             [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
            for (auto& sub : subs) {
                body = body.united(measure(*sub, ctm, childClip, inGroup || group, false));
                mixInto(signature, LayerRenderer::store(*sub).treeSignature);
            }
            if (movesHere)
                moveDone_ = true;
            extent = body;
            if (shadow) {
                const PixelRect cast = shadowPixels(p, ctm, body).intersected(clip);
                extent = extent.united(cast);
                shadowed.push_back(extent);
                if (startedAfterMove)
                    noteAbove(cast);
                // Near the moving container's edge a shadow depends on where the edge cuts it.
                if (insideMove_ && move && !move->rect.outset(-1).contains(extent))
                    newDamage.push_back(extent);
            }
            if (p.borderWidth() > 0 && !startedAfterMove && moveDone_ && !movesHere)
                noteAbove(own); // a border is drawn above the sublayers

            if (movesHere)
                insideMove_ = false;
        }
        if (store.scrollsContent && (scrolled.x != 0 || scrolled.y != 0) && (!move || move->layer != &model))
            changed = true; // moved content that cannot move as pixels is drawn again
        if (changed) {
            if (!store.dirty && !old.empty())
                oldDamage.push_back(old);
            if (!extent.empty())
                newDamage.push_back(extent);
        }
        store.drawn = extent;
        store.dirty = false;
        store.animated = animated;
        store.scrollRect = scrollRect;
        store.treeSignature = signature;
        signatureAbove_ = above;
        return extent;
    }

    static void mixInto(uint64_t& signature, uint64_t value) { signature = (signature ^ value) * 1099511628211ull; }

    // The layer's own drawing: background, border, contents image and its kind's content.
    static PixelRect ownPixels(const Layer& p, const AffineTransform& ctm)
    {
        Rect area = p.bounds();
        if (auto image = p.contents())
            area = area.unionWith(rectForGravity(p.contentsGravity(), image->size(), p.bounds()));
        PixelRect pixels = devicePixels(ctm, area);
        if (auto* shape = dynamic_cast<const ShapeLayer*>(&p); shape && shape->path()) {
            const double reach = std::max(shape->lineWidth(), shape->lineWidth() * shape->miterLimit() / 2) + 1;
            pixels = pixels.united(devicePixels(ctm, shape->path()->bounds().insetBy(-reach, -reach)));
        }
        return pixels;
    }

    // The whole pixels inside a rectangle (none unless its corners fall on whole pixels).
    static PixelRect innerPixels(const AffineTransform& ctm, const Rect& rect)
    {
        if (ctm.b != 0 || ctm.c != 0)
            return {};
        Rect r = ctm.apply(rect);
        if (!isWhole(r.minX()) || !isWhole(r.minY()) || !isWhole(r.maxX()) || !isWhole(r.maxY()))
            return {};
        return {int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.maxX())),
                int(std::lround(r.maxY()))};
    }

    static PixelRect shadowPixels(const Layer& p, const AffineTransform& ctm, const PixelRect& body)
    {
        const double pixelScale = std::sqrt(std::fabs(ctm.a * ctm.d - ctm.b * ctm.c));
        const double sigma = p.shadowRadius() * pixelScale;
        const int pad = static_cast<int>(std::ceil(sigma * 3)) + 2;
        const double dx = p.shadowOffset().width * pixelScale, dy = p.shadowOffset().height * pixelScale;
        PixelRect source = p.shadowPath() ? devicePixels(ctm, p.shadowPath()->bounds()) : body;
        if (source.empty())
            return {};
        return {int(std::floor(source.x0 + dx)) - pad, int(std::floor(source.y0 + dy)) - pad,
                int(std::ceil(source.x1 + dx)) + pad, int(std::ceil(source.y1 + dy)) + pad};
    }

    // A layer that puts no pixel of its own on the surface (its sublayers apart): clear, without
    // contents, border or shadow, and a delegate whose drawing, recorded for these bounds, was
    // nothing. Above moved pixels it spoils none of them (a full-window layer that only holds a
    // bar, say).
    template <class Store> static bool paintsNothingOfItsOwn(const Layer& model, const Layer& p, const Store& store)
    {
        if (typeid(p) != typeid(Layer) || p.backgroundColor().alpha > 0 || p.contents() || p.borderWidth() > 0 ||
            p.shadowOpacity() > 0)
            return false;
        if (!model.delegate())
            return true;
        return store.recorded && !store.recording && store.recordedBounds == p.bounds() && !LayerRenderer::needsDisplay(model);
    }

    // A scroll container's pixels can move when they are all its own: an opaque, square, plain
    // layer, clipping its content, not inside a group, its edges on whole pixels where they were.
    bool canMovePixels(const Layer& model, const Layer& p, const AffineTransform& ctm, bool inGroup,
                       const PixelRect& rect, const PixelRect& lastRect)
    {
        if (inGroup || rect != lastRect || ctm.b != 0 || ctm.c != 0 || ctm.a <= 0 || ctm.d <= 0)
            return false;
        if (!p.masksToBounds() || p.backgroundColor().alpha < 1 || p.cornerRadius() > 0 || p.borderWidth() > 0 ||
            p.shadowOpacity() > 0 || model.mask() || p.contents() || typeid(p) != typeid(Layer))
            return false;
        // (A delegate's drawing whose recording a memory warning let go counts as one.)
        auto* store = LayerRenderer::storeIfAny(model);
        if (store && (store->recording || (!store->recorded && model.delegate())))
            return false;
        insideMove_ = true;
        return true;
    }

    void noteAbove(const PixelRect& pixels)
    {
        if (!move)
            return;
        PixelRect inside = pixels.intersected(move->rect);
        if (!inside.empty())
            overlays.push_back(inside);
    }

    FrameDrawing& drawing_;
    PixelRect surface_;
    bool moveDone_ = false;
    bool insideMove_ = false;
    uint64_t signatureAbove_ = 1469598103934665603ull;
    // Counts frames with animations across all frames, so that an animated layer's signature is
    // never seen again.
    static inline uint64_t animatedFrames_ = 0;
};

// Moves the pixels of `move.rect` by its offset, within the rectangle.
void movePixels(cairo_surface_t* surface, const PixelMove& move)
{
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const PixelRect& r = move.rect;
    const PixelRect target = r.offset(move.dx, move.dy).intersected(r);
    if (target.empty())
        return;
    const size_t bytes = static_cast<size_t>(target.x1 - target.x0) * 4;
    auto row = [&](int y) {
        std::memmove(data + ptrdiff_t(y) * stride + target.x0 * 4,
                     data + ptrdiff_t(y - move.dy) * stride + (target.x0 - move.dx) * 4, bytes);
    };
    if (move.dy > 0) {
        for (int y = target.y1 - 1; y >= target.y0; --y)
            row(y);
    } else {
        for (int y = target.y0; y < target.y1; ++y)
            row(y);
    }
    cairo_surface_mark_dirty(surface);
}

// What a surface remembers of its last frame.
struct SurfaceHistory {
    const Layer* root = nullptr;
    uint64_t frame = 0;
    Color background;
    std::vector<Rect> damage;
    // Drawn with running animations: the next frame draws their layers again, even when the
    // animations ended since and nothing else changed.
    bool animated = false;
};

std::mutex historyLock;
// The surfaces whose pages were mapped in at once, on their first frame (which paints every pixel;
// a surface never drawn, such as the compositor's spare, keeps its pages unmapped).
std::unordered_set<const RenderSurface*>& populatedSurfaces()
{
    static std::unordered_set<const RenderSurface*> surfaces;
    return surfaces;
}
std::unordered_map<const RenderSurface*, SurfaceHistory>& histories()
{
    static std::unordered_map<const RenderSurface*, SurfaceHistory> map;
    return map;
}

std::atomic<uint64_t> frameSerial{0};

} // namespace

Layer::BackingStore::~BackingStore()
{
    NotedStores::keptPixels().forget(this, keptPixelsNoted);
    NotedStores::recordings().forget(this, recordingNoted);
    if (recording)
        cairo_surface_destroy(recording);
    if (shadowAlpha)
        cairo_surface_destroy(shadowAlpha);
}

void Layer::BackingStore::noteKeptPixels()
{
    NotedStores::keptPixels().note(this, keptPixelsNoted);
}

void Layer::BackingStore::noteRecording()
{
    NotedStores::recordings().note(this, recordingNoted);
}

void releaseReducedPictures()
{
    ReducedPictureCache::shared().clear();
    std::vector<ImagePtr> gone; // freed outside the lock
    auto& kept = NotedStores::keptPixels();
    std::lock_guard lock(kept.mutex);
    // (under the lock: a store that goes meanwhile waits for it)
    for (auto* store : kept.stores) {
        // What a frame compares before it reuses the pixels goes too: the next frame that draws the
        // picture makes them again, as for a picture it never drew.
        gone.push_back(std::move(store->scaled));
        store->scaled.reset();
        store->scaledFrom.reset();
        store->scaledPlace = {};
        // Last: a store whose layer goes on another thread and reads the flag cleared skips the lock,
        // so nothing here may touch the store after it.
        store->keptPixelsNoted.store(false, std::memory_order_release);
    }
    kept.stores.clear();
}

namespace {

void markInWindow(const Layer& layer, uint64_t mark)
{
    if (auto* store = LayerRenderer::storeIfAny(layer))
        store->inWindowMark = mark;
    if (auto mask = layer.mask())
        markInWindow(*mask, mark);
    for (const auto& sub : layer.sublayers())
        markInWindow(*sub, mark);
}

} // namespace

void releaseRecordingsOutsideWindows()
{
    static uint64_t lastMark = 0;
    const uint64_t mark = ++lastMark;
    for (const auto& window : Window::allWindows())
        markInWindow(window->layer(), mark);
    auto& noted = NotedStores::recordings();
    std::lock_guard lock(noted.mutex);
    for (auto it = noted.stores.begin(); it != noted.stores.end();) {
        auto* store = *it;
        if (store->inWindowMark == mark) {
            ++it;
            continue;
        }
        // As for a layer never drawn: the next frame that draws it records the delegate's drawing.
        if (store->recording)
            cairo_surface_destroy(store->recording);
        store->recording = nullptr;
        store->recorded = false;
        store->recordingNoted.store(false, std::memory_order_release);
        it = noted.stores.erase(it);
    }
}

size_t keptRecordingCount()
{
    auto& noted = NotedStores::recordings();
    std::lock_guard lock(noted.mutex);
    size_t count = 0;
    for (auto* store : noted.stores)
        count += store->recording != nullptr;
    return count;
}

size_t keptReducedPictureCount()
{
    size_t layers = 0;
    {
        auto& kept = NotedStores::keptPixels();
        std::lock_guard lock(kept.mutex);
        for (auto* store : kept.stores)
            layers += store->scaled != nullptr;
    }
    return ReducedPictureCache::shared().count() + layers;
}

// --- RenderSurface -------------------------------------------------------------------------------

namespace {

double effectiveScale(double scale)
{
    return scale > 0 ? scale : Screen::mainScreen().scale();
}

int surfacePixels(double points, double scale)
{
    return std::max(1, static_cast<int>(std::ceil(points * scale - 1e-9)));
}

// A surface's memory made ready ahead (RenderSurface::prepareAhead): clear pixels of one size, and
// the thread touching their pages.
struct SurfaceAhead {
    std::mutex mutex;
    std::thread toucher;
    std::atomic<bool> stop{false};
    int width = 0;
    int height = 0;
    int stride = 0;
    unsigned char* data = nullptr;

    // Stops the toucher and ends its memory. Holding the mutex.
    void drop()
    {
        stop = true;
        if (toucher.joinable())
            toucher.join();
        std::free(data);
        data = nullptr;
    }
    ~SurfaceAhead()
    {
        std::lock_guard lock(mutex);
        drop();
    }
};

SurfaceAhead& surfaceAhead()
{
    static SurfaceAhead ahead;
    return ahead;
}

// The memory made ready for a surface of this size, the toucher stopped; null when none is.
unsigned char* takeSurfaceAhead(int width, int height, int stride)
{
    auto& ahead = surfaceAhead();
    std::lock_guard lock(ahead.mutex);
    if (!ahead.data || ahead.width != width || ahead.height != height || ahead.stride != stride)
        return nullptr;
    ahead.stop = true;
    if (ahead.toucher.joinable())
        ahead.toucher.join();
    return std::exchange(ahead.data, nullptr);
}

const cairo_user_data_key_t kSurfaceAheadKey{};

} // namespace

void RenderSurface::prepareAhead(Size pointSize, double scale)
{
    scale = effectiveScale(scale);
    const int width = surfacePixels(pointSize.width, scale);
    const int height = surfacePixels(pointSize.height, scale);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0)
        return;
    const size_t bytes = static_cast<size_t>(stride) * height;
    auto& ahead = surfaceAhead();
    std::lock_guard lock(ahead.mutex);
    ahead.drop();
    // Clear memory, as a new surface's; the toucher writes the zeros it holds.
    ahead.data = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (!ahead.data)
        return;
    ahead.width = width;
    ahead.height = height;
    ahead.stride = stride;
    ahead.stop = false;
    ahead.toucher = std::thread([data = ahead.data, bytes, &stop = ahead.stop] {
        constexpr size_t kStep = 4096;
        for (size_t at = 0; at < bytes && !stop.load(std::memory_order_relaxed); at += kStep)
            std::memset(data + at, 0, std::min(kStep, bytes - at));
    });
}

RenderSurface::RenderSurface(Size pointSize, double scale) : pointSize_(pointSize), scale_(effectiveScale(scale))
{
    pixelWidth_ = surfacePixels(pointSize.width, scale_);
    pixelHeight_ = surfacePixels(pointSize.height, scale_);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth_);
    if (unsigned char* ready = takeSurfaceAhead(pixelWidth_, pixelHeight_, stride)) {
        surface_ = cairo_image_surface_create_for_data(ready, CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_, stride);
        if (cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_set_user_data(surface_, &kSurfaceAheadKey, ready, [](void* data) { std::free(data); }) ==
                CAIRO_STATUS_SUCCESS)
            return;
        cairo_surface_destroy(surface_);
        std::free(ready);
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
}

RenderSurface::~RenderSurface()
{
    {
        std::lock_guard<std::mutex> lock(historyLock);
        histories().erase(this);
        populatedSurfaces().erase(this);
    }
    cairo_surface_destroy(surface_);
}

void RenderSurface::render(View& root, const Color& background)
{
    // A tree that nothing marked since its last frame asks for no layout: every setNeedsLayout marks
    // the tree, so the walk that would find no layer to lay out is left out.
    if (root.layer().needsRedraw())
        root.layoutIfNeeded();
    render(root.layer(), background);
}

namespace {

// The damage after `move`: pixels of the last frame that changed go where their pixels went; the
// strip the move uncovers and what is drawn above the container (where it was and where the move
// put it) are added.
std::vector<PixelRect> damageAfterMove(const FrameMeasure& m)
{
    std::vector<PixelRect> out;
    if (!m.move) {
        out = m.oldDamage;
        return out;
    }
    const PixelMove& move = *m.move;
    auto moved = [&](const PixelRect& r) {
        subtract(r, move.rect, out);
        PixelRect inside = r.intersected(move.rect).offset(move.dx, move.dy).intersected(move.rect);
        if (!inside.empty())
            out.push_back(inside);
    };
    for (const auto& r : m.oldDamage)
        moved(r);
    for (const auto& r : m.overlays) {
        out.push_back(r);
        moved(r);
    }
    subtract(move.rect, move.rect.offset(move.dx, move.dy), out);
    return out;
}

// Grows the damage over every shadow it touches: a shadow is drawn from its whole caster, so it is
// drawn whole or not at all.
void coverShadows(std::vector<PixelRect>& damage, const std::vector<PixelRect>& shadowed)
{
    std::vector<bool> taken(shadowed.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < shadowed.size(); ++i) {
            if (taken[i])
                continue;
            for (size_t j = 0; j < damage.size(); ++j) {
                if (damage[j].intersects(shadowed[i])) {
                    damage.push_back(shadowed[i]);
                    taken[i] = grew = true;
                    break;
                }
            }
        }
    }
}

} // namespace

namespace {

// The root fills the surface whatever its frame says; its transform still applies.
AffineTransform rootPlacement(const Layer& root)
{
    Rect b = root.bounds();
    Point anchor{b.x() + root.anchorPoint().x * b.width(), b.y() + root.anchorPoint().y * b.height()};
    Point placed{b.width() * root.anchorPoint().x, b.height() * root.anchorPoint().y};
    return AffineTransform::makeTranslation(-anchor.x, -anchor.y)
        .concat(root.affineTransform())
        .concat(AffineTransform::makeTranslation(placed.x, placed.y));
}

// Fills what the context's clip leaves with the background, then sets it up for drawing layers
// over it in points.
void paintBackground(cairo_t* c, const Color& background, double scale)
{
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    setColor(c, background);
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    cairo_scale(c, scale, scale);
}

} // namespace

void RenderSurface::renderAfresh(View& root, const Color& background, AfreshPictures pictures)
{
    root.layoutIfNeeded();
    renderAfresh(root.layer(), background, pictures);
}

void RenderSurface::renderAfresh(Layer& root, const Color& background, AfreshPictures pictures)
{
    root.layoutIfNeeded();
    forgetLastFrame(*this);
    cairo_t* c = cairo_create(surface_);
    paintBackground(c, background, scale_);
    {
        Canvas canvas(c);
        canvas.concat(rootPlacement(root));
        TreePainter painter(canvas);
        painter.drawAfresh(pictures);
        painter.renderInOwnSpace(root);
    }
    cairo_destroy(c);
    cairo_surface_flush(surface_);
}

void RenderSurface::render(Layer& root, const Color& background)
{
    // As for a view: a tree nothing marked since its last frame has nothing to lay out.
    if (root.needsRedraw())
        root.layoutIfNeeded();
    const PixelRect whole{0, 0, pixelWidth_, pixelHeight_};
    auto& rootStore = LayerRenderer::store(root);

    bool continues = false;
    bool lastAnimated = false;
    {
        std::lock_guard<std::mutex> lock(historyLock);
        SurfaceHistory& last = histories()[this];
        // The same tree drawn here last, by no other surface since, over the same background.
        continues = last.root == &root && last.frame != 0 && last.frame == rootStore.frame &&
                    last.background == background;
        lastAnimated = last.animated;
    }
    if (continues && !lastAnimated && !root.needsRedraw() && !anyAnimating(root)) {
        std::lock_guard<std::mutex> lock(historyLock);
        histories()[this].damage.clear();
        return;
    }
    bool firstFrame = false;
    {
        std::lock_guard<std::mutex> lock(historyLock);
        firstFrame = populatedSurfaces().insert(this).second;
    }
    if (firstFrame)
        memory::populatePages(cairo_image_surface_get_data(surface_),
                              static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * pixelHeight_);

    const AffineTransform placement = rootPlacement(root);

    FrameDrawing drawing;
    FrameMeasure measure(drawing, whole);
    measure.measureRoot(root, placement.concat(AffineTransform::makeScale(scale_, scale_)));

    bool full = !continues;
    if (!full) {
        // Damage gathered at change time and found by measuring is in the last frame's pixels.
        measure.oldDamage.insert(measure.oldDamage.end(), rootStore.damage.begin(), rootStore.damage.end());
        drawing.damage = damageAfterMove(measure);
        drawing.damage.insert(drawing.damage.end(), measure.newDamage.begin(), measure.newDamage.end());
        coverShadows(drawing.damage, measure.shadowed);
        int64_t area = 0;
        for (auto& d : drawing.damage) {
            d = d.intersected(whole);
            area += d.area();
            drawing.damageBounds = drawing.damageBounds.united(d);
        }
        std::erase_if(drawing.damage, [](const PixelRect& d) { return d.empty(); });
        // Past most of the surface, one whole frame costs less than many pieces.
        full = area * 10 > whole.area() * 7;
    }
    rootStore.damage.clear();
    rootStore.frame = ++frameSerial;

    cairo_t* c = cairo_create(surface_);
    if (full) {
        drawing.damage = {whole};
        drawing.damageBounds = whole;
    } else {
        if (measure.move)
            movePixels(surface_, *measure.move);
        for (const auto& d : drawing.damage)
            cairo_rectangle(c, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
        cairo_clip(c);
    }
    if (!drawing.damage.empty()) {
        paintBackground(c, background, scale_);
        Canvas canvas(c);
        canvas.concat(placement);
        TreePainter(canvas, &drawing).renderInOwnSpace(root);
    }
    cairo_destroy(c);
    cairo_surface_flush(surface_);
    LayerRenderer::clearTreeDirty(root);

    SurfaceHistory next{&root, rootStore.frame, background, {}, measure.animatedAny};
    for (const auto& d : drawing.damage)
        next.damage.push_back({double(d.x0), double(d.y0), double(d.x1 - d.x0), double(d.y1 - d.y0)});
    std::lock_guard<std::mutex> lock(historyLock);
    histories()[this] = std::move(next);
}

void forgetLastFrame(const RenderSurface& surface)
{
    std::lock_guard<std::mutex> lock(historyLock);
    histories().erase(&surface);
}

std::vector<Rect> lastFrameDamage(const RenderSurface& surface)
{
    const RenderSurface* self = &surface;
    std::lock_guard<std::mutex> lock(historyLock);
    auto it = histories().find(self);
    return it == histories().end() ? std::vector<Rect>{} : it->second.damage;
}

bool lastFrameAnimated(const RenderSurface& surface)
{
    std::lock_guard<std::mutex> lock(historyLock);
    auto it = histories().find(&surface);
    return it != histories().end() && it->second.animated;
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
    cairo_surface_flush(surface_);
    return writeArgb32Png(path, data(), pixelWidth_, pixelHeight_, stride());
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

// --- What lies beneath a layer ------------------------------------------------------------------

namespace {

// The windows drawn before `root` on the screen, bottom to top, when `root` is a visible window's
// layer; none otherwise.
std::vector<std::shared_ptr<Window>> windowsBelow(const Layer& root)
{
    std::vector<std::shared_ptr<Window>> below;
    for (auto& window : Window::visibleWindows()) {
        if (&window->layer() == &root)
            return below;
        below.push_back(window);
    }
    return {};
}

// Where the top-left corner of a root layer's bounds lies on the screen.
Point screenOrigin(const Layer& root)
{
    for (auto& window : Window::visibleWindows())
        if (&window->layer() == &root)
            return window->frame().origin;
    return {};
}

constexpr uint64_t kSignatureSeed = 1469598103934665603ull;

void mixSignature(uint64_t& signature, uint64_t value)
{
    signature = (signature ^ value) * 1099511628211ull;
}

// Folds in every layer drawn before `stop` (all of the tree when it holds no `stop`), in drawing
// order: its identity and version, and a fresh number when it runs an animation. Answers true once
// `stop` was reached.
bool signTree(const Layer& layer, const Layer* stop, uint64_t& signature)
{
    if (&layer == stop)
        return true;
    mixSignature(signature, reinterpret_cast<uintptr_t>(&layer));
    // The store counts the changes from its making on (a layer drawn in a frame already has one).
    mixSignature(signature, LayerRenderer::store(const_cast<Layer&>(layer)).version);
    if (layer.isHidden() || layer.opacity() <= 0)
        return false;
    if (animates(layer) || (layer.mask() && anyAnimating(*layer.mask()))) {
        static std::atomic<uint64_t> animationFrames{0};
        mixSignature(signature, ++animationFrames);
    }
    if (auto mask = layer.mask())
        mixSignature(signature, LayerRenderer::store(*mask).version);
    auto subs = layer.sublayers();
    std::stable_sort(subs.begin(), subs.end(),
                     [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
    for (const auto& sub : subs)
        if (signTree(*sub, stop, signature))
            return true;
    return false;
}

} // namespace

std::shared_ptr<Image> snapshotBeneath(Layer& layer, const Rect& area, double scale)
{
    if (area.isNull() || area.isEmpty())
        return nullptr;
    const Layer& root = *layer.rootLayer();
    Layer& ownRoot = const_cast<Layer&>(root);
    ownRoot.layoutIfNeeded();
    const Rect inRoot = layer.convertRectToLayer(area, nullptr);
    const Point origin = screenOrigin(root);
    const Point onScreen{origin.x + inRoot.x() - root.bounds().x(), origin.y + inRoot.y() - root.bounds().y()};

    ImageContext context(area.size, false, effectiveScale(scale));
    Canvas& canvas = context.canvas();
    auto drawRoot = [&](Layer& tree, Point treeOrigin, const Layer* stop) {
        canvas.save();
        canvas.translate(treeOrigin.x - onScreen.x - tree.bounds().x(), treeOrigin.y - onScreen.y - tree.bounds().y());
        TreePainter painter(canvas);
        painter.stopAt(stop);
        painter.renderInOwnSpace(tree);
        canvas.restore();
    };
    for (auto& window : windowsBelow(root)) {
        window->layoutIfNeeded();
        drawRoot(window->layer(), window->frame().origin, nullptr);
    }
    drawRoot(ownRoot, origin, &layer);
    return context.takeImage();
}

uint64_t beneathSignature(const Layer& layer, const Rect& area)
{
    uint64_t signature = kSignatureSeed;
    const Layer& root = *layer.rootLayer();
    for (auto& window : windowsBelow(root)) {
        const Point origin = window->frame().origin;
        mixSignature(signature, std::hash<double>{}(origin.x) ^ (std::hash<double>{}(origin.y) << 1));
        signTree(window->layer(), nullptr, signature);
    }
    // Where the area lies on the screen: a moved layer sees other pixels.
    const Rect inRoot = layer.convertRectToLayer(area, nullptr);
    const Point origin = screenOrigin(root);
    for (double v : {origin.x + inRoot.x() - root.bounds().x(), origin.y + inRoot.y() - root.bounds().y(),
                     inRoot.width(), inRoot.height()})
        mixSignature(signature, std::hash<double>{}(v));
    signTree(root, &layer, signature);
    return signature;
}

} // namespace kit
