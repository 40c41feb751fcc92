// The topic-header web template of activity topics ("postsHeaderUrl" of the client configuration):
// a self-contained page that draws the title and activity text the app sends it, and lets a tester
// fire every page event the header answers, follow an outside link and let a frame of another
// origin try the bridge.
#include "sandbox/Router.h"
#include "sandbox/handlers/Community.h"

namespace sandbox::community {

namespace {

const char* const kForumHeaderPage = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1">
<title>话题活动</title>
<style>
  body { margin: 0; padding: 12px 15px 20px; font-family: sans-serif; color: #15151A; background: #fff; }
  h1 { font-size: 18px; margin: 0 0 6px; white-space: pre-wrap; }
  #desc { font-size: 14px; color: #7F7F8E; margin: 0 0 12px; white-space: pre-wrap; }
  .events { display: flex; flex-wrap: wrap; gap: 8px; }
  .events button { font-size: 13px; padding: 6px 10px; border: 1px solid #01C2C3; border-radius: 14px;
                   background: #fff; color: #01C2C3; }
  .shots { display: flex; gap: 6px; margin: 12px 0; }
  .shots img { width: 30%; border-radius: 2px; }
  a { color: #01C2C3; font-size: 14px; }
  iframe { width: 100%; height: 60px; border: 1px dashed #EBEBF0; margin-top: 12px; }
</style>
<script>
  var sent = 0;
  window.Vantle = {
    received: [],
    trigger: function (type, id, payload) {
      Vantle.received.push({ type: type, payload: payload });
      if (type === 'loadPostsHeaderData') {
        document.getElementById('title').textContent = (payload && payload.title) || '';
        document.getElementById('desc').textContent = (payload && payload.desc) || '';
      }
    },
    triggerCallback: function () {}
  };
  function fire(type, payload) {
    var envelope = { type: type, id: 'page' + (++sent), payload: payload };
    location.href = 'vantle://event?' + encodeURIComponent(JSON.stringify(envelope));
  }
  function picture(name) { return location.origin + '/storage/samples/' + name; }
  // A frame of another origin (the sandbox under its other loopback name) that tries the bridge as
  // soon as it loads; it goes again a moment after it loaded, so the page's own events count again
  // (a page holding frames cannot speak for the app). A tester that removes the frame itself sets
  // `keepForeignFrame`: on a slow machine the moment can pass before the app has seen the call.
  var keepForeignFrame = false;
  function foreignOrigin() {
    return location.origin.indexOf('//localhost') >= 0 ? location.origin.replace('//localhost', '//127.0.0.1')
                                                        : location.origin.replace('//127.0.0.1', '//localhost');
  }
  function openForeignFrame() {
    var frame = document.createElement('iframe');
    frame.title = '合作方';
    frame.src = foreignOrigin() + '/web/postsHeaderPartner.html';
    frame.onload = function () {
      if (!keepForeignFrame)
        setTimeout(function () { frame.remove(); }, 1500);
    };
    document.body.appendChild(frame);
  }
  function showPictures() {
    fire('showContentImages', { images: [picture('sample13.jpg'), picture('sample16.jpg'), picture('sample17.jpg')],
                                index: 2 });
  }
</script>
</head>
<body>
<h1 id="title"></h1>
<p id="desc"></p>
<div class="events">
  <button id="news" onclick="fire('gotoDetailFromNews', { id: 8001, type: 'news' })">活动资讯</button>
  <button id="posts" onclick="fire('gotoDetailFromNews', { id: 4101, type: 'posts' })">精选帖子</button>
  <button id="forum" onclick="fire('gotoDetailFromNews', { id: '4002', type: 'forum' })">相关话题</button>
  <button id="clockIn" onclick="fire('gotoDetailFromNews', { id: 5001, type: 'clockIn' })">打卡活动</button>
  <button id="unknown" onclick="fire('gotoDetailFromNews', { id: 7, type: 'video' })">活动视频</button>
  <button id="log" onclick="fire('log', { step: 'opened', note: new Array(80).join('活动日志') })">记录</button>
</div>
<div class="shots" onclick="showPictures()">
  <img id="shot0" alt="" src="">
  <img id="shot1" alt="" src="">
  <img id="shot2" alt="" src="">
</div>
<a id="rules" href="https://example.com/activity/rules">活动规则</a>
<p><button id="foreign" onclick="openForeignFrame()">合作方内容</button></p>
<script>
  ['sample13.jpg', 'sample16.jpg', 'sample17.jpg'].forEach(function (name, i) {
    document.getElementById('shot' + i).src = picture(name) + '?imageView/1/w/200/h/200';
  });
</script>
</body>
</html>
)PAGE";

// The partner's page shown in the template's frame: it asks the app to open a topic at once.
const char* const kForumHeaderPartnerPage = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><title>合作方</title></head>
<body style="margin:0;font:13px sans-serif;color:#7F7F8E">合作方内容
<script>
  location.href = 'vantle://event?' + encodeURIComponent(JSON.stringify(
    { type: 'gotoDetailFromNews', id: 'frame1', payload: { id: 4003, type: 'forum' } }));
</script>
</body>
</html>
)PAGE";

} // namespace

// Both pages are constants and the handlers ignore their context, so a query string changes
// nothing in the reply. The two paths belong together: the first page builds the address of the
// second in its own script.
void registerForumHeaderPage(Router& router)
{
    // The reply is the same for every topic, because title and text arrive later through
    // Vantle.trigger and not with the request. The charset in the header matters for the Chinese
    // labels, which are UTF-8 bytes in the source.
    router.get("/web/postsHeader.html", Access::open,
               [](Context&) { return Reply::bytes(kForumHeaderPage, "text/html; charset=utf-8"); });
    // openForeignFrame has this path written into it, so rename both together. It changes only the
    // host name, so the server must be reachable under both loopback names for the frame to load.
    // The partner page sends its request under the id frame1, which cannot collide with the page1,
    // page2 ids of the outer page, so a log shows which of the two asked.
    router.get("/web/postsHeaderPartner.html", Access::open,
               [](Context&) { return Reply::bytes(kForumHeaderPartnerPage, "text/html; charset=utf-8"); });
}

} // namespace sandbox::community
