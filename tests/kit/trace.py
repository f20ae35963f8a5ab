"""Reads what strace recorded of a program (run with -ff -y, one file per task): each system call
with the paths it named, resolved against the folder it was relative to."""

import codecs
import glob
import os
import re

# Files, processes and the network calls that make or name a connection (not its traffic).
STRACE = ["strace", "-ff", "-y", "-qq", "-s", "4096",
          "-e", "trace=%file,%process,socket,socketpair,connect,bind,listen,accept,accept4"]

_CALL = re.compile(r"^(?P<name>[a-z_0-9]+)\((?P<args>.*)\)\s+=\s+(?P<result>-?\d+|\?|0x[0-9a-f]+)(?:<[^>]*>)?"
                   r"(?:\s+(?P<errno>E[A-Z0-9]+))?")
# A quoted string, with the folder strace names for the descriptor before it, if any.
_PATH = re.compile(r'(?:(?:AT_FDCWD|\d+)<(?P<dir>[^>]*)>,\s*)?"(?P<s>(?:[^"\\]|\\.)*)"')

# Calls that change the file system, and open flags that ask to write.
CHANGING = {"creat", "mkdir", "mkdirat", "unlink", "unlinkat", "rmdir", "rename", "renameat", "renameat2",
            "link", "linkat", "symlink", "symlinkat", "mknod", "mknodat", "truncate", "chmod", "fchmodat",
            "chown", "lchown", "fchownat", "utime", "utimes", "utimensat", "futimesat", "setxattr",
            "lsetxattr", "removexattr", "lremovexattr", "bind"}
WRITE_FLAGS = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)\b")


def unquote(s):
    return codecs.escape_decode(s.encode("latin-1", "backslashreplace"))[0].decode("utf-8", "surrogateescape")


class Call:
    def __init__(self, pid, line, name, args, result, errno):
        self.pid, self.line, self.name, self.args = pid, line, name, args
        self.result, self.errno = result, errno
        self.paths = []
        for m in _PATH.finditer(args):
            path = unquote(m.group("s"))
            if m.group("dir") is not None and not path.startswith("/"):
                path = os.path.join(m.group("dir"), path)
            self.paths.append(os.path.normpath(path) if path.startswith("/") else path)

    @property
    def failed(self):
        return self.errno is not None

    def writes(self):
        """True when the call asks to change the file system."""
        if self.name in ("open", "openat", "openat2"):
            return bool(WRITE_FLAGS.search(self.args))
        return self.name in CHANGING

    def __repr__(self):
        return self.line


def read(prefix):
    """Every call recorded in the files prefix.PID."""
    calls = []
    for f in sorted(glob.glob(prefix + ".*")):
        pid = f.rsplit(".", 1)[1]
        with open(f, encoding="latin-1") as fh:
            for line in fh:
                m = _CALL.match(line)
                if m:
                    calls.append(Call(pid, line.rstrip("\n"), m.group("name"), m.group("args"),
                                      m.group("result"), m.group("errno")))
    return calls
