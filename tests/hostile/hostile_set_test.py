#!/usr/bin/env python3
"""Hostile documents through lindenmoor-cli (see hostile_files.py): each one is refused with
one line naming it, or read, within 5 seconds and within the memory a run may hold (512 MiB),
however many are read at once; and a run over all of them gives the same with any number of
jobs.

Usage: hostile_set_test.py PATH-TO-lindenmoor-cli [--no-bounds]
       --no-bounds: results only, no time or memory checks (for sanitizer builds, where
       neither says anything about the program)
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostile_files  # noqa: E402

CLI = None
BOUNDS = True
SECONDS = 5.0
CEILING_BYTES = 512 << 20


def run_measured(*arguments):
    """(status, stdout, stderr, seconds, peak resident bytes) of one run of the command line."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.monotonic()
        child = subprocess.Popen([CLI, *arguments], stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.monotonic() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return child.returncode, out.read(), err.read(), seconds, usage.ru_maxrss * 1024


class HostileSet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.listing = hostile_files.write_set(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def check_bounds(self, what, seconds, peak):
        if not BOUNDS:
            return
        self.assertLess(seconds, SECONDS, '%s took %.1f s' % (what, seconds))
        self.assertLess(peak, CEILING_BYTES, '%s peaked at %d MiB' % (what, peak >> 20))

    def test_each_document_is_refused_with_its_name_or_read(self):
        for name, expected in self.listing:
            path = os.path.join(self.folder.name, name)
            for command in (['lines'], ['numbers', '2']):
                with self.subTest(document=name, command=command[0]):
                    status, out, err, seconds, peak = run_measured(*command, path)
                    lines = err.decode(errors='replace').splitlines()
                    if expected == 'read':
                        self.assertEqual((status, lines), (0, []))
                    else:
                        self.assertEqual(status, 1, lines)
                        self.assertEqual(len(lines), 1, lines)
                        self.assertTrue(lines[0].startswith('lindenmoor-cli: %s: ' % path),
                                        lines[0])
                        self.assertEqual(out, b'')
                    self.check_bounds('%s %s' % (command[0], name), seconds, peak)

    def test_any_number_of_jobs_gives_the_same_within_one_ceiling(self):
        runs = {}
        for jobs in ('1', '2', '16'):
            status, out, err, seconds, peak = run_measured(
                'lines', '--jobs', jobs, '--ext', '*', self.folder.name)
            runs[jobs] = (status, out, err)
            if BOUNDS:
                self.assertLess(peak, CEILING_BYTES, '--jobs %s peaked at %d MiB'
                                % (jobs, peak >> 20))
        self.assertEqual(runs['1'][0], 1)
        refused = sum(1 for _, expected in self.listing if expected == 'refused')
        self.assertEqual(len(runs['1'][2].splitlines()), refused)
        self.assertEqual(runs['2'], runs['1'])
        self.assertEqual(runs['16'], runs['1'])


if __name__ == '__main__':
    CLI = sys.argv[1]
    if '--no-bounds' in sys.argv[2:]:
        BOUNDS = False
    unittest.main(argv=[sys.argv[0]], verbosity=2)
