#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATSocialModel.h"

struct ATUsersAuthorizeResult : ATResult<ATSocialModel> {
    static constexpr const char* className = "ATUsersAuthorizeResult";
};

// POST /users/authorize: logs in with a WeChat, Weibo or QQ account ("weixin", "weibo", "qq").
class ATUsersAuthorizeFacade final : public ATMethodFacade {
public:
    ATUsersAuthorizeFacade();
    void authorizeexpire(int32_t expire, std::optional<std::string> refreshToken, std::optional<std::string> type,
                         std::optional<std::string> accessToken, std::optional<std::string> openId,
                         ATCompletion<ATUsersAuthorizeResult> completion);
};
