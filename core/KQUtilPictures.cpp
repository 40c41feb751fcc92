// KQUtil: the pictures-with-tags and linked-goods JSON texts, and goods display names.
#include <charconv>
#include "kit/base/Text.h"
#include "kit/base/Json.h"
#include <cmath>

#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATTagModel.h"
#include "core/KQUtilPictures.h"
#include "core/XQTagImageModel.h"

namespace {

// A 32-bit float written as the platform writes a float number: its shortest decimal form.
kit::Json floatNumber(double value)
{
    // Narrowing first lets to_chars pick the shortest digits that identify the float: 0.1f is
    // written as 0.1, not 0.10000000149011612.
    auto f = static_cast<float>(value);
    // JSON has no NaN or infinity, so those become 0.
    if (!std::isfinite(f))
        return 0;
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    if (ec != std::errc())
        return static_cast<double>(f);
    double shortest = 0;
    std::from_chars(buffer, end, shortest);
    // Whole numbers become integers, 3.0 being written as 3. The 1e15 limit keeps the cast well
    // inside the int64 range.
    if (shortest == std::trunc(shortest) && std::fabs(shortest) < 1e15)
        return static_cast<int64_t>(shortest);
    return shortest;
}

kit::Json imageObject(const XQTagImageModel& image, const std::optional<std::string>& url)
{
    kit::Json object = kit::Json::object();
    // A missing address leaves the key out, while an empty one is still written. tagList is
    // present even without tags, as an empty array.
    if (url)
        object["url"] = *url;
    object["tagList"] = KQUtil::parseTagArray(image.tagModelArray);
    return object;
}

std::string cropSuffixUrl(const XQTagImageModel& image)
{
    if (!image.imageUrl || image.selectedArea.isZero())
        return image.imageUrl.value_or("");
    const auto& a = image.selectedArea;
    // Doubles each measure and drops the fraction. An area of 100.3 by 50 at x 10.4, y 5 ends the
    // address with "!200x100a20a10".
    auto trunc2 = [](float v) { return kit::integerText(static_cast<int64_t>(std::trunc(2.0 * v))); };
    return *image.imageUrl + "?imageMogr2/crop/!" + trunc2(a.width) + "x" + trunc2(a.height) + "a" + trunc2(a.x) + "a" +
           trunc2(a.y);
}

} // namespace

kit::Json KQUtil::parseTagArray(const std::vector<ATTagModel>& tags)
{
    kit::Json list = kit::Json::array();
    for (const auto& tag : tags)
        list.push_back(kit::Json{{"tagName", tag.tagName},
                                 {"x", floatNumber(tag.x)},
                                 {"y", floatNumber(tag.y)},
                                 {"direction", tag.direction}});
    return list;
}

std::string KQUtil::transitionImageModelJSON(const std::vector<std::shared_ptr<XQTagImageModel>>& images)
{
    kit::Json list = kit::Json::array();
    // Null entries are skipped, so positions in the JSON can differ from positions in images.
    for (const auto& image : images)
        if (image)
            list.push_back(imageObject(*image, image->imageUrl));
    return kit::json::compact(list);
}

std::string KQUtil::transitionImageModelSelectAreaJSON(const std::vector<std::shared_ptr<XQTagImageModel>>& images)
{
    kit::Json list = kit::Json::array();
    for (const auto& image : images) {
        if (!image)
            continue;
        std::optional<std::string> url;
        // cropSuffixUrl returns empty text for a missing address, so it is called only when there
        // is one; otherwise the url key would appear with "".
        if (image->imageUrl)
            url = cropSuffixUrl(*image);
        list.push_back(imageObject(*image, url));
    }
    return kit::json::compact(list);
}

std::string KQUtil::transitionGoodsModelJSON(const std::vector<ATGoodsModel>& goods)
{
    kit::Json list = kit::Json::array();
    for (const auto& item : goods)
        list.push_back(
            kit::Json{{"goodsTitle", item.title}, {"brandName", item.brandName}, {"userPrice", item.userPrice}});
    return kit::json::compact(list);
}

// Removes the brand from the start of the title, in place, comparing UTF-16 units. Brand "ABC"
// with title "ABCbag" leaves "bag"; a title equal to the brand becomes empty. One copy is removed
// per call.
ATGoodsModel& KQUtil::filterOverLapInGoodsModel(ATGoodsModel& goods)
{
    std::u16string title = kit::toUtf16(goods.title);
    std::u16string brand = kit::toUtf16(goods.brandName);
    if (title.size() > brand.size() && title.compare(0, brand.size(), brand) == 0)
        goods.title = kit::toUtf8(title.substr(brand.size()));
    else if (title.size() == brand.size() && title == brand)
        goods.title.clear();
    return goods;
}

// Changes the caller's model too, since the title is filtered first. The result is never empty: a
// single space stands in when both parts are.
std::string KQUtil::goodsNameFromModel(ATGoodsModel& goods)
{
    filterOverLapInGoodsModel(goods);
    const std::string& b = goods.brandName;
    const std::string& t = goods.title;
    if (!b.empty() && !t.empty())
        return b + " " + t;
    if (!b.empty())
        return b;
    if (!t.empty())
        return t;
    return " ";
}
