// The program's end with IM clients open on the sandbox's real server, one of them in a room and
// one with a send under way: the end closes every client and joins their connections' thread, so
// nothing of the IM side runs when the pool and the sandbox go. In a process of its own (the end
// comes once).
#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/KivShell.h"
#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/services/IMClient.h"
#include "sandbox/ImService.h"
#include "sandbox/InProcess.h"
#include "sandbox/Store.h"

namespace {

// The names of this process's threads.
std::vector<std::string> threadNames()
{
    std::vector<std::string> names;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return names;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        auto comm = kit::files::read(std::string("/proc/self/task/") + entry->d_name + "/comm");
        if (comm)
            names.push_back(comm->substr(0, comm->find('\n')));
    }
    ::closedir(tasks);
    return names;
}

size_t imThreads()
{
    size_t count = 0;
    for (const auto& name : threadNames())
        count += name == "kiv-im" ? 1 : 0;
    return count;
}

} // namespace

TEST(QuitWithImTest, TheEndClosesTheOpenClientsAndJoinsTheirThread)
{
    char folder[] = "/tmp/kiv-end-im-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    kit::files::setHome(folder);
    kit::Clock::useReal();
    sandbox::InProcess::Options options;
    options.im = true;
    sandbox::InProcess sandbox(options);
    auto& im = sandbox.server().im()->server();
    kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
    kit::IMService::shared().setStoreFolder(kit::files::join(folder, "im"));

    std::vector<std::shared_ptr<kit::IMClient>> clients;
    for (const char* member : {"10001", "10002"}) {
        const std::string token = sandbox.server().store().createSession(std::stoll(member));
        auto client = kit::IMClient::create(member);
        client->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
        bool opened = false;
        client->openWithCallback([&](bool ok, std::optional<kit::Error>) { opened = ok; });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return opened; }, 30));
        clients.push_back(client);
    }
    std::shared_ptr<kit::IMConversation> room;
    clients[0]->conversationForId("conv9001", [&](std::shared_ptr<kit::IMConversation> found, std::optional<kit::Error>) {
        room = std::move(found);
    });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return room != nullptr; }, 30));
    bool joined = false;
    room->joinWithCallback([&](bool ok, std::optional<kit::Error>) { joined = ok; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return joined; }, 30));
    EXPECT_EQ(imThreads(), 1u) << "one thread for every connection";

    // A send left under way when the end comes: it completes (sent or failed), never hangs.
    std::optional<bool> sent;
    room->sendMessage(kit::IMTextMessage::create("{\"content\":\"bye\"}", kit::Json{{"category", 1}}),
                      [&](bool ok, std::optional<kit::Error>) { sent = ok; });

    EXPECT_TRUE(endBackgroundWork(60)) << "every background thread is joined";
    EXPECT_EQ(imThreads(), 0u) << "the connections' thread was joined";
    for (const auto& client : clients)
        EXPECT_EQ(client->status(), kit::IMClientStatus::closed);
    EXPECT_TRUE(sent.has_value()) << "the send under way was completed";
    EXPECT_TRUE(kit::IMService::shared().openClients("10001").empty());
    clients.clear();
    room.reset();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(imThreads(), 0u) << "releasing the closed clients starts nothing again";
    kit::files::remove(folder);
}
