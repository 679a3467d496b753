#!/usr/bin/python3
"""The Python package against the command line, side by side in one run.

Usage: python_speed.py BUILD_DIR CORPUS_DIR [--runs N]

Times lindenmoor.lines over CORPUS_DIR (every record taken) against `lindenmoor-cli lines`
into /dev/null, by turns, and python-docx's paragraph texts of the same documents; and the
peak memory of read_many over the set given ten times (10,000 documents for the usual set),
each document's text taken, above that of the interpreter with the package imported.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def timed(command, **options):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **options)
    return time.perf_counter() - start


def peak_kb(code, environment):
    """The peak resident memory of a fresh interpreter running code, in kB."""
    script = code + '\nimport resource; print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)'
    out = subprocess.run([sys.executable, '-c', script], env=environment, check=True,
                         capture_output=True, text=True).stdout
    return int(out.split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('corpus')
    parser.add_argument('--runs', type=int, default=11)
    args = parser.parse_args()
    cli = os.path.join(args.build, 'cli', 'lindenmoor-cli')
    environment = dict(os.environ, PYTHONPATH=os.path.join(args.build, 'python'))
    files = sorted(f for f in os.listdir(args.corpus) if f.endswith('.docx'))
    # The call itself, timed in the interpreter, against the command line's whole run.
    take_all = ('import collections, lindenmoor, sys, time\n'
                'start = time.perf_counter()\n'
                'collections.deque(lindenmoor.lines(sys.argv[1]), maxlen=0)\n'
                'print(time.perf_counter() - start)')
    ours, cli_times = [], []
    for _ in range(args.runs):
        ours.append(float(subprocess.run([sys.executable, '-c', take_all, args.corpus], env=environment,
                                         check=True, capture_output=True, text=True).stdout))
        cli_times.append(timed([cli, 'lines', args.corpus]))
    python_docx = statistics.median(
        timed([sys.executable, '-c', 'import docx, os, sys\n'
               'for f in sorted(os.listdir(sys.argv[1])):\n'
               '    if f.endswith(".docx"):\n'
               '        [p.text for p in docx.Document(os.path.join(sys.argv[1], f)).paragraphs]',
               args.corpus]) for _ in range(3))
    imported = peak_kb('import lindenmoor', environment)
    many = peak_kb('import lindenmoor, sys\n'
                   f'for source, document in lindenmoor.read_many([{args.corpus!r}] * 10):\n'
                   '    len(document.text)', environment)
    ours, cli_time = statistics.median(ours), statistics.median(cli_times)
    n = len(files)
    print(f'| Python against the command line, {n} .docx from {args.corpus}; medians of {args.runs} |')
    print('|---|---:|')
    print(f'| lindenmoor.lines, every record taken (the call, in the interpreter) | {ours:.3f} s |')
    print(f'| lindenmoor-cli lines > /dev/null | {cli_time:.3f} s |')
    print(f'| python-docx paragraph texts (median of 3) | {python_docx:.3f} s |')
    print(f'| read_many over {10 * n} documents: peak above the interpreter with the package | '
          f'{(many - imported) / 1024:.1f} MB |')
    checks = [('lindenmoor.lines time against lindenmoor-cli lines', ours / cli_time, 1.15, 'at most'),
              ('speed against python-docx paragraphs', python_docx / ours, None, ''),
              (f'read_many peak over {10 * n} documents, MB', (many - imported) / 1024, 64, 'at most')]
    print('\n| check | measured | target | |')
    print('|---|---:|---:|---|')
    failed = False
    for what, value, target, how in checks:
        ok = target is None or value <= target
        failed |= not ok
        print(f'| {what} | {value:.2f} | {how + " " + str(target) if target else "(for information)"} '
              f'| {"ok" if ok else "MISSED"} |')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
