/*
 * Runs IM tests against a live sandbox server and turns the client's callback API into calls that
 * return a result. A suite shares one server, while SetUp gives each test a new home folder and
 * points a reset IMService at that server. A test makes a client, opens it, gets a conversation
 * through privateWith or room, then joins or sends; these helpers drive the main run loop until
 * the callback has come. What a client hears gathers in its ImRecorder.
 */
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/services/IMClient.h"
#include "sandbox/ImService.h"
#include "sandbox/InProcess.h"
#include "sandbox/LiveStreams.h"
#include "sandbox/Store.h"

namespace kit::testing {

// What a client's delegate heard.
class ImRecorder : public IMClientDelegate {
public:
    void imClientPaused(IMClient&) override { events.push_back("paused"); }
    void imClientResuming(IMClient&) override { events.push_back("resuming"); }
    void imClientResumed(IMClient&) override { events.push_back("resumed"); }
    void didReceiveTypedMessage(IMClient&, const std::shared_ptr<IMConversation>& conversation,
                                const std::shared_ptr<IMTextMessage>& message) override
    {
        conversations.push_back(conversation);
        messages.push_back(message);
    }
    // Keeps arrival order and duplicates, so a test can count how often a text came.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> list;
        for (const auto& m : messages)
            list.push_back(m->text());
        return list;
    }
    // Holds connection changes only, so a test can compare the whole list without messages mixed
    // in.
    std::vector<std::string> events;
    // Filled in step with messages: entry i is the conversation in which message i arrived.
    std::vector<std::shared_ptr<IMConversation>> conversations;
    std::vector<std::shared_ptr<IMTextMessage>> messages;
};

struct Outcome {
    // Tells a callback that has not come yet from one that reported failure, since succeeded is
    // false in both.
    bool called = false;
    bool succeeded = false;
    std::optional<Error> error;
};

// The callback keeps a reference, so the Outcome must outlive the pending operation.
inline IMClient::Callback into(Outcome& outcome)
{
    return [&outcome](bool ok, std::optional<Error> error) { outcome = {true, ok, std::move(error)}; };
}

// One sandbox with its IM server for the whole suite (the server takes a second to start); each
// test gets fresh client stores and the real clock. Waits are for conditions, bounded generously.
class ImServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox::InProcess::Options options;
        options.im = true;
        sandbox_ = new sandbox::InProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete sandbox_;
        // The pointer is static and shared with derived fixtures, whose suites set it again when
        // their turn comes.
        sandbox_ = nullptr;
    }

    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/kiv-im-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home_ = pattern;
        files::setHome(home_);
        RunLoop::main().reset();
        Clock::useReal();
        IMService::resetForTesting();
        auto& im = sandbox_->server().im()->server();
        IMService::shared().useServer(IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
        IMService::shared().setStoreFolder(files::join(home_, "im"));
    }
    void TearDown() override
    {
        // Clients are released first, so that work queued by their release can still run before
        // the loop is reset. The folder with their stores goes last.
        clients_.clear();
        RunLoop::main().runUntilIdle();
        RunLoop::main().reset();
        IMService::resetForTesting();
        files::remove(home_);
    }

    static sandbox::ImServer& im() { return sandbox_->server().im()->server(); }
    static sandbox::Store& store() { return sandbox_->server().store(); }

    // A live login token of the member.
    static std::string login(int64_t member) { return store().createSession(member); }

    // A client of the member with a live token, and its delegate.
    std::shared_ptr<IMClient> client(const std::string& member, std::shared_ptr<ImRecorder> recorder = nullptr,
                                     std::string token = {})
    {
        // Without a token the member is logged in here, so each such call creates a session of its
        // own.
        if (token.empty())
            token = login(std::atoll(member.c_str()));
        auto c = IMClient::create(member);
        // The token is captured by value: the client gets the same one each time it asks. A test
        // that needs it to change sets its own provider.
        c->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
        if (recorder)
            c->setDelegate(recorder);
        // Keeps client and recorder alive until TearDown, even if the test drops its own pointers.
        clients_.push_back({c, recorder});
        return c;
    }

    // A wait that runs out returns false and records no failure, so callers put it in an
    // assertion.
    static bool waitFor(const std::function<bool()>& done, double seconds = 20)
    {
        return RunLoop::main().runUntil(done, seconds);
    }

    static Outcome open(const std::shared_ptr<IMClient>& c)
    {
        Outcome outcome;
        c->openWithCallback(into(outcome));
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        // After a wait that ran out, the caller gets an Outcome with called still false.
        EXPECT_TRUE(waitFor([&] { return outcome.called; })) << "the open never completed";
        return outcome;
    }

    static std::shared_ptr<IMConversation> privateWith(const std::shared_ptr<IMClient>& c, const std::string& peer,
                                                       Json attributes = Json::object())
    {
        std::shared_ptr<IMConversation> conversation;
        bool called = false;
        // The callback's error is dropped, so a failed creation shows only in the returned
        // pointer.
        c->createConversation("", {peer}, std::move(attributes), IMConversationOptions{true, false},
                              [&](std::shared_ptr<IMConversation> made, std::optional<Error>) {
                                  conversation = std::move(made);
                                  called = true;
                              });
        EXPECT_TRUE(waitFor([&] { return called; }));
        return conversation;
    }

    // Looks the room up without joining it; join is a separate step. As in privateWith, the error
    // is not passed on.
    static std::shared_ptr<IMConversation> room(const std::shared_ptr<IMClient>& c, const std::string& id)
    {
        std::shared_ptr<IMConversation> conversation;
        bool called = false;
        c->conversationForId(id, [&](std::shared_ptr<IMConversation> found, std::optional<Error>) {
            conversation = std::move(found);
            called = true;
        });
        EXPECT_TRUE(waitFor([&] { return called; }));
        return conversation;
    }

    static Outcome send(const std::shared_ptr<IMConversation>& conversation, const std::string& text, Json attributes = nullptr,
                        std::string id = {})
    {
        auto message = IMTextMessage::create(text, std::move(attributes));
        // An id from an earlier message makes this a resend: passing first->messageId() sends a
        // new message object under the id of the first. It has to be set before sendMessage.
        if (!id.empty())
            message->setMessageId(id);
        Outcome outcome;
        conversation->sendMessage(message, into(outcome));
        EXPECT_TRUE(waitFor([&] { return outcome.called; })) << "the send never completed";
        return outcome;
    }

    static Outcome join(const std::shared_ptr<IMConversation>& conversation)
    {
        Outcome outcome;
        conversation->joinWithCallback(into(outcome));
        EXPECT_TRUE(waitFor([&] { return outcome.called; })) << "the join never completed";
        return outcome;
    }

    static inline sandbox::InProcess* sandbox_ = nullptr;
    std::string home_;
    struct Held {
        std::shared_ptr<IMClient> client;
        std::shared_ptr<ImRecorder> recorder;
    };
    std::vector<Held> clients_;
};

} // namespace kit::testing
