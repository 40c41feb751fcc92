/*
 * Opens SDL audio devices for playback and capture and moves samples through SDL's own queues,
 * without a callback. Both open() calls need a real clock, an environment that allows sound and a
 * device found by the one-time SDL start; otherwise they give nullptr. Playback starts paused, as
 * SDL opens devices, so pushed samples wait for setPaused(false), while capture is started before
 * the stream is handed over.
 */
#include "kit/media/AudioOutput.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "kit/base/Clock.h"

namespace kit::media {

namespace {

bool environmentAllowsSound()
{
    // An empty value or "0" counts as unset, so KIV_TEST=0 still allows sound.
    if (const char* test = std::getenv("KIV_TEST"); test && *test && std::string_view(test) != "0")
        return false;
    if (const char* audio = std::getenv("KIV_AUDIO"); audio && std::string_view(audio) == "0")
        return false;
    return true;
}

// Starts SDL's sound once per process; false when there is no real device for output (`capture`
// false) or for capture (`capture` true).
bool soundSystemReady(bool capture)
{
    static std::once_flag once;
    static bool output = false, input = false;
    // The answer is kept for the whole process; an early return leaves both flags false.
    std::call_once(once, [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        const char* driver = SDL_GetCurrentAudioDriver();
        // These drivers start without any hardware, so a successful start alone proves no real
        // device.
        if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)
            return;
        output = SDL_GetNumAudioDevices(0) > 0;
        input = SDL_GetNumAudioDevices(1) > 0;
    });
    return capture ? input : output;
}

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::open()
{
    // The order matters: SDL is not started when the clock or the environment already rules sound
    // out.
    if (Clock::isVirtual() || !environmentAllowsSound() || !soundSystemReady(false))
        return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    // Allowing no format changes (last argument 0) makes SDL convert for the device, so the byte
    // arithmetic below holds.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0)
        return nullptr;
    return std::unique_ptr<AudioOutput>(new AudioOutput(device));
}

AudioOutput::~AudioOutput()
{
    if (device_)
        SDL_CloseAudioDevice(device_);
}

void AudioOutput::push(const int16_t* interleaved, int samples)
{
    if (samples > 0)
        SDL_QueueAudio(device_, interleaved, static_cast<Uint32>(samples * kChannels * sizeof(int16_t)));
}

double AudioOutput::queuedSeconds() const
{
    // One second is 44100 * 2 * 2 = 176400 bytes.
    return double(SDL_GetQueuedAudioSize(device_)) / (kSampleRate * kChannels * sizeof(int16_t));
}

void AudioOutput::setPaused(bool paused)
{
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::clear()
{
    SDL_ClearQueuedAudio(device_);
}

std::unique_ptr<AudioInput> AudioInput::open()
{
    if (Clock::isVirtual() || !environmentAllowsSound() || !soundSystemReady(true))
        return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &wanted, nullptr, 0);
    if (device == 0)
        return nullptr;
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<AudioInput>(new AudioInput(device));
}

AudioInput::~AudioInput()
{
    if (device_)
        SDL_CloseAudioDevice(device_);
}

int AudioInput::read(float* interleaved, int samples)
{
    if (samples <= 0)
        return 0;
    // May give fewer than asked: 4096 bytes at 8 per stereo pair answer 512.
    Uint32 bytes = SDL_DequeueAudio(device_, interleaved, static_cast<Uint32>(samples * kChannels * sizeof(float)));
    return int(bytes / (kChannels * sizeof(float)));
}

void AudioInput::clear()
{
    SDL_ClearQueuedAudio(device_);
}

} // namespace kit::media
