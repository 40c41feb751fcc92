/*
 * Declares the binding code request. Its data is an ATBindStatusModel, where the registration and
 * reset code requests return a plain string, so its completion has a structured answer to read.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATBindStatusModel.h"

struct ATUsersGetUnionMobileCodeResult : ATResult<ATBindStatusModel> {
    static constexpr const char* className = "ATUsersGetUnionMobileCodeResult";
};

// POST /users/getUnionMobileCode: sends the SMS code for binding a social account.
class ATUsersGetUnionMobileCodeFacade final : public ATMethodFacade {
public:
    ATUsersGetUnionMobileCodeFacade();
    void getUnionMobileCodesocialId(std::optional<std::string> socialId, std::optional<std::string> mobile,
                                    ATCompletion<ATUsersGetUnionMobileCodeResult> completion);
};
