/*
 * Ties the token endpoint to a result with an ATQiNiuModel as data; the operation's one argument
 * is its completion.
 */
#pragma once

#include "api/ATMethodFacade.h"
#include "api/client/ATQiNiuModel.h"

struct ATClientQiNiuTokenResult : ATResult<ATQiNiuModel> {
    static constexpr const char* className = "ATClientQiNiuTokenResult";
};

// GET /client/qiNiuToken
class ATClientQiNiuTokenFacade final : public ATMethodFacade {
public:
    ATClientQiNiuTokenFacade();
    void qiNiuTokenCompletion(ATCompletion<ATClientQiNiuTokenResult> completion);
};
