#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/base/Create.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {

class Canvas;
class Image;
class Layer;
class Path;

// Where a layer places its contents image inside its bounds. Unlike the platform's layer gravity
// these names are in screen (y-down) terms: `top` is the top edge as drawn, which is what a view's
// content mode of the same name means.
enum class ContentsGravity {
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    resize,
    resizeAspect,
    resizeAspectFill,
};

// The rectangle that content of `contentSize` points takes in `bounds` under `gravity`.
Rect rectForGravity(ContentsGravity gravity, Size contentSize, const Rect& bounds);

// The owner of a layer's drawing and layout: a view for its own layer.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    // Draws the layer's content in the layer's own coordinates. Answers false when the delegate has
    // no drawing of its own, so the layer keeps no backing store for it.
    virtual bool drawLayer(Layer& layer, Canvas& canvas)
    {
        (void)layer;
        (void)canvas;
        return false;
    }
    // Lays out the layer's sublayers (a view lays out its subviews here).
    virtual void layoutSublayersOfLayer(Layer& layer) { (void)layer; }
};

// An animatable value, read and written by key path ("opacity", "position", "transform.scale",
// "path", ...). The animation system interpolates these.
using LayerValue =
    std::variant<std::monostate, double, Point, Size, Rect, Color, Transform3D, std::shared_ptr<const Path>>;

// The animation system's side of a layer: it keeps the layer's running animations and writes their
// current values into a presentation copy. Layers without a hook, or whose hook has nothing
// running, are drawn with their model values.
class LayerAnimationHook {
public:
    virtual ~LayerAnimationHook() = default;
    virtual bool hasRunningAnimations(const Layer& model) const = 0;
    // Whether the hook tells the renderer when it starts and stops running animations
    // (layerAnimationRuns in kit/ui/LayerRendering.h), so that a frame finds nothing animating
    // without asking every layer. A hook that does not is asked at every frame.
    virtual bool tellsWhenRunning() const { return false; }
    // Writes the animated values for clock time `now` into `presentation`, a copy of the model's
    // values (setValueForKeyPath is the usual way).
    virtual void applyPresentationValues(const Layer& model, Layer& presentation, double now) = 0;
};

// A rectangle of content in the layer tree: geometry (bounds, position, anchor point, transform),
// appearance (background, corners, border, shadow, opacity, mask, contents image) and sublayers.
// Layers are made by kit::create (kit/base/Create.h); a layer owns its sublayers and knows its
// superlayer weakly.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> create();
    virtual ~Layer();

    Layer& operator=(const Layer&) = delete;

    // --- Geometry (points, in the superlayer's coordinates unless noted) --------------------------
    Rect bounds() const { return props_.bounds; }
    void setBounds(const Rect& bounds);
    Point position() const { return props_.position; }
    void setPosition(Point position);
    // Unit coordinates of the bounds that sit at `position`; (0.5, 0.5) by default.
    Point anchorPoint() const { return props_.anchorPoint; }
    void setAnchorPoint(Point anchor);
    // Sublayers are drawn in ascending zPosition, ties in sublayer order.
    double zPosition() const { return props_.zPosition; }
    void setZPosition(double z);
    // Applied about the anchor point. Only the 2-D part is drawn.
    Transform3D transform() const { return props_.transform; }
    void setTransform(const Transform3D& transform);
    AffineTransform affineTransform() const { return props_.transform.affine(); }
    void setAffineTransform(const AffineTransform& t) { setTransform(Transform3D::fromAffine(t)); }
    // The bounding box of the transformed bounds in the superlayer. Setting it sets the bounds size
    // and the position (the transform is kept).
    Rect frame() const;
    void setFrame(const Rect& frame);

    // --- Appearance ------------------------------------------------------------------------------
    Color backgroundColor() const { return props_.backgroundColor; }
    void setBackgroundColor(const Color& color);
    double opacity() const { return props_.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return props_.hidden; }
    void setHidden(bool hidden);
    // Whether the layer declares that it fills its bounds with opaque content.
    bool isOpaque() const { return props_.opaque; }
    void setOpaque(bool opaque);
    bool masksToBounds() const { return props_.masksToBounds; }
    void setMasksToBounds(bool masks);
    // Rounds the background and the border; clips contents and sublayers only with masksToBounds.
    // Clamped to half the shorter side when drawn.
    double cornerRadius() const { return props_.cornerRadius; }
    void setCornerRadius(double radius);
    // The border lies inside the bounds, above contents and sublayers.
    double borderWidth() const { return props_.borderWidth; }
    void setBorderWidth(double width);
    Color borderColor() const { return props_.borderColor; }
    void setBorderColor(const Color& color);

    Color shadowColor() const { return props_.shadowColor; }
    void setShadowColor(const Color& color);
    double shadowOpacity() const { return props_.shadowOpacity; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return props_.shadowOffset; }
    void setShadowOffset(Size offset);
    double shadowRadius() const { return props_.shadowRadius; }
    void setShadowRadius(double radius);
    // When set, the shadow takes this shape instead of the layer's drawn alpha.
    std::shared_ptr<const Path> shadowPath() const { return props_.shadowPath; }
    void setShadowPath(std::shared_ptr<const Path> path);

    // The mask's alpha (in this layer's coordinates) limits what of this layer shows.
    std::shared_ptr<Layer> mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    std::shared_ptr<Image> contents() const { return props_.contents; }
    void setContents(std::shared_ptr<Image> image);
    ContentsGravity contentsGravity() const { return props_.contentsGravity; }
    void setContentsGravity(ContentsGravity gravity);
    // Pixels per point of drawn content; kept for callers that set it (drawing is always at the
    // screen's scale).
    double contentsScale() const { return props_.contentsScale; }
    void setContentsScale(double scale);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // --- Tree ------------------------------------------------------------------------------------
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void replaceSublayer(const Layer* oldLayer, std::shared_ptr<Layer> newLayer);
    void removeFromSuperlayer();
    // The topmost superlayer (this layer when it has none).
    const Layer* rootLayer() const;
    bool isDescendantOf(const Layer* ancestor) const;

    // --- Display and layout ----------------------------------------------------------------------
    // The delegate's drawing is kept until the layer is marked for display again.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this layer (when marked) and then its sublayers that are marked.
    void layoutIfNeeded();
    // Asks the delegate to lay out; subclasses may override.
    virtual void layoutSublayers();
    // True on a root layer whose tree changed since clearNeedsRedraw: the shell redraws only then.
    bool needsRedraw() const { return rootLayer()->treeDirty_; }
    void clearNeedsRedraw() { treeDirty_ = false; }

    LayerDelegate* delegate() const { return delegate_; }
    // Not owned: the delegate clears itself before it goes away.
    void setDelegate(LayerDelegate* delegate) { delegate_ = delegate; }

    // --- Coordinates -----------------------------------------------------------------------------
    // Maps this layer's coordinates into its superlayer's.
    AffineTransform transformToSuperlayer() const;
    // `to` / `from` null means the root of this layer's tree.
    Point convertPointToLayer(Point point, const Layer* to) const;
    Point convertPointFromLayer(Point point, const Layer* from) const;
    Rect convertRectToLayer(const Rect& rect, const Layer* to) const;
    Rect convertRectFromLayer(const Rect& rect, const Layer* from) const;
    // `point` in this layer's coordinates.
    bool containsPoint(Point point) const { return props_.bounds.contains(point); }
    // The deepest visible layer under `point` (given in the superlayer's coordinates).
    std::shared_ptr<Layer> hitTest(Point point);

    // --- Animation support -----------------------------------------------------------------------
    void setAnimationHook(std::shared_ptr<LayerAnimationHook> hook);
    LayerAnimationHook* animationHook() const { return animationHook_.get(); }
    // A copy of this layer's values with its running animations applied at the clock's now; null
    // when nothing is animating (the model values are then what shows).
    std::shared_ptr<Layer> presentationLayer() const;
    // Key paths: position[.x|.y], bounds, bounds.size, bounds.size.width|height, bounds.origin,
    // anchorPoint, zPosition, transform, transform.scale[.x|.y], transform.rotation[.z],
    // transform.translation[.x|.y], opacity, backgroundColor, cornerRadius, borderWidth,
    // borderColor, shadowColor, shadowOpacity, shadowOffset, shadowRadius, shadowPath, plus those of
    // the layer kinds. Unknown keys read as monostate; setting one answers false.
    virtual LayerValue valueForKeyPath(std::string_view keyPath) const;
    virtual bool setValueForKeyPath(std::string_view keyPath, const LayerValue& value);

    // --- Drawing ---------------------------------------------------------------------------------
    // Draws this layer and its sublayers, as they look now, into `canvas` in this layer's own
    // coordinates (the platform's renderInContext).
    void renderInContext(Canvas& canvas);
    // Draws the layer kind's own content (shape, gradient, text) in the layer's coordinates, above
    // the background and the contents image, below the delegate's drawing and the sublayers.
    virtual void drawContent(Canvas& canvas) const { (void)canvas; }

    // Whether set-up has run: from then on the layer may take sublayers.
    bool isSetUp() const { return setUp_; }

protected:
    friend class Creation;
    Layer();
    // Copies the values, not the tree, delegate or hook (for presentation copies, which are never
    // set up and take no sublayers).
    Layer(const Layer& other);
    // Runs once, right after kit::create has put the layer in its shared_ptr: the place for
    // sublayers. An override calls its base's setup() first.
    virtual void setup();
    virtual std::shared_ptr<Layer> copyForPresentation() const;
    // Marks the tree for redrawing (and this layer's backing store when `display` is set).
    void changed();
    void changedDisplay();

private:
    friend class LayerRenderer;
    // The delegate's drawing, kept as a recording until the layer is marked for display.
    struct BackingStore;

    struct Props {
        Rect bounds;
        Point position;
        Point anchorPoint{0.5, 0.5};
        double zPosition = 0;
        Transform3D transform;
        Color backgroundColor = Color::clearColor();
        double opacity = 1;
        bool hidden = false;
        bool opaque = false;
        bool masksToBounds = false;
        double cornerRadius = 0;
        double borderWidth = 0;
        Color borderColor = Color::blackColor();
        Color shadowColor = Color::blackColor();
        double shadowOpacity = 0;
        Size shadowOffset{0, -3};
        double shadowRadius = 3;
        std::shared_ptr<const Path> shadowPath;
        std::shared_ptr<Image> contents;
        ContentsGravity contentsGravity = ContentsGravity::resize;
        double contentsScale = 1;
    };

    // Runs setup() and checks that the chain reached this class's setup() exactly once.
    void runSetup();
    void detachFromSuperlayer();
    void layoutSubtree();
    void adopt(const std::shared_ptr<Layer>& layer);

    Props props_;
    std::string name_;
    std::weak_ptr<Layer> superlayer_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::shared_ptr<Layer> mask_;
    LayerDelegate* delegate_ = nullptr;
    std::shared_ptr<LayerAnimationHook> animationHook_;
    std::shared_ptr<BackingStore> backingStore_;
    bool needsDisplay_ = true;
    bool needsLayout_ = false;
    bool treeDirty_ = true;
    bool setUp_ = false;
};

} // namespace kit
