/*
 * Judges an HTTP answer before its body is read. The status is tested first and the content type
 * second; the first test that fails fills the error and ends the check.
 */
#include "kit/net/ResponseSerializer.h"

#include <algorithm>

namespace kit::net {

bool HTTPResponseSerializer::isAcceptableStatus(long status) const
{
    // Both ends count: with an empty list 204 passes and 304 does not.
    if (acceptableStatusCodes.empty())
        return status >= 200 && status <= 299;
    return std::find(acceptableStatusCodes.begin(), acceptableStatusCodes.end(), status) != acceptableStatusCodes.end();
}

bool HTTPResponseSerializer::isAcceptableContentType(const std::string& mimeType) const
{
    if (!acceptableContentTypes)
        return true;
    // The comparison is exact, so letter case matters; a list that is set but empty refuses every
    // type.
    return std::find(acceptableContentTypes->begin(), acceptableContentTypes->end(), mimeType) !=
           acceptableContentTypes->end();
}

bool HTTPResponseSerializer::validateResponse(const Response& response, std::optional<Error>& error) const
{
    std::string mimeType = response.mimeType();
    if (!isAcceptableStatus(response.statusCode)) {
        error = Error{kResponseSerializationErrorDomain, kURLErrorBadServerResponse,
                      "Request failed: status " + std::to_string(response.statusCode)};
        return false;
    }
    if (!isAcceptableContentType(mimeType)) {
        error = Error{kResponseSerializationErrorDomain, kURLErrorCannotDecodeContentData,
                      "Request failed: unacceptable content-type: " + mimeType};
        return false;
    }
    return true;
}

} // namespace kit::net
