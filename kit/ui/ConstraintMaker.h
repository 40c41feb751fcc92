#pragma once

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/ui/LayoutConstraint.h"

namespace kit {

class View;

// What the right side of a built constraint is: another view (the same attribute), one attribute of
// a view, or values (a number, a size, a centre offset or edge insets).
using ConstraintTarget = std::variant<std::shared_ptr<View>, LayoutAnchor, double, Size, Point, EdgeInsets>;

// One attribute or a composite (edges, size, centre) being described by the builder, and afterwards
// the handle that keeps its constraints: they can be uninstalled, installed again or have their
// offsets changed later.
class BuiltConstraint final {
public:
    BuiltConstraint(const std::shared_ptr<View>& view, std::vector<LayoutAttribute> attributes);

    // Chained attributes join this description: make.left().top().equalTo(view).
    BuiltConstraint& left() { return also(LayoutAttribute::left); }
    BuiltConstraint& right() { return also(LayoutAttribute::right); }
    BuiltConstraint& top() { return also(LayoutAttribute::top); }
    BuiltConstraint& bottom() { return also(LayoutAttribute::bottom); }
    BuiltConstraint& leading() { return also(LayoutAttribute::leading); }
    BuiltConstraint& trailing() { return also(LayoutAttribute::trailing); }
    BuiltConstraint& width() { return also(LayoutAttribute::width); }
    BuiltConstraint& height() { return also(LayoutAttribute::height); }
    BuiltConstraint& centerX() { return also(LayoutAttribute::centerX); }
    BuiltConstraint& centerY() { return also(LayoutAttribute::centerY); }

    BuiltConstraint& equalTo(const ConstraintTarget& target);
    BuiltConstraint& greaterThanOrEqualTo(const ConstraintTarget& target);
    BuiltConstraint& lessThanOrEqualTo(const ConstraintTarget& target);

    // Constants: offset adds to every attribute; inset moves the edges inwards; the others touch
    // only the attributes they name. Changing them on an installed handle updates its constraints.
    BuiltConstraint& offset(double value);
    BuiltConstraint& inset(double value);
    BuiltConstraint& insets(EdgeInsets value);
    BuiltConstraint& sizeOffset(Size value);
    BuiltConstraint& centerOffset(Point value);
    BuiltConstraint& multipliedBy(double value);
    BuiltConstraint& dividedBy(double value);
    BuiltConstraint& priority(LayoutPriority value);
    BuiltConstraint& priorityLow() { return priority(layoutPriorityDefaultLow); }
    BuiltConstraint& priorityMedium() { return priority(500); }
    BuiltConstraint& priorityHigh() { return priority(layoutPriorityDefaultHigh); }

    void install();
    void uninstall();
    bool isInstalled() const;
    const std::vector<std::shared_ptr<LayoutConstraint>>& layoutConstraints() const { return constraints_; }

private:
    friend class ConstraintMaker;
    BuiltConstraint& also(LayoutAttribute attribute)
    {
        attributes_.push_back(attribute);
        constants_.push_back(0.0);
        return *this;
    }
    BuiltConstraint& relateTo(const ConstraintTarget& target, LayoutRelation relation);
    void applyConstants();
    std::vector<std::shared_ptr<LayoutConstraint>> makeLayoutConstraints() const;

    std::weak_ptr<View> view_;
    std::vector<LayoutAttribute> attributes_;
    std::vector<double> constants_;
    LayoutRelation relation_ = LayoutRelation::equal;
    ConstraintTarget target_ = 0.0; // a view target is kept in targetView_ instead
    // The view the constraint relates to, held weakly: a view that keeps a constraint of its own
    // relating it to itself or to its superview would otherwise keep itself alive.
    std::weak_ptr<View> targetView_;
    bool targetIsView_ = false;
    bool hasTarget_ = false;
    double multiplier_ = 1;
    LayoutPriority priority_ = layoutPriorityRequired;
    bool updateExisting_ = false;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
};

// The builder handed to makeConstraints: each attribute call starts a new constraint description.
class ConstraintMaker final {
public:
    explicit ConstraintMaker(const std::shared_ptr<View>& view) : view_(view) {}

    BuiltConstraint& left() { return add({LayoutAttribute::left}); }
    BuiltConstraint& right() { return add({LayoutAttribute::right}); }
    BuiltConstraint& top() { return add({LayoutAttribute::top}); }
    BuiltConstraint& bottom() { return add({LayoutAttribute::bottom}); }
    BuiltConstraint& leading() { return add({LayoutAttribute::leading}); }
    BuiltConstraint& trailing() { return add({LayoutAttribute::trailing}); }
    BuiltConstraint& width() { return add({LayoutAttribute::width}); }
    BuiltConstraint& height() { return add({LayoutAttribute::height}); }
    BuiltConstraint& centerX() { return add({LayoutAttribute::centerX}); }
    BuiltConstraint& centerY() { return add({LayoutAttribute::centerY}); }
    BuiltConstraint& baseline() { return add({LayoutAttribute::lastBaseline}); }
    BuiltConstraint& firstBaseline() { return add({LayoutAttribute::firstBaseline}); }
    BuiltConstraint& lastBaseline() { return add({LayoutAttribute::lastBaseline}); }
    BuiltConstraint& edges()
    {
        return add({LayoutAttribute::top, LayoutAttribute::left, LayoutAttribute::bottom, LayoutAttribute::right});
    }
    BuiltConstraint& size() { return add({LayoutAttribute::width, LayoutAttribute::height}); }
    BuiltConstraint& center() { return add({LayoutAttribute::centerX, LayoutAttribute::centerY}); }

    enum class Mode { make, update, remake };
    std::vector<std::shared_ptr<BuiltConstraint>> install(Mode mode);

private:
    BuiltConstraint& add(std::vector<LayoutAttribute> attributes);

    std::shared_ptr<View> view_;
    std::vector<std::shared_ptr<BuiltConstraint>> built_;
};

// Builds constraints on `view` (which stops translating its autoresizing mask) and installs them.
// update changes the constants of matching constraints made earlier instead of adding new ones;
// remake first removes every constraint the builder made for the view.
std::vector<std::shared_ptr<BuiltConstraint>> makeConstraints(const std::shared_ptr<View>& view,
                                                              const std::function<void(ConstraintMaker&)>& block);
std::vector<std::shared_ptr<BuiltConstraint>> updateConstraints(const std::shared_ptr<View>& view,
                                                                const std::function<void(ConstraintMaker&)>& block);
std::vector<std::shared_ptr<BuiltConstraint>> remakeConstraints(const std::shared_ptr<View>& view,
                                                                const std::function<void(ConstraintMaker&)>& block);

} // namespace kit
