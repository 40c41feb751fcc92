#pragma once

// The goods screens that other features open, one typed route each (core/ScreenRouter.h), and the
// conversation a container of goods lists has with them.

#include <cstdint>
#include <memory>

#include <string>

#include "api/goods/ATGoodsModel.h"
#include "api/goods/ATScoreModel.h"
#include "api/users/ATUsersModel.h"

// One of a member's goods lists: 0 marked, 1 wanted, 2 owned.
struct XQGoodsListRoute {
    static constexpr const char* className = "XQGoodsListViewController";
    ATUsersModel userInfo;
    int32_t listType = 0;
    template <class V> void fields(V& v)
    {
        v("userInfo", userInfo);
        v("listType", listType);
    }
};

// The hottest goods ("最热物品").
struct XQHotGoodsListRoute {
    static constexpr const char* className = "XQHotGoodsListViewController";
    template <class V> void fields(V&) {}
};

// The logged-in member's followed goods and their updates ("关注的物品").
struct XQFollowedGoodsUpdateRoute {
    static constexpr const char* className = "XQFollowedGoodsUpdateViewController";
    template <class V> void fields(V&) {}
};

// The review composer of one goods item ("写点评"), presented in a navigation controller of its own.
struct XQAppraiseRoute {
    static constexpr const char* className = "XQAppraiseViewController";
    int32_t goodsId = 0;
    template <class V> void fields(V& v) { v("goodsId", goodsId); }
};

// The goods page of one item: a goods record ("model"), or else an id and the title to show until
// the item loads.
struct XQGoodsDetailRoute {
    static constexpr const char* className = "XQGoodsDetailFrameViewController";
    ATGoodsModel model;
    int64_t goodsId = 0;
    std::string title;
    template <class V> void fields(V& v)
    {
        v("model", model);
        v("goodsId", goodsId);
        v("title", title);
    }
};

// The page of one goods review; only its scoreId and goodsId are needed (the first page brings the
// rest). With replyMode the composer's keyboard comes up whenever the page shows.
struct XQGoodsReplyDetailRoute {
    static constexpr const char* className = "XQGoodsReplyDetailController";
    ATScoreModel scoreModel;
    bool replyMode = false;
    template <class V> void fields(V& v)
    {
        v("scoreModel", scoreModel);
        v("replyMode", replyMode);
    }
};

// Hears a goods list's three totals (marked, wanted, owned) whenever the list counts its rows
// while it holds the data of a first page.
class XQGoodsListViewControllerDelegate {
public:
    virtual ~XQGoodsListViewControllerDelegate() = default;
    virtual void goodsListViewControllerDidChangeCellWithLinkCount(int64_t linkCount, int64_t wantCount,
                                                                   int64_t ownedCount) = 0;
};

// What a container sets on a goods list made from XQGoodsListRoute.
class XQGoodsListDelegateTarget {
public:
    virtual ~XQGoodsListDelegateTarget() = default;
    virtual void setDelegate(std::weak_ptr<XQGoodsListViewControllerDelegate> delegate) = 0;
};

// The goods page served as web content: the configuration's goods-detail template for one id.
struct XQGoodsDetailWebRoute {
    static constexpr const char* className = "XQGoodsDetailViewController";
    int64_t goodsId = 0;
    std::string goodsTitle;
    template <class V> void fields(V& v)
    {
        v("goodsId", goodsId);
        v("goodsTitle", goodsTitle);
    }
};

// The goods search a composer links goods from; the opener sets itself as the search's delegate
// (Controller/Base).
struct XQLinkGoodsRoute {
    static constexpr const char* className = "XQLinkGoodsViewController";
    template <class V> void fields(V&) {}
};
