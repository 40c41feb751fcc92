#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit {
class TableView;
class ViewController;
} // namespace kit

// The common search (users, goods, topics, news) as a screen of another feature embeds it at the
// head of its table. The discover feature provides it at start-up; without it nothing is embedded.
class XQEmbeddedSearch {
public:
    virtual ~XQEmbeddedSearch() = default;
    // The results tab a search opens on: 0 用户, 1 物品, 2 话题, 3 资讯.
    virtual void setDefaultTab(int64_t tab) = 0;
    // Where the search is used from (for its analytics): 1 news, 2 topics, 3 trends home.
    virtual void setEnterType(int64_t type) = 0;
    // The host forwards its appearance calls after its base's handling.
    virtual void willAppear() = 0;
    virtual void didAppear() = 0;
    virtual void willDisAppear() = 0;
};

namespace XQCommonSearch {
using Maker = std::function<std::shared_ptr<XQEmbeddedSearch>(const std::shared_ptr<kit::ViewController>& host,
                                                              const std::shared_ptr<kit::TableView>& table,
                                                              const std::string& placeholder)>;
void setMaker(Maker maker);
// The search attached to `host` with its bar as `table`'s header; none when no feature provides one.
std::shared_ptr<XQEmbeddedSearch> make(const std::shared_ptr<kit::ViewController>& host,
                                       const std::shared_ptr<kit::TableView>& table, const std::string& placeholder);
} // namespace XQCommonSearch
