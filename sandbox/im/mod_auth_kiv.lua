-- Members log in with their member id and a live login token of the sandbox. The sandbox keeps
-- the table authreg (username, realm, password) of an SQLite file current as members log in and
-- out; one member may hold several live tokens (one per device), so a token is looked up whole
-- rather than compared with one stored password.
local DBI = require "DBI";
local new_sasl = require "util.sasl".new;

local database = assert(module:get_option_string("kiv_auth_database"), "kiv_auth_database is not set");
local connection;

local function db()
	if connection and connection:ping() then return connection; end
	prosody.unlock_globals();
	local dbh, err = DBI.Connect("SQLite3", database);
	prosody.lock_globals();
	if not dbh then
		module:log("error", "Cannot open the login table: %s", tostring(err));
		return nil;
	end
	dbh:autocommit(true);
	connection = dbh;
	return connection;
end

local function query(sql, ...)
	local dbh = db();
	if not dbh then return nil; end
	local stmt = dbh:prepare(sql);
	if not stmt then return nil; end
	if not stmt:execute(...) then stmt:close(); return nil; end
	local found = false;
	for _ in stmt:rows() do found = true; break; end
	-- Closed at once: a statement left stepping holds its read snapshot, and the logins the
	-- sandbox writes afterwards would stay unseen.
	stmt:close();
	return found;
end

local function live(username, password)
	if type(password) ~= "string" or password == "" then return false; end
	return query("SELECT 1 FROM authreg WHERE username=? AND realm=? AND password=?", username, module.host, password) == true;
end

local provider = {};

function provider.test_password(username, password) return live(username, password); end
function provider.get_password() return nil, "Passwords are not readable."; end
function provider.set_password() return nil, "Setting a password is not supported."; end
-- A member exists while logged in, and always when the sandbox names it a member (messages to a
-- member who is away wait for their login).
function provider.user_exists(username)
	return query("SELECT 1 FROM authreg WHERE username=? AND realm=?", username, module.host) == true
		or query("SELECT 1 FROM members WHERE username=? AND realm=?", username, module.host) == true;
end
function provider.create_user() return nil, "Accounts are made by the sandbox."; end
function provider.delete_user() return nil, "Accounts are removed by the sandbox."; end
function provider.users() return function() return nil; end; end
function provider.get_sasl_handler()
	return new_sasl(module.host, {
		plain_test = function(_, username, password)
			return live(username, password), true;
		end;
	});
end

module:provides("auth", provider);
