/*
 * Builds live-message payload models and turns them into JSON and back. Each model lists its
 * members once in fields(), and both directions walk that list: toJson passes an EncodeVisitor
 * that writes each member into an object, and fromJson passes a DecodeVisitor that looks each one
 * up by name. Nested models go back through toJson and fromJson, except that a nested ATUsersModel
 * is written by memberJson. The templates are defined here and not in the header, so the
 * instantiation list at the end decides which payload types other files can use.
 */
#include "Util/IM/XQLiveMsgModels.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/KQUtilJson.h"
#include "kit/base/Reflection.h"

namespace {
// Converting a double outside the int64_t range is undefined behaviour, so the limits sit just
// inside it (the range ends near 9.22e18). An input of 9.3e18 gives 0, as do NaN and the
// infinities.
int64_t truncated(double value)
{
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        return 0;
    return static_cast<int64_t>(std::trunc(value));
}

// The ATUsersModel test must stay first: a user that also satisfies Model would otherwise be
// written with all its fields instead of the short memberJson form.
struct EncodeVisitor {
    kit::Json* object;
    template <class F> void operator()(const char* name, F& field)
    {
        if constexpr (std::is_same_v<F, ATUsersModel>)
            (*object)[name] = XQLiveMsg::memberJson(field);
        else if constexpr (kit::reflect::Model<F>)
            (*object)[name] = XQLiveMsg::toJson(field);
        else
            (*object)[name] = kit::reflect::archiveValue(field);
    }
};

// Members that name a field set it; the others keep their initial values.
struct DecodeVisitor {
    const kit::Json* object;
    template <class F> void operator()(const char* name, F& field)
    {
        const kit::Json* x = kit::reflect::findDecodeField(*object, name);
        // Null counts as missing: {"question": null} leaves a question at its initial " ".
        if (!x || x->is_null())
            return;
        if constexpr (kit::reflect::Model<F>) {
            // A nested value that cannot be decoded leaves this field at its initial value, and
            // the rest of the payload is still read. Since fromJson also takes text, a nested
            // model may arrive as an object or as a string holding one.
            if (auto nested = XQLiveMsg::fromJson<F>(*x))
                field = std::move(*nested);
        } else {
            kit::reflect::decodeValue(field, x);
        }
    }
};
} // namespace

XQChatImageModel::XQChatImageModel(std::string u, double w, double h)
    : url(std::move(u)), width(truncated(w)), height(truncated(h))
{
}

XQLiveMsgDialogModel XQLiveMsgDialogModel::initWithContent(std::string content, ATUsersModel user)
{
    XQLiveMsgDialogModel m;
    m.content = std::move(content);
    m.userInfo = std::move(user);
    m.type = 0;
    // toJson writes every field, so a text line still carries an image member, with width and
    // height 0.
    m.image = XQChatImageModel("", 0, 0);
    return m;
}

XQLiveMsgDialogModel XQLiveMsgDialogModel::initWithImage(XQChatImageModel image, ATUsersModel user)
{
    XQLiveMsgDialogModel m;
    m.image = std::move(image);
    m.userInfo = std::move(user);
    m.type = 1;
    return m;
}

XQLiveMsgGiftModel XQLiveMsgGiftModel::initWithGift(ATGiftModel gift, int64_t type, ATUsersModel user, int64_t continueNum)
{
    XQLiveMsgGiftModel m;
    m.gift = std::move(gift);
    m.type = type;
    m.userInfo = std::move(user);
    m.continueHitNumber = continueNum;
    return m;
}

XQLiveMsgEnterConsultingModel XQLiveMsgEnterConsultingModel::initWithQuestion(std::string question, ATUsersModel user,
                                                                              int64_t solveId)
{
    XQLiveMsgEnterConsultingModel m;
    m.question = std::move(question);
    m.userInfo = std::move(user);
    m.solveId = solveId;
    return m;
}

XQLiveMsgEnterConsultingModel XQLiveMsgEnterConsultingModel::initWithSolve(const ATSolveModel& solve)
{
    return initWithQuestion(solve.question, solve.userInfo, solve.solveId);
}

// type comes before solveId here, although the struct declares them the other way round. Both are
// int64_t, so the compiler does not notice swapped arguments.
XQLiveMsgCloseConsultingModel XQLiveMsgCloseConsultingModel::initWithType(int64_t type, int64_t solveId, ATUsersModel user)
{
    XQLiveMsgCloseConsultingModel m;
    m.type = type;
    m.solveId = solveId;
    m.userInfo = std::move(user);
    return m;
}

XQLiveMsgAudienceInOutModel XQLiveMsgAudienceInOutModel::initWithType(int64_t type, ATUsersModel user)
{
    XQLiveMsgAudienceInOutModel m;
    m.type = type;
    m.userInfo = std::move(user);
    return m;
}

XQLiveMsgEnterInteractPoolModel XQLiveMsgEnterInteractPoolModel::initWithQuestion(std::string question, ATUsersModel user,
                                                                                  int64_t queueId, int64_t xqllar)
{
    XQLiveMsgEnterInteractPoolModel m;
    m.question = std::move(question);
    m.userInfo = std::move(user);
    m.queueId = queueId;
    m.xqllar = xqllar;
    return m;
}

XQLiveMsgAppendXqllarModel XQLiveMsgAppendXqllarModel::initWithQueueId(int64_t queueId, int64_t totalXqllar, ATUsersModel user)
{
    XQLiveMsgAppendXqllarModel m;
    m.queueId = queueId;
    m.totalXqllar = totalXqllar;
    m.userInfo = std::move(user);
    return m;
}

namespace XQLiveMsg {

// The members are picked by hand and not through fields(), so a field added to ATUsersModel is not
// sent with a message until it is added here.
kit::Json memberJson(const ATUsersModel& user)
{
    kit::Json out = kit::Json::object();
    out["userId"] = user.userId;
    out["userName"] = user.userName;
    out["icon"] = user.icon;
    out["group"] = kit::reflect::archiveValue(user.group);
    return out;
}

template <class Payload> kit::Json toJson(const Payload& payload)
{
    kit::Json out = kit::Json::object();
    EncodeVisitor visitor{&out};
    // fields() is not const because DecodeVisitor writes through the same list. EncodeVisitor only
    // reads, so the payload is left unchanged.
    const_cast<Payload&>(payload).fields(visitor);
    return out;
}

template <class Payload> std::optional<Payload> fromJson(const kit::Json& value)
{
    const kit::Json* object = &value;
    // Declared outside the branch because object may point to it until the end of the function.
    kit::Json parsed;
    if (value.is_string()) {
        auto text = KQUtil::parseStringToJson(value.get<std::string>());
        if (!text)
            return std::nullopt;
        parsed = std::move(*text);
        object = &parsed;
    }
    // Rejects arrays, numbers and the like, whether passed directly or parsed from text.
    if (!object->is_object())
        return std::nullopt;
    Payload payload{};
    // These two models are filled by decodeModel instead of DecodeVisitor. Nested users and gifts
    // take this path too, because DecodeVisitor calls fromJson for them.
    if constexpr (std::is_same_v<Payload, ATUsersModel> || std::is_same_v<Payload, ATGiftModel>) {
        kit::reflect::decodeModel(payload, *object);
    } else {
        DecodeVisitor visitor{object};
        payload.fields(visitor);
    }
    return payload;
}

// A new payload type needs its own line below; without it, calls from other files compile but fail
// to link.
#define XQ_LIVE_PAYLOAD(T)                                                                                            \
    template kit::Json toJson<T>(const T&);                                                                            \
    template std::optional<T> fromJson<T>(const kit::Json&);
XQ_LIVE_PAYLOAD(XQChatImageModel)
XQ_LIVE_PAYLOAD(XQLiveMsgDialogModel)
XQ_LIVE_PAYLOAD(XQLiveMsgGiftModel)
XQ_LIVE_PAYLOAD(XQLiveMsgEnterConsultingModel)
XQ_LIVE_PAYLOAD(XQLiveMsgCloseConsultingModel)
XQ_LIVE_PAYLOAD(XQLiveMsgAudienceInOutModel)
XQ_LIVE_PAYLOAD(XQLiveMsgAudienceNumModel)
XQ_LIVE_PAYLOAD(XQLiveMsgForbidModel)
XQ_LIVE_PAYLOAD(XQLiveMsgLiveEndModel)
XQ_LIVE_PAYLOAD(XQLiveMsgEnterInteractPoolModel)
XQ_LIVE_PAYLOAD(XQLiveMsgAppendXqllarModel)
XQ_LIVE_PAYLOAD(ATGiftModel)
XQ_LIVE_PAYLOAD(ATUsersModel)
#undef XQ_LIVE_PAYLOAD

} // namespace XQLiveMsg
