#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/Patterns.h"

#include "Tools/Compose/XQUploadController.h"
#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "kit/net/UploadManager.h"
#include "sandbox/InProcess.h"
#include "shell/KivAppDelegate.h"

namespace publish_test {

// The trends fixture with the sandbox's storage as the upload host, pictures to publish, and the
// storage requests and stored files read back.
class PublishTest : public trends_test::TrendsTest {
protected:
    void TearDown() override
    {
        XQPublishSession::sharedInstance().setSessionId(0);
        kit::net::UploadManager::shared().setTimeoutInterval(60);
        TrendsTest::TearDown();
    }

    // Lays the host window out (twice: a screen may change constraints while it is laid out).
    void layOutWindow()
    {
        window_->layoutIfNeeded();
        settle();
        window_->layoutIfNeeded();
    }

    sandbox::InProcess& storageSandbox()
    {
        auto& server = sandbox(10001);
        registerFeatures(); // as the program does at launch: the uploader takes the settings' host
        return server;
    }

    static std::shared_ptr<XQTagImageModel> tagged(int width, int height, std::vector<ATTagModel> tags = {})
    {
        auto model = std::make_shared<XQTagImageModel>();
        model->image = kit::Image::withColor(kit::Color::fromRGB255(40 + width, 90, 160),
                                             {double(width), double(height)}, 1);
        model->tagModelArray = std::move(tags);
        return model;
    }

    // The keys the storage was asked to store, in order, and the sizes of their files.
    struct StorageCall {
        std::string key;
        size_t bytes = 0;
        int httpStatus = 0;
    };
    std::vector<StorageCall> storageCalls()
    {
        std::vector<StorageCall> calls;
        for (const auto& record : sandbox_->requestLog("/storage/upload")) {
            StorageCall call;
            call.key = record.params.value("key", "");
            call.httpStatus = record.httpStatus;
            for (const auto& file : record.files)
                if (file.fieldName == "file")
                    call.bytes = file.data.size();
            calls.push_back(call);
        }
        return calls;
    }
    size_t storedFiles() const
    {
        return kit::files::enumerate(kit::files::join(sandbox_->storageFolder(), "uploads")).size();
    }

    void setUploadSwitches(const kit::Json& switches) { sandbox_->server().store().put("upload_switches", switches); }

    // The storage key of a picture: member, JPEG bytes, 32 upper-case hex digits, pixels.
    static bool isPictureKey(const std::string& key, size_t bytes, int width, int height)
    {
        return kiv_test::matchesPattern(key, "10001_byte" + std::to_string(bytes) + "byte_[0-9A-F]{32}_iOS_w" +
                                                 std::to_string(width) + "h" + std::to_string(height) + "\\.png");
    }
};

} // namespace publish_test
