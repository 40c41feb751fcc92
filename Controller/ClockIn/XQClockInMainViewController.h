#pragma once

#include <cstdint>
#include <memory>

#include "api/clockIn/ATClockInModel.h"
#include "ui/XQViewController.h"

// The main page of one clock-in, opened for a clock-in record or a bare clock-in id. This form shows
// the clock-in's title (empty when opened by id) and keeps what it was opened for.
class XQClockInMainViewController final : public XQViewController {
public:
    static std::shared_ptr<XQClockInMainViewController> initWithClockInId(int64_t clockInId);
    static std::shared_ptr<XQClockInMainViewController> initWithClockInModel(const ATClockInModel& clockInModel);
    // Makes the screen reachable by name: "clockInModel" (a clock-in record) or "clockInId".
    static void registerScreens();

    // The clock-in's id as the opener gave it (a reminder's id may exceed the record's range).
    int64_t clockInId;
    const ATClockInModel& clockInModel() const { return clockInModel_; }

protected:
    friend class kit::Creation;
    explicit XQClockInMainViewController(int64_t id);
    explicit XQClockInMainViewController(const ATClockInModel& clockInModel);
    void viewDidLoad() override;

private:
    ATClockInModel clockInModel_;
};
