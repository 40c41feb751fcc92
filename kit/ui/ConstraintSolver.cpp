#include "kit/ui/ConstraintSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

// --- Expressions -----------------------------------------------------------------------------------

double SolverExpression::value() const
{
    double v = constant;
    for (const auto& t : terms)
        v += t.coefficient * t.variable.value();
    return v;
}

SolverExpression operator+(SolverExpression a, const SolverExpression& b)
{
    a.terms.insert(a.terms.end(), b.terms.begin(), b.terms.end());
    a.constant += b.constant;
    return a;
}

SolverExpression operator*(SolverExpression a, double k)
{
    for (auto& t : a.terms)
        t.coefficient *= k;
    a.constant *= k;
    return a;
}

SolverExpression operator*(double k, SolverExpression a) { return std::move(a) * k; }
SolverExpression operator-(SolverExpression a) { return std::move(a) * -1.0; }
SolverExpression operator-(SolverExpression a, const SolverExpression& b) { return std::move(a) + (b * -1.0); }

SolverConstraint::SolverConstraint(const SolverExpression& lhs, SolverRelation relation, const SolverExpression& rhs,
                                   double s)
    : data_(std::make_shared<Data>())
{
    // Merge equal variables so that each appears once in the stored expression.
    SolverExpression e = lhs - rhs;
    SolverExpression reduced;
    reduced.constant = e.constant;
    for (const auto& t : e.terms) {
        auto it = std::find_if(reduced.terms.begin(), reduced.terms.end(),
                               [&](const SolverTerm& r) { return r.variable == t.variable; });
        if (it == reduced.terms.end())
            reduced.terms.push_back(t);
        else
            it->coefficient += t.coefficient;
    }
    data_->expression = std::move(reduced);
    data_->relation = relation;
    data_->strength = strength::clip(s);
}

// --- The tableau -----------------------------------------------------------------------------------

namespace {

constexpr double kEpsilon = 1.0e-8;
bool nearZero(double v) { return std::fabs(v) < kEpsilon; }

enum class SymbolType : uint8_t { invalid, external, slack, error, dummy };

// Eight bytes, so that a cell (symbol and coefficient) is sixteen: long rows stay compact.
struct Symbol {
    uint64_t id : 56 = 0;
    SymbolType type : 8 = SymbolType::invalid;
    bool valid() const { return type != SymbolType::invalid; }
    bool operator==(const Symbol& o) const { return id == o.id; }
};

struct Cell {
    Symbol symbol;
    double coefficient = 0;
};

// A row: constant + sum(coefficient * symbol), its cells sorted by symbol id, so that looking a
// symbol up is a binary search and adding one row into another is a single merge.
class Row {
public:
    Row() = default;
    explicit Row(double constant) : constant_(constant) {}

    double constant() const { return constant_; }
    const std::vector<Cell>& cells() const { return cells_; }

    double add(double value) { return constant_ += value; }

    void insert(Symbol s, double coefficient)
    {
        auto it = find(s);
        if (it != cells_.end() && it->symbol == s) {
            it->coefficient += coefficient;
            if (nearZero(it->coefficient))
                cells_.erase(it);
            return;
        }
        if (!nearZero(coefficient))
            cells_.insert(it, Cell{s, coefficient});
    }

    // Adds `other` times `k`; `added` hears each symbol that was not in this row before.
    template <class Added> void insert(const Row& other, double k, Added&& added)
    {
        constant_ += other.constant_ * k;
        merged_.clear();
        merged_.reserve(cells_.size() + other.cells_.size());
        auto a = cells_.begin(), aEnd = cells_.end();
        auto b = other.cells_.begin(), bEnd = other.cells_.end();
        while (a != aEnd || b != bEnd) {
            if (b == bEnd || (a != aEnd && a->symbol.id < b->symbol.id)) {
                merged_.push_back(*a++);
                continue;
            }
            const double c = b->coefficient * k;
            if (a == aEnd || b->symbol.id < a->symbol.id) {
                if (!nearZero(c)) {
                    merged_.push_back(Cell{b->symbol, c});
                    added(b->symbol);
                }
                ++b;
                continue;
            }
            const double sum = a->coefficient + c;
            if (!nearZero(sum))
                merged_.push_back(Cell{a->symbol, sum});
            ++a;
            ++b;
        }
        cells_.swap(merged_);
    }

    void insert(const Row& other, double k) { insert(other, k, [](Symbol) {}); }

    void remove(Symbol s)
    {
        auto it = find(s);
        if (it != cells_.end() && it->symbol == s)
            cells_.erase(it);
    }

    void reverseSign()
    {
        constant_ = -constant_;
        for (auto& cell : cells_)
            cell.coefficient = -cell.coefficient;
    }

    // Rewrites `0 = this` as `s = ...`.
    void solveFor(Symbol s)
    {
        double k = -1.0 / coefficientFor(s);
        remove(s);
        constant_ *= k;
        for (auto& cell : cells_)
            cell.coefficient *= k;
    }

    // Rewrites `lhs = this` as `rhs = ...`.
    void solveFor(Symbol lhs, Symbol rhs)
    {
        insert(lhs, -1.0);
        solveFor(rhs);
    }

    double coefficientFor(Symbol s) const
    {
        auto it = find(s);
        return it != cells_.end() && it->symbol == s ? it->coefficient : 0.0;
    }

    bool contains(Symbol s) const
    {
        auto it = find(s);
        return it != cells_.end() && it->symbol == s;
    }

    // Replaces `s` by `row`; answers whether `s` was in this row.
    template <class Added> bool substitute(Symbol s, const Row& row, Added&& added)
    {
        auto it = find(s);
        if (it == cells_.end() || !(it->symbol == s))
            return false;
        double c = it->coefficient;
        cells_.erase(it);
        insert(row, c, added);
        return true;
    }

    bool substitute(Symbol s, const Row& row) { return substitute(s, row, [](Symbol) {}); }

private:
    std::vector<Cell>::iterator find(Symbol s)
    {
        return std::lower_bound(cells_.begin(), cells_.end(), s.id,
                                [](const Cell& c, uint64_t id) { return c.symbol.id < id; });
    }
    std::vector<Cell>::const_iterator find(Symbol s) const
    {
        return std::lower_bound(cells_.begin(), cells_.end(), s.id,
                                [](const Cell& c, uint64_t id) { return c.symbol.id < id; });
    }

    double constant_ = 0;
    std::vector<Cell> cells_;
    // Scratch space for merges, kept to spare an allocation per merge.
    static thread_local std::vector<Cell> merged_;
};

thread_local std::vector<Cell> Row::merged_;

struct Tag {
    Symbol marker;
    Symbol other;
};

struct EditInfo {
    Tag tag;
    SolverConstraint constraint;
    double constant = 0;
};

} // namespace

// The rows are kept by their basic symbol. Two things keep changes cheap: a variable met for the
// first time cannot appear in any other row, so making it basic needs no substitution (the usual
// case when a view's constraints are added); and removals are queued and applied together before
// the solver is next used, a large batch by rebuilding the tableau from the constraints that stay
// (once for the batch, not once per removal).
struct ConstraintSolver::Impl {
    struct VarEntry {
        SolverVariable variable;
        Symbol symbol;
    };
    struct ConstraintEntry {
        SolverConstraint constraint;
        Tag tag;
        uint64_t sequence = 0;
    };
    struct RowEntry {
        Symbol basic;
        Row row;
    };
    struct PendingRemoval {
        SolverConstraint constraint;
        Tag tag;
    };
    using Rows = std::unordered_map<uint64_t, RowEntry>;

    std::unordered_map<const void*, ConstraintEntry> constraints;
    Rows rows;
    std::unordered_map<const void*, VarEntry> vars;
    std::unordered_map<const void*, EditInfo> edits;
    // Accepted constraints, oldest first, with the sequence number they were accepted under; an
    // entry whose number no longer matches the constraint's is a removed one (compacted lazily).
    std::vector<std::pair<uint64_t, SolverConstraint>> order;
    std::vector<PendingRemoval> pendingRemovals;
    std::vector<Symbol> infeasibleRows;
    Row objective;
    std::unique_ptr<Row> artificial;
    uint64_t nextId = 1;
    uint64_t nextSequence = 1;

    Symbol makeSymbol(SymbolType type)
    {
        Symbol s;
        s.id = nextId++;
        s.type = type;
        return s;
    }

    Symbol symbolFor(const SolverVariable& v)
    {
        auto it = vars.find(v.id());
        if (it != vars.end())
            return it->second.symbol;
        Symbol s = makeSymbol(SymbolType::external);
        vars.emplace(v.id(), VarEntry{v, s});
        return s;
    }

    RowEntry* findRow(Symbol s)
    {
        auto it = rows.find(s.id);
        return it == rows.end() ? nullptr : &it->second;
    }

    void putRow(Symbol basic, Row row) { rows[basic.id] = RowEntry{basic, std::move(row)}; }

    Row takeRow(Rows::iterator it)
    {
        Row row = std::move(it->second.row);
        rows.erase(it);
        return row;
    }

    Row createRow(const SolverConstraint& c, Tag& tag)
    {
        const SolverExpression& expr = c.expression();
        Row row(expr.constant);
        for (const auto& t : expr.terms) {
            if (nearZero(t.coefficient))
                continue;
            Symbol s = symbolFor(t.variable);
            if (RowEntry* basic = findRow(s))
                row.insert(basic->row, t.coefficient);
            else
                row.insert(s, t.coefficient);
        }
        switch (c.relation()) {
        case SolverRelation::lessOrEqual:
        case SolverRelation::greaterOrEqual: {
            double k = c.relation() == SolverRelation::lessOrEqual ? 1.0 : -1.0;
            Symbol slack = makeSymbol(SymbolType::slack);
            tag.marker = slack;
            row.insert(slack, k);
            if (c.strength() < strength::required) {
                Symbol error = makeSymbol(SymbolType::error);
                tag.other = error;
                row.insert(error, -k);
                objective.insert(error, c.strength());
            }
            break;
        }
        case SolverRelation::equal:
            if (c.strength() < strength::required) {
                Symbol plus = makeSymbol(SymbolType::error);
                Symbol minus = makeSymbol(SymbolType::error);
                tag.marker = plus;
                tag.other = minus;
                row.insert(plus, -1.0);
                row.insert(minus, 1.0);
                objective.insert(plus, c.strength());
                objective.insert(minus, c.strength());
            } else {
                Symbol dummy = makeSymbol(SymbolType::dummy);
                tag.marker = dummy;
                row.insert(dummy, 1.0);
            }
            break;
        }
        if (row.constant() < 0)
            row.reverseSign();
        return row;
    }

    static Symbol chooseSubject(const Row& row, const Tag& tag)
    {
        for (const Cell& cell : row.cells())
            if (cell.symbol.type == SymbolType::external)
                return cell.symbol;
        if (tag.marker.type == SymbolType::slack || tag.marker.type == SymbolType::error)
            if (row.coefficientFor(tag.marker) < 0)
                return tag.marker;
        if (tag.other.type == SymbolType::slack || tag.other.type == SymbolType::error)
            if (row.coefficientFor(tag.other) < 0)
                return tag.other;
        return {};
    }

    static bool allDummies(const Row& row)
    {
        return std::all_of(row.cells().begin(), row.cells().end(),
                           [](const Cell& cell) { return cell.symbol.type == SymbolType::dummy; });
    }

    // Replaces `s` by `row` wherever it appears; `s` is about to become basic. `fresh`: `s` was made
    // for the constraint being added, so no row holds it yet.
    void substitute(Symbol s, const Row& row, bool fresh = false)
    {
        if (!fresh) {
            for (auto& [key, entry] : rows) {
                if (entry.row.substitute(s, row) && entry.basic.type != SymbolType::external
                    && entry.row.constant() < 0)
                    infeasibleRows.push_back(entry.basic);
            }
        }
        objective.substitute(s, row);
        if (artificial)
            artificial->substitute(s, row);
    }

    static Symbol enteringSymbol(const Row& objective)
    {
        for (const Cell& cell : objective.cells())
            if (cell.symbol.type != SymbolType::dummy && cell.coefficient < 0)
                return cell.symbol;
        return {};
    }

    // The row that limits how far `entering` can grow; external rows are unrestricted. Ties go to
    // the lowest symbol id, so the choice does not depend on the order the rows are stored in.
    Rows::iterator leavingRow(Symbol entering)
    {
        double ratio = std::numeric_limits<double>::max();
        auto found = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const uint64_t key = it->first;
            if (it->second.basic.type == SymbolType::external)
                continue;
            double c = it->second.row.coefficientFor(entering);
            if (c >= 0)
                continue;
            double r = -it->second.row.constant() / c;
            if (r < ratio || (r == ratio && found != rows.end() && key < found->first)) {
                ratio = r;
                found = it;
            }
        }
        return found;
    }

    void pivot(Rows::iterator it, Symbol entering)
    {
        Symbol leaving = it->second.basic;
        Row row = takeRow(it);
        row.solveFor(leaving, entering);
        substitute(entering, row);
        putRow(entering, std::move(row));
    }

    bool optimize(Row& obj)
    {
        for (;;) {
            Symbol entering = enteringSymbol(obj);
            if (!entering.valid())
                return true;
            auto it = leavingRow(entering);
            if (it == rows.end())
                return false; // unbounded objective; cannot happen for the objectives built here
            pivot(it, entering);
        }
    }

    Symbol dualEnteringSymbol(const Row& row) const
    {
        Symbol entering;
        double ratio = std::numeric_limits<double>::max();
        for (const Cell& cell : row.cells()) {
            if (cell.coefficient <= 0 || cell.symbol.type == SymbolType::dummy)
                continue;
            double r = objective.coefficientFor(cell.symbol) / cell.coefficient;
            if (r < ratio) {
                ratio = r;
                entering = cell.symbol;
            }
        }
        return entering;
    }

    void dualOptimize()
    {
        while (!infeasibleRows.empty()) {
            Symbol leaving = infeasibleRows.back();
            infeasibleRows.pop_back();
            auto it = rows.find(leaving.id);
            if (it == rows.end() || nearZero(it->second.row.constant()) || it->second.row.constant() >= 0)
                continue;
            Symbol entering = dualEnteringSymbol(it->second.row);
            if (!entering.valid())
                continue; // dual infeasible: keep the best solution found
            pivot(it, entering);
        }
    }

    static Symbol anyPivotableSymbol(const Row& row)
    {
        for (const Cell& cell : row.cells())
            if (cell.symbol.type == SymbolType::slack || cell.symbol.type == SymbolType::error)
                return cell.symbol;
        return {};
    }

    bool addWithArtificialVariable(const Row& row)
    {
        Symbol art = makeSymbol(SymbolType::slack);
        putRow(art, row);
        artificial = std::make_unique<Row>(row);
        optimize(*artificial);
        bool success = nearZero(artificial->constant());
        artificial.reset();

        auto it = rows.find(art.id);
        if (it != rows.end()) {
            Row basic = takeRow(it);
            if (basic.cells().empty())
                return success;
            Symbol entering = anyPivotableSymbol(basic);
            if (!entering.valid())
                return false;
            basic.solveFor(art, entering);
            substitute(entering, basic);
            putRow(entering, std::move(basic));
        }
        for (auto& [key, entry] : rows)
            entry.row.remove(art);
        objective.remove(art);
        return success;
    }

    void removeConstraintEffects(const SolverConstraint& c, const Tag& tag)
    {
        auto undo = [&](Symbol s) {
            if (s.type != SymbolType::error)
                return;
            if (RowEntry* entry = findRow(s))
                objective.insert(entry->row, -c.strength());
            else
                objective.insert(s, -c.strength());
        };
        undo(tag.marker);
        undo(tag.other);
    }

    // The row to pivot the marker of a constraint being removed into the basis.
    Rows::iterator markerLeavingRow(Symbol marker)
    {
        const double dmax = std::numeric_limits<double>::max();
        double r1 = dmax, r2 = dmax;
        auto end = rows.end();
        auto first = end, second = end, third = end;
        for (auto it = rows.begin(); it != end; ++it) {
            const uint64_t key = it->first;
            double c = it->second.row.coefficientFor(marker);
            if (c == 0)
                continue;
            if (it->second.basic.type == SymbolType::external) {
                if (third == end || key < third->first)
                    third = it;
            } else if (c < 0) {
                double r = -it->second.row.constant() / c;
                if (r < r1 || (r == r1 && key < first->first)) {
                    r1 = r;
                    first = it;
                }
            } else {
                double r = it->second.row.constant() / c;
                if (r < r2 || (r == r2 && key < second->first)) {
                    r2 = r;
                    second = it;
                }
            }
        }
        if (first != end)
            return first;
        if (second != end)
            return second;
        return third;
    }

    // Takes a constraint out of the tableau: its marker is pivoted into the basis and its row dropped.
    void removeNow(const SolverConstraint& constraint, const Tag& tag)
    {
        Impl& d = *this;
        d.removeConstraintEffects(constraint, tag);

        auto basic = d.rows.find(tag.marker.id);
        if (basic != d.rows.end()) {
            d.rows.erase(basic);
        } else {
            auto leavingIt = d.markerLeavingRow(tag.marker);
            if (leavingIt == d.rows.end())
                return;
            Symbol leaving = leavingIt->second.basic;
            Row row = d.takeRow(leavingIt);
            row.solveFor(leaving, tag.marker);
            d.substitute(tag.marker, row);
        }
        d.optimize(d.objective);
    }

    void compactOrder()
    {
        if (order.size() < 2 * constraints.size() + 32)
            return;
        std::erase_if(order, [&](const auto& entry) {
            auto it = constraints.find(entry.second.id());
            return it == constraints.end() || it->second.sequence != entry.first;
        });
    }
};

ConstraintSolver::ConstraintSolver() : impl_(std::make_unique<Impl>()) {}
ConstraintSolver::~ConstraintSolver() = default;

ConstraintSolver::Result ConstraintSolver::addConstraint(const SolverConstraint& constraint)
{
    if (!constraint.isValid())
        return Result::unknown;
    applyRemovals();
    Impl& d = *impl_;
    if (d.constraints.count(constraint.id()))
        return Result::duplicate;

    Tag tag;
    const uint64_t firstNewId = d.nextId;
    Row row = d.createRow(constraint, tag);
    Symbol subject = Impl::chooseSubject(row, tag);
    if (!subject.valid() && Impl::allDummies(row)) {
        if (!nearZero(row.constant()))
            return Result::unsatisfiable;
        subject = tag.marker;
    }
    if (!subject.valid()) {
        if (!d.addWithArtificialVariable(row)) {
            // The failed row may have pivoted the basis; rebuild the tableau from the constraints
            // that were accepted, so that the refusal leaves the solver as it was.
            rebuild();
            return Result::unsatisfiable;
        }
    } else {
        row.solveFor(subject);
        d.substitute(subject, row, subject.id >= firstNewId);
        d.putRow(subject, std::move(row));
    }
    const uint64_t sequence = d.nextSequence++;
    d.constraints.emplace(constraint.id(), Impl::ConstraintEntry{constraint, tag, sequence});
    d.order.emplace_back(sequence, constraint);
    d.optimize(d.objective);
    return Result::ok;
}

void ConstraintSolver::rebuild()
{
    auto old = std::move(impl_);
    impl_ = std::make_unique<Impl>();
    for (const auto& [sequence, c] : old->order) {
        auto kept = old->constraints.find(c.id());
        if (kept == old->constraints.end() || kept->second.sequence != sequence)
            continue;
        auto edit = std::find_if(old->edits.begin(), old->edits.end(),
                                 [&](const auto& kv) { return kv.second.constraint == c; });
        if (edit == old->edits.end()) {
            addConstraint(c);
            continue;
        }
        const SolverVariable& variable = old->vars.at(edit->first).variable;
        addConstraint(c);
        impl_->edits.emplace(variable.id(), EditInfo{impl_->constraints.at(c.id()).tag, c, 0});
        suggestValue(variable, edit->second.constant);
    }
}

ConstraintSolver::Result ConstraintSolver::removeConstraint(const SolverConstraint& constraint)
{
    Impl& d = *impl_;
    auto it = d.constraints.find(constraint.id());
    if (it == d.constraints.end())
        return Result::unknown;
    d.pendingRemovals.push_back({constraint, it->second.tag});
    d.constraints.erase(it);
    d.compactOrder();
    return Result::ok;
}

void ConstraintSolver::applyRemovals()
{
    Impl& d = *impl_;
    if (d.pendingRemovals.empty())
        return;
    // Rebuilding costs about as much as adding the constraints that stay; removing one by one
    // costs a pivot through the tableau for each. Past half of the tableau going, rebuild.
    if (d.pendingRemovals.size() * 2 >= d.constraints.size() + d.pendingRemovals.size()) {
        d.pendingRemovals.clear();
        rebuild();
        return;
    }
    auto pending = std::move(d.pendingRemovals);
    d.pendingRemovals.clear();
    for (const auto& removal : pending)
        d.removeNow(removal.constraint, removal.tag);
}

bool ConstraintSolver::hasConstraint(const SolverConstraint& constraint) const
{
    return constraint.isValid() && impl_->constraints.count(constraint.id()) > 0;
}

ConstraintSolver::Result ConstraintSolver::addEditVariable(const SolverVariable& variable, double s)
{
    Impl& d = *impl_;
    if (d.edits.count(variable.id()))
        return Result::duplicate;
    s = strength::clip(s);
    if (s >= strength::required)
        return Result::badRequiredStrength;
    SolverConstraint c(SolverExpression(variable), SolverRelation::equal, SolverExpression(0.0), s);
    Result r = addConstraint(c);
    if (r != Result::ok)
        return r;
    d.edits.emplace(variable.id(), EditInfo{d.constraints.at(c.id()).tag, c, 0});
    return Result::ok;
}

ConstraintSolver::Result ConstraintSolver::removeEditVariable(const SolverVariable& variable)
{
    Impl& d = *impl_;
    auto it = d.edits.find(variable.id());
    if (it == d.edits.end())
        return Result::unknown;
    SolverConstraint c = it->second.constraint;
    d.edits.erase(it);
    return removeConstraint(c);
}

bool ConstraintSolver::hasEditVariable(const SolverVariable& variable) const
{
    return impl_->edits.count(variable.id()) > 0;
}

ConstraintSolver::Result ConstraintSolver::suggestValue(const SolverVariable& variable, double value)
{
    applyRemovals();
    Impl& d = *impl_;
    auto it = d.edits.find(variable.id());
    if (it == d.edits.end())
        return Result::unknown;
    EditInfo& info = it->second;
    double delta = value - info.constant;
    info.constant = value;

    if (Impl::RowEntry* marker = d.findRow(info.tag.marker)) {
        if (marker->row.add(-delta) < 0)
            d.infeasibleRows.push_back(info.tag.marker);
        d.dualOptimize();
        return Result::ok;
    }
    if (Impl::RowEntry* other = d.findRow(info.tag.other)) {
        if (other->row.add(delta) < 0)
            d.infeasibleRows.push_back(info.tag.other);
        d.dualOptimize();
        return Result::ok;
    }
    for (auto& [key, entry] : d.rows) {
        double c = entry.row.coefficientFor(info.tag.marker);
        if (c != 0 && entry.row.add(delta * c) < 0 && entry.basic.type != SymbolType::external)
            d.infeasibleRows.push_back(entry.basic);
    }
    d.dualOptimize();
    return Result::ok;
}

void ConstraintSolver::updateVariables()
{
    applyRemovals();
    for (auto& [id, entry] : impl_->vars) {
        auto* row = impl_->findRow(entry.symbol);
        entry.variable.setValue(row ? row->row.constant() : 0.0);
    }
}

void ConstraintSolver::reset() { impl_ = std::make_unique<Impl>(); }

size_t ConstraintSolver::constraintCount() const { return impl_->constraints.size(); }

} // namespace kit
