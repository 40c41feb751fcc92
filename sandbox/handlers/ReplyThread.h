#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/base/Json.h"
#include "sandbox/Router.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

// The replies under one kind of item (trends, posts, news, releases, scores, identify requests):
// each item of `document[listName]` keeps its replies in "replies"; the request names the item by
// the parameter `itemKey` (also the item's id key) and a reply by `replyParam` (a new reply names
// the reply it answers by `answerParam`), while the stored reply carries its id under `replyKey`.
// Every reply endpoint goes through one of these, so a new kind of thread is a row, not another
// copy of the add, delete and light handlers.
struct ReplyThread {
    const char* document;
    const char* listName;
    const char* itemKey;
    const char* replyKey;
    const char* replyParam = replyKey;
    const char* answerParam = replyParam;
    // Who may delete a reply: its writer only, or also the item's author.
    enum class Deleter { writer, writerOrItemAuthor };
    Deleter deleter = Deleter::writer;
    // When set, the document whose "admins" lists the members who may delete any reply.
    const char* adminsDocument = nullptr;

    // Whether `viewer` may delete the reply under the item (the rule of `deleter`); a guest never.
    bool mayDelete(const kit::Json& item, const kit::Json& reply, int64_t viewer) const;
    // The same, also granting the admins of `adminsDocument`.
    bool mayDelete(Store& store, const kit::Json& item, const kit::Json& reply, int64_t viewer) const;
    // Whether `viewer` is one of the admins of `adminsDocument` (none without one).
    bool isAdmin(Store& store, int64_t viewer) const;

    // Every item of the thread's list (a copy).
    kit::Json items(Store& store) const;
    // The item with that id, or null.
    kit::Json item(Store& store, int64_t itemId) const;
    // The reply with that id among the item's replies, or null.
    kit::Json reply(const kit::Json& item, int64_t replyId) const;
    // For a new reply that answers the reply named by `answerParam` (0: none): the "回复 @name："
    // prefix naming that reply's writer (empty when it answers none); none when that reply does not
    // exist.
    std::optional<std::string> answerPrefix(const Context& context, const kit::Json& item) const;
    // The id of a new reply of the item: above every reply of it, and at least itemId * idBase + 1.
    int64_t newReplyId(const kit::Json& item, int64_t itemId, int64_t idBase) const;
    // One page (20 by default) of the item's replies as the viewer sees them, by the cursor
    // convention of the lists, and the first two replies that have lights (the hot ones). Each
    // reply's "isDel" says whether the viewer may delete it (mayDelete).
    struct RepliesPage {
        Page page;
        kit::Json hot = kit::Json::array();
    };
    RepliesPage replies(const Context& context, const kit::Json& item) const;
    // The reply a request adds under the item: the member's "content", "images" (sample pictures
    // numbered from the new reply's id, of `pictureOwner`), "atUserIds" and the prefix of the reply
    // it answers. `refusal` is set instead when the request has neither text nor pictures or
    // answers a reply that does not exist.
    struct NewReply {
        kit::Json reply;
        std::optional<Reply> refusal;
    };
    NewReply newReply(const Context& context, const kit::Json& item, int64_t itemId, int64_t pictureOwner) const;
    // The steps of an add-reply endpoint whose replies keep a record of their own (news, releases,
    // goods scores): finds the item the request names (else "not found"), refuses a reply without
    // text (`Needs::text`) or without text and pictures, and an answer to a missing reply, as
    // newReply does; then appends the record `make` builds from the draft and answers "回复成功"
    // with `view` of it for the writer. New ids are above the item's replies and at least
    // itemId * idBase + 1.
    enum class Needs { textOrPictures, text };
    struct Draft {
        int64_t itemId;
        int64_t replyId;
        // "回复 @name：" when the reply answers another, else empty.
        std::string prefix;
    };
    Reply add(Context& context, Needs needs, int64_t idBase, const std::function<kit::Json(const Draft&)>& make,
              const std::function<kit::Json(const kit::Json& reply, int64_t viewer)>& view) const;
    // Appends `reply` to the item's replies, then runs `alsoChange` on the item.
    void append(Store& store, int64_t itemId, const kit::Json& reply,
                const std::function<void(kit::Json&)>& alsoChange = {}) const;

    // POST (or GET) .../delReply: removes the reply the request names when mayDelete; "删除成功".
    Reply remove(Context& context) const;
    // POST .../light: adds the member to the lights of the reply the request names; `done` is the
    // answer's message.
    Reply light(Context& context, const char* done) const;
};

} // namespace sandbox::community
