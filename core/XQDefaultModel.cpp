/*
 * Keeps one configuration object inside an archived record and serves every getter from it.
 * setIniModel() replaces the stored object as a whole and saves the record; iniModel() hands out a
 * shared pointer under the same mutex, and the getters read from that pointer after the lock is
 * released. Without a configuration the getters fall back to fixed defaults. The two publishing
 * flags at the end live in the user defaults instead, apart from the record and its mutex.
 */
#include "core/XQDefaultModel.h"

#include <functional>

#include "core/RZAutoCodingWarp.h"
#include "kit/base/Dispatch.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/net/ImageLoader.h"
#include "kit/base/UserDefaults.h"

namespace {

constexpr const char* kRecordName = "initModel";
// The key under which the stored configuration is found again, so changing it or the record name
// would leave an already saved configuration unread.
constexpr const char* kModelKey = "InitModelKey";

// Downloads the boot picture into the image downloader's cache under its address, unless it is on
// disk already; the launch screen shows it at a later start, so it goes to the disk tier only (a
// screen-sized picture no view shows in this run would push the pictures on screen out of the
// memory tier). A failed download changes nothing.
void loadBootImage(const std::string& url)
{
    // Captures the address by value, because the block may run on the main thread after this
    // function has returned.
    auto load = [url] {
        auto& loader = kit::net::ImageLoader::shared();
        if (loader.imageCache().diskImageExists(url))
            return;
        loader.loadImage(url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::keepOutOfMemory, nullptr,
                         nullptr);
    };
    if (kit::isMainThread())
        load();
    else
        kit::dispatch::main(load);
}

} // namespace

XQDefaultModel::XQDefaultModel() : record_(RZAutoCodingWarp::readFromFileName(kRecordName)) {}

XQDefaultModel& XQDefaultModel::sharedInstance()
{
    static std::unique_ptr<XQDefaultModel> instance(new XQDefaultModel());
    return *instance;
}

void XQDefaultModel::resetForTesting()
{
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex_);
    // Replaces only the record: references to the shared object stay valid, and the user default
    // flags are not touched.
    shared.record_ = RZAutoCodingWarp::readFromFileName(kRecordName);
}

void XQDefaultModel::setIniModel(std::shared_ptr<const ATInitModel> model)
{
    // Addresses shorter than two UTF-16 units, the empty one included, start no download. This
    // runs before the lock is taken, so the mutex is not held while the image loader works.
    if (model && kit::utf16Length(model->bootAnimation) >= 2)
        loadBootImage(model->bootAnimation);
    std::lock_guard lock(mutex_);
    // Stores a copy, so later changes the caller makes to its own object cannot reach the readers.
    if (model)
        record_->modelDict()[kModelKey] = kit::Object(std::make_shared<ATInitModel>(*model));
    else
        record_->modelDict().erase(kModelKey);
    // Saved while still locked, so that two concurrent setters cannot write the record in a
    // different order from the one in which they changed it.
    record_->save();
}

std::shared_ptr<const ATInitModel> XQDefaultModel::iniModel() const
{
    std::lock_guard lock(mutex_);
    auto it = record_->modelDict().find(kModelKey);
    if (it == record_->modelDict().end())
        return nullptr;
    // The caller shares ownership, so a configuration it holds stays valid after setIniModel() has
    // replaced it.
    return it->second.as<ATInitModel>();
}

namespace {
// The configuration's field, or the type's empty value without a configuration.
template <class T> T field(const std::shared_ptr<const ATInitModel>& m, T ATInitModel::*member)
{
    // Returns a copy of the member, so the result does not depend on how long the configuration
    // lives.
    return m ? (*m).*member : T{};
}
} // namespace

std::string XQDefaultModel::userMobileHelpUrl() const
{
    return field(iniModel(), &ATInitModel::userMobileHelpUrl);
}
std::string XQDefaultModel::helpUrl() const
{
    return field(iniModel(), &ATInitModel::helpUrl);
}
std::string XQDefaultModel::buildUrl() const
{
    return field(iniModel(), &ATInitModel::buildUrl);
}
std::string XQDefaultModel::privacyUrl() const
{
    return field(iniModel(), &ATInitModel::privacyUrl);
}
std::string XQDefaultModel::newsTemplateUrl() const
{
    return field(iniModel(), &ATInitModel::newsTemplateUrl);
}
std::string XQDefaultModel::newsReplyUrl() const
{
    return field(iniModel(), &ATInitModel::newsReplyUrl);
}
std::string XQDefaultModel::sellReplyUrl() const
{
    return field(iniModel(), &ATInitModel::sellReplyUrl);
}
std::string XQDefaultModel::bootAnimation() const
{
    return field(iniModel(), &ATInitModel::bootAnimation);
}
std::string XQDefaultModel::iosVersion() const
{
    return field(iniModel(), &ATInitModel::iosVersion);
}
int32_t XQDefaultModel::mainType() const
{
    return field(iniModel(), &ATInitModel::mainType);
}

std::vector<ATNewsTitleModel> XQDefaultModel::newsTitle() const
{
    auto m = iniModel();
    return m ? m->newsTitle : std::vector<ATNewsTitleModel>{};
}

bool XQDefaultModel::isGuestFormat() const
{
    auto m = iniModel();
    return m && m->isGuestFormat != 0;
}

std::shared_ptr<const ATUsersModel> XQDefaultModel::rechargeService() const
{
    auto m = iniModel();
    if (!m)
        return nullptr;
    // Points at the member but shares ownership of the whole configuration, which therefore lives
    // as long as the returned pointer. A plain pointer to the member could outlive it.
    return std::shared_ptr<const ATUsersModel>(m, &m->customerUserInfo);
}

int32_t XQDefaultModel::sellStartYear() const
{
    auto m = iniModel();
    int32_t t = m ? m->sellStartTime : 0;
    // The time is one number, year times 100 plus month: 201503 / 100 gives 2015. Zero counts as
    // not set and gives 2015.
    return t == 0 ? 2015 : t / 100;
}

int32_t XQDefaultModel::sellStartMonth() const
{
    auto m = iniModel();
    int32_t t = m ? m->sellStartTime : 0;
    // Takes the year part off again: 201503 - 100 * 2015 = 3. An unset time gives January,
    // matching the default year 2015.
    return t == 0 ? 1 : t - 100 * sellStartYear();
}

int32_t XQDefaultModel::sellEndYear() const
{
    auto m = iniModel();
    int32_t t = m ? m->sellEndTime : 0;
    // Split like the start time. Unset gives 2016, and with month 12 from sellEndMonth() the
    // default range runs from January 2015 to December 2016.
    return t == 0 ? 2016 : t / 100;
}

int32_t XQDefaultModel::sellEndMonth() const
{
    auto m = iniModel();
    int32_t t = m ? m->sellEndTime : 0;
    return t == 0 ? 12 : t - 100 * sellEndYear();
}

int32_t XQDefaultModel::appStoreVerify() const
{
    auto m = iniModel();
    // Any non-zero flag gives 0; a missing configuration is treated like a flag of 0.
    return (!m || m->appStoreVerify == 0) ? 1 : 0;
}

void XQDefaultModel::setPublishFromTrySticker(bool value)
{
    kit::UserDefaults::standard().setBool(value, "FirstTrySticker");
    kit::UserDefaults::standard().synchronize();
}

bool XQDefaultModel::publishFromTrySticker() const
{
    return kit::UserDefaults::standard().boolForKey("FirstTrySticker");
}

bool XQDefaultModel::isTopicTempleteUrlChanged() const
{
    // The setter below uses the same key. Its spelling must stay as it is, or values already
    // stored would no longer be found.
    return kit::UserDefaults::standard().boolForKey("TopicUrlChagned");
}

void XQDefaultModel::setIsTopicTempleteUrlChanged(bool value)
{
    kit::UserDefaults::standard().setBool(value, "TopicUrlChagned");
    kit::UserDefaults::standard().synchronize();
}
