#pragma once

#include <memory>
#include <string>

#include "ui/XQTableViewCell.h"

#include "View/Base/XQLessStyleView.h"

struct ATTrendModel;
struct ATUsersModel;

class XQLessStyleCellDelegate {
public:
    virtual ~XQLessStyleCellDelegate() = default;
    virtual void favTaped(const std::shared_ptr<ATTrendModel>& model) { (void)model; }
    virtual void replyTaped(const std::shared_ptr<ATTrendModel>& model) { (void)model; }
    virtual void didSelected(const std::shared_ptr<ATTrendModel>& model) { (void)model; }
    virtual void enterMyPage(const ATUsersModel& user) { (void)user; }
};

// A list row of two less-style cards side by side (row n shows trends 2n and 2n + 1), a thin line
// above the row and one between the cards. The cell answers its cards as their delegate and hands
// the trend models on to its own delegate.
class XQLessStyleCell final : public XQTableViewCell, public XQLessStyleViewDelegate {
public:
    static std::shared_ptr<XQLessStyleCell> makeWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

    std::weak_ptr<XQLessStyleCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQLessStyleCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XQLessStyleView>& leftView() const { return leftView_; }
    const std::shared_ptr<XQLessStyleView>& rightView() const { return rightView_; }
    const std::shared_ptr<kit::View>& topLine() const { return topLine_; }
    const std::shared_ptr<kit::View>& verLine() const { return verLine_; }
    std::shared_ptr<ATTrendModel> leftModel() const { return leftModel_.lock(); }
    std::shared_ptr<ATTrendModel> rightModel() const { return rightModel_.lock(); }

    // Fills each card with its trend, or empties it when there is none.
    void fill(const std::shared_ptr<ATTrendModel>& leftModel, const std::shared_ptr<ATTrendModel>& rightModel);
    // Screen width / 2 - 20 + 108 points.
    static double cellHeight();

    // A tap on a card (not on its buttons or avatar).
    void viewTaped(XQLessStyleView& card);

    // XQLessStyleViewDelegate
    void favTaped(XQLessStyleView& card) override;
    void replyTaped(XQLessStyleView& card) override;
    void enterMyPage(XQLessStyleView& card) override;

    // Sends the like or unlike that the model now holds (after a like tap) through the trend
    // facades. When the server refuses it (or the request fails), its message is shown and the tap
    // is taken back on the model and on the card that shows it, so the count never claims a like the
    // server does not have. The list screen calls this from its delegate's favTaped.
    void sendFav(const std::shared_ptr<ATTrendModel>& model);

protected:
    friend class kit::Creation;
    XQLessStyleCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<ATTrendModel> modelOf(const XQLessStyleView& card) const;
    std::shared_ptr<XQLessStyleView> cardShowing(const ATTrendModel* model) const;

    std::weak_ptr<XQLessStyleCellDelegate> delegate_;
    std::shared_ptr<XQLessStyleView> leftView_;
    std::shared_ptr<XQLessStyleView> rightView_;
    std::shared_ptr<kit::View> topLine_;
    std::shared_ptr<kit::View> verLine_;
    std::weak_ptr<ATTrendModel> leftModel_;
    std::weak_ptr<ATTrendModel> rightModel_;
};
