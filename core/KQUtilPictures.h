#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/base/Json.h"

struct ATTagModel;
struct ATGoodsModel;
struct XQTagImageModel;

// KQUtil, the application's shared helpers, one header per category: The JSON texts of pictures
// with tags and of linked goods.
namespace KQUtil {

// --- Pictures-with-tags and linked-goods JSON (any thread) ------------------------------------
std::string transitionImageModelJSON(const std::vector<std::shared_ptr<XQTagImageModel>>& images);
std::string transitionImageModelSelectAreaJSON(const std::vector<std::shared_ptr<XQTagImageModel>>& images);
kit::Json parseTagArray(const std::vector<ATTagModel>& tags);
std::string transitionGoodsModelJSON(const std::vector<ATGoodsModel>& goods);
ATGoodsModel& filterOverLapInGoodsModel(ATGoodsModel& goods);
std::string goodsNameFromModel(ATGoodsModel& goods);

} // namespace KQUtil
