#!/usr/bin/python3
"""Times two builds of lindenmoor-cli on the same command, run by turns so that both see the
same load, and prints the median wall time of each and their ratio.

  bench/compare_builds.py ROUNDS OLD_CLI NEW_CLI ARGUMENTS...

For example, against the build of an earlier commit:
  bench/compare_builds.py 21 ../old/build/release/cli/lindenmoor-cli \\
      build/release/cli/lindenmoor-cli layout --jobs 1 build/release/bench-corpus/layout200
"""
import statistics
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 5 or not sys.argv[1].isdigit():
        sys.exit(__doc__)
    rounds, old, new, arguments = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    times = {old: [], new: []}
    for round_number in range(rounds):
        # Each build goes first in every other round.
        for cli in (old, new) if round_number % 2 == 0 else (new, old):
            start = time.perf_counter()
            subprocess.run([cli, *arguments], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)
            times[cli].append(time.perf_counter() - start)
    before, after = statistics.median(times[old]), statistics.median(times[new])
    print('old %.4f s  new %.4f s  new/old %.3f  (medians of %d)' % (before, after, after / before,
                                                                      rounds))


if __name__ == '__main__':
    main()
