#include "kit/ui/FirstFrame.h"

#include <memory>
#include <utility>
#include <vector>

#include "kit/base/RunLoop.h"

namespace kit {

namespace {

struct FirstFrameState {
    bool drawn = false;
    // Replaced on a reset, so that a turn posted before it runs nothing.
    std::shared_ptr<std::vector<std::function<void()>>> waiting = std::make_shared<std::vector<std::function<void()>>>();
};

FirstFrameState& state()
{
    static FirstFrameState s;
    return s;
}

} // namespace

void afterFirstFrame(std::function<void()> work)
{
    if (!work)
        return;
    auto& s = state();
    if (s.drawn) {
        RunLoop::main().post(std::move(work));
        return;
    }
    s.waiting->push_back(std::move(work));
}

void firstFrameDrawn()
{
    auto& s = state();
    if (s.drawn)
        return;
    s.drawn = true;
    std::weak_ptr<std::vector<std::function<void()>>> waiting = s.waiting;
    RunLoop::main().post([waiting] {
        auto list = waiting.lock();
        if (!list)
            return;
        // Work that hands over more work meanwhile has it posted, after this.
        auto work = std::move(*list);
        list->clear();
        for (auto& item : work)
            item();
    });
}

bool isFirstFrameDrawn()
{
    return state().drawn;
}

void resetFirstFrameForTesting()
{
    auto& s = state();
    s.drawn = false;
    s.waiting = std::make_shared<std::vector<std::function<void()>>>();
}

} // namespace kit
