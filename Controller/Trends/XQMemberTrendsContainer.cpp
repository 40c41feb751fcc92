// The member page's trend detail container: the trends feature's swipe container over the page's
// trends, its delegate calls handed back to the page.
#include "Controller/Trends/TrendsFeature.h"

#include "Controller/Trends/XQTrendsDetailRootViewController.h"

namespace {

// Wraps the trends in rows of type 0, one per trend and in the same order, so an index into the
// page's trends is also an index into this list. No trends give an empty list, not null.
std::shared_ptr<XQTrendCoterieList> coterieOf(const std::vector<ATTrendModel>& trends)
{
    auto list = std::make_shared<XQTrendCoterieList>();
    for (const auto& trend : trends) {
        auto row = std::make_shared<ATTrendCoterieModel>();
        row->type = 0;
        row->trends = trend;
        list->push_back(std::move(row));
    }
    return list;
}

// Adapter working in both directions: the page drives the root screen through
// XQMemberTrendsContainer, and the root screen's delegate calls go back to the page through the
// functions in opener_.
class MemberTrendsContainer final : public XQMemberTrendsContainer,
                                    public XQTrendsDetailRootViewControllerDelegate,
                                    public std::enable_shared_from_this<MemberTrendsContainer> {
public:
    MemberTrendsContainer(const std::vector<ATTrendModel>& trends, int64_t row, Opener opener)
        : list_(coterieOf(trends)), opener_(std::move(opener))
    {
        root_ = XQTrendsDetailRootViewController::initWithTrendsModel(list_, row);
    }
    // Kept out of the constructor because shared_from_this() needs an owning shared_ptr to exist
    // already; during construction it would throw std::bad_weak_ptr.
    void attach() { root_->setDelegate(std::static_pointer_cast<XQTrendsDetailRootViewControllerDelegate>(shared_from_this())); }

    std::shared_ptr<kit::ViewController> screen() override { return root_; }
    void setTrendsModelArray(const std::vector<ATTrendModel>& trends) override
    {
        // The container shares the list object: it is refilled in place.
        auto fresh = coterieOf(trends);
        *list_ = std::move(*fresh);
        // list_ is still the object given to initWithTrendsModel(), now with new rows; the root is
        // handed it again after the refill.
        root_->setTrendsModelArray(list_);
    }

    void requestNextPageFormTrendDetailRootView() override
    {
        // The page may leave a function in the Opener unset; the matching delegate call then does
        // nothing.
        if (opener_.requestNextPage)
            opener_.requestNextPage();
    }
    void deleteTrendCoterieType(int64_t type, int64_t unionId) override
    {
        if (opener_.deleteTrend)
            opener_.deleteTrend(type, unionId);
    }
    void scrollToTrend(int64_t index) override
    {
        if (opener_.scrollToTrend)
            opener_.scrollToTrend(index);
    }

private:
    std::shared_ptr<XQTrendCoterieList> list_;
    Opener opener_;
    std::shared_ptr<XQTrendsDetailRootViewController> root_;
};

} // namespace

std::shared_ptr<XQMemberTrendsContainer> TrendsFeature::makeMemberTrendsContainer(const std::vector<ATTrendModel>& trends, int64_t row,
                                                                   XQMemberTrendsContainer::Opener opener)
{
    auto container = std::make_shared<MemberTrendsContainer>(trends, row, std::move(opener));
    // Must follow make_shared; without it the root screen has no delegate and the page's functions
    // are not called.
    container->attach();
    return container;
}
