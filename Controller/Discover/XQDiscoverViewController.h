#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Discover/XQDiscoverCells.h"
#include "api/clockIn/ATClockInModel.h"
#include "api/room/ATRoomModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "ui/XQViewController.h"

class RZAutoCodingWarp;
class XQNavItemTool;

// The discover tab ("发现"): the live entrance, the release-calendar and identify entrances, the
// three message-centre entrances and the member's clock-in grid, edited and reordered in place.
// Each appearance and each return of the application to the foreground asks "/notice/list" for the
// counters, the clock-ins and the live rooms. The grid, its marks of today and the date of the last
// day check live in one record per member.
class XQDiscoverViewController final : public XQViewController,
                                       public kit::CollectionViewDataSource,
                                       public kit::CollectionViewDelegate,
                                       public XQDiscoverOneCellDelegate,
                                       public XQDiscoverTwoCellDelegate,
                                       public XQLiveEnterCellDelegate,
                                       public XQClockInPieceCellDelegate,
                                       public XQFlowLayoutDelegate {
public:
    static constexpr const char* oneCellIdentifer = "XQDiscoverOneCell";
    static constexpr const char* twoCellIdentifer = "XQDiscoverTwoCell";
    static constexpr const char* clockInIdentifer = "XQClockInCell";
    static constexpr const char* clockInAddIdentifer = "clockInAddIdentifer";
    static constexpr const char* liveEnterIdentifer = "liveEnterIdentifer";
    static constexpr const char* headerIdentifier = "HeaderIdentifier";
    static constexpr const char* clockInKey = "clockInKey";

    static std::shared_ptr<XQDiscoverViewController> init();
    ~XQDiscoverViewController() override;

    std::shared_ptr<kit::CollectionView> collectionView();
    const std::shared_ptr<RZAutoCodingWarp>& cache() const { return cache_; }
    bool editMode() const { return editMode_; }
    const std::optional<std::vector<ATRoomModel>>& rooms() const { return rooms_; }
    std::shared_ptr<XQDiscoverOneCell> oneCell() const { return oneCell_.lock(); }
    std::shared_ptr<XQDiscoverTwoCell> twoCell() const { return twoCell_.lock(); }
    std::shared_ptr<XQLiveEnterCell> enterCell() const { return enterCell_.lock(); }
    std::shared_ptr<XQClockInHeader> clockInHeaderView() const { return clockInHeaderView_.lock(); }

    // The grid's clock-ins in display order (the member's own list, or the server's until adopted).
    std::vector<ATClockInModel> clockInSource() const;
    // Whether the grid has a list at all (the member's own, or the server's before it is adopted).
    bool hasClockInList() const;
    bool isClocked(const ATClockInModel& model) const;

    // GET /notice/list with the push token; the answer fills counters, grid and rooms.
    void requestMessage();
    // The day check: a new local date empties the marks of today.
    void updateClockDate();
    // Adds a clock-in to the grid (or marks it when present) and saves.
    void addClockIn(const ATClockInModel& model, bool clocked);
    void enterSearch();

    // XQDiscoverOneCellDelegate / XQDiscoverTwoCellDelegate / XQLiveEnterCellDelegate
    void sellTaped() override;
    void identifyTaped() override;
    void gotoMessageNotice() override;
    void gotoMessageReply() override;
    void gotoMessageZan() override;
    void notifyTaped() { gotoMessageNotice(); }
    void interactTaped() { gotoMessageReply(); }
    void chatTaped() { gotoMessageZan(); }
    void enterLiveRoom(const ATRoomModel& room) override;
    void applyToBeKol() override;
    // XQClockInPieceCellDelegate / XQFlowLayoutDelegate
    void deletePieceCell(XQClockInPieceCell& cell) override;
    bool canMoveAtTargetIndexPath(const kit::IndexPath& target) override;

    // kit::CollectionViewDataSource / kit::CollectionViewDelegate
    int64_t numberOfSectionsInCollectionView(kit::CollectionView&) override { return 4; }
    int64_t numberOfItemsInSection(kit::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                    const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(
        kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath) override;
    bool canMoveItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;
    void moveItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& source,
                             const kit::IndexPath& destination) override;
    std::optional<kit::Size> sizeForItemAtIndexPath(kit::CollectionView& collectionView,
                                                    const kit::IndexPath& indexPath) override;
    std::optional<kit::EdgeInsets> insetForSectionAtIndex(kit::CollectionView& collectionView,
                                                          int64_t section) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(kit::CollectionView&, int64_t) override { return 7; }
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&, int64_t) override
    {
        return 7;
    }
    std::optional<kit::Size> referenceSizeForHeaderInSection(kit::CollectionView& collectionView,
                                                             int64_t section) override;
    void didSelectItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQDiscoverViewController();
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setClockInSource(std::vector<ATClockInModel> list);
    void adoptServerList(const std::vector<ATClockInModel>& list);
    void receiveAddClockIn(const kit::Notification& notification);
    void longPressCollectionView(kit::GestureRecognizer& recognizer);
    void endEditing();
    void openMessageCenter(int page, const std::function<void()>& beforePush);
    void push(const std::shared_ptr<kit::ViewController>& screen);

    std::shared_ptr<kit::CollectionView> collectionView_;
    std::shared_ptr<XQFlowLayout> layout_;
    std::shared_ptr<RZAutoCodingWarp> cache_;
    std::shared_ptr<XQNavItemTool> navTool_;
    bool editMode_ = false;
    std::optional<std::vector<ATRoomModel>> rooms_;
    std::weak_ptr<XQDiscoverOneCell> oneCell_;
    std::weak_ptr<XQDiscoverTwoCell> twoCell_;
    std::weak_ptr<XQLiveEnterCell> enterCell_;
    std::weak_ptr<XQClockInHeader> clockInHeaderView_;
    kit::ObserverToken addObserver_{}, activeObserver_{};
};
