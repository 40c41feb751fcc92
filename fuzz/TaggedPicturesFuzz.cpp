// Feeds arbitrary bytes to the readers of tagged pictures: as JSON, a trend's picture list (with
// its tags) decoded, written back as the pictures-with-tags JSON and sized as picture addresses;
// as text, the server's markup of coloured and linked words. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "api/trend/ATImageModel.h"
#include "core/DTJsonDecoder.h"
#include "core/KQUtil.h"
#include "core/XQTagImageModel.h"
#include "kit/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)KQUtil::parseAtString(text, kit::Color::blackColor(), kit::Color::redColor());
    (void)KQUtil::colorWithHexString(text);

    auto json = kit::json::parse(text);
    if (!json) return 0;
    auto images = DTJsonDecoder::decoder().decodeArray<ATImageModel>(*json);
    std::vector<std::shared_ptr<XQTagImageModel>> tagged;
    for (const auto& image : images) {
        auto model = std::make_shared<XQTagImageModel>();
        model->imageUrl = image.url;
        model->tagModelArray = image.tagList;
        model->selectedArea = {float(image.width), float(image.height), float(image.width), float(image.height)};
        tagged.push_back(model);
        (void)KQUtil::matchUrl(image.url, {double(image.width), double(image.height)});
    }
    auto written = KQUtil::transitionImageModelJSON(tagged);
    auto reread = kit::json::parse(written);
    if (!reread) __builtin_trap(); // what we write must read back
    (void)KQUtil::transitionImageModelSelectAreaJSON(tagged);
    return 0;
}
