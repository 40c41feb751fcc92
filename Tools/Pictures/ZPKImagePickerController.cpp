/*
 * Presents a photo picker as a navigation stack: an album list at the root, with a photo grid
 * pushed on top for the chosen album. The initialisers set flags and weak links to the screen that
 * wants the pictures, and those settings decide later where the picks go. Ticks and results travel
 * from the grid to the album list and on to the picker through weak parent links. The picker
 * offers a finished selection to its delegate first, then to the tag image receiver, then to the
 * editor screens, and returns to the album list when none takes it. Photos from the camera screen
 * follow a separate set of routes with its own order.
 */
#include "Tools/Pictures/ZPKImagePickerController.h"

#include "Model/Routes/PicturesRoutes.h"
#include "kit/base/Reflection.h"

#include <algorithm>
#include <cstdio>

#include "Tools/Pictures/XQPhotoEditorViewController.h"
#include "Tools/Pictures/XQPhotoSelecteController.h"
#include "Tools/Pictures/XQPhotoTagEditViewController.h"
#include "Tools/Pictures/ZPKAssetTablePicker.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "ui/XQActionSheetViewPickers.h"

namespace {

// The album list's reload after each album read.
constexpr double kAlbumReloadDelay = 0.25;
// Starting limit for a picker; the composer pickers replace it with the room they have left.
constexpr int64_t kDefaultMaximum = 4;

// Lower-casing makes the English names match in any case, so "Camera Roll" and "CAMERA ROLL" both
// pass; the Chinese names must match exactly.
bool isCameraRollName(const std::string& name)
{
    std::string lower = kit::lowercased(name);
    return lower == "camera roll" || lower == "all photos" || name == "相机胶卷" || name == "所有照片";
}

void showPickerAlert(const std::string& title, const std::string& message, const std::string& button)
{
    kit::AlertView::makeWithTitle(title, message, {}, button)->show();
}

} // namespace

// --- Initialisers ------------------------------------------------------------------------------------

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::makeWithAlbumList()
{
    auto albums = kit::create<ZPKAlbumPickerController>();
    albums->setDonotAddRefresh(true);
    auto picker = kit::create<ZPKImagePickerController>();
    // The link back up is weak, since the picker already holds the list in its stack and a strong
    // one would form a cycle. It is set before the list enters the stack because the list's
    // viewDidLoad uses it to hand over the library.
    albums->parent = std::static_pointer_cast<ZPKAssetSelectionDelegate>(picker);
    picker->setViewControllers({albums}, false);
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initImagePicker()
{
    auto picker = makeWithAlbumList();
    picker->maximumImagesCount = kDefaultMaximum;
    picker->returnsImage = true;
    // Has to follow makeWithAlbumList: the types are stored in the root album list, and without
    // that root the call does nothing.
    picker->setMediaTypes({kUTTypeImage, kUTTypeMovie});
    return picker;
}

// The editor is held weakly and looked up only when the picks are finished. If it has closed by
// then, routeToEditor moves on to its other cases.
std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithEditor(
    std::weak_ptr<kit::ViewController> editor)
{
    auto picker = initImagePicker();
    picker->photoEditController = std::move(editor);
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithPublish(
    std::weak_ptr<kit::ViewController> publish)
{
    auto picker = initImagePicker();
    picker->publishController = std::move(publish);
    return picker;
}

// Besides the composer, this sets isNewsReply, which the camera route tests before anything else,
// so a camera photo goes to the tag editor.
std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithReply(
    std::weak_ptr<kit::ViewController> composer)
{
    auto picker = initImagePicker();
    picker->isNewsReply = true;
    picker->postReplyController = std::move(composer);
    return picker;
}

namespace {

// Narrows a picker that initImagePicker has already set up, so it must run after it; the other way
// round the defaults would overwrite these values.
void zpkPrepareComposerPicker(ZPKImagePickerController& picker, std::weak_ptr<XQTagImagesReceiver> receiver,
                              int64_t roomLeft)
{
    picker.tagImagesReceiver = std::move(receiver);
    // A negative room is raised to 0. With a maximum of 0, shouldSelectAsset refuses even the
    // first photo, because 0 > 0 is false.
    picker.maximumImagesCount = std::max<int64_t>(0, roomLeft);
    picker.returnsImage = true;
    // Asks infosForAssets for the full-resolution picture with its orientation, which
    // tagImagesForInfos then applies before the receiver sees it.
    picker.returnsOriginalImage = true;
    picker.setOnOrder(true);
    picker.setMediaTypes({kUTTypeImage});
}

} // namespace

// While the receiver is alive, and unless a delegate takes the picks first, selectedAssets hands
// them over as tag models and closes the picker without reaching routeToEditor.
std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithPublish(
    const std::shared_ptr<kit::ViewController>& publish, std::weak_ptr<XQTagImagesReceiver> receiver, int64_t roomLeft)
{
    auto picker = initPickerWithPublish(std::weak_ptr<kit::ViewController>(publish));
    zpkPrepareComposerPicker(*picker, std::move(receiver), roomLeft);
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithReply(
    const std::shared_ptr<kit::ViewController>& composer, std::weak_ptr<XQTagImagesReceiver> receiver, int64_t roomLeft)
{
    auto picker = initPickerWithReply(std::weak_ptr<kit::ViewController>(composer));
    zpkPrepareComposerPicker(*picker, std::move(receiver), roomLeft);
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithNewsReply()
{
    auto picker = initImagePicker();
    picker->isNewsReply = true;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerHeaderPhoto()
{
    auto picker = initImagePicker();
    picker->isPickerHeaderPhoto = true;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initRegisterPhoto()
{
    auto picker = initImagePicker();
    picker->isRegisiterPhoto = true;
    // The crop branch in routeToEditor tests this flag; isRegisiterPhoto alone would not lead
    // there, as it only changes the crop type from 1 to 2.
    picker->isPickerHeaderPhoto = true;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initEditGoods(int64_t goodsId)
{
    auto picker = initImagePicker();
    picker->isEditGoods = true;
    picker->goodsId = goodsId;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithRequestIdentify(
    kit::ImagePtr guideImage)
{
    auto picker = initImagePicker();
    picker->frameImage = std::move(guideImage);
    picker->isRequestIdentify = true;
    return picker;
}

// The caller must also set identifyViewController. Without a live form there, routeToEditor
// returns false and the picker falls back to the album list.
std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithIdentify()
{
    auto picker = initImagePicker();
    picker->isIdentify = true;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithChat()
{
    auto picker = initImagePicker();
    picker->isChat = true;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initTrendsPhoto()
{
    auto picker = initImagePicker();
    picker->isTrends = true;
    return picker;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithTopic(
    std::weak_ptr<kit::ViewController> topic, int64_t topicId)
{
    auto picker = initImagePicker();
    picker->topicDetailController = std::move(topic);
    picker->topicId = topicId;
    return picker;
}

// The root here is the camera and not an album list, so albumPicker() gives null, mediaTypes() is
// empty and setMediaTypes has no effect. A null camera leaves the stack as created.
std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initPickerWithTakePhoto(
    const std::shared_ptr<XQTakePhotoViewController>& camera)
{
    installTakePhotoRoutes();
    auto picker = kit::create<ZPKImagePickerController>();
    if (camera)
        picker->setViewControllers({camera}, false);
    picker->takePhotoController = camera;
    return picker;
}

// The routes are set on the camera class as a whole, not on one camera. They capture nothing and
// find the picker from the camera at call time, so installing them again is harmless and they keep
// no picker alive.
void ZPKImagePickerController::installTakePhotoRoutes()
{
    XQTakePhotoRoutes routes;
    routes.cropScreen = [](kit::ImagePtr image, uint32_t type,
                           int64_t goodsId) -> std::shared_ptr<kit::ViewController> {
        if (!image)
            return nullptr;
        auto crop = XQPhotoSelecteController::initWithImage(std::move(image), int32_t(goodsId));
        crop->setTakePhotoType(type);
        return crop;
    };
    // One camera photo goes to the first taker in this order: news reply, the editor that opened
    // the picker, the delegate, the identify form, and last a new photo editor. Here the open
    // editor comes before the delegate, while for grid picks selectedAssets asks the delegate
    // first.
    routes.routeAsset = [](XQTakePhotoViewController& camera, const kit::AssetPtr& asset) {
        // The photo is dropped when the camera is not inside a picker of this class.
        auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(camera.navigationController());
        if (!picker || !asset)
            return;
        if (picker->isNewsReply) {
            picker->pushViewController(XQPhotoTagEditViewController::initWithALAssetArray({asset}), true);
            return;
        }
        if (auto editor = std::dynamic_pointer_cast<XQPhotoEditorViewController>(picker->photoEditController.lock())) {
            editor->addAssetsArray({asset});
            picker->dismissViewController(true);
            return;
        }
        if (auto delegate = picker->imagePickerDelegate.lock()) {
            ZPKPickedInfo info;
            info.mediaType = kit::assetTypeName(asset->type());
            // An asset without a representation is still reported, with its media type only,
            // whereas infosForAssets leaves such assets out. The picture is the full-screen one
            // whatever returnsImage and returnsOriginalImage say.
            if (const auto& representation = asset->defaultRepresentation()) {
                info.originalImage = representation->fullScreenImage();
                if (!representation->url().empty())
                    info.referenceURL = representation->url();
            }
            // True means the delegate has dealt with the photo; false lets the remaining routes
            // try.
            if (delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, {info}))
                return;
        }
        if (auto form = std::dynamic_pointer_cast<ZPKIdentifyPhotoReceiver>(picker->identifyViewController.lock())) {
            picker->pushViewController(form->makeIdentifyPhotoEditor({asset}), true);
            return;
        }
        picker->pushViewController(XQPhotoEditorViewController::initWithALAssetArray({asset}), true);
    };
    XQTakePhotoViewController::setRoutes(std::move(routes));
}

// Gives a picker built around a caller's own root the same limit and image setting as
// initImagePicker. The media types are not touched, since they belong to the root list.
void ZPKImagePickerController::initWithRootViewController(const std::shared_ptr<kit::ViewController>& root)
{
    RZNavigationBaseViewController::initWithRootViewController(root);
    maximumImagesCount = kDefaultMaximum;
    returnsImage = true;
}

std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::makeFromParameters(const kit::Json& parameters)
{
    return initWithRoute(kit::reflect::decode<XQImagePickerRoute>(parameters));
}

// Maps a route's initialiser name to the matching function. An unknown or empty name gives the
// plain picker, so the caller gets a picker either way. The variants that need a live screen, such
// as an editor, composer or topic, have no name here.
std::shared_ptr<ZPKImagePickerController> ZPKImagePickerController::initWithRoute(const XQImagePickerRoute& route)
{
    const std::string& name = route.initializer;
    if (name == "initPickerHeaderPhoto")
        return initPickerHeaderPhoto();
    if (name == "initRegisterPhoto")
        return initRegisterPhoto();
    if (name == "initEditGoods")
        return initEditGoods(route.goodsId);
    if (name == "initPickerWithIdentify")
        return initPickerWithIdentify();
    if (name == "initPickerWithChat")
        return initPickerWithChat();
    if (name == "initTrendsPhoto")
        return initTrendsPhoto();
    if (name == "initPickerWithNewsReply")
        return initPickerWithNewsReply();
    return initImagePicker();
}

// --- Properties --------------------------------------------------------------------------------------

std::shared_ptr<ZPKAlbumPickerController> ZPKImagePickerController::albumPicker() const
{
    auto stack = viewControllers();
    if (stack.empty())
        return nullptr;
    // The list is looked up at the bottom of the stack, so it is still found while a grid or
    // editor lies on top. Another kind of root gives null.
    return std::dynamic_pointer_cast<ZPKAlbumPickerController>(stack.front());
}

std::vector<std::string> ZPKImagePickerController::mediaTypes() const
{
    if (auto albums = albumPicker())
        return albums->mediaTypes;
    return {};
}

void ZPKImagePickerController::setMediaTypes(std::vector<std::string> types)
{
    if (auto albums = albumPicker())
        albums->mediaTypes = std::move(types);
}

// --- Selection and result ----------------------------------------------------------------------------

bool ZPKImagePickerController::shouldSelectAsset(ZPKAsset&, int64_t previousCount)
{
    // previousCount is the number ticked before this tap. With a maximum of 4, a count of 3 lets
    // the fourth photo in, and a count of 4 shows the alert and refuses.
    if (maximumImagesCount > previousCount)
        return true;
    char message[128];
    std::snprintf(message, sizeof message, "最多选择%i张图片，已超出上限", static_cast<int>(maximumImagesCount));
    showPickerAlert(std::string(), message, "确定");
    return false;
}

bool ZPKImagePickerController::shouldDeselectAsset(ZPKAsset&, int64_t)
{
    return true;
}

// Keeps the order of the picks but may return fewer entries than it was given: those without an
// asset or a representation are skipped. Don't pair the two lists by index.
std::vector<ZPKPickedInfo> ZPKImagePickerController::infosForAssets(
    const std::vector<std::shared_ptr<ZPKAsset>>& assets) const
{
    std::vector<ZPKPickedInfo> infos;
    for (const auto& picked : assets) {
        if (!picked || !picked->asset())
            continue;
        const kit::AssetPtr& asset = picked->asset();
        const auto& representation = asset->defaultRepresentation();
        if (!representation)
            continue;
        ZPKPickedInfo info;
        info.mediaType = kit::assetTypeName(asset->type());
        // With returnsImage off, an entry carries only the media type and, if there is one, the
        // URL.
        if (returnsImage) {
            if (returnsOriginalImage) {
                info.originalImage = representation->fullResolutionImage();
                info.orientation = representation->orientation();
            } else {
                info.originalImage = representation->fullScreenImage();
                // The full-screen picture is reported as already upright, so tagImagesForInfos
                // uses it as it is.
                info.orientation = kit::ImageOrientation::up;
            }
        }
        if (!representation->url().empty())
            info.referenceURL = representation->url();
        infos.push_back(std::move(info));
    }
    return infos;
}

// Final stop for a finished selection. The order matters: a delegate that returns true ends the
// matter, and one that returns false leaves the picks to the receiver and then to the editors.
void ZPKImagePickerController::selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets)
{
    std::vector<ZPKPickedInfo> infos = infosForAssets(assets);
    if (auto delegate = imagePickerDelegate.lock())
        if (delegate->imagePickerControllerDidFinishPickingMediaWithInfo(*this, infos))
            return;
    if (auto receiver = tagImagesReceiver.lock()) {
        // Holds the picker until this call returns, because the receiver or the dismissal may
        // release its last owner.
        auto keep = shared_from_this();
        receiver->addTagImages(tagImagesForInfos(infos));
        dismissViewController(true);
        return;
    }
    if (routeToEditor(assets))
        return;
    // Nobody took the picks, so the user goes back to the root of the stack.
    popToRootViewControllerAnimated(false);
}

// Returns true once a screen has taken the picks, false to let selectedAssets fall back. The cases
// are tried from top to bottom, so a live editor in photoEditController wins over the mode flags.
bool ZPKImagePickerController::routeToEditor(const std::vector<std::shared_ptr<ZPKAsset>>& assets)
{
    std::vector<kit::AssetPtr> picked;
    for (const auto& asset : assets)
        if (asset && asset->asset())
            picked.push_back(asset->asset());
    // From here on the list has at least one asset, which the front() calls below rely on.
    if (picked.empty())
        return false;
    // The editor's own picker: the pictures join the editor that opened it.
    if (auto editor = std::dynamic_pointer_cast<XQPhotoEditorViewController>(photoEditController.lock())) {
        auto keep = shared_from_this();
        editor->addAssetsArray(picked);
        dismissViewController(true);
        return true;
    }
    // Avatar and cover pickers: the photo is cut and uploaded on the crop screen.
    if (isPickerHeaderPhoto || isEditGoods) {
        // Only the first pick is cropped, even if more were handed in. If no picture can be read
        // from it, the function returns false.
        const auto& representation = picked.front()->defaultRepresentation();
        kit::ImagePtr photo = representation ? representation->fullScreenImage() : nullptr;
        if (!photo)
            return false;
        auto crop = XQPhotoSelecteController::initWithImage(photo, int32_t(goodsId));
        // Goods are tested first and give 3; otherwise a registration photo gives 2 and a plain
        // header photo 1. The registration test works because isRegisiterPhoto is set together
        // with isPickerHeaderPhoto.
        crop->setTakePhotoType(isEditGoods ? 3 : (isRegisiterPhoto ? 2 : 1));
        pushViewController(crop, true);
        return true;
    }
    if (isIdentify) {
        auto form = std::dynamic_pointer_cast<ZPKIdentifyPhotoReceiver>(identifyViewController.lock());
        if (!form)
            return false;
        pushViewController(form->makeIdentifyPhotoEditor({picked.front()}), true);
        return true;
    }
    // A reply's picker: the pictures are tagged first, then go to the composer.
    if (std::dynamic_pointer_cast<XQTagImagesReceiver>(postReplyController.lock())) {
        // The cast above only checks that a composer able to receive tag images is still there;
        // this screen is given the assets alone.
        pushViewController(XQPhotoTagEditViewController::initWithALAssetArray(picked), true);
        return true;
    }
    if (isTrends) {
        pushViewController(XQPhotoEditorViewController::initWithALAssetArray(picked), true);
        return true;
    }
    return false;
}

// Entries without a picture are skipped, so a picker with returnsImage off yields an empty list.
std::vector<std::shared_ptr<XQTagImageModel>> ZPKImagePickerController::tagImagesForInfos(
    const std::vector<ZPKPickedInfo>& infos)
{
    std::vector<std::shared_ptr<XQTagImageModel>> models;
    for (const auto& info : infos) {
        if (!info.originalImage)
            continue;
        auto model = std::make_shared<XQTagImageModel>();
        // The model gets only an image and no orientation, so a turned photo has its orientation
        // applied here; otherwise it would arrive sideways.
        model->image = info.orientation == kit::ImageOrientation::up
                           ? info.originalImage
                           : info.originalImage->withOrientation(info.orientation)->upright();
        models.push_back(model);
    }
    return models;
}

// Only tells the delegate; this function does not dismiss the picker itself.
void ZPKImagePickerController::cancelImagePicker()
{
    if (auto delegate = imagePickerDelegate.lock())
        delegate->imagePickerControllerDidCancel(*this);
}

// --- Album list --------------------------------------------------------------------------------------

ZPKAlbumPickerController::ZPKAlbumPickerController()
{
    setNavgationBarStyle(XQBarStyle::untouched);
}

void ZPKAlbumPickerController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    navigationItem().setTitle("加载中...");
    // The button, the queued block and the library callbacks share this weak pointer, so none of
    // them keeps a closed album list alive.
    std::weak_ptr<ZPKAlbumPickerController> weak = std::static_pointer_cast<ZPKAlbumPickerController>(
        shared_from_this());
    navigationItem().setRightBarButtonItem(
        kit::BarButtonItem::makeWithBarButtonSystemItem(kit::BarButtonItem::SystemItem::cancel,
                                                        kit::weakAction(weak, &ZPKAlbumPickerController::closeSelf)));

    library = kit::AssetsLibrary::create();
    // Works only if the parent was set before the view loads, as makeWithAlbumList does.
    if (auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(parent.lock()))
        picker->library = library;
    changeNavBarDarkStyle();

    // The screen may be gone by the time this block runs, hence the fresh lock and the library
    // check.
    kit::dispatch::main([weak] {
        auto self = weak.lock();
        if (!self || !self->library)
            return;
        self->library->enumerateGroupsWithTypes(
            kit::kAssetsGroupAll,
            [weak](const kit::AssetsGroupPtr& group, bool*) {
                // The end call (no album) is ignored.
                if (!group)
                    return;
                if (auto self = weak.lock())
                    self->addGroup(group);
            },
            [weak](const kit::Error& error) {
                if (auto self = weak.lock())
                    self->enumerationFailed(error);
            });
    });
}

void ZPKAlbumPickerController::addGroup(const kit::AssetsGroupPtr& group)
{
    // Counted before any filter.
    group->setAssetsFilter(kit::AssetsFilter::allAssets);
    // Type and name must both match. The camera roll goes to the front even when empty, because
    // row 0 is the album that opens by itself; other albums are listed only if they hold
    // something. The count covers all assets, so a video-only album in a photo picker stays listed
    // and shows (0).
    if (group->type() == kit::kAssetsGroupSavedPhotos && isCameraRollName(group->name())) {
        assetGroups.insert(assetGroups.begin(), group);
    } else if (group->numberOfAssets() > 0) {
        assetGroups.push_back(group);
    }
    std::weak_ptr<ZPKAlbumPickerController> weak = std::static_pointer_cast<ZPKAlbumPickerController>(
        shared_from_this());
    // Each album read books its own reload: five albums give five, each 0.25 seconds after its
    // album. The first that finds the list visible opens row 0; once the grid covers the list, the
    // later ones only refresh it.
    kit::dispatch::after(kAlbumReloadDelay,
                         kit::weakAction(weak, &ZPKAlbumPickerController::reloadTableViewWithAssetsGroup));
}

void ZPKAlbumPickerController::enumerationFailed(const kit::Error& error)
{
    if (kit::AssetsLibrary::authorizationStatus() == kit::AuthorizationStatus::denied) {
        showPickerAlert("相册授权", "没有权限访问您的照片，请在“设置－隐私－照片”中允许使用", "确定");
    } else {
        showPickerAlert("Error", "Album Error: " + error.description + " - ", "Ok");
    }
    // Takes down the loading title, which would otherwise stay, since no reload follows a failure
    // that comes before the first album.
    navigationItem().setTitle(std::string());
    kit::log::error("A problem occured " + error.description);
}

// False while a grid covers the list or the list is outside a navigation controller, so true also
// tells pushAssetGroup that navigationController() is not null.
bool ZPKAlbumPickerController::isVisibleScreen() const
{
    auto navigation = navigationController();
    return navigation && navigation->visibleViewController().get() == this;
}

// Dismisses directly, without passing through cancelImagePicker.
void ZPKAlbumPickerController::closeSelf()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

// Answers library change notices. It redraws the albums already collected without reading the
// album list again, and unlike the timed reload it opens no grid.
void ZPKAlbumPickerController::reloadTableView()
{
    tableView()->reloadData();
    navigationItem().setTitle("照片");
}

void ZPKAlbumPickerController::reloadTableViewWithAssetsGroup()
{
    tableView()->reloadData();
    navigationItem().setTitle("照片");
    if (isVisibleScreen() && !assetGroups.empty())
        pushAssetGroup(0, false);
}

void ZPKAlbumPickerController::pushAssetGroup(int64_t row, bool animated)
{
    // The visibility test keeps a late reload or a second tap from pushing another grid over the
    // first.
    if (!isVisibleScreen() || row < 0 || row >= int64_t(assetGroups.size()))
        return;
    auto group = assetGroups[size_t(row)];
    // The filter is state on the group itself, and addGroup left it at all assets. It has to be
    // set before the grid is made from the group, or the grid could show types the picker did not
    // ask for.
    group->setAssetsFilter(assetFilter());
    auto grid = ZPKAssetTablePicker::make(group);
    // The grid reports to this list, not to the picker; the delegate methods at the end pass its
    // calls on.
    grid->parent = std::static_pointer_cast<ZPKAssetSelectionDelegate>(kit::sharedFrom(this));
    navigationController()->pushViewController(grid, animated);
}

// Both types give all assets and movies alone give videos. Everything else, including an empty
// type list, gives photos.
kit::AssetsFilter ZPKAlbumPickerController::assetFilter() const
{
    bool image = std::find(mediaTypes.begin(), mediaTypes.end(), kUTTypeImage) != mediaTypes.end();
    bool movie = std::find(mediaTypes.begin(), mediaTypes.end(), kUTTypeMovie) != mediaTypes.end();
    if (image && movie)
        return kit::AssetsFilter::allAssets;
    if (movie)
        return kit::AssetsFilter::allVideos;
    return kit::AssetsFilter::allPhotos;
}

// Fills the whole target size without keeping the proportions: a 120 by 80 picture drawn into a
// square is squeezed in width. An album without a poster gives null.
kit::ImagePtr ZPKAlbumPickerController::resize(const kit::ImagePtr& image, kit::Size size)
{
    if (!image)
        return nullptr;
    kit::ImageContext context(size, false, 0);
    context.canvas().drawImage(*image, {0, 0, size.width, size.height});
    return context.takeImage();
}

std::string ZPKAlbumPickerController::rowTitle(const kit::AssetsGroupPtr& group) const
{
    // The count below depends on the group's filter, so it is set afresh for each title. A "Camera
    // Roll" with 12 matching items becomes "相机胶卷 (12)".
    group->setAssetsFilter(assetFilter());
    std::string name = kit::lowercased(group->name()) == "camera roll" ? std::string("相机胶卷") : group->name();
    return name + " (" + std::to_string(group->numberOfAssets()) + ")";
}

void ZPKAlbumPickerController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    std::weak_ptr<ZPKAlbumPickerController> weak = std::static_pointer_cast<ZPKAlbumPickerController>(
        shared_from_this());
    // Observes only while the list is on screen, since viewWillDisappear clears the token. The
    // reload below catches up on changes made in the meantime.
    changeToken_ = kit::NotificationCenter::defaultCenter().addObserver(kit::kAssetsLibraryChangedNotification,
                                                                        [weak](const kit::Notification&) {
                                                                            if (auto self = weak.lock())
                                                                                self->reloadTableView();
                                                                        });
    tableView()->reloadData();
}

void ZPKAlbumPickerController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    changeToken_ = {};
}

int64_t ZPKAlbumPickerController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return int64_t(assetGroups.size());
}

std::shared_ptr<kit::TableViewCell> ZPKAlbumPickerController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                    const kit::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "Cell");
    cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
    // A row outside the album list gets a cell without new content instead of an out-of-range
    // read.
    if (indexPath.row < 0 || indexPath.row >= int64_t(assetGroups.size()))
        return cell;
    const auto& group = assetGroups[size_t(indexPath.row)];
    cell->textLabel()->setText(rowTitle(group));
    cell->imageView()->setImage(resize(group->posterImage(), {kPosterSide, kPosterSide}));
    return cell;
}

std::optional<double> ZPKAlbumPickerController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return kRowHeight;
}

void ZPKAlbumPickerController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    pushAssetGroup(indexPath.row, true);
}

// With the picker gone, ticking is refused but unticking is still allowed, so a photo can't be
// added without the limit check yet can be released.
bool ZPKAlbumPickerController::shouldSelectAsset(ZPKAsset& asset, int64_t previousCount)
{
    auto owner = parent.lock();
    return owner && owner->shouldSelectAsset(asset, previousCount);
}

bool ZPKAlbumPickerController::shouldDeselectAsset(ZPKAsset& asset, int64_t previousCount)
{
    auto owner = parent.lock();
    return !owner || owner->shouldDeselectAsset(asset, previousCount);
}

// Hands the picks on unchanged; if the picker no longer exists they are dropped.
void ZPKAlbumPickerController::selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets)
{
    if (auto owner = parent.lock())
        owner->selectedAssets(assets);
}
