/*
 * Lists the tag endpoints as rows for runTable, pairing the request expected at the sandbox with
 * the typed facade call that should produce it. The closures only start the call; the result type
 * given to capture decides how the answer is decoded.
 */
#include <string>
#include <vector>

#include "api/tag/ATTagFillTagFacade.h"
#include "api/tag/ATTagImagesListFacade.h"
#include "api/tag/ATTagListFacade.h"
#include "tests/api/CommunitySandbox.h"

namespace api_test {
namespace {

class TagApiTest : public CommunitySandboxTest {};

// Every endpoint of the group once, through its typed operation: what reaches the sandbox, and the
// decoded answer.
TEST_F(TagApiTest, EveryEndpointSendsItsParametersAndDecodesTheAnswer)
{
    runTable({
        {"GET", "/tag/imagesList",
         kit::Json::parse(R"({"limit": "10", "userId": "10001", "tagId": "1", "lastId": ""})"),
         [](Outcome& out) {
             // Limit, user and tag are neighbouring integers, so a swap would still compile; the
             // distinct values 10, 10001 and 1 make it show up in the parameters.
             ATTagImagesListFacade().imagesListlimit(10, 10001, 1, std::string(""),
                                                     capture<ATTagImagesListResult>(out));
         }},
        {"GET", "/tag/list", kit::Json::parse(R"({"limit": "10", "userId": "10001", "lastId": ""})"),
         [](Outcome& out) { ATTagListFacade().listlimit(10, 10001, std::string(""), capture<ATTagListResult>(out)); }},
        {"POST", "/tag/fillTag", kit::Json::parse(R"({"limit": "40", "tagName": "air"})"),
         [](Outcome& out) {
             ATTagFillTagFacade().fillTaglimit(40, std::string("air"), capture<ATTagFillTagResult>(out));
         }},
    });
}

} // namespace
} // namespace api_test
