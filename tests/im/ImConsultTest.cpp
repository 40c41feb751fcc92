// The sandbox's host in a consultation on the real IM server: a test hook makes any member the
// asker, and the host answers that asker's dialog lines (category 2), and nobody else's, with a
// text and then a picture, until the consultation is closed.
#include <httplib.h>

#include "ImFixture.h"

namespace kit::testing {
namespace {

// The host's dialog lines among what a member heard.
std::vector<Json> hostAnswers(const ImRecorder& record, const std::string& host)
{
    std::vector<Json> out;
    for (const auto& message : record.messages)
        if (message->clientId() == host && message->attributes().is_object() &&
            message->attributes().value("category", 0) == 2)
            out.push_back(json::parse(message->text()).value_or(Json()));
    return out;
}

Json dialog(const std::string& text, int64_t from)
{
    return Json{{"content", text}, {"type", 0}, {"image", {{"url", ""}, {"width", 0}, {"height", 0}}},
                {"userInfo", {{"userId", from}, {"userName", "鞋友"}, {"icon", ""}}}};
}

TEST_F(ImServerTest, TheHostAnswersOnlyTheAskerWithATextAndAPicture)
{
    auto askerRecord = std::make_shared<ImRecorder>();
    auto asker = client("10003", askerRecord);
    auto stranger = client("10002");
    ASSERT_TRUE(open(asker).succeeded);
    ASSERT_TRUE(open(stranger).succeeded);
    auto askerRoom = room(asker, "conv9002");
    auto strangerRoom = room(stranger, "conv9002");
    ASSERT_TRUE(askerRoom && strangerRoom);
    ASSERT_TRUE(join(askerRoom).succeeded);
    ASSERT_TRUE(join(strangerRoom).succeeded);

    httplib::Client http(sandbox_->baseUrl());
    auto start = [&] {
        auto reply = http.Post("/sandbox/live/consult/start", "roomId=9002&member=10003", "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
        auto body = json::parse(reply->body).value_or(Json());
        EXPECT_EQ(body["payload"]["userInfo"]["userId"], 10003) << "any member can be made the asker";
        EXPECT_FALSE(body["payload"]["question"].get<std::string>().empty());
    };
    start();
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(askerRecord->messages.begin(), askerRecord->messages.end(), [](const auto& m) {
            return m->clientId() == "10005" && m->attributes().value("category", 0) == 4;
        });
    })) << "the host announces the consultation";

    // The stranger's line first: any answer to it would come before the asker's picture.
    ASSERT_TRUE(send(strangerRoom, dialog("我也问一句", 10002).dump(), Json{{"category", 2}}).succeeded);
    ASSERT_TRUE(send(askerRoom, dialog("能帮我看看吗", 10003).dump(), Json{{"category", 2}}).succeeded);
    ASSERT_TRUE(waitFor([&] {
        auto answers = hostAnswers(*askerRecord, "10005");
        return !answers.empty() && answers.back()["type"] == 1;
    }));
    auto answers = hostAnswers(*askerRecord, "10005");
    ASSERT_EQ(answers.size(), 2u) << "a text and a picture, for the asker only";
    EXPECT_EQ(answers[0]["type"], 0);
    EXPECT_FALSE(answers[0]["content"].get<std::string>().empty());
    EXPECT_EQ(answers[1]["image"]["url"].get<std::string>().rfind("http", 0), 0u);
    EXPECT_GT(answers[1]["image"]["width"].get<int64_t>(), 0);
    for (const auto& answer : answers) {
        EXPECT_EQ(answer["userInfo"]["userId"], 10005) << "the payload names its stamped sender";
        EXPECT_FALSE(answer["userInfo"].contains("amount"));
    }

    // Closed: a line of the asker goes unanswered (a new consultation's answers come after it).
    auto closed = http.Post("/sandbox/live/consult/close", "roomId=9002", "application/x-www-form-urlencoded");
    ASSERT_TRUE(closed);
    ASSERT_EQ(closed->status, 200) << closed->body;
    ASSERT_TRUE(send(askerRoom, dialog("还在吗", 10003).dump(), Json{{"category", 2}}).succeeded);
    start();
    ASSERT_TRUE(send(askerRoom, dialog("再问一个", 10003).dump(), Json{{"category", 2}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return hostAnswers(*askerRecord, "10005").size() >= 4; }));
    ASSERT_TRUE(waitFor([&] { return hostAnswers(*askerRecord, "10005").back()["type"] == 1; }));
    EXPECT_EQ(hostAnswers(*askerRecord, "10005").size(), 4u);
    http.Post("/sandbox/live/consult/close", "roomId=9002", "application/x-www-form-urlencoded");
}

} // namespace
} // namespace kit::testing
