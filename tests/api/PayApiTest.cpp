#include <string>
#include <vector>

#include "api/pay/ATPayGetOrderFacade.h"
#include "api/pay/ATPayGetOrderWeixinFacade.h"
#include "api/pay/ATPayReceiptFacade.h"
#include "api/pay/ATPayWeiXinNoticeFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class PayApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(PayApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    runTable({
        {"POST", "/pay/receipt", kit::Json::parse(R"({"receipt": "TWFueSBraWxvYnl0ZXMgb2YgcmVjZWlwdA=="})"),
         [](Outcome& out) {
             ATPayReceiptFacade().receiptreceipt(std::string("TWFueSBraWxvYnl0ZXMgb2YgcmVjZWlwdA=="),
                                                 capture<ATPayReceiptResult>(out));
         }},
        {"POST", "/pay/getOrder", kit::Json::parse(R"({"payId": "1"})"),
         [](Outcome& out) { ATPayGetOrderFacade().getOrderpayId(1, capture<ATPayGetOrderResult>(out)); }},
        {"POST", "/pay/getOrderWeixin", kit::Json::parse(R"({"payId": "2"})"),
         [](Outcome& out) {
             ATPayGetOrderWeixinFacade().getOrderWeixinpayId(2, capture<ATPayGetOrderWeixinResult>(out));
         }},
        {"POST", "/pay/weiXinNotice", kit::Json::parse(R"({"notice": "return_code=SUCCESS"})"),
         [](Outcome& out) {
             ATPayWeiXinNoticeFacade().weiXinNoticenotice(kit::Json("return_code=SUCCESS"),
                                                          capture<ATPayWeiXinNoticeResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test
