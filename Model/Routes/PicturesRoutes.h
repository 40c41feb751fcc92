#pragma once

#include <cstdint>
#include <string>

// The album picker of the pictures tool (core/ScreenRouter.h), made by the initialiser its opener
// names (initPickerHeaderPhoto, initRegisterPhoto, initEditGoods with goodsId, initPickerWithIdentify,
// initPickerWithChat, initTrendsPhoto, initPickerWithNewsReply; any other: the plain picker).
struct XQImagePickerRoute {
    static constexpr const char* className = "ZPKImagePickerController";
    std::string initializer;
    int64_t goodsId = 0;
    template <class V> void fields(V& v)
    {
        v("initializer", initializer);
        v("goodsId", goodsId);
    }
};
