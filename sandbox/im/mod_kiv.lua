-- The sandbox's own rules on the member host: the server's send time on every message a member
-- sends (also read by mod_kiv_control), and the size and rate limits.
local st = require "util.stanza";
local now = require "util.time".now;

local xmlns_kiv = "urn:kiv:im:1";
local xmlns_time = "urn:kiv:im:time";
local max_text = module:get_option_number("kiv_max_text", 8192);
local max_attributes = module:get_option_number("kiv_max_attributes", 1024);
local max_rate = module:get_option_number("kiv_max_sends_per_second", 20);

function stamp(stanza, ms)
	stanza:maptags(function(tag)
		if tag.attr.xmlns == xmlns_time then return nil; end
		return tag;
	end);
	stanza:tag("time", { xmlns = xmlns_time, ms = string.format("%d", ms or math.floor(now() * 1000)) }):up();
end

-- What a member sends: size and rate limits, then the time.
local function on_member_message(event)
	local origin, stanza = event.origin, event.stanza;
	if origin.type ~= "c2s" then return; end
	local body = stanza:get_child_text("body");
	local ext = stanza:get_child("payload", xmlns_kiv);
	if body and #body > max_text then
		origin.send(st.error_reply(stanza, "modify", "not-acceptable", "The text is longer than 8 KB"));
		return true;
	end
	if ext then
		local attrs = ext:get_child_text("attrs") or "";
		if #attrs > max_attributes then
			origin.send(st.error_reply(stanza, "modify", "not-acceptable", "The attributes are longer than 1 KB"));
			return true;
		end
	end
	local t = now();
	local window = origin.kiv_window;
	if not window or t - window.start >= 1 then
		window = { start = t, count = 0 };
		origin.kiv_window = window;
	end
	window.count = window.count + 1;
	if window.count > max_rate then
		origin.send(st.error_reply(stanza, "wait", "policy-violation", "Too many messages; wait a moment"));
		return true;
	end
	stamp(stanza);
end
module:hook("pre-message/bare", on_member_message, 1000);
module:hook("pre-message/full", on_member_message, 1000);
module:hook("pre-message/host", on_member_message, 1000);

