/*
 * Queues the blocks that ride along with a transition and runs them at three separate moments.
 * Each run method empties its list before calling the blocks, so a block runs once even if it
 * registers another.
 */
#include "kit/ui/TransitionCoordinator.h"

namespace kit {

bool TransitionCoordinator::animateAlongsideTransition(Block animation, Block completion)
{
    if (animation) {
        if (alongsideRan_)
            animation(*this); // the animation phase is already running: join it now
        else
            alongside_.push_back(std::move(animation));
    }
    if (completion)
        completions_.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::notifyWhenInteractionEnds(Block handler)
{
    if (handler)
        interactionEnded_.push_back(std::move(handler));
}

void TransitionCoordinator::runAlongside()
{
    // Set before the blocks run, so an animation added from inside one runs at once instead of
    // landing in the emptied list.
    alongsideRan_ = true;
    auto blocks = std::move(alongside_);
    alongside_.clear();
    for (auto& b : blocks)
        b(*this);
}

void TransitionCoordinator::runCompletions()
{
    auto blocks = std::move(completions_);
    completions_.clear();
    for (auto& b : blocks)
        b(*this);
}

void TransitionCoordinator::runInteractionEnded()
{
    auto blocks = std::move(interactionEnded_);
    interactionEnded_.clear();
    for (auto& b : blocks)
        b(*this);
}

} // namespace kit
