#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/AlertView.h"
#include "ui/XQViewController.h"

namespace kit {
class BlurView;
class BuiltConstraint;
class Button;
class View;
class Window;
} // namespace kit

// What the sheet shows. The numbers are the system's own (its callers and analytics use them); a new
// kind of sheet adds a value here and a row to the style table in XQActionSheetView.cpp.
enum class XQActionSheetStyle : uint64_t {
    replyMenu = 0,               // 回复, 复制, 删除, 加入黑名单, 举报该评论
    savePicture = 1,             // 保存图片
    avatarSource = 2,            // the avatar from the album or the camera
    reportTrend = 3,             // report a trend or a trend reply
    reportReviewReply = 4,       // report a review reply
    goodsPictureSource = 5,      // a goods picture from the album or the camera
    reportPost = 6,              // report a post
    reportPostReply = 7,         // report a post reply
    reportConversation = 8,      // report a private conversation
    banMember = 9,               // ban a member for a time
    questionIdentifyResult = 10, // question an identify verdict
    saveVideoDraft = 11,         // 临时保存小视频
    blacklist = 12,              // 加入黑名单
    reportAndBlacklist = 13,     // 举报TA and 加入黑名单 in private chat
};

// The choices that the sheet hands back; every operation is optional.
class XQActionSheetViewDelegate {
public:
    virtual ~XQActionSheetViewDelegate() = default;
    virtual void savePhoto() {}
    virtual void deleteTrendReply() {}
    virtual void copyTrendReply() {}
    virtual void reportTrendReply() {}
    virtual void replyTaped() {}
    virtual void saveTempVideo() {}
    virtual void restrictUser(int32_t userId) { (void)userId; }
};

// The application's one action sheet: in a window of its own over the whole screen, a dimming
// veil and a stack of full-width rows that slides up from the bottom edge, with "取消" at the very
// bottom. A caller makes one, sets the delegate and the ids and flags its style needs, then calls
// configShareWithStyle. The rows are built at the first show, for the style of that show
// (XQActionSheetStyle).
//
// Reports, bans and questions are sent by the sheet itself; their notices ("reportOK",
// "bannedUserOK", "identifyResultsQuestionedOK") are posted once the server has accepted the
// request, and a refusal shows the server's message instead.
class XQActionSheetView final : public XQViewController, public kit::AlertViewDelegate {
public:
    ~XQActionSheetView() override;

    // --- What the styles need; set before showing --------------------------------------------------
    int32_t trendId = 0;                             // reportTrend; back to 0 after every hide
    int32_t trendReplyId = 0;                        // reportTrend (0: the trend itself); back to 0 after every hide
    int32_t scoreId = 0;                             // reportReviewReply
    int32_t scoreReplyId = 0;                        // reportReviewReply
    int32_t postsId = 0;                             // reportPost, reportPostReply
    int32_t postsReplyId = 0;                        // reportPostReply
    int32_t goodsId = 0;                             // goodsPictureSource
    std::string conversationId;                      // reportConversation
    int32_t userId = 0;                              // reportConversation: the other member of the conversation
    int32_t bannedUserId = 0;                        // banMember
    int32_t identifyId = 0;                          // questionIdentifyResult
    std::vector<std::string> resultsQuestionedArray; // questionIdentifyResult, one row each
    bool showDelButton = false;                      // replyMenu
    bool showRestrictButton = false;                 // replyMenu
    int32_t restrictUserId = 0;                      // replyMenu, blacklist, reportAndBlacklist
    std::weak_ptr<XQActionSheetViewDelegate> delegate;

    // Shows the sheet; `topController` is the screen that presents the album or the camera
    // (avatarSource and goodsPictureSource).
    void configShareWithStyle(XQActionSheetStyle style, const std::shared_ptr<kit::ViewController>& topController);
    void hideActionSheet();
    void bgViewTaped() { hideActionSheet(); }

    // A row button: the title, system font 17, light grey background, dark grey title.
    static std::shared_ptr<kit::Button> genButton(const std::string& title);

    // --- Row actions ---------------------------------------------------------------------------------
    void savePhoto();
    void photoAlbum();
    void takeAPicture();
    void replyCopy();
    void replyDelete();
    void replyReport();
    void replyButtonTaped();
    void restrictTaped();
    void saveTempVideTaped();
    void sendReport(const kit::Button& row);
    void sendBannedUser(const kit::Button& row);
    void sendIdentifyResultsQuestioned(const kit::Button& row);

    // The delete confirmation was answered (1 confirms).
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

    // --- State and views (read by hosts and tests) ---------------------------------------------------
    XQActionSheetStyle style() const { return style_; }
    // How far the panel slides down when the sheet hides.
    double windowHeight() const { return windowHeight_; }
    bool isShowing() const { return showing_; }
    std::shared_ptr<kit::Window> shareWindow();
    std::shared_ptr<kit::View> backgroundView();
    std::shared_ptr<kit::BlurView> bgView();
    std::shared_ptr<kit::Button> cancelButton();
    std::shared_ptr<kit::Button> replyButton();
    std::shared_ptr<kit::Button> replyCopyButton();
    std::shared_ptr<kit::Button> replyDeleteButton();
    std::shared_ptr<kit::Button> restrictButton();
    std::shared_ptr<kit::Button> reportButton();
    std::shared_ptr<kit::Button> savePhotoButton();
    std::shared_ptr<kit::Button> photoAlbumButton();
    std::shared_ptr<kit::Button> takeAPictureButton();
    std::shared_ptr<kit::Button> saveTempVideoButton();
    // The rows of the style the sheet was built for, from the top of the stack down (cancel
    // excluded; a hidden report row included).
    const std::vector<std::shared_ptr<kit::Button>>& rows() const { return rows_; }

protected:
    friend class kit::Creation;
    XQActionSheetView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

private:
    std::shared_ptr<kit::Button> namedRow(std::shared_ptr<kit::Button>& slot, const char* title,
                                          void (XQActionSheetView::*action)());
    std::shared_ptr<kit::Button> listRow(const std::string& title, int64_t tag,
                                         void (XQActionSheetView::*action)(const kit::Button&));
    std::shared_ptr<kit::View> separator(const kit::Color& color);
    void buildContents();
    void buildStyleRows();
    void buildReportList();
    void buildBanList();
    void buildQuestionList();
    void buildReplyMenu();
    void buildPictureSource();
    void buildReportAndRestrict();
    void buildSingleRow(const std::shared_ptr<kit::Button>& row);
    void buildList(const std::vector<std::shared_ptr<kit::Button>>& rowsFromBottom);
    void placeRow(const std::shared_ptr<kit::Button>& row, const std::shared_ptr<kit::View>& below, double gap);
    void placeSeparator(const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::View>& row,
                        double bottomOffset);
    void movePanel(bool shown);
    void presentPicker(bool album);
    std::shared_ptr<XQActionSheetView> self();

    XQActionSheetStyle style_ = XQActionSheetStyle::replyMenu;
    double windowHeight_ = 106;
    bool showing_ = false;
    std::weak_ptr<kit::ViewController> goodsDetailController;
    std::weak_ptr<kit::ViewController> userInfoController;

    std::shared_ptr<kit::Window> shareWindow_;
    std::shared_ptr<kit::View> backgroundView_;
    std::shared_ptr<kit::BlurView> bgView_;
    std::shared_ptr<kit::Button> cancelButton_;
    std::shared_ptr<kit::Button> replyButton_;
    std::shared_ptr<kit::Button> replyCopyButton_;
    std::shared_ptr<kit::Button> replyDeleteButton_;
    std::shared_ptr<kit::Button> restrictButton_;
    std::shared_ptr<kit::Button> reportButton_;
    std::shared_ptr<kit::Button> savePhotoButton_;
    std::shared_ptr<kit::Button> photoAlbumButton_;
    std::shared_ptr<kit::Button> takeAPictureButton_;
    std::shared_ptr<kit::Button> saveTempVideoButton_;
    std::shared_ptr<kit::View> line_, line2_, line3_, line4_;
    std::vector<std::shared_ptr<kit::Button>> rows_;
    std::vector<std::shared_ptr<kit::View>> listLines_;
    std::shared_ptr<kit::BuiltConstraint> panelBottom_;
};
