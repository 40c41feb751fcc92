#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Pictures/ZPKAsset.h"
#include "core/XQTagImageModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/media/AssetsLibrary.h"
#include "ui/RZNavigationBaseViewController.h"
#include "ui/XQTableViewController.h"

struct XQImagePickerRoute;

class ZPKImagePickerController;
class ZPKAlbumPickerController;
class XQTakePhotoViewController;

// The media types the album list shows.
inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeMovie = "public.movie";

// One picked asset as the picker hands it on (the platform's info dictionary; absent entries are
// left out): its type ("ALAssetTypePhoto" / "ALAssetTypeVideo"), the picture when the picker
// returns pictures, with the orientation it is to be shown in, and the asset's address.
struct ZPKPickedInfo {
    std::string mediaType;
    kit::ImagePtr originalImage;
    kit::ImageOrientation orientation = kit::ImageOrientation::up;
    std::optional<std::string> referenceURL;
};

// A composer that takes the picked pictures as untagged models, one per picture, in pick order
// (upright, at full resolution when the picker returns originals).
class XQTagImagesReceiver {
public:
    virtual ~XQTagImagesReceiver() = default;
    virtual void addTagImages(const std::vector<std::shared_ptr<XQTagImageModel>>& models) = 0;
};

// The picker's result delegate; both operations are optional: one that returns false does not
// answer, and the picker then does what it does without a delegate.
// The identify form that opens the picker for its photos (identifyViewController): it makes the
// editor a picked photo opens in, one that hands the marked photo back to the form.
class ZPKIdentifyPhotoReceiver {
public:
    virtual ~ZPKIdentifyPhotoReceiver() = default;
    virtual std::shared_ptr<kit::ViewController> makeIdentifyPhotoEditor(const std::vector<kit::AssetPtr>& assets) = 0;
};

class ZPKImagePickerControllerDelegate {
public:
    virtual ~ZPKImagePickerControllerDelegate() = default;
    virtual bool imagePickerControllerDidFinishPickingMediaWithInfo(ZPKImagePickerController& picker,
                                                                    const std::vector<ZPKPickedInfo>& info)
    {
        (void)picker;
        (void)info;
        return false;
    }
    virtual bool imagePickerControllerDidCancel(ZPKImagePickerController& picker)
    {
        (void)picker;
        return false;
    }
};

// The one multi-picture album picker: a navigation controller, presented modally, whose root lists
// the albums and opens the first one in the asset grid at once. One initialiser per kind of caller;
// they differ only in the flags and caller references they set, which the grid reads to decide how
// ticking works and where the pictures go.
class ZPKImagePickerController : public RZNavigationBaseViewController, public ZPKAssetSelectionDelegate {
public:
    // --- Initialisers: all but the camera one start from initImagePicker ------------------------
    // Root: an album list without pull-to-refresh; at most 4 pictures; returns pictures; images and
    // movies.
    static std::shared_ptr<ZPKImagePickerController> initImagePicker();
    static std::shared_ptr<ZPKImagePickerController> initPickerWithEditor(std::weak_ptr<kit::ViewController> editor);
    static std::shared_ptr<ZPKImagePickerController> initPickerWithPublish(std::weak_ptr<kit::ViewController> publish);
    static std::shared_ptr<ZPKImagePickerController> initPickerWithReply(std::weak_ptr<kit::ViewController> composer);
    // The composers' pickers: pictures only, returned as originals, in ticking order, at most
    // `roomLeft`; the picked pictures go to the composer's addTagImages and the picker closes.
    static std::shared_ptr<ZPKImagePickerController> initPickerWithPublish(
        const std::shared_ptr<kit::ViewController>& publish, std::weak_ptr<XQTagImagesReceiver> receiver,
        int64_t roomLeft);
    static std::shared_ptr<ZPKImagePickerController> initPickerWithReply(
        const std::shared_ptr<kit::ViewController>& composer, std::weak_ptr<XQTagImagesReceiver> receiver,
        int64_t roomLeft);
    static std::shared_ptr<ZPKImagePickerController> initPickerWithNewsReply();
    static std::shared_ptr<ZPKImagePickerController> initPickerHeaderPhoto();
    static std::shared_ptr<ZPKImagePickerController> initRegisterPhoto();
    static std::shared_ptr<ZPKImagePickerController> initEditGoods(int64_t goodsId);
    static std::shared_ptr<ZPKImagePickerController> initPickerWithRequestIdentify(kit::ImagePtr guideImage);
    static std::shared_ptr<ZPKImagePickerController> initPickerWithIdentify();
    static std::shared_ptr<ZPKImagePickerController> initPickerWithChat();
    static std::shared_ptr<ZPKImagePickerController> initTrendsPhoto();
    static std::shared_ptr<ZPKImagePickerController> initPickerWithTopic(std::weak_ptr<kit::ViewController> topic,
                                                                         int64_t topicId);
    // Tells the camera screen where its shots go (crop screen, editors, the picker's delegate).
    static void installTakePhotoRoutes();
    // The camera screen itself is the root (no album list); nothing else is set.
    static std::shared_ptr<ZPKImagePickerController> initPickerWithTakePhoto(
        const std::shared_ptr<XQTakePhotoViewController>& camera);
    // A picker over any root: at most 4 pictures, returns pictures.
    void initWithRootViewController(const std::shared_ptr<kit::ViewController>& root) override;
    // The initialiser a route names (Model/Routes/PicturesRoutes.h), for openers below the controller
    // layer (the screen router); initImagePicker for any other name. makeFromParameters reads the
    // route's keys from an object first.
    static std::shared_ptr<ZPKImagePickerController> initWithRoute(const XQImagePickerRoute& route);
    static std::shared_ptr<ZPKImagePickerController> makeFromParameters(const kit::Json& parameters);

    // --- Flags and references ---------------------------------------------------------------------
    bool isNewsReply = false;
    bool returnsImage = false;
    bool returnsOriginalImage = false;
    bool isPickerHeaderPhoto = false;
    bool isRegisiterPhoto = false;
    bool isTrends = false;
    bool isEditGoods = false;
    bool isRequestIdentify = false;
    bool isIdentify = false;
    bool isChat = false;
    std::weak_ptr<ZPKImagePickerControllerDelegate> imagePickerDelegate;
    int64_t maximumImagesCount = 0;
    std::weak_ptr<kit::AssetsLibrary> library;
    std::weak_ptr<kit::ViewController> photoEditController;
    std::weak_ptr<kit::ViewController> publishController;
    std::weak_ptr<XQTakePhotoViewController> takePhotoController;
    std::weak_ptr<kit::ViewController> postReplyController;
    int64_t goodsId = 0;
    kit::ImagePtr frameImage;
    int64_t topicId = 0;
    std::weak_ptr<kit::ViewController> topicDetailController;
    std::weak_ptr<kit::ViewController> identifyViewController;
    // Where the composers' pickers hand their pictures (after a result delegate that answers).
    std::weak_ptr<XQTagImagesReceiver> tagImagesReceiver;

    // The shared console's flag: one for the whole application.
    bool onOrder() const { return ZPKConsole::mainConsole().onOrder(); }
    void setOnOrder(bool onOrder) { ZPKConsole::mainConsole().setOnOrder(onOrder); }
    // The album list's media types (kUTTypeImage, kUTTypeMovie).
    std::vector<std::string> mediaTypes() const;
    void setMediaTypes(std::vector<std::string> types);

    // The root screen (first of the stack); null for the camera variant.
    std::shared_ptr<ZPKAlbumPickerController> albumPicker() const;

    // --- Selection (ZPKAssetSelectionDelegate) ----------------------------------------------------
    // Below the maximum: yes. Otherwise the alert "最多选择%i张图片，已超出上限" ("确定") and no.
    bool shouldSelectAsset(ZPKAsset& asset, int64_t previousCount) override;
    bool shouldDeselectAsset(ZPKAsset& asset, int64_t previousCount) override;
    // Builds one info per asset (in the order received; assets without a representation are left
    // out) and hands the list to the result delegate; without one that answers, the picker goes
    // back to its root screen.
    void selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets) override;
    // Without a result delegate or composer: the pictures go to the editor that opened this picker;
    // or, pushed on this picker, the first one to the crop screen (avatar and cover pickers) or to a
    // new identify editor (identify pickers carrying a form), all of them to a new tag editor (a
    // reply's picker) or photo editor (the trends picker). False when none of these applies.
    bool routeToEditor(const std::vector<std::shared_ptr<ZPKAsset>>& assets);
    // The result list alone (what selectedAssets delivers).
    std::vector<ZPKPickedInfo> infosForAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets) const;
    // Tells the result delegate that picking was cancelled, when it answers.
    void cancelImagePicker();
    // The infos as the models a composer takes: one per info with a picture, drawn upright.
    static std::vector<std::shared_ptr<XQTagImageModel>> tagImagesForInfos(const std::vector<ZPKPickedInfo>& infos);

protected:
    friend class kit::Creation;

private:
    static std::shared_ptr<ZPKImagePickerController> makeWithAlbumList();
    std::vector<std::string> pendingMediaTypes_;
};

// The picker's root: the list of albums. It reads the albums once (camera roll first, other albums
// that hold anything after it), titles itself "照片" and opens album 0 in the asset grid while it is
// the visible screen; a row opens its album. Without access to the photos it shows the
// authorisation alert and stays empty and untitled.
class ZPKAlbumPickerController : public XQTableViewController, public ZPKAssetSelectionDelegate {
public:
    static constexpr double kRowHeight = 95;
    static constexpr double kPosterSide = 78;

    std::weak_ptr<ZPKAssetSelectionDelegate> parent;
    std::vector<kit::AssetsGroupPtr> assetGroups;
    std::vector<std::string> mediaTypes;
    std::shared_ptr<kit::AssetsLibrary> library;

    void closeSelf();
    void reloadTableView();
    void reloadTableViewWithAssetsGroup();
    void pushAssetGroup(int64_t row, bool animated);
    kit::AssetsFilter assetFilter() const;
    // The picture redrawn at `size` points (transparent, device scale).
    static kit::ImagePtr resize(const kit::ImagePtr& image, kit::Size size);
    // "%@ (%ld)" with the album's name ("相机胶卷" for one named camera roll) and its count under
    // the current filter.
    std::string rowTitle(const kit::AssetsGroupPtr& group) const;

    bool shouldSelectAsset(ZPKAsset& asset, int64_t previousCount) override;
    bool shouldDeselectAsset(ZPKAsset& asset, int64_t previousCount) override;
    void selectedAssets(const std::vector<std::shared_ptr<ZPKAsset>>& assets) override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void requestFirstPage() override {}
    void requestNextPage() override {}

protected:
    friend class kit::Creation;
    ZPKAlbumPickerController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void addGroup(const kit::AssetsGroupPtr& group);
    void enumerationFailed(const kit::Error& error);
    bool isVisibleScreen() const;

    kit::ObserverToken changeToken_;
};
