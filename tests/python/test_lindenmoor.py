"""The lindenmoor package against lindenmoor-cli: the same documents give the same text and
the same records, from paths, bytes and file objects, in every format the fixtures make."""
import io
import json
import os
import pickle
import subprocess
import threading
import time

import pytest

import lindenmoor
from document_builders import docx, html, odt, rtf, word2003

CLI = os.environ['LINDENMOOR_CLI']
DOC_FIXTURE = os.environ['LINDENMOOR_DOC_FIXTURE']

# Text of each width a str takes (ASCII, Latin-1, the BMP, beyond it) and the escapes JSON has.
TITLE = 'Minutes: ÉTÉ & 中文'
PARAGRAPHS = ['Invoice INV-2041 total 300 EUR', 'second line, with "quotes"', 'Straße ÉTÉ 中文',
              'the rain in spain', 'Rain and RAIN', 'page\fbreak and bell\b', 'café crème',
              'clef \U0001D11E and \U0001F600', 'last line']


@pytest.fixture(scope='module')
def documents(tmp_path_factory):
    """One document of PARAGRAPHS in each format the fixtures make, by format name."""
    folder = tmp_path_factory.mktemp('formats')
    paths = {}
    for name, extension, data in (('docx', 'docx', docx(PARAGRAPHS, TITLE)),
                                  ('odt', 'odt', odt(PARAGRAPHS, TITLE)),
                                  ('rtf', 'rtf', rtf(PARAGRAPHS, TITLE)),
                                  ('html', 'html', html(PARAGRAPHS, TITLE)),
                                  ('xml', 'xml', word2003(PARAGRAPHS)),
                                  ('text', 'txt', '\r\n'.join(PARAGRAPHS).encode())):
        paths[name] = folder / f'sample.{extension}'
        paths[name].write_bytes(data)
    paths['doc'] = folder / 'sample.doc'
    subprocess.run([DOC_FIXTURE, str(paths['doc']), *PARAGRAPHS], check=True)
    return paths


def cli(*arguments):
    return subprocess.run([CLI, *map(os.fspath, arguments)], capture_output=True, check=False)


def serialised(records):
    return b''.join(json.dumps(r, ensure_ascii=False, separators=(',', ':')).encode() + b'\n'
                    for r in records)


def test_a_document_reads_as_the_command_line_reads_it_from_any_source(documents):
    for name, path in documents.items():
        from_path = lindenmoor.read(path)
        assert from_path.format == name
        assert from_path.path == str(path)
        assert from_path.text.encode() == cli('text', path).stdout, name
        expected_lines = cli('lines', path).stdout.decode().split('\n')[:-1]
        assert [p.replace('\r', ' ') for p in from_path.paragraphs] == expected_lines, name
        assert from_path.lines() == cli('layout', path).stdout.decode().split('\n')[:-1], name
        data = path.read_bytes()
        for source in (data, memoryview(data), bytearray(data), io.BytesIO(data), str(path).encode()):
            document = lindenmoor.read(source)
            assert (document.text, document.format) == (from_path.text, name)
        assert lindenmoor.read(io.BytesIO(data)).path is None
        assert lindenmoor.read(io.BytesIO(data)).lines() == from_path.lines()
    assert 'Straße ÉTÉ 中文' in lindenmoor.read(documents['docx']).paragraphs


def test_properties_are_those_the_command_line_gives(documents, tmp_path):
    for name, path in documents.items():
        expected = json.loads(cli('properties', '--json', path).stdout)
        del expected['path'], expected['index']
        properties = lindenmoor.read(path).properties
        assert properties == expected, name
        assert lindenmoor.read(path.read_bytes()).properties == properties, name
        if name in ('docx', 'odt', 'rtf', 'html'):
            assert properties['title'] == TITLE, name
    assert lindenmoor.read(documents['docx']).properties['author'] == 'Ann'
    # A document gone since it was read: its properties and lines cannot be read again.
    gone = tmp_path / 'gone.rtf'
    gone.write_bytes(rtf(['text'], 'T'))
    document = lindenmoor.read(gone)
    gone.unlink()
    for again in (lambda: document.properties, document.lines):
        with pytest.raises(lindenmoor.DocumentError) as raised:
            again()
        assert (raised.value.path, raised.value.reason) == (str(gone), 'The file does not exist')


def test_link_targets_and_list_labels_come_when_asked(tmp_path):
    page = tmp_path / 'links.html'
    page.write_bytes(b'<p>See <a href="https://example.org/a">the site</a> now</p>')
    assert lindenmoor.read(page).text == 'See the site now\r'
    assert lindenmoor.read(page, link_targets=True).text == 'See the site <https://example.org/a> now\r'
    records = list(lindenmoor.lines(page, link_targets=True))
    assert serialised(records) == cli('lines', '--link-targets', '--json', page).stdout
    assert records[0]['text'] == 'See the site <https://example.org/a> now'
    listed = tmp_path / 'list.html'
    listed.write_bytes(b'<ol><li>one</li><li>two</li></ol>')
    assert lindenmoor.read(listed, list_labels=True).paragraphs == ['1.\tone', '2.\ttwo']
    assert serialised(lindenmoor.lines(listed, list_labels=True)) == cli(
        'lines', '--list-labels', '--json', listed).stdout


def test_tracked_changes_come_in_the_view_asked_for(tmp_path):
    page = tmp_path / 'draft.html'
    page.write_bytes(b'<p>Pay <del>10</del><ins>12</ins> days.</p>')
    assert lindenmoor.read(page).text == 'Pay 12 days.\r'
    assert lindenmoor.read(page, changes='original').text == 'Pay 10 days.\r'
    assert lindenmoor.read(page.read_bytes(), changes='marked').text == 'Pay [-10-][+12+] days.\r'
    assert serialised(lindenmoor.lines(page, changes='marked')) == cli(
        'lines', '--changes', 'marked', '--json', page).stdout
    with pytest.raises(ValueError):
        lindenmoor.read(page, changes='accepted')


def test_details_tell_each_records_part_as_the_command_line_does(tmp_path):
    noted = tmp_path / 'noted.rtf'
    noted.write_bytes(b'{\\rtf1\\ansi Main{\\*\\atnauthor Ann}\\chatn{\\*\\annotation{\\*\\atndate '
                      b'130222686}Why?}\\par}')
    records = list(lindenmoor.lines(noted, include='comments', details=True))
    assert [(r['part'], r.get('author'), r.get('date')) for r in records] == [
        ('main', None, None), ('comment', 'Ann', '2024-03-01T09:30:00')]
    assert serialised(records) == cli('lines', '--include', 'comments', '--json', '--details',
                                      noted).stdout
    assert 'part' not in next(lindenmoor.lines(noted))


def test_records_equal_the_command_lines_json_byte_for_byte(documents, tmp_path):
    paths = [documents[name] for name in sorted(documents)]
    # A name that is not UTF-8: path with U+FFFD, and path_bytes.
    latin1 = os.path.join(os.fsencode(tmp_path), b'caf\xe9.docx')
    with open(latin1, 'wb') as copy:
        copy.write(documents['docx'].read_bytes())
    paths.append(os.fsdecode(latin1))
    cases = [
        (lindenmoor.lines, (), {}, ['lines']),
        (lindenmoor.lines, (), {'max_count': 2, 'jobs': 1}, ['lines', '-m', '2', '--jobs', '1']),
        (lindenmoor.containing, ('rain',), {}, ['containing', 'rain']),
        (lindenmoor.containing, ('Rain',), {'case_sensitive': True, 'whole_words': True},
         ['containing', '-sw', 'Rain']),
        (lindenmoor.containing, (r'inv-\d+',), {'regex': True}, ['containing', '--regex', r'inv-\d+']),
        (lindenmoor.not_containing, ('line',), {'source_names': True},
         ['not-containing', 'line', '--source']),
        (lindenmoor.numbers, ('1,3,99',), {}, ['numbers', '1,3,99']),
        (lindenmoor.numbers, ([2, 1],), {}, ['numbers', '2,1']),
        (lindenmoor.between, ('in', 'n'), {}, ['between', 'in', 'n']),
        (lindenmoor.between, ('in', 'n'), {'keep_duplicates': True, 'source_names': True},
         ['between', 'in', 'n', '--keep-duplicates', '--source']),
        (lindenmoor.text_sets, (['rain', 'quotes'],), {}, ['sets', '--set', 'rain', '--set', 'quotes']),
        (lindenmoor.text_sets, (['RAIN'],), {'paragraphs': True, 'case_sensitive': True},
         ['sets', '--set', 'RAIN', '--paragraph', '-s']),
        (lindenmoor.lines, (), {'include': ['all']}, ['lines', '--include', 'all']),
    ]
    for function, texts, options, command in cases:
        expected = cli(*command, '--json', *paths)
        assert expected.returncode == 0, (command, expected.stderr)
        got = serialised(function(*texts, paths, **options))
        assert got == expected.stdout, command
    # A folder is scanned as the command line scans it.
    folder = documents['docx'].parent
    assert serialised(lindenmoor.lines(folder)) == cli('lines', '--json', folder).stdout


def test_a_document_that_cannot_be_read_is_raised_skipped_or_yielded(documents, tmp_path):
    damaged = tmp_path / 'damaged.docx'
    damaged.write_bytes(docx(PARAGRAPHS)[:300])
    missing = tmp_path / 'missing.docx'
    with pytest.raises(lindenmoor.DocumentError) as raised:
        lindenmoor.read(missing)
    assert (raised.value.path, raised.value.reason) == (str(missing), 'The file does not exist')
    with pytest.raises(lindenmoor.DocumentError) as raised:
        lindenmoor.read(b'PK\x03\x04 not much of a zip')
    assert raised.value.path is None
    reasons = {json.loads(line)['path']: json.loads(line)['error']
               for line in cli('lines', '--json', damaged, missing).stderr.splitlines()}
    sources = [documents['docx'], damaged, missing, documents['rtf']]
    records = list(lindenmoor.lines(sources, errors='yield'))
    errors = [r for r in records if isinstance(r, lindenmoor.DocumentError)]
    assert [(e.path, e.reason) for e in errors] == [(p, reasons[p]) for p in (str(damaged), str(missing))]
    # Whole after a trip through pickle, as from a worker process.
    copy = pickle.loads(pickle.dumps(errors[0]))
    assert (type(copy), copy.path, copy.reason, str(copy)) == (
        lindenmoor.DocumentError, errors[0].path, errors[0].reason, str(errors[0]))
    assert records.index(errors[0]) == len(PARAGRAPHS)  # in its place among the records
    assert list(lindenmoor.lines(sources, errors='skip')) == [r for r in records if r not in errors]
    iterator = lindenmoor.lines(sources)
    with pytest.raises(lindenmoor.DocumentError):
        for _ in iterator:
            pass
    read = list(lindenmoor.read_many(sources + [b'PK\x03\x04 no'], jobs=2))
    assert [source for source, _ in read] == sources + [b'PK\x03\x04 no']
    assert [type(d).__name__ for _, d in read] == ['Document', 'DocumentError', 'DocumentError',
                                                   'Document', 'DocumentError']
    assert read[3][1].text == lindenmoor.read(documents['rtf']).text


def test_bad_arguments_are_value_errors_before_any_document_is_read(documents):
    for call in (lambda: lindenmoor.containing('inv(', documents['docx'], regex=True),
                 lambda: lindenmoor.numbers('1,x', documents['docx']),
                 lambda: lindenmoor.between('', 'x', documents['docx']),
                 lambda: lindenmoor.text_sets([], documents['docx']),
                 lambda: lindenmoor.lines(documents['docx'], include=['everything']),
                 lambda: lindenmoor.lines(documents['docx'], jobs=0),
                 lambda: lindenmoor.read(documents['docx'], include='nothing')):
        with pytest.raises(ValueError):
            call()
    with pytest.raises(TypeError):
        lindenmoor.read(12)
    with pytest.raises(TypeError):
        lindenmoor.read(io.StringIO('text'))


def test_jobs_change_nothing_but_the_time(documents, tmp_path):
    for i in range(40):
        (tmp_path / f'd{i:02}.docx').write_bytes(docx([f'document {i} line {j}' for j in range(50)]))
    one = list(lindenmoor.lines(tmp_path, jobs=1))
    assert len(one) == 40 * 50
    assert list(lindenmoor.lines(tmp_path, jobs=4)) == one == list(lindenmoor.lines(tmp_path))
    texts = [d.text for _, d in lindenmoor.read_many(tmp_path, jobs=3)]
    assert texts == [lindenmoor.read(tmp_path / f'd{i:02}.docx').text for i in range(40)]
    # An iteration given up early stops the run.
    iterator = lindenmoor.lines(tmp_path)
    assert next(iterator)['text'] == 'document 0 line 0'
    del iterator


def test_other_python_threads_run_while_a_document_is_read(tmp_path):
    large = tmp_path / 'large.docx'
    large.write_bytes(docx([f'paragraph {i} ' + 'word ' * 40 for i in range(120_000)]))
    ticks = []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.001)
    counter = threading.Thread(target=count)
    counter.start()
    try:
        time.sleep(0.01)
        start = time.perf_counter()
        document = lindenmoor.read(large)
        end = time.perf_counter()
        paragraphs = sum(1 for _ in lindenmoor.lines(large))
    finally:
        done.set()
        counter.join()
    assert len(document.paragraphs) == paragraphs == 120_000
    assert end - start > 0.05  # long enough to tell
    assert sum(1 for tick in ticks if start < tick < end) >= 10
