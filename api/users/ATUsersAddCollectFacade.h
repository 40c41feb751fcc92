/*
 * Declares the collect request and its answer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// A type of its own, because several requests share ATResult<std::string> and className is what
// tells their answers apart.
struct ATUsersAddCollectResult : ATResult<std::string> {
    static constexpr const char* className = "ATUsersAddCollectResult";
};

// POST /users/addCollect: collects an article (type 1: news).
class ATUsersAddCollectFacade final : public ATMethodFacade {
public:
    ATUsersAddCollectFacade();
    void addCollecttype(int32_t type, int32_t articleId, ATCompletion<ATUsersAddCollectResult> completion);
};
