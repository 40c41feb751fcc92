-- The sandbox's rules in rooms: the live-room categories 4, 7, 8 and 9 come only from the room's
-- owner or the service account; a host's category 8 bans the member it names from the room
-- through the room's own affiliation, lifted again after the ban's time.
local st = require "util.stanza";
local json = require "util.json";
local jid = require "util.jid";
local timer = require "util.timer";

local xmlns_kiv = "urn:kiv:im:1";
local user_host = module:get_option_string("kiv_user_host");
local service_user = module:get_option_string("kiv_service_user", "0");
local ban_seconds = module:get_option_number("kiv_ban_seconds", 1800);
local restricted = { [4] = true, [7] = true, [8] = true, [9] = true };

local function category_of(stanza)
	local ext = stanza:get_child("payload", xmlns_kiv);
	if not ext then return nil; end
	local attrs = json.decode(ext:get_child_text("attrs") or "");
	if type(attrs) ~= "table" then return nil; end
	return tonumber(attrs.category);
end

module:hook("muc-occupant-groupchat", function(event)
	local room, stanza = event.room, event.stanza;
	local category = category_of(stanza);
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
					if live then live:set_affiliation(true, member_jid, "outcast", "Banned from speaking"); end
				end);
				timer.add_task(ban_seconds, function()
					local live = live_room();
					if live and live:get_affiliation(member_jid) == "outcast" then
						live:set_affiliation(true, member_jid, "none", "The ban is over");
					end
				end);
			end
		end
	end
end, 40);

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
