/*
 * Serves four HTML pages held as string constants. newsPage joins three of them from a shared
 * style, a page's body, the bridge, shared helpers and the page's script; the frame page is
 * complete in itself and is sent as it stands. In the browser a page registers handlers with
 * Vantle.on, draws what the app passes to them and returns a position or height, while taps go the
 * other way through post. Body, helpers and script meet only through element ids, field names and
 * event names, so these have to be changed together.
 */
#include <string>

#include "sandbox/Router.h"
#include "sandbox/handlers/Handlers.h"

// The news feature's web pages, self-contained: the article and the release detail draw the data
// the app hands them, answer the heights and positions the app asks for and post every event the
// app handles; each has a link to an outside page and a same-origin frame that calls the bridge
// (which the app must refuse). The release replies page lists a release's comments.

namespace sandbox {

namespace {

// The literal brings its own style tags because newsPage puts it straight into the head. The
// ".reply .pics img" rule is more specific than ".pics img", so pictures in a comment become 70
// pixel squares while those of the article or release fill the width.
const char* const kPageStyle = R"PAGE(<style>
body{margin:0;background:#f4f4f6;color:#15151a;font:15px/1.5 sans-serif;-webkit-text-size-adjust:none}
.card{background:#fff;margin:0 0 8px;padding:12px 15px}
h1{font-size:19px;margin:0 0 6px}
.muted{color:#aaaabb;font-size:12px}
.pics img{display:block;width:100%;max-height:240px;object-fit:cover;margin:8px 0;background:#ebebf0}
.row{display:flex;flex-wrap:wrap;gap:8px;margin-top:8px}
.chip{border:1px solid #01c2c3;color:#01c2c3;border-radius:3px;padding:2px 8px;font-size:13px;background:#fff}
.reply{display:flex;gap:10px;padding:10px 0;border-top:1px solid #f0f0f3}
.reply .av{width:34px;height:34px;border-radius:17px;object-fit:cover;background:#ebebf0;flex:none}
.reply .body{flex:1;min-width:0}
.reply .name{font-size:14px;color:#5a5b6c}
.reply .pics img{display:inline-block;width:70px;height:70px;margin:4px 4px 0 0;object-fit:cover}
.reply .ops{display:flex;gap:14px;font-size:12px;color:#aaaabb;margin-top:4px}
.remind{display:block;width:100%;border:0;border-radius:4px;background:#01c2c3;color:#fff;font-size:16px;padding:10px 0}
a.out{color:#01c2c3;font-size:13px}
iframe{border:0;width:100%;height:24px}
</style>)PAGE";

// Helpers every page shares: escaping, elements, a reply row and the counter of posted events.
const char* const kPageHelpers = R"PAGE(
function esc(t){ return String(t == null ? '' : t).replace(/[&<>"']/g, function(c){
  return {'&':'&amp;','<':'&lt;','>':'&gt;','"':'&quot;',"'":'&#39;'}[c]; }); }
function el(html){ var d = document.createElement('div'); d.innerHTML = html; return d.firstElementChild; }
function post(type, payload, done){
  document.body.setAttribute('data-posted', type);
  Vantle.call(type, payload, done);
}
function replyNode(r, idKey, itemKey, itemId, likeEvent, replyEvent, count){
  var n = el('<div class="reply" data-id="' + Number(r[idKey]) + '"><img class="av" alt="">' +
    '<div class="body"><div class="name">' + esc(r.userInfo && r.userInfo.userName) + '</div>' +
    '<div class="text">' + esc(r.content) + '</div><div class="pics"></div>' +
    '<div class="ops"><span>' + esc(r.formatTime) + '</span><span class="zan">赞 <b>' + (Number(r[count]) || 0) + '</b></span>' +
    '<span class="re">回复</span><span class="del">删除</span></div></div></div>');
  n.querySelector('.av').src = (r.userInfo && r.userInfo.icon) || '';
  n.querySelector('.av').onclick = function(){ post('gotoUserInfo', {userId: r.userInfo && r.userInfo.userId}); };
  var pics = n.querySelector('.pics'), tagged = r.imagesHaveTags || [];
  tagged.forEach(function(img, i){
    var p = el('<img alt="">'); p.src = img.url;
    p.onclick = function(){ post('showImagesHaveTags', {images: JSON.stringify(tagged), index: i}); };
    pics.appendChild(p);
  });
  n.querySelector('.zan').onclick = function(){
    var payload = {}; payload[idKey] = r[idKey]; payload[itemKey] = itemId;
    post(likeEvent, payload, function(answer){
      if (answer && answer.status == 200) { var b = n.querySelector('.zan b'); b.textContent = Number(b.textContent) + 1; }
    });
  };
  n.querySelector('.re').onclick = function(){
    var payload = {userName: r.userInfo && r.userInfo.userName}; payload[idKey] = r[idKey];
    post(replyEvent, payload);
  };
  n.querySelector('.del').onclick = function(){
    post('deleteReply', {replyId: r[idKey]}, function(answer){
      document.body.setAttribute('data-delete', answer ? String(answer.status) : '');
      if (answer && answer.status == 200 && n.parentNode) n.parentNode.removeChild(n);
    });
  };
  return n;
}
)PAGE";

// Ends inside an open script element: the bridge, the helpers and kNewsPageScript follow as its
// text, and the last of them closes it. Because the script comes after the markup, the elements
// exist when it looks them up. The ids article, links, hot, replies, more, write and partner are
// used there; a missing button would make its onclick line throw and stop the lines after it.
const char* const kNewsPageBody = R"PAGE(<body>
<div id="article" class="card"><div class="muted">正在加载资讯…</div></div>
<div id="linked" class="card"><b>相关内容</b><div class="row" id="links"></div></div>
<div id="hot" class="card"><b>热门评论</b><div id="replies"></div>
<button class="chip" id="more">查看全部评论</button> <button class="chip" id="write">写评论</button></div>
<div class="card"><a class="out" id="source" href="https://www.example.com/news/source">阅读原文</a>
<button class="chip" id="partner">合作推荐</button></div>
<script>
)PAGE";

// loadNewsData has to draw the article before the replies, because drawArticle sets newsId and
// replyNode keeps the value it is given for later likes. The article and its chips are cleared on
// each draw, but replies are appended, so a second load adds to those shown. The hot card's offset
// is posted after drawing, since the article above it decides that position. A non-object argument
// is answered with null; the separate !data test is needed because typeof null is "object". Link
// ids count up from 9000, so the forum chip sends "9002".
const char* const kNewsPageScript = R"PAGE(
var newsId = 0;
var LINKS = [['news','相关资讯'],['posts','相关帖子'],['forum','相关话题'],['trend','相关动态'],['clockIn','相关打卡']];
function drawArticle(n){
  newsId = n.newsId;
  var box = document.getElementById('article');
  box.innerHTML = '<h1>' + esc(n.title) + '</h1><div class="muted">' + esc(n.formatTime) + ' · ' +
    (n.readCount || 0) + ' 阅读</div><div>' + esc(n.desc) + '</div><div class="pics" id="pics"></div>' +
    '<div>' + esc(n.content) + '</div>';
  var list = (n.images || []).map(function(i){ return i.url; });
  list.forEach(function(u, i){
    var img = el('<img alt="资讯图片">'); img.src = u;
    img.onclick = function(){ post('showContentImages', {images: list, index: i}); };
    box.querySelector('#pics').appendChild(img);
  });
  var links = document.getElementById('links');
  links.innerHTML = '';
  (n.goods || []).forEach(function(g){
    var c = el('<button class="chip goods">' + esc(g.brandName) + ' ' + esc(g.title) + '</button>');
    c.onclick = function(){ post('gotoGoodsDetail', {goodsId: g.goodsId, title: g.title}); };
    links.appendChild(c);
  });
  LINKS.forEach(function(k, i){
    var c = el('<button class="chip link" data-type="' + k[0] + '">' + k[1] + '</button>');
    c.onclick = function(){ post('gotoDetailFromNews', {id: String(9000 + i), type: k[0]}); };
    links.appendChild(c);
  });
  ['posts','trend'].forEach(function(t){
    var c = el('<button class="chip fav" data-type="' + t + '">' + (t == 'posts' ? '赞帖子' : '赞动态') + '</button>');
    c.onclick = function(){ post('fav', {id: t == 'posts' ? 8101 : 7001, type: t}, function(a){
      document.body.setAttribute('data-fav', a ? String(a.status) : ''); }); };
    links.appendChild(c);
  });
}
Vantle.on('loadNewsData', function(data){
  if (!data || typeof data !== 'object') return null;
  if (data.newsBody) drawArticle(data.newsBody);
  var list = document.getElementById('replies');
  (data.hotReplyList || []).forEach(function(r){
    list.appendChild(replyNode(r, 'newsReplyId', 'newsId', newsId, 'zan', 'replyUser', 'zan'));
  });
  post('hotReplyHeight', {h: document.getElementById('hot').offsetTop});
  post('log', {page: 'news', replies: list.children.length});
  return document.body.scrollHeight;
});
Vantle.on('addNewsReply', function(r){
  if (!r || typeof r !== 'object') return null;
  var list = document.getElementById('replies');
  list.insertBefore(replyNode(r, 'newsReplyId', 'newsId', newsId, 'zan', 'replyUser', 'zan'), list.firstChild);
  return document.getElementById('hot').offsetTop;
});
// The partner's widget comes in a frame of this origin (which calls the app as it loads) only on
// demand: while a page holds a frame, the app cannot tell its own calls from the frame's.
function partnerFrame(){
  var f = document.createElement('iframe'); f.src = '/web/newsFrame.html'; document.body.appendChild(f);
}
document.getElementById('partner').onclick = partnerFrame;
document.getElementById('more').onclick = function(){ post('showMoreReply', {showKeyboard: 0}); };
document.getElementById('write').onclick = function(){ post('showMoreReply', {showKeyboard: 1}); };
</script>
</body></html>
)PAGE";

// A page of the template's own origin in a frame of it: it calls the bridge as it loads.
const char* const kFramePage = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>合作推荐</title></head>
<body style="margin:0;font:13px sans-serif;color:#7f7f8e">合作推荐
<script>
location.href = 'vantle://event?' + encodeURIComponent(JSON.stringify(
  {id: 'frame1', type: 'gotoUserInfo', payload: {userId: 10002}}));
setTimeout(function(){ document.body.setAttribute('data-asked', '1'); }, 0);
</script>
</body></html>
)PAGE";

// Like the news body it stops inside an open script element. The text in the sell card is a
// placeholder that drawSell overwrites, and the hint line stays empty until loadSellData fills it.
// The hot card needs its id because both handlers return its offset, and the replies box inside it
// receives the comment rows.
const char* const kSellPageBody = R"PAGE(<body>
<div id="sell" class="card"><div class="muted">正在加载发售信息…</div></div>
<div class="card"><button class="remind" id="remind">开启发售提醒</button><div class="muted" id="hint"></div></div>
<div id="hot" class="card"><b>评论</b><div id="replies"></div></div>
<div class="card"><a class="out" id="shop" href="https://www.example.com/sell/shop">官方购买渠道</a>
<button class="chip" id="partner">合作推荐</button></div>
<script>
)PAGE";

// drawSell sets sellId first, as the comment rows and the reminder event need it. Images that are
// not strings are filtered out before they are numbered, so the index sent on a tap fits the list
// sent with it: of a text, an object and a text, the last picture has index 1. Comments count
// likes under "light", where news uses "zan". A new comment is inserted before firstChild, which
// is null in an empty list and then simply appends. The reminder button changes its text only on
// an answer with status 200; no answer at all leaves data-remind empty.
const char* const kSellPageScript = R"PAGE(
var sellId = 0;
function drawSell(s){
  sellId = s.sellId;
  var box = document.getElementById('sell');
  box.innerHTML = '<h1>' + esc(s.title) + '</h1><div class="muted">发售时间 ' + esc(s.sellTime) + ' · ' +
    esc(s.address) + '</div><div style="color:#ff4455;font-size:18px">' + esc(s.price) + '</div>' +
    '<div>' + esc(s.about) + '</div><div class="pics" id="pics"></div>';
  var list = (s.image || []).filter(function(u){ return typeof u === 'string'; });
  list.forEach(function(u, i){
    var img = el('<img alt="发售图片">'); img.src = u;
    img.onclick = function(){ post('showSellImages', {images: list, index: i}); };
    box.querySelector('#pics').appendChild(img);
  });
}
Vantle.on('loadSellData', function(data){
  if (!data || typeof data !== 'object') return null;
  if (data.sell) drawSell(data.sell);
  document.getElementById('hint').textContent = data.hint || '';
  document.getElementById('remind').textContent = data.isRemind ? '已开启提醒' : '开启发售提醒';
  var list = document.getElementById('replies');
  (data.list || []).forEach(function(r){
    list.appendChild(replyNode(r, 'sellReplyId', 'sellId', sellId, 'light', 'replySellUser', 'light'));
  });
  return document.getElementById('hot').offsetTop;
});
Vantle.on('addSellOneReply', function(r){
  if (!r || typeof r !== 'object') return null;
  var list = document.getElementById('replies');
  list.insertBefore(replyNode(r, 'sellReplyId', 'sellId', sellId, 'light', 'replySellUser', 'light'), list.firstChild);
  return document.getElementById('hot').offsetTop;
});
document.getElementById('partner').onclick = function(){
  var f = document.createElement('iframe'); f.src = '/web/newsFrame.html'; document.body.appendChild(f);
};
document.getElementById('remind').onclick = function(){
  post('sellRemind', {sellId: sellId}, function(answer){
    document.body.setAttribute('data-remind', answer ? String(answer.status) : '');
    if (answer && answer.status == 200) document.getElementById('remind').textContent = '已开启提醒';
  });
};
</script>
</body></html>
)PAGE";

// The loading text sits inside the replies box and does not have the class "reply". The script
// relies on that: as long as it finds no ".reply" element it treats the box as unfilled and clears
// it before drawing. There is no item card above the comments, so this page has no item id of its
// own.
const char* const kSellReplyPageBody = R"PAGE(<body>
<div id="hot" class="card"><b>全部评论</b><div id="replies"><div class="muted" id="empty">正在加载评论…</div></div></div>
<div class="card"><a class="out" id="rules" href="https://www.example.com/sell/reply-rules">评论规范</a></div>
<script>
)PAGE";

// One handler serves both further pages and a reload, told apart by the first row. With 30 and 29
// on show, a load starting at 28 is appended, while one starting at 30 finds that id again, clears
// the box and redraws it. The search works because replyNode writes data-id through Number as
// well. An empty load keeps the rows on show, or puts up the "no comments" text if there are none.
// Each row passes its own sellId to replyNode, so rows have to carry it; the other two pages use
// one id for all their rows.
const char* const kSellReplyPageScript = R"PAGE(
Vantle.on('loadSellReplyData', function(data){
  if (!data || typeof data !== 'object') return null;
  var list = document.getElementById('replies'), rows = data.list || [];
  var again = rows.length && list.querySelector('.reply[data-id="' + Number(rows[0].sellReplyId) + '"]');
  if (again || !list.querySelector('.reply')) list.innerHTML = '';
  rows.forEach(function(r){
    list.appendChild(replyNode(r, 'sellReplyId', 'sellId', r.sellId, 'light', 'replySellUser', 'light'));
  });
  if (!list.firstChild) list.appendChild(el('<div class="muted" id="empty">还没有评论</div>'));
  return document.body.scrollHeight;
});
Vantle.on('addSellReply', function(r){
  if (!r || typeof r !== 'object') return null;
  var list = document.getElementById('replies');
  list.insertBefore(replyNode(r, 'sellReplyId', 'sellId', r.sellId, 'light', 'replySellUser', 'light'), list.firstChild);
  return 0;
});
</script>
</body></html>
)PAGE";

// Takes a body that ends in an open script element and a script that closes the script, body and
// html elements; any other pair would give a broken page. The title is put into the markup as it
// is, so it has to be valid there; the callers pass plain literals.
std::string newsPage(const char* title, const char* body, const char* script)
{
    // The order matters. The bridge and the helpers land inside the script element the body has
    // opened, so they must be JavaScript text without tags. They come before the page's script
    // because that script calls Vantle.on as soon as it runs, and its handlers use esc, el, post
    // and replyNode. Starting with a std::string makes each + join text, since two character
    // pointers cannot be added.
    return std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,user-scalable=no\">\n<title>") +
           title + "</title>\n" + kPageStyle + "</head>\n" + body + templatePageBridge() + kPageHelpers + script;
}

} // namespace

void registerNewsPageHandlers(Router& router)
{
    // The handlers copy this pointer. It refers to a string literal, which lasts as long as the
    // program, so they can run long after this function has returned. The charset is stated
    // because the pages hold Chinese text.
    const char* html = "text/html; charset=utf-8";
    // The page is put together anew on each request and holds no article: the content arrives only
    // when the app calls loadNewsData. That is why the handler ignores its context.
    router.get("/web/news.html", Access::open,
               [html](Context&) { return Reply::bytes(newsPage("资讯", kNewsPageBody, kNewsPageScript), html); });
    // Both partner buttons load this exact path into an iframe, so the route and the two scripts
    // must change together. The page does not go through newsPage and so has no bridge object; its
    // own script navigates to a vantle address that carries the event as encoded JSON.
    router.get("/web/newsFrame.html", Access::open, [html](Context&) { return Reply::bytes(kFramePage, html); });
    router.get("/web/sellDetail.html", Access::open,
               [html](Context&) { return Reply::bytes(newsPage("发售详情", kSellPageBody, kSellPageScript), html); });
    // The title and loading text are fixed here too; which release the comments belong to is known
    // only from the rows the app passes in.
    router.get("/web/sellReply.html", Access::open,
               [html](Context&) { return Reply::bytes(newsPage("评论", kSellReplyPageBody, kSellReplyPageScript), html); });
}

} // namespace sandbox
