#pragma once

// The topics feature's front door, called once at start-up: the screens lower layers and other
// features open by name: the conditions screen, the create-topic screen (parameter
// "navgationBarStyle", optional), the hot topics list, the topics page of the trends home, the topic
// search, a post's detail and the page of one topic (by record "model" or by id "forumId").
#include <functional>
#include <memory>

#include "api/forum/ATForumModel.h"

namespace kit {
class ViewController;
}

namespace ForumFeature {

struct Hooks {
    // The post composer of a topic, handing the post to `list` (the topic's newest posts, held weakly).
    std::function<std::shared_ptr<kit::ViewController>(const ATForumModel& forum,
                                                       const std::shared_ptr<kit::ViewController>& list)>
        makePostsComposer;
};

void registerFeature(Hooks hooks);
// The hooks given at start-up (empty ones before).
const Hooks& hooks();

} // namespace ForumFeature
