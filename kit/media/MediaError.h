#pragma once

#include <cstdint>
#include <string>

#include "kit/net/Error.h"

// Errors of the media layer. Reading, decoding and writing failures carry the media domain; a
// stream or download that stops delivering data ends with the URL domain's time-out (-1001), as a
// stalled network request does.
namespace kit::media {

inline constexpr const char* kMediaErrorDomain = "AVFoundationErrorDomain";

enum MediaErrorCode : int64_t {
    kMediaErrorUnknown = -11800,
    kMediaErrorOperationCancelled = -11819,
    kMediaErrorCannotWrite = -11823,
    kMediaErrorFileFormatNotRecognized = -11828,
    kMediaErrorFailedToLoadMedia = -11829,
    kMediaErrorNoVideoTrack = -11832,
    kMediaErrorDecodeFailed = -11821,
    kMediaErrorEncodeFailed = -11834,
    kMediaErrorInvalidArgument = -11838,
    kMediaErrorNotAuthorized = -11852,
    kMediaErrorNoDevice = -11814,
};

inline Error mediaError(int64_t code, std::string description)
{
    return Error{kMediaErrorDomain, code, std::move(description)};
}

inline Error timeoutError()
{
    return Error{net::kURLErrorDomain, net::kURLErrorTimedOut, "The request timed out."};
}

} // namespace kit::media
