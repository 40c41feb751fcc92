#pragma once

// Private to kit/ui (View.cpp, LayoutConstraint.cpp): the constraint layout's records of a view.

namespace kit {

class View;

// Lets go of what the constraint layout keeps for a view that goes (its constraints, priorities and
// solvers), at once instead of at a later sweep, so that the next screen does not pay for the last
// one. Main thread; elsewhere the sweep lets them go.
void forgetLayoutRecordsOf(const View& view);

} // namespace kit
