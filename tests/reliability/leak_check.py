"""The typical use under Valgrind memcheck, with the edit, close and reopen repeated: no definite
or indirect leak and no invalid access outside valgrind.supp, and exit status 0. Set
ZEMLO_LEAK_ROUNDS for more or fewer rounds."""

import os
import re
import tempfile

from kit import walk

HERE = os.path.dirname(os.path.abspath(__file__))
ERROR_STATUS = 99


def check(c):
    rounds = int(os.environ.get("ZEMLO_LEAK_ROUNDS", "50"))
    log = tempfile.NamedTemporaryFile(prefix="memcheck.", suffix=".log", delete=False)
    log.close()
    try:
        valgrind = ["valgrind", "--tool=memcheck", "--leak-check=full",
                    "--show-leak-kinds=definite,indirect", "--errors-for-leak-kinds=definite,indirect",
                    "--error-exitcode=%d" % ERROR_STATUS, "--num-callers=30",
                    "--suppressions=" + os.path.join(HERE, "valgrind.supp"), "--log-file=" + log.name]
        failures = len(c.failures)
        walk.typical_use(c, rounds=rounds, wrapper=valgrind, patience=8)
        with open(log.name, errors="replace") as f:
            report = f.read()
        summary = [line.split("==", 2)[-1].strip() for line in report.splitlines()
                   if re.search(r"definitely lost|indirectly lost|  suppressed:|ERROR SUMMARY", line)]
        print("\n".join(summary))
        c.expect(re.search(r"ERROR SUMMARY: 0 errors", report), "memcheck reports errors")
        if len(c.failures) > failures:
            print(report)
    finally:
        os.unlink(log.name)
