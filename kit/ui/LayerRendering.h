#pragma once

// Private to kit/ui (Layer.cpp, Renderer.cpp, ScrollView.cpp): what the renderer keeps for each
// layer between frames, so that a window redraws only what changed since its last frame.
//
// A frame of a window surface goes like this. Every change of a layer (a property, its drawing,
// its place in the tree) adds the pixels the layer and its sublayers covered in the last frame to
// the damage of its tree, once until the next frame. The next frame first measures the tree: the
// pixels every layer covers now; a layer changed since the last frame, or animating, adds those
// too. A scroll container whose content only moved by whole pixels has its pixels moved instead
// (the damage is moved with them and the uncovered strip added). Then only the damaged pixels
// are drawn again, from the bottom of the tree up, clipped to the damage; layers outside it are
// skipped. What is drawn is the same as drawing the whole frame: the damage covers every pixel
// whose value can differ, and drawing is clipped, not approximated. One exception, while it lasts
// only: the shadow of a layer that springs by itself is its kept shadow moved and scaled along
// (see shadowVersion); at rest it is blurred as it stands.

#include <cairo.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ui/Layer.h"

namespace kit {

namespace render_detail {

// A rectangle of whole device pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
    PixelRect united(const PixelRect& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    PixelRect intersected(const PixelRect& o) const
    {
        PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.empty() ? PixelRect{} : r;
    }
    bool intersects(const PixelRect& o) const { return !intersected(o).empty(); }
    bool contains(const PixelRect& o) const
    {
        return o.empty() || (o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    PixelRect offset(int dx, int dy) const
    {
        return empty() ? PixelRect{} : PixelRect{x0 + dx, y0 + dy, x1 + dx, y1 + dy};
    }
    PixelRect outset(int d) const { return empty() ? PixelRect{} : PixelRect{x0 - d, y0 - d, x1 + d, y1 + d}; }
};

// Where a picture is drawn on a surface: the destination rectangle in device pixels, the
// surface's device offset (a group's surface starts elsewhere), the layers' clips it is drawn
// within (each one's transform, bounds and corner radius) and the device pixels it covers,
// [x0, x1) x [y0, y1) in the surface's own pixels.
struct PicturePlace {
    double x = 0, y = 0, width = 0, height = 0;
    double offsetX = 0, offsetY = 0;
    std::vector<double> clips;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PicturePlace&) const = default;
};

} // namespace render_detail

struct Layer::BackingStore {
    // The delegate's drawing as a Cairo recording in the layer's coordinates; none when the
    // delegate draws nothing of its own. A memory warning lets the recordings of layers in no window
    // go (releaseRecordingsOutsideWindows): `recorded` is then false and the next frame that draws
    // the layer records it again.
    cairo_surface_t* recording = nullptr;
    Rect recordedBounds;
    bool recorded = false;
    // A store holding a recording is noted, so that the release reaches it; it forgets itself when
    // it goes (Renderer.cpp).
    std::atomic<bool> recordingNoted{false};
    void noteRecording();
    // Set on the stores of the windows' trees while a release walks them.
    uint64_t inWindowMark = 0;

    // The pixels this layer and its sublayers covered in the last frame of a window surface.
    render_detail::PixelRect drawn;
    // Changed since that frame (its old pixels are already in the damage of its tree).
    bool dirty = true;
    // Drawn with running animations in that frame: its look may change without a change of its
    // own, so it is drawn again in the next frame as well.
    bool animated = false;

    // A scroll container's content moves by its bounds' origin; such moves are kept here until
    // the next frame moves the pixels (points, new origin minus old).
    bool scrollsContent = false;
    Point scrolled;
    render_detail::PixelRect scrollRect;

    // Grows whenever the layer's own look, place or list of sublayers changes once the store
    // exists, so that a drawing made from the layer can tell that it went stale.
    uint64_t version = 0;

    // The contents picture as drawn on the pixels it covers, kept while it is drawn at under half
    // its size (TreePainter::drawScaledContents in Renderer.cpp): the picture it was made from,
    // where it was drawn and the pixels. A memory warning lets them go (releaseReducedPictures).
    std::weak_ptr<Image> scaledFrom;
    render_detail::PicturePlace scaledPlace;
    std::shared_ptr<Image> scaled;
    // A store that holds such pixels is noted, so that releaseReducedPictures (kit/ui/Renderer.h)
    // reaches it; it forgets itself when it goes (Renderer.cpp). The pixels are made and let go on
    // the main thread; the store may go on any thread, so the flag is read without the notes' lock.
    std::atomic<bool> keptPixelsNoted{false};
    void noteKeptPixels();

    // The layer this one masks: a mask's change shows through that layer.
    std::weak_ptr<Layer> maskOwner;

    // A number that stays the same between a window's frames exactly while nothing that this
    // layer's drawing depends on changed, as far as the layers tell: the layer, its sublayers and
    // its superlayers (their clips), their versions and places in the tree, and a fresh number in
    // every frame that one of them animates. Set when the frame is measured.
    uint64_t treeSignature = 0;
    // The blurred alpha of the layer's shadow as its last window frame drew it, kept while the
    // signature, the transform and the clip it was drawn under stay the same (an unchanged label
    // over a playing video casts the same shadow in every frame). An A8 surface; none when not kept.
    cairo_surface_t* shadowAlpha = nullptr;
    uint64_t shadowSignature = 0;
    std::array<double, 10> shadowPlace{};
    // What else that alpha was made from: the layer's version, bounds and shadow radius, and the
    // device pixel its first pixel lies on. While the layer itself springs (a scale, a move), the
    // alpha kept from its first frame is drawn moved and scaled along, not blurred in every frame;
    // at rest the shadow is blurred as it stands.
    uint64_t shadowVersion = 0;
    Rect shadowBounds;
    double shadowRadius = 0;
    double shadowOriginX = 0, shadowOriginY = 0;

    // On the root of a tree: the damage gathered since the last frame, and the frame's serial.
    std::vector<render_detail::PixelRect> damage;
    uint64_t frame = 0;

    BackingStore() = default;
    BackingStore(const BackingStore&) = delete;
    BackingStore& operator=(const BackingStore&) = delete;
    ~BackingStore();
};

// Whether any layer of the process may have running animations now: a hook that tells when it runs
// (LayerAnimationHook::tellsWhenRunning) calls layerAnimationRuns(true) when its first animation
// starts and layerAnimationRuns(false) when its last one goes; every layer holding a hook that
// does not tell counts as animating. A frame that finds none left skips asking every layer of its
// tree. Main thread, apart from a layer that goes on another thread.
bool layerAnimationsMayRun();
void layerAnimationRuns(bool running);

// The renderer's access to layers (a friend of Layer).
class LayerRenderer {
public:
    using Store = Layer::BackingStore;
    static Layer::BackingStore& store(Layer& layer)
    {
        if (!layer.backingStore_)
            layer.backingStore_ = std::make_shared<Layer::BackingStore>();
        return *layer.backingStore_;
    }
    static Layer::BackingStore* storeIfAny(const Layer& layer) { return layer.backingStore_.get(); }
    static bool needsDisplay(const Layer& layer) { return layer.needsDisplay_; }
    static void clearNeedsDisplay(Layer& layer) { layer.needsDisplay_ = false; }
    static void clearTreeDirty(Layer& layer) { layer.treeDirty_ = false; }
};

// Marks a layer whose bounds' origin is a scroll offset (a scroll view's layer).
inline void setScrollsContent(Layer& layer, bool scrolls)
{
    LayerRenderer::store(layer).scrollsContent = scrolls;
}

} // namespace kit
