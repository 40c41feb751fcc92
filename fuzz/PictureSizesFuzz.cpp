// A trend's picture list from an answer: decoded with its tags, sized as picture addresses for the
// screen (any width and height, 2^30 and beyond included), and written back as the
// pictures-with-tags JSON, which must read back.
#include <memory>
#include <vector>

#include "api/trend/ATImageModel.h"
#include "core/DTJsonDecoder.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilPictures.h"
#include "core/XQTagImageModel.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "kit/graphics/Geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto json = kit::json::parse(fuzz::textOf(data, size));
    if (!json)
        return 0;
    auto images = DTJsonDecoder::decoder().decodeArray<ATImageModel>(*json);
    std::vector<std::shared_ptr<XQTagImageModel>> tagged;
    for (const auto& image : images) {
        auto model = std::make_shared<XQTagImageModel>();
        model->imageUrl = image.url;
        model->tagModelArray = image.tagList;
        model->selectedArea = {float(image.width), float(image.height), float(image.width), float(image.height)};
        tagged.push_back(model);
        kit::Size size{double(image.width), double(image.height)};
        (void)KQUtil::matchUrl(image.url, size);
        (void)KQUtil::matchUrl(image.url, size, false, true);
        (void)KQUtil::videoPreviewUrl(image.url, size);
        (void)KQUtil::calHeight(size, 100);
        (void)KQUtil::calWidth(size, 100);
    }
    auto written = KQUtil::transitionImageModelJSON(tagged);
    fuzz::require(kit::json::parse(written).has_value(), "the pictures-with-tags JSON reads back");
    (void)KQUtil::transitionImageModelSelectAreaJSON(tagged);
    return 0;
}
