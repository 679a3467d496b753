#!/usr/bin/python3
"""Reading documents at scale: lindenmoor-cli against the usual tools, side by side in one run.

Usage: reading_speed.py docx BUILD_DIR CORPUS_DIR [--runs N] [--baseline CLI]
       reading_speed.py doc BUILD_DIR CORPUS_DIR [--runs N]

For docx, lines by number and every laid-out line are timed against plain lines too, and with
--baseline, lines with another build of lindenmoor-cli (an earlier one) in the same run.
For docx, CORPUS_DIR holds .docx files (gen_corpus.py docx CORPUS_DIR -n 1000 --seed 1); for
doc, .doc copies of them (gen_corpus.py convert ... --to doc). Every figure is the median of
N runs (5 by default). pandoc is timed on an evenly spaced sample of 60 documents, being far
too slow for the whole set; its rate is per document all the same.
"""
import argparse, os, statistics, subprocess, sys, time, zipfile


def median_of(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def per_document(command, files):
    def work():
        for f in files:
            subprocess.run(command + [f], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return work


def python_docx_loop(files):
    script = ("import sys, docx\n"
              "for f in sys.argv[1:]:\n"
              "    '\\n'.join(p.text for p in docx.Document(f).paragraphs)\n")
    return lambda: subprocess.run([sys.executable, '-c', script] + files, check=True)


def python_inflate(files):
    def work():
        for f in files:
            with zipfile.ZipFile(f) as z:
                for name in z.namelist():
                    if name.startswith('word/') and name.endswith('.xml') or name in ('[Content_Types].xml', '_rels/.rels'):
                        z.read(name)
    return work


def floor(build, corpus, jobs, runs, zlib=False):
    seconds = []
    for _ in range(runs):
        out = subprocess.run([os.path.join(build, 'bench', 'inflate_floor'), '--jobs', str(jobs)]
                             + (['--zlib'] if zlib else []) + [corpus],
                             capture_output=True, text=True, check=True).stdout.split()
        seconds.append(float(out[1]))
    return statistics.median(seconds)


def peak_memory_kb(command):
    result = subprocess.run(['/usr/bin/time', '-f', '%M'] + command, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.strip().splitlines()[-1])


def print_checks(checks):
    print('\n| check | measured | target | |')
    print('|---|---:|---:|---|')
    failed = False
    for what, value, target, how in checks:
        ok = target is None or (value >= target if how == 'at least' else value <= target)
        failed |= not ok
        print(f'| {what} | {value:.2f} | {how + " " + str(target) if target else "(for information)"} | '
              f'{"ok" if ok else "MISSED"} |')
    return 1 if failed else 0


def print_rows(title, rows):
    print(title + '\n')
    print('| what | documents | seconds | documents/s |')
    print('|---|---:|---:|---:|')
    for what, docs, seconds in rows:
        print(f'| {what} | {docs} | {seconds:.3f} | {docs / seconds:.0f} |')


def doc_speed(args):
    files = sorted(os.path.join(args.corpus, f) for f in os.listdir(args.corpus) if f.endswith('.doc'))
    n = len(files)
    cli = os.path.join(args.build, 'cli', 'lindenmoor-cli')
    jobs = os.cpu_count() or 1
    run = lambda extra: lambda: subprocess.run([cli, 'lines', '--ext', 'doc'] + extra + [args.corpus],
                                               stdout=subprocess.DEVNULL, check=True)
    ours = median_of(args.runs, run([]))
    ours_one = median_of(args.runs, run(['--jobs', '1']))
    antiword = median_of(args.runs, per_document(['antiword'], files))
    catdoc = median_of(args.runs, per_document(['catdoc'], files))
    rows = [(f'lindenmoor-cli lines (--jobs {jobs}, the default)', n, ours),
            ('lindenmoor-cli lines --jobs 1', n, ours_one),
            ('antiword, once per document', n, antiword),
            ('catdoc, once per document', n, catdoc)]
    print_rows(f'Reading {n} .doc files from {args.corpus}; medians of {args.runs} runs', rows)
    return print_checks([
        ('documents/s against antiword', antiword / ours, 5, 'at least'),
        ('documents/s against catdoc', catdoc / ours, 5, 'at least'),
        ('--jobs 1 documents/s against catdoc', catdoc / ours_one, None, ''),
    ])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('format', choices=['docx', 'doc'])
    parser.add_argument('build')
    parser.add_argument('corpus')
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--baseline', metavar='CLI')
    args = parser.parse_args()
    if args.format == 'doc':
        return doc_speed(args)
    files = sorted(os.path.join(args.corpus, f) for f in os.listdir(args.corpus) if f.endswith('.docx'))
    n = len(files)
    cli = os.path.join(args.build, 'cli', 'lindenmoor-cli')
    jobs = os.cpu_count() or 1
    sample = files[::max(1, n // 60)][:60]

    rows = []  # (what, documents, seconds)
    ours = median_of(args.runs, lambda: subprocess.run([cli, 'lines', args.corpus], stdout=subprocess.DEVNULL, check=True))
    ours_one = median_of(args.runs, lambda: subprocess.run([cli, 'lines', '--jobs', '1', args.corpus],
                                                           stdout=subprocess.DEVNULL, check=True))
    rows.append((f'lindenmoor-cli lines (--jobs {jobs}, the default)', n, ours))
    rows.append(('lindenmoor-cli lines --jobs 1', n, ours_one))
    baseline = None
    if args.baseline:
        baseline = median_of(args.runs, lambda: subprocess.run([args.baseline, 'lines', args.corpus],
                                                               stdout=subprocess.DEVNULL, check=True))
        rows.append((f'baseline {args.baseline} lines', n, baseline))
    # The machine-readable outputs against plain output, each the median of five, interleaved.
    outputs = {'plain': [], 'json': [], 'csv': []}
    for _ in range(5):
        for kind, extra in (('plain', []), ('json', ['--json']), ('csv', ['--csv', '/dev/null', '--force'])):
            start = time.perf_counter()
            subprocess.run([cli, 'lines', args.corpus] + extra, stdout=subprocess.DEVNULL, check=True)
            outputs[kind].append(time.perf_counter() - start)
    plain, as_json, as_csv = (statistics.median(outputs[k]) for k in ('plain', 'json', 'csv'))
    # Paths from a list against paths named, medians of eleven, interleaved; the list as a
    # file and NUL-separated on standard input, as find -print0 gives it.
    listed = {'named': [], 'list file': [], 'NUL list on standard input': []}
    list_file = os.path.join(args.build, 'bench-paths.txt')
    with open(list_file, 'w') as out:
        out.write(''.join(f + '\n' for f in files))
    nul_list = ''.join(f + '\0' for f in files).encode()
    for _ in range(11):
        for kind, extra, given in (('named', files, None), ('list file', ['--files-from', list_file], None),
                                   ('NUL list on standard input', ['-0', '--files-from', '-'], nul_list)):
            start = time.perf_counter()
            subprocess.run([cli, 'lines'] + extra, input=given, stdout=subprocess.DEVNULL, check=True)
            listed[kind].append(time.perf_counter() - start)
    listed = {kind: statistics.median(times) for kind, times in listed.items()}
    rows.append(('lindenmoor-cli lines, the 1,000 paths named (median of 11)', n, listed['named']))
    rows.append(('lindenmoor-cli lines --files-from FILE (median of 11)', n, listed['list file']))
    rows.append(('lindenmoor-cli lines -0 --files-from - (median of 11)', n,
                 listed['NUL list on standard input']))
    # Plain output into a pipe, where results go out whole in writes of at most PIPE_BUF:
    # against the baseline into a pipe when there is one, else against this build into a file.
    piped = {'ours': [], 'other': []}
    other_command = ([args.baseline, 'lines', args.corpus] if args.baseline else None)
    for _ in range(11):
        for kind in ('ours', 'other'):
            start = time.perf_counter()
            if kind == 'ours' or other_command:
                producer = subprocess.Popen(other_command if kind == 'other' else [cli, 'lines', args.corpus],
                                            stdout=subprocess.PIPE)
                subprocess.run(['cat'], stdin=producer.stdout, stdout=subprocess.DEVNULL, check=True)
                producer.stdout.close()
                producer.wait()
            else:
                subprocess.run([cli, 'lines', args.corpus], stdout=subprocess.DEVNULL, check=True)
            piped[kind].append(time.perf_counter() - start)
    piped = {kind: statistics.median(times) for kind, times in piped.items()}
    rows.append(('lindenmoor-cli lines | cat (median of 11)', n, piped['ours']))
    if args.baseline:
        rows.append((f'baseline lines | cat (median of 11)', n, piped['other']))
    rows.append(('lindenmoor-cli lines --json (median of 5)', n, as_json))
    rows.append(('lindenmoor-cli lines --csv FILE (median of 5)', n, as_csv))
    # Each part read beyond the main text against none, medians of five, interleaved.
    parts = ['none', 'headers', 'footers', 'textboxes', 'endnotes', 'comments', 'all']
    part_times = {part: [] for part in parts}
    for _ in range(5):
        for part in parts:
            extra = [] if part == 'none' else ['--include', part]
            start = time.perf_counter()
            subprocess.run([cli, 'lines', args.corpus] + extra, stdout=subprocess.DEVNULL, check=True)
            part_times[part].append(time.perf_counter() - start)
    part_medians = {part: statistics.median(times) for part, times in part_times.items()}
    for part in parts[1:]:
        rows.append((f'lindenmoor-cli lines --include {part} (median of 5)', n, part_medians[part]))
    # The reading options that tell more with the text, each against the same run without
    # it: medians of eleven, interleaved.
    options = {'none': [], '--list-labels': ['--list-labels'], '--link-targets': ['--link-targets'],
               '--changes original': ['--changes', 'original'],
               '--changes marked': ['--changes', 'marked'],
               '--include embedded': ['--include', 'embedded'],
               '--json': ['--json'], '--json --details': ['--json', '--details']}
    against = {option: '--json' if option == '--json --details' else 'none' for option in options}
    option_times = {option: [] for option in options}
    for _ in range(11):
        for option, extra in options.items():
            start = time.perf_counter()
            subprocess.run([cli, 'lines', args.corpus] + extra, stdout=subprocess.DEVNULL, check=True)
            option_times[option].append(time.perf_counter() - start)
    option_medians = {option: statistics.median(times) for option, times in option_times.items()}
    for option in list(options)[1:]:
        rows.append((f'lindenmoor-cli lines {option} (median of 11)', n, option_medians[option]))
    # Laid-out lines against plain lines, medians of five, interleaved: the first three lines
    # of each document (laid out no further), and every line.
    laid_out = {'lines': [], 'numbers': [], 'layout': []}
    for _ in range(5):
        for kind, command in (('lines', ['lines']), ('numbers', ['numbers', '1,2,3']),
                              ('layout', ['layout'])):
            start = time.perf_counter()
            subprocess.run([cli] + command + [args.corpus], stdout=subprocess.DEVNULL, check=True)
            laid_out[kind].append(time.perf_counter() - start)
    laid_out = {kind: statistics.median(times) for kind, times in laid_out.items()}
    rows.append(('lindenmoor-cli numbers 1,2,3 (median of 5)', n, laid_out['numbers']))
    rows.append(('lindenmoor-cli layout, every line (median of 5)', n, laid_out['layout']))
    floor_one = floor(args.build, args.corpus, 1, args.runs)
    floor_all = floor(args.build, args.corpus, jobs, args.runs)
    zlib_one = floor(args.build, args.corpus, 1, args.runs, zlib=True)
    zlib_all = floor(args.build, args.corpus, jobs, args.runs, zlib=True)
    rows.append(('floor: inflate the parts read, libdeflate, 1 thread', n, floor_one))
    rows.append((f'floor: inflate the parts read, libdeflate, {jobs} threads', n, floor_all))
    rows.append(('floor: inflate the parts read, zlib (streamed), 1 thread', n, zlib_one))
    rows.append((f'floor: inflate the parts read, zlib (streamed), {jobs} threads', n, zlib_all))
    peers = {}
    peers['python inflate'] = median_of(args.runs, python_inflate(files))
    rows.append(('python zipfile: inflate the parts', n, peers['python inflate']))
    peers['python-docx'] = median_of(args.runs, python_docx_loop(files))
    rows.append(('python-docx loop, one process', n, peers['python-docx']))
    peers['docx2txt'] = median_of(args.runs, per_document(['docx2txt'], files))
    rows.append(('docx2txt, once per document', n, peers['docx2txt']))
    pandoc = median_of(args.runs, per_document(['pandoc', '-f', 'docx', '-t', 'plain'], sample))
    rows.append(('pandoc, once per document', len(sample), pandoc))
    # Ten thousand documents: the set, given ten times over.
    memory = peak_memory_kb([cli, 'lines'] + [args.corpus] * 10)

    rate = lambda docs, seconds: docs / seconds
    ours_rate = rate(n, ours)
    print_rows(f'Reading {n} .docx files from {args.corpus}; medians of {args.runs} runs', rows)
    return print_checks([
        ('documents/s against pandoc', ours_rate / rate(len(sample), pandoc), 200, 'at least'),
        ('documents/s against docx2txt', ours_rate / rate(n, peers['docx2txt']), 20, 'at least'),
        ('documents/s against python-docx', ours_rate / rate(n, peers['python-docx']), 8, 'at least'),
        ('time against the libdeflate floor (1 thread)', ours / floor_one, 1.3, 'at most'),
        ('time against the zlib floor (1 thread)', ours / zlib_one, None, ''),
        (f'documents/s with --jobs {jobs}', ours_rate, 6000, 'at least'),
    ] + ([('documents/s against the baseline', baseline / ours, 1.6, 'at least')] if baseline else []) + [
        (f'speed-up of --jobs {jobs} over --jobs 1', ours_one / ours, 1.7, 'at least'),
        (f'time against the floor ({jobs} threads)', ours / floor_all, None, ''),
        ('--jobs 1 time against the floor (1 thread)', ours_one / floor_one, None, ''),
        ('peak memory over 10,000 documents, MB', memory / 1024, 64, 'at most'),
        ('--json time against plain output', as_json / plain, 1.10, 'at most'),
        ('--files-from FILE time against paths named', listed['list file'] / listed['named'], 1.03, 'at most'),
        ('-0 --files-from - time against paths named',
         listed['NUL list on standard input'] / listed['named'], 1.03, 'at most'),
    ] + ([('lines | cat time against the baseline', piped['ours'] / piped['other'], 1.03, 'at most')]
         if args.baseline else
         [('lines | cat time against lines > FILE', piped['ours'] / piped['other'], None, '')]) + [
        ('--csv FILE time against plain output', as_csv / plain, 1.10, 'at most'),
        ('--include all time against none', part_medians['all'] / part_medians['none'], 1.5, 'at most'),
    ] + [(f'{option} time against {against[option]}',
          option_medians[option] / option_medians[against[option]], 1.3, 'at most')
         for option in options if option not in ('none', '--json')] + [
        ('numbers 1,2,3 time against lines', laid_out['numbers'] / laid_out['lines'], 2.0, 'at most'),
        ('layout (every line) time against lines', laid_out['layout'] / laid_out['lines'], None, ''),
    ] + [(f'--include {part} time against none', part_medians[part] / part_medians['none'], None, '')
         for part in parts[1:-1]])


if __name__ == '__main__':
    sys.exit(main())
