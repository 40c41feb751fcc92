/*
 * Runs numbered upload passes over a list of files: first it makes the bytes still lacking on a
 * background queue, then it sends the unconfirmed files one by one, each answer starting the next.
 * State changes happen back on the main loop, and each callback compares its captured pass number
 * with `pass_` before acting. Starting, cancelling or finishing a pass raises that number, which
 * is how late answers are dropped. Confirmation flags, bytes and keys outlive a pass, so a retry
 * resumes where the last one stopped.
 */
#include "Tools/Compose/XQSequentialUploader.h"

#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"

std::shared_ptr<XQSequentialUploader> XQSequentialUploader::create()
{
    return std::shared_ptr<XQSequentialUploader>(new XQSequentialUploader());
}

void XQSequentialUploader::addFile(Encode encode, MakeKey makeKey)
{
    files_.push_back(File{std::move(encode), std::move(makeKey), nullptr, {}, false});
}

bool XQSequentialUploader::allConfirmed() const
{
    for (const auto& file : files_)
        if (!file.confirmed)
            return false;
    return true;
}

void XQSequentialUploader::upload(const std::string& token, Progress progress, Completion completion)
{
    // Raising the number first makes callbacks of an earlier pass mismatch before the token and
    // handlers are replaced.
    const uint64_t pass = ++pass_;
    token_ = token;
    progress_ = std::move(progress);
    completion_ = std::move(completion);
    encodeMissing(pass);
}

void XQSequentialUploader::encodeMissing(uint64_t pass)
{
    // Holds copies of the encoders with their indices, so the background job never reads `files_`.
    // The indices stay valid because files are only ever appended.
    std::vector<std::pair<size_t, Encode>> work;
    // A file whose bytes could not be made (a file not readable then) is made again on each attempt.
    for (size_t i = 0; i < files_.size(); ++i)
        if (!files_[i].data)
            work.emplace_back(i, files_[i].encode);
    if (work.empty()) {
        uploadFrom(0, pass);
        return;
    }
    std::weak_ptr<XQSequentialUploader> weak = weak_from_this();
    kit::dispatch::async([weak, pass, work = std::move(work)] {
        auto encoded = std::make_shared<std::vector<std::pair<size_t, std::string>>>();
        for (const auto& [index, encode] : work)
            encoded->emplace_back(index, encode ? encode() : std::string());
        kit::dispatch::main([weak, pass, encoded] {
            auto self = weak.lock();
            if (!self || pass != self->pass_)
                return;
            for (auto& [index, data] : *encoded) {
                auto& file = self->files_[index];
                if (file.data || data.empty())
                    continue; // no bytes: stays without data, and uploadFrom reports it
                file.data = std::make_shared<const std::string>(std::move(data));
                file.key = file.makeKey ? file.makeKey(*file.data) : std::string();
            }
            self->uploadFrom(0, pass);
        });
    });
}

void XQSequentialUploader::reportProgress(size_t index, double fileFraction)
{
    if (!progress_)
        return;
    // Weighted by bytes, not by file count: with files of 100 and 300 bytes, the first confirmed
    // and the second half sent, the result is (100 + 150) / 400 = 0.625. All encoding is over
    // before sending starts, so the total does not shift as files follow one another.
    double total = 0;
    double done = 0;
    for (size_t i = 0; i < files_.size(); ++i) {
        double bytes = static_cast<double>(bytesAt(i));
        total += bytes;
        if (files_[i].confirmed)
            done += bytes;
        else if (i == index)
            done += bytes * fileFraction;
    }
    // An empty list, or one without any bytes, counts as complete and avoids a division by zero.
    progress_(total > 0 ? done / total : 1.0);
}

void XQSequentialUploader::uploadFrom(size_t index, uint64_t pass)
{
    // Skips what earlier passes confirmed; with files 0 and 1 confirmed, a retry that starts at 0
    // goes straight to 2.
    while (index < files_.size() && files_[index].confirmed)
        ++index;
    if (index >= files_.size()) {
        reportProgress(index, 1);
        finish(pass, std::nullopt);
        return;
    }
    auto& file = files_[index];
    // A file whose encoder gave nothing ends the pass here with a local error, and the files after
    // it are not tried.
    if (!file.data || file.data->empty()) {
        kit::net::UploadResponseInfo info;
        info.error = kit::Error{"kiv.upload", -1, "文件读取失败"};
        finish(pass, Failure{index, info});
        return;
    }
    reportProgress(index, 0);
    std::weak_ptr<XQSequentialUploader> weak = weak_from_this();
    kit::net::UploadOption option;
    option.progress = [weak, pass, index](const std::string&, double fraction) {
        // The upload client reports from its own thread; the fraction goes to the main loop.
        kit::dispatch::main([weak, pass, index, fraction] {
            auto self = weak.lock();
            // A fraction queued for the main loop can arrive after its file's answer, or after the
            // pass ended; it is ignored then.
            if (self && pass == self->pass_ && !self->files_[index].confirmed)
                self->reportProgress(index, fraction);
        });
    };
    kit::net::UploadManager::shared().putData(
        *file.data, file.key, token_,
        [weak, pass, index](const kit::net::UploadResponseInfo& info, const std::string& key,
                            const std::optional<kit::Json>&) {
            // Status and key only: the answer may carry the token's scope.
            kit::log::info("upload status " + std::to_string(info.statusCode) + " key " + key);
            auto self = weak.lock();
            // An answer from a dropped pass does not mark its file confirmed, so the next pass
            // sends that file again under the same key.
            if (!self || pass != self->pass_)
                return;
            if (!info.isOK()) {
                self->finish(pass, Failure{index, info});
                return;
            }
            self->files_[index].confirmed = true;
            self->uploadFrom(index + 1, pass);
        },
        option);
}

void XQSequentialUploader::finish(uint64_t pass, const std::optional<Failure>& failure)
{
    if (pass != pass_)
        return;
    ++pass_; // one completion per pass
    // Moved out before the call, so the completion may itself start a new upload() without its new
    // handler being cleared. The explicit null is needed because a moved-from std::function has an
    // unspecified state.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion)
        completion(failure);
}
