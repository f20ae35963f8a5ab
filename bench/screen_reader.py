#!/usr/bin/python3
"""Measures how soon Orca speaks once Alt+M opens the Messages window, the program against the
plain-Qt program of the same windows (bench/plain_qt.cpp), and writes the figures into the
notes of bench/RESULTS.md, which bench/run.py keeps.

  bench/screen_reader.py [-n RUNS] [--openings N] [--build DIR] [--compare NAME=PATH] [--print-only]

Each run starts a private session (Xvfb, openbox, the session and accessibility buses), Orca 43
speaking into a transcript (tests/desktop/speech), then the program, and opens the Messages
window N times with Alt+M, closing it with Alt+F4 in between. The figure of an opening is the
time from the Alt+M chord to Orca's announcement of the window, its first utterance after
the chord (each opening starts once Orca has been silent for half a second). Runs
alternate between plain Qt and the program; figures are medians over the runs, the first
opening and the later ones apart.

Needs /usr/bin/python3 with python3-xlib and python3-pyatspi, xvfb, openbox, at-spi2-core and
orca (Debian packages), and both programs built (cmake --build DIR).
"""

import argparse
import importlib.util
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.dont_write_bytecode = True

from kit import Session, app, wait_until  # noqa: E402

SPEECH = os.path.join(ROOT, "tests", "desktop", "speech")
BEGIN = "<!-- screen reader: bench/screen_reader.py -->"
END = "<!-- end of screen reader -->"


def orca_check():
    """The suite's Orca check, for its settings and transcript reader."""
    found = importlib.util.spec_from_file_location("orca_check", os.path.join(ROOT, "tests", "desktop", "orca.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


TITLE = app.MESSAGES_TITLE + " dialog"


def quiet(said, gap=0.5, limit=10.0):
    """Waits until Orca has said nothing for `gap` seconds, so that an opening starts from silence."""
    count, since, end = len(said.lines()), time.monotonic(), time.monotonic() + limit
    while time.monotonic() < end and time.monotonic() - since < gap:
        time.sleep(0.02)
        if len(said.lines()) != count:
            count, since = len(said.lines()), time.monotonic()


def one_run(program, openings, check):
    """Seconds from Alt+M to Orca's first utterance, for each opening of one run."""
    heard = []
    with Session() as s:
        home = s.env["HOME"]
        prefs = os.path.join(home, "orca")
        os.mkdir(prefs)
        check.orca_settings(prefs)
        said = check.Transcript(os.path.join(home, "transcript"))
        orca = s.start([sys.executable, os.path.join(SPEECH, "session_orca.py"), "-u", prefs, "--disable", "braille"],
                       env={"PYTHONPATH": SPEECH, "ZEMLO_SPEECH_TRANSCRIPT": said.path}, accessible=False,
                       name="orca")
        try:
            said.heard("Orca starts", "Screen reader on")
            p = s.start([program])
            x = s.x
            main = x.find(app.MAIN_TITLE)
            said.heard("the main window is announced", app.MAIN_TITLE + " frame")
            for _ in range(openings):
                x.activate_and_wait(main)
                quiet(said)
                before = len(said.lines())
                start = time.monotonic()
                x.key("alt+m")
                wait_until(lambda: TITLE in said.lines()[before:], 30, "Orca announces the Messages window",
                           interval=0.002)
                heard.append(time.monotonic() - start)
                quiet(said)
                messages = x.find(app.MESSAGES_TITLE)
                said.mark()
                app.close(x, messages)
                said.heard("back in the main window", app.MAIN_TITLE + " frame")
            app.close(x, main)
            p.wait_exit(20)
        finally:
            orca.kill()
    return heard


def fmt(seconds):
    return "%.2f" % seconds


def section(results, runs, openings, command):
    names = [n for n in results if n != "floor"]
    lines = [BEGIN, "## A screen reader at the opening of the Messages window", "",
             "Made by `%s` on %s (%d runs of %d openings each, the programs alternated). From the Alt+M "
             "chord to Orca 43's announcement of the window (into a transcript, no synthesiser), under "
             "openbox with the accessibility bus up and Orca started before the program. Medians "
             "[min..max], seconds, and the ratio of medians to plain Qt's:"
             % (command, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), runs, openings), "",
             "| opening | plain Qt | " + " | ".join(names) + " |", "|---|---|" + "---|" * len(names)]
    for label, pick in (("first", lambda r: r[:1]), ("later", lambda r: r[1:])):
        cells = []
        floor = None
        for name in ["floor"] + names:
            values = [v for run in results[name] for v in pick(run)]
            if not values:
                break
            median = statistics.median(values)
            cell = "%s [%s..%s]" % (fmt(median), fmt(min(values)), fmt(max(values)))
            if floor is None:
                floor = median
            else:
                cell += ", %.2f" % (median / floor)
            cells.append(cell)
        else:
            lines.append("| %s | %s |" % (label, " | ".join(cells)))
    lines += ["", "Timings depend on the machine's load; they are quoted here and decide no test.", END]
    return "\n".join(lines)


def write(path, text):
    with open(path, encoding="utf-8") as f:
        old = f.read()
    if BEGIN in old and END in old:
        new = old[:old.index(BEGIN)] + text + old[old.index(END) + len(END):]
    else:
        if "<!-- notes -->" not in old:
            old = old.rstrip("\n") + "\n\n<!-- notes -->\n"
        new = old.rstrip("\n") + "\n\n" + text + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(new)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("-n", "--runs", type=int, default=5, help="runs of each program (default 5)")
    ap.add_argument("--openings", type=int, default=4, help="openings in each run (default 4)")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (default build)")
    ap.add_argument("--output", default=os.path.join(ROOT, "bench", "RESULTS.md"))
    ap.add_argument("--compare", action="append", default=[], metavar="NAME=PATH",
                    help="also measure another build of the program, in the same rounds")
    ap.add_argument("--print-only", action="store_true", help="print the section; write nothing")
    a = ap.parse_args()
    check = orca_check()
    programs = {"floor": os.path.join(a.build, "bench", "plain_qt"), "program": os.path.join(a.build, "zemlo")}
    for extra in a.compare:
        name, _, path = extra.partition("=")
        programs[name] = os.path.abspath(path)
    results = {name: [] for name in programs}
    for run in range(a.runs):
        for name, program in programs.items():
            heard = one_run(program, a.openings, check)
            results[name].append(heard)
            print("run %d %-8s %s" % (run + 1, name, " ".join(fmt(h) for h in heard)), flush=True)
    command = "bench/screen_reader.py -n %d --openings %d%s" % (
        a.runs, a.openings, "".join(" --compare %s=..." % extra.partition("=")[0] for extra in a.compare))
    text = section(results, a.runs, a.openings, command)
    print(text)
    if not a.print_only:
        write(a.output, text)


if __name__ == "__main__":
    main()
