/*
 * Runs the identify endpoints as one table handed to runTable. A row pairs an HTTP method, a path
 * and the expected parameters with a lambda that makes the matching facade call. The lambda passes
 * capture of the endpoint's result type as the completion, which ties the typed answer to the
 * Outcome it was given. Integers go into the calls as numbers but stand in the expected JSON as
 * strings, so a row pins parameter names as well as their text form.
 */
#include <string>
#include <vector>

#include "api/identify/ATIdentifyAddFacade.h"
#include "api/identify/ATIdentifyCenterFacade.h"
#include "api/identify/ATIdentifyDelReplyFacade.h"
#include "api/identify/ATIdentifyDetailFacade.h"
#include "api/identify/ATIdentifyEditFacade.h"
#include "api/identify/ATIdentifyGetReportFacade.h"
#include "api/identify/ATIdentifyGuideFacade.h"
#include "api/identify/ATIdentifyLightFacade.h"
#include "api/identify/ATIdentifyMyFacade.h"
#include "api/identify/ATIdentifyReplyFacade.h"
#include "api/identify/ATIdentifyResetTimeFacade.h"
#include "api/identify/ATIdentifyRestraintFacade.h"
#include "api/identify/ATIdentifyResultsQuestionedFacade.h"
#include "api/identify/ATIdentifyUnlockFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

// Adds nothing to the base fixture. TEST_F takes its suite name from the fixture class, so an own
// subclass lets this group be listed and filtered separately.
class IdentifyApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(IdentifyApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    // The values of a row are written twice, once in the expected JSON and once in the call, and
    // must be changed together. The fifth value of a row is optional: only unlock gives one here,
    // 1403, the number PostsStateTest compares with an answer's status when a delete is refused.
    runTable({
        {"GET", "/identify/center", kit::Json::parse(R"({"question": "0", "limit": "10", "lastId": ""})"),
         [](Outcome& out) {
             // question and limit are both integers, so swapping them would still compile; the
             // expected "0" and "10" are what tell them apart. The empty lastId is expected as a
             // key with an empty value, which is not the same as leaving the parameter out.
             ATIdentifyCenterFacade().centerquestion(0, 10, std::string(""), capture<ATIdentifyCenterResult>(out));
         }},
        {"GET", "/identify/my", kit::Json::parse(R"({"limit": "10", "lastId": ""})"),
         [](Outcome& out) { ATIdentifyMyFacade().mylimit(10, std::string(""), capture<ATIdentifyMyResult>(out)); }},
        {"GET", "/identify/detail", kit::Json::parse(R"({"limit": "20", "identifyId": "8102", "lastId": ""})"),
         [](Outcome& out) {
             // The limit comes first and the id second, so 20 has to arrive as limit and 8102 as
             // identifyId.
             ATIdentifyDetailFacade().detaillimit(20, 8102, std::string(""), capture<ATIdentifyDetailResult>(out));
         }},
        {"POST", "/identify/add",
         kit::Json::parse(
             R"({"status": "0", "goods": "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]", "title": "Air Jordan AJ1 芝加哥配色", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "帮忙看看", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // goods and images are JSON text carried inside a string, not nested arrays. The raw
             // literal keeps its backslashes until Json::parse removes them, while the compiler
             // removes those of the ordinary literal, so both sides end as [{"goodsId":3001,...}].
             // Key order and spacing inside that text matter, since it is one string value.
             // atUserIds differs: the vector is expected as a real JSON array of strings.
             ATIdentifyAddFacade().addstatus(
                 0,
                 std::string(
                     "[{\"goodsId\":3001,\"goodsTitle\":\"AJ1 芝加哥配色\",\"brandName\":\"Air Jordan\",\"userPrice\":\"¥1299\"}]"),
                 std::string("Air Jordan AJ1 芝加哥配色"),
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("帮忙看看"), std::vector<std::string>{"10002"}, capture<ATIdentifyAddResult>(out));
         }},
        {"POST", "/identify/edit",
         kit::Json::parse(
             R"({"status": "1", "identifyId": "8108", "title": "Yeezy 350 Boost V2 斑马", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "补充细节图", "atUserIds": ["10002"]})"),
         [](Outcome& out) {
             // Takes the id of an existing entry after the status, and has no goods argument,
             // unlike add. Of the two leading integers, 1 must arrive as status and 8108 as
             // identifyId.
             ATIdentifyEditFacade().editstatus(
                 1, 8108, std::string("Yeezy 350 Boost V2 斑马"),
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("补充细节图"), std::vector<std::string>{"10002"}, capture<ATIdentifyEditResult>(out));
         }},
        {"POST", "/identify/reply",
         kit::Json::parse(
             R"({"question": "0", "identifyReplyId": "81021", "identifyId": "8102", "images": "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]", "content": "看着没问题", "atUserIds": ["10006"]})"),
         [](Outcome& out) {
             // The three integers map in order to question, identifyReplyId and identifyId. The
             // std::nullopt between the content and the user ids has no counterpart in the
             // expected JSON: an argument without a value leaves its key out instead of sending an
             // empty one.
             ATIdentifyReplyFacade().replyquestion(
                 0, 81021, 8102,
                 std::string(
                     "[{\"url\":\"http://127.0.0.1/storage/p1.png\",\"tagList\":[{\"tagName\":\"AJ1\",\"x\":0.25,\"y\":0.5,\"direction\":1}]}]"),
                 std::string("看着没问题"), std::nullopt, std::vector<std::string>{"10006"},
                 capture<ATIdentifyReplyResult>(out));
         }},
        {"POST", "/identify/delReply", kit::Json::parse(R"({"identifyReplyId": "81062", "identifyId": "8106"})"),
         [](Outcome& out) {
             // The reply id goes before the id of the entry it belongs to. The sample ids differ
             // by one digit at the end, 81062 and 8106, so look closely when editing them.
             ATIdentifyDelReplyFacade().delReplyidentifyReplyId(81062, 8106, capture<ATIdentifyDelReplyResult>(out));
         }},
        {"POST", "/identify/light", kit::Json::parse(R"({"identifyReplyId": "81021", "identifyId": "8102"})"),
         [](Outcome& out) {
             // Uses the same reply and entry as the reply row, 81021 under 8102.
             ATIdentifyLightFacade().lightidentifyReplyId(81021, 8102, capture<ATIdentifyLightResult>(out));
         }},
        {"GET", "/identify/getReport", kit::Json::parse(R"({"identifyId": "8101"})"),
         [](Outcome& out) {
             ATIdentifyGetReportFacade().getReportidentifyId(8101, capture<ATIdentifyGetReportResult>(out));
         }},
        {"POST", "/identify/guide", kit::Json::parse(R"({"isShare": "1", "identifyId": "8108"})"),
         [](Outcome& out) { ATIdentifyGuideFacade().guideisShare(1, 8108, capture<ATIdentifyGuideResult>(out)); }},
        {"POST", "/identify/resetTime", kit::Json::parse(R"({"identifyId": "8108"})"),
         [](Outcome& out) {
             // Entry 8108 also serves the edit, guide and resultsQuestioned rows, so a change to
             // that entry in the sandbox data touches four rows.
             ATIdentifyResetTimeFacade().resetTimeidentifyId(8108, capture<ATIdentifyResetTimeResult>(out));
         }},
        {"GET", "/identify/restraint", kit::Json::parse(R"({})"),
         [](Outcome& out) {
             // The completion is the sole argument, which is why the expected parameters are an
             // empty object.
             ATIdentifyRestraintFacade().restraintCompletion(capture<ATIdentifyRestraintResult>(out));
         }},
        {"POST", "/identify/resultsQuestioned",
         kit::Json::parse(R"({"identifyId": "8108", "question": "鉴定结果有误"})"),
         [](Outcome& out) {
             // Here question is free text, while the center and reply rows send an integer under
             // the same key. The two uses must not be merged into one type.
             ATIdentifyResultsQuestionedFacade().resultsQuestionedidentifyId(
                 8108, std::string("鉴定结果有误"), capture<ATIdentifyResultsQuestionedResult>(out));
         }},
        {"POST", "/identify/unlock", kit::Json::parse(R"({"identifyId": "8101"})"),
         [](Outcome& out) { ATIdentifyUnlockFacade().unlockidentifyId(8101, capture<ATIdentifyUnlockResult>(out)); },
         1403},
    });
}

} // namespace
} // namespace api_test
