/*
 * Turns a chained description of a view's constraints into layout constraints and switches them
 * on. A block fills a ConstraintMaker with BuiltConstraint objects, each covering one or more
 * attributes with a shared target, relation, multiplier and priority but a constant per attribute.
 * Nothing reaches the layout system until install, which creates the constraints, or in update
 * mode adopts matching existing ones. Constants can still change after that, while the target,
 * relation, multiplier and priority are read just when the constraints are created.
 */
#include "kit/ui/ConstraintMaker.h"

#include <algorithm>
#include <cassert>

#include "kit/ui/View.h"

namespace kit {

namespace {

bool isDimension(LayoutAttribute a)
{
    return a == LayoutAttribute::width || a == LayoutAttribute::height;
}

// Every builder-made constraint of `view`: they live on the view or one of its ancestors.
std::vector<std::shared_ptr<LayoutConstraint>> builtConstraintsOf(const std::shared_ptr<View>& view)
{
    // Gathered into a separate list, so a caller can deactivate the results without changing a
    // list it is walking. A null view gives an empty list.
    std::vector<std::shared_ptr<LayoutConstraint>> found;
    for (auto v = view; v; v = v->superview())
        for (const auto& c : AutoLayout::constraints(*v))
            if (c->isFromBuilder() && c->firstItem() == view)
                found.push_back(c);
    return found;
}

// The constant is left out on purpose: it is what an update changes. A different priority,
// relation or multiplier makes no match, so an update then adds a second constraint beside the old
// one.
bool sameShape(const LayoutConstraint& a, const LayoutConstraint& b)
{
    return a.firstItem() == b.firstItem() && a.firstAttribute() == b.firstAttribute() &&
           a.secondItem() == b.secondItem() && a.secondAttribute() == b.secondAttribute() &&
           a.relation() == b.relation() && a.multiplier() == b.multiplier() && a.priority() == b.priority();
}

} // namespace

// constants_ runs parallel to attributes_, one entry each. Its size is taken from the member,
// since the parameter has been moved from by then.
BuiltConstraint::BuiltConstraint(const std::shared_ptr<View>& view, std::vector<LayoutAttribute> attributes)
    : view_(view), attributes_(std::move(attributes)), constants_(attributes_.size(), 0.0)
{}

BuiltConstraint& BuiltConstraint::relateTo(const ConstraintTarget& target, LayoutRelation relation)
{
    // A target view is held weakly, so a kept BuiltConstraint does not keep it alive; target_ gets
    // a plain number to fill its place.
    if (auto* v = std::get_if<std::shared_ptr<View>>(&target)) {
        targetView_ = *v;
        targetIsView_ = true;
        target_ = 0.0;
    } else {
        targetView_.reset();
        targetIsView_ = false;
        target_ = target;
    }
    relation_ = relation;
    hasTarget_ = true;
    // A value target becomes the constant and replaces an earlier offset, whereas a view or anchor
    // target leaves the constants alone. Insets pass through insets(), so their right and bottom
    // signs are flipped there.
    if (auto* value = std::get_if<double>(&target))
        return offset(*value);
    if (auto* size = std::get_if<Size>(&target))
        return sizeOffset(*size);
    if (auto* point = std::get_if<Point>(&target))
        return centerOffset(*point);
    if (auto* edge = std::get_if<EdgeInsets>(&target))
        return insets(*edge);
    return *this;
}

BuiltConstraint& BuiltConstraint::equalTo(const ConstraintTarget& t)
{
    return relateTo(t, LayoutRelation::equal);
}
BuiltConstraint& BuiltConstraint::greaterThanOrEqualTo(const ConstraintTarget& t)
{
    return relateTo(t, LayoutRelation::greaterThanOrEqual);
}
BuiltConstraint& BuiltConstraint::lessThanOrEqualTo(const ConstraintTarget& t)
{
    return relateTo(t, LayoutRelation::lessThanOrEqual);
}

BuiltConstraint& BuiltConstraint::offset(double value)
{
    // The same raw value goes to each attribute with no sign change: offset(10) on left and right
    // shifts both edges right, while inset(10) moves them towards each other.
    std::fill(constants_.begin(), constants_.end(), value);
    applyConstants();
    return *this;
}

BuiltConstraint& BuiltConstraint::inset(double value)
{
    return insets({value, value, value, value});
}

BuiltConstraint& BuiltConstraint::insets(EdgeInsets value)
{
    for (size_t i = 0; i < attributes_.size(); ++i) {
        switch (attributes_[i]) {
        case LayoutAttribute::left:
        case LayoutAttribute::leading: constants_[i] = value.left; break;
        case LayoutAttribute::top: constants_[i] = value.top; break;
        // Negated because positions grow downwards and to the right: a bottom inset of 8 stores
        // -8, which ends the view 8 above the target's bottom.
        case LayoutAttribute::bottom: constants_[i] = -value.bottom; break;
        case LayoutAttribute::right:
        case LayoutAttribute::trailing: constants_[i] = -value.right; break;
        // Sizes and centres have no inset, so their constants stay as they were.
        default: break;
        }
    }
    applyConstants();
    return *this;
}

BuiltConstraint& BuiltConstraint::sizeOffset(Size value)
{
    // Other attributes keep their constants, so this can be chained with insets or centerOffset on
    // a mixed set.
    for (size_t i = 0; i < attributes_.size(); ++i) {
        if (attributes_[i] == LayoutAttribute::width)
            constants_[i] = value.width;
        else if (attributes_[i] == LayoutAttribute::height)
            constants_[i] = value.height;
    }
    applyConstants();
    return *this;
}

BuiltConstraint& BuiltConstraint::centerOffset(Point value)
{
    for (size_t i = 0; i < attributes_.size(); ++i) {
        if (attributes_[i] == LayoutAttribute::centerX)
            constants_[i] = value.x;
        else if (attributes_[i] == LayoutAttribute::centerY)
            constants_[i] = value.y;
    }
    applyConstants();
    return *this;
}

BuiltConstraint& BuiltConstraint::multipliedBy(double value)
{
    // Takes effect if set before install; unlike a constant, it is not passed on to constraints
    // already made.
    multiplier_ = value;
    return *this;
}

BuiltConstraint& BuiltConstraint::dividedBy(double value)
{
    // The divisor must not be zero. dividedBy(4) stores a multiplier of 0.25.
    assert(value != 0 && "dividing a constraint by zero");
    multiplier_ = 1.0 / value;
    return *this;
}

BuiltConstraint& BuiltConstraint::priority(LayoutPriority value)
{
    // Like the multiplier, this has to be set before install.
    priority_ = value;
    return *this;
}

void BuiltConstraint::applyConstants()
{
    // Before install there are no constraints, so this does nothing and the stored constants are
    // used at creation. Afterwards it changes the live constraints in place.
    for (size_t i = 0; i < constraints_.size() && i < constants_.size(); ++i)
        constraints_[i]->setConstant(constants_[i]);
}

std::vector<std::shared_ptr<LayoutConstraint>> BuiltConstraint::makeLayoutConstraints() const
{
    std::vector<std::shared_ptr<LayoutConstraint>> made;
    auto view = view_.lock();
    // A description that was never given a relation produces no constraints.
    if (!view || !hasTarget_)
        return made;
    for (size_t i = 0; i < attributes_.size(); ++i) {
        LayoutAttribute a = attributes_[i];
        std::shared_ptr<View> second;
        LayoutAttribute secondAttribute = a;
        if (targetIsView_) {
            second = targetView_.lock();
        } else if (auto* anchor = std::get_if<LayoutAnchor>(&target_)) {
            second = anchor->view();
            // A single attribute can be tied to a different one, such as left to another view's
            // right. With several attributes each keeps its own counterpart on the anchor's view,
            // as one anchor attribute cannot suit them all.
            if (attributes_.size() == 1)
                secondAttribute = anchor->attribute();
        } else if (!isDimension(a)) {
            // A value for a position is measured from the superview's same edge or centre.
            second = view->superview();
        }
        // Without a second item the constant stands alone: a width equal to 100 becomes width =
        // 100, and the multiplier is replaced by 1.
        if (!second)
            secondAttribute = LayoutAttribute::notAnAttribute;
        auto c = LayoutConstraint::constraintWithItem(view, a, relation_, second, secondAttribute,
                                                      second ? multiplier_ : 1.0, constants_[i]);
        c->setPriority(priority_);
        // This mark is how builtConstraintsOf finds the constraint later; those made by other
        // means are left alone by update and remake.
        c->setFromBuilder(true);
        made.push_back(std::move(c));
    }
    return made;
}

void BuiltConstraint::install()
{
    // Constraints are created once, so installing again after uninstall reactivates the same
    // objects with their current constants.
    if (constraints_.empty()) {
        constraints_ = makeLayoutConstraints();
        if (updateExisting_) {
            auto existing = builtConstraintsOf(view_.lock());
            for (auto& c : constraints_) {
                auto match = std::find_if(existing.begin(), existing.end(),
                                          [&](const auto& e) { return sameShape(*e, *c); });
                if (match == existing.end())
                    continue;
                (*match)->setConstant(c->constant());
                // Adopting the existing constraint lets later offset and uninstall calls act on
                // the live one; the fresh copy is dropped without being activated.
                c = *match;
            }
        }
    }
    for (const auto& c : constraints_)
        c->setActive(true);
}

void BuiltConstraint::uninstall()
{
    for (const auto& c : constraints_)
        c->setActive(false);
}

bool BuiltConstraint::isInstalled() const
{
    // The empty check is needed because all_of is true for an empty range.
    return !constraints_.empty() &&
           std::all_of(constraints_.begin(), constraints_.end(), [](const auto& c) { return c->isActive(); });
}

BuiltConstraint& ConstraintMaker::add(std::vector<LayoutAttribute> attributes)
{
    // Held by shared_ptr, so the returned reference stays valid when built_ grows and the caller
    // can keep the objects after the maker is gone.
    built_.push_back(std::make_shared<BuiltConstraint>(view_, std::move(attributes)));
    return *built_.back();
}

std::vector<std::shared_ptr<BuiltConstraint>> ConstraintMaker::install(Mode mode)
{
    // The old constraints go before the new ones are activated, so the two sets are not in force
    // together.
    if (mode == Mode::remake)
        for (const auto& c : builtConstraintsOf(view_))
            c->setActive(false);
    for (const auto& b : built_) {
        // Must be set before install, which reads it when it creates the constraints.
        b->updateExisting_ = mode == Mode::update;
        b->install();
    }
    return built_;
}

namespace {

std::vector<std::shared_ptr<BuiltConstraint>> build(const std::shared_ptr<View>& view,
                                                    const std::function<void(ConstraintMaker&)>& block,
                                                    ConstraintMaker::Mode mode)
{
    // Turned off first, so that constraints derived from the view's frame do not compete with
    // those the block describes.
    AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*view, false);
    ConstraintMaker maker(view);
    block(maker);
    return maker.install(mode);
}

} // namespace

// Adds without looking for earlier constraints, so a second call leaves both sets active.
std::vector<std::shared_ptr<BuiltConstraint>> makeConstraints(const std::shared_ptr<View>& view,
                                                              const std::function<void(ConstraintMaker&)>& block)
{
    return build(view, block, ConstraintMaker::Mode::make);
}

// Changes the constants of matching constraints and adds those without a match; constraints the
// block does not mention stay active.
std::vector<std::shared_ptr<BuiltConstraint>> updateConstraints(const std::shared_ptr<View>& view,
                                                                const std::function<void(ConstraintMaker&)>& block)
{
    return build(view, block, ConstraintMaker::Mode::update);
}

// Use this when more than constants change: it first drops the builder-made constraints whose
// first item is this view, but not those where it is just the target.
std::vector<std::shared_ptr<BuiltConstraint>> remakeConstraints(const std::shared_ptr<View>& view,
                                                                const std::function<void(ConstraintMaker&)>& block)
{
    return build(view, block, ConstraintMaker::Mode::remake);
}

} // namespace kit
