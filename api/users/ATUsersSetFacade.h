#pragma once

#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATUsersSetResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersSetResult";
};

// POST /users/set: changes the profile (sex 1 male, 2 female; an absent text leaves its key out).
class ATUsersSetFacade final : public ATMethodFacade {
public:
    ATUsersSetFacade();
    void setsex(int32_t sex, std::optional<std::string> userName, std::optional<std::string> idiograph,
                std::optional<std::string> icon, ATCompletion<ATUsersSetResult> completion);
};
