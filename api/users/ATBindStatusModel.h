#pragma once

#include <cstdint>
#include <string>

// The state of a social account binding.
struct ATBindStatusModel {
    static constexpr const char* className = "ATBindStatusModel";

    int32_t status = 0;

    template <class Visitor> void fields(Visitor& v) { v("status", status); }
};
