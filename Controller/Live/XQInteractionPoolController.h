#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Util/IM/XQIMManager.h"
#include "View/Live/XQInteracDetailWindow.h"
#include "View/Live/XQInteractionPoolView.h"
#include "api/room/ATSolveQueueModel.h"

struct ATRoomRewardAppendResult;

class XQInteractionPoolControllerDelegate {
public:
    virtual ~XQInteractionPoolControllerDelegate() = default;
    // Opens the member page of the user.
    virtual void enterUserInfo(const ATUsersModel& user) = 0;
};

// The room's queue of paid questions: the list, kept sorted by amount (highest first, equal
// amounts in their order), the strip that shows it and the card of one question. A top-up chosen
// on the card is paid through the cashier, shown at once, sent to the server and announced in the
// room (category 11); other viewers' announcements set their entry's total.
//
// What an announcement may change: only the entry it names by queueId, and only when it comes from
// that entry's asker (the parser has already checked that the payload's member is the sender). A
// top-up the server refuses gives the coin back, restores the entry and shows the server's msg; one
// whose answer never comes re-reads the profile, since whether it was charged is unknown.
//
// The list holds the records themselves: the strip and the card read the same objects. Made once
// per room visit by the room screen; registered for category 11 for its whole life. Main thread.
class XQInteractionPoolController final : public XQInteractionPoolViewDelegate,
                                          public XQInteracDetailWindowDelegate,
                                          public XQIMProcessingProtocol,
                                          public std::enable_shared_from_this<XQInteractionPoolController> {
public:
    static std::shared_ptr<XQInteractionPoolController> init();
    ~XQInteractionPoolController() override;

    std::weak_ptr<XQInteractionPoolControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQInteractionPoolControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XQInteractionPoolView>& interactPoolView() const { return interactPoolView_; }
    const std::vector<std::shared_ptr<ATSolveQueueModel>>& modelArray() const { return modelArray_; }
    const std::shared_ptr<XQInteracDetailWindow>& detailWindow() const { return detailWindow_; }

    // The viewer's own question, just accepted by the server: goes behind those of the same amount.
    void appendModel(const ATSolveQueueModel& model);
    // The server's queue (at the join and with every applied heartbeat snapshot).
    void updateModels(const std::optional<std::vector<ATSolveQueueModel>>& models);
    // The first entry with the record's solveQueueId takes its amount; nothing without one.
    void updateAmount(const ATSolveQueueModel& model);
    // Removes every entry with the record's solveQueueId.
    void removeModel(const ATSolveQueueModel& model);

    void interactViewTaped(int64_t solveQueueId) override;
    void append(int64_t amount, const std::shared_ptr<ATSolveQueueModel>& model) override;
    void interactDetailHeaderViewTaped(const ATUsersModel& user) override;
    void processingMessage(const XQIMCommonModel& model) override;

    // The sort: higher amounts first, equal amounts in the order they stand.
    static void sortModels(std::vector<std::shared_ptr<ATSolveQueueModel>>& models);

private:
    XQInteractionPoolController() = default;
    // Hidden exactly while empty; sorted; the strip redrawn with the whole list.
    void restoreInvariants();
    void appendAnswered(int64_t amount, const std::shared_ptr<ATSolveQueueModel>& model,
                        const std::shared_ptr<ATRoomRewardAppendResult>& result);

    std::weak_ptr<XQInteractionPoolControllerDelegate> delegate_;
    std::shared_ptr<XQInteractionPoolView> interactPoolView_;
    std::vector<std::shared_ptr<ATSolveQueueModel>> modelArray_;
    std::shared_ptr<XQInteracDetailWindow> detailWindow_;
};
