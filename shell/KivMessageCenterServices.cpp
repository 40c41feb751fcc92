/*
 * Connects the message centre's quick reply composer to the picture, mention and upload tools
 * without that composer naming their classes. messageCenterServices fills a table of factory
 * functions; nothing is built until the composer calls one. Results come back through callbacks: a
 * small link object turns the tools' receiver and delegate calls into the functions the composer
 * passed in, and an adapter translates the uploader's outcome into the composer's own failure
 * type.
 */
#include "shell/KivMessageCenterServices.h"

#include "Tools/Pictures/XQImagesViewerController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "Tools/Compose/XQSequentialUploader.h"

namespace {

// One class serves both tools. The picker's factory sets only receive and the viewer's only
// removed, so the other function stays empty and each override has to test its own before calling
// it.
class ReplyPicturesLink final : public XQTagImagesReceiver, public XQImagesViewerControllerDelegate {
public:
    std::function<void(const std::vector<std::shared_ptr<XQTagImageModel>>&)> receive;
    std::function<void(int64_t)> removed;

    void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) override
    {
        if (receive)
            receive(models);
    }
    void removePhoto(int64_t index) override
    {
        if (removed)
            removed(index);
    }
};

class SequentialReplyUploads final : public XQQuickReplyUploads {
public:
    void addFile(Encode encode, MakeKey makeKey) override { uploader_->addFile(std::move(encode), std::move(makeKey)); }
    size_t count() const override { return uploader_->count(); }
    const std::string& keyAt(size_t index) const override { return uploader_->keyAt(index); }
    void cancel() override { uploader_->cancel(); }
    void upload(const std::string& token, Completion completion) override
    {
        // The completion is moved into the uploader's callback, which reports success as an empty
        // optional.
        uploader_->upload(token, nullptr,
                          [completion = std::move(completion)](const std::optional<XQSequentialUploader::Failure>& failure) {
                              if (!failure) {
                                  completion(std::nullopt);
                                  return;
                              }
                              Failure told;
                              told.index = failure->index;
                              // A failure may carry no error object; the message is then empty,
                              // and the index still tells which file failed.
                              told.message = failure->info.error ? failure->info.error->description : std::string();
                              completion(told);
                          });
    }

private:
    std::shared_ptr<XQSequentialUploader> uploader_ = XQSequentialUploader::create();
};

} // namespace

XQMessageCenterServices messageCenterServices()
{
    XQMessageCenterServices services;
    services.makeAtRow = [](const std::shared_ptr<kit::NavigationController>& nav) {
        auto row = XQAtContainerView::initWithNav(nav);
        row->setAtType(4);
        // The reader function is handed out together with the row, so it holds the row weakly and
        // does not itself keep it alive. Once the row is gone it answers with an empty list.
        std::weak_ptr<XQAtContainerView> weak = row;
        return XQQuickReplyAtRow{row, [weak] {
                                     auto shown = weak.lock();
                                     return shown ? shown->atUserIds() : std::vector<std::string>{};
                                 }};
    };
    services.makeReplyPicker = [](const std::shared_ptr<kit::ViewController>& composer, int64_t maximum,
                                  std::function<void(const std::vector<std::shared_ptr<XQTagImageModel>>&)> receive) {
        auto link = std::make_shared<ReplyPicturesLink>();
        link->receive = std::move(receive);
        auto picker = ZPKImagePickerController::initPickerWithReply(
            composer, std::static_pointer_cast<XQTagImagesReceiver>(link), maximum);
        // The link goes back beside the picker, so the caller can hold it for as long as the
        // picker may still report pictures.
        return XQMessageCenterToolScreen{picker, link};
    };
    services.makeImagesViewer = [](const std::vector<std::shared_ptr<kit::Image>>& images, int64_t index,
                                   std::function<void(int64_t)> removed) {
        auto link = std::make_shared<ReplyPicturesLink>();
        link->removed = std::move(removed);
        auto viewer = XQImagesViewerController::initWithUIImages(images, index);
        viewer->delegate = std::static_pointer_cast<XQImagesViewerControllerDelegate>(link);
        return XQMessageCenterToolScreen{viewer, link};
    };
    services.makeUploads = []() -> std::shared_ptr<XQQuickReplyUploads> {
        return std::make_shared<SequentialReplyUploads>();
    };
    return services;
}
