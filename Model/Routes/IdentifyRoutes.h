#pragma once

#include <cstdint>

#include "api/identify/ATIdentifyModel.h"

// The identify screens other features open (core/ScreenRouter.h).

// The identify home.
struct XQIdentifyHomeRoute {
    static constexpr const char* className = "XQIdentifyHomeController";
    template <class V> void fields(V&) {}
};

// The identify tips ("鉴定秘籍").
struct XQIdentifyCheatsRoute {
    static constexpr const char* className = "XQIdentifyCheatsController";
    template <class V> void fields(V&) {}
};

// One identify request: a list's record ("identifyModel"), or its id ("identifyId") when the
// record has none; nothing opens without an id.
struct XQIdentifyDetailRoute {
    static constexpr const char* className = "XQIdentifyDetailViewController";
    ATIdentifyModel identifyModel;
    int64_t identifyId = 0;
    template <class V> void fields(V& v)
    {
        v("identifyModel", identifyModel);
        v("identifyId", identifyId);
    }
};
