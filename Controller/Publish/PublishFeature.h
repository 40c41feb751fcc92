#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/forum/ATForumModel.h"
#include "api/goods/ATGoodsModel.h"
#include "core/XQTagImageModel.h"

namespace kit {
class ViewController;
}
class XQTrendsPublisher;

// The publish feature's front door, called once at start-up: the clock-in composer and the first
// post of a new topic ("XQPublishCreateForumViewController", by "forumTitle"), and the trends home
// the composers hand a new trend to.
namespace PublishFeature {

struct Hooks {
    // The trends home of the running application (none before the tabs exist).
    std::function<std::shared_ptr<XQTrendsPublisher>()> trendsHome;
};

void registerFeature(Hooks hooks);

// The trend composer for previewed pictures and the goods named under them.
std::shared_ptr<kit::ViewController> makeTrendComposer(std::vector<std::shared_ptr<XQTagImageModel>> images,
                                                       std::optional<ATGoodsModel> firstGoods);
// The post composer of a topic, handing the post to `list` (held weakly).
std::shared_ptr<kit::ViewController> makePostsComposer(const ATForumModel& forum,
                                                       const std::shared_ptr<kit::ViewController>& list);

// Shows the publish entry window (one, made on first use), marked as opened from the me tab.
void showPublishWindowFromMyHome();

} // namespace PublishFeature
