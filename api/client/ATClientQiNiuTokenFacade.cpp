/*
 * Asks the server for an upload token by GET, sending an empty object and reading the answer as
 * ATClientQiNiuTokenResult.
 */
#include "api/client/ATClientQiNiuTokenFacade.h"

ATClientQiNiuTokenFacade::ATClientQiNiuTokenFacade()
    : ATMethodFacade({Method::get, "/client/qiNiuToken", resultClassName<ATClientQiNiuTokenResult>})
{}

void ATClientQiNiuTokenFacade::qiNiuTokenCompletion(ATCompletion<ATClientQiNiuTokenResult> completion)
{
    kit::Json params = kit::Json::object();
    call<ATClientQiNiuTokenResult>(std::move(params), std::move(completion));
}
