#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"

namespace kit {

class View;

// How sure a constraint is: 1000 must hold; lower ones hold as far as stronger ones allow.
using LayoutPriority = float;
constexpr LayoutPriority layoutPriorityRequired = 1000;
constexpr LayoutPriority layoutPriorityDefaultHigh = 750;
constexpr LayoutPriority layoutPriorityDefaultLow = 250;
constexpr LayoutPriority layoutPriorityFittingSizeLevel = 50;

enum class LayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    lastBaseline,
    firstBaseline,
};

enum class LayoutRelation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };
enum class LayoutAxis { horizontal, vertical };

// item1.attribute1 relation item2.attribute2 * multiplier + constant, held at a priority. Without a
// second item the right side is the constant alone. An active constraint is installed on the
// closest common ancestor of its items and takes part in that view's layout.
class LayoutConstraint final : public std::enable_shared_from_this<LayoutConstraint> {
public:
    static std::shared_ptr<LayoutConstraint> constraintWithItem(const std::shared_ptr<View>& view1,
                                                                LayoutAttribute attribute1, LayoutRelation relation,
                                                                const std::shared_ptr<View>& view2,
                                                                LayoutAttribute attribute2, double multiplier,
                                                                double constant);
    static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    std::shared_ptr<View> firstItem() const { return firstItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    std::shared_ptr<View> secondItem() const { return secondItem_.lock(); }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    LayoutPriority priority() const { return priority_; }
    // A priority cannot move between required and optional while the constraint is active.
    void setPriority(LayoutPriority priority);
    bool isActive() const { return installedOn_.lock() != nullptr; }
    void setActive(bool active);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Made by the constraint builder (ConstraintMaker), which updates and remakes only its own.
    bool isFromBuilder() const { return fromBuilder_; }
    void setFromBuilder(bool value) { fromBuilder_ = value; }

    // The layout engine logs a constraint it has to break once, however many passes meet it.
    bool wasReportedBroken() const { return reportedBroken_; }
    void markReportedBroken() const { reportedBroken_ = true; }

    // The view it is installed on, if active.
    std::shared_ptr<View> installedView() const { return installedOn_.lock(); }
    std::string description() const;

    LayoutConstraint(const std::shared_ptr<View>& view1, LayoutAttribute attribute1, LayoutRelation relation,
                     const std::shared_ptr<View>& view2, LayoutAttribute attribute2, double multiplier,
                     double constant);

private:
    friend class AutoLayout;
    void markLayout() const;

    std::weak_ptr<View> firstItem_;
    LayoutAttribute firstAttribute_;
    LayoutRelation relation_;
    std::weak_ptr<View> secondItem_;
    LayoutAttribute secondAttribute_;
    double multiplier_;
    double constant_;
    LayoutPriority priority_ = layoutPriorityRequired;
    std::weak_ptr<View> installedOn_;
    std::string identifier_;
    bool fromBuilder_ = false;
    // The layout engine logs a broken constraint once.
    mutable bool reportedBroken_ = false;
};

// One side of a constraint: a view's attribute (the platform's layout anchors).
class LayoutAnchor {
public:
    LayoutAnchor(const std::shared_ptr<View>& view, LayoutAttribute attribute) : view_(view), attribute_(attribute) {}

    std::shared_ptr<View> view() const { return view_.lock(); }
    LayoutAttribute attribute() const { return attribute_; }

    // The constraints come back inactive, as the platform's anchors make them.
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(const LayoutAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(const LayoutAnchor& other,
                                                                           double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(const LayoutAnchor& other,
                                                                        double constant = 0) const;
    // Dimension anchors only.
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchorMultiplier(const LayoutAnchor& other, double multiplier,
                                                                        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;

private:
    std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchor* other, double multiplier,
                                           double constant) const;
    std::weak_ptr<View> view_;
    LayoutAttribute attribute_;
};

LayoutAnchor leadingAnchor(const std::shared_ptr<View>& view);
LayoutAnchor trailingAnchor(const std::shared_ptr<View>& view);
LayoutAnchor leftAnchor(const std::shared_ptr<View>& view);
LayoutAnchor rightAnchor(const std::shared_ptr<View>& view);
LayoutAnchor topAnchor(const std::shared_ptr<View>& view);
LayoutAnchor bottomAnchor(const std::shared_ptr<View>& view);
LayoutAnchor widthAnchor(const std::shared_ptr<View>& view);
LayoutAnchor heightAnchor(const std::shared_ptr<View>& view);
LayoutAnchor centerXAnchor(const std::shared_ptr<View>& view);
LayoutAnchor centerYAnchor(const std::shared_ptr<View>& view);
LayoutAnchor firstBaselineAnchor(const std::shared_ptr<View>& view);
LayoutAnchor lastBaselineAnchor(const std::shared_ptr<View>& view);

// The constraint-layout side of a view: its installed constraints, whether its autoresizing mask
// becomes constraints, its content priorities, fitting sizes and the layout pass. Views keep their
// settings here so that View stays free of the layout engine.
class AutoLayout final {
public:
    static constexpr Size compressedSize{0, 0};
    static constexpr Size expandedSize{1.0e6, 1.0e6};

    static bool translatesAutoresizingMaskIntoConstraints(const View& view);
    static void setTranslatesAutoresizingMaskIntoConstraints(View& view, bool value);

    static LayoutPriority contentHuggingPriority(const View& view, LayoutAxis axis);
    static void setContentHuggingPriority(View& view, LayoutPriority priority, LayoutAxis axis);
    static LayoutPriority contentCompressionResistancePriority(const View& view, LayoutAxis axis);
    static void setContentCompressionResistancePriority(View& view, LayoutPriority priority, LayoutAxis axis);

    // The constraints installed on a view (the platform's addConstraint installs without regard to
    // common ancestors; activation picks the closest common ancestor).
    static std::vector<std::shared_ptr<LayoutConstraint>> constraints(const View& view);
    static void addConstraint(View& view, const std::shared_ptr<LayoutConstraint>& constraint);
    static void addConstraints(View& view, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void removeConstraint(View& view, const std::shared_ptr<LayoutConstraint>& constraint);
    static void removeConstraints(View& view, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // updateConstraints: the handler runs before the next layout pass of the view once it has been
    // marked with setNeedsUpdateConstraints.
    static void setUpdateConstraintsHandler(View& view, std::function<void()> handler);
    static void setNeedsUpdateConstraints(View& view);
    static bool needsUpdateConstraints(const View& view);
    static void updateConstraintsIfNeeded(View& view);

    // The smallest (compressed target) or largest (expanded target) size that satisfies the view's
    // constraints, each axis pulled to the target at its fitting priority; a required priority
    // fixes that axis to the target.
    static Size systemLayoutSizeFittingSize(View& view, Size targetSize,
                                            LayoutPriority horizontalFittingPriority = layoutPriorityFittingSizeLevel,
                                            LayoutPriority verticalFittingPriority = layoutPriorityFittingSizeLevel);

    // The layout pass: solves the constraints of the view's subtree with the view's bounds fixed and
    // sets the frames of the views that do not translate their autoresizing masks. Runs from the
    // view's layout before layoutSubviews; a view without such subviews is left alone.
    static void layoutSubtree(View& view);

    // Set by tests: how many constraints the last unsatisfiable set broke (each logged once).
    static uint64_t brokenConstraintCount();
};

} // namespace kit
