#!/usr/bin/env python3
"""Runs the tests of quorvel.exe under Wine (tests/win32/test_*.py) on one desktop:
one Xvfb, openbox and Wine prefix for the whole suite, all ended afterwards,
also when a test fails or the run is interrupted.

    suite.py --quorvel EXE --recorder EXE --probe EXE [--regedit EXE]
             [--layout-test EXE] [--wine-state FILE] [TEST...]

--wine-state names the file in which tests/support/wine-run recorded the run's prefix;
without it the suite makes a prefix of its own. TEST narrows the run (unittest names,
such as test_launch.QuickConnect). --regedit and --layout-test name the programs that
test_maintenance and test_resolution run besides the program; a run of other tests can
do without them.
"""

import argparse
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine_desktop  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--regedit")
    parser.add_argument("--layout-test")
    parser.add_argument("--wine-state")
    parser.add_argument("tests", nargs="*")
    options = parser.parse_args()

    suite = wine_desktop.Suite
    suite.quorvel_exe = os.path.abspath(options.quorvel)
    suite.recorder = os.path.abspath(options.recorder)
    suite.probe = os.path.abspath(options.probe)
    suite.regedit = options.regedit and os.path.abspath(options.regedit)
    suite.layout_test = options.layout_test and os.path.abspath(options.layout_test)
    here = os.path.dirname(os.path.abspath(__file__))
    loader = unittest.TestLoader()
    tests = (loader.loadTestsFromNames(options.tests) if options.tests
             else loader.discover(here, pattern="test_*.py", top_level_dir=here))

    # ctest ends a test that runs too long with SIGTERM: clean up then as well.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    suite.desktop = wine_desktop.Desktop(options.wine_state)
    try:
        suite.desktop.start()
        result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(tests)
    finally:
        suite.desktop.stop()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
