#!/usr/bin/python3
"""How closely lindenmoor-cli's laid-out lines agree with LibreOffice Writer's.

Usage: layout_agreement.py CLI_PATH DOC_DIR [--ext EXT] [--limit N] [--lo LO_LINES]
           [--lo-cache FILE] [--show K] [--timing-doc FILE]
       layout_agreement.py CLI_PATH DOC_DIR --by-format [--lo-cache FILE] [--doc-timeout S]

Lays out every document of DOC_DIR whose name ends in .EXT (docx by default; sorted, the
first N with --limit) twice: once with lo_lines.py (one LibreOffice for all documents) and
once with `CLI_PATH layout --source`. With --lo-cache, LibreOffice's lines are kept in FILE
by the documents' content, and documents already there are not laid out again. Per document the two lists of line
texts are aligned (difflib) and compared; the report gives the share of LibreOffice lines
matched, with trailing spaces ignored and strictly, the share of line numbers that give the
same text on both sides, and the documents identical throughout. The differing regions are
put down to a likely cause (list label, long word broken inside, tab, table cell, other)
and the first K are shown side by side. With --timing-doc, `layout FILE` is timed against
`text FILE` (reading the document only), medians of 5 runs.

With --by-format, every word-processor document under DOC_DIR (sub-folders too) is laid
out, each that LibreOffice lays out within --doc-timeout seconds (60 by default) is compared,
and per format the report gives the documents identical, the mean and median share of
line numbers that give the same text per document (of the longer side's lines), and the ten
worst documents with their first differing line.

LO_LINES defaults to lo_lines.py in shared/tools beside the repository. Documents that
LibreOffice cannot read are listed and left out of the figures.
"""
import argparse
import difflib
import hashlib
import json
import os
import statistics
import subprocess
import sys
import time

CAUSES = ['no lines at all', 'list label', 'long word', 'tab', 'table cell', 'other']
BULLETS = ('\u2022', '\uf0b7', '\u25aa', '\u2013', 'o\t')
COLUMN = 58
SHOWN_LINES = 12  # per region


# ----------------------------------------------------------------------- running

def installed_fonts():
    """The font files fontconfig offers, one per line, sorted: what else the lines depend on."""
    try:
        listed = subprocess.run(['fc-list', '--format', '%{file}\n'], capture_output=True,
                                check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return b''
    return b'\n'.join(sorted(listed.splitlines()))


FONTS = installed_fonts()


def cache_key(path):
    """LibreOffice's lines depend on the document's bytes and on the fonts installed."""
    with open(path, 'rb') as stream:
        return hashlib.sha256(stream.read() + FONTS).hexdigest()


def cached_libreoffice_lines(lo_lines, files, cache_path, doc_timeout=300.0):
    """As libreoffice_lines, through a cache of earlier results kept in cache_path."""
    cache = {}
    if cache_path and os.path.exists(cache_path):
        with open(cache_path, encoding='utf-8') as stream:
            cache = json.load(stream)
    missing = [f for f in files if cache_key(f) not in cache]
    if missing:
        lines, errors = libreoffice_lines(lo_lines, missing, doc_timeout)
        # Once soffice's bridge is gone, every later document of the run fails with it: those
        # are laid out again, each by a soffice of its own.
        for f in [f for f in missing if f in errors and 'Binary URP bridge' in errors[f]]:
            again, again_errors = libreoffice_lines(lo_lines, [f], doc_timeout)
            errors.pop(f)
            if f in again:
                lines[f] = again[f]
            else:
                errors[f] = again_errors[f]
        for f in missing:
            cache[cache_key(f)] = {'error': errors[f]} if f in errors else {'lines': lines[f]}
        if cache_path:
            with open(cache_path + '.partial', 'w', encoding='utf-8') as stream:
                json.dump(cache, stream)
            os.replace(cache_path + '.partial', cache_path)
    lines, errors = {}, {}
    for f in files:
        entry = cache[cache_key(f)]
        if 'error' in entry:
            errors[f] = entry['error']
        else:
            lines[f] = [dict(r, file=f) for r in entry['lines']]
    return lines, errors


def libreoffice_lines(lo_lines, files, doc_timeout):
    """Per file, the list of line records of lo_lines.py --meta; and the files it failed on."""
    proc = subprocess.run([sys.executable, lo_lines, '--meta', '--doc-timeout', str(doc_timeout)]
                          + files,
                          capture_output=True, text=True)
    if proc.returncode not in (0, 1):
        sys.exit('layout_agreement: lo_lines.py failed (status %d): %s'
                 % (proc.returncode, proc.stderr.strip()))
    lines = {f: [] for f in files}
    errors = {}
    for text in proc.stdout.splitlines():
        record = json.loads(text)
        if 'error' in record:
            errors[record['file']] = record['error']
        else:
            lines[record['file']].append(record)
    return {f: recs for f, recs in lines.items() if f not in errors}, errors


def lindenmoor_lines(cli, files):
    """Per file, the line texts `layout --source` gives; plus stray output and stderr."""
    try:
        proc = subprocess.run([cli, 'layout', '--source'] + files, capture_output=True)
    except OSError as error:
        sys.exit('layout_agreement: cannot run %s: %s' % (cli, error))
    if proc.returncode not in (0, 1):
        sys.exit('layout_agreement: %s layout failed (status %d): %s'
                 % (cli, proc.returncode, proc.stderr.decode('utf-8', 'replace').strip()))
    # Split on "\n" only: a line may hold other characters that splitlines() would cut at.
    output = proc.stdout.decode('utf-8', 'replace').split('\n')
    if output and output[-1] == '':
        output.pop()
    lines = {f: [] for f in files}
    prefixes = sorted(((f + ', ', f) for f in files), key=lambda p: -len(p[0]))
    stray = []
    current = None
    for line in output:
        if current and line.startswith(current + ', '):
            lines[current].append(line[len(current) + 2:])
            continue
        for prefix, name in prefixes:
            if line.startswith(prefix):
                current = name
                lines[name].append(line[len(prefix):])
                break
        else:
            stray.append(line)
    return lines, stray, proc.stderr.decode('utf-8', 'replace').strip()


def median_seconds(command, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


# --------------------------------------------------------------------- comparing

def stripped(texts):
    """Trailing spaces dropped; and the paragraph mark (CR) that LibreOffice leaves at the end
    of the last line of a block content control, which is no character on the page. An
    optional hyphen (U+00AD as LibreOffice gives it) reads as Word's clipboard gives it: a
    hyphen where a line breaks at it, nothing elsewhere."""
    return [hyphens_shown(t.rstrip(' \r')) for t in texts]


def hyphens_shown(text):
    if '\u00ad' not in text:
        return text
    body = text.rstrip('\u00ad ')
    return body.replace('\u00ad', '') + ('-' if len(body) < len(text.rstrip(' ')) else '')


def matcher(a, b):
    return difflib.SequenceMatcher(None, a, b, autojunk=False)


def matched(a, b):
    return sum(block.size for block in matcher(a, b).get_matching_blocks())


def context_of(record):
    """Body, or the table column of a cell ("Table1:B2" -> "Table1:B"): where lines share
    one width, more or less."""
    cell = record.get('cell')
    return cell.rstrip('0123456789') if cell else ''


def capacities(records):
    """Per context, the most characters LibreOffice put on one line."""
    widest = {}
    for r in records:
        key = context_of(r)
        widest[key] = max(widest.get(key, 0), len(r['text'].rstrip()))
    return widest


def has_long_word(records, ours, widest):
    """A word without spaces longer than any line of its context: LibreOffice's lines of
    the region are joined where one ends without a space (a word broken inside it, or a
    paragraph end), Lindenmoor's are taken as they are."""
    capacity = max((widest.get(context_of(r), 0) for r in records), default=0)
    joined, previous = [], None
    for r in records:
        text = r['text']
        if joined and context_of(r) == previous and not joined[-1][-1:].isspace():
            joined[-1] += text
        else:
            joined.append(text)
        previous = context_of(r)
    words = [w for text in joined + ours for w in text.split()]
    return capacity > 0 and any(len(w) > capacity for w in words)


def cause(records, ours, widest):
    texts = [r['text'] for r in records] + ours
    if any(r.get('label') for r in records) or any(t.startswith(BULLETS) for t in ours):
        return 'list label'
    if has_long_word(records, ours, widest):
        return 'long word'
    if any('\t' in t for t in texts):
        return 'tab'
    if any(r.get('cell') for r in records):
        return 'table cell'
    return 'other'


class Comparison:
    """The figures of one document."""

    def __init__(self, name, records, ours):
        self.name = name
        self.records = records
        self.ours = ours
        lo = [r['text'] for r in records]
        self.lines = len(lo)
        self.matched = matched(stripped(lo), stripped(ours))
        self.matched_strict = matched(lo, ours)
        self.same_number = sum(a == b for a, b in zip(stripped(lo), stripped(ours)))
        self.same_number_strict = sum(a == b for a, b in zip(lo, ours))
        self.identical = stripped(lo) == stripped(ours)
        self.identical_strict = lo == ours
        self.regions = self._regions(lo, ours)
        longer = max(len(lo), len(ours))
        self.share = self.same_number / longer if longer else 1.0
        self.first_difference = next(
            (n for n, (a, b) in enumerate(zip(stripped(lo), stripped(ours))) if a != b),
            None if self.identical else min(len(lo), len(ours)))

    def _regions(self, lo, ours):
        widest = capacities(self.records)
        regions = []
        for tag, i1, i2, j1, j2 in matcher(stripped(lo), stripped(ours)).get_opcodes():
            if tag == 'equal':
                continue
            # A region with no LibreOffice line takes its context from the line beside it.
            around = self.records[i1:i2] or self.records[max(0, i1 - 1):i1 + 1]
            why = cause(around, ours[j1:j2], widest) if ours else 'no lines at all'
            regions.append((i1, i2, j1, j2, why))
        return regions


# ---------------------------------------------------------------------- reporting

def percent(part, whole):
    return '%.2f %%' % (100.0 * part / whole) if whole else '-'


def print_figures(comparisons, doc_dir):
    total = sum(c.lines for c in comparisons)
    ours = sum(len(c.ours) for c in comparisons)
    rows = [
        ('documents compared', str(len(comparisons))),
        ('LibreOffice lines', str(total)),
        ('Lindenmoor lines', str(ours)),
        ('LO lines matched, aligned, trailing spaces ignored',
         percent(sum(c.matched for c in comparisons), total)),
        ('LO lines matched, aligned, strict', percent(sum(c.matched_strict for c in comparisons), total)),
        ('line n the same text, trailing spaces ignored',
         percent(sum(c.same_number for c in comparisons), total)),
        ('line n the same text, strict', percent(sum(c.same_number_strict for c in comparisons), total)),
        ('documents identical throughout, trailing spaces ignored',
         '%d / %d' % (sum(c.identical for c in comparisons), len(comparisons))),
        ('documents identical throughout, strict',
         '%d / %d' % (sum(c.identical_strict for c in comparisons), len(comparisons))),
    ]
    print('Laid-out lines of %s: Lindenmoor against LibreOffice\n' % doc_dir)
    print_table(['', ''], rows)


def print_causes(comparisons):
    counts = {c: [0, 0, 0] for c in CAUSES}
    for comparison in comparisons:
        for i1, i2, j1, j2, why in comparison.regions:
            counts[why][0] += 1
            counts[why][1] += i2 - i1
            counts[why][2] += j2 - j1
    rows = [(why, *map(str, counts[why])) for why in CAUSES]
    rows.append(('all', *(str(sum(counts[c][k] for c in CAUSES)) for k in range(3))))
    print('\nDiffering regions by likely cause (first that applies)\n')
    print_table(['cause', 'regions', 'LO lines', 'Lindenmoor lines'], rows)


def print_table(header, rows):
    widths = [max(len(str(row[k])) for row in [header] + rows) for k in range(len(header))]
    if any(header):
        rows = [header] + rows
    for row in rows:
        cells = [str(row[0]).ljust(widths[0])] + [str(v).rjust(w) for v, w in zip(row[1:], widths[1:])]
        print('  ' + '  '.join(cells).rstrip())


def visible(text):
    """Tabs and trailing spaces made visible."""
    body = text.rstrip(' ')
    return (body + '\u00b7' * (len(text) - len(body))).replace('\t', '\u2192')


def folded(text):
    text = visible(text)
    return [text[k:k + COLUMN] for k in range(0, len(text), COLUMN)] or ['']


def span(start, end):
    return '%d-%d' % (start + 1, end) if end > start else 'none (after %d)' % start


def print_region(comparison, region):
    """The region's lines side by side, each under its line number; long lines folded."""
    i1, i2, j1, j2, why = region
    print('\n%s  LO lines %s, Lindenmoor lines %s  [%s]'
          % (os.path.basename(comparison.name), span(i1, i2), span(j1, j2), why))
    print('  %5s %-*s | %5s %s' % ('', COLUMN, 'LibreOffice', '', 'Lindenmoor'))
    lo = [r['text'] for r in comparison.records[i1:i2]]
    ours = comparison.ours[j1:j2]
    for k in range(min(SHOWN_LINES, max(len(lo), len(ours)))):
        left = folded(lo[k]) if k < len(lo) else []
        right = folded(ours[k]) if k < len(ours) else []
        for m in range(max(len(left), len(right))):
            a_number = str(i1 + k + 1) if m == 0 and left else ''
            b_number = str(j1 + k + 1) if m == 0 and right else ''
            a = left[m] if m < len(left) else ''
            b = right[m] if m < len(right) else ''
            print(('  %5s %-*s | %5s %s' % (a_number, COLUMN, a, b_number, b)).rstrip())
    if max(len(lo), len(ours)) > SHOWN_LINES:
        print('  %5s (%d more lines)' % ('', max(len(lo), len(ours)) - SHOWN_LINES))


FORMATS = {'docx': 'docx', 'docm': 'docx', 'dotx': 'docx', 'dotm': 'docx',
           'doc': 'doc', 'dot': 'doc', 'rtf': 'rtf', 'odt': 'odt', 'ott': 'odt'}


def format_of(path):
    return FORMATS.get(os.path.splitext(path)[1][1:].lower())


def documents_under(folder):
    found = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        found += [os.path.join(root, n) for n in sorted(names) if format_of(n)]
    return found


def line_or_end(lines, n):
    return visible(lines[n]) if n < len(lines) else '(no line)'


def print_by_format(comparisons, errors, doc_dir):
    """Per format: documents identical, mean and median share of same-numbered lines."""
    print('Laid-out lines of the documents under %s, by format: Lindenmoor against LibreOffice\n'
          % doc_dir)
    rows = []
    for name in sorted(set(FORMATS.values())):
        of_format = [c for c in comparisons if format_of(c.name) == name]
        if not of_format:
            continue
        shares = [c.share for c in of_format]
        rows.append((name, str(len(of_format)),
                     '%d (%s)' % (sum(c.identical for c in of_format),
                                  percent(sum(c.identical for c in of_format), len(of_format))),
                     '%.2f %%' % (100 * statistics.mean(shares)),
                     '%.2f %%' % (100 * statistics.median(shares)),
                     str(sum(1 for e in errors if format_of(e) == name))))
    print_table(['format', 'documents', 'identical', 'mean same-numbered', 'median',
                 'left out'], rows)
    for name in sorted(set(FORMATS.values())):
        worst = sorted((c for c in comparisons if format_of(c.name) == name and not c.identical),
                       key=lambda c: (c.share, c.name))[:10]
        if not worst:
            continue
        print('\nWorst .%s documents: share of same-numbered lines, first differing line\n' % name)
        for c in worst:
            n = c.first_difference
            lo = [r['text'] for r in c.records]
            print('  %6.2f %%  %s (%d LibreOffice lines, %d Lindenmoor lines)'
                  % (100 * c.share, os.path.relpath(c.name, doc_dir), len(lo), len(c.ours)))
            print('            line %d  LO: %s' % (n + 1, line_or_end(lo, n)[:100]))
            print('            %s  us: %s' % (' ' * len(str(n + 1)), line_or_end(c.ours, n)[:100]))
    for name, error in sorted(errors.items()):
        print('  left out, LibreOffice could not lay it out: %s: %s'
              % (os.path.relpath(name, doc_dir), error))


def print_timing(cli, path):
    try:
        layout = median_seconds([cli, 'layout', path])
        text = median_seconds([cli, 'text', path])
    except subprocess.CalledProcessError as error:
        print('\nTiming %s: %s failed (status %d)' % (path, ' '.join(error.cmd[1:2]), error.returncode))
        return
    print('\nTiming %s (medians of 5 runs)\n' % path)
    print_table(['', 'seconds'], [('lindenmoor-cli layout', '%.3f' % layout),
                                  ('lindenmoor-cli text (reading only)', '%.3f' % text),
                                  ('layout / text', '%.1f' % (layout / text))])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('cli')
    parser.add_argument('doc_dir')
    parser.add_argument('--ext', default='docx')
    parser.add_argument('--limit', type=int, default=0, metavar='N')
    parser.add_argument('--lo', default=os.path.join(here, '..', '..', 'shared', 'tools', 'lo_lines.py'))
    parser.add_argument('--lo-cache', metavar='FILE')
    parser.add_argument('--show', type=int, default=5, metavar='K')
    parser.add_argument('--timing-doc', metavar='FILE')
    parser.add_argument('--by-format', action='store_true')
    parser.add_argument('--doc-timeout', type=float, default=60.0, metavar='S')
    args = parser.parse_args()

    if args.by_format:
        files = documents_under(args.doc_dir)
        if not files:
            sys.exit('layout_agreement: no word-processor documents under %s' % args.doc_dir)
        lo, errors = cached_libreoffice_lines(args.lo, files, args.lo_cache, args.doc_timeout)
        kept = [f for f in files if f in lo]
        ours, stray, stderr = lindenmoor_lines(args.cli, kept)
        print_by_format([Comparison(f, lo[f], ours[f]) for f in kept], errors, args.doc_dir)
        return 0

    files = sorted(os.path.join(args.doc_dir, f) for f in os.listdir(args.doc_dir)
                   if f.endswith('.' + args.ext))
    if args.limit:
        files = files[:args.limit]
    if not files:
        sys.exit('layout_agreement: no .%s in %s' % (args.ext, args.doc_dir))
    lo, errors = cached_libreoffice_lines(args.lo, files, args.lo_cache)
    kept = [f for f in files if f in lo]
    ours, stray, stderr = lindenmoor_lines(args.cli, kept)
    comparisons = [Comparison(f, lo[f], ours[f]) for f in kept]

    print_figures(comparisons, '%s/*.%s' % (args.doc_dir, args.ext))
    for name, error in sorted(errors.items()):
        print('  left out, LibreOffice could not lay it out: %s: %s' % (name, error))
    if stray:
        print('  %d output lines of lindenmoor-cli name no document, e.g. %r' % (len(stray), stray[0]))
    for line in stderr.splitlines()[:5]:
        print('  stderr: %s' % line)
    print_causes(comparisons)
    regions = [(c, r) for c in comparisons for r in c.regions]
    for comparison, region in regions[:args.show]:
        print_region(comparison, region)
    if args.timing_doc:
        print_timing(args.cli, args.timing_doc)
    return 0


if __name__ == '__main__':
    sys.exit(main())
