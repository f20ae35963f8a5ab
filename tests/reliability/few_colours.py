"""A display of 256 colours (8-bit PseudoColor), where Qt cannot draw: the program says so in
one line and ends with exit status 1, as it does without a display, instead of failing inside
Qt's painting."""

SESSION = {"screen": "1280x1024x8"}

LINE = "zemlo: the display has 8-bit PseudoColor colours; the program needs TrueColor of 16 bits or more"


def check(c):
    p = c.start()
    c.expect_exit(p, 1, timeout=20)
    lines = [line for line in p.stderr().splitlines() if line.strip()]
    c.expect_eq("error output", [LINE], lines)
