-- The control channel the sandbox drives rooms and its test hooks through: one JSON request a
-- line, on loopback only, each carrying the control secret. Global, as a listening service is.
module:set_global();

local st = require "util.stanza";
local json = require "util.json";
local jid = require "util.jid";
local timer = require "util.timer";
local storagemanager = require "core.storagemanager";
local id = require "util.id";

local xmlns_kiv = "urn:kiv:im:1";
local secret = module:get_option_string("kiv_control_secret");
local user_host = module:get_option_string("kiv_user_host");
local muc_host = module:get_option_string("kiv_muc_host");

local function stamp(stanza, ms)
	return prosody.hosts[user_host].modules.kiv.stamp(stanza, ms);
end

local function muc()
	local host = prosody.hosts[muc_host];
	return host and host.modules.muc;
end

local function payload_tag(request)
	local ext = st.stanza("payload", { xmlns = xmlns_kiv, mid = request.mid });
	if request.conv then ext.attr.conv = request.conv; end
	if type(request.attrs) == "table" then ext:text_tag("attrs", json.encode(request.attrs)); end
	if type(request.convattrs) == "table" then ext:text_tag("convattrs", json.encode(request.convattrs)); end
	if request.creator then ext.attr.creator = request.creator; end
	if request.created then ext.attr.created = string.format("%d", request.created); end
	if type(request.members) == "table" then ext.attr.members = table.concat(request.members, ","); end
	return ext;
end

local function user_jid(id) return jid.join(id, user_host); end

local ops = {};

function ops.ping() return { ok = true }; end

-- A room: persistent, real addresses shown to everyone, the owners named.
function ops.room(request)
	local m = muc();
	if not m then return { error = "no rooms component" }; end
	local room_jid = jid.join(request.room, muc_host);
	local room = m.get_room_from_jid(room_jid);
	if not room then
		room = m.create_room(room_jid);
		if not room then return { error = "cannot make the room" }; end
	end
	room:set_persistent(true);
	room:set_whois("anyone");
	room:set_historylength(40);
	for _, owner in ipairs(request.owners or {}) do
		room:set_affiliation(true, user_jid(owner), "owner");
	end
	room:save(true);
	return { ok = true };
end

-- A line in a room as a member (hooks and the seeded audience) or as the service account.
function ops.say(request)
	local m = muc();
	local room = m and m.get_room_from_jid(jid.join(request.room, muc_host));
	if not room then return { error = "no such room" }; end
	local msg = st.message({ type = "groupchat", from = room.jid .. "/" .. request.from, id = request.mid })
		:text_tag("body", request.body or "");
	msg:add_child(payload_tag(request));
	msg:tag("origin-id", { xmlns = "urn:xmpp:sid:0", id = request.mid }):up();
	stamp(msg, request.ms);
	room:broadcast_message(msg);
	return { ok = true };
end

-- A private message as a member: delivered as the member's own would be (the sender's archive
-- keeps its copy too), or with `archive` only written into both archives (seeded history); with
-- `offline` as well, it also waits in the receiver's offline store for their next login (seeded
-- unread lines: the receiver may never have logged in, so the server would not take it offline).
function ops.chat(request)
	local from, to = user_jid(request.from), user_jid(request.to);
	local msg = st.message({ type = "chat", from = from .. "/sandbox", to = to, id = request.mid })
		:text_tag("body", request.body or "");
	msg:add_child(payload_tag(request));
	msg:tag("origin-id", { xmlns = "urn:xmpp:sid:0", id = request.mid }):up();
	stamp(msg, request.ms);
	local archive = storagemanager.open(user_host, "archive", "archive");
	local when = request.ms and math.floor(request.ms / 1000) or nil;
	archive:append(request.from, nil, msg, when, to);
	if request.archive then
		archive:append(request.to, nil, msg, when, from);
		if request.offline then
			storagemanager.open(user_host, "offline", "archive"):append(request.to, nil, msg, when or os.time(), "");
		end
		return { ok = true };
	end
	module:send(msg, prosody.hosts[user_host]);
	return { ok = true };
end

-- Sample members who answer a member's private text after a moment, as that member through
-- ops.chat. Off until the sandbox names them (ops.answers).
local answering = { peers = {}, texts = {}, next = 1, min = 1, max = 2 };

function ops.answers(request)
	local peers = {};
	for peer_id, record in pairs(type(request.peers) == "table" and request.peers or {}) do
		if type(record) == "table" then peers[tostring(peer_id)] = record; end
	end
	answering.peers = peers;
	answering.texts = type(request.texts) == "table" and request.texts or {};
	answering.next = math.max(1, math.floor(tonumber(request.next) or answering.next));
	answering.min = tonumber(request.min) or 1;
	answering.max = math.max(answering.min, tonumber(request.max) or 2);
	return { ok = true };
end

-- Which answer comes next (kept by the sandbox across a restart of the server).
function ops.answered(request)
	return { ok = true, next = answering.next };
end

-- The next answer of a peer: from its own texts where the sandbox gave it some, else the shared ones.
local function answer_text(peer)
	local own = type(peer.answers) == "table" and #peer.answers > 0;
	local texts = own and peer.answers or answering.texts;
	if #texts == 0 then return nil; end
	local at = own and (peer.next or 1) or answering.next;
	local text = texts[(at - 1) % #texts + 1];
	if own then peer.next = at + 1; else answering.next = at + 1; end
	return type(text) == "string" and text or nil;
end

-- A member's private text to an answering peer: the peer answers in the same conversation, with
-- its own record as the sender's attributes (never the member's words about it).
local function on_member_chat(event)
	local origin, stanza = event.origin, event.stanza;
	if not origin or origin.type ~= "c2s" or stanza.attr.type ~= "chat" then return; end
	local node, host = jid.split(stanza.attr.to);
	local peer = node and host == user_host and answering.peers[node];
	if not peer or node == origin.username then return; end
	local ext = stanza:get_child("payload", xmlns_kiv);
	if not ext or not stanza:get_child_text("body") then return; end
	local attrs = json.decode(ext:get_child_text("attrs") or "");
	if type(attrs) ~= "table" or attrs.category ~= nil or (attrs.type ~= nil and tonumber(attrs.type) ~= 0) then return; end
	-- A text sent again under its id (its first copy came late) is one text: answered once, as a
	-- peer's client shows it once.
	local mid = ext.attr.mid;
	if mid then
		peer.answered_mids = peer.answered_mids or {};
		if peer.answered_mids[mid] then return; end
		peer.answered_mids[mid] = true;
	end
	local text = answer_text(peer);
	if not text then return; end
	local member = origin.username;
	local convattrs = json.decode(ext:get_child_text("convattrs") or "");
	local reply = {
		from = node, to = member, body = text, mid = id.medium(),
		attrs = { userid_from = peer.userId, username_from = peer.userName, avatar_from = peer.icon,
		          userid_to = tonumber(member) or member, type = 0 },
		conv = ext.attr.conv, creator = ext.attr.creator, created = tonumber(ext.attr.created),
		convattrs = type(convattrs) == "table" and convattrs or nil,
	};
	if ext.attr.members then
		reply.members = {};
		for each in ext.attr.members:gmatch("[^,]+") do table.insert(reply.members, each); end
	end
	local delay = answering.min + math.random() * (answering.max - answering.min);
	timer.add_task(delay, function()
		local ok = pcall(ops.chat, reply);
		if not ok then module:log("error", "A sample answer could not be sent"); end
	end);
end

-- A server that answers slowly: everything it writes to members' connections (answers,
-- acknowledgements, deliveries) goes out `ms` later, in the order it was written. Affects the
-- connections open now and those bound while it lasts; 0 ends it (what waits still goes, in order).
local slow = { ms = 0, member = nil };

local function slowed(session)
	if session.kiv_slowed then return; end
	session.kiv_slowed = true;
	local send = session.send;
	local queue = {};
	session.send = function(stanza)
		local ms = slow.ms;
		if (ms <= 0 or (slow.member and session.username ~= slow.member)) and #queue == 0 then
			return send(stanza);
		end
		-- (a copy: the caller may reuse the stanza it wrote)
		queue[#queue + 1] = st.is_stanza(stanza) and st.clone(stanza) or stanza;
		timer.add_task(math.max(ms, 0) / 1000, function()
			local next = table.remove(queue, 1);
			if next ~= nil and session.conn then send(next); end
		end);
		return true;
	end
end

local function slow_user_sessions()
	local host = prosody.hosts[user_host];
	for _, session in pairs(host and host.sessions or {}) do
		for _, s in pairs(session.sessions or {}) do slowed(s); end
	end
end

function ops.slow(request)
	slow.ms = tonumber(request.ms) or 0;
	slow.member = type(request.user) == "string" and request.user or nil;
	if slow.ms > 0 then slow_user_sessions(); end
	return { ok = true };
end

local function on_bind(event)
	if slow.ms > 0 and event.session then slowed(event.session); end
end

local function hook_member_host()
	module:context(user_host):hook("message/bare", on_member_chat, 100);
	module:context(user_host):hook("resource-bind", on_bind);
end
if prosody.hosts[user_host] then
	hook_member_host();
else
	module:hook_global("host-activated", function(host)
		if host == user_host then hook_member_host(); end
	end);
end

function ops.ban(request)
	local m = muc();
	local room_jid = jid.join(request.room, muc_host);
	local room = m and m.get_room_from_jid(room_jid);
	if not room then return { error = "no such room" }; end
	local member = user_jid(request.user);
	room:set_affiliation(true, member, "outcast", "Banned from speaking");
	return { ok = true };
end

-- A ban is over (the sandbox keeps the bans' times): a member still an outcast of the room is not
-- any more.
function ops.unban(request)
	local m = muc();
	local room = m and m.get_room_from_jid(jid.join(request.room, muc_host));
	if not room then return { error = "no such room" }; end
	local member = user_jid(request.user);
	if room:get_affiliation(member) == "outcast" then
		room:set_affiliation(true, member, "none", "The ban is over");
	end
	return { ok = true };
end

-- The bans hosts made in rooms (category 8) since the last time the sandbox asked.
function ops.bans()
	local host = prosody.hosts[muc_host];
	local rooms = host and host.modules.kiv_muc;
	if not rooms then return { error = "no rooms component" }; end
	return { ok = true, bans = rooms.take_bans() };
end

-- A room's running consultation for its host's answers (mod_kiv_muc); without an asker it ends.
function ops.consult(request)
	local host = prosody.hosts[muc_host];
	local rooms = host and host.modules.kiv_muc;
	if not rooms then return { error = "no rooms component" }; end
	local room_jid = jid.join(request.room, muc_host);
	if type(request.asker) ~= "string" or type(request.host) ~= "string" then
		rooms.set_consult(room_jid, nil);
		return { ok = true };
	end
	rooms.set_consult(room_jid, { asker = request.asker, host = request.host, hostInfo = request.hostInfo,
		texts = request.texts, pictures = request.pictures });
	return { ok = true };
end

-- Drops every connection of a member without closing its stream, as a lost network does.
function ops.drop(request)
	local user = prosody.bare_sessions[user_jid(request.user)];
	local dropped = 0;
	if user then
		for _, session in pairs(user.sessions) do
			if session.conn then session.conn:close(); dropped = dropped + 1; end
		end
	end
	return { ok = true, dropped = dropped };
end

local function handle(line)
	local request = json.decode(line);
	if type(request) ~= "table" or type(request.op) ~= "string" then return { error = "not a request" }; end
	if not secret or request.secret ~= secret then return { error = "not allowed" }; end
	local op = ops[request.op];
	if not op then return { error = "unknown operation" }; end
	local ok, result = pcall(op, request);
	if not ok then
		module:log("error", "Control operation %s failed", request.op);
		return { error = "failed" };
	end
	return result;
end

local buffers = {};
local listener = {};
function listener.onconnect(conn) buffers[conn] = ""; end
function listener.onincoming(conn, data)
	local buffer = (buffers[conn] or "") .. data;
	if #buffer > 65536 then conn:close(); return; end
	while true do
		local line, rest = buffer:match("^([^\n]*)\n(.*)$");
		if not line then break; end
		buffer = rest;
		conn:write(json.encode(handle(line)) .. "\n");
	end
	buffers[conn] = buffer;
end
function listener.ondisconnect(conn) buffers[conn] = nil; end

module:provides("net", {
	name = "kiv_control";
	listener = listener;
	default_port = 5590;
	default_interface = "127.0.0.1";
	private = true;
});
