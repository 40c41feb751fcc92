/*
 * Keeps a tree of layers as model values and works out what a change to them costs in redrawing. A
 * property setter stores the new value and ends in changed(), which flags the root of the tree and
 * records the area last drawn as damage; setters that alter geometry also report it to the layout
 * records. Tree edits go through adopt() and detachFromSuperlayer(), which keep the weak link
 * upward and the owning list downward in step. Layout, coordinate conversion and hit testing walk
 * those same links. Animated values are written by key path through the ordinary setters, on a
 * copy that stands outside the tree.
 */
#include "kit/ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"
#include "kit/ui/LayerRendering.h"
#include "kit/ui/LayoutRecords.h"

namespace kit {

// Scaling modes return from the first switch. The others keep the content's size: x and y start
// centred, then the second switch may move y to an edge and the third x. Content of 100x50 in
// bounds (0, 0, 200, 200) starts at (50, 75); bottomRight moves it to (100, 150). Content larger
// than the bounds gets an offset before their origin and sticks out.
Rect rectForGravity(ContentsGravity gravity, Size content, const Rect& bounds)
{
    const double bw = bounds.width(), bh = bounds.height();
    const double x0 = bounds.x(), y0 = bounds.y();
    switch (gravity) {
    case ContentsGravity::resize: return bounds;
    case ContentsGravity::resizeAspect:
    case ContentsGravity::resizeAspectFill: {
        // Content without an area has no aspect ratio, and the divisions below would be by zero.
        if (content.width <= 0 || content.height <= 0)
            return bounds;
        double sx = bw / content.width, sy = bh / content.height;
        // The smaller factor fits the whole content, the larger covers the bounds. For 100x50 in
        // 200x200 the factors are 2 and 4: fitting gives 200x100, filling gives 400x200.
        double s = gravity == ContentsGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return centeredRect({content.width * s, content.height * s}, bounds);
    }
    default: break;
    }
    const double w = content.width, h = content.height;
    double x = x0 + (bw - w) / 2;
    double y = y0 + (bh - h) / 2;
    switch (gravity) {
    case ContentsGravity::top:
    case ContentsGravity::topLeft:
    case ContentsGravity::topRight: y = y0; break;
    case ContentsGravity::bottom:
    case ContentsGravity::bottomLeft:
    case ContentsGravity::bottomRight: y = y0 + bh - h; break;
    default: break;
    }
    switch (gravity) {
    case ContentsGravity::left:
    case ContentsGravity::topLeft:
    case ContentsGravity::bottomLeft: x = x0; break;
    case ContentsGravity::right:
    case ContentsGravity::topRight:
    case ContentsGravity::bottomRight: x = x0 + bw - w; break;
    default: break;
    }
    return {x, y, w, h};
}

std::shared_ptr<Layer> Layer::create()
{
    return kit::create<Layer>();
}

Layer::Layer()
{
    Creation::requireCreating(this, "kit::Layer");
}

void Layer::setup()
{
    if (setUp_)
        Creation::fail("Layer::setup() ran twice: only kit::create runs it", typeid(*this));
    setUp_ = true;
}

void Layer::runSetup()
{
    // Layer::setup() alone sets setUp_, so a flag still false after this virtual call means that
    // an override did not pass the call down.
    setup();
    if (!setUp_)
        Creation::fail("setup() did not reach Layer::setup(): an override calls its base's setup() first",
                       typeid(*this));
}

// The base enable_shared_from_this starts afresh, so the copy belongs to a shared_ptr of its own.
// The mask is shared with the original, not copied. With no superlayer and no backing store, the
// copy is its own root, so changed() on it does not flag the original's tree.
Layer::Layer(const Layer& other)
    : std::enable_shared_from_this<Layer>(), props_(other.props_), name_(other.name_), mask_(other.mask_),
      needsDisplay_(false)
{}

namespace {

// Hooks that tell when they run and are running, and layers holding a hook that does not tell.
std::atomic<int> runningTellingHooks{0};
// Counts layers, not hooks: one silent hook set on two layers counts twice. Relaxed order is
// enough because the number guards no other data.
std::atomic<int> layersWithSilentHooks{0};

// A null hook is not silent. A hook's answer must stay the same while it is attached, or the count
// would be raised and lowered unequally.
bool isSilent(const std::shared_ptr<LayerAnimationHook>& hook)
{
    return hook && !hook->tellsWhenRunning();
}

} // namespace

// A silent hook on some layer keeps the answer true even while nothing moves, since nobody reports
// when it starts or stops.
bool layerAnimationsMayRun()
{
    return runningTellingHooks.load(std::memory_order_relaxed) > 0 ||
           layersWithSilentHooks.load(std::memory_order_relaxed) > 0;
}

// Calls come in pairs, true at the start and false at the end; a missing false would leave the
// count above zero for good.
void layerAnimationRuns(bool running)
{
    runningTellingHooks.fetch_add(running ? 1 : -1, std::memory_order_relaxed);
}

Layer::~Layer()
{
    // Gives back this layer's share of the count; otherwise layerAnimationsMayRun() would stay
    // true after the layer is gone.
    if (isSilent(animationHook_))
        layersWithSilentHooks.fetch_sub(1, std::memory_order_relaxed);
    // Sublayers that something else still holds live on as roots of their own.
    for (auto& sub : sublayers_)
        sub->superlayer_.reset();
}

// --- Geometry --------------------------------------------------------------------------------------

void Layer::setBounds(const Rect& bounds)
{
    if (props_.bounds == bounds)
        return;
    bool resized = props_.bounds.size != bounds.size;
    if (resized)
        noteLayerGeometryChanged(*this);
    // A scroll container whose content only moves keeps its drawing: the next frame moves pixels.
    if (!resized && backingStore_ && backingStore_->scrollsContent && !backingStore_->dirty) {
        // Moves add up: an origin going from y 0 to 30 and then to 50 adds 30 and 20, so scrolled
        // grows by 50.
        backingStore_->scrolled = backingStore_->scrolled + (bounds.origin - props_.bounds.origin);
        props_.bounds = bounds;
        ++backingStore_->version;
        // The root is flagged directly because changed() would mark the store dirty and record its
        // whole drawn area as damage, losing the cheap scroll.
        const_cast<Layer*>(rootLayer())->treeDirty_ = true;
        return;
    }
    props_.bounds = bounds;
    // Only a new size makes the delegate's drawing stale; it is kept in the layer's own
    // coordinates, so a moved origin leaves it valid.
    if (resized)
        needsDisplay_ = true;
    changed();
}

// Position, anchor point and transform place the layer without altering what it draws, so these
// setters leave needsDisplay_ alone.
void Layer::setPosition(Point position)
{
    if (props_.position == position)
        return;
    props_.position = position;
    noteLayerGeometryChanged(*this);
    changed();
}

void Layer::setAnchorPoint(Point anchor)
{
    if (props_.anchorPoint == anchor)
        return;
    props_.anchorPoint = anchor;
    noteLayerGeometryChanged(*this);
    changed();
}

void Layer::setZPosition(double z)
{
    if (props_.zPosition == z)
        return;
    props_.zPosition = z;
    changed();
}

void Layer::setTransform(const Transform3D& transform)
{
    if (props_.transform == transform)
        return;
    props_.transform = transform;
    noteLayerGeometryChanged(*this);
    changed();
}

// Brings the anchor point to the origin, applies the transform there, then moves it to the
// position. With bounds (0, 0, 100, 40), anchor (0.5, 0.5) and position (200, 100), the corner (0,
// 0) lands at (150, 80); with a scale of 2 it lands at (100, 60). The anchor is measured from the
// bounds' origin, so raising that origin by 30 shifts the sublayers up by 30.
AffineTransform Layer::transformToSuperlayer() const
{
    const Rect& b = props_.bounds;
    Point anchor{b.x() + props_.anchorPoint.x * b.width(), b.y() + props_.anchorPoint.y * b.height()};
    return AffineTransform::makeTranslation(-anchor.x, -anchor.y)
        .concat(props_.transform.affine())
        .concat(AffineTransform::makeTranslation(props_.position.x, props_.position.y));
}

Rect Layer::frame() const
{
    return transformToSuperlayer().apply(props_.bounds);
}

void Layer::setFrame(const Rect& frame)
{
    Rect f = frame.standardized();
    Rect b = props_.bounds;
    b.size = f.size;
    setBounds(b);
    // Position is where the anchor point falls in the frame: (10, 20, 100, 40) with anchor (0.5,
    // 0.5) gives (60, 40). The transform is not divided out: with a scale of 2, frame() then reads
    // (-40, 0, 200, 80).
    setPosition({f.x() + props_.anchorPoint.x * f.width(), f.y() + props_.anchorPoint.y * f.height()});
}

// --- Appearance ------------------------------------------------------------------------------------

namespace {

// Stores `value` and answers whether it differed.
template <class T> bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// The simple appearance setters here do nothing for an equal value, and otherwise call changed()
// without setting needsDisplay_, so the delegate's recording is kept.
void Layer::setBackgroundColor(const Color& value)
{
    if (assign(props_.backgroundColor, value))
        changed();
}

void Layer::setHidden(bool value)
{
    if (assign(props_.hidden, value))
        changed();
}

void Layer::setOpaque(bool value)
{
    if (assign(props_.opaque, value))
        changed();
}

void Layer::setMasksToBounds(bool value)
{
    if (assign(props_.masksToBounds, value))
        changed();
}

void Layer::setCornerRadius(double value)
{
    if (assign(props_.cornerRadius, value))
        changed();
}

void Layer::setBorderWidth(double value)
{
    if (assign(props_.borderWidth, value))
        changed();
}

void Layer::setBorderColor(const Color& value)
{
    if (assign(props_.borderColor, value))
        changed();
}

void Layer::setShadowColor(const Color& value)
{
    if (assign(props_.shadowColor, value))
        changed();
}

void Layer::setShadowOffset(Size value)
{
    if (assign(props_.shadowOffset, value))
        changed();
}

void Layer::setShadowRadius(double value)
{
    if (assign(props_.shadowRadius, value))
        changed();
}

void Layer::setContentsGravity(ContentsGravity value)
{
    if (assign(props_.contentsGravity, value))
        changed();
}

void Layer::setContentsScale(double value)
{
    if (assign(props_.contentsScale, value))
        changed();
}

void Layer::setOpacity(double opacity)
{
    // Clamped before the comparison, so setting 1.5 on a layer whose opacity is 1 counts as no
    // change.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (props_.opacity == opacity)
        return;
    props_.opacity = opacity;
    changed();
}

void Layer::setShadowOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (props_.shadowOpacity == opacity)
        return;
    props_.shadowOpacity = opacity;
    changed();
}

void Layer::setShadowPath(std::shared_ptr<const Path> path)
{
    // There is no comparison here, so setting the same path again still asks for a redraw.
    props_.shadowPath = std::move(path);
    changed();
}

void Layer::setMask(std::shared_ptr<Layer> mask)
{
    if (mask_ == mask)
        return;
    // The old mask forgets its owner, so its later changes no longer redraw this layer.
    if (mask_)
        LayerRenderer::store(*mask_).maskOwner.reset();
    if (mask) {
        // A mask is held by mask_ and not by a sublayer list, so it first leaves the tree it was
        // in. Its link back is weak because mask_ already owns it; two strong links would keep
        // both alive forever.
        mask->removeFromSuperlayer();
        LayerRenderer::store(*mask).maskOwner = weak_from_this();
    }
    mask_ = std::move(mask);
    changed();
}

void Layer::setContents(std::shared_ptr<Image> image)
{
    // Compares pointers, not pixels: an image altered in place and set again causes no redraw.
    if (props_.contents == image)
        return;
    props_.contents = std::move(image);
    changed();
}

// --- Tree ------------------------------------------------------------------------------------------

const Layer* Layer::rootLayer() const
{
    // A superlayer is held only while the loop looks at it, so the returned pointer is good only
    // as long as something else keeps the tree alive.
    const Layer* layer = this;
    while (auto up = layer->superlayer_.lock())
        layer = up.get();
    return layer;
}

// A layer counts as its own descendant; a null ancestor answers false.
bool Layer::isDescendantOf(const Layer* ancestor) const
{
    for (const Layer* l = this; l;) {
        if (l == ancestor)
            return true;
        auto up = l->superlayer_.lock();
        l = up.get();
    }
    return false;
}

void Layer::adopt(const std::shared_ptr<Layer>& layer)
{
    // In a constructor no shared_ptr owns the layer yet, so weak_from_this() would be empty and
    // the sublayer would get no superlayer.
    if (!setUp_)
        Creation::fail("a sublayer was added before set-up: add sublayers in setup(), not in a constructor",
                       typeid(*this));
    // Does the upward half of an insertion: the caller must still put the layer in sublayers_. The
    // link is set before changed() runs, so that the new tree's root is the one flagged.
    layer->detachFromSuperlayer();
    layer->superlayer_ = weak_from_this();
    if (auto* store = layer->backingStore_.get())
        store->damage.clear(); // gathered while it was a root of its own: not this tree's
    layer->changed();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    if (!layer)
        return;
    auto keep = layer;
    // Adding a layer that is already here moves it to the end: adding A to [A, B, C] gives [B, C,
    // A].
    if (layer->superlayer().get() == this)
        layer->detachFromSuperlayer();
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index)
{
    // Taking in itself or one of its ancestors would close a loop, and the walk in rootLayer()
    // would not end. Such calls are ignored.
    if (!layer || layer.get() == this || isDescendantOf(layer.get()))
        return;
    auto keep = layer;
    adopt(layer);
    // Clamped after adopt(), which may have just shortened this list: inserting A at 2 in [A, B]
    // finds one layer left and puts A at 1. The index thus counts places with the layer already
    // taken out.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    noteLayoutInputChanged();
    // This layer's own drawing is unchanged, so its version moves on without its store being
    // marked dirty, as changed() would do.
    if (backingStore_)
        ++backingStore_->version;
    const_cast<Layer*>(rootLayer())->treeDirty_ = true;
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    if (!layer)
        return;
    auto keep = layer;
    // Taken out before the sibling is looked up, or the index would be one too high. Putting A
    // below C in [A, B, C] searches [B, C], finds 1 and gives [B, A, C]; an index of 2 would have
    // put A above C.
    if (layer->superlayer().get() == this)
        layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    // An unknown or null sibling puts the layer at the very back; insertSublayerAbove() puts it at
    // the very front instead.
    size_t index = it == sublayers_.end() ? 0 : static_cast<size_t>(it - sublayers_.begin());
    insertSublayer(std::move(layer), index);
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    if (!layer)
        return;
    auto keep = layer;
    if (layer->superlayer().get() == this)
        layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    size_t index = it == sublayers_.end() ? sublayers_.size() : static_cast<size_t>(it - sublayers_.begin()) + 1;
    insertSublayer(std::move(layer), index);
}

void Layer::replaceSublayer(const Layer* oldLayer, std::shared_ptr<Layer> newLayer)
{
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == oldLayer; });
    if (it == sublayers_.end() || !newLayer)
        return;
    size_t index = static_cast<size_t>(it - sublayers_.begin());
    // The list may hold the last reference to the old layer, so it is kept alive through its own
    // removal.
    auto old = *it;
    old->removeFromSuperlayer();
    insertSublayer(std::move(newLayer), index);
}

void Layer::detachFromSuperlayer()
{
    auto super = superlayer_.lock();
    if (!super)
        return;
    auto& subs = super->sublayers_;
    auto it = std::find_if(subs.begin(), subs.end(), [&](auto& l) { return l.get() == this; });
    // What this subtree covered in its tree's last frame is damage there; once out of the tree the
    // subtree counts as new wherever it goes.
    Layer* oldRoot = const_cast<Layer*>(super->rootLayer());
    if (auto* store = backingStore_.get()) {
        if (!store->drawn.empty())
            LayerRenderer::store(*oldRoot).damage.push_back(store->drawn);
        // Cleared so that a later changed() does not report this old area as damage in another
        // tree.
        store->drawn = {};
        store->dirty = true;
    }
    superlayer_.reset();
    noteLayoutInputChanged();
    if (it != subs.end()) {
        // The list may own the last reference to this layer. Holding it to the end of the block
        // keeps `this` alive while the old tree is marked.
        auto keep = *it;
        subs.erase(it);
        if (super->backingStore_)
            ++super->backingStore_->version;
        oldRoot->treeDirty_ = true;
    }
}

void Layer::removeFromSuperlayer()
{
    detachFromSuperlayer();
}

// --- Display and layout ------------------------------------------------------------------------------

void Layer::changed()
{
    if (backingStore_)
        ++backingStore_->version;
    Layer* root = const_cast<Layer*>(rootLayer());
    root->treeDirty_ = true;
    if (auto* store = backingStore_.get()) {
        // Only the first change after the store was clean records damage: three setters in a row
        // step the version three times but add one rectangle. A layer without a store just flags
        // the root.
        if (!store->dirty) {
            store->dirty = true;
            if (!store->drawn.empty())
                LayerRenderer::store(*root).damage.push_back(store->drawn);
        }
        // A mask's change shows through the layer it masks.
        if (auto owner = store->maskOwner.lock())
            owner->changed();
    }
}

void Layer::changedDisplay()
{
    needsDisplay_ = true;
    changed();
}

void Layer::setNeedsDisplay()
{
    changedDisplay();
}

void Layer::setNeedsLayout()
{
    // Layout changes pixels only through the setters it calls; the tree just needs a new frame.
    needsLayout_ = true;
    const_cast<Layer*>(rootLayer())->treeDirty_ = true;
}

// Parents before children; the sublayer list is copied because layout may change it.
void Layer::layoutSubtree()
{
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout() made during the layout survives for the
        // next pass. Unmarked layers still visit their sublayers, since a marked one may lie
        // deeper.
        needsLayout_ = false;
        layoutSublayers();
    }
    // By index, each child held while it lays out: a layout that changes this list (a view adding or
    // removing a sibling) is seen as it stands, and an unchanged tree costs no copy of the list.
    for (size_t i = 0; i < sublayers_.size(); ++i) {
        std::shared_ptr<Layer> sub = sublayers_[i];
        sub->layoutSubtree();
    }
}

void Layer::layoutIfNeeded()
{
    // Layout runs from the topmost marked ancestor, so a superlayer's layout (which may move this
    // layer) comes first.
    Layer* top = this;
    // Does not stop at the first marked ancestor: with a marked parent, a clean grandparent and a
    // marked layer above that, the uppermost is chosen. With none marked, the layout starts at
    // this layer.
    for (auto up = superlayer_.lock(); up; up = up->superlayer_.lock())
        if (up->needsLayout_)
            top = up.get();
    // What a solve left for the views beneath it holds within one layout only: a view may change
    // what it measures between layouts without telling (a button's title only marks its layout).
    static thread_local int depth = 0;
    // A layoutIfNeeded() called from inside a layout finds depth above 0 and goes on with the
    // records of the outer one.
    if (depth == 0)
        noteNewLayout();
    ++depth;
    top->layoutSubtree();
    --depth;
}

void Layer::layoutSublayers()
{
    if (delegate_)
        delegate_->layoutSublayersOfLayer(*this);
}

// --- Coordinates -------------------------------------------------------------------------------------

namespace {

// Leaves out the root's own transform, so the result is in the root's own coordinates; for the
// root itself, or null, it is the identity.
AffineTransform transformToRoot(const Layer* layer)
{
    AffineTransform t;
    for (const Layer* l = layer; l;) {
        auto up = l->superlayer();
        if (!up)
            break;
        t = t.concat(l->transformToSuperlayer());
        l = up.get();
    }
    return t;
}

} // namespace

// Goes by way of the root, so both layers must be in the same tree; otherwise the two halves speak
// of different roots.
Point Layer::convertPointToLayer(Point point, const Layer* to) const
{
    Point inRoot = transformToRoot(this).apply(point);
    return to ? transformToRoot(to).inverted().apply(inRoot) : inRoot;
}

Point Layer::convertPointFromLayer(Point point, const Layer* from) const
{
    Point inRoot = from ? transformToRoot(from).apply(point) : point;
    return transformToRoot(this).inverted().apply(inRoot);
}

Rect Layer::convertRectToLayer(const Rect& rect, const Layer* to) const
{
    // The transforms are joined before they touch the rectangle, so its bounding box is taken
    // once. Between two siblings both turned by 45 degrees a 10x10 square stays 10x10; in two
    // steps it would grow to about 14 and then 20.
    AffineTransform t = transformToRoot(this);
    if (to)
        t = t.concat(transformToRoot(to).inverted());
    return t.apply(rect);
}

Rect Layer::convertRectFromLayer(const Rect& rect, const Layer* from) const
{
    AffineTransform t = from ? transformToRoot(from) : AffineTransform();
    t = t.concat(transformToRoot(this).inverted());
    return t.apply(rect);
}

std::shared_ptr<Layer> Layer::hitTest(Point point)
{
    if (props_.hidden)
        return nullptr;
    Point local = transformToSuperlayer().inverted().apply(point);
    bool inside = containsPoint(local);
    // Without masksToBounds, sublayers that stick out of the bounds can still be hit. Opacity,
    // corner radius and mask play no part here.
    if (props_.masksToBounds && !inside)
        return nullptr;
    // Sorts a copy into drawing order and asks from the front backwards. For A, B and C with
    // zPosition 0, 1 and 0 the order is A, C, B, so B is asked first, then C, then A.
    std::vector<std::shared_ptr<Layer>> order(sublayers_);
    std::stable_sort(order.begin(), order.end(),
                     [](auto& a, auto& b) { return a->props_.zPosition < b->props_.zPosition; });
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto hit = (*it)->hitTest(local))
            return hit;
    return inside ? shared_from_this() : nullptr;
}

// --- Animation support -------------------------------------------------------------------------------

void Layer::setAnimationHook(std::shared_ptr<LayerAnimationHook> hook)
{
    // The count is settled while the old hook is still attached and can be asked whether it is
    // silent.
    if (isSilent(animationHook_))
        layersWithSilentHooks.fetch_sub(1, std::memory_order_relaxed);
    if (isSilent(hook))
        layersWithSilentHooks.fetch_add(1, std::memory_order_relaxed);
    animationHook_ = std::move(hook);
    changed();
}

// Layer's constructors are protected, so std::make_shared cannot be used. A subclass with values
// of its own must override this, or the copy holds only what Layer has.
std::shared_ptr<Layer> Layer::copyForPresentation() const
{
    return std::shared_ptr<Layer>(new Layer(*this));
}

std::shared_ptr<Layer> Layer::presentationLayer() const
{
    if (!animationHook_ || !animationHook_->hasRunningAnimations(*this))
        return nullptr;
    // Starts from the model values, so properties that the hook does not write keep them. Later
    // changes to the model do not reach this copy.
    auto copy = copyForPresentation();
    animationHook_->applyPresentationValues(*this, *copy, Clock::now());
    return copy;
}

namespace {

// Holds scale, rotation about z and translation. Shear has no field, so a transform rebuilt by
// compose() has none.
struct Decomposed {
    double sx, sy, rotation, tx, ty;
};

Decomposed decompose(const Transform3D& t)
{
    Decomposed d;
    d.sx = std::hypot(t.m11, t.m12);
    d.sy = std::hypot(t.m21, t.m22);
    // A negative determinant means a mirror image, which the lengths above cannot show; it is put
    // on sy. A flip in x, with scale (-1, 1), therefore reads as sx 1, sy -1 and a rotation of pi,
    // which is the same matrix.
    if (t.m11 * t.m22 - t.m12 * t.m21 < 0)
        d.sy = -d.sy;
    d.rotation = std::atan2(t.m12, t.m11);
    d.tx = t.m41;
    d.ty = t.m42;
    return d;
}

Transform3D compose(const Decomposed& d, const Transform3D& original)
{
    // Scaling comes first so that sx and sy act along the layer's own axes, and translation last
    // so that it is neither scaled nor turned. The z scale and z offset come from the original, as
    // Decomposed does not carry them.
    Transform3D t = Transform3D::makeScale(d.sx, d.sy, original.m33)
                        .concat(Transform3D::makeRotation(d.rotation))
                        .concat(Transform3D::makeTranslation(d.tx, d.ty, original.m43));
    return t;
}

// Null when the value holds another type, which lets the setter test type and presence together.
template <class T> const T* get(const LayerValue& v)
{
    return std::get_if<T>(&v);
}

} // namespace

LayerValue Layer::valueForKeyPath(std::string_view key) const
{
    const Props& p = props_;
    if (key == "position")
        return p.position;
    if (key == "position.x")
        return p.position.x;
    if (key == "position.y")
        return p.position.y;
    if (key == "bounds")
        return p.bounds;
    if (key == "bounds.size")
        return p.bounds.size;
    if (key == "bounds.origin")
        return p.bounds.origin;
    if (key == "bounds.size.width")
        return p.bounds.size.width;
    if (key == "bounds.size.height")
        return p.bounds.size.height;
    if (key == "anchorPoint")
        return p.anchorPoint;
    if (key == "zPosition")
        return p.zPosition;
    if (key == "transform")
        return p.transform;
    if (key.starts_with("transform.")) {
        Decomposed d = decompose(p.transform);
        // The mean of both axes: scales of 2 and 4 read as 3. Writing this key gives both axes the
        // same scale.
        if (key == "transform.scale")
            return (d.sx + d.sy) / 2;
        if (key == "transform.scale.x")
            return d.sx;
        if (key == "transform.scale.y")
            return d.sy;
        if (key == "transform.rotation" || key == "transform.rotation.z")
            return d.rotation;
        if (key == "transform.translation.x")
            return d.tx;
        if (key == "transform.translation.y")
            return d.ty;
        if (key == "transform.translation")
            return Size{d.tx, d.ty};
        return {};
    }
    if (key == "opacity")
        return p.opacity;
    if (key == "backgroundColor")
        return p.backgroundColor;
    if (key == "cornerRadius")
        return p.cornerRadius;
    if (key == "borderWidth")
        return p.borderWidth;
    if (key == "borderColor")
        return p.borderColor;
    if (key == "shadowColor")
        return p.shadowColor;
    if (key == "shadowOpacity")
        return p.shadowOpacity;
    if (key == "shadowOffset")
        return p.shadowOffset;
    if (key == "shadowRadius")
        return p.shadowRadius;
    // An unset path reads as a null path pointer, not as monostate, so the key still counts as
    // known.
    if (key == "shadowPath")
        return p.shadowPath;
    return {};
}

// A known key with a value of the wrong type matches no branch, changes nothing and answers false
// like an unknown key. Otherwise the comma expression calls the setter and answers true, even when
// the value was equal or was clamped.
bool Layer::setValueForKeyPath(std::string_view key, const LayerValue& value)
{
    const double* num = get<double>(value);
    if (key == "position" && get<Point>(value))
        return setPosition(*get<Point>(value)), true;
    if (key == "position.x" && num)
        return setPosition({*num, props_.position.y}), true;
    if (key == "position.y" && num)
        return setPosition({props_.position.x, *num}), true;
    if (key == "bounds" && get<Rect>(value))
        return setBounds(*get<Rect>(value)), true;
    // Position stays put, so the layer grows about its anchor point: at position x 200 with anchor
    // 0.5, a width going from 100 to 200 moves the left edge from 150 to 100.
    if (key == "bounds.size" && get<Size>(value))
        return setBounds({props_.bounds.origin, *get<Size>(value)}), true;
    if (key == "bounds.origin" && get<Point>(value))
        return setBounds({*get<Point>(value), props_.bounds.size}), true;
    if (key == "bounds.size.width" && num)
        return setBounds({props_.bounds.origin, {*num, props_.bounds.height()}}), true;
    if (key == "bounds.size.height" && num)
        return setBounds({props_.bounds.origin, {props_.bounds.width(), *num}}), true;
    if (key == "anchorPoint" && get<Point>(value))
        return setAnchorPoint(*get<Point>(value)), true;
    if (key == "zPosition" && num)
        return setZPosition(*num), true;
    if (key == "transform" && get<Transform3D>(value))
        return setTransform(*get<Transform3D>(value)), true;
    if (key.starts_with("transform.")) {
        // Changes one part and rebuilds the whole: writing 50 to transform.translation.x over a
        // translation of (10, 20) gives (50, 20), with scale and rotation kept.
        Decomposed d = decompose(props_.transform);
        if ((key == "transform.scale") && num)
            d.sx = d.sy = *num;
        else if (key == "transform.scale.x" && num)
            d.sx = *num;
        else if (key == "transform.scale.y" && num)
            d.sy = *num;
        else if ((key == "transform.rotation" || key == "transform.rotation.z") && num)
            d.rotation = *num;
        else if (key == "transform.translation.x" && num)
            d.tx = *num;
        else if (key == "transform.translation.y" && num)
            d.ty = *num;
        else if (key == "transform.translation" && get<Size>(value))
            d.tx = get<Size>(value)->width, d.ty = get<Size>(value)->height;
        else
            return false;
        setTransform(compose(d, props_.transform));
        return true;
    }
    if (key == "opacity" && num)
        return setOpacity(*num), true;
    if (key == "backgroundColor" && get<Color>(value))
        return setBackgroundColor(*get<Color>(value)), true;
    if (key == "cornerRadius" && num)
        return setCornerRadius(*num), true;
    if (key == "borderWidth" && num)
        return setBorderWidth(*num), true;
    if (key == "borderColor" && get<Color>(value))
        return setBorderColor(*get<Color>(value)), true;
    if (key == "shadowColor" && get<Color>(value))
        return setShadowColor(*get<Color>(value)), true;
    if (key == "shadowOpacity" && num)
        return setShadowOpacity(*num), true;
    if (key == "shadowOffset" && get<Size>(value))
        return setShadowOffset(*get<Size>(value)), true;
    if (key == "shadowRadius" && num)
        return setShadowRadius(*num), true;
    if (key == "shadowPath" && get<std::shared_ptr<const Path>>(value))
        return setShadowPath(*get<std::shared_ptr<const Path>>(value)), true;
    return false;
}

} // namespace kit
