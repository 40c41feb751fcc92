#include "api/news/ATNewsCheatsFacade.h"

void ATNewsCheatsFacade::cheatsCompletion(ATCompletion<ATNewsCheatsResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATNewsCheatsResult>(Method::get, "/news/cheats", std::move(params), std::move(completion));
}

void ATNewsCheatsFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/news/cheats", std::move(params), resultClassName<ATNewsCheatsResult>(),
         std::move(completion));
}
