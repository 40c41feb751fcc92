#pragma once

#include <functional>
#include <memory>

namespace kit {
class View;
}

// What a topic search shows when it finds no topic: "暂时没有这个话题哦" a quarter of the screen
// down and, under it, a bordered "去创建" button that runs `create`. The caller places it.
std::shared_ptr<kit::View> makeTopicSearchEmptyView(std::function<void()> create);
