#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/room/ATRoomModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewLayout.h"

namespace kit {
class ImageView;
class Label;
class ScrollView;
} // namespace kit

// Posted by the discover screen to take every clock-in piece out of delete mode.
inline constexpr const char* kNotificationClockInDeleteButtonHiddenChanged =
    "kNotificationClockInDeleteButtonHiddenChanged";

// --- Entrances -----------------------------------------------------------------------------------------

class XQDiscoverOneCellDelegate {
public:
    virtual ~XQDiscoverOneCellDelegate() = default;
    virtual void sellTaped() = 0;
    virtual void identifyTaped() = 0;
};

// The release calendar ("发售日历") and identify ("球鞋鉴定") halves, 75 high, with their counters;
// the identify half carries the red dot handed in (the dot service shows and hides it).
class XQDiscoverOneCell final : public kit::CollectionViewCell {
public:
    static std::shared_ptr<XQDiscoverOneCell> create(const std::string& reuseIdentifier,
                                                     std::shared_ptr<kit::View> identifyRedDot);

    double containerWidth() const { return containerWidth_; }
    static constexpr double containerHeight() { return 75; }
    const std::shared_ptr<kit::View>& identifyRedDot() const { return identifyRedDot_; }
    const std::shared_ptr<kit::View>& sellView() const { return sellView_; }
    const std::shared_ptr<kit::View>& identifyView() const { return identifyView_; }
    const std::shared_ptr<kit::Label>& sellLabel() const { return sellLabel_; }
    const std::shared_ptr<kit::Label>& identifyLabel() const { return identifyLabel_; }
    const std::shared_ptr<kit::Label>& sellNumLabel() const { return sellNumLabel_; }
    const std::shared_ptr<kit::Label>& identifyNumLabel() const { return identifyNumLabel_; }
    void setDelegate(std::weak_ptr<XQDiscoverOneCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void updateNumber(int64_t number, int64_t identNum);
    void sellViewTaped();
    void identifyViewTaped();

protected:
    friend class kit::Creation;
    XQDiscoverOneCell(std::string reuseIdentifier, std::shared_ptr<kit::View> identifyRedDot);
    void setup() override;
    void layoutSubviews() override;

private:
    double containerWidth_ = 0;
    std::shared_ptr<kit::View> identifyRedDot_;
    std::shared_ptr<kit::View> sellView_, identifyView_, middleLine_, bottomLine_;
    std::shared_ptr<kit::ImageView> sellIcon_, identifyIcon_;
    std::shared_ptr<kit::Label> sellLabel_, identifyLabel_, sellNumLabel_, identifyNumLabel_;
    std::weak_ptr<XQDiscoverOneCellDelegate> delegate_;
};

// One third of the message strip: its title centred, the red dot at the title's top right corner,
// the icon 6 left of the title and the counter right of the dot.
class XQDiscoverSubButton final : public kit::Button {
public:
    static std::shared_ptr<XQDiscoverSubButton> initWithTitle(const std::string& title, const std::string& icon,
                                                              std::shared_ptr<kit::View> dot);
    const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& unreadNumLabel() const { return unreadNumLabel_; }
    const std::shared_ptr<kit::View>& dotView() const { return dotView_; }

protected:
    friend class kit::Creation;
    XQDiscoverSubButton(std::string title, std::string icon, std::shared_ptr<kit::View> dot);
    void setup() override;
    void layoutSubviews() override;

private:
    std::string title_, icon_;
    std::shared_ptr<kit::ImageView> iconImageView_;
    std::shared_ptr<kit::Label> nameLabel_, unreadNumLabel_;
    std::shared_ptr<kit::View> dotView_;
};

class XQDiscoverTwoCellDelegate {
public:
    virtual ~XQDiscoverTwoCellDelegate() = default;
    virtual void gotoMessageNotice() = 0;
    virtual void gotoMessageReply() = 0;
    virtual void gotoMessageZan() = 0;
};

// Notices ("通知"), interactions ("互动") and private messages ("私信") in a white strip, 45 high.
class XQDiscoverTwoCell final : public kit::CollectionViewCell {
public:
    struct Dots {
        std::shared_ptr<kit::View> notify, interact, chat;
    };
    static std::shared_ptr<XQDiscoverTwoCell> create(const std::string& reuseIdentifier, Dots dots);

    const std::shared_ptr<XQDiscoverSubButton>& notifyButton() const { return notifyButton_; }
    const std::shared_ptr<XQDiscoverSubButton>& interactButton() const { return interactButton_; }
    const std::shared_ptr<XQDiscoverSubButton>& chatButton() const { return chatButton_; }
    const Dots& dots() const { return dots_; }
    void setDelegate(std::weak_ptr<XQDiscoverTwoCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void updateUnreadNum(int64_t unreadNum, int64_t interactNum, int64_t chatNum);

protected:
    friend class kit::Creation;
    XQDiscoverTwoCell(std::string reuseIdentifier, Dots dots);
    void setup() override;
    void layoutSubviews() override;

private:
    Dots dots_;
    std::shared_ptr<kit::View> strip_;
    std::vector<std::shared_ptr<kit::View>> lines_;
    std::shared_ptr<XQDiscoverSubButton> notifyButton_, interactButton_, chatButton_;
    std::weak_ptr<XQDiscoverTwoCellDelegate> delegate_;
};

// --- Clock-in grid -------------------------------------------------------------------------------------

// Above the grid: "<total> 人今天记录了自己的状态" on the left, "今天我记录了 <n> 次" on the right.
class XQClockInHeader final : public kit::CollectionReusableView {
public:
    static std::shared_ptr<XQClockInHeader> create(const std::string& reuseIdentifier);
    const std::shared_ptr<kit::Label>& totalLabel() const { return totalLabel_; }
    const std::shared_ptr<kit::Label>& todayLabel() const { return todayLabel_; }
    void fillNumber(int64_t total, int64_t today);

protected:
    friend class kit::Creation;
    explicit XQClockInHeader(std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> totalLabel_, todayLabel_;
};

class XQClockInPieceCell;
class XQClockInPieceCellDelegate {
public:
    virtual ~XQClockInPieceCellDelegate() = default;
    virtual void deletePieceCell(XQClockInPieceCell& cell) = 0;
};

// One clock-in of the grid: its icon and title, the corner mark while not clocked today, and the
// delete button of the editing mode (hidden again by kNotificationClockInDeleteButtonHiddenChanged).
class XQClockInPieceCell final : public kit::CollectionViewCell {
public:
    static std::shared_ptr<XQClockInPieceCell> create(const std::string& reuseIdentifier);
    ~XQClockInPieceCell() override;

    const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::ImageView>& cornerLabelImageView() const { return cornerLabelImageView_; }
    const std::shared_ptr<kit::Button>& deleteButton() const { return deleteButton_; }
    bool deleteDisplay() const { return deleteDisplay_; }
    void setDelegate(std::weak_ptr<XQClockInPieceCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void fillImage(const std::string& icon, const std::string& title, bool clocked);
    void deleteModel(bool show, bool animated);
    void cancelDelete() { deleteModel(false, true); }
    void deleteButtonTaped();

protected:
    friend class kit::Creation;
    explicit XQClockInPieceCell(std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> iconImageView_, cornerLabelImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Button> deleteButton_;
    bool deleteDisplay_ = false;
    uint64_t hideSerial_ = 0;
    std::weak_ptr<XQClockInPieceCellDelegate> delegate_;
    kit::ObserverToken observer_{};
};

// The last piece of the grid: "全部版块", every clock-in.
class XQClockInAddCell final : public kit::CollectionViewCell {
public:
    static std::shared_ptr<XQClockInAddCell> create(const std::string& reuseIdentifier);
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

protected:
    friend class kit::Creation;
    explicit XQClockInAddCell(std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> iconImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
};

// --- Live entrance -------------------------------------------------------------------------------------

// One room tile: the cover over a bar with the live or ended icon, the subject and the watcher
// count (live) or the room's `marked` text (ended, the cover dimmed).
class XQLiveView final : public kit::View {
public:
    static std::shared_ptr<XQLiveView> create();
    void fillModel(const ATRoomModel& room, kit::Size imageSize);
    const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<kit::View>& bottomView() const { return bottomView_; }
    const std::shared_ptr<kit::ImageView>& roomIconView() const { return roomIconView_; }
    const std::shared_ptr<kit::Label>& roomNameLabel() const { return roomNameLabel_; }
    const std::shared_ptr<kit::View>& endMaskView() const { return endMaskView_; }
    const std::shared_ptr<kit::ImageView>& watchIconView() const { return watchIconView_; }
    const std::shared_ptr<kit::Label>& watchNumLabel() const { return watchNumLabel_; }

protected:
    friend class kit::Creation;
    XQLiveView() = default;
    void setup() override;
    void layoutSubviews() override;

private:
    // Room kept right of the name for the count or the mark: 30 + its width (live), 20 + it (ended).
    double nameRightInset_ = 60;
    std::shared_ptr<kit::ImageView> imageView_, roomIconView_, watchIconView_;
    std::shared_ptr<kit::Label> roomNameLabel_, watchNumLabel_;
    std::shared_ptr<kit::View> bottomView_, endMaskView_;
};

class XQLiveEnterCellDelegate {
public:
    virtual ~XQLiveEnterCellDelegate() = default;
    virtual void enterLiveRoom(const ATRoomModel& room) = 0;
    virtual void applyToBeKol() = 0;
};

// The dark band of live rooms ("大神直播"), two to a screen width, with "我要当主播".
class XQLiveEnterCell final : public kit::CollectionViewCell {
public:
    static std::shared_ptr<XQLiveEnterCell> create(const std::string& reuseIdentifier);
    // (W - 25) / 2 * 22 / 35 + 25 + 45 for the screen width W.
    static double cellHeight();
    static double roomWidth();
    static double roomHeight();

    void fillRooms(const std::vector<ATRoomModel>& rooms);
    const std::vector<ATRoomModel>& rooms() const { return rooms_; }
    const std::vector<std::shared_ptr<XQLiveView>>& roomViewArr() const { return roomViewArr_; }
    const std::shared_ptr<kit::ScrollView>& roomAreaView() const { return roomAreaView_; }
    const std::shared_ptr<kit::Button>& applyButton() const { return applyButton_; }
    const std::shared_ptr<kit::Label>& label() const { return label_; }
    void setDelegate(std::weak_ptr<XQLiveEnterCellDelegate> delegate) { delegate_ = std::move(delegate); }

protected:
    friend class kit::Creation;
    explicit XQLiveEnterCell(std::string reuseIdentifier);
    void setup() override;
    void layoutSubviews() override;

private:
    void roomTaped(size_t index);

    std::vector<ATRoomModel> rooms_;
    std::vector<std::shared_ptr<XQLiveView>> roomViewArr_;
    std::shared_ptr<kit::ScrollView> roomAreaView_;
    std::shared_ptr<kit::Button> applyButton_;
    std::shared_ptr<kit::Label> label_;
    std::weak_ptr<XQLiveEnterCellDelegate> delegate_;
};

// --- Layout ----------------------------------------------------------------------------------------------

class XQFlowLayoutDelegate {
public:
    virtual ~XQFlowLayoutDelegate() = default;
    // Whether the dragged item may take the place `target`.
    virtual bool canMoveAtTargetIndexPath(const kit::IndexPath& target) = 0;
};

// A vertical flow layout whose drag-to-reorder keeps the dragged item where it is when the delegate
// refuses the place under the finger.
class XQFlowLayout final : public kit::CollectionViewFlowLayout {
public:
    void setDelegate(std::weak_ptr<XQFlowLayoutDelegate> delegate) { delegate_ = std::move(delegate); }
    kit::IndexPath targetIndexPathForInteractivelyMovingItem(const kit::IndexPath& previousIndexPath,
                                                             kit::Point position) override;

private:
    std::weak_ptr<XQFlowLayoutDelegate> delegate_;
};
