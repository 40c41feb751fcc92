/*
 * Feeds the same answers to the request client along two roads and compares the results. For each
 * body the tree's road runs first: it parses the text, decodes the model by class name, checks the
 * login and handles the notice, which yields the expected values. The same text then goes through
 * TQRpcClient::completeWithAnswerText, whose completion fills an AnswerTextOutcome. Both roads
 * report into one list of notices, emptied before each of them. A separate test covers LazyJson,
 * the holder that carries the raw answer to a completion.
 */
#include "tests/core/CoreFixture.h"

#include <map>

#include "api/ATMethodFacade.h"
#include "core/DTJsonDecoder.h"
#include "core/KQUserManager.h"
#include "core/TQRpcClient.h"
#include "kit/base/ClassRegistration.h"
#include "kit/base/JsonFastReader.h"
#include "kit/base/LazyJson.h"
#include "kit/net/Error.h"

namespace {

// One field for each kind of conversion, since a mismatched value (a list for a text, -1 for an
// unsigned number) must come out the same on both roads.
struct AnswerTextRow {
    static constexpr const char* className = "AnswerTextRow";
    int32_t intid = 0;
    int64_t count = 0;
    uint32_t small = 0;
    bool flag = false;
    double score = 0;
    std::string name;
    kit::Json raw;
    std::vector<std::string> tags;
    std::map<std::string, int32_t> counts;
    std::optional<std::string> maybe;
    template <class V> void fields(V& v)
    {
        v("intid", intid);
        v("count", count);
        v("small", small);
        v("flag", flag);
        v("score", score);
        v("name", name);
        v("raw", raw);
        v("tags", tags);
        v("counts", counts);
        v("maybe", maybe);
    }
};

struct AnswerTextData {
    static constexpr const char* className = "AnswerTextData";
    std::string lastId;
    std::vector<AnswerTextRow> list;
    // Stays null when the answer brings no such row, so the comparison below has to allow for
    // that.
    std::shared_ptr<AnswerTextRow> first;
    template <class V> void fields(V& v)
    {
        v("lastId", lastId);
        v("list", list);
        v("first", first);
    }
};

struct AnswerTextResult : ATResult<AnswerTextData> {
    static constexpr const char* className = "AnswerTextResult";
};

} // namespace

// An explicit instantiation has to stand in a namespace enclosing its template, so the unnamed
// namespace is closed around this line and opened again after it.
template const kit::ClassInfo* kit::classInfoOf<AnswerTextResult>();

namespace {

using AnswerText = CoreTest;

// Starts as not called, because an answer that fails the login check never reaches its completion.
struct AnswerTextOutcome {
    bool called = false;
    kit::Object result;
    std::optional<kit::Error> error;
    kit::LazyJson json;
};

// Depth 3 gives [[[1]]]. The answers put it inside three objects (the answer, data, first), so 509
// makes 512 levels in all and 510 makes 513.
std::string answerTextNested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
}

// The request client's answers read straight from their text give what reading them into the tree
// first gives: the model, the login check, the notice, the raw answer, and the failures.
TEST_F(AnswerText, TextRoadMatchesTheTreeRoad)
{
    kit::classInfoOf<AnswerTextResult>();
    // Hardly a value here has its field's own type. The count is 2^64 - 1, the largest unsigned
    // 64-bit number, in a signed field; a later answer goes one higher. The key "a" comes twice in
    // counts. No converted value is written down in the test: the tree's road supplies them.
    const std::string row = R"({"id":"12x","count":18446744073709551615,"small":-1,"flag":"1","score":"2.5e3",
        "name":["a",{"b":null}],"raw":{"k":[1,-2,0.5,"s",true,null]},"tags":["x",1,null,["y"]],
        "counts":{"a":"3","b":4.9,"a":5},"maybe":null})";
    const std::string answers[] = {
        // Plain answers, and answers whose data is the wrong kind.
        R"({"status":200,"msg":"","data":{"lastId":"9","list":[)" + row + "," + row + R"(],"first":)" + row + "}}",
        R"({"status":"200","msg":12,"data":[1,2]})",
        R"({"data":{"list":{"a":1},"lastId":7,"first":5}})",
        R"([{"status":700},{"notice":{"reply":1}}])",
        R"([])",
        // The status in every shape the platform reads, the login-expired one among them.
        R"({"status":700,"data":{}})",
        R"({"status":"700abc","data":{}})",
        R"({"status":700.9,"data":{}})",
        R"({"status":true,"data":{}})",
        R"({"status":[700],"data":{}})",
        R"({"status":700,"status":200,"data":{}})",
        R"({"status":200,"status":"700"})",
        // The notice: counts, empty ones, repeated ones.
        R"({"status":200,"notice":{"reply":3,"fav":"x"}})",
        R"({"status":200,"notice":""})",
        R"({"status":200,"notice":null})",
        R"({"status":200,"notice":0})",
        R"({"status":200,"notice":[]})",
        R"({"notice":{"a":1},"notice":"","status":200})",
        R"({"notice":"","notice":{"b":2}})",
        // What only the tree reader decides, and a byte-order mark.
        R"({"status":200,"data":{"list":[{"count":18446744073709551616,"raw":-0}]}})",
        R"({"status":-0,"data":{"first":{"score":-0}}})",
        "\xEF\xBB\xBF{\"status\":200,\"data\":{\"lastId\":\"b\"}}",
        R"({"status":200,"data":{"lastId":"\u00e9\ud83d\ude00","list":[{"name":"\ud800"}]}})",
        // Nesting at the reader's limit and beyond it.
        R"({"status":200,"data":{"first":{"raw":)" + answerTextNested(509) + "}}}",
        R"({"status":200,"data":{"first":{"raw":)" + answerTextNested(510) + "}}}",
        // Not an answer the platform accepts: not a list or an object, broken, blank.
        "12",
        "\"x\"",
        "null",
        "{oops",
        R"({"status":200} trailing)",
        "\xEF\xBB\xBF",
        "",
        " \r\n\t",
    };
    // Each answer as a plain text and as the session's body, which the reader reads where it lies
    // (the bytes after the text filled with what would change it, were they read as part of it).
    std::vector<std::pair<std::string, bool>> bodies;
    for (const std::string& answer : answers) {
        bodies.emplace_back(answer, false);
        bodies.emplace_back(answer, true);
    }
    // Fills the spare capacity with characters that mean something in JSON. The loop stops at the
    // capacity, so the string never reallocates.
    auto sessionBody = [](const std::string& answer) {
        std::string body;
        kit::json::appendPadded(body, answer);
        while (body.size() < body.capacity())
            body.push_back(",]}\"9"[body.size() % 5]);
        // Shrinking keeps the buffer: the filler stays in memory behind the text, except for the
        // terminator written right after it.
        body.resize(answer.size());
        return body;
    };
    KQUserManager::sharedInstance().logout();
    std::vector<std::optional<kit::Json>> notices;
    TQRpcClient::setNoticeHandler([&](const std::optional<kit::Json>& notice) { notices.push_back(notice); });
    for (const auto& [body, padded] : bodies) {
        SCOPED_TRACE(body.substr(0, 200));
        SCOPED_TRACE(padded ? "grown as the session grows a body" : "without the reader's padding");
        // The tree's road, as the client took it before.
        const bool blank = body.find_first_not_of(" \t\r\n") == std::string::npos;
        // A blank body counts as an accepted null answer, whereas the text "null" parses but is
        // refused below, being neither an object nor a list.
        std::optional<kit::Json> tree = blank ? std::optional<kit::Json>(kit::Json()) : kit::json::parse(body);
        const bool accepted = tree && (blank || tree->is_object() || tree->is_array());
        notices.clear();
        bool passes = false;
        kit::Object expected;
        if (accepted) {
            expected = DTJsonDecoder::decoder().decodeWithClassName("AnswerTextResult", *tree);
            passes = TQRpcClient::checkLogin(*tree);
            // The notice is handled only once the login check passes, so a refused login leaves
            // the expected notices empty.
            if (passes)
                TQRpcClient::processNotice(*tree);
        }
        const std::vector<std::optional<kit::Json>> expectedNotices = notices;

        // The text's road.
        notices.clear();
        AnswerTextOutcome out;
        // Reading a padded body must leave this count unchanged; for the other bodies it is not
        // checked.
        const size_t copiedBefore = kit::json_detail::threadReads().copied;
        std::string handed = padded ? sessionBody(body) : std::string(body.data(), body.size());
        if (padded)
            ASSERT_TRUE(kit::json::hasReadPadding(handed));
        // The completion writes to a local by reference and the checks follow directly, so it has
        // to run before this call returns.
        TQRpcClient::completeWithAnswerText(
            "http://answer.test/path", std::move(handed), "AnswerTextResult",
            [&out](kit::Object result, std::optional<kit::Error> error, kit::LazyJson json) {
                out.called = true;
                out.result = std::move(result);
                out.error = std::move(error);
                out.json = std::move(json);
            });
        EXPECT_EQ(notices, expectedNotices);
        if (!accepted) {
            ASSERT_TRUE(out.called);
            ASSERT_TRUE(out.error);
            EXPECT_EQ(out.error->code, kit::net::kJsonReadingError);
            EXPECT_TRUE(out.result.isNil());
            EXPECT_FALSE(out.json);
            if (padded)
                EXPECT_EQ(kit::json_detail::threadReads().copied, copiedBefore) << "the session's body was copied";
            continue;
        }
        // After a failed login check silence is the expected result, and there is nothing more to
        // compare.
        ASSERT_EQ(out.called, passes);
        if (!passes)
            continue;
        EXPECT_FALSE(out.error);
        auto model = out.result.as<AnswerTextResult>();
        auto expectedModel = expected.as<AnswerTextResult>();
        ASSERT_TRUE(model && expectedModel);
        EXPECT_EQ(kit::json::compact(kit::reflect::archive(*model)),
                  kit::json::compact(kit::reflect::archive(*expectedModel)));
        // A row missing on either side compares as a null value.
        EXPECT_EQ(model->data.first ? model->data.first->raw : kit::Json(),
                  expectedModel->data.first ? expectedModel->data.first->raw : kit::Json());
        ASSERT_TRUE(out.json);
        // Dereferencing builds the tree from the text, so the copy count checked next covers that
        // step too.
        EXPECT_EQ(*out.json, *tree);
        if (padded)
            EXPECT_EQ(kit::json_detail::threadReads().copied, copiedBefore) << "the session's body was copied";
    }
    // The handler refers to the local list of notices and must not outlive it.
    TQRpcClient::setNoticeHandler(nullptr);
}

// The raw answer handed to a completion is built from the text when first read, and only then.
TEST(LazyJson, BuildsTheTreeOnFirstRead)
{
    // An empty holder behaves like a null shared pointer in each of these forms.
    kit::LazyJson none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(static_cast<std::shared_ptr<const kit::Json>>(none), nullptr);

    kit::LazyJson text = kit::LazyJson::fromText(R"({"a":[1,{"b":"c"}],"a":2})");
    ASSERT_TRUE(text);
    EXPECT_FALSE(text.built());
    kit::LazyJson copy = text;
    // The key "a" comes twice and the last value wins, giving 2. Reading through the copy also
    // builds the original, because both share one state.
    EXPECT_EQ((*copy)["a"], 2);
    EXPECT_TRUE(text.built());
    EXPECT_EQ(text.get(), copy.get());
    // The shared pointer keeps the tree alive after both holders let go of it.
    std::shared_ptr<const kit::Json> held = text;
    text = nullptr;
    copy = nullptr;
    EXPECT_EQ(*held, *kit::json::parse(R"({"a":2})"));

    // A holder made from a finished tree has nothing left to build.
    kit::LazyJson tree = std::make_shared<kit::Json>(kit::Json{{"x", 1}});
    EXPECT_TRUE(tree.built());
    EXPECT_EQ(tree->value("x", 0), 1);
}

} // namespace
