/*
 * Checks the payment endpoints in one table, after building a signed receipt for the first row.
 * signedReceipt assembles a purchase as JSON, signs it with the storeKey setting and encodes the
 * whole as base64. The test then uses that one string both as the expected parameter and as the
 * argument of the call.
 */
#include <string>
#include <vector>

#include "api/pay/ATPayGetOrderFacade.h"
#include "api/pay/ATPayGetOrderWeixinFacade.h"
#include "api/pay/ATPayReceiptFacade.h"
#include "api/pay/ATPayWeiXinNoticeFacade.h"
#include "tests/api/CommunitySandbox.h"
#include "api/AppSettings.h"
#include "kit/base/Crypto.h"
#include "kit/base/Json.h"

namespace api_test {
namespace {

class PayApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
// A receipt as the store signs it (the settings' store key), for one purchase of the 6-yuan coin.
std::string signedReceipt()
{
    kit::Json receipt = kit::Json::object();
    receipt["receipt_type"] = "ProductionSandbox";
    kit::Json purchase = kit::Json::object();
    purchase["product_id"] = "com.kiv.coin.6";
    purchase["quantity"] = 1;
    purchase["transaction_id"] = "1000000123456789";
    // in_app is a list even for a single purchase.
    receipt["in_app"] = kit::Json::array({purchase});
    // The right side of an assignment is evaluated first since C++17, so the HMAC covers the
    // compact text of receipt_type and in_app, before the signature key exists. A field added
    // after this line would not be covered by the signature.
    receipt["signature"] = kit::hmacSha256Hex(AppSettings::shared().value("storeKey"), kit::json::compact(receipt));
    // Serialises again, now with the signature included, so the encoded text carries both the data
    // and its proof.
    return kit::base64Encode(kit::json::compact(receipt));
}

TEST_F(PayApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // Built once, because the row needs the identical text in two places; the lambda captures its
    // own copy.
    const std::string receipt = signedReceipt();
    runTable({
        {"POST", "/pay/receipt", kit::Json{{"receipt", receipt}},
         [receipt](Outcome& out) { ATPayReceiptFacade().receiptreceipt(receipt, capture<ATPayReceiptResult>(out)); }},
        {"POST", "/pay/getOrder", kit::Json::parse(R"({"payId": "1"})"),
         [](Outcome& out) { ATPayGetOrderFacade().getOrderpayId(1, capture<ATPayGetOrderResult>(out)); }},
        {"POST", "/pay/getOrderWeixin", kit::Json::parse(R"({"payId": "2"})"),
         [](Outcome& out) {
             ATPayGetOrderWeixinFacade().getOrderWeixinpayId(2, capture<ATPayGetOrderWeixinResult>(out));
         }},
        {"POST", "/pay/weiXinNotice", kit::Json::parse(R"({"notice": "return_code=SUCCESS"})"),
         [](Outcome& out) {
             // The notice is a Json holding a plain string, and is expected as that bare text
             // without added JSON quotes.
             ATPayWeiXinNoticeFacade().weiXinNoticenotice(kit::Json("return_code=SUCCESS"),
                                                          capture<ATPayWeiXinNoticeResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test
