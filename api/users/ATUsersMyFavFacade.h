#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFavListModel.h"

struct ATUsersMyFavResult : ATResult<ATFavListModel> {
    static constexpr const char* className = "ATUsersMyFavResult";
};

// GET /users/myFav: one page of a member's liked trends and posts.
class ATUsersMyFavFacade final : public ATMethodFacade {
public:
    ATUsersMyFavFacade();
    void myFavlimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                    ATCompletion<ATUsersMyFavResult> completion);
};
