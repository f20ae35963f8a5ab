"""One private desktop session: an X server that picks its own display, a window manager, a
session bus and the accessibility bus, torn down together."""

import os
import select
import shutil
import signal
import subprocess
import tempfile

from .wait import wait_until, Timeout


def end_with_check():
    """In a child before it runs: it is sent SIGTERM when the check that started it dies, so that a
    check killed by a time-out leaves no X server, bus or window manager behind."""
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


class WindowManager:
    """How to start one window manager inside the session.

    `command` is run with the session's environment; the manager counts as up once it has
    announced itself on the root window (_NET_SUPPORTING_WM_CHECK), as every EWMH manager does.
    `env` adds variables for the manager alone; `files` are written into the session's home
    first, as {path relative to the home: text}. At the end the manager gets SIGTERM and, after
    `stop_wait` seconds, SIGKILL.
    """

    def __init__(self, command, env=None, timeout=15.0, files=None, stop_wait=10.0):
        self.command = command
        self.env = env or {}
        self.timeout = timeout
        self.files = files or {}
        self.stop_wait = stop_wait


# One entry per window manager a check can run under; "none" runs with no manager at all.
# metacity draws tall title bars; xfwm4, IceWM and Fluxbox honour requests for states and sizes
# that the size hints forbid, and leave a transient dialog its own taskbar entry; KWin is
# Plasma's manager, with Plasma's Breeze frame (without it KWin draws no frame at all).
WINDOW_MANAGERS = {
    "openbox": WindowManager(["openbox", "--sm-disable"]),
    "metacity": WindowManager(["metacity", "--no-composite"]),
    "xfwm4": WindowManager(["xfwm4", "--compositor=off", "--sm-client-disable"]),
    "icewm": WindowManager(["icewm", "--replace"]),
    # Fluxbox's own styles have it set a wallpaper through a helper that, finding no wallpaper
    # tool, opens a message window of its own; the session's style sets none.
    # Fluxbox now and then takes its time over SIGTERM while the session ends.
    "fluxbox": WindowManager(["fluxbox", "-no-slit", "-no-toolbar"], stop_wait=1.0, files={
        ".fluxbox/init": "session.styleFile: ~/.fluxbox/style\nsession.screen0.rootCommand:\n",
        ".fluxbox/style": "background: none\n"}),
    "kwin_x11": WindowManager(["kwin_x11", "--replace"], env={"KWIN_COMPOSE": "N"}, timeout=30),
    "none": None,
}

DEFAULT_WM = "openbox"

# The variables that name a session's private folders, and each folder inside the session's own.
PRIVATE_FOLDERS = (
    ("HOME", "home"),
    ("XDG_CONFIG_HOME", "home/.config"),
    ("XDG_DATA_HOME", "home/.local/share"),
    ("XDG_CACHE_HOME", "home/.cache"),
    ("XDG_STATE_HOME", "home/.local/state"),
    ("XDG_RUNTIME_DIR", "runtime"),
)


def _pipe_read_line(fd, what, timeout):
    """Reads the first line a child writes on a pipe, within `timeout` seconds."""
    data = b""

    def got_line():
        nonlocal data
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            chunk = os.read(fd, 4096)
            if not chunk:
                raise Timeout("%s: it closed its pipe without a word" % what)
            data += chunk
        return b"\n" in data

    wait_until(got_line, timeout, what, interval=0)
    return data.split(b"\n", 1)[0].decode().strip()


class Session:
    """A private session; use as a context manager.

        with Session(wm="openbox") as s:
            p = s.start(["build/zemlo"])
            ...

    `env` is the environment for clients of the session (DISPLAY, the session bus, a private
    HOME and private XDG folders). `x` is the kit's X connection (see xwin.X), opened on demand.
    """

    def __init__(self, wm=DEFAULT_WM, screen="1280x1024x24", accessibility=True, dpi=96):
        if wm not in WINDOW_MANAGERS:
            raise ValueError("unknown window manager %r; known: %s" % (wm, ", ".join(WINDOW_MANAGERS)))
        self.wm_name = wm
        self.screen = screen
        self.accessibility = accessibility
        self.dpi = dpi
        self.env = None
        self.programs = []
        self._children = []
        self._x = None
        self._logs = {}
        self._stop_waits = {}

    # Set-up and tear-down

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _log(self, name):
        f = open(os.path.join(self.dir, name + ".log"), "w+b")
        self._logs[name] = f
        return f

    def _spawn(self, name, argv, env=None, **kw):
        p = subprocess.Popen(argv, env=env if env is not None else self.env, stdin=subprocess.DEVNULL,
                             stdout=kw.pop("stdout", self._log(name)), stderr=subprocess.STDOUT,
                             start_new_session=True, preexec_fn=end_with_check, **kw)
        self._children.append((name, p))
        return p

    def _start(self):
        self.dir = tempfile.mkdtemp(prefix="zemlo-session.")
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                             "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")}
        # A home and XDG folders of the session's own: what the session's processes keep (dconf's
        # settings, Orca's, caches) stays in the session and goes with it, and no setting of the
        # tester's account changes what a check sees.
        for var, sub in PRIVATE_FOLDERS:
            path = os.path.join(self.dir, sub)
            os.makedirs(path, 0o700)
            base[var] = path

        # The server writes the display it picked on the pipe, so two sessions never race for one.
        # Without key repeat (-r): on a busy machine the server may handle a key's release more
        # than its repeat delay after its press, and would then repeat the key, so that one Tab
        # moved the focus several places on.
        r, w = os.pipe()
        self._spawn("Xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen, "-dpi", str(self.dpi),
                             "-nolisten", "tcp", "-noreset", "-r"], env=base, pass_fds=(w,))
        os.close(w)
        try:
            base["DISPLAY"] = ":" + _pipe_read_line(r, "Xvfb reports its display", 20)
        finally:
            os.close(r)

        r, w = os.pipe()
        self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=%d" % w],
                    env=base, pass_fds=(w,))
        os.close(w)
        try:
            base["DBUS_SESSION_BUS_ADDRESS"] = _pipe_read_line(r, "the session bus reports its address", 20)
        finally:
            os.close(r)
        self.env = base

        wm = WINDOW_MANAGERS[self.wm_name]
        if wm is not None:
            for path, text in wm.files.items():
                full = os.path.join(base["HOME"], path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            self._spawn("wm", wm.command, env=dict(base, **wm.env))
            self._stop_waits["wm"] = wm.stop_wait
            wait_until(self.x.wm_announced, wm.timeout, "%s takes charge of the screen" % self.wm_name)
            self.x.wait_managing("%s manages a window mapped once it has announced itself" % self.wm_name,
                                 wm.timeout)

        if self.accessibility:
            # Asking for the bus's address starts it through D-Bus activation, as a desktop does.
            def bus_up():
                return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                       "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
            wait_until(bus_up, 20, "the accessibility bus starts")

    def close(self):
        for p in list(self.programs):
            p.kill()
        if self._x is not None:
            self._x.close()
            self._x = None
        for name, p in reversed(self._children):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(self._stop_waits.get(name, 10))
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()
        self._children = []
        for f in self._logs.values():
            f.close()
        self._logs = {}
        if getattr(self, "dir", None):
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None

    # What clients use

    @property
    def display(self):
        return self.env["DISPLAY"]

    @property
    def x(self):
        if self._x is None:
            from .xwin import XConn
            self._x = XConn(self.env["DISPLAY"])
        return self._x

    def start(self, argv, env=None, wrapper=(), accessible=None, name=None, cwd=None):
        """Starts a program in the session and returns its Program (see program.py).

        `env` adds variables; `wrapper` goes in front of argv (strace, valgrind, ...); `cwd` is the
        folder it starts in. With the
        accessibility bus up, the program joins it as it would with a screen reader running.
        """
        from .program import Program
        full = dict(self.env)
        if accessible if accessible is not None else self.accessibility:
            full["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        full.update(env or {})
        p = Program(self, list(wrapper) + list(argv), full, name or os.path.basename(argv[0]), cwd)
        self.programs.append(p)
        return p

    def run(self, argv, env=None, timeout=None):
        """Runs a command in the session to its end and returns its exit status; its output goes
        to this process's."""
        full = dict(self.env)
        if self.accessibility:
            # As a program started in the session: on the bus whatever the account's settings say.
            full["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        full.update(env or {})
        return subprocess.run(argv, env=full, timeout=timeout).returncode

    def end_display(self):
        """Ends the X server under whatever still runs on it, as when a session ends; the kit's
        own connection to it is dropped first."""
        if self._x is not None:
            try:
                self._x.close()
            except Exception:
                pass
            self._x = None
        for name, p in self._children:
            if name == "Xvfb" and p.poll() is None:
                p.kill()
                p.wait()

    def accessibility_bus(self):
        """The address of the session's accessibility bus."""
        out = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
                             capture_output=True, text=True, check=True).stdout
        return out.strip()

    def logs(self):
        """The output of the session's own processes (X server, bus, window manager)."""
        out = {}
        for name, f in self._logs.items():
            f.flush()
            f.seek(0)
            out[name] = f.read().decode("utf-8", "replace")
        # A window manager such as openbox keeps its log in the cache folder, not on its output.
        cache = self.env.get("XDG_CACHE_HOME") if self.env else None
        for folder, _, files in os.walk(cache) if cache else ():
            for name in files:
                if name.endswith(".log"):
                    with open(os.path.join(folder, name), "rb") as f:
                        out[os.path.relpath(os.path.join(folder, name), cache)] = f.read().decode("utf-8", "replace")
        return out
