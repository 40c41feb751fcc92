#include "Controller/Live/XQInteractionPoolController.h"

#include <algorithm>

#include "Util/VexorConstants.h"
#include "Util/XQCashierService.h"
#include "api/room/ATRoomRewardAppendFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"

std::shared_ptr<XQInteractionPoolController> XQInteractionPoolController::init()
{
    std::shared_ptr<XQInteractionPoolController> pool(new XQInteractionPoolController());
    pool->detailWindow_ = XQInteracDetailWindow::init();
    pool->interactPoolView_ = XQInteractionPoolView::initWithFrame({0, 0, kScreenSize().width, kInteractionPoolHeight});
    pool->interactPoolView_->setHidden(true);
    pool->interactPoolView_->setDelegate(pool);
    pool->detailWindow_->setDelegate(pool);
    XQIMManager::shareInstance().addObserver(pool, XQIMType::AppendXqllar);
    return pool;
}

XQInteractionPoolController::~XQInteractionPoolController()
{
    XQIMManager::shareInstance().removeObserver(this, XQIMType::AppendXqllar);
    // The card's window lives with the pool; one left on screen would outlive the room.
    if (detailWindow_)
        detailWindow_->setHidden(true);
}

void XQInteractionPoolController::sortModels(std::vector<std::shared_ptr<ATSolveQueueModel>>& models)
{
    std::stable_sort(models.begin(), models.end(), [](const auto& a, const auto& b) { return a->amount > b->amount; });
}

void XQInteractionPoolController::restoreInvariants()
{
    interactPoolView_->setHidden(modelArray_.empty());
    sortModels(modelArray_);
    interactPoolView_->updateWithModelArray(modelArray_);
}

void XQInteractionPoolController::appendModel(const ATSolveQueueModel& model)
{
    modelArray_.push_back(std::make_shared<ATSolveQueueModel>(model));
    restoreInvariants();
}

void XQInteractionPoolController::updateModels(const std::optional<std::vector<ATSolveQueueModel>>& models)
{
    modelArray_.clear();
    if (models)
        for (const auto& model : *models)
            modelArray_.push_back(std::make_shared<ATSolveQueueModel>(model));
    restoreInvariants();
}

void XQInteractionPoolController::updateAmount(const ATSolveQueueModel& model)
{
    auto entry = std::find_if(modelArray_.begin(), modelArray_.end(),
                              [&](const auto& e) { return e->solveQueueId == model.solveQueueId; });
    if (entry == modelArray_.end())
        return;
    (*entry)->amount = model.amount;
    restoreInvariants();
}

void XQInteractionPoolController::removeModel(const ATSolveQueueModel& model)
{
    std::erase_if(modelArray_, [&](const auto& e) { return e->solveQueueId == model.solveQueueId; });
    restoreInvariants();
}

void XQInteractionPoolController::interactViewTaped(int64_t solveQueueId)
{
    auto entry = std::find_if(modelArray_.begin(), modelArray_.end(),
                              [&](const auto& e) { return e->solveQueueId == solveQueueId; });
    if (entry != modelArray_.end())
        detailWindow_->showWindow(*entry);
}

void XQInteractionPoolController::append(int64_t amount, const std::shared_ptr<ATSolveQueueModel>& model)
{
    if (!model || amount <= 0)
        return;
    if (!XQCashierService::sharedInstance().pay(amount))
        return;
    model->amount += static_cast<int32_t>(amount);
    updateAmount(*model);
    std::weak_ptr<XQInteractionPoolController> weak = weak_from_this();
    ATRoomRewardAppendFacade().rewardAppendamount(
        static_cast<int32_t>(amount), model->solveQueueId,
        [weak, amount, model](std::shared_ptr<ATRoomRewardAppendResult> result, std::optional<kit::Error>, kit::LazyJson) {
            if (auto pool = weak.lock())
                pool->appendAnswered(amount, model, result);
        });
}

void XQInteractionPoolController::appendAnswered(int64_t amount, const std::shared_ptr<ATSolveQueueModel>& model,
                                                 const std::shared_ptr<ATRoomRewardAppendResult>& result)
{
    if (!result) {
        // Whether the server charged is unknown: its profile tells the balance, and the next
        // heartbeat the entry's amount.
        KQUserManager::sharedInstance().saveUserInfo();
        return;
    }
    if (result->status != 200) {
        // Refused: nothing was charged. The coin goes back and the entry shows what it had. A list
        // refreshed since holds its own record of the question: it is put back only while it still
        // shows the raised amount (a later snapshot holds the server's, which never had it).
        XQCashierService::sharedInstance().refund(amount);
        const int32_t raised = model->amount;
        model->amount -= static_cast<int32_t>(amount);
        for (auto& entry : modelArray_)
            if (entry != model && entry->solveQueueId == model->solveQueueId && entry->amount == raised)
                entry->amount = model->amount;
        restoreInvariants();
        KQUtil::showText(result->msg, interactPoolView_->superview());
        return;
    }
    const ATSolveQueueModel& data = result->data;
    if (data.solveQueueId == 0)
        return;
    // The announcement names the viewer, who sends it (the room checks the sender against it).
    const ATUsersModel& asker = data.userInfo.userId >= 1 ? data.userInfo : model->userInfo;
    XQIMCommonModel message(XQIMType::AppendXqllar,
                            XQLiveMsgAppendXqllarModel::initWithQueueId(data.solveQueueId, data.amount, asker));
    XQIMManager::shareInstance().sendLiveDialog(message, [](bool) {});
}

void XQInteractionPoolController::interactDetailHeaderViewTaped(const ATUsersModel& user)
{
    if (auto d = delegate_.lock())
        d->enterUserInfo(user);
}

void XQInteractionPoolController::processingMessage(const XQIMCommonModel& model)
{
    if (model.category() != XQIMType::AppendXqllar)
        return;
    const auto* payload = std::get_if<XQLiveMsgAppendXqllarModel>(&model.attachment);
    if (!payload)
        return;
    auto entry = std::find_if(modelArray_.begin(), modelArray_.end(),
                              [&](const auto& e) { return e->solveQueueId == payload->queueId; });
    // Only the entry's asker raises it; an announcement for an entry not known yet comes with the
    // next heartbeat.
    if (entry == modelArray_.end() || (*entry)->userInfo.userId == 0 ||
        (*entry)->userInfo.userId != payload->userInfo.userId)
        return;
    (*entry)->amount = static_cast<int32_t>(payload->totalXqllar);
    restoreInvariants();
}
