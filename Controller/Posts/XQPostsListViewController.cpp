/*
 * Runs post uploads as rows of this screen and routes what the rows and the share panel report to
 * the right upload. publishPosts creates an upload and appends it to uploads_, on which the rest
 * depends: layoutUploadRows places rows by their position in it, and controllerOf finds the upload
 * behind a cell. An upload leaves that list through removeUpload, called for a delete tap or from
 * removePublish.
 */
#include "Controller/Posts/XQPostsListViewController.h"

#include "Controller/Publish/XQPostsUploadController.h"
#include "core/XQTheme.h"

std::shared_ptr<XQPostsListViewController> XQPostsListViewController::initWithForum(const ATForumModel& forum)
{
    return kit::create<XQPostsListViewController>(forum);
}

void XQPostsListViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle(forumModel_.title);
    view()->setBackgroundColor(XQTheme::background);
    layoutUploadRows();
}

void XQPostsListViewController::publishPosts(std::vector<std::shared_ptr<XQTagImageModel>> tagImages,
                                             std::string content, std::vector<std::string> atUsers,
                                             std::vector<ATGoodsModel> goodsArray)
{
    auto self = kit::sharedFrom(this);
    auto upload = XQPostsUploadController::initWithTagImages(std::move(tagImages), std::move(content),
                                                             std::move(atUsers), std::move(goodsArray), self);
    // The aliasing pointer shares ownership with `self` but points at the delegate interface. Held
    // weakly, it does not let the cell keep the screen alive.
    upload->cell()->setDelegate(
        std::weak_ptr<XQPublishCellDelegate>(std::shared_ptr<XQPublishCellDelegate>(self, this)));
    uploads_.push_back(upload);
    layoutUploadRows();
}

void XQPostsListViewController::layoutUploadRows()
{
    // An upload may start before the view exists; viewDidLoad then lays out the rows.
    if (!isViewLoaded())
        return;
    const size_t n = uploads_.size();
    for (size_t i = 0; i < n; ++i) {
        auto cell = uploads_[i]->cell();
        kit::Rect f = cell->frame();
        // The list runs oldest first, so positions are reversed: of three uploads, number 0 sits
        // at 2 * kHeight and number 2 at 0.
        cell->setFrame({0, XQPublishCell::kHeight * static_cast<double>(n - 1 - i), f.size.width, f.size.height});
        if (cell->superview() != view())
            view()->addSubview(cell);
    }
}

void XQPostsListViewController::removeUpload(const std::shared_ptr<XQPostsUploadController>& controller)
{
    controller->cell()->removeFromSuperview();
    std::erase(uploads_, controller);
    layoutUploadRows();
}

void XQPostsListViewController::removePublish(const std::shared_ptr<XQPostsUploadController>& controller,
                                              const ATPostsModel& model, bool onlyInsert)
{
    // Inserting leaves the row and its upload in place. They go with a call where onlyInsert is
    // false, which does not use `model`.
    if (onlyInsert) {
        postsArray_.insert(postsArray_.begin(), model);
        return;
    }
    // The share panel is a single shared view placed by a row's frame, so it is hidden before the
    // row goes.
    auto share = XQPublishShareView::sharedInstance();
    if (share->isShow())
        share->hide();
    removeUpload(controller);
}

std::shared_ptr<XQPostsUploadController> XQPostsListViewController::controllerOf(XQPublishCell& cell) const
{
    // Matched by address; a cell whose upload is already gone gives null, and the callers then do
    // nothing.
    for (const auto& upload : uploads_)
        if (upload->cell().get() == &cell)
            return upload;
    return nullptr;
}

void XQPostsListViewController::refresh(XQPublishCell& cell)
{
    if (auto upload = controllerOf(cell))
        upload->publish();
}

void XQPostsListViewController::deleteCell(XQPublishCell& cell)
{
    // `upload` is its own shared pointer, so the controller outlives the erasing of its list
    // entry.
    if (auto upload = controllerOf(cell))
        removeUpload(upload);
}

void XQPostsListViewController::publishCellPopShareView(XQPublishCell& cell)
{
    auto upload = controllerOf(cell);
    if (!upload)
        return;
    auto self = kit::sharedFrom(this);
    auto share = XQPublishShareView::sharedInstance();
    // The panel is shared, so its delegate is set anew before each showing.
    share->setDelegate(
        std::weak_ptr<XQPublishShareViewDelegate>(std::shared_ptr<XQPublishShareViewDelegate>(self, this)));
    share->showWith(upload->cell(), upload->cell()->frame(), true);
}

void XQPostsListViewController::publishShareViewToTarget(XQShareTarget target,
                                                         const std::shared_ptr<XQPublishCell>& cell)
{
    if (!cell)
        return;
    if (auto upload = controllerOf(*cell))
        upload->sharePostsToTarget(static_cast<int64_t>(target));
}

void XQPostsListViewController::publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell)
{
    // Acts on the cell directly, so it works even after the upload has left the list.
    if (cell)
        cell->hide();
}
