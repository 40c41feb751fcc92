#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATRecommendMsgModel.h"

// The login details of a login or registration answer: the social id to carry on, the login token
// and the recommendations.
struct ATLoginModel {
    static constexpr const char* className = "ATLoginModel";

    std::string socialId;
    std::string loginToken;
    ATRecommendMsgModel recommendList;

    template <class Visitor> void fields(Visitor& v)
    {
        v("socialId", socialId);
        v("loginToken", loginToken);
        v("recommendList", recommendList);
    }
};
