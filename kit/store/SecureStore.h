#pragma once

#include <optional>
#include <string>

namespace kit::store {

// A small store for secrets such as the login token: one JSON file under the app home's Library,
// in a folder of mode 0700, the file of mode 0600, replaced atomically on every change. Values are
// never logged. A damaged file reads as empty.
class SecureStore final {
public:
    // `path` empty: Library/Secure/secure.json under the app home.
    explicit SecureStore(std::string path = {});

    static SecureStore& shared();

    std::optional<std::string> get(const std::string& key) const;
    bool set(const std::string& key, const std::string& value);
    bool remove(const std::string& key);
    bool removeAll();

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace kit::store
