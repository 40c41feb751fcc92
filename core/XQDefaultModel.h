#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/client/ATInitModel.h"

class RZAutoCodingWarp;

// Holds the configuration document of /client/init, cached in the named record "initModel" (key
// "InitModelKey") so the last one is there at the next launch, and answers questions about it.
// Reads may come from any thread.
class XQDefaultModel final {
public:
    static XQDefaultModel& sharedInstance();

    // Stores a new configuration (none removes it) and starts downloading its boot picture into the
    // image cache when it is not on disk yet.
    void setIniModel(std::shared_ptr<const ATInitModel> model);
    std::shared_ptr<const ATInitModel> iniModel() const;

    std::string userMobileHelpUrl() const;
    std::string helpUrl() const;
    std::string buildUrl() const;
    std::string privacyUrl() const;
    std::string newsTemplateUrl() const;
    std::string newsReplyUrl() const;
    std::string sellReplyUrl() const;
    std::vector<ATNewsTitleModel> newsTitle() const;
    std::string bootAnimation() const;
    int32_t mainType() const;
    std::string iosVersion() const;
    bool isGuestFormat() const;
    std::shared_ptr<const ATUsersModel> rechargeService() const;

    int32_t sellStartYear() const;
    int32_t sellStartMonth() const;
    int32_t sellEndYear() const;
    int32_t sellEndMonth() const;
    // 1 in review mode (the configuration's flag is 0, or there is no configuration), else 0.
    int32_t appStoreVerify() const;

    void setPublishFromTrySticker(bool value);
    bool publishFromTrySticker() const;
    bool isTopicTempleteUrlChanged() const;
    void setIsTopicTempleteUrlChanged(bool value);

    // Tests: read the record again, as a new process would.
    static void resetForTesting();

private:
    XQDefaultModel();
    mutable std::mutex mutex_;
    std::shared_ptr<RZAutoCodingWarp> record_;
};
