#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/room/ATGiftModel.h"
#include "api/room/ATSolveModel.h"
#include "api/users/ATUsersModel.h"
#include "kit/base/Json.h"

// The picture of a chat or live message: its address and its size in whole points.
struct XQChatImageModel {
    static constexpr const char* className = "XQChatImageModel";

    std::string url;
    int64_t width = 0;
    int64_t height = 0;

    XQChatImageModel() = default;
    // The size cut toward zero (320.7 gives 320, -3.9 gives -3); a size that is not finite or
    // lies outside the integer range gives 0.
    XQChatImageModel(std::string url, double width, double height);

    template <class Visitor> void fields(Visitor& v)
    {
        v("url", url);
        v("width", width);
        v("height", height);
    }
};

// The payloads of live-room messages. Their field names are the members of the JSON text a live
// message carries. A member travels as its id, name, avatar and groups only.

// Categories 1 and 2: a chat line.
struct XQLiveMsgDialogModel {
    static constexpr const char* className = "XQLiveMsgDialogModel";

    std::string content;
    int64_t type = 0; // 0 text, 1 picture
    XQChatImageModel image;
    ATUsersModel userInfo;

    XQLiveMsgDialogModel() = default;
    static XQLiveMsgDialogModel initWithContent(std::string content, ATUsersModel user);
    static XQLiveMsgDialogModel initWithImage(XQChatImageModel image, ATUsersModel user);

    template <class Visitor> void fields(Visitor& v)
    {
        v("content", content);
        v("type", type);
        v("image", image);
        v("userInfo", userInfo);
    }
};

// Category 3: a gift sent in the room.
struct XQLiveMsgGiftModel {
    static constexpr const char* className = "XQLiveMsgGiftModel";

    ATUsersModel userInfo;
    int64_t type = 0;
    ATGiftModel gift;
    int64_t continueHitNumber = 0;

    XQLiveMsgGiftModel() = default;
    static XQLiveMsgGiftModel initWithGift(ATGiftModel gift, int64_t type, ATUsersModel user, int64_t continueNum);
    // One member giving one gift: the type and the combo count play no part.
    bool operator==(const XQLiveMsgGiftModel& other) const
    {
        return gift.giftId == other.gift.giftId && userInfo.userId == other.userInfo.userId;
    }

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("type", type);
        v("gift", gift);
        v("continueHitNumber", continueHitNumber);
    }
};

// Category 4: the host takes up a question.
struct XQLiveMsgEnterConsultingModel {
    static constexpr const char* className = "XQLiveMsgEnterConsultingModel";

    ATUsersModel userInfo;
    std::string question = " ";
    int64_t solveId = 0;

    XQLiveMsgEnterConsultingModel() = default;
    static XQLiveMsgEnterConsultingModel initWithQuestion(std::string question, ATUsersModel user, int64_t solveId);
    static XQLiveMsgEnterConsultingModel initWithSolve(const ATSolveModel& solve);

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("question", question);
        v("solveId", solveId);
    }
};

// Category 5: a consultation ends.
struct XQLiveMsgCloseConsultingModel {
    static constexpr const char* className = "XQLiveMsgCloseConsultingModel";

    ATUsersModel userInfo;
    int64_t solveId = 0;
    int64_t type = 0;

    XQLiveMsgCloseConsultingModel() = default;
    static XQLiveMsgCloseConsultingModel initWithType(int64_t type, int64_t solveId, ATUsersModel user);

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("solveId", solveId);
        v("type", type);
    }
};

// Category 6: a viewer enters (type 1) or leaves (type 0). Sent only, never decoded.
struct XQLiveMsgAudienceInOutModel {
    static constexpr const char* className = "XQLiveMsgAudienceInOutModel";

    ATUsersModel userInfo;
    int64_t type = 0;

    XQLiveMsgAudienceInOutModel() = default;
    static XQLiveMsgAudienceInOutModel initWithType(int64_t type, ATUsersModel user);

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("type", type);
    }
};

// Category 7: the audience count.
struct XQLiveMsgAudienceNumModel {
    static constexpr const char* className = "XQLiveMsgAudienceNumModel";

    ATUsersModel userInfo;
    int64_t num = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("num", num);
    }
};

// Category 8: a member is barred from speaking.
struct XQLiveMsgForbidModel {
    static constexpr const char* className = "XQLiveMsgForbidModel";

    ATUsersModel userInfo;

    template <class Visitor> void fields(Visitor& v) { v("userInfo", userInfo); }
};

// Category 9: the broadcast has ended.
struct XQLiveMsgLiveEndModel {
    static constexpr const char* className = "XQLiveMsgLiveEndModel";

    ATUsersModel userInfo;

    template <class Visitor> void fields(Visitor& v) { v("userInfo", userInfo); }
};

// Category 10: a paid question enters the interaction pool.
struct XQLiveMsgEnterInteractPoolModel {
    static constexpr const char* className = "XQLiveMsgEnterInteractPoolModel";

    ATUsersModel userInfo;
    std::string question = " ";
    int64_t queueId = 0;
    int64_t xqllar = 0;

    XQLiveMsgEnterInteractPoolModel() = default;
    static XQLiveMsgEnterInteractPoolModel initWithQuestion(std::string question, ATUsersModel user, int64_t queueId,
                                                            int64_t xqllar);

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("question", question);
        v("queueId", queueId);
        v("xqllar", xqllar);
    }
};

// Category 11: coin is added to a queued question.
struct XQLiveMsgAppendXqllarModel {
    static constexpr const char* className = "XQLiveMsgAppendXqllarModel";

    int64_t queueId = 0;
    int64_t totalXqllar = 0;
    ATUsersModel userInfo;

    XQLiveMsgAppendXqllarModel() = default;
    static XQLiveMsgAppendXqllarModel initWithQueueId(int64_t queueId, int64_t totalXqllar, ATUsersModel user);

    template <class Visitor> void fields(Visitor& v)
    {
        v("queueId", queueId);
        v("totalXqllar", totalXqllar);
        v("userInfo", userInfo);
    }
};

namespace XQLiveMsg {
// The member as a live payload carries it: userId, userName, icon and group (never the balance,
// the phone number or the rest of the cached profile).
kit::Json memberJson(const ATUsersModel& user);
// The JSON object of a payload: every field under its name, nested models by the same rule,
// `userInfo` as memberJson.
template <class Payload> kit::Json toJson(const Payload& payload);
// The payload decoded from a JSON object (or its text): fields without a member keep their
// initial values; none when the input is not a JSON object.
template <class Payload> std::optional<Payload> fromJson(const kit::Json& value);
} // namespace XQLiveMsg
