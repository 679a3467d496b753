#!/usr/bin/python3
"""Hostile documents at scale: time and peak memory of lindenmoor-cli over the hostile set
(tests/hostile/hostile_files.py) with 1, 2 and 16 jobs, against the run's memory ceiling, and
lines by number on a 10 MB unbroken paragraph.

Usage: hostile_bounds.py CLI FOLDER [--runs N]
       FOLDER is made (the set written into it) when it does not exist yet.
Every figure is the median of N runs (3 by default); peak memory is the largest of them.
"""
import argparse, os, statistics, subprocess, sys, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'hostile'))
import hostile_files  # noqa: E402

CEILING_BYTES = 512 << 20


def measured(command):
    """(seconds, peak resident bytes, status) of one run."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status)


def repeated(command, runs):
    results = [measured(command) for _ in range(runs)]
    return (statistics.median(r[0] for r in results), max(r[1] for r in results),
            {r[2] for r in results})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('cli')
    parser.add_argument('folder')
    parser.add_argument('--runs', type=int, default=3)
    arguments = parser.parse_args()
    if not os.path.isdir(arguments.folder):
        partial = arguments.folder + '.partial'
        hostile_files.write_set(partial)
        os.rename(partial, arguments.folder)
    count = len(os.listdir(arguments.folder))
    failed = []

    print('Hostile set: %d documents, lines, medians of %d' % (count, arguments.runs))
    print('%-10s %10s %14s %s' % ('jobs', 'time', 'peak memory', 'against the 512 MiB ceiling'))
    for jobs in ('1', '2', '16'):
        seconds, peak, statuses = repeated(
            [arguments.cli, 'lines', '--jobs', jobs, '--ext', '*', arguments.folder], arguments.runs)
        within = peak < CEILING_BYTES and statuses == {1}
        failed += [] if within else ['--jobs %s' % jobs]
        print('%-10s %8.2f s %11.1f MB %s' % (jobs, seconds, peak / 1e6,
                                              'ok' if within else 'MISSED'))

    print()
    print('Lines by number on one paragraph of 10 MiB without a break, medians of %d'
          % max(arguments.runs, 5))
    for name in ('long-word.docx', 'base64-paragraph.docx'):
        path = os.path.join(arguments.folder, name)
        seconds, peak, statuses = repeated([arguments.cli, 'numbers', '2', path],
                                           max(arguments.runs, 5))
        within = seconds < 1.0 and statuses == {0}
        failed += [] if within else ['numbers 2 %s' % name]
        print('%-24s numbers 2: %6.3f s %9.1f MB  (limit 1 s) %s'
              % (name, seconds, peak / 1e6, 'ok' if within else 'MISSED'))
    if failed:
        print('\nMISSED: ' + ', '.join(failed))


if __name__ == '__main__':
    main()
