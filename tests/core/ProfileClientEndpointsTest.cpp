/*
 * Calls the profile and client facades against the sandbox server and checks both ends of each
 * exchange: what the caller got decoded, and which parameters the server recorded. A request goes
 * out through a facade, its typed completion fills a Wait, and the test runs until that Wait is
 * done before reading the result. The server's record is then compared after ownParams has taken
 * the common parameters away. The last test covers the base facade, which must reach neither the
 * server nor its completion.
 */
#include "tests/core/CoreFixture.h"

#include "kit/net/HttpSession.h"
#include "api/client/ATClientAccuseFacade.h"
#include "api/client/ATClientGuestRecommendFacade.h"
#include "api/client/ATClientGuestTotalFacade.h"
#include "api/client/ATClientInitFacade.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/client/ATClientUpdateVersionWordFacade.h"
#include "api/users/ATUsersCodeFacade.h"
#include "api/users/ATUsersImagesListFacade.h"
#include "api/users/ATUsersMyFacade.h"
#include "api/users/ATUsersPageFacade.h"
#include "api/users/ATUsersSetFacade.h"
#include "api/users/ATUsersTagsListFacade.h"
#include "api/users/ATUsersTrendFacade.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace {

using ProfileClientEndpoints = CoreTest;

// Waits for a typed completion and gives its result.
template <class R> struct Wait {
    // Kept apart from result, because a completion may also arrive with a null result, and the
    // wait has to end then too.
    bool done = false;
    std::shared_ptr<R> result;
    // The callback captures this, so the Wait must stay in place and outlive the request. The
    // error and the raw JSON are dropped; a failure shows up only as a null result.
    ATCompletion<R> completion()
    {
        return [this](std::shared_ptr<R> r, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            result = std::move(r);
            done = true;
        };
    }
};

// Works on its own copy, so the server's record keeps its parameters. Erasing an absent key does
// nothing, which lets the same list serve with or without a loginToken.
kit::Json ownParams(kit::Json params)
{
    for (const char* key : {"uuid", "platform", "_timestamp", "v", "token", "loginToken", "mode", "sign"})
        params.erase(key);
    return params;
}

TEST_F(ProfileClientEndpoints, EveryEndpointSendsItsParametersAndDecodes)
{
    auto& server = sandbox().server();
    ATUsersModel me;
    me.userId = 10001;
    // The token is taken from the sandbox store's own session for 10001, the same id as the saved
    // user.
    KQUserManager::sharedInstance().saveUser(me, server.store().createSession(10001));

    Wait<ATUsersMyResult> my;
    ATUsersMyFacade().myCompletion(my.completion());
    ASSERT_TRUE(waitFor([&] { return my.done; }));
    ASSERT_TRUE(my.result);
    EXPECT_EQ(my.result->status, 200);
    EXPECT_EQ(my.result->data.userInfo.userId, 10001);
    EXPECT_EQ(ownParams(server.lastRequest("/users/my")->params), kit::Json::object());

    Wait<ATUsersPageResult> page;
    // The nullopt argument must leave no key behind: just limit and userId are expected, both as
    // text.
    ATUsersPageFacade().pagelimit(10, 10002, std::nullopt, page.completion());
    ASSERT_TRUE(waitFor([&] { return page.done; }));
    EXPECT_EQ(page.result->data.userInfo.userId, 10002);
    EXPECT_EQ(ownParams(server.lastRequest("/users/page")->params), (kit::Json{{"limit", "10"}, {"userId", "10002"}}));

    Wait<ATUsersSetResult> set;
    // An empty string and nullopt differ here. The empty userName is sent as "", while the nullopt
    // argument adds no key at all; the number 2 arrives as "2".
    ATUsersSetFacade().setsex(2, std::string(""), std::string("新签名"), std::nullopt, set.completion());
    ASSERT_TRUE(waitFor([&] { return set.done; }));
    EXPECT_EQ(set.result->status, 200);
    auto setRecord = server.lastRequest("/users/set");
    EXPECT_EQ(setRecord->method, "POST");
    EXPECT_EQ(ownParams(setRecord->params), (kit::Json{{"idiograph", "新签名"}, {"sex", "2"}, {"userName", ""}}));

    Wait<ATUsersCodeResult> code;
    // From here ten requests are started before anything is waited for, so each needs its own
    // Wait, alive until the joint wait below ends.
    ATUsersCodeFacade().codeCompletion(code.completion());
    Wait<ATUsersTrendResult> trend;
    ATUsersTrendFacade().trendlimit(5, 10001, std::string("0"), trend.completion());
    Wait<ATUsersImagesListResult> images;
    ATUsersImagesListFacade().imagesListlimit(1, 1, 10001, images.completion());
    Wait<ATUsersTagsListResult> tags;
    ATUsersTagsListFacade().tagsListuserId(10001, tags.completion());
    Wait<ATClientInitResult> init;
    ATClientInitFacade().initCompletion(init.completion());
    Wait<ATClientQiNiuTokenResult> qiniu;
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion(qiniu.completion());
    Wait<ATClientAccuseResult> accuse;
    // The three numbers land in replyId, type and accuseId in that order, as the record checked
    // below shows. A zero id and empty content are still sent, as "0" and "".
    ATClientAccuseFacade().accusereplyId(0, 1, 2, std::string(""), std::string("77"), accuse.completion());
    Wait<ATClientGuestRecommendResult> guest;
    ATClientGuestRecommendFacade().guestRecommendCompletion(guest.completion());
    Wait<ATClientGuestTotalResult> total;
    ATClientGuestTotalFacade().guestTotalCompletion(total.completion());
    Wait<ATClientUpdateVersionWordResult> words;
    ATClientUpdateVersionWordFacade().updateVersionWordCompletion(words.completion());
    ASSERT_TRUE(waitFor([&] {
        return code.done && trend.done && images.done && tags.done && init.done && qiniu.done && accuse.done &&
               guest.done && total.done && words.done;
    }));
    for (int status : {code.result->status, trend.result->status, images.result->status, tags.result->status,
                       init.result->status, qiniu.result->status, accuse.result->status, guest.result->status,
                       total.result->status, words.result->status})
        EXPECT_EQ(status, 200);
    EXPECT_FALSE(code.result->data.unionId.empty());
    EXPECT_FALSE(qiniu.result->data.qiNiuToken.empty());
    EXPECT_FALSE(words.result->data.ios.title.empty());
    EXPECT_EQ(ownParams(server.lastRequest("/client/accuse")->params),
              (kit::Json{{"accuseId", "2"}, {"content", ""}, {"replyId", "0"}, {"type", "1"}, {"unionId", "77"}}));
    EXPECT_EQ(ownParams(server.lastRequest("/client/init")->params), kit::Json::object());
    EXPECT_EQ(ownParams(server.lastRequest("/users/trend")->params),
              (kit::Json{{"lastId", "0"}, {"limit", "5"}, {"userId", "10001"}}));
}

TEST_F(ProfileClientEndpoints, BaseFacadeSendsNothing)
{
    auto& server = sandbox().server();
    bool called = false;
    ATMethodFacade().requsetWithParams(
        {{"a", 1}}, [&](kit::Object, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) { called = true; });
    // A callback that must not come can't be waited for. Letting the open tasks reach zero and
    // then running the loop until idle gives a late one its chance before the checks.
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
