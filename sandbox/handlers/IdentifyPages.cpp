/*
 * Holds whole web pages as string constants and serves them. The detail and the comment page are
 * each joined from a head, the shared bridge and a tail: the head ends inside an open script
 * element, the bridge defines window.Vantle there, and the tail registers its handlers on it and
 * closes the page. Both start without data. The app triggers a handler with the rows, the page
 * draws them, and taps go back to the app as navigations whose answers arrive through callbacks.
 * The novice and frame pages do without the shared bridge and build their single call themselves.
 */
#include <string>

#include "sandbox/Router.h"
#include "sandbox/handlers/Handlers.h"

// The identify feature's web pages, self-contained: the detail template draws a request from the
// data the app hands it and calls the app through the page side of the bridge; the novice page
// opens the tips list; the reply page lists a request's comments.

namespace sandbox {

namespace {

// Ends right after the opening script tag, so whatever is appended next must be script. The tail
// finds its elements by the ids given here (detail, verdict, repliesCard, replyCount, replies,
// share), so a renamed id must change in both parts. The verdict card starts hidden and is shown
// only once a verdict arrives. Pictures stand three to a row: the 12px taken off the width are the
// two gaps of 6px, so a card with 330px inside gives (330 - 12) / 3 = 106px for each.
const char* const kIdentifyDetailPageHead = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1,user-scalable=no">
<title>鉴定详情</title>
<style>
body{margin:0;background:#f4f4f6;color:#15151a;font:15px/1.5 sans-serif;-webkit-text-size-adjust:none}
.card{background:#fff;margin:0 0 8px;padding:12px 15px}
h1{font-size:17px;margin:0 0 6px}
.muted{color:#aaaabb;font-size:12px}
.pics{display:flex;flex-wrap:wrap;gap:6px;margin-top:8px}
.pics img{width:calc((100% - 12px)/3);aspect-ratio:1;object-fit:cover;background:#ebebf0;border-radius:2px}
.goods{display:flex;align-items:center;gap:10px;border:1px solid #ececf0;border-radius:4px;padding:8px;margin-top:10px}
.goods img{width:48px;height:48px;object-fit:cover;background:#ebebf0}
.state{display:inline-block;padding:1px 6px;border-radius:3px;color:#fff;background:#01c2c3;font-size:12px}
.state.grey{background:#aaaabb}
.verdict .item{display:inline-block;margin:4px 6px 0 0;padding:2px 6px;border:1px solid #01c2c3;color:#01c2c3;border-radius:3px;font-size:12px}
.bar{display:flex;justify-content:space-between;align-items:center;margin-top:8px}
.btn{color:#01c2c3;font-size:13px;background:none;border:0;padding:4px 0}
.reply{display:flex;gap:10px;padding:10px 0;border-top:1px solid #f0f0f3}
.reply .av{width:34px;height:34px;border-radius:17px;object-fit:cover;background:#ebebf0;flex:none}
.reply .body{flex:1;min-width:0}
.reply .name{font-size:14px;color:#5a5b6c}
.reply .tag{font-size:11px;color:#fff;background:#01c2c3;border-radius:2px;padding:0 4px;margin-left:4px}
.reply .ops{display:flex;gap:14px;font-size:12px;color:#aaaabb;margin-top:4px}
.reply .pics img{width:70px;height:70px}
a.out{color:#01c2c3;font-size:13px}
</style></head>
<body>
<div id="detail" class="card"><div class="muted">正在加载鉴定详情…</div></div>
<div id="verdict" class="card verdict" style="display:none"></div>
<div id="repliesCard" class="card"><div class="bar"><b>全部回复</b><span class="muted" id="replyCount"></span></div><div id="replies"></div></div>
<div class="card"><a class="out" id="rules" href="https://www.example.com/identify/rules">鉴定规则说明</a>
<button class="btn" id="share" style="float:right">分享求鉴定</button></div>
<script>
)PAGE";

// The page side of the bridge: calls queue as navigations; the app triggers handlers and callbacks.
const char* const kIdentifyPageBridge = R"PAGE((function(){
  var queue = [], busy = false, nextId = 1, callbacks = {}, handlers = {};
  function flush(){
    if (busy || !queue.length) return;
    busy = true;
    location.href = queue.shift();
    setTimeout(function(){ busy = false; flush(); }, 40);
  }
  function post(url){ queue.push(url); flush(); }
  window.Vantle = {
    call: function(type, payload, done){
      var id = 'p' + (nextId++);
      if (done) callbacks[id] = done;
      post('vantle://event?' + encodeURIComponent(JSON.stringify({id: id, type: type, payload: payload || {}})));
    },
    on: function(type, fn){ handlers[type] = fn; },
    trigger: function(type, id, payload){
      var fn = handlers[type], answer = fn ? fn(payload) : null;
      post('vantle://callback/' + id + '?' + encodeURIComponent(JSON.stringify(
        {payload: {returnStr: answer == null ? null : String(answer)}})));
    },
    triggerCallback: function(id, reply){
      var fn = callbacks[id]; delete callbacks[id];
      if (fn) fn(reply);
    }
  };
})();
)PAGE";

// Draws the data given to loadIdentifyDetailData. With reply 70 last received, a page starting at
// 69 continues the list, while one starting at 90 redraws everything. Of 65 new rows 20 are drawn
// at once, then 40, then 5 from timers; a page arriving meanwhile queues behind the pending rows,
// which keeps the order. An empty analysis has no identifyReplyId and hides the verdict card. The
// second value in STATES picks the grey badge. Text passes through esc because it is joined into
// HTML, while picture addresses are set as properties. Likes and deletions show only after an
// answer with status 200.
const char* const kIdentifyDetailPageTail =
    R"PAGE(var STATES = {0:['未鉴定',1],1:['鉴定为真',0],2:['鉴定为假',0],3:['待补全',0],4:['无法鉴定',1]};
function esc(t){ return String(t == null ? '' : t).replace(/[&<>"']/g, function(c){
  return {'&':'&amp;','<':'&lt;','>':'&gt;','"':'&quot;',"'":'&#39;'}[c]; }); }
function el(html){ var d = document.createElement('div'); d.innerHTML = html; return d.firstElementChild; }
function urls(list){ return (list || []).map(function(i){ return i.url; }); }
function drawDetail(d){
  var s = STATES[d.question] || ['未知', 1];
  var box = document.getElementById('detail');
  box.innerHTML = '<h1>' + esc(d.title) + ' <span class="state' + (s[1] ? ' grey' : '') + '">' + s[0] + '</span></h1>' +
    '<div>' + esc(d.content) + '</div><div class="muted">' + esc(d.formatTime) + ' · ' + (d.readCount || 0) + ' 次浏览</div>' +
    '<div class="pics" id="contentPics"></div>';
  var pics = box.querySelector('#contentPics'), list = urls(d.images);
  list.forEach(function(u, i){
    var img = el('<img alt="鉴定图片">'); img.src = u;
    img.onclick = function(){ Vantle.call('showContentImages', {images: list, index: i}); };
    pics.appendChild(img);
  });
  (d.goods || []).forEach(function(g){
    var card = el('<div class="goods"><img alt=""><div><div>' + esc(g.title) + '</div><div class="muted">' +
      esc(g.brandName) + (g.userPrice ? ' ¥ ' + esc(g.userPrice) : '') + '</div></div></div>');
    card.querySelector('img').src = g.cover || '';
    card.onclick = function(){ Vantle.call('gotoGoodsDetail', {goodsId: g.goodsId, title: g.title}); };
    box.appendChild(card);
  });
}
function drawVerdict(a){
  var box = document.getElementById('verdict');
  if (!a || !a.identifyReplyId) { box.style.display = 'none'; return; }
  var s = STATES[a.question] || ['鉴定结果', 0];
  box.style.display = '';
  box.innerHTML = '<div class="bar"><b>鉴定师结论：' + s[0] + '</b><button class="btn" id="question">质疑鉴定结果</button></div>' +
    '<div class="muted">' + esc(a.userInfo && a.userInfo.userName) + ' · ' + esc(a.formatTime) + '</div>' +
    '<div>' + esc(a.content) + '</div><div id="reportItems"></div>';
  (a.report || []).forEach(function(r){
    box.querySelector('#reportItems').appendChild(el('<span class="item">' + esc(r.title) + '</span>'));
  });
  box.querySelector('#question').onclick = function(){ Vantle.call('showResultsQuestioned', {}); };
}
function replyNode(r){
  var tag = r.question > 0 ? '<span class="tag">' + (STATES[r.question] || ['鉴定'])[0] + '</span>' : '';
  var n = el('<div class="reply" data-id="' + Number(r.identifyReplyId) + '"><img class="av" alt="">' +
    '<div class="body"><div class="name">' + esc(r.userInfo && r.userInfo.userName) + tag + '</div>' +
    '<div class="text">' + esc(r.content) + '</div><div class="pics"></div>' +
    '<div class="ops"><span>' + esc(r.formatTime) + '</span><span class="zan">赞 <b>' + (r.zan || 0) + '</b></span>' +
    '<span class="re">回复</span><span class="del">删除</span></div></div></div>');
  n.querySelector('.av').src = (r.userInfo && r.userInfo.icon) || '';
  n.querySelector('.av').onclick = function(){ Vantle.call('gotoUserInfo', {userId: r.userInfo && r.userInfo.userId}); };
  var pics = n.querySelector('.pics');
  (r.images || []).forEach(function(img, i){
    var p = el('<img alt="">'); p.src = img.url;
    p.onclick = function(){ Vantle.call('showImagesHaveTags', {images: JSON.stringify(r.images), index: i}); };
    pics.appendChild(p);
  });
  n.querySelector('.zan').onclick = function(){
    Vantle.call('zan', {identifyReplyId: r.identifyReplyId, identifyId: r.identifyId}, function(answer){
      if (answer && answer.status == 200) { var b = n.querySelector('.zan b'); b.textContent = Number(b.textContent) + 1; }
    });
  };
  n.querySelector('.re').onclick = function(){
    Vantle.call('replyUser', {identifyReplyId: r.identifyReplyId, username: r.userInfo && r.userInfo.userName});
  };
  n.querySelector('.del').onclick = function(){
    Vantle.call('deleteReply', {replyId: r.identifyReplyId}, function(answer){
      if (answer && answer.status == 200) n.parentNode.removeChild(n);
    });
  };
  return n;
}
function repliesTop(){ return document.getElementById('repliesCard').offsetTop; }
// Replies are drawn a screenful at once and the rest a batch at a time after the answer, in order,
// so that the request shows without waiting for a long reply list.
var pending = [], draining = false;
function drawPending(count){
  var list = document.getElementById('replies');
  for (var k = 0; k < count && pending.length; ++k) list.appendChild(replyNode(pending.shift()));
}
function drain(){
  drawPending(40);
  if (pending.length) setTimeout(drain, 0); else draining = false;
}
Vantle.on('loadIdentifyDetailData', function(data){
  if (!data || typeof data !== 'object') return null;
  var list = document.getElementById('replies'), rows = data.reply || [];
  // A later page continues below the last reply shown (replies come newest first).
  var next = window.__lastShown != null && rows.length && rows[0].identifyReplyId < window.__lastShown;
  if (!next) { if (data.detail) drawDetail(data.detail); drawVerdict(data.analysis); list.innerHTML = ''; pending = []; }
  if (rows.length) window.__lastShown = rows[rows.length - 1].identifyReplyId;
  if (data.detail) document.getElementById('replyCount').textContent = (data.detail.replyCount || 0) + ' 条';
  var ahead = pending.length;
  rows.forEach(function(r){ pending.push(r); });
  if (!ahead) drawPending(20);
  if (pending.length && !draining) { draining = true; setTimeout(drain, 0); }
  return repliesTop();
});
Vantle.on('addIdentifyOneReply', function(r){
  if (!r || typeof r !== 'object') return null;
  var list = document.getElementById('replies'), n = replyNode(r);
  list.insertBefore(n, list.firstChild);
  return n.offsetTop + n.offsetHeight;
});
document.getElementById('share').onclick = function(){ Vantle.call('share', {}); };
Vantle.call('log', {page: 'identify', loaded: true});
</script>
</body></html>
)PAGE";

// Leaves the page with a single hand-built event when the button is tapped. Its id is fixed
// because no callback waits for the answer. The stub window.Vantle lets the app call trigger or
// triggerCallback here without a script error; neither does anything.
const char* const kIdentifyNovicePage = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1,user-scalable=no">
<title>新手必看</title>
<style>body{margin:0;padding:16px;font:15px/1.6 sans-serif;color:#15151a}
button{margin-top:16px;width:100%;padding:10px;border:0;border-radius:4px;background:#01c2c3;color:#fff;font-size:16px}</style>
</head><body>
<h2>鉴定新手必看</h2>
<p>求鉴定前请按要求拍齐六张细节图：鞋标、鞋垫、鞋垫胶水、鞋底、鞋盒标签和整体侧面。</p>
<p>图片越清楚，鉴定师越快给出结果。</p>
<button id="tips">查看鉴定秘籍</button>
<script>
document.getElementById('tips').onclick = function(){
  location.href = 'vantle://event?' + encodeURIComponent(JSON.stringify({id: 'n1', type: 'identifyNoviceMustSee', payload: {}}));
};
window.Vantle = {trigger: function(){}, triggerCallback: function(){}};
</script>
</body></html>
)PAGE";

// A page of the template's own origin shown in a frame of it (a partner's widget): it asks the app
// to open a member page as soon as it loads, then marks that it has asked.
const char* const kIdentifyFramePage = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>鉴定师推荐</title></head>
<body style="margin:0;font:13px sans-serif;color:#7f7f8e">鉴定师推荐
<script>
location.href = 'vantle://event?' + encodeURIComponent(JSON.stringify(
  {id: 'frame1', type: 'gotoUserInfo', payload: {userId: 10002}}));
setTimeout(function(){ document.body.setAttribute('data-asked', '1'); }, 0);
</script>
</body></html>
)PAGE";

// Like the detail head, it ends inside an open script element. The placeholder sits inside the
// replies element, so clearing the list for the first rows removes it too; dropEmpty looks it up
// by its id when a single new reply is put in first.
const char* const kNewsReplyPageHead = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1,user-scalable=no">
<title>评论</title>
<style>
body{margin:0;background:#fff;color:#15151a;font:15px/1.5 sans-serif;-webkit-text-size-adjust:none}
.empty{color:#aaaabb;font-size:13px;text-align:center;padding:40px 0}
.reply{display:flex;gap:10px;padding:10px 15px;border-bottom:1px solid #f0f0f3}
.reply .av{width:34px;height:34px;border-radius:17px;object-fit:cover;background:#ebebf0;flex:none}
.reply .body{flex:1;min-width:0}
.reply .name{font-size:14px;color:#5a5b6c}
.reply .pics{display:flex;flex-wrap:wrap;gap:6px;margin-top:6px}
.reply .pics img{width:70px;height:70px;object-fit:cover;background:#ebebf0}
.reply .ops{display:flex;gap:14px;font-size:12px;color:#aaaabb;margin-top:4px}
</style></head>
<body>
<div id="replies"><div class="empty" id="empty">正在加载评论…</div></div>
<p style="padding:10px 15px;margin:0"><a id="rules" style="color:#01c2c3;font-size:13px" href="https://www.example.com/news/reply-rules">评论规范</a></p>
<script>
)PAGE";

// Tells a repeated first page from a further one by looking for the first row's data-id: with 9,
// 8, 7 shown, a page starting at 6 is appended and one starting at 9 replaces the list. An empty
// page leaves shown replies alone, and writes the no-comments line if there are none. Pictures are
// plain strings here, not objects with a url; other entries are filtered out before numbering, so
// the index sent with showImages fits the list sent with it. The parentNode check covers a reply
// whose list was replaced while its deletion was under way.
const char* const kNewsReplyPageTail = R"PAGE(
function esc(t){ return String(t == null ? '' : t).replace(/[&<>"']/g, function(c){
  return {'&':'&amp;','<':'&lt;','>':'&gt;','"':'&quot;',"'":'&#39;'}[c]; }); }
function el(html){ var d = document.createElement('div'); d.innerHTML = html; return d.firstElementChild; }
function replyNode(r){
  var n = el('<div class="reply" data-id="' + Number(r.newsReplyId) + '"><img class="av" alt="">' +
    '<div class="body"><div class="name">' + esc(r.userInfo && r.userInfo.userName) + '</div>' +
    '<div class="text">' + esc(r.content) + '</div><div class="pics"></div>' +
    '<div class="ops"><span>' + esc(r.formatTime) + '</span><span class="zan">赞 <b>' + (Number(r.zan) || 0) + '</b></span>' +
    '<span class="re">回复</span><span class="del">删除</span></div></div></div>');
  n.querySelector('.av').src = (r.userInfo && r.userInfo.icon) || '';
  n.querySelector('.av').onclick = function(){ Vantle.call('gotoUserInfo', {userId: r.userInfo && r.userInfo.userId}); };
  n.querySelector('.del').onclick = function(){
    Vantle.call('deleteReply', {replyId: r.newsReplyId}, function(answer){
      document.body.setAttribute('data-delete', answer ? String(answer.status) : '');
      if (answer && answer.status == 200 && n.parentNode) n.parentNode.removeChild(n);
    });
  };
  var pics = n.querySelector('.pics'), list = (r.images || []).filter(function(u){ return typeof u === 'string'; });
  list.forEach(function(u, i){
    var p = el('<img alt="">'); p.src = u;
    p.onclick = function(){ Vantle.call('showImages', {images: list, index: i}); };
    pics.appendChild(p);
  });
  n.querySelector('.zan').onclick = function(){
    Vantle.call('zan', {newsReplyId: r.newsReplyId, newsId: r.newsId || 0}, function(answer){
      if (answer && answer.status == 200) { var b = n.querySelector('.zan b'); b.textContent = Number(b.textContent) + 1; }
    });
  };
  n.querySelector('.re').onclick = function(){
    Vantle.call('replyUser', {newsReplyId: r.newsReplyId, userName: r.userInfo && r.userInfo.userName});
  };
  return n;
}
function dropEmpty(){ var e = document.getElementById('empty'); if (e) e.parentNode.removeChild(e); }
// A page whose first reply is not shown yet continues the list; a page that starts with a reply
// already shown is the first page again and replaces the list.
Vantle.on('loadNewsReplyData', function(data){
  if (!data || typeof data !== 'object') return null;
  var list = document.getElementById('replies'), rows = data.newsReplyList || [];
  var again = rows.length && list.querySelector('.reply[data-id="' + Number(rows[0].newsReplyId) + '"]');
  if (again || !list.querySelector('.reply')) list.innerHTML = '';
  rows.forEach(function(r){ list.appendChild(replyNode(r)); });
  if (!list.firstChild) list.appendChild(el('<div class="empty" id="empty">还没有评论</div>'));
  return document.body.scrollHeight;
});
Vantle.on('addNewsReply', function(r){
  if (!r || typeof r !== 'object') return null;
  dropEmpty();
  var list = document.getElementById('replies');
  list.insertBefore(replyNode(r), list.firstChild);
  return 0;
});
</script>
</body></html>
)PAGE";

} // namespace

// Hands out the script that defines window.Vantle, for pages built elsewhere. It must run before a
// page's own code, which calls Vantle.on and Vantle.call while loading. Calls leave one at a time,
// 40 ms apart, because a new location.href set too soon can replace a navigation still under way:
// three calls made together go out at about 0, 40 and 80 ms. Each call gets an id such as p1, and
// its callback is deleted before it runs, so a second answer to the same id does nothing.
const char* templatePageBridge()
{
    // The text is a literal that lives as long as the program, so callers must not free it. It has
    // no script tags of its own; the page around it supplies them. In the other direction, trigger
    // always posts an answer: a handler's 120 returns as the string "120", and a missing handler
    // or a null result returns null.
    return kIdentifyPageBridge;
}

// All four pages are open and ignore the context, so every caller gets the same bytes. What
// belongs to a member or a request reaches the page later, through the bridge.
void registerIdentifyPageHandlers(Router& router)
{
    // Shows only the loading text until the app triggers loadIdentifyDetailData. The handler reads
    // detail, reply and analysis, the names under which the identify detail endpoint answers, so
    // renaming a key there breaks the drawing here.
    router.get("/web/identify.html", Access::open, [](Context&) {
        // The first piece is made a std::string because two character pointers cannot be added.
        // The order is fixed: the tail uses Vantle as soon as it runs.
        return Reply::bytes(std::string(kIdentifyDetailPageHead) + kIdentifyPageBridge + kIdentifyDetailPageTail,
                            "text/html; charset=utf-8");
    });
    // Setting location.href inside a frame navigates that frame and not the page around it, so the
    // app sees a request coming from a subframe. The data-asked mark is set from a timer, after
    // the script that asked has finished.
    router.get("/web/identifyFrame.html", Access::open,
               [](Context&) { return Reply::bytes(kIdentifyFramePage, "text/html; charset=utf-8"); });
    router.get("/web/identifyNovice.html", Access::open,
               [](Context&) { return Reply::bytes(kIdentifyNovicePage, "text/html; charset=utf-8"); });
    // The page waits for loadNewsReplyData and reads the rows from newsReplyList. The handler
    // returns the body's full height after drawing, which the bridge passes back to the app as a
    // string.
    router.get("/web/newsReply.html", Access::open, [](Context&) {
        return Reply::bytes(std::string(kNewsReplyPageHead) + kIdentifyPageBridge + kNewsReplyPageTail,
                            "text/html; charset=utf-8");
    });
}

} // namespace sandbox
