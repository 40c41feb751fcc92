#include "Util/IM/XQChatManager.h"

#include <charconv>
#include <future>

#include "Util/IM/XQChatConversListModel.h"
#include "Util/IM/XQChatMessageModel.h"
#include "api/users/ATUsersModel.h"
#include "api/users/ATUsersMyFacade.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/Application.h"

namespace {
constexpr double kRetrySeconds = 3.0;
constexpr const char* kTerminateNotification = "UIApplicationWillTerminateNotification";

std::mutex gManagerMutex;
std::shared_ptr<XQChatManager> gManager;

std::string loggedInUserId()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    return user ? user->userId : std::string();
}

std::shared_ptr<kit::IMClient> makeClient(const std::string& clientId)
{
    auto client = kit::IMClient::create(clientId);
    client->setCredentialProvider(XQChatManager::loginTokenProvider());
    return client;
}
} // namespace

// --- Stored forms ---------------------------------------------------------------------------------

kit::Json XQArchiveIMMessage(const kit::IMTextMessage& message)
{
    kit::Json out = kit::Json::object();
    out["text"] = message.text();
    out["attributes"] = message.attributes();
    out["messageId"] = message.messageId();
    out["conversationId"] = message.conversationId();
    out["clientId"] = message.clientId();
    out["sendTimestamp"] = message.sendTimestamp();
    out["status"] = static_cast<int>(message.status());
    out["own"] = message.isOwn();
    return out;
}

std::shared_ptr<kit::IMTextMessage> XQUnarchiveIMMessage(const kit::Json& a)
{
    if (!a.is_object() || !a.contains("messageId") || !a["messageId"].is_string())
        return nullptr;
    auto text = [&](const char* key) { return a.contains(key) && a[key].is_string() ? a[key].get<std::string>() : std::string(); };
    kit::Json attributes = a.contains("attributes") && a["attributes"].is_object() ? a["attributes"] : kit::Json(nullptr);
    auto message = kit::IMTextMessage::create(text("text"), attributes);
    message->setMessageId(text("messageId"));
    int64_t ts = a.contains("sendTimestamp") && a["sendTimestamp"].is_number_integer() ? a["sendTimestamp"].get<int64_t>() : 0;
    int status = a.contains("status") && a["status"].is_number_integer() ? a["status"].get<int>() : 0;
    if (status < 0 || status > static_cast<int>(kit::IMMessageStatus::received))
        status = 0;
    bool own = a.contains("own") && a["own"].is_boolean() && a["own"].get<bool>();
    message->setDelivery(text("conversationId"), text("clientId"), ts, static_cast<kit::IMMessageStatus>(status), own);
    return message;
}

kit::Json XQChatConversCacheModel::archive() const
{
    kit::Json out = kit::Json::object();
    out["convers"] = convers;
    out["lastMessage"] = lastMessage ? XQArchiveIMMessage(*lastMessage) : kit::Json(nullptr);
    out["unread"] = unread;
    return out;
}

std::optional<XQChatConversCacheModel> XQChatConversCacheModel::unarchive(const kit::Json& a)
{
    if (!a.is_object() || !a.contains("convers") || !a["convers"].is_object())
        return std::nullopt;
    XQChatConversCacheModel row;
    row.convers = a["convers"];
    if (a.contains("lastMessage"))
        row.lastMessage = XQUnarchiveIMMessage(a["lastMessage"]);
    row.unread = a.contains("unread") && a["unread"].is_number_integer() ? a["unread"].get<int32_t>() : 0;
    return row;
}

// --- Manager --------------------------------------------------------------------------------------

XQChatManager& XQChatManager::sharedInstance()
{
    std::lock_guard lock(gManagerMutex);
    if (!gManager)
        gManager = std::make_shared<XQChatManager>(makeClient(loggedInUserId()));
    return *gManager;
}

void XQChatManager::resetForTesting()
{
    std::shared_ptr<XQChatManager> old;
    {
        std::lock_guard lock(gManagerMutex);
        old.swap(gManager);
    }
    if (old) {
        old->waitForCache();
        ++old->linkGeneration_;
        old->defaultClient_->setDelegate({});
        old->defaultClient_->closeWithCallback([](bool, std::optional<kit::Error>) {});
    }
}

kit::IMClient::CredentialProvider XQChatManager::loginTokenProvider()
{
    return [](const std::string& clientId) -> std::optional<std::string> {
        auto user = KQUserManager::sharedInstance().loginUser();
        if (clientId.empty() || !user || user->userId != clientId || user->token.empty())
            return std::nullopt; // nobody (or somebody else) logged in: the open is refused
        return user->token;
    };
}

XQChatManager::XQChatManager(std::shared_ptr<kit::IMClient> client)
    : defaultClient_(std::move(client)), cacheQueue_(std::make_unique<kit::dispatch::SerialQueue>("XQChatManager.cache"))
{
    loadCache(defaultClient_->clientId());
    auto& center = kit::NotificationCenter::defaultCenter();
    for (const char* name : {kit::kApplicationWillResignActiveNotification, kTerminateNotification})
        observers_.push_back(center.addObserver(name, [this](const kit::Notification&) { saveCache(); }));
    // A login that ended (a logout, an expired login) ends the link: the client would otherwise
    // go on trying without a login.
    observers_.push_back(KQUserManager::observeSessionEnd([this] {
        const auto status = defaultClient_->status();
        if (status == kit::IMClientStatus::opening || status == kit::IMClientStatus::opened ||
            status == kit::IMClientStatus::paused || status == kit::IMClientStatus::resuming)
            closeLink();
        else
            ++linkGeneration_; // a retry pending is void
    }));
}

XQChatManager::~XQChatManager()
{
    observers_.clear();
    cacheQueue_.reset(); // finishes the queued changes
}

void XQChatManager::setDefaultClient(std::shared_ptr<kit::IMClient> client)
{
    if (client)
        defaultClient_ = std::move(client);
}

void XQChatManager::openLink()
{
    if (closing_) {
        openAfterClose_ = true; // opened once the close has completed
        return;
    }
    if (openLinkSucceed_)
        return;
    open(linkGeneration_);
}

void XQChatManager::open(uint64_t generation)
{
    std::weak_ptr<XQChatManager> weak = weak_from_this();
    auto client = defaultClient_;
    client->openWithCallback([weak, generation, client](bool ok, std::optional<kit::Error> error) {
        auto self = weak.lock();
        if (!self || self->linkGeneration_ != generation || self->defaultClient_ != client)
            return; // closed, or replaced, meanwhile
        if (ok) {
            self->openLinkSucceed_ = true;
            return;
        }
        if (error && error->code == kit::IMClient::errorLoginRefused) {
            self->checkLoginThenOpen(generation);
            return;
        }
        self->openAgainLater(generation);
    });
}

void XQChatManager::openAgainLater(uint64_t generation)
{
    std::weak_ptr<XQChatManager> weak = weak_from_this();
    kit::dispatch::after(kRetrySeconds, [weak, generation] {
        auto self = weak.lock();
        if (self && self->linkGeneration_ == generation && !self->closing_)
            self->openLink();
    });
}

void XQChatManager::linkLoginRefused()
{
    openLinkSucceed_ = false;
    checkLoginThenOpen(linkGeneration_);
}

void XQChatManager::checkLoginThenOpen(uint64_t generation)
{
    const std::string member = defaultClient_->clientId();
    if (member.empty() || loggedInUserId() != member)
        return; // nobody's login to offer: the link stays closed until the next login opens it
    std::weak_ptr<XQChatManager> weak = weak_from_this();
    // An ended login answers 700 here, which the request client handles for the whole program.
    ATUsersMyFacade().myCompletion([weak, generation, member](std::shared_ptr<ATUsersMyResult>, std::optional<kit::Error>,
                                                             kit::LazyJson) {
        auto self = weak.lock();
        if (!self || self->linkGeneration_ != generation || loggedInUserId() != member)
            return;
        self->openAgainLater(generation);
    });
}

void XQChatManager::closeLink()
{
    ++linkGeneration_; // cancels a pending retry and voids an open in flight
    closing_ = true;
    openAfterClose_ = false;
    std::weak_ptr<XQChatManager> weak = weak_from_this();
    auto client = defaultClient_;
    client->closeWithCallback([weak, client](bool, std::optional<kit::Error>) {
        auto self = weak.lock();
        if (!self || self->defaultClient_ != client)
            return;
        self->closing_ = false;
        self->openLinkSucceed_ = false;
        if (self->openAfterClose_) {
            self->openAfterClose_ = false;
            self->open(self->linkGeneration_);
        }
    });
}

void XQChatManager::resetLink()
{
    closeLink();
    openAfterClose_ = true;
}

void XQChatManager::resetDefaultClient()
{
    const std::string userId = loggedInUserId();
    if (userId.empty())
        return;
    auto old = defaultClient_;
    ++linkGeneration_;
    old->setDelegate({});
    old->closeWithCallback([](bool, std::optional<kit::Error>) {});
    defaultClient_ = makeClient(userId);
    loadCache(userId);
    openLinkSucceed_ = false;
    closing_ = false;
    openAfterClose_ = false;
}

void XQChatManager::createConversationWithTargetUser(
    int64_t targetUserId,
    std::function<void(std::shared_ptr<kit::IMConversation> conversation, std::optional<kit::Error> error)> finished)
{
    if (targetUserId < 1) {
        finished(nullptr, kit::Error{kit::kIMErrorDomain, kit::IMClient::errorInvalidClientId, "no member"});
        return;
    }
    defaultClient_->createConversation("", {std::to_string(targetUserId)}, kit::Json::object(), {.unique = true},
                                       std::move(finished));
}

bool XQChatManager::isCreatedByMyself(const std::string& userId) const
{
    return userId == defaultClient_->clientId();
}

// --- Cache ----------------------------------------------------------------------------------------

std::string XQChatManager::cacheName(const std::string& clientId)
{
    return "XQChatConversation_" + clientId;
}

const std::string& XQChatManager::cacheRecordName() const
{
    std::lock_guard lock(cacheMutex_);
    return cache_->specialFileName();
}

void XQChatManager::loadCache(const std::string& clientId)
{
    waitForCache(); // the previous member's changes land in the previous member's record
    auto record = RZAutoCodingWarp::readFromFileName(cacheName(clientId));
    std::lock_guard lock(cacheMutex_);
    cache_ = std::move(record);
}

void XQChatManager::onCacheQueue(std::function<void()> task)
{
    cacheQueue_->async(std::move(task));
}

void XQChatManager::waitForCache()
{
    if (!cacheQueue_)
        return;
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    cacheQueue_->async([done] { done->set_value(); });
    future.wait();
}

void XQChatManager::saveLocked()
{
    cache_->save();
}

void XQChatManager::saveCache()
{
    std::lock_guard lock(cacheMutex_);
    saveLocked();
}

namespace {
std::optional<XQChatConversCacheModel> rowIn(RZAutoCodingWarp& record, const std::string& id)
{
    auto it = record.modelDict().find(id);
    if (it == record.modelDict().end() || !it->second.json())
        return std::nullopt;
    return XQChatConversCacheModel::unarchive(*it->second.json());
}
} // namespace

void XQChatManager::newMessageReceive(const std::shared_ptr<kit::IMConversation>& conversation,
                                      const std::shared_ptr<kit::IMTextMessage>& message)
{
    if (!conversation || !message || conversation->conversationId().empty())
        return;
    const std::string id = conversation->conversationId();
    kit::Json keyed = conversation->keyedConversation();
    onCacheQueue([this, id, keyed = std::move(keyed), message] {
        std::lock_guard lock(cacheMutex_);
        auto row = rowIn(*cache_, id);
        if (row) {
            row->convers = keyed;
            row->lastMessage = message;
            row->unread += 1;
        } else {
            row = XQChatConversCacheModel(keyed, message);
        }
        cache_->modelDict()[id] = kit::Object(row->archive());
        saveLocked();
    });
}

void XQChatManager::updateLastMessage(const std::shared_ptr<kit::IMConversation>& conversation,
                                      const std::shared_ptr<kit::IMTextMessage>& message)
{
    if (!conversation || !message || conversation->conversationId().empty())
        return;
    const std::string id = conversation->conversationId();
    kit::Json keyed = conversation->keyedConversation();
    onCacheQueue([this, id, keyed = std::move(keyed), message] {
        std::lock_guard lock(cacheMutex_);
        auto row = rowIn(*cache_, id);
        if (row) {
            row->lastMessage = message;
        } else {
            row = XQChatConversCacheModel(keyed, message);
            row->unread = 0;
        }
        cache_->modelDict()[id] = kit::Object(row->archive());
        saveLocked();
    });
}

int XQChatManager::getConversUnreadNum(const std::string& conversationId)
{
    std::lock_guard lock(cacheMutex_);
    auto row = rowIn(*cache_, conversationId);
    if (!row)
        return 0;
    return row->unread < 0 ? 0 : (row->unread < 100 ? row->unread : 99);
}

void XQChatManager::clearConversUnread(const std::string& conversationId)
{
    onCacheQueue([this, conversationId] {
        std::lock_guard lock(cacheMutex_);
        auto row = rowIn(*cache_, conversationId);
        if (!row)
            return;
        row->unread = 0;
        cache_->modelDict()[conversationId] = kit::Object(row->archive());
        saveLocked();
    });
}

void XQChatManager::deleteConversCache(const std::string& conversationId)
{
    std::lock_guard lock(cacheMutex_);
    cache_->modelDict().erase(conversationId);
    saveLocked();
}

void XQChatManager::fetchConversCacheRows(std::function<void(std::vector<XQChatConversCacheModel> rows)> completion)
{
    onCacheQueue([this, completion = std::move(completion)] {
        std::vector<XQChatConversCacheModel> rows;
        {
            std::lock_guard lock(cacheMutex_);
            for (const auto& [id, value] : cache_->modelDict())
                if (value.json())
                    if (auto row = XQChatConversCacheModel::unarchive(*value.json()))
                        rows.push_back(std::move(*row));
        }
        if (completion)
            completion(std::move(rows));
    });
}

void XQChatManager::fetchConversCache(
    std::function<void(std::vector<std::shared_ptr<XQChatConversListModel>> rows)> completion)
{
    const std::string self = defaultClient_->clientId();
    fetchConversCacheRows([self, completion = std::move(completion)](std::vector<XQChatConversCacheModel> rows) {
        std::vector<std::shared_ptr<XQChatConversListModel>> list;
        list.reserve(rows.size());
        for (const auto& row : rows) {
            auto model = std::make_shared<XQChatConversListModel>(row.convers, self);
            if (row.lastMessage)
                model->updateLastMessage(*row.lastMessage);
            model->unread = row.unread;
            list.push_back(std::move(model));
        }
        if (completion)
            completion(std::move(list));
    });
}

// --- Private conversations and messages -------------------------------------------------------------

void XQChatManager::createConversationWithTargetUser(const ATUsersModel& targetUser, ConversationFinished finished)
{
    auto user = KQUserManager::sharedInstance().loginUser();
    if (!user || user->userId.empty() || targetUser.userId == 0) {
        kit::dispatch::main([finished] {
            if (finished)
                finished(nullptr, kit::Error{kit::kIMErrorDomain, kit::IMClient::errorNotConnected, "nobody logged in"});
        });
        return;
    }
    kit::Json attributes = kit::Json::object();
    auto text = [&](const char* key, const std::string& value) {
        if (!value.empty())
            attributes[key] = value;
    };
    attributes[chatKeyUserIdTo] = static_cast<int64_t>(targetUser.userId);
    text(chatKeyUserNameTo, targetUser.userName);
    text(chatKeyAvatarTo, targetUser.icon);
    int64_t ownId = 0;
    auto [end, ec] = std::from_chars(user->userId.data(), user->userId.data() + user->userId.size(), ownId);
    if (ec == std::errc() && end == user->userId.data() + user->userId.size())
        attributes[chatKeyUserIdFrom] = ownId;
    text(chatKeyUserNameFrom, user->userName);
    text(chatKeyAvatarFrom, user->icon);
    defaultClient_->createConversation("", {std::to_string(targetUser.userId)}, attributes,
                                       kit::IMConversationOptions{true, false},
                                       [finished](std::shared_ptr<kit::IMConversation> conversation,
                                                  std::optional<kit::Error> error) {
                                           if (finished)
                                               finished(std::move(conversation), std::move(error));
                                       });
}

void XQChatManager::sendDialog(const std::shared_ptr<kit::IMConversation>& conversation,
                               const std::shared_ptr<kit::IMTextMessage>& message,
                               std::function<void(bool, std::optional<kit::Error>)> callback)
{
    if (!conversation || !message) {
        if (callback)
            callback(false, kit::Error{kit::kIMErrorDomain, kit::IMClient::errorInvalidMessage, "no message"});
        return;
    }
    std::weak_ptr<XQChatManager> weak = weak_from_this();
    conversation->sendMessage(message, [weak, conversation, message, callback](bool ok, std::optional<kit::Error> error) {
        if (auto self = weak.lock()) {
            if (ok)
                self->updateLastMessage(conversation, message);
            else
                kit::NotificationCenter::defaultCenter().post(chatReplyFailedNotificationName, self,
                                                             kit::Json{{chatKeyUniqueId, message->messageId()}});
        }
        if (callback)
            callback(ok, std::move(error));
    });
}

void XQChatManager::fetchMessage(const std::shared_ptr<kit::IMConversation>& conversation, size_t limit,
                                 MessagesFinished finished)
{
    std::optional<std::vector<std::shared_ptr<kit::IMTextMessage>>> messages;
    if (conversation) {
        auto cached = conversation->queryMessagesFromCacheWithLimit(limit);
        if (!cached.empty())
            messages = std::move(cached);
    }
    if (finished)
        finished(std::move(messages), std::nullopt);
}

void XQChatManager::fetchHistoryMessages(const std::shared_ptr<kit::IMConversation>& conversation, size_t limit,
                                         int64_t timestamp, const std::string& beforeId, MessagesFinished finished)
{
    if (!conversation) {
        if (finished)
            finished(std::nullopt, kit::Error{kit::kIMErrorDomain, kit::IMClient::errorNotFound, "no conversation"});
        return;
    }
    conversation->queryMessagesBeforeId(beforeId, timestamp, limit,
                                        [finished](std::optional<kit::IMConversation::Messages> messages,
                                                   std::optional<kit::Error> error) {
                                            if (finished)
                                                finished(std::move(messages), std::move(error));
                                        });
}

bool XQChatManager::isBlacklistNotice(const kit::IMTextMessage& message)
{
    return XQChatMessageModel::initWithMessage(message, std::string())->type ==
           static_cast<int64_t>(XQChatMessageType::blacklistNotice);
}
