/*
 * Switches the host's automatic answers on and off through one "consult" control message to the IM
 * server, and picks the question for an asker chosen by a test. The begin message carries the
 * asker, the host and the answer material read from the store; the end message names just the
 * room. The caller fetches the stock question first and hands it to askerQuestion as the fallback.
 */
#include "sandbox/handlers/LiveConsult.h"

#include "sandbox/ImService.h"
#include "sandbox/Store.h"

namespace sandbox {

bool beginHostAnswers(ImService& im, Store& store, const std::string& conversation, int64_t hostId, int64_t askerId)
{
    auto doc = store.view("consult");
    kit::Json texts = kit::Json::array();
    kit::Json pictures = kit::Json::array();
    if (doc->is_object()) {
        for (const auto& text : doc->value("answers", kit::Json::array()))
            if (text.is_string())
                texts.push_back(text);
        // Entries that are not objects are skipped; a missing url becomes empty and a missing size
        // 0.
        for (const auto& picture : doc->value("pictures", kit::Json::array()))
            if (picture.is_object())
                pictures.push_back({{"url", picture.value("url", std::string())},
                                    {"width", picture.value("width", 0)},
                                    {"height", picture.value("height", 0)}});
    }
    kit::Json host = im.memberRecord(hostId);
    // The coin balance is taken out of this local copy before the record leaves as hostInfo.
    host.erase("amount");
    kit::Json answer = im.server().control({{"op", "consult"},
                                           {"room", conversation},
                                           {"asker", std::to_string(askerId)},
                                           {"host", std::to_string(hostId)},
                                           {"hostInfo", host},
                                           {"texts", texts},
                                           {"pictures", pictures}});
    // A reply that is no object, or has no "ok", counts as failure.
    return answer.is_object() && answer.value("ok", false);
}

void endHostAnswers(ImService& im, const std::string& conversation)
{
    im.server().control({{"op", "consult"}, {"room", conversation}});
}

std::string askerQuestion(const kit::Json& queue, int64_t member, const std::string& stock)
{
    // An entry with an empty question is passed over and the search goes on, so a later entry of
    // the same member can still supply one. The queue itself is left unchanged.
    if (queue.is_array())
        for (const auto& entry : queue)
            if (entry.is_object() && entry.contains("userInfo") && entry["userInfo"].is_object() &&
                entry["userInfo"].value("userId", int64_t{0}) == member && entry.value("question", std::string()) != "")
                return entry.value("question", std::string());
    return stock;
}

std::string stockQuestion(Store& store)
{
    auto doc = store.view("consult");
    const std::string fallback = "主播能帮我看看这双鞋吗？";
    return doc->is_object() ? doc->value("question", fallback) : fallback;
}

} // namespace sandbox
