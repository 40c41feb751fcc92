#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Create.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Responder.h" // touches, gesture recognizers and the responder chain (kit/ui/Responder.cpp)

namespace kit {

class Canvas;
class Event;
class Image;
class Window;

// How a view places its content (its layer's contents image, or its drawing when the size changes).
enum class ContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

ContentsGravity gravityForContentMode(ContentMode mode);

// Which of a view's margins and sizes stretch when its superview's bounds change size.
struct Autoresizing {
    static constexpr uint32_t none = 0;
    static constexpr uint32_t flexibleLeftMargin = 1 << 0;
    static constexpr uint32_t flexibleWidth = 1 << 1;
    static constexpr uint32_t flexibleRightMargin = 1 << 2;
    static constexpr uint32_t flexibleTopMargin = 1 << 3;
    static constexpr uint32_t flexibleHeight = 1 << 4;
    static constexpr uint32_t flexibleBottomMargin = 1 << 5;
};

// A rectangle on screen with its subviews: the platform's view, backed by a Layer that it owns and
// whose geometry it shares. Views are made by kit::create (kit/base/Create.h), which runs setup()
// once the view is in its shared_ptr; a view owns its subviews and knows its superview and window
// weakly.
class View : public std::enable_shared_from_this<View>, public LayerDelegate, public Responder {
public:
    static std::shared_ptr<View> create(const Rect& frame = {});
    ~View() override;

    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- Geometry ----------------------------------------------------------------------------------
    // The frame in the superview's coordinates; with a non-identity transform it is the bounding box
    // of the transformed bounds.
    Rect frame() const { return layer_->frame(); }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center);
    AffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const AffineTransform& transform);

    // --- Hierarchy ---------------------------------------------------------------------------------
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window this view is in, if any.
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // Adding a view that has another superview moves it; adding it to its own superview brings it
    // to the front. A view cannot become a subview of itself or of its own subview.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelowSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewAboveSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviewAtIndex(size_t index1, size_t index2);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;

    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int64_t tag);

    // --- Appearance --------------------------------------------------------------------------------
    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerPtr() const { return layer_; }

    Color backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(const Color& color);
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return layer_->isOpaque(); }
    void setOpaque(bool opaque) { layer_->setOpaque(opaque); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode);
    // The tint: this view's own, else its superview's, else the platform's blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    bool hasOwnTintColor() const { return tintColor_.has_value(); }

    // --- Layout ------------------------------------------------------------------------------------
    uint32_t autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(uint32_t mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }

    void setNeedsLayout() { layer_->setNeedsLayout(); }
    bool needsLayout() const { return layer_->needsLayout(); }
    // Runs pending layout now: from the topmost marked ancestor down through this view's subtree.
    void layoutIfNeeded() { layer_->layoutIfNeeded(); }

    // The size that best fits `size`; the base answers the current size.
    virtual Size sizeThatFits(Size size) const;
    // Resizes to sizeThatFits(current size), keeping the origin.
    void sizeToFit();
    static constexpr double kNoIntrinsicMetric = -1;
    // The natural size of the content; kNoIntrinsicMetric for a side without one.
    virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
    // Tells the layout system that intrinsicContentSize changed; the base only marks layout.
    virtual void invalidateIntrinsicContentSize();

    // --- Hit testing and conversion ----------------------------------------------------------------
    // The deepest visible, interactive descendant (or this view) that contains `point`, given in this
    // view's coordinates; null when none. Hidden views, views with user interaction off and views
    // with alpha below 0.01 take no touches, and neither do their subviews.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event = nullptr);
    virtual bool pointInside(Point point, const Event* event = nullptr) const;

    // Between this view's coordinates and another view's; null means the window (the root of the
    // tree this view is in).
    Point convertPoint(Point point, const View* toView) const;
    Point convertPointFromView(Point point, const View* fromView) const;
    Rect convertRect(const Rect& rect, const View* toView) const;
    Rect convertRectFromView(const Rect& rect, const View* fromView) const;

    // --- Drawing -----------------------------------------------------------------------------------
    // Marks the view's drawing stale; draw(rect) runs again before the next frame shows.
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    void setNeedsDisplayInRect(const Rect& rect);

    // --- Accessibility -----------------------------------------------------------------------------
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
    bool isAccessibilityElement() const { return isAccessibilityElement_; }
    void setIsAccessibilityElement(bool value) { isAccessibilityElement_ = value; }

    // Whether set-up has run: from then on the view may take subviews and gesture recognizers.
    bool isSetUp() const { return setUp_; }

protected:
    friend class Creation;
    explicit View(const Rect& frame = {});
    // For subclasses backed by another layer kind (a gradient or shape layer).
    View(const Rect& frame, std::shared_ptr<Layer> layer);

    // Runs once, right after kit::create has put the view in its shared_ptr: the place for
    // subviews, gesture recognizers, delegates and closures that reach the view. An override calls
    // its base's setup() first.
    virtual void setup();

    // Lays out subviews; runs when layout is marked and the frame is next needed. The base does
    // nothing (autoresizing has already been applied when the bounds changed).
    virtual void layoutSubviews() {}
    // Custom drawing in the view's own coordinates; `rect` is the area to draw (the bounds). A view
    // that does not override it keeps no drawing of its own.
    virtual void draw(Canvas& canvas, const Rect& rect);

    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }
    virtual void tintColorDidChange() {}

    // For the window: makes `window` the window of this view and its subtree (calling the window
    // hooks of each view whose window changes).
    void moveToWindow(const std::weak_ptr<Window>& window);

    // LayerDelegate
    bool drawLayer(Layer& layer, Canvas& canvas) override;
    void layoutSublayersOfLayer(Layer& layer) override;

private:
    // Runs setup() and checks that the chain reached this class's setup() exactly once.
    void runSetup();
    void insertSubviewAt(std::shared_ptr<View> view, size_t index, const Layer* layerBelow);
    void detachFromSuperview(bool notify);
    void applyAutoresizing(Size oldSuperviewSize, Size newSuperviewSize);
    void boundsSizeChanged(Size oldSize);
    void propagateTintChange();

    std::shared_ptr<Layer> layer_;
    std::weak_ptr<View> superview_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<View>> subviews_;
    int64_t tag_ = 0;
    bool userInteractionEnabled_ = true;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    std::optional<Color> tintColor_;
    uint32_t autoresizingMask_ = Autoresizing::none;
    bool autoresizesSubviews_ = true;
    std::string accessibilityLabel_;
    std::string accessibilityIdentifier_;
    bool isAccessibilityElement_ = false;
    // Set by the base draw(rect), so the layer learns that the view has no drawing of its own.
    bool baseDrawCalled_ = false;
    bool setUp_ = false;
};

} // namespace kit
