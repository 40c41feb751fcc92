/*
 * Turns constraints between views into linear equations for a solver and writes the solved
 * positions and sizes back as frames. A registry keeps settings, installed constraints and solver
 * caches beside each view that needs them. layoutSubtree builds a Pass over a view's subtree,
 * solves it at the view's current size and sets frames; systemLayoutSizeFittingSize solves for the
 * size alone. Solver constraints survive between passes and are remade only when the numbers
 * behind them differ. Change counters, moved by each edit, decide whether a view solves in full,
 * solves again from what it kept, or relies on an ancestor's solve.
 */
#include "kit/ui/LayoutConstraint.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Font.h"
#include "kit/ui/ConstraintSolver.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutRecords.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

// --- Per-view settings, kept beside the view -------------------------------------------------------

struct ViewVars {
    // Left and top are measured from the solving root, not from the superview: the root is pinned
    // at 0, 0 and applyFrames subtracts the superview's position. A left of 30 inside a superview
    // at 20 becomes a frame x of 10.
    SolverVariable left, top, width, height;
};

// One solver constraint the engine keeps between passes, rebuilt only when its signature changes.
struct Slot {
    // The numbers the constraint was made from; unused places at the end stay zero. They are
    // compared exactly, so a value that enters the constraint must also enter here, or a change to
    // it goes unnoticed.
    std::array<double, 10> signature{};
    SolverConstraint constraint; // invalid when the constraint was broken
    // Tells a slot just created by the map lookup from a filled one. The root's position has an
    // all-zero signature, which a new slot would otherwise match without its constraint ever being
    // added.
    bool present = false;
    // Cleared at the start of build() and set for each slot the build asks for; slots left unset
    // are removed from the solver at its end.
    bool seen = false;
};

// A view owns several slots, one for each kind, so the kind is mixed in to spread slots that share
// one address.
struct SlotKeyHash {
    size_t operator()(const std::pair<const void*, int>& k) const
    {
        return std::hash<const void*>()(k.first) * 31 + static_cast<size_t>(k.second);
    }
};

// The solver state of one view as root, for one mode, carried from pass to pass. Keys are plain
// addresses and keep nothing alive; slots whose owner has left the system go at the next build().
struct SolveCache {
    ConstraintSolver solver;
    std::unordered_map<const View*, ViewVars> vars;
    std::unordered_map<std::pair<const void*, int>, Slot, SlotKeyHash> slots;
    // The width each wrapping label was last measured at.
    std::unordered_map<const View*, double> labelWidths;
    // The root's width and height become edit variables once per solver; later passes only suggest
    // new values for them.
    bool editsAdded = false;
    // What the last whole layout solve read, kept while nothing but constraint constants changed
    // (see otherChanges): the subtree, the views and constraints of the system, at which count of
    // changes and constants, and the size the root had.
    bool kept = false;
    // The value of otherChanges at that solve; a different value now rules out a rerun.
    uint64_t keptAt = 0;
    // How far into changedConstants that solve had read. With 2 here and 5 entries in the list,
    // the next rerun looks at entries 2, 3 and 4.
    size_t keptConstants = 0;
    Size keptSize;
    std::vector<View*> keptSubtree;
    std::vector<View*> keptOrdered;
    // Weak, so that the cache does not prolong a constraint's life; one that has expired makes
    // rerun() give up.
    std::vector<std::weak_ptr<LayoutConstraint>> keptConstraints;
};

// Made on the first write of a setting. Readers treat a missing record as these same defaults, so
// a default changed here must be changed in the getters and in buildIntrinsic() too.
struct ViewLayoutInfo {
    std::weak_ptr<const View> owner;
    // Separates a view no shared_ptr owned yet when the record was made, as inside its
    // constructor, from one whose owner has since died. Both have an empty `owner`, but only the
    // second makes the record stale.
    bool hadOwner = false;
    bool translates = true;
    // Indexed by axis: 0 is the horizontal one, applied to widths, and 1 the vertical, applied to
    // heights.
    LayoutPriority hugging[2] = {layoutPriorityDefaultLow, layoutPriorityDefaultLow};
    LayoutPriority compression[2] = {layoutPriorityDefaultHigh, layoutPriorityDefaultHigh};
    // Owning references: an installed constraint lives at least as long as it stays in this list.
    std::vector<std::shared_ptr<LayoutConstraint>> installed;
    std::function<void()> updateHandler;
    bool needsUpdate = false;
    std::unique_ptr<SolveCache> layoutCache;
    std::unique_ptr<SolveCache> fittingCache;
};

// Never destroyed: views that outlive the program's static objects (those of a shared screen kept
// until exit) still forget their records as they go, after the statics' destruction has begun.
std::unordered_map<const View*, std::unique_ptr<ViewLayoutInfo>>& registry()
{
    static auto* map = new std::unordered_map<const View*, std::unique_ptr<ViewLayoutInfo>>();
    return *map;
}

size_t sweepThreshold = 256;
uint64_t brokenCount = 0;

// Moves on with every change of what a solve reads (see noteLayoutInputChanged).
std::atomic<uint64_t> inputChanges{0};
// The layer whose frame a solve is setting now: its own result, not a change of what it read.
thread_local const Layer* layerBeingPlaced = nullptr;
// Moves on with every such change but a constraint's new constant. While it stays, a view that
// solved its subtree solves again from what it kept: the constraints whose constants changed
// (`changedConstants`, those since `at`) and the views' intrinsic sizes, read afresh.
std::atomic<uint64_t> otherChanges{0};
struct ChangedConstants {
    // A count not reached in practice, so the empty list does not pass for a current one.
    uint64_t at = ~uint64_t(0);
    std::vector<std::weak_ptr<const LayoutConstraint>> constraints;
};
ChangedConstants& changedConstants()
{
    static auto* changed = new ChangedConstants();
    return *changed;
}
// Past this many entries a new constant counts as an other change, which forces whole solves
// instead of letting the list grow. Repeated changes of one constraint each take an entry.
constexpr size_t kMaxChangedConstants = 512;

// Moves both counters, because what rules out a rerun must also void the sizes recorded by
// solvedBeneath(). The reverse does not hold: a new constant moves inputChanges alone.
void noteOtherChange()
{
    inputChanges.fetch_add(1, std::memory_order_relaxed);
    otherChanges.fetch_add(1, std::memory_order_relaxed);
}

// The views inside the subtree of the last view that solved, each with the size that solve gave
// it, while nothing that a solve reads has changed since (`at`). Such a view, when it comes to lay
// out its own subtree at that size, would solve the same system over again.
struct SolvedBeneath {
    uint64_t at = ~uint64_t(0);
    std::unordered_map<const View*, Size> sizes;
};
SolvedBeneath& solvedBeneath()
{
    static auto* solved = new SolvedBeneath();
    return *solved;
}

// Addresses are reused, so finding a record under a view's address does not prove that it is this
// view's. A record that has not had an owner cannot be judged and counts as current.
bool isStale(const ViewLayoutInfo& info, const View& view)
{
    // An entry whose view died belongs to a former view at the same address.
    if (!info.hadOwner)
        return false;
    auto owner = info.owner.lock();
    return !owner || owner.get() != &view;
}

// Drops the records of dead views, but only once the map has reached the threshold, which then
// moves to twice what is left. With 300 left the next sweep waits for 600; with 100 left, for the
// minimum of 256.
void sweepRegistry()
{
    auto& map = registry();
    if (map.size() < sweepThreshold)
        return;
    for (auto it = map.begin(); it != map.end();)
        it = it->second->hadOwner && it->second->owner.expired() ? map.erase(it) : std::next(it);
    sweepThreshold = std::max<size_t>(256, map.size() * 2);
}

// Returns null for a view without settings and erases a stale record on the way. The records are
// allocated separately, so the pointer survives growth of the map but not the erasing of its
// record.
ViewLayoutInfo* findInfo(const View& view)
{
    auto& map = registry();
    auto it = map.find(&view);
    if (it == map.end())
        return nullptr;
    if (isStale(*it->second, view)) {
        map.erase(it);
        return nullptr;
    }
    // The record may have been made before a shared_ptr owned the view; the owner is taken up at
    // the first lookup that finds one, and from then on staleness can be judged.
    if (!it->second->hadOwner) {
        it->second->owner = view.weak_from_this();
        it->second->hadOwner = !it->second->owner.expired();
    }
    return it->second.get();
}

} // namespace

void noteLayoutInputChanged()
{
    noteOtherChange();
}

// Frames set by applyFrames() are left out: counting them would move the counters after every
// solve, so neither the kept solve nor the sizes recorded for views beneath would still match.
void noteLayerGeometryChanged(const Layer& layer)
{
    // Only views' layers take part in solves (not a presentation copy, nor a layer of a view's own
    // drawing).
    if (&layer != layerBeingPlaced && layer.delegate())
        noteOtherChange();
}

// Leaves otherChanges alone: the sizes recorded by an ancestor's solve lapse, so views solve for
// themselves again, but may still do so from what they kept.
void noteNewLayout()
{
    inputChanges.fetch_add(1, std::memory_order_relaxed);
}

void forgetLayoutRecordsOf(const View& view)
{
    // The registry has no lock and belongs to the main thread. A record left behind here is
    // dropped later, once its owner is seen to have expired.
    if (!isMainThread())
        return;
    solvedBeneath().sizes.erase(&view);
    // Taken out of the registry before it goes: what it holds may release other views, which
    // forget theirs meanwhile.
    auto gone = registry().extract(&view);
}

namespace {

// Finds or makes the record; for callers about to write. Sweeping happens only when a record is
// added, so plain reads do not pay for it.
ViewLayoutInfo& infoFor(const View& view)
{
    if (auto* info = findInfo(view))
        return *info;
    sweepRegistry();
    auto info = std::make_unique<ViewLayoutInfo>();
    info->owner = view.weak_from_this();
    info->hadOwner = !info->owner.expired();
    auto* raw = info.get();
    registry()[&view] = std::move(info);
    return *raw;
}

bool translates(const View& view)
{
    auto* info = findInfo(view);
    return !info || info->translates;
}

// Turns a priority into a solver weight. Priority 250 weighs about 141 and 750 about 2.8 million,
// so breaking the second by one point costs some 20,000 times more. Priorities below 1 weigh the
// same as 1.
double weightFor(LayoutPriority priority)
{
    if (priority >= layoutPriorityRequired)
        return strength::required;
    // Each priority step weighs 2 % more than the one below: a priority far above another wins
    // outright, and the weights stay well inside double precision.
    return std::pow(1.02, std::max<double>(priority, 1.0));
}

// Rounds to millionths, so that solver residue such as 99.9999999998 becomes 100 and does not look
// like a new frame on each pass. Negative zero is turned into plain zero.
double snap(double v)
{
    double r = std::round(v * 1.0e6) / 1.0e6;
    return r == 0 ? 0 : r;
}

// Picks the view that holds a constraint. Each view counts as its own ancestor, so for a child and
// its superview the answer is the superview. Without a second view it is the first itself, and
// null means the two are in separate trees.
std::shared_ptr<View> commonAncestor(const std::shared_ptr<View>& a, const std::shared_ptr<View>& b)
{
    if (!b)
        return a;
    std::unordered_set<const View*> chain;
    for (auto v = a; v; v = v->superview())
        chain.insert(v.get());
    for (auto v = b; v; v = v->superview())
        if (chain.count(v.get()))
            return v;
    return nullptr;
}

const char* attributeName(LayoutAttribute a)
{
    switch (a) {
    case LayoutAttribute::left: return "left";
    case LayoutAttribute::right: return "right";
    case LayoutAttribute::top: return "top";
    case LayoutAttribute::bottom: return "bottom";
    case LayoutAttribute::leading: return "leading";
    case LayoutAttribute::trailing: return "trailing";
    case LayoutAttribute::width: return "width";
    case LayoutAttribute::height: return "height";
    case LayoutAttribute::centerX: return "centerX";
    case LayoutAttribute::centerY: return "centerY";
    case LayoutAttribute::lastBaseline: return "lastBaseline";
    case LayoutAttribute::firstBaseline: return "firstBaseline";
    case LayoutAttribute::notAnAttribute: break;
    }
    return "notAnAttribute";
}

} // namespace

// --- LayoutConstraint ------------------------------------------------------------------------------

LayoutConstraint::LayoutConstraint(const std::shared_ptr<View>& view1, LayoutAttribute attribute1,
                                   LayoutRelation relation, const std::shared_ptr<View>& view2,
                                   LayoutAttribute attribute2, double multiplier, double constant)
    : firstItem_(view1), firstAttribute_(attribute1), relation_(relation), secondItem_(view2),
      secondAttribute_(view2 ? attribute2 : LayoutAttribute::notAnAttribute), multiplier_(multiplier),
      constant_(constant)
{}

// The constraint is made inactive: it takes part in no solve until it is installed on a view, by
// setActive() or addConstraint().
std::shared_ptr<LayoutConstraint> LayoutConstraint::constraintWithItem(
    const std::shared_ptr<View>& view1, LayoutAttribute attribute1, LayoutRelation relation,
    const std::shared_ptr<View>& view2, LayoutAttribute attribute2, double multiplier, double constant)
{
    assert(view1 && "a constraint needs a first item");
    return std::make_shared<LayoutConstraint>(view1, attribute1, relation, view2, attribute2, multiplier, constant);
}

// Goes one by one in the given order, so one that finds no common ancestor is logged and the rest
// are still activated. The entries must not be null.
void LayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (const auto& c : constraints)
        c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (const auto& c : constraints)
        c->setActive(false);
}

// Climbs from the installing view to the top, since the solve that reads the constraint may be run
// by an ancestor. It needs installedOn_ to be set, hence after installing and before uninstalling.
void LayoutConstraint::markLayout() const
{
    noteOtherChange();
    for (auto v = installedOn_.lock(); v; v = v->superview())
        v->setNeedsLayout();
}

// The cheap change: it moves inputChanges but leaves otherChanges, so a view that kept its solve
// remakes just the listed constraints. If otherChanges is 7 and two constants change, the list
// holds two entries for count 7, and the next layout reads those.
void LayoutConstraint::setConstant(double constant)
{
    if (constant_ == constant)
        return;
    constant_ = constant;
    inputChanges.fetch_add(1, std::memory_order_relaxed);
    auto& changed = changedConstants();
    const uint64_t now = otherChanges.load(std::memory_order_relaxed);
    // The list belongs to the main thread and is bounded; otherwise the change is counted as an
    // other one, and the next solve reads everything.
    if (!isMainThread() || changed.constraints.size() >= kMaxChangedConstants) {
        noteOtherChange();
    } else {
        // Entries noted under an older count serve nobody: a solve kept at that count no longer
        // matches and will be a whole one.
        if (changed.at != now) {
            changed.constraints.clear();
            changed.at = now;
        }
        changed.constraints.push_back(weak_from_this());
    }
    for (auto v = installedOn_.lock(); v; v = v->superview())
        v->setNeedsLayout();
}

// Crossing the required boundary is refused with a log line while the constraint is active, and
// the old priority stays. Otherwise the value is clamped, so 0 is stored as 1.
void LayoutConstraint::setPriority(LayoutPriority priority)
{
    if (priority_ == priority)
        return;
    bool wasRequired = priority_ >= layoutPriorityRequired;
    bool isRequired = priority >= layoutPriorityRequired;
    if (isActive() && wasRequired != isRequired) {
        log::error("Mutating a priority from required to not on an installed constraint (or vice-versa) is not "
                   "supported: " +
                   description());
        return;
    }
    priority_ = std::clamp<LayoutPriority>(priority, 1, layoutPriorityRequired);
    markLayout();
}

// Installs on the nearest common ancestor, whose subtree holds both items, or logs and stays
// inactive when there is none. The object must be owned by a shared_ptr; that temporary reference
// also keeps it alive while the host's list lets go of it.
void LayoutConstraint::setActive(bool active)
{
    if (active == isActive())
        return;
    if (!active) {
        AutoLayout::removeConstraint(*installedOn_.lock(), shared_from_this());
        return;
    }
    auto host = commonAncestor(firstItem(), secondItem());
    if (!host) {
        log::error("Unable to activate a constraint whose items have no common ancestor: " + description());
        return;
    }
    AutoLayout::addConstraint(*host, shared_from_this());
}

// Gives text such as "a.left >= b.right + 8.000000 @750". A negative constant reads "+ -8.000000",
// and the priority is shown only below required.
std::string LayoutConstraint::description() const
{
    auto name = [](const std::shared_ptr<View>& v) {
        if (!v)
            return std::string("nil");
        if (!v->accessibilityIdentifier().empty())
            return v->accessibilityIdentifier();
        char buf[32];
        std::snprintf(buf, sizeof buf, "View:%p", static_cast<const void*>(v.get()));
        return std::string(buf);
    };
    std::string text = name(firstItem()) + "." + attributeName(firstAttribute_);
    text += relation_ == LayoutRelation::equal             ? " == "
            : relation_ == LayoutRelation::lessThanOrEqual ? " <= "
                                                           : " >= ";
    if (secondItem()) {
        text += name(secondItem()) + "." + attributeName(secondAttribute_);
        if (multiplier_ != 1)
            text += " * " + std::to_string(multiplier_);
        if (constant_ != 0)
            text += " + " + std::to_string(constant_);
    } else {
        text += std::to_string(constant_);
    }
    if (priority_ < layoutPriorityRequired)
        text += " @" + std::to_string(static_cast<int>(priority_));
    return text;
}

// --- Anchors ---------------------------------------------------------------------------------------

std::shared_ptr<LayoutConstraint> LayoutAnchor::make(LayoutRelation relation, const LayoutAnchor* other,
                                                     double multiplier, double constant) const
{
    auto view = view_.lock();
    assert(view && "an anchor outlived its view");
    // Without another anchor the constant stands alone, so the multiplier passed in is replaced by
    // 1.
    if (!other)
        return LayoutConstraint::constraintWithItem(view, attribute_, relation, nullptr,
                                                    LayoutAttribute::notAnAttribute, 1, constant);
    return LayoutConstraint::constraintWithItem(view, attribute_, relation, other->view(), other->attribute_,
                                                multiplier, constant);
}

// Like the other constraint makers on an anchor, this returns an inactive constraint that the
// caller must activate.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToAnchor(const LayoutAnchor& other, double c) const
{
    return make(LayoutRelation::equal, &other, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToAnchor(const LayoutAnchor& other,
                                                                                     double c) const
{
    return make(LayoutRelation::greaterThanOrEqual, &other, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToAnchor(const LayoutAnchor& other,
                                                                                  double c) const
{
    return make(LayoutRelation::lessThanOrEqual, &other, 1, c);
}
// The multiplier applies to the other anchor before the constant is added: 0.5 and 10 against a
// width of 200 ask for 110.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToAnchorMultiplier(const LayoutAnchor& other,
                                                                                  double multiplier, double c) const
{
    return make(LayoutRelation::equal, &other, multiplier, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToConstant(double c) const
{
    return make(LayoutRelation::equal, nullptr, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToConstant(double c) const
{
    return make(LayoutRelation::greaterThanOrEqual, nullptr, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToConstant(double c) const
{
    return make(LayoutRelation::lessThanOrEqual, nullptr, 1, c);
}

LayoutAnchor leadingAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::leading};
}
LayoutAnchor trailingAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::trailing};
}
LayoutAnchor leftAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::left};
}
LayoutAnchor rightAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::right};
}
LayoutAnchor topAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::top};
}
LayoutAnchor bottomAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::bottom};
}
LayoutAnchor widthAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::width};
}
LayoutAnchor heightAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::height};
}
LayoutAnchor centerXAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::centerX};
}
LayoutAnchor centerYAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::centerY};
}
LayoutAnchor firstBaselineAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::firstBaseline};
}
LayoutAnchor lastBaselineAnchor(const std::shared_ptr<View>& v)
{
    return {v, LayoutAttribute::lastBaseline};
}

// --- The engine ------------------------------------------------------------------------------------

namespace {

// In layout mode the root's size is given and the frames of its subtree are wanted; in fitting
// mode the root's own size is wanted and no frame is set.
enum class SolveMode { layout, fitting };

struct FittingTarget {
    Size size;
    LayoutPriority horizontal = layoutPriorityFittingSizeLevel;
    LayoutPriority vertical = layoutPriorityFittingSizeLevel;
};

// Slot kinds for views; constraints use kind 0.
enum SlotKind : int {
    kConstraint = 0,
    // The kind is part of the slot's key, so two constraints of one view that stand in the same
    // build need different kinds; sharing one would make each replace the other.
    kFixedLeft,
    kFixedTop,
    kFixedWidth,
    kFixedHeight,
    kHugWidth,
    kResistWidth,
    kHugHeight,
    kResistHeight,
    kRootLeft,
    kRootTop,
    kFitWidth,
    kFitHeight,
};

SolverRelation toSolver(LayoutRelation r)
{
    switch (r) {
    case LayoutRelation::lessThanOrEqual: return SolverRelation::lessOrEqual;
    case LayoutRelation::greaterThanOrEqual: return SolverRelation::greaterOrEqual;
    case LayoutRelation::equal: break;
    }
    return SolverRelation::equal;
}

// Finds labels whose height depends on the solved width: they may take several lines and no
// preferred width tells where to wrap. Others are null and are measured once.
const Label* wrappingLabel(const View& view)
{
    auto* label = dynamic_cast<const Label*>(&view);
    if (label && label->numberOfLines() != 1 && label->preferredMaxLayoutWidth() <= 0)
        return label;
    return nullptr;
}

// One solve over the subtree of `root`, on a cache that must outlive it. Call run(), or rerun()
// and then run() if that answers false, before anything else. After that, rootSize() reads the
// result, or applyFrames() sets the frames and recordSolvedBeneath() follows, as it notes the
// sizes just set.
class Pass {
public:
    Pass(View& root, SolveCache& cache, SolveMode mode, FittingTarget target)
        : root_(root), cache_(cache), mode_(mode), target_(target)
    {}

    void run()
    {
        collectSubtree(root_);
        // Handlers run before the constraints are collected, so what they install or remove is
        // read by this very solve. The list of views is already taken: a view added by a handler
        // is not part of it.
        for (View* v : subtree_) {
            auto* info = findInfo(*v);
            if (info && info->needsUpdate)
                AutoLayout::updateConstraintsIfNeeded(*v);
        }
        collectConstraints();
        build();
        cache_.solver.updateVariables();
        // A wrapping label's width is known only after solving. One first built at a single line's
        // height of 20 may come out 100 wide and need 60 there, so the system is built again with
        // that height. This happens once, not until the widths settle.
        if (remeasureWrappingLabels()) {
            build();
            cache_.solver.updateVariables();
        }
    }

    // Solves again from what the last whole solve kept, while nothing but constants changed since:
    // the intrinsic sizes read afresh (a view may change what it measures without telling) and the
    // constraints in `changed` made again, as a whole solve would find them.
    // Answers false, having done nothing, when a kept constraint has gone meanwhile.
    bool rerun(const std::unordered_set<const LayoutConstraint*>& changed)
    {
        constraints_.reserve(cache_.keptConstraints.size());
        for (const auto& kept : cache_.keptConstraints) {
            auto c = kept.lock();
            if (!c) {
                // The caller goes on with run() on this same pass, which appends to constraints_,
                // so a partial list would leave duplicates. The views are copied only after this
                // loop for the same reason.
                constraints_.clear();
                return false;
            }
            constraints_.push_back(std::move(c));
        }
        // inSubtree_ and inSystem_ stay empty in a rerun; they serve only to collect, and nothing
        // called from here on reads them.
        subtree_ = cache_.keptSubtree;
        ordered_ = cache_.keptOrdered;
        // Views placed by their own frames are passed over, since a new frame from outside counts
        // as an other change and would have ruled out the rerun. So is the root, whose size the
        // caller has compared.
        for (View* v : ordered_)
            if (v != &root_ && !translates(*v))
                buildIntrinsic(v);
        // Slots of the constraints not listed stay in the solver as they are. Unlike build(), this
        // does not touch the seen marks or sweep slots.
        if (!changed.empty())
            for (const auto& c : constraints_)
                if (changed.count(c.get()))
                    buildConstraint(*c);
        // The slots remade above may have clashed with each other's old versions and been put off.
        retryDeferred();
        cache_.solver.updateVariables();
        if (remeasureWrappingLabels()) {
            build();
            cache_.solver.updateVariables();
        }
        return true;
    }

    void keep()
    {
        cache_.keptSubtree = subtree_;
        cache_.keptOrdered = ordered_;
        cache_.keptConstraints.assign(constraints_.begin(), constraints_.end());
    }

    Size rootSize() const
    {
        const ViewVars& r = cache_.vars.at(&root_);
        return {snap(r.width.value()), snap(r.height.value())};
    }

    // Writes the solution back for the views placed by constraints. Views that translate their
    // autoresizing mask already have the frame the solver was given, and the root's frame belongs
    // to whoever lays it out.
    void applyFrames()
    {
        for (View* v : ordered_) {
            if (v == &root_ || translates(*v))
                continue;
            const ViewVars& w = cache_.vars.at(v);
            auto super = v->superview();
            double sx = 0, sy = 0;
            // Each view in the system has its ancestors up to the root in it too, so the
            // superview's variables exist. For the root itself the offset is 0.
            if (super.get() != &root_) {
                const ViewVars& s = cache_.vars.at(super.get());
                sx = s.left.value();
                sy = s.top.value();
            }
            // Nothing in a layout solve keeps a subview's size from going negative, so it is cut
            // off at zero here.
            Rect frame(snap(w.left.value() - sx), snap(w.top.value() - sy), snap(std::max(0.0, w.width.value())),
                       snap(std::max(0.0, w.height.value())));
            // An equal frame is not set again. The layer is named while the frame is being set, so
            // that noteLayerGeometryChanged() does not take the result for a new input.
            if (v->frame() != frame) {
                layerBeingPlaced = &v->layer();
                v->setFrame(frame);
                layerBeingPlaced = nullptr;
            }
        }
    }

    // Tells the views of this subtree that this solve placed as their own solve would: those no
    // constraint outside their subtree reaches into, after a solve that broke nothing. `at` is
    // the count of changes the solve read at; the records hold only while nothing changed since.
    void recordSolvedBeneath(uint64_t at)
    {
        // Old entries of these views go first, so that the early return below leaves none from an
        // earlier solve.
        auto& solved = solvedBeneath();
        for (View* v : subtree_)
            solved.sizes.erase(v);
        if (unsettled_ || inputChanges.load(std::memory_order_relaxed) != at)
            return;
        // Under the same count, records of separately solved subtrees add up; a new count voids
        // the earlier ones together.
        if (solved.at != at) {
            solved.sizes.clear();
            solved.at = at;
        }
        // Collects the views that would solve differently alone. If H holds A, A holds B, and a
        // constraint on H ties B to H, then A is reached: solving by itself, it would not know
        // where B goes.
        std::unordered_set<const View*> reached;
        for (const auto& c : constraints_) {
            auto host = c->installedView();
            for (const auto& item : {c->firstItem(), c->secondItem()}) {
                if (!item)
                    continue;
                // The views between the item and the view holding the constraint hold the item
                // but not the constraint: their own solves would leave it out.
                const bool hostAbove = host && item->isDescendantOfView(host.get());
                // No view lies between the constraint's holder and itself, and above the root
                // nothing was solved.
                if (item.get() == &root_ || (hostAbove && item == host))
                    continue;
                for (auto w = item->superview(); w && w.get() != &root_; w = w->superview()) {
                    if (hostAbove && w == host)
                        break;
                    reached.insert(w.get());
                }
            }
        }
        // An item tied from outside is itself still recorded, for its own solve takes its size as
        // given. The frames are set by now, so the bounds are those that solvedByAncestor() will
        // compare.
        for (View* v : ordered_)
            if (v != &root_ && !reached.count(v))
                solved.sizes[v] = v->bounds().size;
    }

private:
    // Lists a view before its subviews; ordered_ and the order of building follow from this.
    void collectSubtree(View& v)
    {
        subtree_.push_back(&v);
        inSubtree_.insert(&v);
        for (const auto& s : v.subviews())
            collectSubtree(*s);
    }

    // Takes in the view and its superviews up to the root, because positions are chained through
    // them. It can stop at a view already in the system, as that one brought its ancestors along.
    void addToSystem(View* v)
    {
        while (v && inSubtree_.count(v) && !inSystem_.count(v)) {
            inSystem_.insert(v);
            if (v == &root_)
                break;
            v = v->superview().get();
        }
    }

    void collectConstraints()
    {
        inSystem_.insert(&root_);
        for (View* v : subtree_) {
            auto* info = findInfo(*v);
            if (!info)
                continue;
            // A constraint counts only when its items lie in this subtree; one that reaches
            // outside, or whose first item is gone, is left to other solves. Views that neither
            // carry a constraint's item nor contain one get no variables and keep their frames.
            for (const auto& c : info->installed) {
                auto a = c->firstItem();
                auto b = c->secondItem();
                if (!a || !inSubtree_.count(a.get()) || (b && !inSubtree_.count(b.get())))
                    continue;
                constraints_.push_back(c);
                addToSystem(a.get());
                if (b)
                    addToSystem(b.get());
            }
        }
        // Keep a stable order: the subtree order of the views, then the constraints as installed.
        ordered_.clear();
        for (View* v : subtree_)
            if (inSystem_.count(v))
                ordered_.push_back(v);
    }

    // Makes the variables at first use. References into an unordered_map stay valid when it grows,
    // so callers may hold one view's variables while asking for another's.
    ViewVars& varsFor(const View* v) { return cache_.vars[v]; }

    // Expresses an attribute through the four variables: left 20 and width 100 give right 120 and
    // centerX 70. Leading and trailing are the same as left and right.
    SolverExpression expressionFor(const View* v, LayoutAttribute a)
    {
        ViewVars& x = varsFor(v);
        switch (a) {
        case LayoutAttribute::left:
        case LayoutAttribute::leading: return x.left;
        case LayoutAttribute::right:
        case LayoutAttribute::trailing: return SolverExpression(x.left) + x.width;
        case LayoutAttribute::top: return x.top;
        case LayoutAttribute::bottom: return SolverExpression(x.top) + x.height;
        case LayoutAttribute::width: return x.width;
        case LayoutAttribute::height: return x.height;
        case LayoutAttribute::centerX: return SolverExpression(x.left) + SolverExpression(x.width) * 0.5;
        case LayoutAttribute::centerY: return SolverExpression(x.top) + SolverExpression(x.height) * 0.5;
        case LayoutAttribute::firstBaseline:
            // A label's first baseline lies the font's ascender below its top. The last one adds
            // the descender to the bottom edge: top 10, height 20 and descender -4 give 26. Views
            // that are not labels use their bottom edge for both.
            if (auto* label = dynamic_cast<const Label*>(v))
                return SolverExpression(x.top) + label->font().ascender();
            return SolverExpression(x.top) + x.height;
        case LayoutAttribute::lastBaseline:
            if (auto* label = dynamic_cast<const Label*>(v))
                return SolverExpression(x.top) + x.height + label->font().descender();
            return SolverExpression(x.top) + x.height;
        case LayoutAttribute::notAnAttribute: break;
        }
        return SolverExpression(0.0);
    }

    // Keeps the slot when its signature is unchanged, else replaces its solver constraint. `what`
    // names it in the log; null for a layout constraint, whose description is made only when it breaks.
    template <class Make> void slot(const void* owner, int kind, const std::array<double, 10>& signature, Make make,
                                    const char* what, const LayoutConstraint* source = nullptr)
    {
        auto& s = cache_.slots[{owner, kind}];
        // This holds for a broken constraint too: with the same numbers it is not tried again,
        // until one of them changes or the slot is dropped.
        if (s.present && s.signature == signature) {
            s.seen = true;
            return;
        }
        // The old version leaves first, or the new one could clash with it.
        if (s.constraint.isValid())
            cache_.solver.removeConstraint(s.constraint);
        s.present = true;
        s.signature = signature;
        s.seen = true;
        s.constraint = make();
        auto result = cache_.solver.addConstraint(s.constraint);
        if (result != ConstraintSolver::Result::unsatisfiable)
            return;
        // Set even if the later retry succeeds, so this solve records no sizes for the views
        // beneath.
        unsettled_ = true;
        s.constraint = SolverConstraint();
        // A constraint that replaces one removed since the last pass (a size remade with a new
        // constant) may clash only with the old one, which leaves the solver at the end of the pass:
        // it is tried again then.
        if (!retrying_) {
            // Two required constraints may both hold a width at 100 and both move to 120. The
            // first new one clashes with the second's old 100 and waits here; the second is then
            // replaced, and the first fits when tried again.
            deferred_.push_back({{owner, kind}, make(), what ? what : "", source});
            return;
        }
        reportBroken(what ? what : "", source);
    }

    void reportBroken(const std::string& what, const LayoutConstraint* source)
    {
        // One line per broken constraint, however many passes meet it.
        if (source && source->wasReportedBroken())
            return;
        // Marked on the constraint itself, so both the log line and the count come once for it.
        // Slots without a source, such as content hugging, have no such mark and are reported each
        // time they break.
        if (source)
            source->markReportedBroken();
        ++brokenCount;
        log::warning("Unable to simultaneously satisfy constraints; breaking " +
                     (what.empty() && source ? source->description() : what));
    }

    // Adds the constraints that clashed during the pass, once the stale ones have gone.
    void retryDeferred()
    {
        retrying_ = true;
        // Goes in the order of the clashes, so of two that still exclude each other the earlier
        // one gets in and the later is reported.
        for (auto& d : deferred_) {
            auto it = cache_.slots.find(d.key);
            if (it == cache_.slots.end() || it->second.constraint.isValid())
                continue;
            if (cache_.solver.addConstraint(d.constraint) != ConstraintSolver::Result::unsatisfiable)
                it->second.constraint = d.constraint;
            else
                reportBroken(d.what, d.source);
        }
        deferred_.clear();
        retrying_ = false;
    }

    // Brings the solver in line with the current inputs. The order matters when required
    // constraints clash, because the one added later is refused: the root comes first, then the
    // views' own sizes and positions, then the layout constraints.
    void build()
    {
        for (auto& [key, s] : cache_.slots)
            s.seen = false;
        buildRoot();
        for (View* v : ordered_)
            if (v != &root_)
                buildView(v);
        for (const auto& c : constraints_)
            buildConstraint(*c);
        // What this build did not ask for belongs to something no longer in the system, or to a
        // size a view no longer reports. It goes before the retry, since its leaving may make
        // room.
        for (auto it = cache_.slots.begin(); it != cache_.slots.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            if (it->second.constraint.isValid())
                cache_.solver.removeConstraint(it->second.constraint);
            it = cache_.slots.erase(it);
        }
        retryDeferred();
    }

    void buildRoot()
    {
        ViewVars& r = varsFor(&root_);
        const void* key = &root_;
        // Pins the origin that the other positions are measured from. The empty signature stays
        // equal, so these two are added once per cache.
        slot(
            key, kRootLeft, {}, [&] { return SolverConstraint(r.left, SolverRelation::equal, 0.0); }, "root left");
        slot(
            key, kRootTop, {}, [&] { return SolverConstraint(r.top, SolverRelation::equal, 0.0); }, "root top");
        if (mode_ == SolveMode::layout) {
            if (!cache_.editsAdded) {
                // Nearly required: the root's size is given, but a conflicting required set only bends it.
                cache_.solver.addEditVariable(r.width, strength::required * 0.99);
                cache_.solver.addEditVariable(r.height, strength::required * 0.99);
                cache_.editsAdded = true;
            }
            cache_.solver.suggestValue(r.width, root_.bounds().width());
            cache_.solver.suggestValue(r.height, root_.bounds().height());
        } else {
            // The target is a wish with a weight, not a bound. A target width of 0 at a low
            // priority pulls the root as narrow as stronger constraints allow: with content that
            // insists on 80, the answer is 80.
            double hw = weightFor(target_.horizontal), vw = weightFor(target_.vertical);
            slot(
                key, kFitWidth, {target_.size.width, hw},
                [&] { return SolverConstraint(r.width, SolverRelation::equal, target_.size.width, hw); },
                "fitting width");
            slot(
                key, kFitHeight, {target_.size.height, vw},
                [&] { return SolverConstraint(r.height, SolverRelation::equal, target_.size.height, vw); },
                "fitting height");
            // Sizes never go negative, even when nothing else bounds them.
            slot(
                key, kHugWidth, {}, [&] { return SolverConstraint(r.width, SolverRelation::greaterOrEqual, 0.0); },
                "w");
            slot(
                key, kHugHeight, {}, [&] { return SolverConstraint(r.height, SolverRelation::greaterOrEqual, 0.0); },
                "h");
            if (!translates(root_))
                buildIntrinsic(&root_);
        }
    }

    // Views with constraints switched on get only their intrinsic size here, and their place comes
    // from the layout constraints. The others are fixed to their frame relative to the superview.
    void buildView(View* v)
    {
        ViewVars& w = varsFor(v);
        if (translates(*v)) {
            // The autoresizing mask keeps such a view where its frame puts it.
            View* super = v->superview().get();
            ViewVars& s = varsFor(super);
            Rect f = v->frame();
            // The superview's address is part of the signature because the equation names its
            // variables: moved to another superview at the same x, the view still needs a new
            // constraint.
            auto sp = static_cast<double>(reinterpret_cast<uintptr_t>(super));
            slot(
                v, kFixedLeft, {f.x(), sp},
                [&] { return SolverConstraint(w.left, SolverRelation::equal, SolverExpression(s.left) + f.x()); },
                "an autoresizing position");
            slot(
                v, kFixedTop, {f.y(), sp},
                [&] { return SolverConstraint(w.top, SolverRelation::equal, SolverExpression(s.top) + f.y()); },
                "an autoresizing position");
            slot(
                v, kFixedWidth, {f.width()},
                [&] { return SolverConstraint(w.width, SolverRelation::equal, f.width()); }, "an autoresizing size");
            slot(
                v, kFixedHeight, {f.height()},
                [&] { return SolverConstraint(w.height, SolverRelation::equal, f.height()); }, "an autoresizing size");
            return;
        }
        buildIntrinsic(v);
    }

    // For a wrapping label, the width is that of the unwrapped text and the height that at the
    // last solved width. Text of 300 by 20, last solved at 100 and needing three lines there,
    // answers 300 by 60. Before a first solve it answers the unwrapped size.
    Size intrinsicFor(const View* v)
    {
        if (auto* label = wrappingLabel(*v)) {
            Size unwrapped = label->sizeThatFits({0, 0});
            auto it = cache_.labelWidths.find(v);
            if (it == cache_.labelWidths.end() || it->second <= 0)
                return unwrapped;
            return {unwrapped.width, label->sizeThatFits({it->second, 0}).height};
        }
        return v->intrinsicContentSize();
    }

    // Gives each axis two one-sided wishes, at most the content size and at least it, with
    // separate weights. With content 80, hugging 250 and resistance 750, a wish at 500 for 100
    // stretches the view, while a wish at 500 for 60 leaves it at 80.
    void buildIntrinsic(View* v)
    {
        Size size = intrinsicFor(v);
        auto* info = findInfo(*v);
        LayoutPriority hug[2] = {layoutPriorityDefaultLow, layoutPriorityDefaultLow};
        LayoutPriority resist[2] = {layoutPriorityDefaultHigh, layoutPriorityDefaultHigh};
        if (info) {
            std::copy(info->hugging, info->hugging + 2, hug);
            std::copy(info->compression, info->compression + 2, resist);
        }
        ViewVars& w = varsFor(v);
        auto axis = [&](double metric, const SolverVariable& var, int hugKind, int resistKind, int i) {
            // An axis without a content size asks for no slots, so a whole build sweeps out those
            // from an earlier measurement.
            if (metric == View::kNoIntrinsicMetric || metric < 0)
                return;
            double hw = weightFor(hug[i]), rw = weightFor(resist[i]);
            slot(
                v, hugKind, {metric, hw},
                [&] { return SolverConstraint(var, SolverRelation::lessOrEqual, metric, hw); }, "content hugging");
            slot(
                v, resistKind, {metric, rw},
                [&] { return SolverConstraint(var, SolverRelation::greaterOrEqual, metric, rw); },
                "compression resistance");
        };
        // The fixed kinds are free on the root, because buildView() is never called for it.
        if (v == &root_) {
            // The fitting root already uses the hugging kinds for its non-negative sizes.
            axis(size.width, w.width, kFixedLeft, kResistWidth, 0);
            axis(size.height, w.height, kFixedTop, kResistHeight, 1);
            return;
        }
        axis(size.width, w.width, kHugWidth, kResistWidth, 0);
        axis(size.height, w.height, kHugHeight, kResistHeight, 1);
    }

    void buildConstraint(const LayoutConstraint& c)
    {
        auto a = c.firstItem();
        auto b = c.secondItem();
        auto pa = static_cast<double>(reinterpret_cast<uintptr_t>(a.get()));
        auto pb = static_cast<double>(reinterpret_cast<uintptr_t>(b.get()));
        double weight = weightFor(c.priority());
        // Holds each input of the equation below. The addresses stand for the variables it names,
        // and the baseline entries for the font metrics that are written into it as plain numbers.
        std::array<double, 10> sig{c.constant(),
                                   c.multiplier(),
                                   weight,
                                   static_cast<double>(c.relation()),
                                   static_cast<double>(c.firstAttribute()),
                                   static_cast<double>(c.secondAttribute()),
                                   pa,
                                   pb,
                                   a ? baselineSignature(*a) : 0,
                                   b ? baselineSignature(*b) : 0};
        slot(
            &c, kConstraint, sig,
            [&] {
                // The right side is the second attribute times the multiplier plus the constant; a
                // width of 200 with 0.5 and 10 gives 110. Without a second item the constant
                // stands alone and the multiplier plays no part.
                SolverExpression rhs(c.constant());
                if (b)
                    rhs = expressionFor(b.get(), c.secondAttribute()) * c.multiplier() + c.constant();
                return SolverConstraint(expressionFor(a.get(), c.firstAttribute()), toSolver(c.relation()), rhs,
                                        weight);
            },
            nullptr, &c);
    }

    // Folds two font metrics into one number: ascender 12 and descender -3 give 11997. It covers
    // every attribute of a label, so a new font may remake constraints that do not use a baseline.
    static double baselineSignature(const View& v)
    {
        auto* label = dynamic_cast<const Label*>(&v);
        return label ? label->font().ascender() * 1000 + label->font().descender() : 0;
    }

    // A wrapping label without a preferred width is measured again at the width it was given.
    bool remeasureWrappingLabels()
    {
        bool changed = false;
        for (View* v : ordered_) {
            if (v == &root_ || translates(*v) || !wrappingLabel(*v))
                continue;
            double width = snap(cache_.vars.at(v).width.value());
            // A label not met before starts at 0, which intrinsicFor() reads as not yet measured.
            // The width stays in the cache between passes, so an unchanged label causes no second
            // build.
            double& known = cache_.labelWidths[v];
            if (std::fabs(known - width) > 1e-6) {
                known = width;
                changed = true;
            }
        }
        return changed;
    }

    View& root_;
    SolveCache& cache_;
    SolveMode mode_;
    FittingTarget target_;
    std::vector<View*> subtree_;
    std::unordered_set<const View*> inSubtree_;
    std::unordered_set<const View*> inSystem_;
    std::vector<View*> ordered_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    struct Deferred {
        // The slot is looked up again by its key, as build() erases slots between the clash and
        // the retry.
        std::pair<const void*, int> key;
        SolverConstraint constraint;
        std::string what;
        // Null for constraints that come from a view. Otherwise constraints_ keeps the object
        // alive for the length of the pass.
        const LayoutConstraint* source = nullptr;
    };
    std::vector<Deferred> deferred_;
    bool retrying_ = false;
    // A constraint clashed: what breaks may depend on the order constraints come in, so a solve of
    // a part of this subtree need not break the same.
    bool unsettled_ = false;
};

// Whether the last solve of an ancestor placed this view's subtree as this view's own solve would,
// at the size it has now, with nothing changed since.
bool solvedByAncestor(const View& view)
{
    auto& solved = solvedBeneath();
    if (solved.at != inputChanges.load(std::memory_order_relaxed))
        return false;
    auto it = solved.sizes.find(&view);
    return it != solved.sizes.end() && it->second == view.bounds().size;
}

// A view has something to solve when constraints are installed on it or a direct subview is placed
// by constraints. Otherwise the frames stand as they are and layoutSubtree() does nothing.
bool solvesSubtree(const View& view)
{
    auto* info = findInfo(view);
    if (info && !info->installed.empty())
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const std::shared_ptr<View>& s) { return !translates(*s); });
}

} // namespace

// --- AutoLayout ------------------------------------------------------------------------------------

bool AutoLayout::translatesAutoresizingMaskIntoConstraints(const View& view)
{
    return translates(view);
}

void AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(View& view, bool value)
{
    auto& info = infoFor(view);
    if (info.translates == value)
        return;
    info.translates = value;
    noteLayoutInputChanged();
    // The superview is marked rather than the view, since it is the one whose solve places it.
    if (auto super = view.superview())
        super->setNeedsLayout();
}

LayoutPriority AutoLayout::contentHuggingPriority(const View& view, LayoutAxis axis)
{
    auto* info = findInfo(view);
    return info ? info->hugging[static_cast<int>(axis)] : layoutPriorityDefaultLow;
}

void AutoLayout::setContentHuggingPriority(View& view, LayoutPriority priority, LayoutAxis axis)
{
    // No counter is moved here; the setter depends on invalidateIntrinsicContentSize() to bring
    // about the new layout.
    infoFor(view).hugging[static_cast<int>(axis)] = priority;
    view.invalidateIntrinsicContentSize();
}

LayoutPriority AutoLayout::contentCompressionResistancePriority(const View& view, LayoutAxis axis)
{
    auto* info = findInfo(view);
    return info ? info->compression[static_cast<int>(axis)] : layoutPriorityDefaultHigh;
}

void AutoLayout::setContentCompressionResistancePriority(View& view, LayoutPriority priority, LayoutAxis axis)
{
    infoFor(view).compression[static_cast<int>(axis)] = priority;
    view.invalidateIntrinsicContentSize();
}

// Returns a copy, so a caller may install or remove constraints while going through it.
std::vector<std::shared_ptr<LayoutConstraint>> AutoLayout::constraints(const View& view)
{
    auto* info = findInfo(view);
    return info ? info->installed : std::vector<std::shared_ptr<LayoutConstraint>>{};
}

void AutoLayout::addConstraint(View& view, const std::shared_ptr<LayoutConstraint>& constraint)
{
    if (!constraint)
        return;
    // A constraint is installed on one view at a time: adding it elsewhere moves it, and adding it
    // to the same view again does nothing.
    if (auto old = constraint->installedOn_.lock()) {
        if (old.get() == &view)
            return;
        removeConstraint(*old, constraint);
    }
    infoFor(view).installed.push_back(constraint);
    // Set before markLayout(), which climbs from it. The view must already be owned by a
    // shared_ptr, or shared_from_this() throws.
    constraint->installedOn_ = std::static_pointer_cast<View>(view.shared_from_this());
    constraint->markLayout();
}

void AutoLayout::addConstraints(View& view, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (const auto& c : constraints)
        addConstraint(view, c);
}

void AutoLayout::removeConstraint(View& view, const std::shared_ptr<LayoutConstraint>& constraint)
{
    auto* info = findInfo(view);
    if (!info || !constraint)
        return;
    auto it = std::find(info->installed.begin(), info->installed.end(), constraint);
    if (it == info->installed.end())
        return;
    // Marks while installedOn_ still names the host; after the reset there would be nothing to
    // climb from. The list lets go last, as that may release the final reference.
    constraint->markLayout();
    constraint->installedOn_.reset();
    info->installed.erase(it);
}

void AutoLayout::removeConstraints(View& view, const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (const auto& c : constraints)
        removeConstraint(view, c);
}

// Only stores the handler; it runs once setNeedsUpdateConstraints() has raised the flag and a
// solve or updateConstraintsIfNeeded() comes by.
void AutoLayout::setUpdateConstraintsHandler(View& view, std::function<void()> handler)
{
    infoFor(view).updateHandler = std::move(handler);
}

void AutoLayout::setNeedsUpdateConstraints(View& view)
{
    infoFor(view).needsUpdate = true;
    // Rules out a rerun, which does not call update handlers; a whole solve does.
    noteLayoutInputChanged();
    view.setNeedsLayout();
    if (auto super = view.superview())
        super->setNeedsLayout();
}

bool AutoLayout::needsUpdateConstraints(const View& view)
{
    auto* info = findInfo(view);
    return info && info->needsUpdate;
}

void AutoLayout::updateConstraintsIfNeeded(View& view)
{
    auto* info = findInfo(view);
    if (!info || !info->needsUpdate)
        return;
    // Lowered before the call, so a handler that asks for another update keeps its request and a
    // nested call does not run it twice.
    info->needsUpdate = false;
    if (info->updateHandler) {
        // Called through a copy, because the handler may replace itself or cause its record to go.
        // The record is not touched after the call.
        auto handler = info->updateHandler;
        handler();
    }
}

// Answers the size the root would take and sets no frames. It has a solver of its own, since the
// root is tied down differently than in a layout solve, and solves in full each time, pending
// update handlers included.
Size AutoLayout::systemLayoutSizeFittingSize(View& view, Size targetSize, LayoutPriority horizontalFittingPriority,
                                             LayoutPriority verticalFittingPriority)
{
    auto& info = infoFor(view);
    if (!info.fittingCache)
        info.fittingCache = std::make_unique<SolveCache>();
    Pass pass(view, *info.fittingCache, SolveMode::fitting,
              {targetSize, horizontalFittingPriority, verticalFittingPriority});
    pass.run();
    return pass.rootSize();
}

void AutoLayout::layoutSubtree(View& view)
{
    // Leaves early when there is nothing to solve, or when an ancestor's solve has already set
    // these frames at this size.
    if (!solvesSubtree(view) || solvedByAncestor(view))
        return;
    auto& info = infoFor(view);
    if (!info.layoutCache)
        info.layoutCache = std::make_unique<SolveCache>();
    SolveCache& cache = *info.layoutCache;
    Pass pass(view, cache, SolveMode::layout, {});
    // Read before solving, so that a change made during the solve shows as a difference
    // afterwards.
    const uint64_t others = otherChanges.load(std::memory_order_relaxed);
    const auto& changed = changedConstants();
    // Only with the same count and the same root size do the kept lists and the root's suggested
    // size still stand.
    if (cache.kept && cache.keptAt == others && cache.keptSize == view.bounds().size) {
        std::unordered_set<const LayoutConstraint*> constants;
        // If the list belongs to another count, no constant has changed under this one, and the
        // rerun only reads the intrinsic sizes afresh.
        if (changed.at == others)
            for (size_t i = cache.keptConstants; i < changed.constraints.size(); ++i)
                if (auto c = changed.constraints[i].lock())
                    constants.insert(c.get());
        if (!pass.rerun(constants)) {
            pass.run();
            pass.keep();
        }
    } else {
        pass.run();
        pass.keep();
    }
    // What changed while it solved (an update handler's work) may not have been read: kept only
    // when nothing did.
    cache.kept = otherChanges.load(std::memory_order_relaxed) == others;
    cache.keptAt = others;
    // Moves the reading mark to the end of the list, so the next rerun begins with the constants
    // changed after this solve.
    cache.keptConstants = changed.at == others ? changed.constraints.size() : 0;
    cache.keptSize = view.bounds().size;
    // Taken before the frames are set: if setting them makes a view change an input, the count
    // moves on and recordSolvedBeneath() records nothing.
    const uint64_t solvedAt = inputChanges.load(std::memory_order_relaxed);
    pass.applyFrames();
    pass.recordSolvedBeneath(solvedAt);
}

// Counts for the whole program, over layout and fitting solves alike, and is not reset.
uint64_t AutoLayout::brokenConstraintCount()
{
    return brokenCount;
}

} // namespace kit
