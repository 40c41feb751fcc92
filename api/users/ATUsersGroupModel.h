#pragma once

#include <cstdint>
#include <string>

// One group a member belongs to; the badge beside a name is the first group's logo.
struct ATUsersGroupModel {
    static constexpr const char* className = "ATUsersGroupModel";

    int32_t groupsId = 0;
    std::string name;
    std::string logo; // address stem of the badge picture
    int32_t orderBy = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("groupsId", groupsId);
        v("name", name);
        v("logo", logo);
        v("orderBy", orderBy);
    }
};
