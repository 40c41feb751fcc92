#include "kit/ui/ConstraintSolver.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <new>
#include <optional>
#include <cmath>
#include <limits>

#include "kit/base/Fatal.h"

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

SolverExpression operator*(double k, SolverExpression a)
{
    return std::move(a) * k;
}
SolverExpression operator-(SolverExpression a)
{
    return std::move(a) * -1.0;
}
SolverExpression operator-(SolverExpression a, const SolverExpression& b)
{
    return std::move(a) + (b * -1.0);
}

SolverConstraint::SolverConstraint(const SolverExpression& lhs, SolverRelation relation, const SolverExpression& rhs,
                                   double s)
    : data_(std::make_shared<Data>())
{
    // lhs - rhs with equal variables merged, so that each appears once in the stored expression
    // (the sums in the order the terms come, as adding up the difference term by term gives).
    SolverExpression& reduced = data_->expression;
    reduced.constant = lhs.constant + -rhs.constant;
    reduced.terms.reserve(lhs.terms.size() + rhs.terms.size());
    auto add = [&](const SolverTerm& t, double coefficient) {
        for (auto& r : reduced.terms) {
            if (r.variable == t.variable) {
                r.coefficient += coefficient;
                return;
            }
        }
        reduced.terms.push_back({t.variable, coefficient});
    };
    for (const auto& t : lhs.terms)
        add(t, t.coefficient);
    for (const auto& t : rhs.terms)
        add(t, t.coefficient * -1.0);
    data_->relation = relation;
    data_->strength = strength::clip(s);
}

// --- The tableau -----------------------------------------------------------------------------------

namespace {

constexpr double kEpsilon = 1.0e-8;
bool nearZero(double v)
{
    return std::fabs(v) < kEpsilon;
}

enum class SymbolType : uint8_t { invalid, external, slack, error, dummy };

// Symbols are numbered from 1 in the order they are made, per solver. 32 bits keep a cell at 16
// bytes; a solver would have to make four billion symbols to run out.
struct Symbol {
    uint32_t id = 0;
    SymbolType type = SymbolType::invalid;
    bool valid() const { return type != SymbolType::invalid; }
    bool operator==(const Symbol& o) const { return id == o.id; }
};

struct SymbolHash {
    size_t operator()(const Symbol& s) const { return std::hash<uint64_t>()(s.id); }
};

// Row storage comes from a per-thread pool of buffers in power-of-two sizes. A layout pass builds
// and drops rows all the time, and a solver's tableau is dropped whole; without the pool every
// new tableau touches fresh pages from the system (page faults dominated adding and removing a
// long chain). The pool keeps at most kRowPoolLimit bytes per thread.
constexpr size_t kRowPoolLimit = size_t(16) << 20;

// Set once the thread's pool is destroyed: rows that outlive it (a solver held by a static, freed
// after the thread's own objects at exit) then take and give their buffers straight from the heap.
thread_local bool rowPoolGone = false;

class RowBufferPool {
public:
    ~RowBufferPool()
    {
        for (auto& list : free_)
            for (void* p : list)
                ::operator delete(p);
        rowPoolGone = true;
    }

    static RowBufferPool& local()
    {
        thread_local RowBufferPool pool;
        return pool;
    }

    static size_t sizeClass(size_t bytes)
    {
        size_t c = 0;
        while ((size_t(64) << c) < bytes)
            ++c;
        return c;
    }

    void* take(size_t bytes)
    {
        size_t c = sizeClass(bytes);
        if (c < free_.size() && !free_[c].empty()) {
            void* p = free_[c].back();
            free_[c].pop_back();
            held_ -= size_t(64) << c;
            return p;
        }
        return ::operator new(size_t(64) << c);
    }

    void give(void* p, size_t bytes)
    {
        size_t c = sizeClass(bytes);
        size_t size = size_t(64) << c;
        if (held_ + size > kRowPoolLimit) {
            ::operator delete(p);
            return;
        }
        if (c >= free_.size())
            free_.resize(c + 1);
        free_[c].push_back(p);
        held_ += size;
    }

    // Where each symbol of the row being merged sits, by symbol id: `position` + 1 when `stamp`
    // is the merge's own stamp, else not in the row. A merge takes a new stamp instead of clearing
    // the entries it wrote, and grows the array to cover its rows' ids.
    struct Position {
        uint32_t stamp = 0;
        uint32_t position = 0;
    };
    std::vector<Position> positions;

    uint32_t nextStamp()
    {
        if (++stamp_ == 0) {
            std::fill(positions.begin(), positions.end(), Position{});
            stamp_ = 1;
        }
        return stamp_;
    }

    void coverSymbol(uint32_t id)
    {
        if (positions.size() <= id)
            positions.resize(size_t(id) + 1 + (size_t(id) >> 1));
    }

private:
    std::vector<std::vector<void*>> free_; // by size class: 64 << class bytes
    size_t held_ = 0;
    uint32_t stamp_ = 0;
};

template <typename T> struct RowAllocator {
    using value_type = T;
    RowAllocator() = default;
    template <typename U> RowAllocator(const RowAllocator<U>&) {}
    T* allocate(size_t n)
    {
        if (rowPoolGone)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(RowBufferPool::local().take(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (rowPoolGone)
            ::operator delete(p);
        else
            RowBufferPool::local().give(p, n * sizeof(T));
    }
    template <typename U> bool operator==(const RowAllocator<U>&) const { return true; }
};

// A row's cells: a flat array in a buffer from the pool, holding as many cells as the buffer fits.
// The cells are plain values (copied bytewise), so the array can make room first and take its
// length once the cells are written, which a merge does.
struct RowCell {
    Symbol first;
    double second = 0; // the coefficient
};
static_assert(std::is_trivially_copyable_v<RowCell> && std::is_trivially_destructible_v<RowCell>);

class CellArray {
public:
    CellArray() = default;
    CellArray(const CellArray& other) { copyFrom(other); }
    CellArray(CellArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {
    }
    CellArray& operator=(const CellArray& other)
    {
        if (this != &other) {
            size_ = 0;
            copyFrom(other);
        }
        return *this;
    }
    CellArray& operator=(CellArray&& other) noexcept
    {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~CellArray() { release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    RowCell* data() { return data_; }
    const RowCell* data() const { return data_; }
    RowCell& operator[](size_t i) { return data_[i]; }
    const RowCell& operator[](size_t i) const { return data_[i]; }
    RowCell* begin() { return data_; }
    RowCell* end() { return data_ + size_; }
    const RowCell* begin() const { return data_; }
    const RowCell* end() const { return data_ + size_; }

    // Room for at least `count` cells: all that the pool's buffer for them holds.
    void reserve(size_t count)
    {
        if (count <= capacity_)
            return;
        size_t bytes = rowPoolGone ? count * sizeof(RowCell) : size_t(64) << RowBufferPool::sizeClass(count * sizeof(RowCell));
        RowCell* grown = static_cast<RowCell*>(rowPoolGone ? ::operator new(bytes) : RowBufferPool::local().take(bytes));
        uint32_t size = size_;
        if (size != 0)
            std::memcpy(static_cast<void*>(grown), data_, size * sizeof(RowCell));
        release();
        data_ = grown;
        size_ = size;
        capacity_ = static_cast<uint32_t>(bytes / sizeof(RowCell));
    }
    // The first `count` cells (within the capacity) are the array; those past the former length
    // must have been written.
    void setSize(size_t count) { size_ = static_cast<uint32_t>(count); }
    void push_back(const RowCell& cell)
    {
        if (size_ == capacity_)
            reserve(std::max<size_t>(size_t(size_) * 2, 4));
        data_[size_++] = cell;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }

private:
    void copyFrom(const CellArray& other)
    {
        reserve(other.size_);
        if (other.size_ != 0)
            std::memcpy(static_cast<void*>(data_), other.data_, other.size_ * sizeof(RowCell));
        size_ = other.size_;
    }
    void release()
    {
        if (!data_)
            return;
        if (rowPoolGone)
            ::operator delete(data_);
        else
            RowBufferPool::local().give(data_, size_t(capacity_) * sizeof(RowCell));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    RowCell* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

// The tableau's map nodes come from blocks of their own, so that walking every row (each pivot
// does) reads a few dense blocks rather than nodes strewn among the rows' buffers. Freed nodes are
// reused; the blocks live as long as the solver, then go back to the thread's pool.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena()
    {
        for (auto [block, bytes] : blocks_) {
            if (rowPoolGone)
                ::operator delete(block);
            else
                RowBufferPool::local().give(block, bytes);
        }
    }

    void* take(size_t size)
    {
        if (nodeSize_ == 0)
            nodeSize_ = std::max(size, sizeof(void*));
        if (size != nodeSize_)
            return ::operator new(size);
        if (!free_) {
            // Blocks double from a few nodes: most solvers (a view's layout) stay small, and a
            // large first block costs the allocator more than the nodes it saves.
            size_t count = std::min(kNodesPerBlock, kFirstBlockNodes << std::min<size_t>(blocks_.size(), 8));
            // From the rows' pool: a solver made after another (a new view's layout) takes the
            // blocks the last one gave back instead of asking the allocator again.
            size_t bytes = nodeSize_ * count;
            char* block = static_cast<char*>(rowPoolGone ? ::operator new(bytes) : RowBufferPool::local().take(bytes));
            blocks_.emplace_back(block, bytes);
            for (size_t i = count; i-- > 0;)
                give(block + i * nodeSize_, nodeSize_);
        }
        void* p = free_;
        free_ = *static_cast<void**>(p);
        return p;
    }

    void give(void* p, size_t size)
    {
        if (size != nodeSize_) {
            ::operator delete(p);
            return;
        }
        *static_cast<void**>(p) = free_;
        free_ = p;
    }

private:
    static constexpr size_t kNodesPerBlock = 128;
    static constexpr size_t kFirstBlockNodes = 8;
    size_t nodeSize_ = 0;
    void* free_ = nullptr;
    std::vector<std::pair<void*, size_t>> blocks_; // and their sizes
};

template <typename T> struct NodeAllocator {
    using value_type = T;
    NodeArena* arena;
    explicit NodeAllocator(NodeArena* a) : arena(a) {}
    template <typename U> NodeAllocator(const NodeAllocator<U>& other) : arena(other.arena) {}
    T* allocate(size_t n)
    {
        if (n == 1 && alignof(T) <= alignof(std::max_align_t))
            return static_cast<T*>(arena->take(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1 && alignof(T) <= alignof(std::max_align_t))
            arena->give(p, sizeof(T));
        else
            ::operator delete(p);
    }
    template <typename U> bool operator==(const NodeAllocator<U>& other) const { return arena == other.arena; }
};

// A row: constant + sum(coefficient * symbol). The cells are a flat array in the order they
// arrived (a removed cell takes the last cell's place); that order decides ties in pivoting, so it
// is part of the solver's results and every layout depends on it. A symbol is looked up by a scan
// of the row. `row += k * other` for rows of some length first notes the row's positions in a
// per-thread array indexed by symbol id (entries stamped with the merge's number, so none needs
// clearing), then takes `other`'s cells one by one with a direct lookup each, exactly as adding
// them one at a time would (same sums, same erasures, same order): a pass over both rows that
// stays in the cache, where a table per row would be kept up to date on every change.
class Row {
public:
    Row() = default;
    explicit Row(double constant) : constant_(constant) {}

    double constant() const { return constant_; }
    using Cells = CellArray;
    const Cells& cells() const { return cells_; }

    double add(double value) { return constant_ += value; }

    // The editing calls take an optional tally (counts by symbol id) that follows every cell
    // this row gains or loses; the solver passes its count of tableau rows per symbol.
    void insert(Symbol s, double coefficient, uint32_t* tally = nullptr)
    {
        size_t i = find(s);
        if (i != kNone) {
            cells_[i].second += coefficient;
            if (nearZero(cells_[i].second))
                eraseAt(i, tally);
            return;
        }
        if (!nearZero(coefficient))
            pushBack(s, coefficient, tally);
    }

    void insert(const Row& other, double coefficient, uint32_t* tally = nullptr)
    {
        constant_ += other.constant_ * coefficient;
        if (cells_.empty() && copyScaled(other, coefficient, tally))
            return;
        size_t most = cells_.size() + other.cells_.size();
        if (most <= kScatteredFrom || other.cells_.size() < kScatteredWith || rowPoolGone) {
            if (cells_.capacity() < most)
                cells_.reserve(std::max(most, cells_.capacity() * 2));
            for (const auto& [s, c] : other.cells_)
                insert(s, c * coefficient, tally);
            return;
        }
        mergeScattered(other, coefficient, tally);
    }

    void remove(Symbol s, uint32_t* tally = nullptr)
    {
        size_t i = find(s);
        if (i != kNone)
            eraseAt(i, tally);
    }

    void reverseSign()
    {
        constant_ = -constant_;
        for (auto& cell : cells_)
            cell.second = -cell.second;
    }

    // Rewrites `0 = this` as `s = ...`.
    void solveFor(Symbol s)
    {
        double k = -1.0 / coefficientFor(s);
        remove(s);
        constant_ *= k;
        for (auto& cell : cells_)
            cell.second *= k;
    }

    // Rewrites `lhs = this` as `rhs = ...`.
    void solveFor(Symbol lhs, Symbol rhs)
    {
        insert(lhs, -1.0);
        solveFor(rhs);
    }

    [[gnu::always_inline]] inline double coefficientFor(Symbol s) const
    {
        size_t i = find(s);
        return i == kNone ? 0 : cells_[i].second;
    }

    void substitute(Symbol s, const Row& row, uint32_t* tally = nullptr)
    {
        size_t i = find(s);
        if (i == kNone)
            return;
        double c = cells_[i].second;
        eraseAt(i, tally);
        insert(row, c, tally);
    }

    void tallyCells(uint32_t* tally, int delta) const
    {
        for (const auto& cell : cells_)
            tally[cell.first.id] += delta;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // Up to these lengths (both rows together; the row added) a scan per added cell is quicker
    // than noting the row's positions.
    static constexpr size_t kScatteredFrom = 12;
    static constexpr size_t kScatteredWith = 3;
    // Rows longer than this note their members (below, a scan for a missing symbol is quick).
    static constexpr size_t kNotedFrom = 16;

    // An empty row plus k * other is other's cells scaled, in other's order, unless a product
    // vanishes (then the cell-by-cell path decides). Answers whether it copied.
    bool copyScaled(const Row& other, double coefficient, uint32_t* tally)
    {
        // A row made this way usually takes its marker and error cells next.
        cells_.reserve(other.cells_.size() + 2);
        cells_.setSize(other.cells_.size());
        for (size_t i = 0; i < cells_.size(); ++i) {
            double c = other.cells_[i].second * coefficient;
            if (nearZero(c)) {
                cells_.clear();
                return false;
            }
            cells_[i] = {other.cells_[i].first, c};
        }
        bits_ = other.bits_;
        bitsBase_ = other.bitsBase_;
        if (tally)
            tallyCells(tally, 1);
        return true;
    }

    // `insert(s, c * coefficient)` for each of other's cells in turn, with the positions kept in
    // the pool's position array instead of found by scanning (first grown to cover both rows'
    // ids), and other's cells hold each symbol once, so a cell appended here is never looked up
    // again and needs no entry. The cells are worked on in
    // place through plain pointers (room for both rows is made first), the count kept aside.
    void mergeScattered(const Row& other, double coefficient, uint32_t* __restrict tally)
    {
        RowBufferPool& pool = RowBufferPool::local();
        pool.coverSymbol(std::max(idBound(), other.idBound()));
        RowBufferPool::Position* __restrict at = pool.positions.data();
        const uint32_t stamp = pool.nextStamp();
        const size_t own = cells_.size();
        const size_t theirs = other.cells_.size();
        // The member bits follow the cells while the ids stay within their span; a row without
        // them takes a copy of other's when its own ids fit.
        const bool adopted = bits_.empty() && adoptMembers(other, own + theirs);
        bool noted = !bits_.empty();
        RowCell* __restrict cells = cells_.data();
        const RowCell* __restrict from = other.cells_.data();
        for (size_t i = 0; i < own; ++i)
            at[cells[i].first.id] = {stamp, static_cast<uint32_t>(i)};
        size_t n = own;
        for (size_t k = 0; k < theirs; ++k) {
            const Symbol s = from[k].first;
            const double value = from[k].second * coefficient;
            const RowBufferPool::Position p = at[s.id];
            if (p.stamp == stamp) {
                at[s.id].stamp = 0;
                RowCell& cell = cells[p.position];
                cell.second += value;
                if (!nearZero(cell.second))
                    continue;
                if (tally)
                    --tally[s.id];
                if (noted)
                    clearBit(s.id);
                // The last cell takes the erased one's place (itself when it is the last). Its
                // entry takes the new place whatever its stamp: without the merge's stamp the
                // entry is not read.
                cell = cells[--n];
                at[cell.first.id].position = p.position;
            } else if (!nearZero(value)) {
                if (tally)
                    ++tally[s.id];
                if (n == cells_.capacity()) {
                    // Room for the rest of other's cells: the row grows once at most.
                    cells_.setSize(n);
                    cells_.reserve(n + (theirs - k));
                    cells = cells_.data();
                }
                cells[n++] = {s, value};
                if (noted && !adopted) {
                    if (s.id >= bitsBase_ && ((s.id - bitsBase_) >> 6) < bits_.size())
                        setBit(s.id);
                    else
                        noted = false;
                }
            } else if (adopted) {
                clearBit(s.id); // other's cell, not taken
            }
        }
        cells_.setSize(n);
        if (!noted)
            noteMembers();
    }

    // Above every id the row holds: the end of the member bits' span (every cell lies within it),
    // else the largest id found by a scan.
    uint32_t idBound() const
    {
        if (!bits_.empty())
            return bitsBase_ + static_cast<uint32_t>(bits_.size() * 64);
        uint32_t high = 0;
        for (const auto& cell : cells_)
            high = std::max(high, cell.first.id);
        return high + 1;
    }

    // Takes other's member bits for this row (which has none) when the row's own ids fall within
    // their span or just above it; then every cell of other starts as a member. Answers whether
    // it took them.
    bool adoptMembers(const Row& other, size_t most)
    {
        if (other.bits_.empty())
            return false;
        const uint32_t base = other.bitsBase_;
        size_t words = other.bits_.size();
        for (const auto& cell : cells_) {
            if (cell.first.id < base)
                return false;
            words = std::max(words, size_t((cell.first.id - base) >> 6) + 1);
        }
        if (words > other.bits_.size() && words > most)
            return false;
        bits_.reserve(words);
        bits_.assign(other.bits_.begin(), other.bits_.end());
        bits_.resize(words, 0);
        bitsBase_ = base;
        for (const auto& cell : cells_)
            setBit(cell.first.id);
        return true;
    }

    // Long rows keep a bitset of the symbol ids they hold, over the span of their ids when that
    // span is not much wider than the row, so that a row without a symbol answers at once.
    void noteMembers()
    {
        bits_.clear();
        if (cells_.size() <= kNotedFrom)
            return;
        uint32_t low = cells_[0].first.id, high = low;
        for (const auto& cell : cells_) {
            low = std::min(low, cell.first.id);
            high = std::max(high, cell.first.id);
        }
        size_t words = (size_t(high) - (low & ~63u)) / 64 + 1;
        if (words > cells_.size())
            return;
        bitsBase_ = low & ~63u;
        bits_.assign(words, 0);
        // Neighbouring cells mostly fall in one word: gather its bits before storing them.
        size_t word = 0;
        uint64_t gathered = 0;
        for (const auto& cell : cells_) {
            uint32_t at = cell.first.id - bitsBase_;
            if ((at >> 6) != word) {
                bits_[word] |= gathered;
                word = at >> 6;
                gathered = 0;
            }
            gathered |= uint64_t(1) << (at & 63);
        }
        bits_[word] |= gathered;
    }

    void setBit(uint32_t id) { bits_[(id - bitsBase_) >> 6] |= uint64_t(1) << ((id - bitsBase_) & 63); }
    void clearBit(uint32_t id) { bits_[(id - bitsBase_) >> 6] &= ~(uint64_t(1) << ((id - bitsBase_) & 63)); }

    // Whether the symbol may be in the row (false only when the row surely lacks it).
    bool mayHold(uint32_t id) const
    {
        if (bits_.empty())
            return true;
        if (id < bitsBase_)
            return false;
        size_t word = (id - bitsBase_) >> 6;
        return word < bits_.size() && (bits_[word] >> ((id - bitsBase_) & 63) & 1) != 0;
    }

    // Inlined always: the walks over the rows call it once a row.
    [[gnu::always_inline]] inline size_t find(Symbol s) const
    {
        if (!mayHold(s.id))
            return kNone;
        const size_t n = cells_.size();
        const RowCell* cells = cells_.data();
        const uint32_t id = s.id;
        // A symbol is often asked for again right away (a search of the rows, then the
        // substitution into the rows it found); a row holds each symbol once, so the cell met
        // last answers when it still holds the symbol.
        if (lastFound_ < n && cells[lastFound_].first.id == id)
            return lastFound_;
        size_t i = 0;
        // Eight cells a step with one branch; the first match is the answer, as in a plain scan.
        for (; i + 8 <= n; i += 8) {
            bool any = (cells[i].first.id == id) | (cells[i + 1].first.id == id) | (cells[i + 2].first.id == id) |
                       (cells[i + 3].first.id == id) | (cells[i + 4].first.id == id) |
                       (cells[i + 5].first.id == id) | (cells[i + 6].first.id == id) | (cells[i + 7].first.id == id);
            if (any)
                break;
        }
        for (; i < n; ++i) {
            if (cells[i].first.id == id) {
                lastFound_ = static_cast<uint32_t>(i);
                return i;
            }
        }
        return kNone;
    }

    void pushBack(Symbol s, double coefficient, uint32_t* tally)
    {
        if (tally)
            ++tally[s.id];
        cells_.push_back({s, coefficient});
        if (!bits_.empty()) {
            size_t word = (s.id - bitsBase_) >> 6;
            if (s.id >= bitsBase_ && word < bits_.size()) {
                setBit(s.id);
            } else if (s.id >= bitsBase_ && word < cells_.size()) {
                bits_.resize(word + 1, 0); // a newer symbol: the span grows
                setBit(s.id);
            } else {
                noteMembers();
            }
        } else if (cells_.size() == kNotedFrom + 1) {
            noteMembers();
        }
    }

    void eraseAt(size_t i, uint32_t* tally = nullptr)
    {
        if (tally)
            --tally[cells_[i].first.id];
        if (!bits_.empty())
            clearBit(cells_[i].first.id);
        size_t last = cells_.size() - 1;
        cells_[i] = cells_[last];
        cells_.pop_back();
    }

    double constant_ = 0;
    Cells cells_;
    std::vector<uint64_t, RowAllocator<uint64_t>> bits_; // bit (id - bitsBase_) set: the row holds id
    uint32_t bitsBase_ = 0;
    mutable uint32_t lastFound_ = 0; // where find met its symbol last (checked before use)
};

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

struct ConstraintSolver::Impl {
    struct VarEntry {
        SolverVariable variable;
        Symbol symbol;
    };
    struct ConstraintEntry {
        SolverConstraint constraint;
        Tag tag;
        uint64_t sequence = 0; // its place in `order`
    };
    // An accepted constraint by its arrival; a removed one leaves a gap (no constraint) until
    // the gaps are squeezed out, so a removal finds its entry by a binary search of the sequences.
    struct OrderEntry {
        uint64_t sequence = 0;
        SolverConstraint constraint;
    };

    using Rows =
        std::unordered_map<Symbol, Row, SymbolHash, std::equal_to<Symbol>, NodeAllocator<std::pair<const Symbol, Row>>>;

    std::unordered_map<const void*, ConstraintEntry> constraints;
    NodeArena rowNodes;
    // The tableau. Its iteration order decides ties between leaving rows, so it stays this
    // container, keyed by the symbols' ids.
    Rows rows = Rows(Rows::allocator_type(&rowNodes));
    // By symbol id: how many rows of the tableau hold the symbol. A search of the rows for one
    // symbol stops once it has met them all, and a substitution skips rows when none are left.
    std::vector<uint32_t> inRows = std::vector<uint32_t>(1, 0);
    size_t restrictedRows = 0; // rows of the tableau whose basic symbol is not external
    std::unordered_map<const void*, VarEntry> vars;
    std::unordered_map<const void*, EditInfo> edits;
    std::vector<OrderEntry> order; // accepted constraints, oldest first, with gaps
    size_t orderGaps = 0;
    uint64_t nextSequence = 0;
    std::vector<Symbol> infeasibleRows;
    Row objective;
    std::unique_ptr<Row> artificial;
    uint32_t nextId = 1;

    // What an add through the artificial variable changed, so that a refusal puts the tableau back
    // as it was: each row as it stood before the attempt first changed it, the basic symbols the
    // attempt brought in, the objective and the infeasible rows noted. The map of rows itself is
    // kept aside whole (`before`: its nodes, and so its order and buckets, untouched, the rows
    // moved out of them) while the attempt works on a map of its own; a refusal moves the rows
    // back into those nodes and takes that map again, so the map's order (which decides ties in
    // every later pivot) is the very one it had, whatever order the library gives inserted rows.
    struct Trial {
        uint32_t stamp = 0;
        std::vector<std::pair<Symbol, Row>> saved;
        std::vector<Symbol> added;
        std::unique_ptr<Row> objective;
        size_t infeasible = 0;
        std::optional<Rows> before;
    };
    Trial* trial = nullptr;
    // By symbol id: the stamp of the attempt that saved the symbol's row or brought it in.
    std::vector<uint32_t> trialMarks;
    uint32_t trialStamp = 0;

    void accept(const SolverConstraint& constraint, const Tag& tag)
    {
        uint64_t sequence = nextSequence++;
        constraints.emplace(constraint.id(), ConstraintEntry{constraint, tag, sequence});
        order.push_back({sequence, constraint});
    }

    // Drops an accepted constraint from the books (not from the tableau).
    void forget(std::unordered_map<const void*, ConstraintEntry>::iterator it)
    {
        uint64_t sequence = it->second.sequence;
        constraints.erase(it);
        auto entry = std::lower_bound(order.begin(), order.end(), sequence,
                                      [](const OrderEntry& e, uint64_t s) { return e.sequence < s; });
        entry->constraint = {};
        if (++orderGaps > 16 && orderGaps * 2 > order.size()) {
            std::erase_if(order, [](const OrderEntry& e) { return !e.constraint.isValid(); });
            orderGaps = 0;
        }
    }

    Symbol makeSymbol(SymbolType type)
    {
        inRows.push_back(0);
        return Symbol{nextId++, type};
    }

    // Moves a row out of the tableau.
    Row takeRow(Rows::iterator it)
    {
        if (trial)
            keep(it->first, it->second);
        it->second.tallyCells(inRows.data(), -1);
        if (it->first.type != SymbolType::external)
            --restrictedRows;
        Row row = std::move(it->second);
        rows.erase(it);
        return row;
    }

    // Makes `row` the tableau's row for the basic symbol `key`.
    void putRow(Symbol key, Row row)
    {
        if (trial)
            notePut(key);
        auto [it, added] = rows.try_emplace(key);
        if (added && key.type != SymbolType::external)
            ++restrictedRows;
        Row& slot = it->second;
        slot.tallyCells(inRows.data(), -1);
        row.tallyCells(inRows.data(), 1);
        slot = std::move(row);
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

    Row createRow(const SolverConstraint& c, Tag& tag)
    {
        const SolverExpression& expr = c.expression();
        Row row(expr.constant);
        for (const auto& t : expr.terms) {
            if (nearZero(t.coefficient))
                continue;
            Symbol s = symbolFor(t.variable);
            auto basic = rows.find(s);
            if (basic != rows.end())
                row.insert(basic->second, t.coefficient);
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
        for (const auto& [s, c] : row.cells())
            if (s.type == SymbolType::external)
                return s;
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
                           [](const auto& cell) { return cell.first.type == SymbolType::dummy; });
    }

    void substitute(Symbol s, const Row& row)
    {
        // Every row holding `s` takes the substitution, and every restricted row left negative is
        // noted, in the tableau's order; the walk ends once both are done.
        size_t restrictedLeft = restrictedRows;
        for (auto& [key, r] : rows) {
            if (inRows[s.id] == 0 && restrictedLeft == 0)
                break;
            if (inRows[s.id] != 0) {
                if (trial && r.coefficientFor(s) != 0)
                    keep(key, r);
                r.substitute(s, row, inRows.data());
            }
            if (key.type != SymbolType::external) {
                --restrictedLeft;
                if (r.constant() < 0)
                    infeasibleRows.push_back(key);
            }
        }
        if (trial && !trial->objective && objective.coefficientFor(s) != 0)
            trial->objective = std::make_unique<Row>(objective);
        objective.substitute(s, row);
        if (artificial)
            artificial->substitute(s, row);
    }

    // The first cell of the objective, in its order, with a negative coefficient on a symbol
    // that is not a dummy. Most objectives hold none, so the scan first skips four cells at a
    // time while none of them is negative.
    static Symbol enteringSymbol(const Row& objective)
    {
        const RowCell* cells = objective.cells().data();
        const size_t n = objective.cells().size();
        size_t i = 0;
        for (; i + 4 <= n; i += 4)
            if ((cells[i].second < 0) | (cells[i + 1].second < 0) | (cells[i + 2].second < 0) | (cells[i + 3].second < 0))
                break;
        for (; i < n; ++i)
            if (cells[i].second < 0 && cells[i].first.type != SymbolType::dummy)
                return cells[i].first;
        return {};
    }

    // The row that limits how far `entering` can grow; external rows are unrestricted.
    Rows::iterator leavingRow(Symbol entering)
    {
        double ratio = std::numeric_limits<double>::max();
        auto found = rows.end();
        uint32_t unseen = inRows[entering.id];
        for (auto it = rows.begin(); it != rows.end() && unseen != 0; ++it) {
            double c = it->second.coefficientFor(entering);
            if (c != 0)
                --unseen;
            if (it->first.type == SymbolType::external)
                continue;
            if (c >= 0)
                continue;
            double r = -it->second.constant() / c;
            if (r < ratio) {
                ratio = r;
                found = it;
            }
        }
        return found;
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
            Symbol leaving = it->first;
            Row row = takeRow(it);
            row.solveFor(leaving, entering);
            substitute(entering, row);
            putRow(entering, std::move(row));
        }
    }

    Symbol dualEnteringSymbol(const Row& row) const
    {
        Symbol entering;
        double ratio = std::numeric_limits<double>::max();
        for (const auto& [s, c] : row.cells()) {
            if (c <= 0 || s.type == SymbolType::dummy)
                continue;
            double r = objective.coefficientFor(s) / c;
            if (r < ratio) {
                ratio = r;
                entering = s;
            }
        }
        return entering;
    }

    void dualOptimize()
    {
        while (!infeasibleRows.empty()) {
            Symbol leaving = infeasibleRows.back();
            infeasibleRows.pop_back();
            auto it = rows.find(leaving);
            if (it == rows.end() || nearZero(it->second.constant()) || it->second.constant() >= 0)
                continue;
            Symbol entering = dualEnteringSymbol(it->second);
            if (!entering.valid())
                continue; // dual infeasible: keep the best solution found
            Row row = takeRow(it);
            row.solveFor(leaving, entering);
            substitute(entering, row);
            putRow(entering, std::move(row));
        }
    }

    static Symbol anyPivotableSymbol(const Row& row)
    {
        for (const auto& [s, c] : row.cells())
            if (s.type == SymbolType::slack || s.type == SymbolType::error)
                return s;
        return {};
    }

    // Adds `row` (no symbol of it can be its subject) through an artificial variable: the
    // variable's row is minimised over the tableau, and the row is accepted when the minimum is
    // zero. A refusal puts the tableau back as it was before the attempt (see Trial), so that the
    // solver goes on as one that never saw the constraint.
    bool addWithArtificialVariable(const Row& row)
    {
        Trial attempt;
        beginTrial(attempt);
        Symbol art = makeSymbol(SymbolType::slack);
        putRow(art, row);
        artificial = std::make_unique<Row>(row);
        optimize(*artificial);
        bool success = nearZero(artificial->constant());
        artificial.reset();
        if (success)
            success = takeOutArtificial(art);
        if (!success) {
            undoTrial(attempt);
            return false;
        }
        trial = nullptr;
        for (auto it = rows.begin(); it != rows.end() && inRows[art.id] != 0; ++it)
            it->second.remove(art, inRows.data());
        objective.remove(art);
        return true;
    }

    // Makes the artificial variable of a successful attempt non-basic. Answers false when its row
    // holds no symbol that can take its place (a row of dummies: the constraint is refused).
    bool takeOutArtificial(Symbol art)
    {
        auto it = rows.find(art);
        if (it == rows.end())
            return true;
        Row basic = takeRow(it);
        if (basic.cells().empty())
            return true;
        Symbol entering = anyPivotableSymbol(basic);
        if (!entering.valid())
            return false;
        basic.solveFor(art, entering);
        substitute(entering, basic);
        putRow(entering, std::move(basic));
        return true;
    }

    void beginTrial(Trial& t)
    {
        if (++trialStamp == 0) {
            std::fill(trialMarks.begin(), trialMarks.end(), 0);
            trialStamp = 1;
        }
        t.stamp = trialStamp;
        t.infeasible = infeasibleRows.size();
        // The attempt's own map: the same buckets, the rows put in from the last to the first (in
        // this library that gives the same order, so an accepted constraint pivots as it did in
        // place; elsewhere it is an order of the same rows, and a refusal needs none of it).
        t.before.emplace(Rows::allocator_type(&rowNodes));
        t.before->swap(rows);
        rows.rehash(t.before->bucket_count());
        std::vector<Rows::iterator> inOrder;
        inOrder.reserve(t.before->size());
        for (auto it = t.before->begin(); it != t.before->end(); ++it)
            inOrder.push_back(it);
        for (auto it = inOrder.rbegin(); it != inOrder.rend(); ++it)
            rows.emplace((*it)->first, std::move((*it)->second));
        trial = &t;
    }

    bool markedInTrial(Symbol s) const { return s.id < trialMarks.size() && trialMarks[s.id] == trial->stamp; }

    void markInTrial(Symbol s)
    {
        if (trialMarks.size() <= s.id)
            trialMarks.resize(size_t(nextId) + 1 + (size_t(nextId) >> 1), 0);
        trialMarks[s.id] = trial->stamp;
    }

    // Keeps the row of the basic symbol `key` as it stands, unless the attempt kept it already or
    // brought the symbol in.
    void keep(Symbol key, const Row& row)
    {
        if (markedInTrial(key))
            return;
        markInTrial(key);
        trial->saved.emplace_back(key, row);
    }

    // Before a row goes into the tableau during an attempt: keeps the row it replaces, or notes the
    // new basic symbol.
    void notePut(Symbol key)
    {
        auto it = rows.find(key);
        if (it != rows.end()) {
            keep(key, it->second);
            return;
        }
        trial->added.push_back(key);
        markInTrial(key);
    }

    // Puts the tableau back as it stood before the attempt: the rows it brought in taken out and
    // the rows it changed put back (in the attempt's map, so that the counts of rows per symbol
    // follow), then every row moved back into its node of the map kept aside, which becomes the
    // tableau's map again with its order and buckets as they were.
    void undoTrial(Trial& t)
    {
        trial = nullptr;
        for (Symbol key : t.added) {
            auto it = rows.find(key);
            if (it != rows.end())
                takeRow(it);
        }
        for (auto& [key, r] : t.saved)
            putRow(key, std::move(r));
        if (t.objective)
            objective = std::move(*t.objective);
        if (infeasibleRows.size() > t.infeasible)
            infeasibleRows.resize(t.infeasible);
        if (rows.size() != t.before->size())
            kit::fatal("constraint solver: a refused constraint left rows it did not put back");
        for (auto& [key, r] : *t.before) {
            auto it = rows.find(key);
            if (it == rows.end())
                kit::fatal("constraint solver: a refused constraint lost a row of the tableau");
            r = std::move(it->second);
        }
        rows.swap(*t.before);
    }

    // Gives back the ids of the symbols made from `first` on, when none of them is in use: a
    // refused constraint's marker and artificial variable (a refused constraint brings no new
    // variable: a new one would have been its subject). The ids decide the rows' places in the
    // map, so the solver then numbers its symbols as one that never saw the constraint.
    void forgetSymbolsFrom(uint32_t first, size_t varsBefore)
    {
        if (vars.size() != varsBefore || first >= nextId)
            return;
        for (uint32_t id = first; id < nextId; ++id)
            if (inRows[id] != 0 || objective.coefficientFor(Symbol{id, SymbolType::slack}) != 0)
                return;
        nextId = first;
        inRows.resize(first);
    }

    void removeConstraintEffects(const SolverConstraint& c, const Tag& tag)
    {
        auto undo = [&](Symbol s) {
            if (s.type != SymbolType::error)
                return;
            auto it = rows.find(s);
            if (it != rows.end())
                objective.insert(it->second, -c.strength());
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
        uint32_t unseen = inRows[marker.id];
        for (auto it = rows.begin(); it != end && unseen != 0; ++it) {
            double c = it->second.coefficientFor(marker);
            if (c == 0)
                continue;
            --unseen;
            if (it->first.type == SymbolType::external) {
                third = it;
            } else if (c < 0) {
                double r = -it->second.constant() / c;
                if (r < r1) {
                    r1 = r;
                    first = it;
                }
            } else {
                double r = it->second.constant() / c;
                if (r < r2) {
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
};

ConstraintSolver::ConstraintSolver() : impl_(std::make_unique<Impl>()) {}
ConstraintSolver::~ConstraintSolver() = default;

ConstraintSolver::Result ConstraintSolver::addConstraint(const SolverConstraint& constraint)
{
    if (!constraint.isValid())
        return Result::unknown;
    Impl& d = *impl_;
    if (d.constraints.count(constraint.id()))
        return Result::duplicate;

    const uint32_t firstId = d.nextId;
    const size_t varsBefore = d.vars.size();
    Tag tag;
    Row row = d.createRow(constraint, tag);
    Symbol subject = Impl::chooseSubject(row, tag);
    if (!subject.valid() && Impl::allDummies(row)) {
        if (!nearZero(row.constant())) {
            d.forgetSymbolsFrom(firstId, varsBefore);
            return Result::unsatisfiable;
        }
        subject = tag.marker;
    }
    if (!subject.valid()) {
        // A refusal leaves the tableau as it was (the attempt undoes itself).
        if (!d.addWithArtificialVariable(row)) {
            d.forgetSymbolsFrom(firstId, varsBefore);
            return Result::unsatisfiable;
        }
    } else {
        row.solveFor(subject);
        d.substitute(subject, row);
        d.putRow(subject, std::move(row));
    }
    d.accept(constraint, tag);
    d.optimize(d.objective);
    return Result::ok;
}

void ConstraintSolver::rebuild()
{
    auto old = std::move(impl_);
    impl_ = std::make_unique<Impl>();
    for (const auto& entry : old->order) {
        const SolverConstraint& c = entry.constraint;
        if (!c.isValid())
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
    Tag tag = it->second.tag;
    // The row that takes the marker out of the tableau is chosen before anything changes
    // (undoing the constraint's effects below touches only the objective, which the choice does
    // not read).
    auto basic = d.rows.find(tag.marker);
    auto leavingIt = basic != d.rows.end() ? d.rows.end() : d.markerLeavingRow(tag.marker);
    if (basic == d.rows.end() && leavingIt == d.rows.end()) {
        // No row holds the marker: its coefficients fell below kEpsilon and were dropped (a
        // constraint whose coefficients lie orders of magnitude apart from its neighbours'), so
        // the tableau cannot take the constraint out. The marker's cells are the only record of
        // how much of the constraint each row holds (with exact sums some row always holds the
        // marker); once they are gone, no pivot separates the constraint's share of the rows from
        // the others', and the rows still carry it. Build the tableau again from the others
        // instead (rare: it needs such coefficients).
        d.forget(it);
        rebuild();
        return Result::ok;
    }
    d.forget(it);
    d.removeConstraintEffects(constraint, tag);

    if (basic != d.rows.end()) {
        d.takeRow(basic);
    } else {
        Symbol leaving = leavingIt->first;
        Row row = d.takeRow(leavingIt);
        row.solveFor(leaving, tag.marker);
        d.substitute(tag.marker, row);
    }
    d.optimize(d.objective);
    return Result::ok;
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
    Impl& d = *impl_;
    auto it = d.edits.find(variable.id());
    if (it == d.edits.end())
        return Result::unknown;
    EditInfo& info = it->second;
    double delta = value - info.constant;
    info.constant = value;

    auto markerRow = d.rows.find(info.tag.marker);
    if (markerRow != d.rows.end()) {
        if (markerRow->second.add(-delta) < 0)
            d.infeasibleRows.push_back(info.tag.marker);
        d.dualOptimize();
        return Result::ok;
    }
    auto otherRow = d.rows.find(info.tag.other);
    if (otherRow != d.rows.end()) {
        if (otherRow->second.add(delta) < 0)
            d.infeasibleRows.push_back(info.tag.other);
        d.dualOptimize();
        return Result::ok;
    }
    uint32_t unseen = d.inRows[info.tag.marker.id];
    for (auto it = d.rows.begin(); it != d.rows.end() && unseen != 0; ++it) {
        Symbol key = it->first;
        Row& row = it->second;
        double c = row.coefficientFor(info.tag.marker);
        if (c != 0)
            --unseen;
        if (c != 0 && row.add(delta * c) < 0 && key.type != SymbolType::external)
            d.infeasibleRows.push_back(key);
    }
    d.dualOptimize();
    return Result::ok;
}

void ConstraintSolver::updateVariables()
{
    for (auto& [id, entry] : impl_->vars) {
        auto it = impl_->rows.find(entry.symbol);
        entry.variable.setValue(it == impl_->rows.end() ? 0.0 : it->second.constant());
    }
}

void ConstraintSolver::reset()
{
    impl_ = std::make_unique<Impl>();
}

size_t ConstraintSolver::constraintCount() const
{
    return impl_->constraints.size();
}

} // namespace kit
