#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/net/Error.h"
#include "kit/net/HttpSession.h"

namespace kit::net {

// Domain of the serializers' own errors (the platform's response-serialization domain).
inline constexpr const char* kResponseSerializationErrorDomain = "com.alamofire.error.serialization.response";

// The HTTP client's response serializer base: it checks an answer's status code and content type
// before a subclass reads the body. An unacceptable status fails with kURLErrorBadServerResponse
// (-1011), an unacceptable content type with kURLErrorCannotDecodeContentData (-1016), both in the
// serialization domain; a status failure is reported even when the content type is also wrong.
class HTTPResponseSerializer {
public:
    virtual ~HTTPResponseSerializer() = default;

    // Empty: 200 to 299.
    std::vector<long> acceptableStatusCodes;
    // None: any content type.
    std::optional<std::vector<std::string>> acceptableContentTypes;

    bool isAcceptableStatus(long status) const;
    bool isAcceptableContentType(const std::string& mimeType) const;
    // True when the answer passes both checks; otherwise false with the error.
    bool validateResponse(const Response& response, std::optional<Error>& error) const;
};

} // namespace kit::net
