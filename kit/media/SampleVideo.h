#pragma once

#include <string>

// Short sample movies drawn by code, for sample data that players fetch (a local server's short
// videos and replays): a sneaker bouncing on a backdrop when square, a street with a passing car
// otherwise, and a soft melody; H.264 and AAC.
namespace kit::media {

// Writes the movie to `path` (MPEG-4, the index first so it plays while downloading; QuickTime
// for a ".mov" path): `width` x `height` pixels (16 to 1920), `seconds` long (1 to 30, whole
// seconds of sound). `variant` picks the colours, so different variants give different files and
// the same variant the same picture. Synchronous, from any thread. False when it cannot be
// written; nothing is left at `path` then.
bool writeSampleVideo(const std::string& path, int width, int height, double seconds, unsigned variant);

} // namespace kit::media
