#pragma once

#include <cstdint>
#include <string>

namespace kit {

// A failure as the platform reports it: a domain, a code inside that domain and a readable text.
struct Error {
    std::string domain;
    int64_t code = 0;
    std::string description;

    const std::string& localizedDescription() const { return description; }
    bool operator==(const Error&) const = default;
};

namespace net {

// Domains of the errors the network layer produces.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
inline constexpr const char* kResponseErrorDomain = "kit.net.response";
inline constexpr const char* kJsonErrorDomain = "NSCocoaErrorDomain";

// Codes of kURLErrorDomain, the platform's values.
enum URLErrorCode : int64_t {
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorBadServerResponse = -1011,
    kURLErrorZeroByteResource = -1014,
    kURLErrorCannotDecodeContentData = -1016,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
    kURLErrorCannotWriteToFile = -3003,
};

// Code of kJsonErrorDomain for a body that is not acceptable JSON.
inline constexpr int64_t kJsonReadingError = 3840;

} // namespace net
} // namespace kit
