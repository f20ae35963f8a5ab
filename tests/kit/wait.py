"""Bounded polls on conditions: the only way the kit waits for anything."""

import time


class Timeout(AssertionError):
    """A condition did not hold within its time; the message says which and what was last seen."""


def wait_until(predicate, timeout=10.0, what=None, interval=0.005):
    """Calls predicate until it returns something true and returns that value.

    Raises Timeout naming `what` (or the predicate) and the last value seen once `timeout`
    seconds have passed. The pause between calls grows from `interval` to 10 ms, so a
    condition that holds at once costs nothing and a slow one does not spin.
    """
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = predicate()
        if last:
            return last
        if time.monotonic() >= deadline:
            raise Timeout("%s: not within %g s (last seen: %r)"
                          % (what or getattr(predicate, "__name__", "condition"), timeout, last))
        time.sleep(interval)
        interval = min(interval * 2, 0.01)


def settled(sample, timeout=10.0, what=None, interval=0.03):
    """Samples a value until two samples taken `interval` seconds apart are equal; returns it.

    For what has no event to wait on, such as a window's picture once it has been painted.
    """
    previous = [sample()]

    def same():
        time.sleep(interval)
        now = sample()
        stable = now == previous[0]
        previous[0] = now
        return stable

    wait_until(same, timeout, what or "the value settles", interval=0)
    return previous[0]
