#pragma once

// Sound out through SDL2 for the players. Internal to kit/media. A player opens one stream of 16-bit
// stereo at 44.1 kHz when a real output device exists and the clock is real; otherwise it plays
// silently (tests, headless runs, machines without sound).

#include <cstdint>
#include <memory>

namespace kit::media {

class AudioOutput final {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // A new stream, or nullptr when sound cannot or should not play (virtual clock, KIV_TEST=1 or
    // KIV_AUDIO=0 in the environment, no device, SDL's dummy driver).
    static std::unique_ptr<AudioOutput> open();
    ~AudioOutput();

    // Queues interleaved samples (`samples` per channel). Any thread.
    void push(const int16_t* interleaved, int samples);
    // Seconds of sound queued and not yet played.
    double queuedSeconds() const;
    void setPaused(bool paused);
    void clear();

    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    explicit AudioOutput(uint32_t device) : device_(device) {}
    uint32_t device_ = 0;
};

// Sound in through SDL2 for the recorder: the default capture device as float stereo at 44.1 kHz,
// gathered by SDL's thread until read. Opened under the same conditions as the output (a real
// clock, sound allowed by the environment, a real capture device); otherwise the recorder's
// stand-in microphone plays a soft tone.
class AudioInput final {
public:
    static constexpr int kSampleRate = AudioOutput::kSampleRate;
    static constexpr int kChannels = AudioOutput::kChannels;

    // A started capture stream, or nullptr when there is no microphone to use.
    static std::unique_ptr<AudioInput> open();
    ~AudioInput();
    // Takes up to `samples` per channel of what was captured into `interleaved`; answers how many
    // it took. Any thread.
    int read(float* interleaved, int samples);
    // Drops what was captured and not read.
    void clear();

    AudioInput(const AudioInput&) = delete;
    AudioInput& operator=(const AudioInput&) = delete;

private:
    explicit AudioInput(uint32_t device) : device_(device) {}
    uint32_t device_ = 0;
};

} // namespace kit::media
