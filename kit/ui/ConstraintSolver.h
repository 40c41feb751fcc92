#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

// An incremental simplex solver for linear equalities and inequalities with strengths (the
// Cassowary algorithm). Required constraints must hold; weaker ones are satisfied as well as their
// strengths allow, a stronger one always winning over a much weaker one. Constraints can be added
// and removed one at a time, and edit variables take suggested values without re-solving from
// scratch (a dual simplex pass restores feasibility).

// A value the solver works out. Copies share one variable; identity is the shared data.
class SolverVariable {
public:
    SolverVariable() : data_(std::make_shared<Data>()) {}
    explicit SolverVariable(std::string name) : data_(std::make_shared<Data>()) { data_->name = std::move(name); }

    double value() const { return data_->value; }
    void setValue(double value) { data_->value = value; }
    const std::string& name() const { return data_->name; }
    const void* id() const { return data_.get(); }
    bool operator==(const SolverVariable& other) const { return data_ == other.data_; }

private:
    struct Data {
        std::string name;
        double value = 0;
    };
    std::shared_ptr<Data> data_;
};

struct SolverTerm {
    SolverVariable variable;
    double coefficient = 1;
};

// A linear expression: the sum of the terms plus the constant.
struct SolverExpression {
    std::vector<SolverTerm> terms;
    double constant = 0;

    SolverExpression() = default;
    SolverExpression(double c) : constant(c) {}
    SolverExpression(const SolverVariable& v) : terms{{v, 1}} {}
    SolverExpression(SolverTerm t) : terms{std::move(t)} {}
    double value() const;
};

SolverExpression operator+(SolverExpression a, const SolverExpression& b);
SolverExpression operator-(SolverExpression a, const SolverExpression& b);
SolverExpression operator*(SolverExpression a, double k);
SolverExpression operator*(double k, SolverExpression a);
SolverExpression operator-(SolverExpression a);

namespace strength {
// Strengths are weights in the objective; `required` is not a weight but a hard constraint.
constexpr double required = 1'001'001'000.0;
constexpr double strong = 1'000'000.0;
constexpr double medium = 1'000.0;
constexpr double weak = 1.0;
inline double clip(double s)
{
    return s < 0 ? 0 : (s > required ? required : s);
}
} // namespace strength

enum class SolverRelation { lessOrEqual, equal, greaterOrEqual };

// `expression relation 0` held at a strength. Copies share the constraint.
class SolverConstraint {
public:
    SolverConstraint() = default;
    // lhs relation rhs.
    SolverConstraint(const SolverExpression& lhs, SolverRelation relation, const SolverExpression& rhs,
                     double strength = strength::required);

    const SolverExpression& expression() const { return data_->expression; }
    SolverRelation relation() const { return data_->relation; }
    double strength() const { return data_->strength; }
    bool isValid() const { return data_ != nullptr; }
    const void* id() const { return data_.get(); }
    bool operator==(const SolverConstraint& other) const { return data_ == other.data_; }

private:
    struct Data {
        SolverExpression expression;
        SolverRelation relation = SolverRelation::equal;
        double strength = strength::required;
    };
    std::shared_ptr<Data> data_;
};

class ConstraintSolver {
public:
    enum class Result { ok, duplicate, unsatisfiable, unknown, badRequiredStrength };

    ConstraintSolver();
    ~ConstraintSolver();
    ConstraintSolver(const ConstraintSolver&) = delete;
    ConstraintSolver& operator=(const ConstraintSolver&) = delete;

    // Adding a required constraint that conflicts with the required ones already in answers
    // unsatisfiable and leaves the solver as it was: it goes on exactly as a solver that was never
    // given the constraint (the same values, the same ties).
    Result addConstraint(const SolverConstraint& constraint);
    Result removeConstraint(const SolverConstraint& constraint);
    bool hasConstraint(const SolverConstraint& constraint) const;

    // An edit variable takes values through suggestValue, held at the given (non-required) strength.
    Result addEditVariable(const SolverVariable& variable, double strength);
    Result removeEditVariable(const SolverVariable& variable);
    bool hasEditVariable(const SolverVariable& variable) const;
    Result suggestValue(const SolverVariable& variable, double value);

    // Writes the current solution into the variables.
    void updateVariables();
    void reset();

    size_t constraintCount() const;

private:
    void rebuild();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kit
