#include "api/trend/ATTrendStickersFacade.h"

void ATTrendStickersFacade::stickersCompletion(ATCompletion<ATTrendStickersResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATTrendStickersResult>(Method::get, "/trend/stickers", std::move(params), std::move(completion));
}

void ATTrendStickersFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/stickers", std::move(params), resultClassName<ATTrendStickersResult>(),
         std::move(completion));
}
