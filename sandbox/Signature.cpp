/*
 * Signs parameters with the client's own code and rebuilds the forms a received dictionary may
 * have had when signed.
 */
#include "sandbox/Signature.h"

#include <algorithm>

#include "api/ATRequestSign.h"
#include "kit/base/Text.h"

namespace sandbox {

namespace {

// A decimal text that reads back to itself as a number.
std::optional<kit::Json> numberFromText(const std::string& text)
{
    // Eighteen characters always fit a signed 64-bit number, which holds any 18-digit value.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size() ||
        !std::all_of(text.begin() + start, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // "007" would become 7 and sign as a different text, so it stays a string.
    if (text.size() - start > 1 && text[start] == '0')
        return std::nullopt;
    return kit::Json(kit::longLongValue(text));
}

} // namespace

std::string requestSign(const kit::Json& params, const std::string& salt)
{
    return ATRequestSign::signWithSalt(params, salt);
}

std::vector<kit::Json> signatureCandidates(const kit::Json& receivedWithoutSign)
{
    std::vector<kit::Json> out{receivedWithoutSign};
    kit::Json numeric = receivedWithoutSign;
    bool changed = false;
    for (auto it = numeric.begin(); it != numeric.end(); ++it) {
        // Only elements of top-level lists are converted; a plain value such as "5" stays text.
        if (!it->is_array())
            continue;
        for (auto& element : *it) {
            if (!element.is_string())
                continue;
            if (auto number = numberFromText(element.get<std::string>())) {
                element = *number;
                changed = true;
            }
        }
    }
    // {"ids":["7","x"]} adds a second candidate with [7,"x"]; without a conversion it would merely
    // repeat the first.
    if (changed)
        out.push_back(std::move(numeric));
    return out;
}

} // namespace sandbox
