/*
 * Prepares coin purchases at start-up. The product table is turned into a JSON catalogue in the
 * services folder if none is there yet, the default payment queue takes its key from the settings,
 * and the recharge route is bound to a factory that makes a new screen for each call. The cashier
 * is brought up last, when the key and the catalogue are in place.
 */
#include "Controller/Recharge/RechargeFeature.h"

#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/services/PaymentQueue.h"
#include "kit/services/ServiceFiles.h"

#include "Controller/Recharge/XQRechargeViewController.h"
#include "Model/Routes/RechargeRoutes.h"
#include "Util/XQCashierService.h"
#include "api/AppSettings.h"
#include "core/ScreenRouter.h"

namespace RechargeFeature {

namespace {

struct StoreProduct {
    const char* identifier;
    const char* title;
    double price;
};

// The coin products as the store lists them; the server's configuration names the same ids.
constexpr StoreProduct kStoreProducts[] = {
    {"com.kiv.coin.6", "60 Kiv币", 6},        {"com.kiv.coin.30", "300 Kiv币", 30},
    {"com.kiv.coin.98", "980 Kiv币", 98},     {"com.kiv.coin.198", "1980 Kiv币", 198},
    {"com.kiv.coin.588", "5880 Kiv币", 588},
};

// The store's catalogue in the services folder, written when missing.
void installStoreCatalogue()
{
    const std::string path = kit::files::join(kit::services::defaultFolder(), "store-products.json");
    // An existing catalogue is left as it is, so a price or product changed in kStoreProducts
    // shows up only where the file is absent.
    if (kit::files::exists(path))
        return;
    kit::Json list = kit::Json::array();
    for (const auto& product : kStoreProducts) {
        kit::Json item = kit::Json::object();
        item["productIdentifier"] = product.identifier;
        item["localizedTitle"] = product.title;
        item["localizedDescription"] = product.title;
        item["price"] = product.price;
        item["currencyCode"] = "CNY";
        list.push_back(std::move(item));
    }
    kit::services::writeJsonFile(path, list);
}

} // namespace

void registerFeature()
{
    installStoreCatalogue();
    kit::PaymentQueue::defaultQueue()->setStoreKey(AppSettings::shared().value("storeKey"));
    ScreenRouter::shared().registerRoute<XQRechargeRoute>(
        [](const XQRechargeRoute&) { return XQRechargeViewController::init(); });
    // The returned instance is dropped: the call is made for its effect of creating the cashier.
    XQCashierService::sharedInstance();
}

} // namespace RechargeFeature
