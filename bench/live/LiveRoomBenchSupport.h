#pragma once

// What the live-room benchmarks share: a room opened as the program opens it (its route's loading
// screen, the /room/detail answer, the join on the in-process IM service, the push), its stream
// playing from the embedded sandbox, and frame timing of the app's window.

#include <memory>
#include <string>
#include <vector>

#include "bench/trends/TrendsBenchSupport.h"

#include "Controller/Gift/GiftFeature.h"
#include "Controller/Live/LiveFeature.h"
#include "Controller/Live/XQLiveHeaderController.h"
#include "Controller/Live/XQLiveRoomMainController.h"
#include "Model/Routes/LiveRoutes.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMManager.h"
#include "Util/IM/XQIMParser.h"
#include "core/ScreenRouter.h"
#include "kit/media/MediaPlayer.h"
#include "kit/media/Player.h"
#include "kit/services/IMClient.h"
#include "kit/services/IMTransport.h"
#include "kit/ui/Renderer.h"

namespace live_bench {

using trends_bench::FrameClock;
using trends_bench::millisSince;
using trends_bench::threadCpuMillis;

// Hands what the member's client receives to the parser, as the application delegate does.
class ToParser final : public kit::IMClientDelegate {
public:
    void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>& conversation,
                                const std::shared_ptr<kit::IMTextMessage>& message) override
    {
        XQIMParser::shareInstance().processMessageReceived(conversation, message);
    }
};

// The member's IM link on the in-process service with the sample rooms' conversations, and the
// live and gift features registered as the program registers them at launch.
struct LiveWorld {
    std::shared_ptr<ToParser> receiver = std::make_shared<ToParser>();

    bool open(trends_bench::SandboxApp& app)
    {
        kit::im::resetLocal();
        for (const char* room : {"conv9001", "conv9003", "conv9004"})
            kit::im::makeLocalRoom(room, {"10006"});
        kit::im::makeLocalRoom("conv9002", {"10005"});
        XQIMParser::resetForTesting();
        XQChatManager::resetForTesting();
        LiveFeature::registerFeature();
        GiftFeature::registerFeature();
        auto& chat = XQChatManager::sharedInstance();
        chat.defaultClient()->setDelegate(receiver);
        chat.openLink();
        return app.runUntil([&] { return chat.openLinkSucceed(); }, 30);
    }

    ~LiveWorld() { XQIMManager::shareInstance().removeAllObservers(); }
};

inline int64_t framesShown(const XQLiveRoomMainController& room)
{
    auto player = const_cast<XQLiveRoomMainController&>(room).headerController()->player();
    return player && player->player() ? player->player()->framesShown() : 0;
}

// Opens `roomId` through its route over the app's root screen and waits until the room shows its
// stream and its entrance has ended. None when the room or its first frame did not come.
inline std::shared_ptr<XQLiveRoomMainController> openRoom(trends_bench::SandboxApp& app, int64_t roomId)
{
    if (!app.nav())
        app.show(kit::create<kit::ViewController>());
    app.nav()->pushViewController(ScreenRouter::shared().make(XQLiveRoomTempRoute{.roomId = roomId}), false);
    std::shared_ptr<XQLiveRoomMainController> room;
    const bool shown = app.runUntil([&] {
        room = std::dynamic_pointer_cast<XQLiveRoomMainController>(app.nav()->topViewController());
        return room != nullptr;
    }, 60);
    if (!shown || !app.runUntil([&] { return framesShown(*room) > 0; }, 60))
        return nullptr;
    app.runUntil([] { return false; }, 2.5); // the entrance springs and the information view's rise
    return room;
}

// A frame of the app's window: `work`, the loop's work it queued (and whatever fell due), layout
// and drawing at 2x, in wall and processor time.
struct WindowFrames {
    explicit WindowFrames(kit::Window& window) : window(window), surface(window.bounds().size, 2)
    {
        window.layoutIfNeeded();
        surface.render(window, kit::Color::blackColor());
    }
    void frame(const std::function<void()>& work)
    {
        const auto start = FrameClock::now();
        const double cpuStart = threadCpuMillis();
        if (work)
            work();
        kit::RunLoop::main().runUntilIdle();
        window.layoutIfNeeded();
        surface.render(window, kit::Color::blackColor());
        benchmark::DoNotOptimize(surface.data());
        wall.push_back(millisSince(start));
        cpu.push_back(threadCpuMillis() - cpuStart);
    }
    void clear()
    {
        wall.clear();
        cpu.clear();
    }
    void report(benchmark::State& state) const
    {
        trends_bench::reportPercentiles(state, "", wall);
        trends_bench::reportPercentiles(state, "cpu_", cpu);
    }

    kit::Window& window;
    kit::RenderSurface surface;
    std::vector<double> wall, cpu;
};

inline ATUsersModel viewer(int32_t id, const std::string& name)
{
    ATUsersModel user;
    user.userId = id;
    user.userName = name;
    return user;
}

} // namespace live_bench
