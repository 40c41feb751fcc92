/*
 * Adds, lists, lights and deletes the replies nested in the items of a store document, with the
 * thread's own fields naming the document, list and keys to use. Handlers first read the item and
 * run their checks on that copy, then change the stored item through changeById, which finds it
 * again by id. The copy therefore does not show the change. newReply and add share the prefix and
 * id rules, but newReply only builds a record and leaves storing to its caller, while add also
 * appends the record its callback makes.
 */
#include "sandbox/handlers/ReplyThread.h"

#include <algorithm>

#include "kit/base/Text.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

// Nothing is stored here. The caller must look at `refusal` first, because `reply` is null
// whenever it is set.
ReplyThread::NewReply ReplyThread::newReply(const Context& context, const kit::Json& item, int64_t itemId,
                                            int64_t pictureOwner) const
{
    std::string content = context.param("content");
    if (content.empty() && context.param("images").empty())
        return {nullptr, badRequest("回复内容不能为空")};
    std::optional<std::string> prefix = answerPrefix(context, item);
    // No value means the answered reply is missing; an empty string is a valid prefix for a reply
    // that answers none.
    if (!prefix)
        return {nullptr, notFound()};
    // With base 100, item 7 gets ids from 701 up. Its pictures are numbered from ten times the
    // reply id, so reply 701 starts at 7010 and reply 702 at 7020.
    int64_t replyId = newReplyId(item, itemId, 100);
    return {{{replyKey, replyId},
             {itemKey, itemId},
             {"userInfo", member(context.store, context.userId)},
             {"content", content},
             {"images", picturesFromText(context.param("images"), replyId * 10, pictureOwner)},
             {"prefix", *prefix},
             {"formatTime", nowText()},
             {"atUserIds", membersFromIds(context.store, context.params.value("atUserIds", kit::Json::array()))},
             {"light", 0},
             {"isLight", 0},
             {"isDel", 0},
             {"lightUsers", kit::Json::array()}},
            std::nullopt};
}

Reply ReplyThread::add(Context& context, Needs needs, int64_t idBase,
                       const std::function<kit::Json(const Draft&)>& make,
                       const std::function<kit::Json(const kit::Json& reply, int64_t viewer)>& view) const
{
    int64_t itemId = context.intParam(itemKey);
    kit::Json found = item(context.store, itemId);
    if (found.is_null())
        return notFound();
    // With Needs::text, pictures cannot replace missing text. Otherwise the reply is refused only
    // when both are empty.
    if (context.param("content").empty() && (needs == Needs::text || context.param("images").empty()))
        return badRequest("回复内容不能为空");
    std::optional<std::string> prefix = answerPrefix(context, found);
    if (!prefix)
        return notFound();
    // `make` must put the draft's replyId under replyKey, since later deletes and lights look for
    // the reply there.
    kit::Json reply = make({itemId, newReplyId(found, itemId, idBase), *prefix});
    append(context.store, itemId, reply);
    return Reply::ok(view(reply, context.userId), "回复成功");
}

kit::Json ReplyThread::items(Store& store) const
{
    return kit::json::list(store.get(document), listName);
}

kit::Json ReplyThread::item(Store& store, int64_t itemId) const
{
    return findById(items(store), itemKey, itemId);
}

kit::Json ReplyThread::reply(const kit::Json& item, int64_t replyId) const
{
    return findById(kit::json::list(item, "replies"), replyKey, replyId);
}

std::optional<std::string> ReplyThread::answerPrefix(const Context& context, const kit::Json& item) const
{
    int64_t answered = context.intParam(answerParam);
    if (answered == 0)
        return std::string();
    kit::Json target = reply(item, answered);
    if (target.is_null())
        return std::nullopt;
    return "回复 @" + kit::json::text(kit::json::dictionary(target, "userInfo"), "userName") + "：";
}

int64_t ReplyThread::newReplyId(const kit::Json& item, int64_t itemId, int64_t idBase) const
{
    // For item 7 and base 100 the floor is 701; if reply 740 exists, the new id is above 740
    // instead.
    return std::max(itemId * idBase + 1, nextId(kit::json::list(item, "replies"), replyKey));
}

bool ReplyThread::mayDelete(const kit::Json& item, const kit::Json& reply, int64_t viewer) const
{
    // The guest is ruled out first, so that an author id that reads as 0 cannot match viewer 0.
    if (viewer == 0)
        return false;
    return authorOf(reply) == viewer || (deleter == Deleter::writerOrItemAuthor && authorOf(item) == viewer);
}

bool ReplyThread::isAdmin(Store& store, int64_t viewer) const
{
    // The null test must stand before store.get, which would otherwise receive a null document
    // name.
    return viewer != 0 && adminsDocument != nullptr &&
           containsId(kit::json::list(store.get(adminsDocument), "admins"), viewer);
}

bool ReplyThread::mayDelete(Store& store, const kit::Json& item, const kit::Json& reply, int64_t viewer) const
{
    // The admins are read only when the author rule has not already allowed the delete.
    return mayDelete(item, reply, viewer) || isAdmin(store, viewer);
}

ReplyThread::RepliesPage ReplyThread::replies(const Context& context, const kit::Json& item) const
{
    RepliesPage out;
    kit::Json views = kit::Json::array();
    // The admins' document is read once for the page, not once a reply: it is a large document, and
    // a thread of hundreds of replies would copy it hundreds of times.
    const bool admin = isAdmin(context.store, context.userId);
    for (const auto& r : kit::json::list(item, "replies")) {
        views.push_back(replyView(r, context.userId));
        // This calls the overload without the store, as the admin answer is already known.
        views.back()["isDel"] = admin || mayDelete(item, r, context.userId) ? 1 : 0;
        // Hot replies are picked from the whole thread before paging, in stored order, so they
        // need not be on the returned page.
        if (kit::json::integer(views.back(), "light") > 0 && out.hot.size() < 2)
            out.hot.push_back(views.back());
    }
    out.page = page(views, replyKey, context, 20);
    return out;
}

void ReplyThread::append(Store& store, int64_t itemId, const kit::Json& reply,
                         const std::function<void(kit::Json&)>& alsoChange) const
{
    changeById(store, document, listName, itemKey, itemId, [&](kit::Json& item) {
        item["replies"].push_back(reply);
        // The extra change runs inside the same changeById call as the append, so both reach the
        // item together.
        if (alsoChange)
            alsoChange(item);
    });
}

Reply ReplyThread::remove(Context& context) const
{
    int64_t itemId = context.intParam(itemKey);
    int64_t replyId = context.intParam(replyParam);
    kit::Json found = item(context.store, itemId);
    // A missing item and a missing reply end in the same "not found", and only then is permission
    // checked.
    kit::Json target = found.is_null() ? kit::Json() : reply(found, replyId);
    if (target.is_null())
        return notFound();
    if (!mayDelete(context.store, found, target, context.userId))
        return notOwner();
    changeById(context.store, document, listName, itemKey, itemId, [&](kit::Json& changed) {
        kit::Json kept = kit::Json::array();
        // The list is rebuilt without the reply, which avoids erasing from an array while walking
        // it.
        for (const auto& r : changed["replies"]) {
            if (kit::json::integer(r, replyKey) != replyId)
                kept.push_back(r);
        }
        changed["replies"] = std::move(kept);
    });
    return Reply::ok("", "删除成功");
}

Reply ReplyThread::light(Context& context, const char* done) const
{
    int64_t itemId = context.intParam(itemKey);
    int64_t replyId = context.intParam(replyParam);
    kit::Json found = item(context.store, itemId);
    if (found.is_null() || reply(found, replyId).is_null())
        return notFound();
    changeById(context.store, document, listName, itemKey, itemId, [&](kit::Json& changed) {
        // The reference matters: a copy of `r` would leave the stored reply without the new light.
        for (auto& r : changed["replies"]) {
            if (kit::json::integer(r, replyKey) == replyId)
                toggleMember(r, "lightUsers", context.userId, true);
        }
    });
    return Reply::ok("", done);
}

} // namespace sandbox::community
