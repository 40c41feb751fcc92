#pragma once

#include <memory>
#include <string>

// The first picture of a video: the platform's video asset with its frame generator, over FFmpeg.
namespace kit {

class Image;

// The frame shown at time 0 of the video at `url` (a file path, a file:// address or an http(s)
// address), turned as the video track's display matrix asks, at scale 1; nullptr when the address
// does not hold a playable video track. Any thread; it blocks while it reads.
std::shared_ptr<Image> videoFirstFrame(const std::string& url);

} // namespace kit
