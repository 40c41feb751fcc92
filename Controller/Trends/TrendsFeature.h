#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Controller/Base/XQMemberTrendsContainer.h"
#include "api/goods/ATGoodsModel.h"
#include "core/XQTagImageModel.h"

namespace kit {
class ViewController;
}
class XQThredsViewController;
class XQTrendsPublisher;

// The trends feature's front door, called once at start-up: the trends tab root
// ("XQThredsViewController", asked for by name), the trend, topic, tagged-pictures, micro-video,
// member-trends and video-publish screens, the trend share service, and the preview of pictures
// edited outside a composer. It is handed the trends home of the running application.
namespace TrendsFeature {

struct Hooks {
    // The trends home of the running application (none before the tabs exist).
    std::function<std::shared_ptr<XQThredsViewController>()> trendsHome;
    // The trend composer for previewed pictures and the goods named under them.
    std::function<std::shared_ptr<kit::ViewController>(std::vector<std::shared_ptr<XQTagImageModel>> images,
                                                       std::optional<ATGoodsModel> firstGoods)>
        makeTrendComposer;
};

void registerFeature(Hooks hooks);
// The hooks given at start-up (empty ones before).
const Hooks& hooks();

// The trends home the composers hand a new trend or video to; none before start-up set it.
std::shared_ptr<XQTrendsPublisher> currentTrendsHome();

// The trend detail container of a member page, handed to the me feature.
std::shared_ptr<XQMemberTrendsContainer> makeMemberTrendsContainer(const std::vector<ATTrendModel>& trends, int64_t row,
                                                                   XQMemberTrendsContainer::Opener opener);

// The trends home when the screen is one (the trends tab's root), for the composition root.
std::shared_ptr<XQThredsViewController> asTrendsHome(const std::shared_ptr<kit::ViewController>& screen);
// The first-registration guide over the trends home.
void showFirstRegistGuide(XQThredsViewController& home);

} // namespace TrendsFeature
