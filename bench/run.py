#!/usr/bin/python3
"""Measures the program against the plain-Qt program of the same two windows (bench/plain_qt.cpp)
on a private X server, and writes bench/RESULTS.md.

  bench/run.py [-n ROUNDS] [--callgrind-rounds N] [--bridge-rounds N] [--rows-rounds N]
               [--set-callgrind-rounds N] [--build DIR] [--no-build] [--report-only JSON]

Builds both in DIR (default build-bench, Release), then runs them in alternated rounds, plain Qt
first, each started afresh on the same private Xvfb without a window manager. The same rounds
run three times over, each on a session of its own:

  plain      no session bus: no screen reader, no desktop services
  bridge     the session and accessibility buses up, the programs' accessibility bridge on and a
             listener (bench/a11y_listener.py) registered for the events a screen reader hears
  rows       both programs with ten times the message rows (plain_qt --rows 10 and the program
             built from bench/rows_form.py), on a screen tall enough for the window: the cost of
             a row is the difference to the plain figures divided by the rows added
  rows5      the same with five times the rows, for the cost of a row in each half

Each round goes through these phases:

  start      from the fork to the first paint of the main window
  open       from the Alt+M chord to the first paint of the Messages window (first showing)
  close      from the close request to the Messages window being unmapped
  reopen     from the chord to the paint of the second showing
  exit       from the close request to the main window to the end of the process
  rss.*      resident memory after start, after the first showing, and the peak (VmHWM)
  idle.*     over a few seconds without input: wakeups (voluntary context switches of all
             threads), repaints (damage reports inside the main window) and CPU time

Each showing and the exit start once the program has gone idle (little CPU time over a short
while), so that a phase does not take in the tail of the one before. A paint is the last damage report of the first burst inside the window after its map (the
burst ends after a quiet gap), provided the window's pixels are not one flat colour; its time
is when the report was read. The same phases are then run under callgrind, which is asked to
dump its counts at each phase's end, for the instructions of each phase. Ratios are medians of
the per-round ratios program/plain Qt, with a 95% bootstrap interval.

Needs /usr/bin/python3 with python3-xlib and python3-pyatspi, xvfb, valgrind and at-spi2-core
(Debian packages).
"""

import argparse
import contextlib
import json
import os
import random
import re
import select
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import damage, xtest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from kit import Session  # noqa: E402  the test kit's private X session
MAIN_TITLE = "Zemlo by Kestrin"
DIALOG_TITLE = "Zemlo by Kestrin - Messages"


def program_environment(session, bridge=False):
    """The session's environment without its bus: the programs start as on a bare X display,
    with no screen reader and no desktop services to talk to. With `bridge`, the bus stays and
    the programs' accessibility bridge is on, as with a screen reader running."""
    if bridge:
        return dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    return {k: v for k, v in session.env.items() if k not in ("DBUS_SESSION_BUS_ADDRESS",)}


# Message rows of the Messages window, the times more rows the rows set has, and the times of the
# set between, which tells whether a row costs more the more rows there are.
ROWS = 18
ROWS_TIMES = 10
ROWS_MIDDLE = 5


class Monitor:
    """Watches the X server: windows mapped and unmapped at the top level, and every drawing
    anywhere on the screen (one DAMAGE object on the root window)."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        if not self.d.has_extension("DAMAGE") or not self.d.has_extension("XTEST"):
            raise RuntimeError("the X server lacks DAMAGE or XTEST")
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.damage_query_version()
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.d.sync()
        self.events = []  # (time, kind, data)
        self.mapped = {}  # window id -> (title, x, y, w, h)

    def title(self, window):
        try:
            prop = window.get_full_property(self.net_wm_name, 0)
            if prop:
                return prop.value.decode("utf-8", "replace")
            name = window.get_wm_name()
            return name if isinstance(name, str) else None
        except Exception:
            return None

    def pump(self, timeout):
        """Reads what the server has sent within timeout seconds, time-stamping each event."""
        ready, _, _ = select.select([self.d.fileno()], [], [], max(timeout, 0))
        if not ready and not self.d.pending_events():
            return
        while self.d.pending_events():
            ev = self.d.next_event()
            now = time.monotonic()
            if ev.type == X.MapNotify:
                w = ev.window
                try:
                    g = w.get_geometry()
                    rect = (g.x, g.y, g.width, g.height)
                except Exception:
                    continue
                self.mapped[w.id] = (self.title(w), *rect)
                self.events.append((now, "map", w.id))
            elif ev.type == X.UnmapNotify or ev.type == X.DestroyNotify:
                if ev.window.id in self.mapped:
                    self.events.append((now, "unmap", ev.window.id))
                    del self.mapped[ev.window.id]
            elif ev.type == X.ConfigureNotify and ev.window.id in self.mapped:
                t = self.mapped[ev.window.id][0]
                self.mapped[ev.window.id] = (t, ev.x, ev.y, ev.width, ev.height)
            elif ev.type == self.d.extension_event.DamageNotify:
                a = ev.area
                self.events.append((now, "damage", (a.x, a.y, a.width, a.height)))

    def wait(self, condition, timeout, what):
        end = time.monotonic() + timeout
        while True:
            got = condition()
            if got:
                return got
            left = end - time.monotonic()
            if left <= 0:
                raise RuntimeError("timed out waiting for " + what)
            self.pump(min(left, 0.05))

    def window_titled(self, title):
        for wid, (t, *_rect) in self.mapped.items():
            if t == title:
                return wid
        return None

    def wait_map(self, title, since, timeout):
        """The first map of a window with this title after `since`: (time, window id)."""
        def found():
            for t, kind, wid in self.events:
                if t >= since and kind == "map" and wid in self.mapped and self.mapped[wid][0] == title:
                    return t, wid
            return None
        return self.wait(found, timeout, "a window titled %r" % title)

    def inside(self, wid, rect):
        _t, x, y, w, h = self.mapped[wid]
        rx, ry, rw, rh = rect
        return rx < x + w and x < rx + rw and ry < y + h and y < ry + rh

    def flat(self, wid):
        """Whether the window shows one colour only (cleared, not yet painted)."""
        _t, x, y, w, h = self.mapped[wid]
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        return image.count(image[:4]) * 4 == len(image)

    def wait_paint(self, wid, since, quiet, timeout):
        """The time of the last damage report inside the window, of the first burst after
        `since` that leaves the window not flat."""
        end = time.monotonic() + timeout
        while True:
            last = None
            for t, kind, data in self.events:
                if t >= since and kind == "damage" and self.inside(wid, data):
                    last = t
            now = time.monotonic()
            if last is not None and now - last >= quiet and not self.flat(wid):
                return last
            if now > end:
                raise RuntimeError("timed out waiting for a paint")
            self.pump(quiet if last is None else max(quiet - (now - last), 0.001))

    def wait_quiet(self, quiet, timeout=10.0):
        """Waits until nothing was drawn for `quiet` seconds (a caret may blink more slowly)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            last = max((t for t, k, _ in self.events if k == "damage"), default=0.0)
            now = time.monotonic()
            if now - last >= quiet:
                return
            self.pump(quiet - (now - last))

    def focus(self, wid):
        self.d.create_resource_object("window", wid).set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()

    def chord(self, keys):
        codes = [self.d.keysym_to_keycode(XK.string_to_keysym(k)) for k in keys]
        for c in codes:
            xtest.fake_input(self.d, X.KeyPress, c)
        for c in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, c)
        self.d.sync()

    def close_window(self, wid):
        w = self.d.create_resource_object("window", wid)
        w.send_event(protocol.event.ClientMessage(window=w, client_type=self.protocols,
                                                  data=(32, [self.delete, X.CurrentTime, 0, 0, 0])))
        self.d.sync()

    def damage_count(self, wid, since, until):
        return sum(1 for t, k, data in self.events
                   if since <= t < until and k == "damage" and self.inside(wid, data))

    def forget(self, before):
        self.events = [e for e in self.events if e[0] >= before]


def proc_status(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError("no %s for %d" % (field, pid))


def wait_idle(pid, window, timeout):
    """Waits until the process has used under a tenth of `window` seconds of CPU in the last
    `window`: what an earlier step set off (a closing's accessibility events, say) is done
    before the next step is timed."""
    end = time.monotonic() + timeout
    last = cpu_ns(pid)
    while time.monotonic() < end:
        time.sleep(window)
        now = cpu_ns(pid)
        if now - last < window * 1e8:
            return
        last = now
    raise RuntimeError("the program did not go idle")


def threads(pid):
    return os.listdir("/proc/%d/task" % pid)


def wakeups(pid):
    total = 0
    for tid in threads(pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def cpu_ns(pid):
    total = 0
    for tid in threads(pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total


# The dumps asked of callgrind in one round, in order; the process's end writes the last part.
DUMPS = ["startup", "before-open", "open", "before-reopen", "reopen", "before-exit"]


class Callgrind:
    """Runs a command under callgrind and asks it to dump its counts at the end of each phase."""

    def __init__(self, folder):
        self.folder = folder
        self.pid = None

    def wrap(self, cmd, tag):
        self.prefix = os.path.join(self.folder, "%s.%s" % (os.path.basename(cmd[0]), tag))
        return ["valgrind", "--tool=callgrind", "--callgrind-out-file=%s.%%p" % self.prefix] + cmd

    def dump(self, label, timeout=120.0):
        before = self.parts()
        subprocess.run(["callgrind_control", "--dump=" + label, str(self.pid)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if len(self.parts()) > len(before) and self.complete(self.parts()[-1]):
                return
            time.sleep(0.02)
        raise RuntimeError("callgrind wrote no dump for " + label)

    def parts(self):
        base = os.path.basename("%s.%d" % (self.prefix, self.pid))
        found = [f for f in os.listdir(self.folder) if f.startswith(base + ".")]
        return sorted((os.path.join(self.folder, f) for f in found), key=lambda p: int(p.rsplit(".", 1)[1]))

    def final(self):
        return "%s.%d" % (self.prefix, self.pid)

    @staticmethod
    def complete(path):
        try:
            with open(path) as f:
                return any(line.startswith(("totals:", "summary:")) for line in f)
        except FileNotFoundError:
            return False

    @staticmethod
    def instructions(path):
        with open(path) as f:
            for line in f:
                if line.startswith(("totals:", "summary:")):
                    return int(line.split()[1])
        raise RuntimeError("no totals in a callgrind dump")


def one_round(session, monitor, cmd, opts, grind=None):
    """Starts the command, goes through every phase and returns its figures."""
    slow = grind is not None
    quiet = opts.quiet_ms / 1000.0 * (4 if slow else 1)
    timeout = 300.0 if slow else 30.0
    out = {}
    monitor.forget(time.monotonic())
    t0 = time.monotonic()
    proc = subprocess.Popen(grind.wrap(cmd, "r%s" % opts.tag) if slow else cmd, env=opts.env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid = proc.pid
    if slow:
        grind.pid = pid
    pidfd = os.pidfd_open(pid)
    try:
        mapped, main = monitor.wait_map(MAIN_TITLE, t0, timeout)
        painted = monitor.wait_paint(main, mapped, quiet, timeout)
        if slow:
            grind.dump("startup")
        out["start.paint"] = (painted - t0) * 1000

        monitor.focus(main)
        monitor.wait_quiet(0.3 * (4 if slow else 1))
        if not slow:
            out["rss.start"] = proc_status(pid, "VmRSS") / 1024
            idle_from, w0, c0 = time.monotonic(), wakeups(pid), cpu_ns(pid)
            while time.monotonic() < idle_from + opts.idle_now:
                monitor.pump(idle_from + opts.idle_now - time.monotonic())
            idle_to = time.monotonic()
            out["idle.wakeups"] = wakeups(pid) - w0
            out["idle.cpu"] = (cpu_ns(pid) - c0) / 1e6
            out["idle.repaints"] = monitor.damage_count(main, idle_from, idle_to)

        for showing in ("open", "reopen"):
            monitor.focus(main)
            monitor.wait_quiet(0.3 * (4 if slow else 1))
            wait_idle(pid, 0.1 * (4 if slow else 1), timeout)
            if slow:
                grind.dump("before-" + showing)
            t1 = time.monotonic()
            monitor.chord(["Alt_L", "m"])
            mapped, dialog = monitor.wait_map(DIALOG_TITLE, t1, timeout)
            painted = monitor.wait_paint(dialog, mapped, quiet, timeout)
            if slow:
                grind.dump(showing)
            out[showing + ".paint"] = (painted - t1) * 1000
            monitor.wait_quiet(0.3 * (4 if slow else 1))
            t2 = time.monotonic()
            monitor.close_window(dialog)
            monitor.wait(lambda: dialog not in monitor.mapped, timeout, "the Messages window to close")
            if not slow and showing == "open":
                out["close.unmap"] = (time.monotonic() - t2) * 1000
                monitor.wait_quiet(0.3)
                out["rss.shown"] = proc_status(pid, "VmRSS") / 1024

        monitor.wait_quiet(0.3 * (4 if slow else 1))
        wait_idle(pid, 0.1 * (4 if slow else 1), timeout)
        if not slow:
            out["rss.peak"] = proc_status(pid, "VmHWM") / 1024
        else:
            grind.dump("before-exit")
        t3 = time.monotonic()
        monitor.close_window(main)
        ready, _, _ = select.select([pidfd], [], [], timeout)
        if not ready:
            raise RuntimeError("the program did not exit")
        out["exit"] = (time.monotonic() - t3) * 1000
        if proc.wait() != 0:
            raise RuntimeError("the program exited with %d" % proc.returncode)
        if slow:
            parts = grind.parts()
            if len(parts) != len(DUMPS):
                raise RuntimeError("callgrind wrote %d dumps, not %d" % (len(parts), len(DUMPS)))
            ir = {label: Callgrind.instructions(path) for label, path in zip(DUMPS, parts)}
            ir["exit"] = Callgrind.instructions(grind.final())
            out = {"Ir." + k: ir[k] / 1e6 for k in ("startup", "open", "reopen", "exit")}
            # The whole process, the waits between the phases (focus changes, closing) included.
            out["Ir.total"] = sum(ir.values()) / 1e6
    finally:
        os.close(pidfd)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return out


def median_ci(values, seed=1):
    """The median and a 95% bootstrap interval of the median."""
    med = statistics.median(values)
    if len(values) < 3:
        return med, min(values), max(values)
    rnd = random.Random(seed)
    meds = sorted(statistics.median(rnd.choices(values, k=len(values))) for _ in range(2000))
    return med, meds[int(0.025 * len(meds))], meds[int(0.975 * len(meds)) - 1]


def run_rounds(session, monitor, commands, rounds, warmup, opts, grind=None, name=""):
    results = {label: [] for label, _ in commands}
    for r in range(warmup + rounds):
        for label, cmd in commands:
            opts.tag = "%s%d" % (name.strip(), r)
            got = one_round(session, monitor, cmd, opts, grind)
            if r >= warmup:
                results[label].append(got)
        print("%s round %d of %d done" % (name, r + 1, warmup + rounds), file=sys.stderr)
    return results


class Listener:
    """bench/a11y_listener.py in the session, until the end of the with block."""

    def __init__(self, session):
        self.session = session

    def __enter__(self):
        self.proc = subprocess.Popen([sys.executable, os.path.join(ROOT, "bench", "a11y_listener.py")],
                                     env=self.session.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        ready, _, _ = select.select([self.proc.stdout], [], [], 30)
        if not ready or self.proc.stdout.readline().strip() != "ready":
            self.proc.kill()
            raise RuntimeError("the accessibility listener did not start")
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return False


def measure_set(name, commands, opts, rounds, grind_rounds, idle, bridge=False, screen="1280x1024x24"):
    """One set of rounds, wall clock and then callgrind, on a session of its own."""
    with Session(wm="none", accessibility=bridge, screen=screen) as session:
        opts.env = program_environment(session, bridge)
        opts.idle_now = idle
        with Listener(session) if bridge else contextlib.nullcontext():
            monitor = Monitor(session.display)
            wall = run_rounds(session, monitor, commands, rounds, opts.warmup, opts, name=name)
            grind = {}
            if grind_rounds:
                with tempfile.TemporaryDirectory(prefix="zemlo-callgrind.") as folder_cg:
                    if opts.profiles:
                        folder_cg = os.path.abspath(opts.profiles)
                        os.makedirs(folder_cg, exist_ok=True)
                    grind = run_rounds(session, monitor, commands, grind_rounds, 0, opts, Callgrind(folder_cg),
                                       name=name)
    return {"wall": wall, "callgrind": grind}


def summarise(results, base, other):
    rows = {}
    for key in results[base][0]:
        a = [r[key] for r in results[base]]
        b = [r[key] for r in results[other]]
        ratios = [y / x for x, y in zip(a, b) if x]
        rows[key] = {"floor": statistics.median(a), "program": statistics.median(b),
                     "floor_range": (min(a), max(a)), "program_range": (min(b), max(b)),
                     "ratio": median_ci(ratios) if ratios else None,
                     "diff": statistics.median([y - x for x, y in zip(a, b)]), "n": len(a)}
    return rows


def build(folder):
    subprocess.run(["cmake", "-S", ROOT, "-B", folder, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "--target", "zemlo", "plain_qt", "zemlo_rows",
                    "zemlo_rows_%d" % ROWS_MIDDLE], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    # A run stopped from outside still takes its X server and bus down with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("-n", "--rounds", type=int, default=40, help="wall-clock rounds (default 40)")
    ap.add_argument("--callgrind-rounds", type=int, default=3, help="callgrind rounds (default 3, 0: none)")
    ap.add_argument("--warmup", type=int, default=2, help="wall-clock rounds left out (default 2)")
    ap.add_argument("--idle", type=float, default=3.0, help="seconds of idling measured (default 3)")
    ap.add_argument("--bridge-rounds", type=int, default=20,
                    help="wall-clock rounds with the accessibility bridge (default 20, 0: none)")
    ap.add_argument("--rows-rounds", type=int, default=15,
                    help="wall-clock rounds with ten times the rows (default 15, 0: none)")
    ap.add_argument("--set-callgrind-rounds", type=int, default=2,
                    help="callgrind rounds of the bridge and rows sets (default 2)")
    ap.add_argument("--quiet-ms", type=float, default=100.0, help="gap that ends a paint burst (default 100)")
    ap.add_argument("--build", default="build-bench", help="build folder (default build-bench)")
    ap.add_argument("--no-build", action="store_true", help="use the build folder as it is")
    ap.add_argument("--program", help="the program to measure (default: zemlo in the build folder)")
    ap.add_argument("--rows-program", help="the program with ten times the rows (default: bench/zemlo_rows "
                    "in the build folder)")
    ap.add_argument("--json", help="also write the raw figures of every round to this file")
    ap.add_argument("--profiles", help="keep the callgrind profiles in this folder")
    ap.add_argument("--output", default=os.path.join(ROOT, "bench", "RESULTS.md"))
    ap.add_argument("--report-only", metavar="JSON", help="write the report from a --json file")
    opts = ap.parse_args()

    if opts.report_only:
        with open(opts.report_only) as f:
            raw = json.load(f)
    else:
        folder = os.path.abspath(opts.build)
        if not opts.no_build:
            build(folder)
        program = os.path.abspath(opts.program or os.path.join(folder, "zemlo"))
        floor = os.path.join(folder, "bench", "plain_qt")
        commands = [("floor", [floor]), ("program", [program])]
        started = time.time()
        plain = measure_set("", commands, opts, opts.rounds, opts.callgrind_rounds, opts.idle)
        sets = {}
        if opts.bridge_rounds:
            sets["bridge"] = measure_set("bridge ", commands, opts, opts.bridge_rounds, opts.set_callgrind_rounds,
                                         opts.idle, bridge=True)
        if opts.rows_rounds:
            rows_program = os.path.abspath(opts.rows_program or os.path.join(folder, "bench", "zemlo_rows"))
            rows_commands = [("floor", [floor, "--rows", str(ROWS_TIMES)]), ("program", [rows_program])]
            # The window grows by 512 pixels for every copy of the rows; the screen holds all of it.
            sets["rows"] = measure_set("rows ", rows_commands, opts, opts.rows_rounds, opts.set_callgrind_rounds,
                                       0, screen="1280x%dx24" % (1024 + 512 * (ROWS_TIMES - 1)))
            sets["rows"]["commands"] = {label: " ".join(os.path.relpath(c, ROOT) if os.path.exists(c) else c
                                                        for c in cmd) for label, cmd in rows_commands}
            middle = os.path.join(os.path.dirname(rows_program), "zemlo_rows_%d" % ROWS_MIDDLE)
            if os.path.exists(middle):
                middle_commands = [("floor", [floor, "--rows", str(ROWS_MIDDLE)]), ("program", [middle])]
                sets["rows_middle"] = measure_set("rows%d " % ROWS_MIDDLE, middle_commands, opts, opts.rows_rounds,
                                                  opts.set_callgrind_rounds, 0,
                                                  screen="1280x%dx24" % (1024 + 512 * (ROWS_MIDDLE - 1)))
        wall, grind = plain["wall"], plain["callgrind"]
        rel = lambda p: os.path.relpath(p, ROOT)
        raw = {"wall": wall, "callgrind": grind, "sets": sets, "seconds": round(time.time() - started),
               "date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
               "command": " ".join(["bench/run.py"] + [shlex.quote(rel(a) if os.path.exists(a) else a)
                                                         for a in sys.argv[1:]]),
               "commands": {label: " ".join(rel(c) for c in cmd) for label, cmd in commands},
               "cpus": os.cpu_count(), "load": os.getloadavg()}
        if opts.json:
            with open(opts.json, "w") as f:
                json.dump(raw, f, indent=1)
    write_report(raw, opts.output)
    print("wrote " + os.path.relpath(opts.output, os.getcwd()))


# figure key, label, unit, target on the ratio (None: compared otherwise)
WALL = [("start.paint", "start to first paint", "ms", 1.00),
        ("open.paint", "first opening of the Messages window to paint", "ms", 0.75),
        ("reopen.paint", "reopening to paint", "ms", 0.80),
        ("close.unmap", "closing the Messages window to unmap", "ms", None),
        ("exit", "exit, close request to the end of the process", "ms", None),
        ("rss.start", "memory after start (RSS)", "MiB", None),
        ("rss.shown", "memory after the first showing (RSS)", "MiB", None),
        ("rss.peak", "peak memory (VmHWM)", "MiB", None),
        ("idle.wakeups", "idle wakeups", "count", None),
        ("idle.repaints", "idle repaints", "count", None),
        ("idle.cpu", "idle CPU", "ms", None)]
GRIND = [("Ir.startup", "start to first paint", 0.94),
         ("Ir.open", "first opening of the Messages window to paint", 0.50),
         ("Ir.reopen", "reopening to paint", 0.40),
         ("Ir.exit", "exit", None),
         ("Ir.total", "whole run: every instruction from exec to exit", 0.70)]
# The figures compared with and without the accessibility bridge, and those given per row.
BRIDGE = ["start.paint", "open.paint", "reopen.paint", "rss.peak", "idle.wakeups", "idle.cpu"]
PER_ROW = [("Ir.open", "wall", "open.paint"), ("Ir.reopen", "wall", "reopen.paint")]


def verdict_of(key, r, target):
    """Whether a summarised figure meets its target, "" where it has none."""
    if target is not None:
        return "met" if r["ratio"][0] <= target else "**not met**"
    if key == "rss.peak":
        return "met" if r["diff"] <= 1.0 else "**not met**"
    if key in ("idle.wakeups", "idle.repaints"):
        return "met" if r["program"] <= r["floor"] else "**not met**"
    return ""


def bridge_section(raw, w, c):
    """The plain figures beside those with the accessibility bridge, both against their floor."""
    sets = raw.get("sets", {})
    if "bridge" not in sets:
        return []
    bw = summarise(sets["bridge"]["wall"], "floor", "program")
    bc = summarise(sets["bridge"]["callgrind"], "floor", "program") if sets["bridge"]["callgrind"] else {}
    lines = ["", "## With the accessibility bridge, %d rounds (callgrind %d)" % (
        bw["start.paint"]["n"], bc["Ir.total"]["n"] if bc else 0), "",
        "The same rounds on a session with its session and accessibility buses, the programs' bridge "
        "on (`QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1`) and `bench/a11y_listener.py` registered for the "
        "events a screen reader hears, reading each event's source back. Ratios program/floor:", "",
        "| figure | without: floor | program | ratio | | with the bridge: floor | program | ratio | |",
        "|---|---|---|---|---|---|---|---|---|"]
    units = {key: (label, unit, target) for key, label, unit, target in WALL}
    rows = [(key, "%s (%s)" % (units[key][0], units[key][1]), w, bw, units[key][2]) for key in BRIDGE]
    rows += [(key, "instructions, %s (M)" % label, c, bc, target) for key, label, target in GRIND if c and bc]
    for key, label, plain, bridged, target in rows:
        cells = []
        for r in (plain[key], bridged[key]):
            ratio = "%.3f" % r["ratio"][0] if key.startswith("Ir.") else "%.2f" % r["ratio"][0]
            if key == "rss.peak":
                ratio += " (%+.2f MiB)" % r["diff"]
            cells += ["%.1f" % r["floor"], "%.1f" % r["program"], ratio, verdict_of(key, r, target)]
        lines.append("| %s | %s |" % (label, " | ".join(cells)))
    return lines


def rows_section(raw, w, c):
    """What one more message row costs, from the plain set and the set with ten times the rows."""
    sets = raw.get("sets", {})
    if "rows" not in sets:
        return []
    added = ROWS * (ROWS_TIMES - 1)
    rw = summarise(sets["rows"]["wall"], "floor", "program")
    rc = summarise(sets["rows"]["callgrind"], "floor", "program") if sets["rows"]["callgrind"] else {}
    lines = ["", "## How the cost grows with the rows, %d rounds (callgrind %d)" % (
        rw["start.paint"]["n"], rc["Ir.total"]["n"] if rc else 0), "",
        "Both programs again with %d message rows instead of %d (`%s` and `%s`, the program built "
        "with the form description `bench/rows_form.py` writes), on a screen tall enough for the "
        "window. A row's cost is the difference of the medians divided by the %d rows added." % (
            ROWS * ROWS_TIMES, ROWS, sets["rows"]["commands"]["floor"], sets["rows"]["commands"]["program"],
            added), "",
        "| figure | floor, %d rows | %d rows | per row | program, %d rows | %d rows | per row | "
        "program/floor per row |" % (ROWS, ROWS * ROWS_TIMES, ROWS, ROWS * ROWS_TIMES),
        "|---|---|---|---|---|---|---|---|"]
    labels = {key: label for key, label, _ in GRIND}
    wall_labels = {key: (label, unit) for key, label, unit, _ in WALL}
    for grind_key, _, wall_key in PER_ROW:
        for key, small, big, unit, scale, label in (
                (grind_key, c, rc, "M", 1.0, "instructions, " + labels[grind_key]),
                (wall_key, w, rw, "ms", 1.0, "wall, " + wall_labels[wall_key][0])):
            if not small or not big:
                continue
            cells = []
            per = {}
            for side in ("floor", "program"):
                per[side] = (big[key][side] - small[key][side]) / added
                cells += ["%.1f %s" % (small[key][side], unit), "%.1f %s" % (big[key][side], unit),
                          "%.3f %s" % (per[side] * scale, unit)]
            ratio = "%.2f" % (per["program"] / per["floor"]) if per["floor"] > 0 else "-"
            lines.append("| %s | %s | %s |" % (label, " | ".join(cells), ratio))
    if "rows_middle" in sets:
        mw = summarise(sets["rows_middle"]["wall"], "floor", "program")
        mc = summarise(sets["rows_middle"]["callgrind"], "floor", "program") if sets["rows_middle"]["callgrind"] else {}
        low, high = ROWS * (ROWS_MIDDLE - 1), ROWS * (ROWS_TIMES - ROWS_MIDDLE)
        lines += ["", "A row's cost in each half, from %d to %d rows and from %d to %d; where a row costs the "
                  "same in both, no part of the cost grows faster than the rows:" % (ROWS, ROWS * ROWS_MIDDLE, ROWS * ROWS_MIDDLE,
                                                                     ROWS * ROWS_TIMES), "",
                  "| figure | floor, first half | second half | program, first half | second half |",
                  "|---|---|---|---|---|"]
        for grind_key, _, wall_key in PER_ROW:
            for key, small, mid, big, unit, label in (
                    (grind_key, c, mc, rc, "M", "instructions, " + labels[grind_key]),
                    (wall_key, w, mw, rw, "ms", "wall, " + wall_labels[wall_key][0])):
                if not small or not mid or not big:
                    continue
                cells = []
                for side in ("floor", "program"):
                    cells += ["%.3f %s" % ((mid[key][side] - small[key][side]) / low, unit),
                              "%.3f %s" % ((big[key][side] - mid[key][side]) / high, unit)]
                lines.append("| %s | %s |" % (label, " | ".join(cells)))
    return lines


def write_report(raw, path):
    notes = ""
    if os.path.exists(path):
        with open(path) as f:
            text = f.read()
        if "<!-- notes -->" in text:
            notes = text[text.index("<!-- notes -->"):]
    w = summarise(raw["wall"], "floor", "program")
    n = w["start.paint"]["n"]
    fmt = lambda v: "%.1f" % v if abs(v) < 100 else "%.0f" % v
    lines = ["# The program against plain Qt", "",
             "Made by `%s` on %s (%s s, %d CPUs). The floor is `%s`, the program `%s`; both run in "
             "alternated rounds on one private Xvfb (the test kit's session) with no window manager and no session bus. Ratios are medians of the "
             "per-round ratios program/floor with a 95%% bootstrap interval." % (
                 raw["command"], raw["date"], raw["seconds"], raw["cpus"], raw["commands"]["floor"],
                 raw["commands"]["program"]), "",
             "## Wall clock and memory, %d rounds" % n, "",
             "| figure | unit | floor | program | program/floor | target | |", "|---|---|---|---|---|---|---|"]
    for key, label, unit, target in WALL:
        r = w[key]
        ratio = r["ratio"]
        ratio_text = "%.2f (%.2f..%.2f)" % ratio if ratio else "-"
        if target is not None:
            target_text = "<= %.2f" % target
        elif key == "rss.peak":
            target_text = "<= floor + 1 MiB (%+.2f MiB)" % r["diff"]
        elif key in ("idle.wakeups", "idle.repaints"):
            target_text = "the floor's caret blink only"
        elif key.startswith("rss."):
            target_text = "%+.2f MiB" % r["diff"]
        else:
            target_text = ""
        lines.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            label, unit, fmt(r["floor"]), fmt(r["program"]), ratio_text, target_text, verdict_of(key, r, target)))
    c = {}
    if raw["callgrind"]:
        c = summarise(raw["callgrind"], "floor", "program")
        lines += ["", "## Instructions, callgrind, %d rounds" % c["Ir.total"]["n"], "",
                  "| phase | floor (M) | program (M) | program/floor | target | |", "|---|---|---|---|---|---|"]
        for key, label, target in GRIND:
            r = c[key]
            verdict = "" if target is None else ("met" if r["ratio"][0] <= target else "**not met**")
            lines.append("| %s | %.1f | %.1f | %.3f | %s | %s |" % (
                label, r["floor"], r["program"], r["ratio"][0], "" if target is None else "<= %.2f" % target,
                verdict))
        lines += ["", "The counts include the dynamic loader and every thread. Each phase runs from the "
                  "dump asked for just before its start (the fork, the key chord, the close request) to "
                  "the dump asked for when its paint was seen, so a caret blink can fall into it; the "
                  "whole run also counts the waits between the phases."]
    lines += bridge_section(raw, w, c)
    lines += rows_section(raw, w, c)
    lines += ["", "Per-round figures (median [min..max]):", "", "```"]
    tables = [("wall", w)] + ([("callgrind", c)] if c else [])
    for name, part in raw.get("sets", {}).items():
        tables.append((name + " wall", summarise(part["wall"], "floor", "program")))
        if part["callgrind"]:
            tables.append((name + " callgrind", summarise(part["callgrind"], "floor", "program")))
    for label, rows in tables:
        for key, r in rows.items():
            lines.append("%-16s %-14s floor %9s [%s..%s]   program %9s [%s..%s]" % (
                label, key, fmt(r["floor"]), fmt(r["floor_range"][0]), fmt(r["floor_range"][1]),
                fmt(r["program"]), fmt(r["program_range"][0]), fmt(r["program_range"][1])))
    lines += ["```", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))
        if notes:
            f.write("\n" + notes)


if __name__ == "__main__":
    main()
