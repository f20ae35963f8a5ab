"""What Orca itself says in the Messages window, one row of each page: the window is announced
as a dialog, a tab with its place ("2 of 3"), a field's whole text when the focus lands at its
end, a row's parts by name and role with nothing said twice (a value once per Tab, nothing
unselected on the way) and no layered pane, a mode changed with Up or Down is spoken, the list
of modes says its current item and a mode picked there once, Where Am I names the row after a
mode is typed or picked, an Orca restarted meets the window as a dialog, and flat review reads
the main window's log line by line.

Orca speaks through a speech server that writes each utterance to a transcript instead of a
synthesiser (speech/transcript_speech.py), with "speak child position" turned on."""

import json
import os
import sys

from Xlib import X

from kit import app, settled, wait_until
from kit.a11y import A11y

HERE = os.path.dirname(os.path.abspath(__file__))


class Transcript:
    def __init__(self, path):
        self.path = path
        self.start = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return [line.rstrip("\n").rstrip(".") for line in f]
        except FileNotFoundError:
            return []

    def mark(self):
        self.start = len(self.lines())

    def heard(self, what, *utterances, timeout=15.0):
        """Waits until these utterances have been said since the mark, in this order; returns all
        said since the mark."""
        def said():
            lines = self.lines()[self.start:]
            at = 0
            for u in utterances:
                try:
                    at = lines.index(u, at) + 1
                except ValueError:
                    return None
            return lines
        try:
            return wait_until(said, timeout, what)
        except AssertionError as e:
            raise AssertionError("%s; said since: %r" % (e, self.lines()[self.start:]))

    def heard_until(self, what, value, timeout=15.0):
        """Waits until an utterance since the mark satisfies `value`, then until Orca has been
        quiet for a moment, so that a value said twice is seen twice; returns all said since the
        mark. Orca speaks a field's name and its text as separate utterances, and under load the
        text may come well after the name."""
        wait_until(lambda: any(value(u) for u in self.lines()[self.start:]), timeout, what)
        return settled(lambda: self.lines()[self.start:], timeout, what, interval=0.5)


def orca_settings(prefs):
    general = {"speechServerFactory": "transcript_speech", "speechServerInfo": None, "enableSpeech": True,
               "enablePositionSpeaking": True, "firstStart": False}
    with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
        json.dump({"general": general, "pronunciations": {}, "keybindings": {},
                   "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {},
                                            "keybindings": {}}}}, f)


def check(c):
    x = c.x
    # Orca listens to the keyboard synchronously; a key held while it thinks must not repeat.
    x.d.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
    x.d.sync()
    # Orca keeps its settings and the transcript in the session's private home, which goes
    # with the session.
    home = c.session.env["HOME"]
    prefs = os.path.join(home, "orca")
    os.mkdir(prefs)
    orca_settings(prefs)
    said = Transcript(os.path.join(home, "transcript"))
    def start_orca():
        """Orca's command, with only an Orca on this display counting as one already running."""
        orca = c.start(argv=[sys.executable, os.path.join(HERE, "speech", "session_orca.py"), "-u", prefs,
                             "--disable", "braille"],
                       env={"PYTHONPATH": os.path.join(HERE, "speech"), "ZEMLO_SPEECH_TRANSCRIPT": said.path},
                       accessible=False, name="orca")
        said.heard("Orca starts", "Screen reader on")
        return orca

    said.mark()
    orca = start_orca()
    try:
        p = c.start()
        main = x.find(app.MAIN_TITLE)
        said.heard("the main window is announced", "Zemlo by Kestrin frame")

        said.mark()
        messages = app.open_messages(x, main)
        lines = said.heard("the Messages window is announced as a dialog, on its Unsolicited tab",
                           "Zemlo by Kestrin - Messages dialog", "Unsolicited page tab", "3 of 3")
        c.expect("Zemlo by Kestrin - Messages frame" not in lines, "the Messages window is called a frame")

        # A field that takes the focus with the caret at the end of its text is heard whole: after
        # Ctrl+Tab and Ctrl+Shift+Tab, a tab's Alt letter, and Ctrl+PageUp and Ctrl+PageDown; after a
        # click, further on.
        said.mark()
        x.key("Tab")
        said.heard("the first Unsolicited row's text", "Unsolicited message 1 text")
        x.key("End")
        x.type(" 73")
        typed = app.TEXT_D + " 73"
        for keys, page, name, text in ((["ctrl+Tab"], "Connection", "Connection message", app.TEXT_A),
                                       (["ctrl+shift+Tab"], "Unsolicited", "Unsolicited message 1", typed),
                                       (["alt+h"], "Hello", "Hello message", app.TEXT_A),
                                       (["alt+u"], "Unsolicited", "Unsolicited message 1", typed),
                                       (["ctrl+Page_Up"], "Hello", "Hello message", app.TEXT_A),
                                       (["ctrl+Page_Down"], "Unsolicited", "Unsolicited message 1", typed)):
            said.mark()
            x.key(*keys)
            said.heard("the %s page's text after %s, whole" % (page, "+".join(keys)), name + " text",
                       text.rstrip("."))
        said.mark()
        x.key("shift+Tab")
        said.heard("back on the Unsolicited tab", "Unsolicited page tab")

        def row(page, name, text, mode, change, changed):
            """Tab from the tab into the row's text, Tab to its mode, then a key that changes it.
            Each Tab says the value of the control it lands on once."""
            lines = []
            for key, what, utterances, value in (("Tab", "text", [name + " text"], lambda u: text[:30] in u),
                                                 ("Tab", "mode", [name + " mode editable combo box", mode],
                                                  lambda u: u == mode),
                                                 (change, "mode after " + change, [changed], None)):
                said.mark()
                x.key(key)
                step = said.heard("the %s row's %s" % (page, what), *utterances)
                if value:
                    try:
                        step = said.heard_until("the %s row's %s value" % (page, what), value)
                    except AssertionError:
                        pass  # counted below as not said
                    c.expect_eq("times the %s row's %s value is said after Tab, in %r" % (page, what, step), 1,
                                len([u for u in step if value(u)]))
                lines += step
            for odd in ("layered pane", name + " text text", "page tab list", "Text unselected"):
                c.expect(odd not in lines, "%r said on the %s row: %r" % (odd, page, lines))

        row("Unsolicited", "Unsolicited message 1", typed, "Ones", "Up", "Random")

        # Where Am I names the row after a mode is typed or picked from the list, when the focus
        # is on the selector's text part.
        for keys, text, mode in ((["ctrl+a"], "Daily", "Daily"), (["alt+Down", "Home", "Return"], None, "Inactive")):
            said.mark()
            x.key(*keys)
            if text:
                x.type(text)
            said.heard("the mode after %s" % "+".join(keys), *([] if text else [mode]))
            said.mark()
            x.key("KP_Enter")
            said.heard("Where Am I after the mode is %s" % mode, "Unsolicited message 1 mode editable combo box", mode)

        def previous_page(page, place, to, to_place):
            """From the page's row back to its tab, then Left to the page before it."""
            said.mark()
            for key in ("shift+Tab", "shift+Tab"):
                x.key(key)
            said.heard("back on the %s tab" % page, page + " page tab", place)
            said.mark()
            x.key("Left")
            said.heard("the %s tab says its place" % to, to + " page tab", to_place)

        previous_page("Unsolicited", "3 of 3", "Hello", "2 of 3")
        row("Hello", "Hello message", app.TEXT_A, "Random", "Up", "Every")

        # The list of modes says its current item once as it opens, and the mode picked there is
        # said once: the Return, then Where Am I, say it twice in all.
        said.mark()
        x.key("alt+Down")
        said.heard("the list of modes opens", "List with 3 items", "Every", "2 of 3")
        x.key("Down")
        lines = said.heard("the next mode in the list", "Random", "3 of 3")
        c.expect_eq("times the current mode is said as the list opens, in %r" % lines, 1, lines.count("Every"))
        said.mark()
        x.key("Return")
        said.heard("the mode picked from the list", "Hello message mode editable combo box", "Random")
        x.key("KP_Enter")
        lines = said.heard("Where Am I after the pick", "Hello message mode editable combo box", "Random",
                           "Hello message mode editable combo box", "Random")
        c.expect_eq("times the picked mode is said by Return and Where Am I, in %r" % lines, 2, lines.count("Random"))
        previous_page("Hello", "2 of 3", "Connection", "1 of 3")
        row("Connection", "Connection message", app.TEXT_A, "Random", "Up", "Every")
        said.mark()
        x.key("Tab")
        lines = said.heard("the Connection row's number", "Connection message number 0 spin button")
        c.expect("Text unselected" not in lines, "'Text unselected' said on leaving a mode: %r" % lines)

        # A click past the end of a field's text puts the caret at its end; the text is heard whole.
        # It ends in a digit here, which the transcript keeps, where a full stop would not show.
        a11y = A11y(c.session)
        field = a11y.one(a11y.frame(app.APP_NAME, app.MESSAGES_TITLE), "text", "Connection message")
        place = field.queryComponent().getExtents(0)  # screen coordinates
        end = (place.x + place.width - 4, place.y + place.height // 2)
        said.mark()
        x.key("shift+Tab", "shift+Tab")
        said.heard("back in the Connection row's text", "Connection message text")
        x.key("End")
        x.type(" 73")
        said.mark()
        x.key("Tab")
        said.heard("the Connection row's mode", "Connection message mode editable combo box")
        said.mark()
        x.click(*end)
        said.heard("the Connection row's text after a click at its end, whole", "Connection message text",
                   app.TEXT_A + " 73")

        said.mark()
        app.close(x, messages)
        said.heard("back in the main window", "Zemlo by Kestrin frame")

        # Orca restarted while the Messages window is hidden meets it as the dialog it is.
        orca.kill()
        said.mark()
        orca = start_orca()
        said.mark()
        messages = app.open_messages(x, main)
        lines = said.heard("after Orca's restart, the Messages window is announced as a dialog",
                           "Zemlo by Kestrin - Messages dialog")
        c.expect("Zemlo by Kestrin - Messages frame" not in lines, "the Messages window is called a frame: %r" % lines)
        said.mark()
        app.close(x, messages)
        said.heard("back in the main window", "Zemlo by Kestrin frame")

        # Flat review reads the log line by line as it is shown: one entry's date at most on a
        # line, and the second entry on a line after the first.
        said.mark()
        x.key("KP_Subtract")
        said.heard("flat review starts on the log's first word", "Entering flat review", "2006-07-12")
        review = []
        for key in ("KP_Up", "KP_Page_Up", "KP_Page_Up"):
            said.mark()
            x.key(key)
            review.append(wait_until(lambda: said.lines()[said.start:], 15, "flat review reads a line")[0])
        c.expect_eq("entries on each line of flat review, in %r" % review, [1, 0, 1],
                    [line.count("2006-07-12") for line in review])
        c.expect("Con>QRV" in review[2], "the second entry is not on the third line of flat review: %r" % review)
        said.mark()
        x.key("KP_Subtract")
        said.heard("flat review ends", "Leaving flat review")
        app.end(c, p, main)
    finally:
        orca.kill()
