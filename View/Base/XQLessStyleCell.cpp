/*
 * Shows two trend cards in one list row and turns what happens on a card into a call about its
 * trend model. A card passes itself to the cell, modelOf finds the model for that side, and the
 * cell's own delegate receives it; if the model or the delegate is gone, nothing happens. The
 * models are held weakly here and in the cards, so somebody else must keep them alive. sendFav
 * runs after a card has already changed its model, and on a refusal it takes the change back
 * through the card that still shows the trend, or on the model alone.
 */
#include "View/Base/XQLessStyleCell.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/base/Json.h"
#include "kit/graphics/Geometry.h"

#include "Util/VexorConstants.h"
#include "api/trend/ATTrendAddFavFacade.h"
#include "api/trend/ATTrendDelFavFacade.h"
#include "api/trend/ATTrendModel.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"

namespace {

// Takes back a like tap on a model that no card shows any more.
void undoOnModel(ATTrendModel& model, int32_t appliedIsFav)
{
    // A different value means the like state has changed again since the request was sent, so
    // there is nothing of this tap left to take back.
    if (model.isFav != appliedIsFav)
        return;
    // With appliedIsFav 1 and fav 6 the model returns to fav 5 and isFav 0; with 0 it goes the
    // other way.
    model.fav += appliedIsFav == 1 ? -1 : 1;
    model.isFav = appliedIsFav == 1 ? 0 : 1;
}

} // namespace

std::shared_ptr<XQLessStyleCell> XQLessStyleCell::makeWithStyle(kit::TableViewCellStyle style,
                                                                std::string reuseIdentifier)
{
    return kit::create<XQLessStyleCell>(style, std::move(reuseIdentifier));
}

XQLessStyleCell::XQLessStyleCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : XQTableViewCell(style, std::move(reuseIdentifier))
{}

double XQLessStyleCell::cellHeight()
{
    // On a screen 375 points wide this is 187.5 - 20 + 108 = 275.5. The first part is the side of
    // the card's square picture; of the 108, the card's layout uses 63 above the picture (15 + 38
    // + 10) and leaves 45 below it. A change to those offsets has to be matched here.
    return kScreenSize().width / 2 - 20 + 108;
}

void XQLessStyleCell::setup()
{
    XQTableViewCell::setup();
    setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    leftView_ = XQLessStyleView::makeWithFrame({});
    rightView_ = XQLessStyleView::makeWithFrame({});
    topLine_ = kit::View::create();
    verLine_ = kit::View::create();
    auto content = contentView();
    // The lines are added after the cards so that they lie on top of the cards' edges.
    for (const std::shared_ptr<kit::View>& view :
         std::initializer_list<std::shared_ptr<kit::View>>{leftView_, rightView_, topLine_, verLine_})
        content->addSubview(view);
    topLine_->setBackgroundColor(XQTheme::line);
    verLine_->setBackgroundColor(XQTheme::line);
    // modelOf tells the cards apart by this tag alone: 1 is the right card, anything else the
    // left.
    rightView_->setTag(1);

    auto self = kit::sharedFrom(this);
    std::weak_ptr<XQLessStyleCell> weakSelf = self;
    std::weak_ptr<XQLessStyleViewDelegate> asDelegate = std::static_pointer_cast<XQLessStyleViewDelegate>(self);
    for (const auto& card : {leftView_, rightView_}) {
        // The card keeps its recognizer and the cell keeps the card, so the handler captures both
        // weakly to avoid an ownership cycle.
        std::weak_ptr<XQLessStyleView> weakCard = card;
        card->addGestureRecognizer(
            std::make_shared<kit::TapGestureRecognizer>([weakSelf, weakCard](kit::GestureRecognizer&) {
                auto cell = weakSelf.lock();
                auto tapped = weakCard.lock();
                if (cell && tapped)
                    cell->viewTaped(*tapped);
            }));
        card->setDelegate(asDelegate);
    }

    double W = kScreenSize().width;
    double H = cellHeight();
    kit::makeConstraints(leftView_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(content);
        make.size().equalTo(kit::Size{W / 2, H});
    });
    kit::makeConstraints(rightView_, [&](kit::ConstraintMaker& make) {
        make.right().top().equalTo(content);
        make.size().equalTo(kit::Size{W / 2, H});
    });
    kit::makeConstraints(topLine_, [&](kit::ConstraintMaker& make) {
        make.left().top().equalTo(content);
        make.size().equalTo(kit::Size{W, 0.5});
    });
    kit::makeConstraints(verLine_, [&](kit::ConstraintMaker& make) {
        make.centerX().top().equalTo(content);
        make.size().equalTo(kit::Size{0.5, H});
    });
}

void XQLessStyleCell::fill(const std::shared_ptr<ATTrendModel>& leftModel,
                           const std::shared_ptr<ATTrendModel>& rightModel)
{
    // Both sides are replaced even when an argument is null. A card's clear() leaves its own
    // remembered model in place, so these two fields are what tells that a side is now empty.
    leftModel_ = leftModel;
    rightModel_ = rightModel;
    if (leftModel)
        leftView_->fill(leftModel);
    else
        leftView_->clear();
    if (rightModel)
        rightView_->fill(rightModel);
    else
        rightView_->clear();
}

std::shared_ptr<ATTrendModel> XQLessStyleCell::modelOf(const XQLessStyleView& card) const
{
    // The result is null for an empty side and also when the trend has been released since fill.
    return card.tag() == 1 ? rightModel_.lock() : leftModel_.lock();
}

std::shared_ptr<XQLessStyleView> XQLessStyleCell::cardShowing(const ATTrendModel* model) const
{
    if (!model)
        return nullptr;
    // Both checks are needed: a cleared card may still remember its last trend, and the cell's
    // field alone does not prove that the card was filled with it.
    if (leftModel_.lock().get() == model && leftView_->model().get() == model)
        return leftView_;
    if (rightModel_.lock().get() == model && rightView_->model().get() == model)
        return rightView_;
    return nullptr;
}

void XQLessStyleCell::viewTaped(XQLessStyleView& card)
{
    auto model = modelOf(card);
    auto delegate = delegate_.lock();
    if (model && delegate)
        delegate->didSelected(model);
}

void XQLessStyleCell::favTaped(XQLessStyleView& card)
{
    // The card has already updated isFav and fav, so the delegate sees the state after the tap.
    auto model = modelOf(card);
    auto delegate = delegate_.lock();
    if (model && delegate)
        delegate->favTaped(model);
}

void XQLessStyleCell::replyTaped(XQLessStyleView& card)
{
    auto model = modelOf(card);
    auto delegate = delegate_.lock();
    if (model && delegate)
        delegate->replyTaped(model);
}

void XQLessStyleCell::enterMyPage(XQLessStyleView& card)
{
    auto model = modelOf(card);
    auto delegate = delegate_.lock();
    // A trend without a member opens nothing.
    if (model && delegate && model->userInfo.userId != 0)
        delegate->enterMyPage(model->userInfo);
}

void XQLessStyleCell::sendFav(const std::shared_ptr<ATTrendModel>& model)
{
    if (!model)
        return;
    // The value is fixed now because the user may tap again before the answer comes; the undo
    // compares the model with this one.
    int32_t applied = model->isFav != 0 ? 1 : 0;
    // A pending request keeps neither the trend nor the cell alive; the answer checks each of them
    // again.
    std::weak_ptr<ATTrendModel> weakModel = model;
    std::weak_ptr<XQLessStyleCell> weakSelf = kit::sharedFrom(this);
    auto answered = [weakModel, weakSelf, applied](int32_t status, const std::string& msg, bool hasResult) {
        if (hasResult && status == 200)
            return;
        auto self = weakSelf.lock();
        // Without a result there is no server message to show, but the tap is still taken back
        // below.
        if (hasResult)
            KQUtil::showText(msg, self);
        auto trend = weakModel.lock();
        if (!trend)
            return;
        // The row may have been reused for other trends or released by now. If a card still shows
        // this trend, undoing through it also redraws the count and button; otherwise only the
        // model is corrected.
        if (auto card = self ? self->cardShowing(trend.get()) : nullptr)
            card->undoFav(applied);
        else
            undoOnModel(*trend, applied);
    };
    // The two facades answer with different result types, so each callback reduces its own to
    // status, message and a flag for the shared handler. A null result becomes status 0 and false,
    // which counts as a failure.
    if (applied == 1) {
        ATTrendAddFavFacade().addFavtrendId(model->trendId, [answered](std::shared_ptr<ATTrendAddFavResult> result,
                                                                       std::optional<kit::Error>,
                                                                       std::shared_ptr<const kit::Json>) {
            answered(result ? result->status : 0, result ? result->msg : std::string(), result != nullptr);
        });
    } else {
        ATTrendDelFavFacade().delFavtrendId(model->trendId, [answered](std::shared_ptr<ATTrendDelFavResult> result,
                                                                       std::optional<kit::Error>,
                                                                       std::shared_ptr<const kit::Json>) {
            answered(result ? result->status : 0, result ? result->msg : std::string(), result != nullptr);
        });
    }
}
