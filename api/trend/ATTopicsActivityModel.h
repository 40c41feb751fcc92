#pragma once

#include <cstdint>
#include <string>

// The link of a trend topic's header: `typeId` 0 news, 1 trend, 2 member, 3 web address in
// `unionId`.
struct ATTopicsActivityModel {
    static constexpr const char* className = "ATTopicsActivityModel";

    int32_t typeId = 0;
    std::string unionId;
    std::string title;

    template <class Visitor> void fields(Visitor& v)
    {
        v("typeId", typeId);
        v("unionId", unionId);
        v("title", title);
    }
};
