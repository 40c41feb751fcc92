#pragma once

#include <optional>
#include <string>

// The video drafts folder: MPEG-4 files directly in Documents + "/cache/videoTemp", each named
// "<seconds since 1970 with fraction>_<random uint32>.mp4". Written by the recorder and the
// recorded-video preview, listed by the drafts grid. Main thread.
namespace XQVideoDrafts {

// Documents + "/cache/videoTemp".
std::string folder();
// The file name for a draft kept at `secondsSince1970` with the random number `random`.
std::string fileName(double secondsSince1970, uint32_t random);
// A new draft's path in the folder, the folder made with its parents when missing; nullopt when
// the folder cannot be made.
std::optional<std::string> newDraftPath();

} // namespace XQVideoDrafts
