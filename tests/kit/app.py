"""What the checks know of the program itself: its windows, the values its Messages window
starts with, and the moves a user makes between its windows."""

MAIN_TITLE = "Zemlo by Kestrin"
MESSAGES_TITLE = "Zemlo by Kestrin - Messages"
APP_NAME = "Zemlo by Kestrin"

TEXT_A = "Sorry to busy to be engaged in chatting."
TEXT_C = ("Good night. If you have any information please send it to me and I will put it on my "
          "site at regular intervals, i.e. 6 UTC and 16 UTC. When updated I will mail all you.")
TEXT_D = ('Hello, I will be in background and foreground from time to time. Just click "move to '
          'foreground" or "move to background" in Power Point.')
TEXT_E = ("I have a container full of 24 VAC 10 A transformers to sell. 5 EUR each. 10 pieces for "
          "40 EUR and 100 pieces for 300 EUR.")

# The message rows as a listener meets them: page, row name, text, mode, number, and whether
# the number field takes input.
ROWS = [("Connection", "Connection message", TEXT_A, "Random", 0, True),
        ("Hello", "Hello message", TEXT_A, "Random", 0, True),
        ("Unsolicited", "Unsolicited message 1", TEXT_D, "Ones", 0, True),
        ("Unsolicited", "Unsolicited message 2", TEXT_C, "Random", 0, True),
        ("Unsolicited", "Unsolicited message 3", TEXT_A, "Every", 15, True),
        ("Unsolicited", "Unsolicited message 4", TEXT_E, "Random", 0, True)]
ROWS += [("Unsolicited", "Unsolicited message %d" % r, "", "", 0, False) for r in range(5, 17)]

# The Messages window's outer size at 96 dpi, frame included.
MESSAGES_OUTER = (789, 619)
# The main window's client area: 792 wide, a menu bar and 358 pixels below it.
MAIN_WIDTH = 792
MAIN_BELOW_MENU = 358


def open_messages(x, main, timeout=10.0):
    """Alt+M on the main window, as a user opens the Messages window; returns that window once it
    holds the input focus."""
    x.activate_and_wait(main, timeout)
    x.key("alt+m")
    messages = x.find(MESSAGES_TITLE, timeout)
    x.activate_and_wait(messages, timeout)
    return messages


def close(x, window, timeout=10.0):
    """Alt+F4 on the window, which the window manager turns into a close request; waits until
    it is gone."""
    x.activate_and_wait(window, timeout)
    x.key("alt+F4")
    x.wait_gone(window, timeout, "Alt+F4 closes %r" % x.title(window))


def end(c, p, main, timeout=20.0):
    """Closes the main window with Alt+F4 and checks that the program then ends with status 0."""
    close(c.x, main, timeout)
    return c.expect_exit(p, 0, timeout)
