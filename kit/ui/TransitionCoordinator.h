#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class View;
class ViewController;

// What a running transition tells the blocks that ride along with it.
class TransitionCoordinatorContext {
public:
    bool isAnimated() const { return animated; }
    bool isInteractive() const { return interactive; }
    // True in the completion of an interactive transition that went back to where it started.
    bool isCancelled() const { return cancelled; }
    double transitionDuration() const { return duration; }
    double percentComplete() const { return percent; }
    std::shared_ptr<ViewController> fromViewController() const { return from.lock(); }
    std::shared_ptr<ViewController> toViewController() const { return to.lock(); }
    std::shared_ptr<View> containerView() const { return container.lock(); }

    bool animated = true;
    bool interactive = false;
    bool cancelled = false;
    double duration = 0;
    double percent = 0;
    std::weak_ptr<ViewController> from;
    std::weak_ptr<ViewController> to;
    std::weak_ptr<View> container;
};

// The running transition of a push, pop, present, dismiss or interactive pop. Blocks given to
// animateAlongsideTransition run inside the transition's animation block (so their view changes
// animate with it); their completions run when it ends, after the controllers' callbacks for the
// end have run.
class TransitionCoordinator final : public TransitionCoordinatorContext {
public:
    using Block = std::function<void(const TransitionCoordinatorContext&)>;

    // Answers true (the block is kept until the transition runs or ends).
    bool animateAlongsideTransition(Block animation, Block completion);
    // Runs when an interactive transition stops being driven by the finger.
    void notifyWhenInteractionEnds(Block handler);

    // For the containers.
    void runAlongside();
    void runCompletions();
    void runInteractionEnded();
    bool alongsideRan() const { return alongsideRan_; }

private:
    std::vector<Block> alongside_;
    std::vector<Block> completions_;
    std::vector<Block> interactionEnded_;
    bool alongsideRan_ = false;
};

} // namespace kit
