#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Image;
class NavigationController;
class View;
class ViewController;
} // namespace kit
struct XQTagImageModel;

// The mention row of the quick reply composer: its view and the picked members' ids in pick order.
struct XQQuickReplyAtRow {
    std::shared_ptr<kit::View> view;
    std::function<std::vector<std::string>()> atUserIds;
};

// The uploads of one reply's pictures, one after the other; a later pass sends only the files the
// last one did not confirm, under the keys they got first.
class XQQuickReplyUploads {
public:
    // Makes a file's bytes (any thread) and its key from those bytes (main thread).
    using Encode = std::function<std::string()>;
    using MakeKey = std::function<std::string(const std::string& data)>;
    // Nothing when every file is confirmed; else the failing file's index and the storage's message.
    struct Failure {
        size_t index = 0;
        std::string message;
    };
    using Completion = std::function<void(const std::optional<Failure>& failure)>;

    virtual ~XQQuickReplyUploads() = default;
    virtual void addFile(Encode encode, MakeKey makeKey) = 0;
    virtual size_t count() const = 0;
    virtual const std::string& keyAt(size_t index) const = 0;
    virtual void upload(const std::string& token, Completion completion) = 0;
    virtual void cancel() = 0;
};

// A tool screen and the link that carries its answers back; the caller keeps the link while the
// screen may answer.
struct XQMessageCenterToolScreen {
    std::shared_ptr<kit::ViewController> screen;
    std::shared_ptr<void> link;
};

// What the message centre's screens use of the composing and picture tools, handed in by the shell
// at start-up (MessageCenterFeature::registerFeature). A missing hook leaves its control inert.
struct XQMessageCenterServices {
    // The @-users row for the composer on that navigation controller (row type 4: no analytics).
    std::function<XQQuickReplyAtRow(const std::shared_ptr<kit::NavigationController>& nav)> makeAtRow;
    // The album picker in comment mode: at most `maximum` still pictures, handed back in pick order.
    std::function<XQMessageCenterToolScreen(
        const std::shared_ptr<kit::ViewController>& composer, int64_t maximum,
        std::function<void(const std::vector<std::shared_ptr<XQTagImageModel>>&)> receive)>
        makeReplyPicker;
    // The pictures viewer from `index`; `removed` hears the index of each picture taken out.
    std::function<XQMessageCenterToolScreen(const std::vector<std::shared_ptr<kit::Image>>& images, int64_t index,
                                            std::function<void(int64_t)> removed)>
        makeImagesViewer;
    // A fresh set of sequential uploads.
    std::function<std::shared_ptr<XQQuickReplyUploads>()> makeUploads;

    static XQMessageCenterServices& shared();
};
