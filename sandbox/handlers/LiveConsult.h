#pragma once

#include <cstdint>
#include <string>

#include "kit/base/Json.h"

namespace sandbox {

class ImService;
class Store;

// The host's side of a consultation on the IM server: from begin until end, every dialog line
// (category 2) that the asker says in the room is answered by the host within seconds, a text and
// then a picture from sandbox/data/consult.json. The answering runs in the server's room module.
bool beginHostAnswers(ImService& im, Store& store, const std::string& conversation, int64_t hostId, int64_t askerId);
void endHostAnswers(ImService& im, const std::string& conversation);

// The question `member` asks when a test makes it the asker: its own question in `queue`, else
// `stock`.
std::string askerQuestion(const kit::Json& queue, int64_t member, const std::string& stock);
// The stock question of consult.json.
std::string stockQuestion(Store& store);

} // namespace sandbox
