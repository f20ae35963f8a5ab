"""The typical use with the keyboard alone, as a screen reader reads it: open Messages, edit a
row's text, pick its mode from the list and step its number, close, reopen and find the edits
kept, then end the program with exit status 0."""

from kit import walk


def check(c):
    walk.typical_use(c, rounds=2)
