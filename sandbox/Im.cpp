/*
 * Runs a chat server (Prosody or ejabberd) as a child process on a loopback address and steers it
 * for the rest of the sandbox. start() fills the login database, writes the configuration and
 * forks the server under a guard process, then polls until the server answers. A keeper thread
 * waits for the guard's end and publishes it through pid_, exited_ and exitStatus_, which the
 * other methods read. Rooms, messages and bans are JSON requests passed to control(), which sends
 * them over a socket to Prosody or turns them into ejabberdctl commands. Logins and members go
 * through a SQLite file that the server side reads. mutex_, controlMutex_ and bansMutex_ guard the
 * logins and last error, the control socket and the ban times.
 */
#include "sandbox/Im.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "sandbox/Store.h"

namespace sandbox {
namespace {

// Binding to port 0 makes the kernel pick a free port, and getsockname() then tells which one. The
// result is 0 when any step fails; start() turns that into an error.
int freePort(const std::string& host)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    int port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    // The socket is closed by now, because the server has to bind the same port itself.
    return port;
}

// Returns a connected descriptor that the caller must close, or -1.
int connectTo(const std::string& host, int port, int timeoutSeconds)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // From here on a recv() or send() that waits longer than this fails instead of blocking, which
    // is how control() gets out of a server that stays silent.
    timeval timeout{timeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return fd;
}

bool onPath(const std::string& program)
{
    // A name with a slash is a path already and is tested as it stands, just as execvp() will
    // treat it in spawn().
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With "/usr/bin:/bin" the first colon is at 8, so "/usr/bin" is tested and start becomes 9;
    // then "/bin" is tested and, with no colon left, the loop ends. Empty entries, as in
    // "/bin::/sbin", are passed over.
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return false;
}

// A Lua string literal.
std::string lua(const std::string& text)
{
    // Paths, names and the secret are pasted into the configuration as Lua source, so a quote,
    // backslash or line break in them would end or change the literal. For example a"b comes out
    // as "a\"b", outer quotes included.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

ImServer::ImServer(ImOptions options) : options_(std::move(options))
{
    // The secret serves twice: as the service account's password in the login table and as the
    // proof that control() sends with each Prosody request.
    secret_ = options_.serviceSecret.empty() ? randomToken() : options_.serviceSecret;
    // Chosen now, so that clients can be told where the server is before it has started.
    port_ = options_.port ? options_.port : freePort(options_.host);
    controlPort_ = freePort(options_.host);
}

ImServer::~ImServer()
{
    // Both threads use members of this object, and destroying a std::thread that is still joinable
    // ends the program. stop() joins them before anything is torn down.
    stop();
    if (logins_)
        sqlite3_close(logins_);
}

std::string ImServer::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

bool ImServer::isRunning() const
{
    // True from the moment the guard is forked, so also while the server is still loading. Only a
    // true result from start() means that it answers.
    return !exited_.load() && pid_.load() > 0;
}

// Opens the database on first use; the caller must hold mutex_. The tables are emptied at that
// opening alone, so logins set before start(), or between a stop and a new start of the same
// object, are kept.
bool ImServer::openLogins()
{
    if (logins_)
        return true;
    const std::string path = kit::files::join(options_.folder, "auth.sqlite");
    if (sqlite3_open(path.c_str(), &logins_) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed as
        // well. The null afterwards lets a later call try again.
        sqlite3_close(logins_);
        logins_ = nullptr;
        return false;
    }
    // Another process reads the same file. Waiting up to 2 seconds for its lock avoids failing at
    // once with a busy error.
    sqlite3_busy_timeout(logins_, 2000);
    // Tokens of an earlier run are dead: the table starts with the service account alone.
    // ejabberd's login program reads it as another user: no write-ahead files it could not share.
    if (!exec(logins_, isEjabberd() ? "PRAGMA journal_mode=DELETE;" : "PRAGMA journal_mode=WAL;"))
        return false;
    if (!exec(logins_, "CREATE TABLE IF NOT EXISTS authreg(username TEXT NOT NULL, realm TEXT NOT NULL, password TEXT NOT NULL);"
                       "CREATE INDEX IF NOT EXISTS authreg_login ON authreg(username, realm, password);"
                       "DELETE FROM authreg;"
                       // Members who exist without a login: the server keeps messages for them.
                       "CREATE TABLE IF NOT EXISTS members(username TEXT NOT NULL, realm TEXT NOT NULL);"
                       "CREATE INDEX IF NOT EXISTS members_name ON members(username, realm);"
                       "DELETE FROM members;"))
        return false;
    ::chmod(path.c_str(), 0600);
    return true;
}

// Each token is a row of its own, so one member can hold several logins at once and taking one
// away leaves the others. Nothing makes rows unique: adding the same token twice gives two rows,
// and one removal deletes both.
void ImServer::setLogin(const std::string& member, const std::string& token, bool live)
{
    std::lock_guard lock(mutex_);
    if (!openLogins())
        return;
    sqlite3_stmt* statement = nullptr;
    // Both statements take name, realm and token in the same order, so the bindings below fit
    // either.
    const char* sql = live ? "INSERT INTO authreg(username, realm, password) VALUES(?, ?, ?)"
                           : "DELETE FROM authreg WHERE username = ? AND realm = ? AND password = ?";
    if (sqlite3_prepare_v2(logins_, sql, -1, &statement, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_text(statement, 1, member.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, options_.domain.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, token.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) != SQLITE_DONE)
        kit::log::warning("sandbox IM: the login table could not be changed");
    sqlite3_finalize(statement);
}

void ImServer::setMembers(const std::vector<std::string>& members)
{
    std::lock_guard lock(mutex_);
    if (!openLogins())
        return;
    // One transaction around the delete and the inserts: a reader in another process sees the old
    // list or the new one, not the empty table in between.
    exec(logins_, "BEGIN;");
    exec(logins_, "DELETE FROM members;");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(logins_, "INSERT INTO members(username, realm) VALUES(?, ?)", -1, &statement, nullptr) == SQLITE_OK) {
        for (const auto& member : members) {
            sqlite3_bind_text(statement, 1, member.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, options_.domain.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) != SQLITE_DONE)
                kit::log::warning("sandbox IM: the member table could not be changed");
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the next member would fail without this.
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    exec(logins_, "COMMIT;");
}

// Lays out the folder Prosody runs from: its modules, its database and last its configuration. It
// runs at each start, and the configuration carries the ports and the secret chosen in the
// constructor.
bool ImServer::writeFiles()
{
    const std::string& folder = options_.folder;
    const std::string modules = kit::files::join(folder, "modules");
    const std::string data = kit::files::join(folder, "data");
    if (!kit::files::makeFolders(modules) || !kit::files::makeFolders(data) || !kit::files::makeFolders(kit::files::join(folder, "certs")))
        return false;
    // The server's storage in write-ahead mode (it stays so in the file): one sync per archived
    // message instead of the rollback journal's several.
    {
        // The file is made here, before Prosody first opens it, because the journal mode is stored
        // in the database itself and so holds for Prosody's own connection too. The handle is
        // closed again, failed opening or not.
        sqlite3* db = nullptr;
        const std::string path = kit::files::join(data, "prosody.sqlite");
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
            exec(db, "PRAGMA journal_mode=WAL;");
        sqlite3_close(db);
        ::chmod(path.c_str(), 0600);
    }
    for (const auto& module : imModules()) {
        if (!kit::files::writeAtomically(kit::files::join(modules, module.name), module.source))
            return false;
    }
    const std::string domain = options_.domain;
    std::string config;
    config += "-- Written by the sandbox at each start; changes are lost.\n";
    config += "pidfile = " + lua(kit::files::join(folder, "prosody.pid")) + "\n";
    config += "data_path = " + lua(data) + "\n";
    config += "certificates = " + lua(kit::files::join(folder, "certs")) + "\n";
    // Points Prosody at the folder just filled from imModules(), so that modules named further
    // down can be loaded from there.
    config += "plugin_paths = { " + lua(modules) + " }\n";
    // Prosody refuses to run as root unless it is told to.
    if (::geteuid() == 0)
        config += "run_as_root = true\n";
    config += "interfaces = { " + lua(options_.host) + " }\n";
    config += "local_interfaces = { " + lua(options_.host) + " }\n";
    config += "c2s_ports = { " + std::to_string(port_) + " }\n";
    // Empty lists switch these listeners off; otherwise Prosody could open default ports beside
    // the ones chosen here.
    config += "c2s_direct_tls_ports = { }\nlegacy_ssl_ports = { }\nhttp_ports = { }\nhttps_ports = { }\ncomponent_ports = { }\n";
    // This must be the port that control() connects to, and the secret below the one it puts into
    // each request.
    config += "kiv_control_ports = { " + std::to_string(controlPort_) + " }\n";
    config += "kiv_control_interfaces = { " + lua(options_.host) + " }\n";
    config += "kiv_control_secret = " + lua(secret_) + "\n";
    config += "kiv_user_host = " + lua(domain) + "\n";
    config += "kiv_muc_host = " + lua(roomDomain()) + "\n";
    config += "kiv_service_user = " + lua(kServiceAccount) + "\n";
    // The same file that openLogins() creates and setLogin() changes, so a token added there needs
    // no restart.
    config += "kiv_auth_database = " + lua(kit::files::join(folder, "auth.sqlite")) + "\n";
    config += "modules_enabled = { \"roster\", \"saslauth\", \"disco\", \"ping\", \"smacks\", \"mam\", \"offline\", \"kiv\", \"kiv_control\" }\n";
    config += "modules_disabled = { \"s2s\", \"admin_socket\", \"admin_telnet\", \"register\", \"tls\" }\n";
    config += "log = { { levels = { min = \"info\" }, to = \"file\", filename = " + lua(kit::files::join(folder, "prosody.log")) + " } }\n";
    config += "gc = { mode = \"generational\" }\n";
    config += "storage = \"sql\"\n";
    config += "sql = { driver = \"SQLite3\", database = " + lua(kit::files::join(data, "prosody.sqlite")) + " }\n";
    config += "authentication = \"kiv\"\n";
    // Loopback only: no encryption to ask for.
    config += "c2s_require_encryption = false\nallow_unencrypted_plain_auth = true\n";
    config += "default_archive_policy = true\narchive_expires_after = \"never\"\nmax_archive_query_results = 200\n";
    config += "smacks_hibernation_time = 30\n";
    // Small stanzas out at once: a chat line is one segment.
    config += "network_settings = { nagle = false, opportunistic_writes = true }\n";
    config += "admins = { " + lua(std::string(kServiceAccount) + "@" + domain) + " }\n";
    // Order matters from here on: Prosody applies options that follow a VirtualHost or Component
    // line to that host alone. A global option has to be added above this line, a room option
    // below the Component line.
    config += "VirtualHost " + lua(domain) + "\n";
    config += "Component " + lua(roomDomain()) + " \"muc\"\n";
    config += "  modules_enabled = { \"muc_mam\", \"kiv_muc\" }\n";
    // Only admins may create rooms, and the service account was made an admin above. Members get
    // rooms through ensureRoom().
    config += "  restrict_room_creation = true\n";
    config += "  muc_room_default_public = true\n  muc_room_default_public_jids = true\n  muc_room_default_persistent = true\n";
    config += "  muc_room_locking = false\n  muc_log_by_default = true\n  muc_log_all_rooms = true\n  muc_log_expires_after = \"never\"\n";
    config += "  max_history_messages = 100\n  muc_room_default_history_length = 40\n";
    return kit::files::writeAtomically(kit::files::join(folder, "prosody.cfg.lua"), config);
}

// Gives start() one line to explain a failed start. Each match replaces the one before and
// prosody.log is read second, so its last error line wins over one in prosody.out. A file that
// cannot be read is skipped, and the result is empty when nothing matches.
std::string ImServer::logTail() const
{
    std::string tail;
    for (const char* name : {"prosody.out", "prosody.log"}) {
        auto text = kit::files::read(kit::files::join(options_.folder, name));
        if (!text)
            continue;
        // Lines of errors only: the log holds no member's content.
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            std::string line = text->substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (line.find("error") != std::string::npos || line.find("Error") != std::string::npos)
                tail = line;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return tail;
}

// Starts the keeper thread, which forks the guard, and waits until that fork has been tried. True
// says only that a guard was made; whether the server inside it could run is learned later from
// exited_ and exitStatus_.
bool ImServer::spawn(const std::vector<std::string>& args)
{
    const std::string out = kit::files::join(options_.folder, isEjabberd() ? "ejabberd.out" : "prosody.out");
    std::mutex startedMutex;
    std::condition_variable startedSignal;
    bool started = false;
    // Cleared before the thread exists: start() would otherwise take the end of an earlier run for
    // the end of this one.
    exited_ = false;
    // ejabberd runs as its own user: the child takes that user itself (ejabberdctl would do it with
    // su, in a session of its own that outlives this process), before it asks to die with it.
    uid_t runAsUser = 0;
    gid_t runAsGroup = 0;
    // The user lookup and the new environment are prepared before the fork. Sandbox threads may
    // hold library locks at that moment, and a forked child would wait for them forever. HOME is
    // replaced because the inherited one belongs to the user the sandbox runs as.
    std::vector<std::string> environment;
    if (isEjabberd() && ::geteuid() == 0) {
        if (const passwd* user = ::getpwnam("ejabberd")) {
            runAsUser = user->pw_uid;
            runAsGroup = user->pw_gid;
            for (char** e = environ; *e; ++e) {
                if (std::strncmp(*e, "HOME=", 5) != 0)
                    environment.emplace_back(*e);
            }
            environment.push_back(std::string("HOME=") + user->pw_dir);
        }
    }
    // The fork has to happen in this thread, and the thread has to outlive the server: the kernel
    // sends the parent-death signal when the forking thread ends, not only when the whole process
    // does. That is why it stays in waitpid() below.
    keeper_ = std::thread([&, args, environment, runAsUser, runAsGroup] {
        std::vector<char*> argv;
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execvp() and execvpe() need a null pointer at the end. The pointers lead into this
        // thread's own copies of the strings, which the forked child gets along with the rest of
        // the memory.
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const pid_t parent = ::getpid();
        // A guard process leads a process group of its own and runs the server in it. It dies
        // with this thread (so with the sandbox on any exit, kill -9 included) and takes the whole
        // group with it: also what the server started itself (ejabberdctl runs its node as a child
        // that no parent-death signal reaches).
        const pid_t child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            // These signals are blocked before the parent-death signal is asked for. SIGUSR1 then
            // stays pending until sigwaitinfo() collects it, instead of killing the guard alone by
            // its default action and leaving the server behind.
            sigset_t waited;
            sigemptyset(&waited);
            for (int signal : {SIGUSR1, SIGCHLD, SIGTERM, SIGINT, SIGHUP})
                sigaddset(&waited, signal);
            ::signal(SIGCHLD, SIG_DFL);
            ::sigprocmask(SIG_BLOCK, &waited, nullptr);
            ::prctl(PR_SET_PDEATHSIG, SIGUSR1);
            // If the sandbox died between the fork and the prctl() call, no signal will ever come.
            // A changed parent id shows that case.
            if (::getppid() != parent)
                ::_exit(1);
            // What the server writes (its storage, its log) is the sandbox's own.
            ::umask(077);
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            int none = ::open("/dev/null", O_RDONLY);
            if (none >= 0)
                ::dup2(none, 0);
            // Drops the descriptors taken over from the sandbox, so that the server does not keep
            // its sockets or databases open. 0, 1 and 2 have been redirected by now.
            for (int i = 3; i < 1024; ++i)
                ::close(i);
            const pid_t guard = ::getpid();
            const pid_t server = ::fork();
            if (server == 0) {
                // The user id goes last, since after giving up root the process could no longer
                // change its groups. Any failure ends the child with 126 rather than running the
                // server as root.
                if (runAsUser != 0) {
                    if (::setgroups(0, nullptr) != 0 || ::setgid(runAsGroup) != 0 || ::setuid(runAsUser) != 0)
                        ::_exit(126);
                }
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                // The same test as in the guard, for a guard that died before the line above took
                // effect. The death signal is set after the change of user because Linux clears it
                // when a process changes its user id.
                if (::getppid() != guard)
                    ::_exit(1);
                // The sandbox's threads may block the stop signals: the server takes them.
                sigset_t none;
                sigemptyset(&none);
                ::sigprocmask(SIG_SETMASK, &none, nullptr);
                // The prepared environment is used only together with the other user. Without a
                // change of user envp holds nothing but its final null, and the inherited
                // environment serves.
                if (runAsUser != 0)
                    ::execvpe(argv[0], argv.data(), envp.data());
                else
                    ::execvp(argv[0], argv.data());
                ::_exit(127);
            }
            if (server < 0)
                ::_exit(127);
            for (;;) {
                const int signal = ::sigwaitinfo(&waited, nullptr);
                if (signal == SIGUSR1)
                    ::kill(0, SIGKILL); // the sandbox is gone: the group goes, this process too
                // The guard outlives the SIGTERM that stop() sends to the group, so it can still
                // pass on how the server ended.
                if (signal != SIGCHLD)
                    continue; // a stop reaches the server itself (the whole group is signalled)
                int status = 0;
                // SIGCHLD also comes when a child is merely paused or resumed; waitpid() then
                // returns 0 and the guard goes on waiting.
                for (pid_t ended; (ended = ::waitpid(-1, &status, WNOHANG)) > 0;) {
                    // Passes the server's end on as an exit code, with 128 added to a signal
                    // number as shells do: a server killed by signal 9 gives 137, one that could
                    // not be executed gives 127.
                    if (ended == server)
                        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
                }
            }
        }
        {
            std::lock_guard lock(startedMutex);
            // pid_ is the guard's id and also that of its process group, which is why stop()
            // signals both pid and -pid.
            pid_ = child > 0 ? child : 0;
            started = true;
        }
        startedSignal.notify_all();
        if (child <= 0) {
            exited_ = true;
            return;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // What the server left running in its group goes with it.
        ::kill(-child, SIGKILL);
        // The status is stored before exited_ is raised, because start() reads it as soon as it
        // sees the flag.
        exitStatus_ = status;
        pid_ = 0;
        exited_ = true;
    });
    std::unique_lock lock(startedMutex);
    startedSignal.wait(lock, [&] { return started; });
    return pid_ > 0;
}

// Returns true once the server answers a request, or at once if it is already running. On failure
// the reason is kept for error(). It blocks for up to about 30 seconds.
bool ImServer::start()
{
    if (isRunning())
        return true;
    // After a server that ended by itself the old thread is finished but not joined, and assigning
    // a new std::thread over it in spawn() would end the program.
    if (keeper_.joinable())
        keeper_.join();
    // Takes mutex_ itself, so it must not be called while that is held. The braces around
    // openLogins() below release the lock for this reason, and for setLogin(), which locks as
    // well.
    auto fail = [&](std::string why) {
        std::lock_guard lock(mutex_);
        error_ = std::move(why);
        return false;
    };
    const std::string program = isEjabberd() ? "ejabberdctl" : options_.prosody;
    if (!onPath(program))
        return fail("the IM server (" + program + ") is not installed; scripts/setup installs it");
    if (!port_ || !controlPort_)
        return fail("no free loopback port for the IM server");
    kit::files::makeFolders(options_.folder);
    bool logins = false;
    {
        std::lock_guard lock(mutex_);
        logins = openLogins();
    }
    if (!logins)
        return fail("the IM login table cannot be written in " + options_.folder);
    // Comes before the configuration is written: for ejabberd that step also hands the whole
    // folder to another user, and the login file must be in it by then.
    setLogin(kServiceAccount, secret_, true);
    if (!(isEjabberd() ? writeEjabberdFiles() : writeFiles()))
        return fail("the IM server's configuration cannot be written in " + options_.folder);
    // -F keeps Prosody in the foreground. A server that went to the background would look to the
    // guard as if it had ended; "foreground" does the same for ejabberd below.
    std::vector<std::string> args{program, "--config", kit::files::join(options_.folder, "prosody.cfg.lua"), "-F"};
    if (isEjabberd()) {
        args = ejabberdBase();
        args.insert(args.begin(), program);
        args.insert(args.end(), {"--spool", kit::files::join(options_.folder, "spool"), "--logs", kit::files::join(options_.folder, "log"),
                                 "foreground"});
    }
    if (!spawn(args))
        return fail("the IM server could not be started");
    // Waits until the server accepts on both ports (it takes about a second to load).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cancelled_) {
            stop();
            return fail("the sandbox stopped while the IM server was starting");
        }
        if (exited_) {
            if (keeper_.joinable())
                keeper_.join();
            // 127 is what the guard reports when the program could not be executed, so there is no
            // log worth searching. Other ends are explained from the log, if it has an error line.
            const int status = exitStatus_;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                return fail("the IM server (" + options_.prosody + ") could not be run");
            std::string tail = logTail();
            return fail("the IM server stopped while starting" + (tail.empty() ? std::string() : ": " + tail));
        }
        int client = connectTo(options_.host, port_, 1);
        if (client >= 0) {
            ::close(client);
            // An open client port is not enough: Prosody must also answer a ping on its control
            // port, and ejabberd must report its status, before start() returns. Until then the
            // loop tries again every 50 ms.
            kit::Json answer = isEjabberd() ? kit::Json{{"ok", ejabberdctl({"status"}) == 0}} : control(kit::Json{{"op", "ping"}});
            if (answer.is_object() && answer.value("ok", false)) {
                if (!isEjabberd())
                    startCheckpoints();
                std::lock_guard lock(mutex_);
                error_.clear();
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return fail("the IM server did not accept connections within 30 s");
}

void ImServer::startCheckpoints()
{
    // Joins a checkpoint thread that is still there from an earlier run, since its std::thread is
    // about to be assigned anew. With it gone, nobody else reads the flag cleared next.
    stopCheckpoints();
    checkpointStop_ = false;
    const std::string path = kit::files::join(kit::files::join(options_.folder, "data"), "prosody.sqlite");
    checkpointer_ = std::thread([this, path] {
        sqlite3* db = nullptr;
        // Without the create flag a missing database is an error rather than a new empty file.
        // SQLite's own locking can be left out because this connection stays within one thread.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            kit::log::warning("sandbox IM: the server's storage cannot be checkpointed");
            sqlite3_close(db);
            return;
        }
        // A passive checkpoint waits for nobody: the server goes on writing while it runs.
        exec(db, "PRAGMA synchronous=NORMAL;");
        std::unique_lock lock(checkpointMutex_);
        // The wait gives false after each second without a stop, which leads to one checkpoint,
        // and true as soon as a stop is asked for.
        while (!checkpointWake_.wait_for(lock, std::chrono::seconds(1), [this] { return checkpointStop_; })) {
            // The lock is given up while the disk is busy, so stopCheckpoints() can set its flag
            // at any moment.
            lock.unlock();
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
        lock.unlock();
        sqlite3_close(db);
    });
}

void ImServer::stopCheckpoints()
{
    {
        // The flag is set under the lock so that the wake-up cannot fall between the thread's test
        // of the flag and its going to sleep.
        std::lock_guard lock(checkpointMutex_);
        checkpointStop_ = true;
    }
    checkpointWake_.notify_all();
    if (checkpointer_.joinable())
        checkpointer_.join();
}

// Ends the server in steps and returns when it is gone. With no server running it only joins
// finished threads and closes the control socket, so it may be called repeatedly.
void ImServer::stop()
{
    stopCheckpoints();
    const int pid = pid_.load();
    // ejabberd is first asked to shut down in its own way; the signals below follow only if it has
    // not ended by then.
    if (pid > 0 && !exited_ && isEjabberd())
        ejabberdctl({"stop"});
    if (pid > 0 && !exited_) {
        ::kill(-pid, SIGTERM);
        ::kill(pid, SIGTERM);
        // Gives the server 100 rounds of 30 ms, about 3 seconds, to end by itself before it is
        // killed.
        for (int i = 0; i < 100 && !exited_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (!exited_) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        }
    }
    if (keeper_.joinable())
        keeper_.join();
    // Locked only after the server's end. A control() call that is waiting for an answer holds
    // this mutex, and the broken connection is what frees it.
    std::lock_guard lock(controlMutex_);
    if (controlSocket_ >= 0) {
        ::close(controlSocket_);
        controlSocket_ = -1;
    }
}

// Imitates a crash: no request to stop and no SIGTERM, just SIGKILL for the whole group. Logins
// and ports stay as they were, so start() can bring the server back on the same addresses.
void ImServer::killForTesting()
{
    stopCheckpoints();
    const int pid = pid_.load();
    if (pid > 0) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
    if (keeper_.joinable())
        keeper_.join();
    std::lock_guard lock(controlMutex_);
    if (controlSocket_ >= 0) {
        ::close(controlSocket_);
        controlSocket_ = -1;
    }
}

// Sends one request and waits for its answer. The result is an object in every case, with "error"
// in it on failure, so callers can read "ok" from it directly.
kit::Json ImServer::control(kit::Json request)
{
    if (cancelled_)
        return kit::Json{{"error", "the sandbox is stopping"}};
    if (isEjabberd())
        return ejabberdControl(request);
    request["secret"] = secret_;
    // One line of JSON each way: dump() writes line breaks inside strings as escapes, so the one
    // added here is the only one and marks the end.
    const std::string line = request.dump() + "\n";
    // Held for the whole exchange: answers carry nothing here that would match them to a request,
    // so two callers must not share the socket at the same time.
    std::lock_guard lock(controlMutex_);
    // The socket is kept between calls and may belong to a server that has since restarted. The
    // first attempt then fails, the socket is dropped, and the second attempt connects afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (controlSocket_ < 0)
            controlSocket_ = connectTo(options_.host, controlPort_, 10);
        if (controlSocket_ < 0)
            return kit::Json{{"error", "the IM server is not running"}};
        // MSG_NOSIGNAL turns writing to a closed connection into an ordinary error; otherwise
        // SIGPIPE could end the sandbox.
        bool ok = ::send(controlSocket_, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
        std::string answer;
        while (ok) {
            char buffer[4096];
            ssize_t n = ::recv(controlSocket_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ok = false;
                break;
            }
            answer.append(buffer, static_cast<size_t>(n));
            // An answer may arrive in several pieces, so reading goes on until the last byte is
            // the line break.
            if (!answer.empty() && answer.back() == '\n')
                break;
        }
        if (ok) {
            kit::Json parsed = kit::json::parse(answer).value_or(kit::Json(nullptr));
            return parsed.is_object() ? parsed : kit::Json{{"error", "no answer"}};
        }
        ::close(controlSocket_);
        controlSocket_ = -1;
    }
    return kit::Json{{"error", "the IM server did not answer"}};
}

bool ImServer::ensureRoom(const std::string& roomId, const std::vector<std::string>& owners)
{
    kit::Json list = kit::Json::array();
    for (const auto& owner : owners)
        list.push_back(owner);
    // The service account is always among the owners, whoever the caller names.
    list.push_back(kServiceAccount);
    return control(kit::Json{{"op", "room"}, {"room", roomId}, {"owners", list}}).value("ok", false);
}

bool ImServer::say(const std::string& roomId, const std::string& member, const std::string& text, const kit::Json& attributes,
                   int64_t ms, std::string messageId)
{
    // The id is fixed before control() is called, so if that sends the request a second time, both
    // copies carry the same one.
    kit::Json request{{"op", "say"}, {"room", roomId}, {"from", member}, {"body", text},
                      {"mid", messageId.empty() ? randomToken() : messageId}};
    if (attributes.is_object())
        request["attrs"] = attributes;
    // A time of zero or less means that none was given, and the field is left out.
    if (ms > 0)
        request["ms"] = ms;
    return control(std::move(request)).value("ok", false);
}

bool ImServer::chat(const std::string& from, const std::string& to, const std::string& text, const kit::Json& attributes,
                    int64_t ms, std::string messageId)
{
    // Sorting the names gives both directions one conversation id: zoe to amy and amy to zoe both
    // become "p_amy_zoe".
    const std::string low = std::min(from, to), high = std::max(from, to);
    kit::Json request{{"op", "chat"}, {"from", from}, {"to", to}, {"body", text},
                      {"mid", messageId.empty() ? randomToken() : messageId}, {"conv", "p_" + low + "_" + high},
                      {"creator", from}, {"members", kit::Json::array({from, to})}};
    if (attributes.is_object())
        request["attrs"] = attributes;
    if (ms > 0)
        request["ms"] = ms;
    return control(std::move(request)).value("ok", false);
}

bool ImServer::ban(const std::string& roomId, const std::string& member, double seconds)
{
    // The server is asked first, and only a ban it accepted is recorded. Banning the same member
    // again replaces the recorded time, counted from now.
    if (!control(kit::Json{{"op", "ban"}, {"room", roomId}, {"user", member}}).value("ok", false))
        return false;
    std::lock_guard lock(bansMutex_);
    bans_[{roomId, member}] = kit::Clock::now() + seconds;
    return true;
}

// Collects the bans the server reports and lifts those whose time is up. Nothing here calls it by
// itself, so a ban lasts until the first call after its time.
void ImServer::keepBans()
{
    // One keeper at a time: a ban is taken from the server once and lifted once.
    std::lock_guard keeper(keepingMutex_);
    const double now = kit::Clock::now();
    // ejabberdControl() does not serve "bans", so with ejabberd only the bans made through ban()
    // are known.
    if (!isEjabberd()) {
        kit::Json answer = control(kit::Json{{"op", "bans"}});
        const kit::Json& made = answer.is_object() && answer.contains("bans") ? answer["bans"] : kit::Json();
        if (made.is_array()) {
            std::lock_guard lock(bansMutex_);
            for (const auto& ban : made) {
                // A reported ban carries no lifting time that is read here; it gets banSeconds
                // from now. Entries without a room or a user are skipped.
                if (ban.is_object() && ban.value("room", std::string()).size() && ban.value("user", std::string()).size())
                    bans_[{ban["room"].get<std::string>(), ban["user"].get<std::string>()}] = now + options_.banSeconds;
            }
        }
    }
    // The keys are copied out so that bansMutex_ is free during the requests below. These can wait
    // seconds for the server, and ban() and banLiftsAt() would wait with them.
    std::vector<std::pair<std::string, std::string>> due;
    {
        std::lock_guard lock(bansMutex_);
        for (const auto& [key, liftAt] : bans_) {
            if (liftAt <= now)
                due.push_back(key);
        }
    }
    for (const auto& key : due) {
        if (!control(kit::Json{{"op", "unban"}, {"room", key.first}, {"user", key.second}}).value("ok", false))
            continue; // tried again at the next call
        std::lock_guard lock(bansMutex_);
        auto it = bans_.find(key);
        // Looked up again because ban() may have renewed the entry meanwhile. If now is 101 and
        // the entry has moved from 100 to 160, it is no longer due and stays recorded.
        if (it != bans_.end() && it->second <= now)
            bans_.erase(it);
    }
}

// Empty when no ban is recorded. The time can lie in the past: an entry stays until keepBans() has
// had it lifted.
std::optional<double> ImServer::banLiftsAt(const std::string& roomId, const std::string& member) const
{
    std::lock_guard lock(bansMutex_);
    auto it = bans_.find({roomId, member});
    return it == bans_.end() ? std::nullopt : std::optional<double>(it->second);
}

int ImServer::drop(const std::string& member)
{
    kit::Json answer = control(kit::Json{{"op", "drop"}, {"user", member}});
    // An error answer has no "dropped" field and counts as 0.
    return answer.value("dropped", 0);
}

bool ImServer::setAnswerDelay(int milliseconds)
{
    // Negative delays are sent as 0. With ejabberd the result is false, as it does not serve this
    // request.
    return control(kit::Json{{"op", "slow"}, {"ms", std::max(0, milliseconds)}}).value("ok", false);
}

// --- ejabberd -------------------------------------------------------------------------------

std::vector<std::string> ImServer::ejabberdBase() const
{
    // Shared by the start and by each later command, because ejabberdctl finds the running server
    // by its node name. The port keeps servers of several sandboxes apart: port 5222 gives
    // "kiv5222@localhost".
    return {"--config-dir", options_.folder, "--config", kit::files::join(options_.folder, "ejabberd.yml"), "--node",
            "kiv" + std::to_string(port_) + "@localhost"};
}

namespace {

// nftw() passes no data of the caller's to its callback, so the user id travels through this
// variable and must be set before the walk.
uid_t gEjabberdUid = 0;

int handOver(const char* path, const struct stat*, int, struct FTW*)
{
    // A group of -1 leaves the group unchanged. A result other than 0 stops the walk, so one file
    // that cannot be handed over makes handToEjabberd() fail.
    return ::lchown(path, gEjabberdUid, static_cast<gid_t>(-1)) == 0 ? 0 : -1;
}

// Makes the folder and everything in it the ejabberd user's (links themselves, never what they
// point at), without a shell.
bool handToEjabberd(const std::string& folder)
{
    const passwd* user = ::getpwnam("ejabberd");
    if (!user)
        return false;
    gEjabberdUid = user->pw_uid;
    return ::nftw(folder.c_str(), handOver, 16, FTW_PHYS) == 0;
}

} // namespace

bool ImServer::writeEjabberdFiles()
{
    const std::string& folder = options_.folder;
    if (!kit::files::makeFolders(kit::files::join(folder, "spool")) || !kit::files::makeFolders(kit::files::join(folder, "log")))
        return false;
    // ejabberd runs this command to check logins, and it is given the same file that setLogin()
    // writes.
    const std::string auth = options_.authProgram + " --im-auth " + kit::files::join(folder, "auth.sqlite");
    std::string config;
    config += "# Written by the sandbox at each start; changes are lost.\n";
    config += "hosts:\n  - \"" + options_.domain + "\"\nloglevel: warning\nlog_rotate_count: 0\n";
    config += "listen:\n  -\n    port: " + std::to_string(port_) + "\n    ip: \"" + options_.host +
              "\"\n    module: ejabberd_c2s\n    max_stanza_size: 262144\n    starttls_required: false\n";
    // With the cache off each login is checked against the program again, so a token removed by
    // setLogin() is not accepted from memory.
    config += "auth_method: external\nextauth_program: \"" + auth + "\"\nauth_use_cache: false\n";
    config += "acl:\n  admin:\n    user: \"" + std::string(kServiceAccount) + "@" + options_.domain + "\"\n";
    // Room creation is left to the admin defined above, the service account, as in the Prosody
    // configuration.
    config += "access_rules:\n  local:\n    allow: all\n  muc_create:\n    allow: admin\n";
    config += "shaper_rules:\n  c2s_shaper: none\n";
    config += "modules:\n  mod_disco: {}\n  mod_ping: {}\n  mod_roster: {}\n  mod_offline: {}\n  mod_stream_mgmt: {}\n";
    config += "  mod_mam:\n    default: always\n  mod_admin_extra: {}\n  mod_muc_admin: {}\n";
    // ejabberdControl() addresses rooms through roomDomain(), so that has to give the same name as
    // is written here.
    config += "  mod_muc:\n    host: \"rooms." + options_.domain + "\"\n    access_create: muc_create\n    history_size: 40\n";
    config += "    default_room_options:\n      persistent: true\n      anonymous: false\n      public: true\n      mam: true\n";
    if (!kit::files::writeAtomically(kit::files::join(folder, "ejabberd.yml"), config) ||
        !kit::files::writeAtomically(kit::files::join(folder, "inetrc"), ""))
        return false;
    // ejabberdctl runs the server as its own user: the folder is that user's.
    if (::geteuid() == 0) {
        // Needed at each start, since the files just written belong to root again. It comes after
        // all of them so that none is missed.
        if (!handToEjabberd(folder))
            return false;
        // ...and may pass through the folders above it (to pass, not to list them).
        for (std::string above = folder; above.rfind('/') != std::string::npos && above.rfind('/') > 0;) {
            // For "/srv/app/im" this visits "/srv/app" and then "/srv"; the loop stops there,
            // before the root folder.
            above.resize(above.rfind('/'));
            struct stat info {};
            // Only the right of others to pass is added and the other mode bits are kept: 0700
            // becomes 0701. Folders that have it already are left alone.
            if (::stat(above.c_str(), &info) == 0 && !(info.st_mode & S_IXOTH))
                ::chmod(above.c_str(), (info.st_mode & 07777) | S_IXOTH);
        }
    }
    return true;
}

// Runs one command to its end and returns its exit code: 127 if ejabberdctl could not be executed,
// -1 if there was no pipe or a signal ended it. What it printed, errors included, goes to output
// if that is given.
int ImServer::ejabberdctl(const std::vector<std::string>& args, std::string* output)
{
    std::vector<std::string> all = ejabberdBase();
    all.insert(all.begin(), "ejabberdctl");
    all.insert(all.end(), args.begin(), args.end());
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    // Built before the fork, so the child has nothing left to allocate. The pointers lead into the
    // strings of all, which must not change from here on.
    std::vector<char*> argv;
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[1024];
    // Reads until every writing end is closed, which is why the parent has just closed its own.
    // Waiting for the child first could hang: a command that fills the pipe stops until somebody
    // reads.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (output)
        *output = std::move(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Translates the requests of control() into ejabberdctl commands and gives answers of the same
// shape, so that callers need not know which server runs.
kit::Json ImServer::ejabberdControl(const kit::Json& request)
{
    const std::string op = request.value("op", std::string());
    const std::string rooms = roomDomain();
    auto result = [](int status) { return status == 0 ? kit::Json{{"ok", true}} : kit::Json{{"error", "ejabberdctl failed"}}; };
    if (op == "ping")
        return result(ejabberdctl({"status"}));
    if (op == "room") {
        const std::string room = request.value("room", std::string());
        // The room may exist already, so the result of creating it is not looked at and the owners
        // are set either way.
        ejabberdctl({"create_room", room, rooms, options_.domain});
        for (const auto& owner : request.value("owners", kit::Json::array()))
            ejabberdctl({"set_room_affiliation", room, rooms, owner.get<std::string>() + "@" + options_.domain, "owner"});
        return result(0);
    }
    // In XMPP rooms the affiliation "outcast" is the ban itself, and "none" lifts it.
    if (op == "ban" || op == "unban")
        return result(ejabberdctl({"set_room_affiliation", request.value("room", std::string()), rooms,
                                   request.value("user", std::string()) + "@" + options_.domain, op == "ban" ? "outcast" : "none"}));
    if (op == "drop")
        return kit::Json{{"ok", true}, {"dropped", ejabberdctl({"kick_user", request.value("user", std::string()), options_.domain}) == 0 ? 1 : 0}};
    if (op == "chat" && !request.value("archive", false)) {
        // As the member sent it: delivered (or kept offline) and archived by the receiver.
        auto escape = [](const std::string& text) {
            // The values are pasted into XML between tags and single quotes, where these five
            // characters could be read as markup. For example a<b becomes a&lt;b.
            std::string out;
            for (char c : text) {
                switch (c) {
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '&': out += "&amp;"; break;
                case '\'': out += "&apos;"; break;
                case '"': out += "&quot;"; break;
                default: out += c;
                }
            }
            return out;
        };
        const std::string from = request.value("from", std::string()) + "@" + options_.domain;
        const std::string to = request.value("to", std::string()) + "@" + options_.domain;
        const std::string mid = request.value("mid", std::string());
        std::string stanza = "<message xmlns='jabber:client' type='chat' id='" + escape(mid) + "' from='" + escape(from) + "/sandbox' to='" +
                             escape(to) + "'><body>" + escape(request.value("body", std::string())) +
                             "</body><payload xmlns='urn:kiv:im:1' mid='" + escape(mid) + "' conv='" +
                             escape(request.value("conv", std::string())) + "'>";
        // The attributes travel as JSON text inside one element, escaped like the other values
        // because JSON is full of quotes.
        if (request.contains("attrs"))
            stanza += "<attrs>" + escape(request["attrs"].dump()) + "</attrs>";
        stanza += "</payload></message>";
        return result(ejabberdctl({"send_stanza", from + "/sandbox", to, stanza}));
    }
    // Requests such as "say", "bans" and "slow" end here, so say() returns false when ejabberd is
    // the server.
    return kit::Json{{"error", "not served by ejabberd"}};
}

} // namespace sandbox
