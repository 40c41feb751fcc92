#pragma once

#include "api/client/ATupdateVersionWordDataModel.h"

// The texts of the update page per platform.
struct ATupdateVersionWordModel {
    static constexpr const char* className = "ATupdateVersionWordModel";

    ATupdateVersionWordDataModel ios;
    ATupdateVersionWordDataModel android;

    template <class Visitor> void fields(Visitor& v)
    {
        v("ios", ios);
        v("android", android);
    }
};
