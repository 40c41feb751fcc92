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
	-- One payload with at most one of each part, read in its own namespace (as clients read it).
	local payloads = 0;
	for _ in stanza:childtags("payload", xmlns_kiv) do payloads = payloads + 1; end
	local ext = stanza:get_child("payload", xmlns_kiv);
	local parts_ok = payloads <= 1;
	if ext then
		for _, name in ipairs({ "attrs", "convattrs" }) do
			local count = 0;
			for _ in ext:childtags(name) do count = count + 1; end
			parts_ok = parts_ok and count <= 1;
		end
	end
	if not parts_ok then
		origin.send(st.error_reply(stanza, "modify", "not-acceptable", "One payload with one set of attributes"));
		return true;
	end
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


-- The storage's commits do not wait for the disk: SQLite's write-ahead log with synchronous=NORMAL
-- keeps every commit through a crash of the server, and only a crash of the machine may lose the
-- latest (the sandbox's data). A message is archived for both members before it is delivered:
-- with a disk flush per commit, two flushes stood in every message's way. The log is copied into
-- the database (a checkpoint, with its flushes) by the sandbox on a thread of its own, not here:
-- the server has one thread, and a checkpoint's flushes held up every stanza behind them.
local function tune(engine)
	if engine.kiv_tuned or type(engine.params) ~= "table" or engine.params.driver ~= "SQLite3" then return; end
	engine.kiv_tuned = true;
	local function apply(e)
		local conn = e.conn;
		if not conn then return; end
		-- (outside a transaction: SQLite refuses the change inside one)
		conn:commit();
		conn:autocommit(true);
		local statement = conn:prepare("PRAGMA synchronous=NORMAL");
		if not (statement and statement:execute()) then
			module:log("warn", "The storage's commits still wait for the disk");
		end
		statement = conn:prepare("PRAGMA wal_autocheckpoint=0");
		if not (statement and statement:execute()) then
			module:log("warn", "The storage still makes its own checkpoints");
		end
		conn:autocommit(false);
	end
	local onconnect = engine.onconnect;
	engine.onconnect = function(e, ...)
		local ok, err = onconnect(e, ...);
		apply(e);
		return ok, err;
	end
	apply(engine);
end
local function tune_all()
	for _, engine in pairs(module:shared("/*/sql/connections")) do tune(engine); end
end
module:hook_global("server-started", tune_all);
tune_all();
