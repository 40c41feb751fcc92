#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kit/base/Json.h"
#include "sandbox/Im.h"

namespace sandbox {

class Store;

// The sandbox's IM side around its server (ImServer): the login table kept by the store's
// sessions, a room per live room record (its host the owner), the seeded conversations of
// data/im.json, the service account's audience counts (category 7, every 10 s) and live ends
// (category 9), and a seeded audience that posts lines and gifts every 2-8 s when switched on.
class ImService final {
public:
    // `deliveries`: the sample chats' unread lines wait for the member's login (offline store);
    // `answers`: the sample peers answer a member's private text after 1-2 s (setAnswers).
    ImService(Store& store, ImOptions options, bool audience, bool deliveries = false, bool answers = false);
    ~ImService(); // stops

    bool start();
    void stop();
    std::string error() const { return server_.error(); }
    ImServer& server() { return server_; }

    // Whether the sample peers of data/im.json answer a member's private text, 1-2 s later, with
    // the next of its "answers" (sent as the peer, as /_im/send does). The customer-service account
    // of the client configuration answers either way, with the next of "serviceAnswers". Prosody
    // only.
    bool setAnswers(bool on);
    // Kills the server at once, as a crash does (a fault), and starts it again: its data is on
    // disk; what its modules only hold in memory (the sample peers' answers, and which answer
    // comes next) is told again.
    void killServer();
    bool startServerAgain();
    // Ends a live room's broadcast on the IM side: category 9 from the service account.
    bool endLive(const std::string& conversationId);
    // The member record ({"userId","userName","icon"}) of a member id; an empty member when unknown.
    kit::Json memberRecord(int64_t userId) const;
    // Five members chat in every live room on kit::Clock, the program's clock (a tour's timeline,
    // where the seeded audience's random times are off): the script of data/liveChat.json, from
    // its start. A step {"rest": seconds} rests the hosts of the rooms on air for that long
    // instead (their "resting" is set: /room/solveQueue refuses questions with 1203 meanwhile).
    // Needs the program's main loop; the lines go out on the background pool.
    void startChatTimeline();

private:
    void makeRooms();
    void seed();
    void runAudience();
    void sayTimelineLine(size_t index);
    // The rest of the script's step `index` in seconds; 0 for a line.
    double timelineRest(size_t index) const;
    void restHosts(bool resting);

    Store& store_;
    ImServer server_;
    bool audience_ = false;
    bool deliveries_ = false;
    bool answers_ = false;
    std::atomic<int64_t> nextAnswer_{1}; // the sample peers' next answer, kept across a kill
    std::thread audienceThread_;
    std::thread bansThread_; // lifts the bans whose time is over (ImServer::keepBans), every second
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // Cleared when the service stops: timeline steps still scheduled then do nothing.
    std::shared_ptr<std::atomic<bool>> timelineAlive_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace sandbox
