#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/UploadManager.h"

// Uploads a list of files to object storage one after the other, for the publish pipeline and the
// comment composer alike. Every file's bytes are made once (on a background queue) and its key once
// (on the main thread, from those bytes), so a later pass sends only the files whose answer did not
// confirm them, under the keys they got first: a retry leaves no orphaned objects. Each file starts
// from the previous one's completion on the main loop; no thread waits. Every file's answer is
// checked: the first refusal or transport failure ends the pass with that answer.
class XQSequentialUploader final : public std::enable_shared_from_this<XQSequentialUploader> {
public:
    // Makes a file's bytes; runs on a background queue, so it touches nothing shared.
    using Encode = std::function<std::string()>;
    // Makes a file's key from its bytes; runs on the main thread, once per file.
    using MakeKey = std::function<std::string(const std::string& data)>;
    // The fraction of all bytes whose upload is done or under way, from 0 to 1.
    using Progress = std::function<void(double fraction)>;
    // Nothing when every file is confirmed; else the failing file's index and answer.
    struct Failure {
        size_t index = 0;
        kit::net::UploadResponseInfo info;
    };
    using Completion = std::function<void(const std::optional<Failure>& failure)>;

    static std::shared_ptr<XQSequentialUploader> create();

    void addFile(Encode encode, MakeKey makeKey);
    size_t count() const { return files_.size(); }
    // The key of file `index`; empty until its bytes were made.
    const std::string& keyAt(size_t index) const { return files_.at(index).key; }
    size_t bytesAt(size_t index) const { return files_.at(index).data ? files_.at(index).data->size() : 0; }
    bool confirmedAt(size_t index) const { return files_.at(index).confirmed; }
    bool allConfirmed() const;

    // Sends every unconfirmed file with the token. Starting again drops the answers of a pass still
    // running (its completion is never called).
    void upload(const std::string& token, Progress progress, Completion completion);
    // Drops the running pass: no more files start and no completion comes.
    void cancel() { ++pass_; }

private:
    struct File {
        Encode encode;
        MakeKey makeKey;
        std::shared_ptr<const std::string> data;
        std::string key;
        bool confirmed = false;
    };

    void encodeMissing(uint64_t pass);
    void uploadFrom(size_t index, uint64_t pass);
    void reportProgress(size_t index, double fileFraction);
    void finish(uint64_t pass, const std::optional<Failure>& failure);

    std::vector<File> files_;
    std::string token_;
    Progress progress_;
    Completion completion_;
    uint64_t pass_ = 0;
};
