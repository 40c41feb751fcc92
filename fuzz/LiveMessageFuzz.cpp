// A received IM message as the app reads it: its attributes (the first line of the input, JSON) and
// its text (the rest). A category 1 to 11 is a live message, read by the parser into the room's
// model; none or 0 is a private message, read into a chat bubble. Nothing a member sends may crash
// them, a live payload that names a member is taken only from that member, and what the parser
// reads goes out and is read back the same.
#include "Util/IM/XQChatMessageModel.h"
#include "Util/IM/XQIMParser.h"
#include "fuzz/FuzzSupport.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"

namespace {

constexpr const char* kSender = "10002";
constexpr const char* kRoom = "room-1";

std::shared_ptr<kit::IMTextMessage> received(std::string text, kit::Json attributes)
{
    auto message = kit::IMTextMessage::create(std::move(text), std::move(attributes));
    message->setMessageId("m1");
    message->setDelivery(kRoom, kSender, 1700000000123, kit::IMMessageStatus::received, false);
    return message;
}

kit::Json payloadJson(const XQLiveAttachment& attachment)
{
    return std::visit(
        [](const auto& payload) -> kit::Json {
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>)
                return nullptr;
            else
                return XQLiveMsg::toJson(payload);
        },
        attachment);
}

// The member a payload names, when its kind names one.
std::optional<int64_t> namedMember(const XQLiveAttachment& attachment)
{
    return std::visit(
        [](const auto& payload) -> std::optional<int64_t> {
            if constexpr (requires { payload.userInfo.userId; })
                return payload.userInfo.userId;
            else
                return std::nullopt;
        },
        attachment);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kit::log::setLevel(kit::log::Level::warning); // the parser tells each message it reads at info
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0; // the server takes a line of a few kilobytes
    static XQIMParser* parser = new XQIMParser(); // its queue is never used here
    const std::string_view input = fuzz::textOf(data, size);
    const size_t newline = input.find('\n');
    auto attributes = kit::json::parse(input.substr(0, newline));
    const std::string text(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
    auto message = received(text, attributes ? std::move(*attributes) : kit::Json());

    // A private message: any attributes make a bubble of the stamped sender.
    auto bubble = XQChatMessageModel::initWithMessage(*message, "10001");
    fuzz::require(bubble && bubble->userInfo.userId == 10002, "a bubble is the stamped sender's");
    fuzz::require(!bubble->isMyself && !bubble->error, "a received bubble is nobody's own");

    auto model = parser->convertToCommonModel(*message);
    if (!model)
        return 0;
    const int category = static_cast<int>(model->category());
    fuzz::require(category >= 1 && category <= 11, "a live model has a live category");
    fuzz::require(model->messageId == "m1" && model->conversationId == kRoom, "the model keeps the message's ids");
    fuzz::require(model->time == 1700000000, "the time is the server's, in seconds");
    if (auto member = namedMember(model->attachment); member && category != 4 && category != 7 && category != 8 &&
                                                      category != 9)
        fuzz::require(*member == 10002, "a member's payload is the stamped sender's");

    // Sent again, it reads back the same.
    auto again = XQIMParser::convertToLeanCloudMessage(*model);
    fuzz::require(again != nullptr, "a model goes out");
    fuzz::require(again->messageId() == model->messageId, "a model goes out under its own id (a resend is the same line)");
    auto echo = received(again->text(), again->attributes());
    auto back = parser->convertToCommonModel(*echo);
    fuzz::require(back.has_value(), "what goes out reads back");
    fuzz::require(back->category() == model->category(), "the category survives");
    fuzz::require(payloadJson(back->attachment) == payloadJson(model->attachment), "the payload survives");
    return 0;
}
