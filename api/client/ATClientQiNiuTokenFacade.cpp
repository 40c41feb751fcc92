#include "api/client/ATClientQiNiuTokenFacade.h"

void ATClientQiNiuTokenFacade::qiNiuTokenCompletion(ATCompletion<ATClientQiNiuTokenResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATClientQiNiuTokenResult>(Method::get, "/client/qiNiuToken", std::move(params), std::move(completion));
}

void ATClientQiNiuTokenFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/client/qiNiuToken", std::move(params), resultClassName<ATClientQiNiuTokenResult>(), std::move(completion));
}
