#pragma once

#include <string>
#include <vector>

#include "kit/graphics/Image.h"

namespace sandbox {

// The sample movies the sample data names under /storage/samples/ ("sample.mp4" and the four
// "trend_..." movies for the trends' short videos, "vod9001.mp4" ... for the rooms' replays).
std::vector<std::string> sampleVideoNames();

// Whether `name` is a movie name the sandbox makes: letters, digits, "_", "-", "." only, not
// starting with a dot, ending in ".mp4", at most 120 bytes.
bool isSampleVideoName(const std::string& name);

// Makes the movie `name` in `folder` when it is not there yet, and answers its path, or "" when
// the name is refused or the movie cannot be written. Real H.264 + AAC files drawn by code: the
// replays ("vod...") 640 x 360 and 4 s, "trend_square_a/b" 640 x 640 (4 s, 6 s), "trend_tall_a/b"
// 720 x 1280 (5 s, 10 s), every other name 360 x 360 and 2 s; the colours follow
// the name, so two names give two different files and a name always the same picture. Safe from
// any thread.
std::string makeSampleVideo(const std::string& folder, const std::string& name);

// The first frame of the movie at `path` as a JPEG of `width` x `height` (aspect filled), as the
// object storage answers "?vframe/jpg/offset/0|imageView/1/w/W/h/H"; empty when it cannot be read.
std::string sampleVideoFrame(const std::string& path, int width, int height);

// The same answer made from a movie's first frame already decoded (its cover); empty for a size
// outside 1 ... 2048.
std::string sampleVideoFrame(const kit::Image& firstFrame, int width, int height);
// The same, letting the frame go as soon as its scaled copy is made (when nothing else holds it).
std::string sampleVideoFrame(kit::ImagePtr firstFrame, int width, int height);

// The first frame of the movie at `path`, at the movie's size; nullptr when it cannot be read.
kit::ImagePtr sampleVideoFirstFrame(const std::string& path);

// The sample movies' covers come with the sample data: "covers/<movie name>.png" in the data
// folder is the first frame of the movie makeSampleVideo() makes under that name, losslessly, so a
// feed's covers are answered without making or decoding the movie. The cover's path for `name`
// (whether or not it is there); "" for a name that is not a movie name.
std::string sampleVideoCoverPath(const std::string& dataFolder, const std::string& name);

// Makes the covers of every movie of sampleVideoNames() into `coverFolder`, making the movies in
// `movieFolder` where they are missing; answers how many covers were written (kiv-sandbox
// --write-covers: run again when the movies' drawing or the encoder changes).
size_t writeSampleVideoCovers(const std::string& movieFolder, const std::string& coverFolder);

// Makes every movie of sampleVideoNames() in `folder`; answers how many are present afterwards.
size_t generateSampleVideos(const std::string& folder);

} // namespace sandbox
