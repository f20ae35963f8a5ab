"""The typical use under strace: the program writes nothing anywhere, reads no settings of its own
where settings live (the home folder, the XDG folders, /etc), starts no other program, opens no
network connection and talks only to the X server and the session's buses; and its own code
reads no environment variable.

With the argument --in FOLDER, the program is first copied to FOLDER/zemlo inside the home
folder it is given (FOLDER may hold spaces), as in a clone named after it at ~/zemlo: the
toolkit's look-ups next to the executable and along the way to it then carry the program's name
in paths inside the home folder."""

import os
import pwd
import re
import shutil
import subprocess
import tempfile

from kit import trace, walk

# The names the program's settings would carry: its organisation, name, executable and
# desktop entry.
OWN_NAME = re.compile(r"zemlo|kestrin", re.IGNORECASE)


def settings_places(env):
    """The folders where a program's settings live, for this run."""
    places = [env["HOME"], env["XDG_CONFIG_HOME"], env["XDG_DATA_HOME"], env["XDG_CACHE_HOME"],
              env["XDG_STATE_HOME"], pwd.getpwuid(os.getuid()).pw_dir, "/etc"]
    places += os.environ.get("XDG_CONFIG_DIRS", "/etc/xdg").split(":")
    places += os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")
    return [os.path.normpath(p) for p in places if p]


def inside(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


def font_cache(path, env):
    """Whether path is fontconfig's: its system cache folder, or the cache of its own that it
    looks for in the home folder and writes into the user's cache folder when the system's
    cache is stale. That is the machine's
    state, not the program's data; tools/setup.sh keeps the system's cache current."""
    return (inside(path, "/var/cache/fontconfig") or path == env["XDG_CACHE_HOME"]
            or inside(path, os.path.join(env["XDG_CACHE_HOME"], "fontconfig"))
            or inside(path, os.path.join(env["HOME"], ".fontconfig")))


def bus_path(address):
    """The socket path (or abstract name) of a D-Bus address such as unix:path=/x,guid=..."""
    for part in address.split(";")[0].split(":", 1)[1].split(","):
        key, _, value = part.partition("=")
        if key in ("path", "abstract"):
            return value
    return None


def check(c):
    work = tempfile.mkdtemp(prefix="nothing-written.")
    try:
        os.mkdir(os.path.join(work, "home"), 0o700)
        if c.args[:1] == ["--in"]:
            folder = os.path.join(work, "home", c.args[1])
            os.makedirs(folder)
            source, c.program = c.program, os.path.join(folder, "zemlo")
            shutil.copy2(source, c.program)
        run(c, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(c, work):
    home = os.path.join(work, "home")
    cwd = os.path.join(work, "cwd")
    os.mkdir(cwd)

    def listing(folder):
        return {os.path.join(d, f) for d, ds, fs in os.walk(folder) for f in ds + fs}

    there = {home: listing(home), cwd: set()}
    env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local/share"), "XDG_CACHE_HOME": os.path.join(home, ".cache"),
           "XDG_STATE_HOME": os.path.join(home, ".local/state")}
    prefix = os.path.join(work, "trace")
    program = os.path.realpath(c.program)

    walk.typical_use(c, wrapper=trace.STRACE + ["-o", prefix], env=env, patience=3, cwd=cwd)
    calls = trace.read(prefix)
    c.require(calls, "strace recorded nothing")

    # Anything written anywhere. The toolkit's only attempt: making sure the runtime folder
    # exists, which it does already.
    runtime = os.path.normpath(c.session.env["XDG_RUNTIME_DIR"])
    writes = [x for x in calls if x.writes()
              and not (x.name == "mkdir" and x.paths == [runtime] and x.errno == "EEXIST")
              and x.paths != ["/dev/null"]]
    fonts = [x for x in writes if x.paths and all(font_cache(p, env) for p in x.paths)]
    if fonts:
        print("note: the system's font cache is stale, and fontconfig wrote %d cache call(s) of its own "
              "(tools/setup.sh brings the system's cache up to date); the first: %s" % (len(fonts), fonts[0]))
    c.expect_eq("calls that write to the file system", [], [x for x in writes if x not in fonts])
    for folder in (home, cwd):
        left = sorted(p for p in listing(folder) - there[folder] if not font_cache(p, env))
        c.expect_eq("what was left in %s" % ("the home folder" if folder == home else "the starting folder"),
                    [], left)

    # Settings of its own where settings live. Looking next to the executable (qt.conf, plugins)
    # and along the way to it (resolving its own path) is the toolkit's, wherever the program was
    # built: a clone at ~/zemlo is the usual place.
    places = settings_places(env)
    own = os.path.dirname(program)
    settings = sorted({p for x in calls for p in x.paths
                       if p.startswith("/") and not inside(p, own) and not inside(own, p)
                       for place in places if inside(p, place) and OWN_NAME.search(p[len(place):])})
    c.expect_eq("paths of its own where settings live", [], settings)

    # Connections: only to the X server and the session's buses, or glibc's name service cache.
    sockets = [x for x in calls if x.name in ("socket", "socketpair") and "AF_UNIX" not in x.args]
    c.expect_eq("sockets other than local ones", [], sockets)
    allowed = {bus_path(c.session.env["DBUS_SESSION_BUS_ADDRESS"]), bus_path(c.session.accessibility_bus()),
               "/var/run/nscd/socket", "/run/nscd/socket"}
    # The display's socket, in the X server's socket folder (.X11-unix, wherever it keeps it).
    display_socket = "/.X11-unix/X" + c.session.display.lstrip(":").split(".")[0]

    def allowed_peer(path):
        return path in allowed or path.endswith(display_socket)

    connects = [x for x in calls if x.name == "connect" and not (x.paths and allowed_peer(x.paths[0]))]
    c.expect_eq("connections other than to the display and the buses", [], connects)
    c.expect_eq("servers started", [], [x for x in calls if x.name in ("bind", "listen")])

    execs = [x for x in calls if x.name.startswith("execve")]
    c.expect_eq("programs started", [program], [x.paths[0] for x in execs if x.paths])

    # No environment variable of its own: neither the program's code nor the layer imports a
    # function that reads or sets the environment (the toolkit reads its own inside its libraries).
    symbols = subprocess.run(["nm", "-D", "--undefined-only", program], capture_output=True, text=True,
                             check=True).stdout
    env_calls = [line.split()[-1] for line in symbols.splitlines()
                 if re.search(r" (getenv|secure_getenv|setenv|putenv|unsetenv|clearenv|environ)(@|$)"
                              r"|qgetenv|qputenv|qunsetenv|qEnvironmentVariable|QProcessEnvironment", line)]
    c.expect_eq("functions imported that read or set the environment", [], env_calls)
