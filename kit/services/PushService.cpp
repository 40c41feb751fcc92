/*
 * Brings JSON payloads and a stored device token to a delegate on the main run loop. Files in the
 * drop folder are listed, parsed and removed, then go through deliverRemoteNotification() like a
 * payload handed in directly. A payload that finds no delegate waits in pending_ until
 * setDelegate() posts a flush. Posted blocks and the watcher's timer hold the service weakly and
 * do nothing once it is gone, so the service must be owned by a shared_ptr, as create() and
 * shared() arrange.
 */
#include "kit/services/PushService.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

constexpr const char* kTokenFileName = "device-token";
constexpr const char* kDropFolderName = "push-inbox";
constexpr size_t kTokenBytes = 32;

std::shared_ptr<PushService>& pushServiceSlot()
{
    static std::shared_ptr<PushService> service;
    return service;
}

// Accepts just the form hexText() writes: 64 digits, letters in lower case. Anything else gives
// nullopt, and deviceToken() then makes a new token.
std::optional<std::vector<uint8_t>> tokenFromHex(const std::string& text)
{
    if (text.size() != kTokenBytes * 2)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = text[j];
            // The high digit comes first: "a7" gives 10, then 10 * 16 + 7 = 167.
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else
                return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

std::optional<Json> parsePayload(std::string_view text, std::string* error)
{
    auto value = json::parse(text);
    if (!value || !value->is_object()) {
        if (error)
            *error = "a push payload must be a JSON object";
        return std::nullopt;
    }
    return value;
}

} // namespace

std::shared_ptr<PushService> PushService::shared()
{
    auto& slot = pushServiceSlot();
    if (!slot)
        slot = create(services::defaultFolder());
    return slot;
}

void PushService::resetSharedForTesting()
{
    // Empties the slot, so the next shared() builds a new service; a caller still holding the old
    // pointer keeps the old one alive.
    pushServiceSlot().reset();
}

std::shared_ptr<PushService> PushService::create(std::string folder)
{
    return std::make_shared<PushService>(std::move(folder));
}

PushService::PushService(std::string folder)
    : folder_(std::move(folder)), dropFolder_(files::join(folder_, kDropFolderName))
{}

PushService::~PushService()
{
    stopWatchingDropFolder();
}

void PushService::setDelegate(std::weak_ptr<PushNotificationDelegate> delegate)
{
    delegate_ = std::move(delegate);
    // The flush is posted, so the delegate is not called from inside this setter. flushPending()
    // locks the delegate again when it runs, and the payloads stay queued if it has gone by then.
    if (pending_.empty())
        return;
    std::weak_ptr<PushService> weak = weak_from_this();
    RunLoop::main().post([weak] {
        if (auto self = weak.lock())
            self->flushPending();
    });
}

void PushService::registerUserNotificationSettings(unsigned types)
{
    settings_ = types;
}

void PushService::registerForRemoteNotifications()
{
    registered_ = true;
    // Fetched before the post, so the block carries its own copy of the token.
    const auto token = deviceToken();
    std::weak_ptr<PushService> weak = weak_from_this();
    RunLoop::main().post([weak, token] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate_.lock())
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(token);
    });
}

void PushService::unregisterForRemoteNotifications()
{
    registered_ = false;
}

std::vector<uint8_t> PushService::deviceToken()
{
    // Three sources are tried in order: memory, the stored file, fresh random bytes. trim()
    // matters for the second, because the file is written with a trailing newline that would fail
    // the length check in tokenFromHex().
    if (!token_.empty())
        return token_;
    const std::string path = files::join(folder_, kTokenFileName);
    if (const auto stored = files::read(path)) {
        if (auto bytes = tokenFromHex(trim(*stored))) {
            token_ = std::move(*bytes);
            return token_;
        }
    }
    std::random_device random;
    token_.resize(kTokenBytes);
    for (auto& byte : token_)
        byte = static_cast<uint8_t>(random() & 0xff);
    // A failed write is not fatal: token_ is already set, so every later call in this run returns
    // the same bytes.
    if (!files::writeAtomically(path, hexText(token_) + "\n"))
        log::warning("push: the device token could not be stored; it will change with the next run");
    return token_;
}

std::string PushService::hexText(const std::vector<uint8_t>& deviceToken)
{
    // Big-endian words printed with "%08x" read the same as the bytes in order.
    std::string text;
    text.reserve(deviceToken.size() * 2);
    // Two digits and the terminating null that snprintf() writes.
    char digits[3];
    for (uint8_t byte : deviceToken) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(byte));
        text += digits;
    }
    return text;
}

void PushService::deliverRemoteNotification(Json payload)
{
    std::weak_ptr<PushService> weak = weak_from_this();
    RunLoop::main().post([weak, payload = std::move(payload)] {
        auto self = weak.lock();
        if (!self)
            return;
        auto delegate = self->delegate_.lock();
        // A payload joins the queue whenever others are waiting, even if a delegate is set,
        // because the flush posted by setDelegate() may not have run yet and a direct call would
        // overtake them. With no delegate, flushPending() returns at once and the payload stays
        // queued.
        if (!delegate || !self->pending_.empty()) {
            self->pending_.push_back(payload);
            self->flushPending();
            return;
        }
        delegate->didReceiveRemoteNotification(payload);
    });
}

void PushService::flushPending()
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // The queue is emptied before the first call, so nothing a delegate does can change the vector
    // being walked. clear() is there because a moved-from vector has no guaranteed contents.
    auto waiting = std::move(pending_);
    pending_.clear();
    for (const auto& payload : waiting)
        delegate->didReceiveRemoteNotification(payload);
}

std::optional<Json> PushService::payloadFromArgument(std::string_view argument, std::string* error)
{
    if (argument.starts_with("@")) {
        const std::string path(argument.substr(1));
        // Checked before reading, so that an oversized file is not loaded: 65536 bytes pass, 65537
        // do not.
        if (files::fileSize(path) > static_cast<int64_t>(maxPayloadBytes)) {
            if (error)
                *error = "the push payload file is too large";
            return std::nullopt;
        }
        const auto text = files::read(path);
        if (!text) {
            if (error)
                *error = "cannot read the push payload file " + path;
            return std::nullopt;
        }
        return parsePayload(*text, error);
    }
    return parsePayload(argument, error);
}

void PushService::setDropFolder(std::string folder)
{
    dropFolder_ = std::move(folder);
}

std::vector<std::string> PushService::waitingFiles() const
{
    std::vector<std::string> names;
    for (const auto& name : files::enumerate(dropFolder_)) {
        if (!name.ends_with(".json"))
            continue;
        // Only plain files: a link could point anywhere on the machine.
        std::error_code error;
        // symlink_status() describes the link itself, where status() would follow it to its
        // target. The error_code form keeps a file that vanished after the listing from throwing;
        // it is just left out.
        const auto status = std::filesystem::symlink_status(files::join(dropFolder_, name), error);
        if (!error && std::filesystem::is_regular_file(status))
            names.push_back(name);
    }
    // Names compare character by character, so "10.json" comes before "2.json"; numbered files
    // need leading zeros to be taken in numeric order.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Json> PushService::takeFile(const std::string& name)
{
    const std::string path = files::join(dropFolder_, name);
    std::optional<Json> payload;
    // A file over the limit leaves payload empty and so ends up renamed below, just like one that
    // cannot be read or parsed.
    if (files::fileSize(path) <= static_cast<int64_t>(maxPayloadBytes)) {
        if (const auto text = files::read(path))
            payload = parsePayload(*text, nullptr);
    }
    if (payload) {
        files::remove(path);
        return payload;
    }
    // Set aside so that it is not read again; it keeps its contents for whoever dropped it.
    log::warning("push: " + name + " is not a payload (a JSON object of at most 64 KB); renamed to .bad");
    // The new name no longer ends in ".json", so waitingFiles() passes over it from now on.
    files::move(path, path + ".bad");
    return std::nullopt;
}

std::vector<Json> PushService::takeDroppedPayloads()
{
    std::vector<Json> payloads;
    for (const auto& name : waitingFiles()) {
        if (auto payload = takeFile(name))
            payloads.push_back(std::move(*payload));
    }
    return payloads;
}

std::optional<Json> PushService::takeLaunchPayload()
{
    // Damaged files met on the way are renamed and skipped. Returning at the first good one leaves
    // the later files untouched.
    for (const auto& name : waitingFiles()) {
        if (auto payload = takeFile(name))
            return payload;
    }
    return std::nullopt;
}

void PushService::watchDropFolder(double interval)
{
    // A second call replaces the running timer, so the new interval applies and two timers never
    // poll the folder together.
    stopWatchingDropFolder();
    std::weak_ptr<PushService> weak = weak_from_this();
    watcher_ = Timer::scheduled(interval, true, [weak](Timer&) {
        auto self = weak.lock();
        if (!self)
            return;
        for (auto& payload : self->takeDroppedPayloads())
            self->deliverRemoteNotification(std::move(payload));
    });
}

void PushService::stopWatchingDropFolder()
{
    if (!watcher_)
        return;
    watcher_->invalidate();
    // Cleared as well as invalidated, because isWatchingDropFolder() goes by the pointer.
    watcher_.reset();
}

} // namespace kit
