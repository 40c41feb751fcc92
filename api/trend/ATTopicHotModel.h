/*
 * Describes one hot topic in plain fields and offers them to a visitor in declaration order. Each
 * name given to the visitor equals its member's name, so renaming one means deciding about both.
 */
#pragma once

#include <cstdint>
#include <string>

// One hottest or recommended topic.
struct ATTopicHotModel {
    static constexpr const char* className = "ATTopicHotModel";

    int32_t topicHotId = 0;
    std::string title;
    std::string url;
    int32_t type = 0;
    int32_t unionId = 0;
    int32_t orderBy = 0;
    std::string formatTime;

    template <class Visitor> void fields(Visitor& v)
    {
        v("topicHotId", topicHotId);
        v("title", title);
        v("url", url);
        v("type", type);
        v("unionId", unionId);
        v("orderBy", orderBy);
        v("formatTime", formatTime);
    }
};
