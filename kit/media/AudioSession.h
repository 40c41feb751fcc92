#pragma once

namespace kit::media {

// The application's audio session: how its sounds mix with other sound. Ambient sounds (a launch
// chime) mix with what else plays and are silenced with the device; playback takes the sound over.
// The desktop has no other sound to mix with: the category is kept and answered.
class AudioSession final {
public:
    enum class Category { soloAmbient, ambient, playback };

    static AudioSession& sharedInstance();
    Category category() const { return category_; }
    void setCategory(Category category) { category_ = category; }

private:
    AudioSession() = default;
    Category category_ = Category::soloAmbient;
};

} // namespace kit::media
