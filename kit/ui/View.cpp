/*
 * Keeps a tree of views in step with a parallel tree of layers: geometry and much of the
 * appearance live in the layer, while the view holds child order, window and tint. Parents own
 * their subviews and subviews point back weakly. A view new to its parent goes through
 * insertSubviewAt(), which detaches it from the old parent, links both trees and then notifies;
 * reordering within one parent sends no such calls. Size changes lead to boundsSizeChanged(),
 * which resizes the subviews by their masks. Subviews can be added only once setup() has reached
 * the base class.
 */
#include "kit/ui/View.h"

#include <algorithm>

#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutRecords.h"

namespace kit {

ContentsGravity gravityForContentMode(ContentMode mode)
{
    switch (mode) {
    case ContentMode::scaleToFill:
    case ContentMode::redraw: return ContentsGravity::resize;
    case ContentMode::scaleAspectFit: return ContentsGravity::resizeAspect;
    case ContentMode::scaleAspectFill: return ContentsGravity::resizeAspectFill;
    case ContentMode::center: return ContentsGravity::center;
    case ContentMode::top: return ContentsGravity::top;
    case ContentMode::bottom: return ContentsGravity::bottom;
    case ContentMode::left: return ContentsGravity::left;
    case ContentMode::right: return ContentsGravity::right;
    case ContentMode::topLeft: return ContentsGravity::topLeft;
    case ContentMode::topRight: return ContentsGravity::topRight;
    case ContentMode::bottomLeft: return ContentsGravity::bottomLeft;
    case ContentMode::bottomRight: return ContentsGravity::bottomRight;
    }
    return ContentsGravity::resize;
}

std::shared_ptr<View> View::create(const Rect& frame)
{
    return kit::create<View>(frame);
}

View::View(const Rect& frame) : View(frame, Layer::create()) {}

View::View(const Rect& frame, std::shared_ptr<Layer> layer) : layer_(layer ? std::move(layer) : Layer::create())
{
    Creation::requireCreating(this, "kit::View");
    // The layer calls back into drawLayer() and layoutSublayersOfLayer(). The destructor clears
    // this link, because a layer held elsewhere can outlive its view.
    layer_->setDelegate(this);
    layer_->setFrame(frame);
}

void View::setup()
{
    if (setUp_)
        Creation::fail("View::setup() ran twice: only kit::create runs it", typeid(*this));
    setUp_ = true;
}

// setup() is virtual, so the flag is what proves that the chain of overrides reached the base.
// insertSubviewAt() checks the same flag.
void View::runSetup()
{
    setup();
    if (!setUp_)
        Creation::fail("setup() did not reach View::setup(): an override calls its base's setup() first",
                       typeid(*this));
}

View::~View()
{
    layer_->setDelegate(nullptr);
    // Subviews held elsewhere survive their parent and must not keep pointing to it.
    for (auto& sub : subviews_)
        sub->superview_.reset();
    forgetLayoutRecordsOf(*this);
}

// --- Geometry ----------------------------------------------------------------------------------------

void View::setFrame(const Rect& frame)
{
    // The bounds are compared rather than the frames: a plain move leaves them alone, and under a
    // transform the frame's size differs from the bounds' size.
    Size old = bounds().size;
    layer_->setFrame(frame);
    if (bounds().size != old)
        boundsSizeChanged(old);
}

void View::setBounds(const Rect& bounds)
{
    Size old = this->bounds().size;
    layer_->setBounds(bounds);
    if (this->bounds().size != old)
        boundsSizeChanged(old);
}

void View::setCenter(Point center)
{
    layer_->setPosition(center);
}

void View::setTransform(const AffineTransform& transform)
{
    layer_->setAffineTransform(transform);
}

void View::boundsSizeChanged(Size oldSize)
{
    setNeedsLayout();
    setNeedsDisplay();
    if (!autoresizesSubviews_)
        return;
    Size newSize = bounds().size;
    // Loops over a copy, since a subview that reacts to its new size may change the list.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
        sub->applyAutoresizing(oldSize, newSize);
}

namespace {

// Shares `delta` among the flexible parts of one axis in proportion to their current lengths (in
// equal parts when they are all zero). Answers the new lengths.
void distribute(double delta, double& lead, double& size, double& trail, bool flexLead, bool flexSize, bool flexTrail)
{
    double* parts[3] = {&lead, &size, &trail};
    bool flex[3] = {flexLead, flexSize, flexTrail};
    // The total is taken before any part changes, so the shares add up to 1. Negative lengths
    // count as zero and get no share while another part is positive.
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flex[i]) {
            total += std::max(0.0, *parts[i]);
            ++count;
        }
    }
    // With nothing flexible on this axis the leading edge and size stay, and the trailing margin
    // takes up the change.
    if (count == 0)
        return;
    for (int i = 0; i < 3; ++i) {
        if (!flex[i])
            continue;
        double share = total > 0 ? std::max(0.0, *parts[i]) / total : 1.0 / count;
        *parts[i] += delta * share;
    }
}

} // namespace

void View::applyAutoresizing(Size oldSuper, Size newSuper)
{
    uint32_t m = autoresizingMask_;
    if (m == Autoresizing::none)
        return;
    Rect f = frame();
    // The trailing margins are not stored anywhere; they are worked out from the old superview
    // size.
    double left = f.x(), width = f.width(), right = oldSuper.width - f.maxX();
    double top = f.y(), height = f.height(), bottom = oldSuper.height - f.maxY();
    // Example: the superview grows from 100 to 200 around a view with left 20, width 60, right 20.
    // With flexible width alone the width becomes 160. With flexible width and right margin the
    // 100 is split 60:20, giving width 135 and right 45.
    distribute(newSuper.width - oldSuper.width, left, width, right, m & Autoresizing::flexibleLeftMargin,
               m & Autoresizing::flexibleWidth, m & Autoresizing::flexibleRightMargin);
    distribute(newSuper.height - oldSuper.height, top, height, bottom, m & Autoresizing::flexibleTopMargin,
               m & Autoresizing::flexibleHeight, m & Autoresizing::flexibleBottomMargin);
    // Shrinking can push a length below zero: width 60 with a change of -100 gives -40, which
    // becomes 0.
    setFrame({left, top, std::max(0.0, width), std::max(0.0, height)});
}

// --- Hierarchy ---------------------------------------------------------------------------------------

bool View::isDescendantOfView(const View* view) const
{
    // A view counts as its own descendant, and null answers false. insertSubviewAt() relies on
    // this walk to refuse cycles.
    for (const View* v = this; v;) {
        if (v == view)
            return true;
        auto up = v->superview_.lock();
        v = up.get();
    }
    return false;
}

void View::addSubview(std::shared_ptr<View> view)
{
    if (!view)
        return;
    // A view that is already a child just moves to the front, without leaving and rejoining the
    // hierarchy.
    if (view->superview().get() == this) {
        bringSubviewToFront(view);
        return;
    }
    insertSubviewAt(std::move(view), subviews_.size(), nullptr);
}

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    if (!view)
        return;
    auto keep = view;
    if (view->superview().get() == this) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        // The index counts places after the view has been taken out: moving A to 1 in [A, B, C]
        // gives [B, C] and then [B, A, C].
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        // The layer is placed relative to the next subview's layer, not by number, because the
        // sublayers may include layers that belong to no subview.
        if (index + 1 < subviews_.size())
            layer_->insertSublayerBelow(view->layer_, subviews_[index + 1]->layer_.get());
        else
            layer_->addSublayer(view->layer_);
        return;
    }
    index = std::min(index, subviews_.size());
    const Layer* below = index < subviews_.size() ? subviews_[index]->layer_.get() : nullptr;
    insertSubviewAt(std::move(view), index, below);
}

void View::insertSubviewBelowSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // An unknown sibling, or the view itself as sibling, falls back to adding at the front; a null
    // view is ignored there.
    if (!view || it == subviews_.end() || view == sibling) {
        addSubview(std::move(view));
        return;
    }
    if (view->superview().get() == this) {
        size_t from = static_cast<size_t>(std::find(subviews_.begin(), subviews_.end(), view) - subviews_.begin());
        size_t to = static_cast<size_t>(it - subviews_.begin());
        // Taking the view out shifts a later sibling down by one. Putting A below C in [A, B, C]
        // has from 0 and to 2, so index 1 gives [B, A, C].
        insertSubview(std::move(view), from < to ? to - 1 : to);
        return;
    }
    insertSubview(std::move(view), static_cast<size_t>(it - subviews_.begin()));
}

void View::insertSubviewAboveSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (!view || it == subviews_.end() || view == sibling) {
        addSubview(std::move(view));
        return;
    }
    if (view->superview().get() == this) {
        size_t from = static_cast<size_t>(std::find(subviews_.begin(), subviews_.end(), view) - subviews_.begin());
        size_t to = static_cast<size_t>(it - subviews_.begin());
        // The same shift, seen from above: A above B in [A, B, C] uses index 1 and gives [B, A,
        // C], while C above A uses 0 + 1 and gives [A, C, B].
        insertSubview(std::move(view), from < to ? to : to + 1);
        return;
    }
    insertSubview(std::move(view), static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewAt(std::shared_ptr<View> view, size_t index, const Layer* layerBelow)
{
    if (!setUp_)
        Creation::fail("a subview was added before set-up: add subviews in setup(), not in a constructor",
                       typeid(*this));
    // Adding a view to itself or to one of its own descendants would close a loop of owning
    // pointers, so the call does nothing.
    if (view.get() == this || isDescendantOfView(view.get()))
        return;
    auto keep = view;
    auto newWindow = window_;
    view->willMoveToSuperview(this);
    // Detaches without the window and superview callbacks, so a move between parents in one window
    // does not look like leaving it and coming back.
    view->detachFromSuperview(false);
    // The index is limited again because the callbacks above may have changed the list.
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    view->superview_ = weak_from_this();
    if (layerBelow)
        layer_->insertSublayerBelow(view->layer_, layerBelow);
    else
        layer_->addSublayer(view->layer_);
    // Both trees are linked by now, so the callbacks from here on see the view in its final place.
    view->moveToWindow(newWindow);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // A view without its own tint inherits from its new ancestors, so its colour may have changed.
    if (!view->tintColor_)
        view->propagateTintChange();
}

void View::detachFromSuperview(bool notify)
{
    auto super = superview_.lock();
    if (!super)
        return;
    // The parent's list may hold the last owning reference, and erasing it would destroy this view
    // in the middle of the method.
    auto keep = shared_from_this();
    // Told while the view is still in the list and linked to its parent.
    super->willRemoveSubview(this);
    auto& subs = super->subviews_;
    subs.erase(std::remove(subs.begin(), subs.end(), keep), subs.end());
    superview_.reset();
    layer_->removeFromSuperlayer();
    if (notify) {
        moveToWindow({});
        didMoveToSuperview();
    }
}

void View::removeFromSuperview()
{
    if (!superview())
        return;
    auto keep = shared_from_this();
    willMoveToSuperview(nullptr);
    detachFromSuperview(true);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    // Both orders must change together: hit testing follows the subviews, drawing follows the
    // sublayers.
    layer_->addSublayer(keep->layer_);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    // Place 0 also puts the layer behind any sublayers that belong to no subview.
    layer_->insertSublayer(keep->layer_, 0);
}

void View::exchangeSubviewAtIndex(size_t index1, size_t index2)
{
    if (index1 == index2 || index1 >= subviews_.size() || index2 >= subviews_.size())
        return;
    if (index1 > index2)
        std::swap(index1, index2);
    auto a = subviews_[index1], b = subviews_[index2];
    std::swap(subviews_[index1], subviews_[index2]);
    // Swap the layers' places among the sublayers (which may hold other layers between them).
    auto& subs = layer_->sublayers();
    auto ia = static_cast<size_t>(std::find(subs.begin(), subs.end(), a->layer_) - subs.begin());
    auto ib = static_cast<size_t>(std::find(subs.begin(), subs.end(), b->layer_) - subs.begin());
    if (ia > ib)
        std::swap(ia, ib), std::swap(a, b);
    // With ia the lower place, [a, x, b] becomes [b, a, x] and then [b, x, a]; layers between the
    // two keep their positions.
    layer_->insertSublayer(b->layer_, ia);
    layer_->insertSublayer(a->layer_, ib);
}

void View::moveToWindow(const std::weak_ptr<Window>& window)
{
    Window* newWindow = window.lock().get();
    // The callbacks run only when the window really differs, and a parent's run before those of
    // its subviews.
    if (window_.lock().get() != newWindow) {
        willMoveToWindow(newWindow);
        window_ = window;
        didMoveToWindow();
    } else {
        window_ = window;
    }
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
        sub->moveToWindow(window);
}

// Searches depth first, starting with this view, so the first match in subview order wins.
std::shared_ptr<View> View::viewWithTag(int64_t tag)
{
    if (tag_ == tag)
        return shared_from_this();
    for (auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

// --- Appearance --------------------------------------------------------------------------------------

void View::setBackgroundColor(const Color& color)
{
    layer_->setBackgroundColor(color);
}

void View::setHidden(bool hidden)
{
    layer_->setHidden(hidden);
}

void View::setContentMode(ContentMode mode)
{
    if (contentMode_ == mode)
        return;
    contentMode_ = mode;
    layer_->setContentsGravity(gravityForContentMode(mode));
}

Color View::tintColor() const
{
    for (const View* v = this; v;) {
        if (v->tintColor_)
            return *v->tintColor_;
        auto up = v->superview_.lock();
        v = up.get();
    }
    return Color::systemBlueColor();
}

void View::setTintColor(std::optional<Color> color)
{
    // Setting the same value again notifies no one. Clearing the colour makes the view inherit
    // again.
    if (tintColor_ == color)
        return;
    tintColor_ = color;
    propagateTintChange();
}

void View::propagateTintChange()
{
    tintColorDidChange();
    // A subview with its own tint stops the walk for its whole branch, whose colours do not depend
    // on this view.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
        if (!sub->tintColor_)
            sub->propagateTintChange();
}

// --- Layout ------------------------------------------------------------------------------------------

Size View::sizeThatFits(Size size) const
{
    (void)size;
    return bounds().size;
}

void View::sizeToFit()
{
    // The base sizeThatFits() answers the current size, so this has an effect only for views that
    // override it.
    Size fitted = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame({f.origin, fitted});
}

void View::invalidateIntrinsicContentSize()
{
    noteLayoutInputChanged();
    // The superview is marked too, because it may place this view by its intrinsic size.
    if (auto super = superview())
        super->setNeedsLayout();
    setNeedsLayout();
}

void View::layoutSublayersOfLayer(Layer& layer)
{
    // Layers other than the view's own are ignored.
    if (&layer != layer_.get())
        return;
    // Constraint layout first, as the platform's base layoutSubviews does.
    AutoLayout::layoutSubtree(*this);
    layoutSubviews();
}

// --- Hit testing and conversion ----------------------------------------------------------------------

bool View::pointInside(Point point, const Event* event) const
{
    (void)event;
    return bounds().contains(point);
}

std::shared_ptr<View> View::hitTest(Point point, const Event* event)
{
    // A view refused here also hides its subviews from touches, whatever their own settings.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01)
        return nullptr;
    // Parts of a subview that stick out of this view's bounds get no touches, since the search
    // ends before reaching them.
    if (!pointInside(point, event))
        return nullptr;
    // Goes from the last subview to the first, so the frontmost one under the point wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto sub = *it;
        // The inverse transform takes the point from this view's coordinates into the subview's,
        // so moved, scaled or rotated subviews are tested correctly.
        Point local = sub->layer_->transformToSuperlayer().inverted().apply(point);
        if (auto hit = sub->hitTest(local, event))
            return hit;
    }
    return shared_from_this();
}

Point View::convertPoint(Point point, const View* toView) const
{
    return layer_->convertPointToLayer(point, toView ? toView->layer_.get() : nullptr);
}

Point View::convertPointFromView(Point point, const View* fromView) const
{
    return layer_->convertPointFromLayer(point, fromView ? fromView->layer_.get() : nullptr);
}

Rect View::convertRect(const Rect& rect, const View* toView) const
{
    return layer_->convertRectToLayer(rect, toView ? toView->layer_.get() : nullptr);
}

Rect View::convertRectFromView(const Rect& rect, const View* fromView) const
{
    return layer_->convertRectFromLayer(rect, fromView ? fromView->layer_.get() : nullptr);
}

// --- Drawing -----------------------------------------------------------------------------------------

void View::setNeedsDisplayInRect(const Rect& rect)
{
    (void)rect;
    // The rectangle is not used; the whole view is marked.
    setNeedsDisplay();
}

void View::draw(Canvas& canvas, const Rect& rect)
{
    (void)canvas;
    (void)rect;
    baseDrawCalled_ = true;
}

bool View::drawLayer(Layer& layer, Canvas& canvas)
{
    if (&layer != layer_.get())
        return false;
    // The flag shows whether drawing reached View::draw(). The answer is true only when an
    // override drew without calling the base.
    baseDrawCalled_ = false;
    draw(canvas, bounds());
    return !baseDrawCalled_;
}

} // namespace kit
