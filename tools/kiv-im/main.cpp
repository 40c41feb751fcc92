// kiv-im: a command-line IM client over kit's IM client, for trying the IM service by hand and
// in scripts.
//   kiv-im --member ID [--token TOKEN] [--sandbox URL] [--server HOST:PORT] [--domain DOMAIN]
//          [--to MEMBER | --room ID] [--send TEXT]... [--expect N] [--timeout SECONDS]
// Without --token it asks the sandbox (its loopback hook /_im/session) for a login of the member.
// Received messages are printed as "<conversation id> <sender>: <text>". With --send or --expect
// it sends, waits for N received messages and quits (status 0, or 1 on a failure or the time-out);
// otherwise it reads lines from the standard input: a text goes to the current conversation,
// "/to MEMBER" and "/room ID" switch it, "/history N" prints its latest N from the server, "/quit".

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/services/IMClient.h"

namespace {

// Returns the exit status for a bad command line, so that main can leave with "return usage()".
int usage()
{
    std::fprintf(stderr, "usage: kiv-im --member ID [--token TOKEN] [--sandbox URL] [--server HOST:PORT] [--domain DOMAIN]\n"
                         "              [--to MEMBER | --room ID] [--send TEXT]... [--expect N] [--timeout SECONDS]\n");
    return 2;
}

// POST of a form to a loopback http:// address; the answer's body, or none.
std::optional<std::string> post(const std::string& base, const std::string& path, const std::string& form)
{
    // Plain http is the one scheme spoken here; anything else gives none before a socket is
    // opened.
    if (base.rfind("http://", 0) != 0)
        return std::nullopt;
    std::string hostPort = base.substr(7);
    if (auto slash = hostPort.find('/'); slash != std::string::npos)
        hostPort.resize(slash);
    const auto colon = hostPort.rfind(':');
    const std::string host = colon == std::string::npos ? hostPort : hostPort.substr(0, colon);
    // Without a colon the port is 80, the default for http.
    const int port = colon == std::string::npos ? 80 : std::atoi(hostPort.c_str() + colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return std::nullopt;
    // Just the first address found is tried.
    int fd = ::socket(found->ai_family, found->ai_socktype, 0);
    const bool connected = fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    // Freed after connect and not before, because connect reads the address out of this list.
    freeaddrinfo(found);
    if (!connected) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    // "Connection: close" asks the server to hang up after its answer, which is what ends the
    // reading loop below; the length of the answer is never parsed.
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: " + hostPort +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(form.size()) + "\r\nConnection: close\r\n\r\n" + form;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // The blank line ends the headers, and its four characters are skipped. The status line goes
    // with them, so the caller judges the answer by its body.
    const auto body = answer.find("\r\n\r\n");
    if (body == std::string::npos)
        return std::nullopt;
    return answer.substr(body + 4);
}

// Prints what arrives and counts it. Messages go to the standard output and connection news to the
// standard error, so a script can read the messages alone.
class Printer final : public kit::IMClientDelegate {
public:
    void imClientPaused(kit::IMClient&) override { std::fprintf(stderr, "kiv-im: connection lost, resuming\n"); }
    void imClientResumed(kit::IMClient&) override { std::fprintf(stderr, "kiv-im: resumed\n"); }
    void didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>& conversation,
                                const std::shared_ptr<kit::IMTextMessage>& message) override
    {
        std::printf("%s %s: %s\n", conversation->conversationId().c_str(), message->clientId().c_str(), message->text().c_str());
        // Output to a pipe is held back in a buffer; flushing lets a reader see each message as it
        // comes.
        std::fflush(stdout);
        // Counted before the callback, which compares this number with the one expected.
        ++received;
        if (onReceive)
            onReceive();
    }
    int received = 0;
    // Empty when lines are read from the input; in a scripted run main sets it to the check for
    // being done.
    std::function<void()> onReceive;
};

// Holds the client, the current conversation and the exit status. Its callbacks capture this
// object by pointer, so it must outlive them; main keeps it until the run loop has finished.
struct Tool {
    std::shared_ptr<kit::IMClient> client;
    // Null until switchTo has found or created a conversation, so users must check it first.
    std::shared_ptr<kit::IMConversation> current;
    std::shared_ptr<Printer> printer = std::make_shared<Printer>();
    int status = 0;

    // Reports and records the failure but does not stop the run loop; callers that cannot go on do
    // that themselves. The status stays 1 even if later steps succeed.
    void fail(const std::string& what, const std::optional<kit::Error>& error)
    {
        std::fprintf(stderr, "kiv-im: %s%s%s\n", what.c_str(), error ? ": " : "", error ? error->description.c_str() : "");
        status = 1;
    }

    // Makes a conversation current and then calls the continuation: at once for a member, after a
    // successful join for a room. On failure the continuation is not called and the run loop
    // stops.
    void switchTo(const std::string& peer, bool room, std::function<void()> then)
    {
        auto done = [this, room, then = std::move(then)](std::shared_ptr<kit::IMConversation> conversation, std::optional<kit::Error> error) {
            if (!conversation) {
                fail("no such conversation", error);
                return kit::RunLoop::main().stop();
            }
            current = conversation;
            if (!room)
                return then();
            current->joinWithCallback([this, then](bool ok, std::optional<kit::Error> error) {
                if (!ok) {
                    fail("could not join the room", error);
                    return kit::RunLoop::main().stop();
                }
                then();
            });
        };
        // A room must already exist and is looked up by its id, while a conversation with a member
        // is asked for by its list of peers.
        if (room)
            client->conversationForId(peer, done);
        else
            client->createConversation("", {peer}, kit::Json::object(), kit::IMConversationOptions{true, false}, done);
    }

    // The continuation gets the outcome in every case, also when there is no conversation to send
    // to.
    void send(std::string text, std::function<void(bool)> then)
    {
        if (!current) {
            std::fprintf(stderr, "kiv-im: no conversation yet (/to MEMBER or /room ID)\n");
            return then(false);
        }
        // The attributes depend on the kind of conversation; one that is not transient also
        // carries the sender's id, as a number and not as text.
        kit::Json attributes = current->transient() ? kit::Json{{"category", 1}} : kit::Json{{"type", 0}};
        if (!current->transient())
            attributes["userid_from"] = std::atoll(client->clientId().c_str());
        auto message = kit::IMTextMessage::create(std::move(text), attributes);
        current->sendMessage(message, [this, then](bool ok, std::optional<kit::Error> error) {
            if (!ok)
                fail("not sent", error);
            then(ok);
        });
    }

    void command(const std::string& line)
    {
        if (line == "/quit")
            return kit::RunLoop::main().stop();
        // The prefix includes the space, so "/to 42" gives the peer "42", while a bare "/to" is
        // not a command and is sent as text.
        if (line.rfind("/to ", 0) == 0)
            return switchTo(line.substr(4), false, [] {});
        if (line.rfind("/room ", 0) == 0)
            return switchTo(line.substr(6), true, [] {});
        // Without a conversation this falls through to send, which then prints the hint on how to
        // choose one.
        if (line.rfind("/history ", 0) == 0 && current) {
            current->queryMessagesFromServerWithLimit(static_cast<size_t>(std::atoi(line.c_str() + 9)),
                                                      [](std::optional<kit::IMConversation::Messages> messages, std::optional<kit::Error> error) {
                                                          if (!messages) {
                                                              std::fprintf(stderr, "kiv-im: no history: %s\n", error ? error->description.c_str() : "");
                                                              return;
                                                          }
                                                          for (const auto& m : *messages)
                                                              std::printf("  %s: %s\n", m->clientId().c_str(), m->text().c_str());
                                                          std::fflush(stdout);
                                                      });
            return;
        }
        // Whatever matched no command is a message, even if it starts with a slash; empty lines
        // are ignored.
        if (!line.empty())
            send(line, [](bool) {});
    }
};

} // namespace

// Reads the options, gets a token, then opens the client and leaves the rest to callbacks on the
// main run loop. Exit status 2 stands for unusable arguments and 1 for a failure later on.
int main(int argc, char** argv)
{
    std::string member, token, sandboxUrl = "http://127.0.0.1:8080", server = "127.0.0.1:5222", domain = "kiv.test", to, roomId;
    std::vector<std::string> sends;
    // Negative means not given. "--expect 0" is therefore still a scripted run, although it waits
    // for no message.
    int expect = -1;
    double timeout = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so a last argument without one is an error whatever its name.
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (arg == "--member")
            member = value;
        else if (arg == "--token")
            token = value;
        else if (arg == "--sandbox")
            sandboxUrl = value;
        else if (arg == "--server")
            server = value;
        else if (arg == "--domain")
            domain = value;
        else if (arg == "--to")
            to = value;
        else if (arg == "--room")
            roomId = value;
        else if (arg == "--send")
            sends.push_back(value);
        else if (arg == "--expect")
            expect = std::atoi(value.c_str());
        else if (arg == "--timeout")
            timeout = std::atof(value.c_str());
        else
            return usage();
    }
    // The member is required, and a member and a room cannot both be the first conversation.
    if (member.empty() || (!to.empty() && !roomId.empty()))
        return usage();
    auto settings = kit::parseIMServer(server, domain);
    if (!settings) {
        std::fprintf(stderr, "kiv-im: %s is not HOST or HOST:PORT\n", server.c_str());
        return 2;
    }
    if (token.empty()) {
        auto answer = post(sandboxUrl, "/_im/session", "member=" + member);
        // No answer and an answer that does not parse both become a null value, so the one check
        // below covers them.
        kit::Json parsed = answer ? kit::json::parse(*answer).value_or(kit::Json()) : kit::Json();
        if (!parsed.is_object() || !parsed.contains("token")) {
            std::fprintf(stderr, "kiv-im: the sandbox at %s gave no login for %s\n", sandboxUrl.c_str(), member.c_str());
            return 1;
        }
        token = parsed["token"].get<std::string>();
    }
    // Its own store, so that it never shares a member's store with the program.
    char pattern[] = "/tmp/kiv-im-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, which is why the pattern is a writable
    // array.
    if (!::mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    // Set before the service and the client are first used, so that their files go to the new
    // directory.
    kit::files::setHome(home);
    kit::RunLoop::main();
    kit::IMService::shared().useServer(*settings);

    Tool tool;
    tool.client = kit::IMClient::create(member);
    tool.client->setDelegate(tool.printer);
    // The token is captured by value, so the provider does not depend on the variable in main.
    tool.client->setCredentialProvider([token](const std::string&) { return std::optional<std::string>(token); });
    const bool scripted = !sends.empty() || expect >= 0;
    bool reading = false;

    // Called after the last send and on each message received, since either may come last. With
    // --send alone, expect is -1 and the number needed becomes max(-1, 0) = 0.
    auto finishIfDone = [&] {
        if (scripted && tool.printer->received >= std::max(expect, 0) && sends.empty())
            kit::RunLoop::main().stop();
    };
    // Sends one after the other, then waits for what is expected.
    std::function<void()> sendNext = [&] {
        if (sends.empty())
            return finishIfDone();
        std::string text = sends.front();
        // Taken off the list before sending, so the next round starts with the following text and
        // an empty list ends the chain.
        sends.erase(sends.begin());
        // The next text waits for the outcome of this one, which keeps the order; a failure stops
        // the run with the rest unsent.
        tool.send(text, [&](bool ok) {
            if (!ok)
                return kit::RunLoop::main().stop();
            sendNext();
        });
    };
    tool.client->openWithCallback([&](bool ok, std::optional<kit::Error> error) {
        if (!ok) {
            tool.fail("could not open", error);
            return kit::RunLoop::main().stop();
        }
        std::fprintf(stderr, "kiv-im: %s open\n", member.c_str());
        auto afterSwitch = [&] {
            if (!scripted) {
                reading = true;
                // Reading blocks, so it has a thread of its own. Each line is handed to the main
                // queue as a copy, which keeps the tool's state on one thread and lets the reader
                // reuse its string.
                std::thread([&tool] {
                    std::string line;
                    while (std::getline(std::cin, line))
                        kit::dispatch::main([&tool, line] { tool.command(line); });
                    // Posted when the input ends, so a closed pipe quits the tool as "/quit" does.
                    kit::dispatch::main([] { kit::RunLoop::main().stop(); });
                }).detach();
                return;
            }
            sendNext();
        };
        // With neither given, an interactive run starts without a conversation and waits for "/to"
        // or "/room".
        if (!to.empty() || !roomId.empty())
            tool.switchTo(to.empty() ? roomId : to, !roomId.empty(), afterSwitch);
        else
            afterSwitch();
    });
    if (scripted) {
        // Started before the loop runs, so the limit covers opening and joining as well as the
        // wait for messages. Interactive runs have no limit.
        kit::dispatch::after(timeout, [&] {
            std::fprintf(stderr, "kiv-im: timed out after %g s\n", timeout);
            tool.status = 1;
            kit::RunLoop::main().stop();
        });
        // A message received may be the last one waited for.
        tool.printer->onReceive = finishIfDone;
    }
    kit::RunLoop::main().run();
    (void)reading;
    // The loop can stop without a recorded failure and still be short of messages: with --expect 3
    // and 2 received the status becomes 1. A failure already recorded is kept.
    const int status = tool.status == 0 && scripted && tool.printer->received < std::max(expect, 0) ? 1 : tool.status;
    tool.client->closeWithCallback(nullptr);
    // Lets the work queued by the close run while the client and the tool still exist.
    kit::RunLoop::main().runUntilIdle();
    // The client is let go before the directory holding its store is removed.
    tool.client.reset();
    kit::files::remove(home);
    return status;
}
