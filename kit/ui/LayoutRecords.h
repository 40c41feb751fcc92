#pragma once

// Private to kit/ui (View.cpp, LayoutConstraint.cpp): the constraint layout's records of a view.

namespace kit {

class Layer;
class View;

// Lets go of what the constraint layout keeps for a view that goes (its constraints, priorities and
// solvers), at once instead of at a later sweep, so that the next screen does not pay for the last
// one. Main thread; elsewhere the sweep lets them go.
void forgetLayoutRecordsOf(const View& view);

// What a solve gives depends on the constraints, the views' intrinsic sizes, the frames of views
// that keep their frames, and the tree. Each change of those is told here; a view whose ancestor
// has just solved its whole subtree, with nothing told since, keeps the frames that solve gave
// instead of solving the same subtree again. Any thread.
void noteLayoutInputChanged();
// A layer's frame changed (its position, anchor, transform or size). The frame a solve itself is
// setting is no change of what it solved from.
void noteLayerGeometryChanged(const Layer& layer);
// A layout of a tree begins: what a solve left for the views beneath it was for the last one.
void noteNewLayout();

} // namespace kit
