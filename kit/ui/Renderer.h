#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

struct _cairo_surface;

namespace kit {

class Image;
class Layer;
class View;

// The pixels of a window: a Cairo image surface of the window's size at the screen scale, into
// which its view and layer tree is drawn (alpha, transforms, clipping, rounded corners, borders,
// shadows, masks). The desktop shell shows these pixels; headless runs write them to PNG.
class RenderSurface final {
public:
    // `pointSize` in points, `scale` pixels per point (0: the main screen's scale).
    explicit RenderSurface(Size pointSize, double scale = 0);
    ~RenderSurface();
    // Makes the pixels of the next surface of this size ready on a thread of its own, for a program
    // that knows its window's size before it has a window: the first access of the process to each
    // page of fresh memory is dear on a virtual machine (about 10 to 20 microseconds a 4 KB page,
    // even when the kernel mapped the page in ahead: 10 to 20 ms for a 750x1334 surface's first
    // fill), so a thread touches every page while the program does other work. The next surface
    // made of that pixel size takes the memory (stopping the thread where it is: the pages not yet
    // touched come in on the first frame as before); its pixels start clear as always. A later call
    // replaces a memory not taken yet. Any thread.
    static void prepareAhead(Size pointSize, double scale = 0);
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // Runs pending layout, then draws the root's tree over `background` (the root's own frame
    // origin is ignored: it fills the surface from the top-left corner). Clears the tree's redraw
    // flag.
    void render(View& root, const Color& background = Color::blackColor());
    void render(Layer& root, const Color& background = Color::blackColor());
    // Which pictures a tree drawn afresh shows: those its layers hold, or, for a picture reduced
    // for its view, the full picture it was made from where that was kept
    // (kit/graphics/ImageReduction.h, keepPicturesReducedFrom).
    enum class AfreshPictures { held, full };
    // Draws the whole tree as the renderer drew before it kept anything between frames: no damage,
    // every delegate's drawing recorded again instead of the kept recording replayed, every picture
    // drawn itself by the canvas instead of the pixels kept for it, groups not bounded, no layer's
    // store read or changed. Those only change the cost, so with the held pictures the pixels must
    // be the same as render()'s (a screenshot in a test checks it). The next render() draws whole.
    void renderAfresh(View& root, const Color& background = Color::blackColor(),
                      AfreshPictures pictures = AfreshPictures::held);
    void renderAfresh(Layer& root, const Color& background = Color::blackColor(),
                      AfreshPictures pictures = AfreshPictures::held);

    Size pointSize() const { return pointSize_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Premultiplied ARGB32 rows as Cairo keeps them (native-endian words, alpha in the top byte).
    const uint8_t* data() const;
    int stride() const;
    // The straight colour of a pixel; clear outside the surface.
    Color pixelColor(int x, int y) const;
    // The colour at a point (in points), read from the pixel that holds it.
    Color colorAt(Point point) const { return pixelColor(int(point.x * scale_), int(point.y * scale_)); }
    std::shared_ptr<Image> image() const;
    bool writePNG(const std::string& path) const;
    // The cairo_surface_t, for the shell.
    ::_cairo_surface* nativeSurface() const { return surface_; }

private:
    Size pointSize_;
    double scale_ = 1;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    ::_cairo_surface* surface_ = nullptr;
};

// Lets go of the pixels the renderer keeps for pictures drawn at under half their size (the shared
// cache and every layer's, in a window or not); the next frame that draws such a picture makes them
// again, the same pixels. A memory warning does it (kit::Application). Main thread.
void releaseReducedPictures();
// The sets of such pixels kept now: the shared cache's entries and the layers holding their own.
size_t keptReducedPictureCount();
// Lets go of the recordings of delegates' drawings that layers in no window keep (cells in a reuse
// pool, pages not shown); the next frame that draws such a layer records its drawing again. A
// memory warning does it (kit::Application). Main thread.
void releaseRecordingsOutsideWindows();
// The recordings kept now, by layers in a window or not (tests).
size_t keptRecordingCount();

// The view and its subviews as they look now, as a picture of the view's bounds size at `scale`
// (0: the main screen's scale); opaque pictures start black. The platform's snapshot of a view
// (render its layer into an image context).
std::shared_ptr<Image> snapshotView(View& view, bool opaque = false, double scale = 0);
std::shared_ptr<Image> snapshotLayer(Layer& layer, bool opaque = false, double scale = 0);

// What the screen shows beneath `layer` within `area` (in the layer's coordinates), as a picture at
// `scale` (0: the main screen's scale): every visible window below the layer's window, bottom to
// top, then the layer's own tree up to the layer, leaving out the layer and all that is drawn after
// it (its sublayers, what lies above it). A layer outside any visible window sees only its own tree.
std::shared_ptr<Image> snapshotBeneath(Layer& layer, const Rect& area, double scale = 0);
// A number that stays the same exactly while what snapshotBeneath would draw for `area` stays the
// same, as far as the layers tell: any layer drawn beneath that changes, moves, comes or goes
// changes it, and so does every call while one of them runs an animation.
uint64_t beneathSignature(const Layer& layer, const Rect& area);

} // namespace kit
