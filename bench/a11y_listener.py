#!/usr/bin/python3
"""Listens on the session's accessibility bus for the events a screen reader listens for, so
that a program's accessibility bridge sends them as it does with Orca running. Prints "ready"
once every listener is registered, then runs until it is ended.

Needs /usr/bin/python3 with pyatspi (Debian's python3-pyatspi).
"""

import sys

import pyatspi

EVENTS = ["focus:", "window:activate", "window:deactivate", "window:create", "window:destroy",
          "object:state-changed", "object:text-changed", "object:text-caret-moved",
          "object:text-selection-changed", "object:children-changed", "object:property-change",
          "object:active-descendant-changed", "object:selection-changed", "object:value-changed",
          "object:bounds-changed", "object:column-reordered", "object:row-reordered"]


def heard(event):
    # Reading the source's name and role, as a screen reader does, asks the program back.
    try:
        event.source.name, event.source.getRole()
    except Exception:
        pass


def main():
    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(heard, kind)
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    sys.exit(main())
