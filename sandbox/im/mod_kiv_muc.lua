-- The sandbox's rules in rooms: the live-room categories 4, 7, 8 and 9 come only from the room's
-- owner or the service account; a host's category 8 bans the member it names from the room
-- through the room's own affiliation. The sandbox collects the new bans (control op "bans") and
-- lifts each on its own clock when its time is over.
local st = require "util.stanza";
local json = require "util.json";
local jid = require "util.jid";
local timer = require "util.timer";
local uuid = require "util.uuid";

local xmlns_kiv = "urn:kiv:im:1";
local user_host = module:get_option_string("kiv_user_host");
local service_user = module:get_option_string("kiv_service_user", "0");
local restricted = { [4] = true, [7] = true, [8] = true, [9] = true };

-- Bans made since the sandbox last asked: { room = room id, user = member id }.
local new_bans = {};
function take_bans()
	local list = new_bans;
	new_bans = {};
	return list;
end

-- The category of a line: its payload's attributes in the payload's own namespace, the element
-- clients read; false for a line with more than one payload or attribute element.
local function category_of(stanza)
	local payloads = 0;
	for _ in stanza:childtags("payload", xmlns_kiv) do payloads = payloads + 1; end
	if payloads > 1 then return false; end
	local ext = stanza:get_child("payload", xmlns_kiv);
	if not ext then return nil; end
	local count = 0;
	for _ in ext:childtags("attrs") do count = count + 1; end
	if count > 1 then return false; end
	local attrs = json.decode(ext:get_child_text("attrs") or "");
	if type(attrs) ~= "table" then return nil; end
	return tonumber(attrs.category);
end

-- The host's side of running consultations, by room address: the asker's member id, the host's
-- member id and record, and the texts and pictures the host answers with (the sandbox sets and
-- clears it through the control channel). Every dialog line (2) of the asker is answered by the
-- host with the next text a second later and the next picture a second after that.
local consults = {};
function set_consult(room_jid, consult) consults[room_jid] = consult; end

local function say_as_host(room_jid, consult, payload)
	if consults[room_jid] ~= consult then return; end -- the consultation ended meanwhile
	local room = prosody.hosts[module.host].modules.muc.get_room_from_jid(room_jid);
	if not room then return; end
	local id = uuid.generate();
	local msg = st.message({ type = "groupchat", from = room.jid .. "/" .. consult.host, id = id })
		:text_tag("body", json.encode(payload));
	msg:tag("payload", { xmlns = xmlns_kiv, mid = id }):text_tag("attrs", json.encode({ category = 2 })):up();
	msg:tag("origin-id", { xmlns = "urn:xmpp:sid:0", id = id }):up();
	prosody.hosts[user_host].modules.kiv.stamp(msg);
	room:broadcast_message(msg);
end

local function pick(list, index)
	if type(list) ~= "table" or #list == 0 then return nil; end
	return list[(index - 1) % #list + 1];
end

local function answer(room_jid, consult)
	consult.turn = (consult.turn or 0) + 1;
	local turn = consult.turn;
	local text = pick(consult.texts, turn);
	local picture = pick(consult.pictures, turn);
	if text then
		timer.add_task(1, function()
			say_as_host(room_jid, consult, { content = text, type = 0,
				image = { url = "", width = 0, height = 0 }, userInfo = consult.hostInfo });
		end);
	end
	if type(picture) == "table" then
		timer.add_task(2, function()
			say_as_host(room_jid, consult, { content = "", type = 1,
				image = { url = picture.url or "", width = picture.width or 0, height = picture.height or 0 },
				userInfo = consult.hostInfo });
		end);
	end
end

module:hook("muc-occupant-groupchat", function(event)
	local room, stanza = event.room, event.stanza;
	local category = category_of(stanza);
	if category == false then
		event.origin.send(st.error_reply(stanza, "modify", "not-acceptable", "One payload with one set of attributes"));
		return true;
	end
	if category == 2 then
		local consult = consults[room.jid];
		if consult and jid.node(jid.bare(event.from)) == consult.asker then answer(room.jid, consult); end
		return;
	end
	if not category or not restricted[category] then return; end
	local sender = jid.bare(event.from);
	local is_service = sender == jid.join(service_user, user_host);
	if not is_service and room:get_affiliation(sender) ~= "owner" then
		event.origin.send(st.error_reply(stanza, "auth", "forbidden", "Only the host sends this"));
		return true;
	end
	if category == 8 then
		local payload = json.decode(stanza:get_child_text("body") or "");
		local info = type(payload) == "table" and payload.userInfo;
		local member = type(info) == "table" and info.userId;
		if type(member) == "number" then member = string.format("%d", member); end
		if type(member) == "string" and member:match("^[%w_.-]+$") then
			local member_jid = jid.join(member, user_host);
			if room:get_affiliation(member_jid) ~= "owner" then
				local room_jid = room.jid;
				local function live_room() return prosody.hosts[module.host].modules.muc.get_room_from_jid(room_jid); end
				-- After the line went out, so the banned member reads it before leaving the room.
				timer.add_task(0, function()
					local live = live_room();
					if live then
						live:set_affiliation(true, member_jid, "outcast", "Banned from speaking");
						table.insert(new_bans, { room = jid.node(room_jid), user = member });
					end
				end);
			end
		end
	end
end, 40);

-- A line a member sends again under the id of one the room took (a resend after the member's
-- send ran out of time on a slow server) is the same line: the room takes it once. The latest ids
-- of each room, by sender, within a bound; run after the rules above, so only lines the room
-- takes are remembered.
local max_remembered = 512;
local remembered = {}; -- room address -> { seen = { [key] = true }, order = { key, ... } }

local function line_id(stanza)
	local ext = stanza:get_child("payload", xmlns_kiv);
	local id = ext and ext.attr.mid;
	if not id or id == "" then
		local origin = stanza:get_child("origin-id", "urn:xmpp:sid:0");
		id = origin and origin.attr.id;
	end
	if not id or id == "" then id = stanza.attr.id; end
	if not id or id == "" then return nil; end
	return id;
end

module:hook("muc-occupant-groupchat", function(event)
	local id = line_id(event.stanza);
	if not id then return; end
	local key = jid.bare(event.from) .. "\0" .. id;
	local room = remembered[event.room.jid];
	if not room then
		room = { seen = {}, order = {} };
		remembered[event.room.jid] = room;
	end
	if room.seen[key] then return true; end -- taken already (the sender's stream still acknowledges it)
	room.seen[key] = true;
	table.insert(room.order, key);
	if #room.order > max_remembered then room.seen[table.remove(room.order, 1)] = nil; end
end, -10);

module:hook("muc-room-destroyed", function(event) remembered[event.room.jid] = nil; end);

-- A member's nick in a room is its member id, so a line's sender is known from its nick.
local function own_nick(event, nick)
	local node, host = jid.split(jid.bare(event.stanza.attr.from));
	if host ~= user_host or jid.resource(nick) ~= node then
		event.origin.send(st.error_reply(event.stanza, "modify", "not-acceptable", "The nick is the member id", event.room.jid));
		return true;
	end
end
module:hook("muc-occupant-pre-join", function(event) return own_nick(event, event.occupant.nick); end, 5);
module:hook("muc-occupant-pre-change", function(event) return own_nick(event, event.dest_occupant.nick); end, 5);
