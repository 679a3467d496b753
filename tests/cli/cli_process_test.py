#!/usr/bin/env python3
"""lindenmoor-cli as scripts meet it: run as a process, in pipes, onto full disks, with its
output parsed back by JSON and CSV readers.

Usage: cli_process_test.py PATH-TO-lindenmoor-cli
"""

import atexit
import base64
import csv
import io
import json
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'hostile'))
import hostile_files  # noqa: E402

CLI = None
# A sanitizer build (--no-bounds): its shadow memory outgrows any address-space limit, and its
# leak check at exit needs a thread of its own. Read here, before the tests that skip on it.
UNBOUNDED = '--no-bounds' in sys.argv

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
PACKAGE_RELATIONSHIPS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/officeDocument" Target="word/document.xml"/></Relationships>')


def escape(text):
    return (text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')
            .replace('\n', '&#10;'))


def write_docx(path, paragraphs):
    """A .docx of the given paragraphs, one run each, spaces kept."""
    body = ''.join('<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>' % escape(p)
                   for p in paragraphs)
    document = ('<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.'
                'openxmlformats.org/wordprocessingml/2006/main"><w:body>%s</w:body></w:document>'
                % body)
    with zipfile.ZipFile(path, 'w') as package:
        package.writestr('[Content_Types].xml', CONTENT_TYPES)
        package.writestr('_rels/.rels', PACKAGE_RELATIONSHIPS)
        package.writestr('word/document.xml', document)


def run(*arguments, stdin=None, stdout=subprocess.PIPE, **options):
    return subprocess.run([CLI, *arguments], input=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          **options)


def rtf(text):
    return ('{\\rtf1\\ansi %s\\par}' % text).encode()


def default_signals():
    """In the child: the signals tested end it as they would a shell's command (nohup or a
    test runner may have them ignored)."""
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


class Waiting:
    """A run reading its one document from standard input, held open until given."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([CLI, *arguments], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        preexec_fn=default_signals)

    def give(self, document):
        self.process.stdin.write(document)
        self.process.stdin.close()

    def finish(self):
        """The status and standard error, once the run has ended (its output is small): given
        its document, or ended by a signal while it waits for it."""
        errors = self.process.stderr.read().decode()
        status = self.process.wait(timeout=60)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()
        return status, errors


def new_files_beside(path):
    """The run's files being written: path, a dot and six letters."""
    folder, name = os.path.split(path)
    return sorted(entry for entry in os.listdir(folder)
                  if entry.startswith(name + '.') and len(entry) == len(name) + 7)


def wait_for_new_files(path, count=1):
    """Until count runs have made their new file beside path: each has then passed its checks
    and waits for its document. A name must still be there a while after it is first seen: the
    check of the destination before reading makes a file of the same kind and removes it at
    once."""
    deadline = time.monotonic() + 60
    lasting = set()
    while len(lasting) < count:
        if time.monotonic() > deadline:
            raise AssertionError('no new file beside ' + path)
        seen = set(new_files_beside(path))
        time.sleep(0.05)
        lasting = seen & set(new_files_beside(path))


class CliProcess(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.tricky = os.path.join(self.root, 'tricky.docx')
        write_docx(self.tricky, [
            'plain line', 'with, a comma', 'with "quotes"', 'a\nline feed inside',
            '=SUM(A1:A3)', '+1 more', '-minus', '@home', '\ttab first',
            'Straße ÉTÉ 中文 \U0001F600', 'START one', 'two END'])

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.root, name)

    def test_a_full_disk_is_one_error_line_and_status_one(self):
        with open('/dev/full', 'wb') as full:
            result = run('lines', self.tricky, stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode().count('\n'), 1, result.stderr)
        self.assertIn('No space left on device', result.stderr.decode())
        with open('/dev/full', 'wb') as full:
            self.assertEqual(run('--help', stdout=full).returncode, 1)
            self.assertEqual(run('text', self.tricky, stdout=full).returncode, 1)

    def test_a_closed_pipe_ends_quietly(self):
        # Many results, so that the writer meets the closed pipe.
        big = self.path('big.docx')
        write_docx(big, ['line number %d of a long document' % i for i in range(200000)])
        for ignore_sigpipe in (False, True):
            reader = subprocess.Popen(['head', '-n', '1'], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL)
            writer = subprocess.Popen(
                [CLI, 'lines', big], stdout=reader.stdin, stderr=subprocess.PIPE,
                preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
                if ignore_sigpipe else None)
            reader.stdin.close()
            _, errors = writer.communicate(timeout=60)
            reader.wait(timeout=60)
            self.assertEqual(errors, b'', ignore_sigpipe)
            self.assertIn(writer.returncode, (0, -signal.SIGPIPE), ignore_sigpipe)

    def test_a_dash_is_standard_input_and_output(self):
        with open(self.tricky, 'rb') as document:
            data = document.read()
        read = run('lines', '-', stdin=data)
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertEqual(read.stdout, run('lines', self.tricky).stdout)
        self.assertEqual(run('text', '-', stdin=data).stdout, run('text', self.tricky).stdout)
        sourced = run('containing', 'plain', '--source', '-', stdin=data)
        self.assertEqual(sourced.stdout, b'-, plain line\n')

        text_file = run('lines', self.tricky, '-o', '-')
        self.assertTrue(text_file.stdout.startswith(b'plain line\r\nwith, a comma\r\n'))
        comma = run('containing', 'with', self.tricky, '--comma', '-')
        self.assertEqual(comma.stdout, b'with, a comma,with "quotes"')
        self.assertEqual(run('lines', self.tricky, '-o', '-', '--comma', '-').returncode, 2)

    def test_destinations_are_checked_before_any_document_is_read(self):
        missing_document = self.path('missing.docx')
        for destination in (self.path('no such folder/out.txt'), self.root):
            for option in ('-o', '--comma', '--csv'):
                result = run('lines', missing_document, option, destination)
                self.assertEqual(result.returncode, 2, (option, destination))
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn('cannot write ' + destination, lines[0])
        existing = self.path('existing.txt')
        with open(existing, 'w') as file:
            file.write('kept')
        result = run('lines', self.tricky, '-o', existing)
        self.assertEqual(result.returncode, 2)
        with open(existing) as file:
            self.assertEqual(file.read(), 'kept')

    def test_a_file_made_during_the_run_is_left_as_it_is(self):
        target = self.path('out.txt')
        waiting = Waiting('lines', '-', '-o', target)
        wait_for_new_files(target)
        with open(target, 'w') as file:
            file.write('precious')
        waiting.give(rtf('ours'))
        status, errors = waiting.finish()
        self.assertEqual(status, 2)
        self.assertEqual(errors, 'lindenmoor-cli: %s exists; add --force to replace it (it was '
                                 'made during the run; the results were not written)\n' % target)
        with open(target) as file:
            self.assertEqual(file.read(), 'precious')
        self.assertEqual(new_files_beside(target), [])

        # With --force, the file of that name is replaced whoever made it.
        waiting = Waiting('lines', '-', '-o', target, '--force')
        wait_for_new_files(target)
        with open(target, 'w') as file:
            file.write('made meanwhile')
        waiting.give(rtf('ours'))
        self.assertEqual(waiting.finish()[0], 0)
        with open(target, 'rb') as file:
            self.assertEqual(file.read(), b'ours\r\n')

    def test_of_runs_writing_one_new_file_exactly_one_wins(self):
        target = self.path('out.txt')
        runs = [Waiting('lines', '-', '-o', target) for _ in range(4)]
        wait_for_new_files(target, 4)
        for number, waiting in enumerate(runs):
            waiting.give(rtf('run %d' % number))
        statuses = [waiting.finish()[0] for waiting in runs]
        self.assertEqual(sorted(statuses), [0, 2, 2, 2])
        with open(target, 'rb') as file:
            self.assertEqual(file.read(), b'run %d\r\n' % statuses.index(0))
        self.assertEqual(new_files_beside(target), [])

    def test_a_signal_leaves_the_old_files_and_nothing_beside_them(self):
        text, table = self.path('out.txt'), self.path('out.csv')
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for target in (text, table):
                with open(target, 'w') as file:
                    file.write('old')
            waiting = Waiting('lines', '-', '-o', text, '--csv', table, '--force')
            wait_for_new_files(text)
            wait_for_new_files(table)
            waiting.process.send_signal(number)
            status, errors = waiting.finish()
            self.assertEqual((status, errors), (-number, ''), number)
            for target in (text, table):
                with open(target) as file:
                    self.assertEqual(file.read(), 'old', number)
            self.assertEqual(sorted(os.listdir(self.root)), ['out.csv', 'out.txt', 'tricky.docx'],
                             number)

    def test_force_keeps_the_files_mode_owner_and_group(self):
        target = self.path('out.txt')
        with open(target, 'w') as file:
            file.write('old')
        os.chmod(target, 0o604)
        self.assertEqual(run('lines', self.tricky, '-o', target, '--force').returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o604)
        if os.geteuid() != 0:
            self.skipTest('the files of another group and owner are made by the superuser')

        # A user's own file of a group the user is not in, and another user's file, in a
        # folder where the user may make files.
        def as_nobody():
            os.setgroups([])
            os.setgid(65534)
            os.setuid(65534)
        os.chmod(self.root, 0o755)
        shared = self.path('shared')
        os.mkdir(shared)
        os.chmod(shared, 0o777)
        try:
            run('--version', preexec_fn=as_nobody)
        except PermissionError:
            self.skipTest('the program cannot be run by another user from where it was built')
        mine, theirs = os.path.join(shared, 'mine.txt'), os.path.join(shared, 'theirs.txt')
        for path, owner in ((mine, 65534), (theirs, 0)):
            with open(path, 'w') as file:
                file.write('old')
            os.chown(path, owner, 0)
            os.chmod(path, 0o640 if owner else 0o644)
        result = run('lines', self.tricky, '-o', mine, '--force', preexec_fn=as_nobody)
        self.assertEqual(result.returncode, 0, result.stderr)
        info = os.stat(mine)
        self.assertEqual((info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode)), (65534, 0, 0o640))
        with open(mine, 'rb') as file:
            self.assertTrue(file.read().startswith(b'plain line\r\n'))

        result = run('lines', self.tricky, '-o', theirs, '--force', preexec_fn=as_nobody)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(), 'lindenmoor-cli: cannot write %s: a new file '
                         'could not be given its owner, group and mode, and the file itself '
                         'cannot be written (Permission denied)\n' % theirs)
        with open(theirs) as file:
            self.assertEqual(file.read(), 'old')
        self.assertEqual(sorted(os.listdir(shared)), ['mine.txt', 'theirs.txt'])

    def test_scans_leave_lock_files_out_and_take_every_format(self):
        os.mkdir(self.path('scan'))
        for name in ('report.docx', '~$report.docx', '.~lock.report.docx#', 'b.docx'):
            write_docx(self.path('scan/' + name), [name])
        with open(self.path('scan/letter.rtf'), 'w') as rtf:
            rtf.write('{\\rtf1\\ansi letter.rtf\\par}')
        with open(self.path('scan/notes.txt'), 'w') as text:
            text.write('notes.txt\n')
        with zipfile.ZipFile(self.path('scan/minutes.odt'), 'w') as odt:
            odt.writestr('mimetype', 'application/vnd.oasis.opendocument.text')
            odt.writestr('content.xml',
                         '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:'
                         'xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:'
                         'text:1.0"><office:body><office:text><text:p>minutes.odt</text:p>'
                         '</office:text></office:body></office:document-content>')
        result = run('lines', self.path('scan'))
        self.assertEqual(result.stdout.decode().splitlines(),
                         ['b.docx', 'letter.rtf', 'minutes.odt', 'report.docx'])
        for spelling in ('rtf', '.rtf', '*.rtf', 'RTF'):
            self.assertEqual(run('lines', '--ext', spelling, self.path('scan')).stdout,
                             b'letter.rtf\n', spelling)
        self.assertEqual(run('lines', '--ext', 'txt', self.path('scan')).stdout, b'notes.txt\n')

    def test_a_file_of_no_bytes_is_an_empty_document(self):
        open(self.path('empty.docx'), 'wb').close()
        write_docx(self.path('saved empty.docx'), [])
        for command in (['lines'], ['layout'], ['containing', '']):
            result = run(*command, self.path('empty.docx'), self.tricky)
            self.assertEqual((result.returncode, result.stderr), (0, b''), command)
            self.assertEqual(result.stdout,
                             run(*command, self.path('saved empty.docx'), self.tricky).stdout,
                             command)

    def test_names_that_are_not_utf8_are_written_as_given_and_json_keeps_their_bytes(self):
        os.mkdir(self.path('latin1'))
        name = os.fsencode(self.path('latin1')) + b'/caf\xe9.docx'
        write_docx(os.fsdecode(name), ['from Latin-1'])
        self.assertEqual(run('lines', self.path('latin1')).stdout, b'from Latin-1\n')
        self.assertEqual(run('lines', '--source', self.path('latin1')).stdout,
                         name + b', from Latin-1\n')
        self.assertEqual(run('lines', '-l', self.path('latin1')).stdout, name + b'\n')
        result = json.loads(run('lines', '--json', self.path('latin1')).stdout)
        self.assertEqual(result['path'], self.path('latin1/caf\ufffd.docx'))
        self.assertEqual(base64.b64decode(result['path_bytes']), name)
        self.assertNotIn('path_bytes', json.loads(run('lines', '--json', self.tricky).stdout
                                                  .splitlines()[0]))
        unreadable = json.loads(run('lines', '--json', name + b'.missing').stderr)
        self.assertEqual(base64.b64decode(unreadable['path_bytes']), name + b'.missing')
        # The spreadsheet's file is UTF-8 but for the name, which is the one the file has.
        table = run('lines', '--csv', '-', self.path('latin1')).stdout
        self.assertEqual(table.splitlines()[1], name + b',1,from Latin-1')

    def test_names_from_a_nul_separated_list_are_opened_again_from_their_bytes(self):
        folder = os.fsencode(self.path('names'))
        os.mkdir(folder)
        names = [folder + b'/two\nlines.docx', folder + b'/caf\xe9.docx', folder + b'/plain.docx']
        for i, name in enumerate(names):
            write_docx(os.fsdecode(name), ['document %d' % i])
        listed = b''.join(name + b'\0' for name in names)
        result = run('lines', '--json', '-0', '--files-from', '-', stdin=listed)
        self.assertEqual(result.returncode, 0, result.stderr)
        records = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual([r['text'] for r in records], ['document 0', 'document 1', 'document 2'])
        for record, name in zip(records, names):
            opened = base64.b64decode(record['path_bytes']) if 'path_bytes' in record \
                else os.fsencode(record['path'])
            self.assertEqual(opened, name)
            again = run('lines', '--json', opened)
            self.assertEqual(json.loads(again.stdout)['text'], record['text'])
        self.assertNotIn('path_bytes', records[0])  # a newline is UTF-8 and escaped in JSON
        self.assertIn('path_bytes', records[1])
        # Plain results end with NUL, so that a name holding a newline comes out whole.
        plain = run('lines', '--source', '-0', '--files-from', '-', stdin=listed).stdout
        self.assertEqual(plain.split(b'\0')[:-1],
                         [name + b', document %d' % i for i, name in enumerate(names)])
        lines = run('lines', '--files-from', '-', stdin=b'\n'.join(names[1:]) + b'\n')
        self.assertEqual(lines.stdout, b'document 1\ndocument 2\n')

    def test_properties_are_lines_or_objects_for_each_document(self):
        budget = self.path('budget.rtf')
        with open(budget, 'wb') as document:
            document.write(b'{\\rtf1\\ansi{\\info{\\title Budget: 2024}{\\author Ann\\\'e9}'
                           b'{\\creatim\\yr2024\\mo3\\dy1\\hr9\\min30}\\nofpages3}body\\par}')
        self.assertEqual(run('properties', budget).stdout,
                         'title: Budget: 2024\nauthor: Ann\xe9\ncreated: 2024-03-01T09:30:00\n'
                         'pages: 3\n'.encode())
        # Several documents: each line after its path; the .docx stores none.
        both = run('properties', budget, self.tricky, '--exclude', 'x')
        self.assertEqual(both.returncode, 0, both.stderr)
        self.assertEqual(both.stdout.splitlines()[0], budget.encode() + b':title: Budget: 2024')
        self.assertEqual(len(both.stdout.splitlines()), 4)
        self.assertEqual(run('properties', '-0', budget, self.tricky).stdout.split(b'\0')[0],
                         budget.encode())
        records = [json.loads(line) for line in run('properties', '--json', self.tricky, budget)
                   .stdout.splitlines()]
        self.assertEqual(records, [{'path': self.tricky, 'index': 1},
                                   {'path': budget, 'index': 2, 'title': 'Budget: 2024',
                                    'author': 'Ann\xe9', 'created': '2024-03-01T09:30:00',
                                    'pages': 3}])
        with open(budget, 'rb') as document:
            self.assertEqual(run('properties', '-', stdin=document.read()).stdout.splitlines()[0],
                             b'title: Budget: 2024')
        # A document that cannot be read is named; the others are written.
        missing = run('properties', budget, self.path('missing.docx'))
        self.assertEqual((missing.returncode, len(missing.stdout.splitlines())), (1, 4))
        self.assertIn(b'missing.docx: The file does not exist', missing.stderr)
        self.assertEqual(run('properties', self.path('empty-folder-that-is-not')).returncode, 1)
        wrong = run('properties', '-o', self.path('out.txt'), budget)
        self.assertEqual((wrong.returncode, wrong.stderr.count(b'\n')), (2, 2))
        with open('/dev/full', 'wb') as full:
            result = run('properties', budget, stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b'No space left on device', result.stderr)

    def test_link_targets_follow_their_text_and_go_with_include(self):
        page = self.path('links.rtf')
        with open(page, 'wb') as document:
            document.write(b'{\\rtf1\\ansi Go {\\field{\\*\\fldinst HYPERLINK "http://x.org/"}'
                           b'{\\fldrslt there}}.\\par}')
        self.assertEqual(run('lines', page).stdout, b'Go there.\n')
        for arguments in (['--link-targets'], ['--link-targets', '--include', 'all'],
                          ['--include', 'all', '--link-targets']):
            self.assertEqual(run('lines', *arguments, page).stdout, b'Go there <http://x.org/>.\n')
        self.assertEqual(run('text', '--link-targets', page).stdout,
                         b'Go there <http://x.org/>.\r')
        listed = self.path('list.html')
        with open(listed, 'wb') as document:
            document.write(b'<ol><li>one</li><li>two</li></ol>')
        self.assertEqual(run('lines', '--list-labels', '--link-targets', listed).stdout,
                         b'1.\tone\n2.\ttwo\n')

    def test_tracked_changes_in_each_view_and_a_wrong_view_refused(self):
        draft = self.path('draft.rtf')
        with open(draft, 'wb') as document:
            document.write(b'{\\rtf1\\ansi Pay {\\deleted 10}{\\revised 12} days.\\par}')
        self.assertEqual(run('lines', draft).stdout, b'Pay 12 days.\n')
        self.assertEqual(run('lines', '--changes', 'final', draft).stdout, b'Pay 12 days.\n')
        self.assertEqual(run('lines', '--changes=original', draft).stdout, b'Pay 10 days.\n')
        self.assertEqual(run('containing', '[-', '--changes', 'marked', draft).stdout,
                         b'Pay [-10-][+12+] days.\n')
        for wrong in (['--changes'], ['--changes', 'accepted'], ['--changes', 'marked',
                                                               '--changes', 'final']):
            result = run('lines', *wrong, draft)
            self.assertEqual((result.returncode, result.stderr.count(b'\n')), (2, 2), wrong)

    def test_details_tell_each_results_part_and_who_wrote_a_comment(self):
        noted = self.path('noted.rtf')
        with open(noted, 'wb') as document:
            document.write(b'{\\rtf1\\ansi Main{\\*\\atnauthor Ann}\\chatn{\\*\\annotation '
                           b'Why?\\par So}\\par}')
        result = run('lines', '--include', 'comments', '--json', '--details', noted)
        records = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual([(r['text'], r['part'], r.get('author')) for r in records],
                         [('Main\u0005', 'main', None), ('Why?', 'comment', 'Ann'),
                          ('So', 'comment', 'Ann')])
        self.assertNotIn(b'"part"', run('lines', '--json', noted).stdout)
        # Wrong: a line and "Try", or with --json one object.
        for wrong, lines in ((['--details'], 2), (['--details', '-c', '--json'], 1),
                             (['--details', '-o', 'x.txt'], 2)):
            result = run('lines', *wrong, noted)
            self.assertEqual((result.returncode, result.stderr.count(b'\n')), (2, lines), wrong)

    def test_statuses_say_whether_anything_was_found(self):
        missing = self.path('missing.docx')
        for options, found, none, trouble, trouble_found in (
                (['-q'], 0, 1, 2, 0), (['--status-found'], 0, 1, 2, 2), ([], 0, 0, 1, 1)):
            self.assertEqual(run('containing', *options, 'comma', self.tricky).returncode, found)
            self.assertEqual(run('containing', *options, 'zzzz', self.tricky).returncode, none)
            self.assertEqual(run('containing', *options, 'zzzz', missing).returncode, trouble)
            self.assertEqual(run('containing', 'comma', *options, missing, self.tricky)
                             .returncode, trouble_found, options)
        self.assertEqual(run('-q', 'containing', 'comma', self.tricky).stdout, b'')
        self.assertEqual(run('lines', '--status-found', '-c', self.tricky).returncode, 0)

    def test_counts_paths_limits_case_and_whole_words(self):
        second = self.path('second.docx')
        write_docx(second, ['Rain', 'rain and rain', 'training', 'RAIN_gauge', 'no'])
        both = (self.tricky, second)
        self.assertEqual(run('containing', '-c', 'rain', *both).stdout,
                         b'%s:0\n%s:4\n' % (os.fsencode(self.tricky), os.fsencode(second)))
        self.assertEqual(run('containing', '-c', 'rain', second).stdout, b'4\n')
        self.assertEqual(run('containing', '-c', '--source', 'rain', second).stdout,
                         os.fsencode(second) + b':4\n')
        self.assertEqual([json.loads(line) for line in
                          run('containing', 'rain', *both, '-c', '--json').stdout.splitlines()],
                         [{'path': self.tricky, 'index': 1, 'count': 0},
                          {'path': second, 'index': 2, 'count': 4}])
        self.assertEqual(run('lines', '-l', *both, '-0').stdout,
                         os.fsencode(self.tricky) + b'\0' + os.fsencode(second) + b'\0')
        self.assertEqual(run('-l', 'containing', 'rain', *both).stdout, os.fsencode(second) + b'\n')
        self.assertEqual(run('lines', '-m', '2', *both).stdout,
                         b'plain line\nwith, a comma\nRain\nrain and rain\n')
        self.assertEqual(run('lines', '-cm2', *both).stdout.count(b':2\n'), 2)
        self.assertEqual(run('containing', '-s', 'rain', second).stdout,
                         b'rain and rain\ntraining\n')
        self.assertEqual(run('containing', '-w', 'rain', second).stdout, b'Rain\nrain and rain\n')
        self.assertEqual(run('containing', '-sw', 'Rain', second).stdout, b'Rain\n')
        self.assertEqual(run('containing', '-swi', 'Rain', second).stdout,
                         b'Rain\nrain and rain\n')
        self.assertEqual(run('not-containing', '-w', '--regex', r'rain|\d', second).stdout,
                         b'training\nRAIN_gauge\nno\n')
        self.assertEqual(run('sets', '--set', 'RAIN', '-s', second).stdout, b'RAIN_gauge\n')
        self.assertEqual(run('between', '-w', '--start', 'rain', '--end', 'rain', second)
                         .stdout, b' \n and \n')  # the first ends at the paragraph's CR
        for wrong in (['lines', '-c', '-l', second], ['lines', '-s', second],
                      ['numbers', '1', '-w', second], ['lines', '-m', 'x', second],
                      ['lines', '-c', '-o', self.path('out.txt'), second], ['text', '-c', second]):
            result = run(*wrong)
            self.assertEqual((result.returncode, len(result.stderr.splitlines())), (2, 2), wrong)

    def test_globs_and_excludes_choose_files_below_each_folder(self):
        for name in ('a.docx', 'a.tmp.docx', 'sub/b.docx', 'sub/drafts/c.docx', 'old/d.docx',
                     'old/deep/e.docx', 'x/old/f.docx'):
            os.makedirs(os.path.dirname(self.path('tree/' + name)), exist_ok=True)
            write_docx(self.path('tree/' + name), [name])
        tree = self.path('tree')

        def taken(*options):
            return run('lines', *options, tree).stdout.decode().splitlines()
        self.assertEqual(len(taken()), 7)
        self.assertEqual(taken('--exclude', 'drafts', '--exclude', '*.tmp.docx', '--exclude',
                               'old/'),
                         ['a.docx', 'sub/b.docx'])
        self.assertEqual(taken('--glob', 'old/**'), ['old/d.docx', 'old/deep/e.docx'])
        self.assertEqual(taken('--glob', '**/old/*.docx'), ['old/d.docx', 'x/old/f.docx'])
        self.assertEqual(taken('--glob', '[ab].docx', '--glob', 'b*'), ['a.docx', 'sub/b.docx'])
        self.assertEqual(taken('--glob', 'A.docx'), [])  # case counts
        # Paths named, not found in a folder, are read whatever the patterns say.
        self.assertEqual(run('lines', '--exclude', '*', self.tricky).stdout,
                         run('lines', self.tricky).stdout)
        refused = run('lines', '--glob', 'a[', tree)
        self.assertEqual(refused.returncode, 2)
        self.assertIn(b'not closed', refused.stderr)

    def test_the_locale_encoding_is_that_of_search_texts_and_output(self):
        latin1 = dict(os.environ, LC_ALL='de_DE.ISO-8859-1')
        typed = 'straße'.encode('latin-1')  # as a terminal in that locale sends it
        plain = run('containing', typed, self.tricky, env=latin1)
        self.assertEqual(plain.stdout, 'Straße ÉTÉ ?? ?\n'.encode('latin-1'))
        self.assertEqual(run('containing', typed, self.tricky, '-o', '-', env=latin1).stdout,
                         'Straße ÉTÉ ?? ?\r\n'.encode('latin-1'))
        utf8 = json.loads(run('containing', typed, self.tricky, '--json', env=latin1).stdout)
        self.assertEqual(utf8['text'], 'Straße ÉTÉ 中文 \U0001F600')
        between = run('between', 'STRA'.encode(), 'É'.encode('latin-1') + b'T',
                      self.tricky, '--json', env=latin1)
        self.assertEqual(json.loads(between.stdout)['text'], 'ße ')
        self.assertEqual(run('sets', '--set', 'été'.encode('latin-1'), self.tricky,
                             env=latin1).stdout, 'Straße ÉTÉ ?? ?\n'.encode('latin-1'))
        for name in ('C', 'C.UTF-8', 'en_GB.UTF-8'):
            self.assertEqual(run('containing', 'straße', self.tricky,
                                 env=dict(os.environ, LC_ALL=name)).stdout,
                             'Straße ÉTÉ 中文 \U0001F600\n'.encode())

    def test_exit_statuses(self):
        self.assertEqual(run('lines', self.tricky).returncode, 0)
        self.assertEqual(run('lines', self.tricky, self.path('missing.docx')).returncode, 1)
        self.assertEqual(run('lines').returncode, 2)
        self.assertEqual(run('frobnicate', self.tricky).returncode, 2)
        self.assertEqual(run('numbers', '1,x', self.tricky).returncode, 2)
        self.assertEqual(run('lines', '--ext', 'none', self.root).returncode, 2)
        self.assertEqual(run('text', self.root).returncode, 2)
        self.assertEqual(run('lines', '-', '-', stdin=b'').returncode, 2)
        version = run('--version')
        self.assertEqual(version.returncode, 0)
        self.assertRegex(version.stdout.decode().splitlines()[0], r'^lindenmoor-cli \d+\.\d+\.\d+$')

    def test_json_lines_parse_back_to_the_plain_results(self):
        plain = run('lines', self.tricky).stdout.decode().split('\n')[:-1]
        result = run('lines', self.tricky, '--json')
        self.assertEqual(result.returncode, 0)
        objects = [json.loads(line) for line in result.stdout.decode().splitlines()]
        self.assertEqual([o['text'].replace('\r', ' ') for o in objects if '\n' not in o['text']],
                         [p for p in plain if p != 'a' and p != 'line feed inside'])
        self.assertEqual(objects[0], {'path': self.tricky, 'index': 1, 'text': 'plain line',
                                      'number': 1})
        self.assertEqual(objects[9]['text'], 'Straße ÉTÉ 中文 \U0001F600')
        between = [json.loads(line) for line in
                   run('between', 'start', 'end', self.tricky, '--json').stdout.splitlines()]
        self.assertEqual(between, [{'path': self.tricky, 'index': 1, 'text': ' one\rtwo '}])
        unreadable = run('lines', self.path('missing.docx'), self.tricky, '--json')
        self.assertEqual(unreadable.returncode, 1)
        self.assertEqual(json.loads(unreadable.stderr),
                         {'path': self.path('missing.docx'), 'error': 'The file does not exist'})

    def test_runs_sharing_one_pipe_or_file_write_whole_records(self):
        # 200 documents of lines up to 3.5 kB, read by four runs at once into one pipe, and
        # into one file, as xargs -P gives them out: every line parses, and together they
        # are one run's lines.
        folder = self.path('many')
        os.mkdir(folder)
        for i in range(200):
            write_docx(os.path.join(folder, 'd%03d.docx' % i),
                       ['%d %s' % (i, 'word ' * (j * 37 % 700)) for j in range(40)])
        names = b''.join(os.path.join(folder, name).encode() + b'\0'
                         for name in sorted(os.listdir(folder)))
        shards = ['xargs', '-0', '-n', '25', '-P', '4', CLI, 'lines', '--json', '--jobs', '1']
        alone = [json.loads(line) for line in
                 run('lines', '--json', '--jobs', '1', folder).stdout.decode().splitlines()]

        def key(record):  # the place in the run is each run's own
            return (record['path'], record['number'], record['text'])
        into_pipe = subprocess.run(shards, input=names, stdout=subprocess.PIPE, check=True).stdout
        with open(self.path('all.jsonl'), 'wb') as file:
            subprocess.run(shards, input=names, stdout=file, check=True)
        with open(self.path('all.jsonl'), 'rb') as file:
            into_file = file.read()
        for shared in (into_pipe, into_file):
            parsed = [json.loads(line) for line in shared.decode('utf-8').splitlines()]
            self.assertEqual(len(parsed), 200 * 40)
            self.assertEqual(sorted(map(key, parsed)), sorted(map(key, alone)))

    def test_csv_parses_back_with_every_field_whole(self):
        target = self.path('results.csv')
        self.assertEqual(run('lines', self.tricky, '--csv', target).returncode, 0)
        with open(target, 'rb') as file:
            data = file.read()
        self.assertTrue(data.startswith(b'\xef\xbb\xbfpath,number,text\r\n'))
        rows = list(csv.reader(io.StringIO(data.decode('utf-8-sig'), newline='')))
        self.assertEqual(rows[0], ['path', 'number', 'text'])
        texts = [row[2] for row in rows[1:]]
        # The line feed written into a text element reads as a space.
        self.assertEqual(texts, [
            'plain line', 'with, a comma', 'with "quotes"', 'a line feed inside',
            "'=SUM(A1:A3)", "'+1 more", "'-minus", "'@home", "'\ttab first",
            'Straße ÉTÉ 中文 \U0001F600', 'START one', 'two END'])
        self.assertEqual({row[0] for row in rows[1:]}, {self.tricky})
        self.assertEqual([row[1] for row in rows[1:4]], ['1', '2', '3'])
        between = list(csv.reader(io.StringIO(
            run('between', 'start', 'end', self.tricky, '--csv', '-').stdout.decode('utf-8-sig'),
            newline='')))
        self.assertEqual(between[1], [self.tricky, '', ' one\rtwo '])

    def test_a_document_past_the_longest_path_is_scanned_and_read(self):
        # Made a folder at a time: the system takes no path this long whole.
        names = ['%02d' % level + 'd' * 198 for level in range(25)]
        folder = os.open(self.root, os.O_RDONLY | os.O_DIRECTORY)
        for name in names:
            os.mkdir(name, dir_fd=folder)
            inner = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=folder)
            os.close(folder)
            folder = inner
        document = os.open('deep.docx', os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=folder)
        os.close(folder)
        with os.fdopen(document, 'wb') as file:
            write_docx(file, ['found deep'])
        deep = os.path.join(self.root, *names, 'deep.docx')
        self.assertGreater(len(deep), 5000)
        result = run('lines', '--json', self.root)
        self.assertEqual((result.returncode, result.stderr), (0, b''))
        self.assertEqual([json.loads(line) for line in result.stdout.splitlines()][-1],
                         {'path': deep, 'index': 2, 'text': 'found deep', 'number': 1})

    def test_a_folder_that_cannot_be_read_is_named_and_fails_the_run(self):
        # Permissions do not bind the superuser: the program then runs as nobody.
        as_user = {'user': 65534} if os.geteuid() == 0 else {}
        os.chmod(self.root, 0o755)
        os.mkdir(self.path('scan'))
        write_docx(self.path('scan/open.docx'), ['still read'])
        os.mkdir(self.path('scan/locked'))
        write_docx(self.path('scan/locked/hidden.docx'), ['never read'])
        os.symlink(self.path('scan/locked'), self.path('scan/the link to it'))
        os.chmod(self.path('scan/locked'), 0)
        try:
            result = run('lines', self.path('scan'), **as_user)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, b'still read\n')
            self.assertEqual(result.stderr.decode().splitlines(), [
                'lindenmoor-cli: %s: The folder could not be read and was skipped'
                % self.path('scan/locked')])
            self.assertEqual(json.loads(run('lines', '--json', self.path('scan'), **as_user).stderr),
                             {'path': self.path('scan/locked'),
                              'error': 'The folder could not be read and was skipped'})
            alone = run('lines', self.path('scan/locked'), **as_user)
            self.assertEqual(alone.returncode, 1)
            self.assertEqual(alone.stderr.decode().count('\n'), 1, alone.stderr)
        finally:
            os.chmod(self.path('scan/locked'), 0o755)


    def test_standard_input_that_cannot_be_read_is_a_document_that_cannot_be_read(self):
        closed = run('lines', '-', self.tricky, stdin=None, preexec_fn=lambda: os.close(0))
        self.assertEqual(closed.returncode, 1)
        self.assertEqual(closed.stderr.decode(), 'lindenmoor-cli: -: Standard input cannot be '
                         'read: Bad file descriptor\n')
        self.assertIn(b'plain line', closed.stdout)
        folder = os.open(self.root, os.O_RDONLY)
        try:
            result = subprocess.run([CLI, 'lines', '--json', '-'], stdin=folder,
                                    capture_output=True)
        finally:
            os.close(folder)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(json.loads(result.stderr), {
            'path': '-', 'error': 'Standard input cannot be read: Is a directory'})

    @unittest.skipUnless(os.geteuid() == 0, 'needs to run the program as another user')
    @unittest.skipIf(UNBOUNDED, 'a sanitizer build cannot end without a thread of its own')
    def test_a_run_goes_on_with_the_reading_threads_that_could_start(self):
        # A user allowed one process has no room for a thread; allowed three, for two.
        folder = self.path('many')
        os.makedirs(folder)
        for i in range(12):
            write_docx(os.path.join(folder, 'doc%02d.docx' % i), ['line %d' % i, 'more'])
        os.chmod(self.root, 0o755)
        expected = run('lines', '--jobs', '1', folder).stdout

        def allowing(processes):
            return lambda: resource.setrlimit(resource.RLIMIT_NPROC, (processes, processes))
        for processes, warned in ((1, True), (3, False)):
            for options in ([], ['--json']):
                result = run('lines', '--jobs', '8', *options, folder, user=65534,
                             preexec_fn=allowing(processes))
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1 if warned else 0, lines)
                if warned and options:
                    self.assertIn('no reading thread could be started',
                                  json.loads(lines[0])['warning'])
                elif warned:
                    self.assertTrue(lines[0].startswith('lindenmoor-cli: warning: '), lines)
                if not options:
                    self.assertEqual(result.stdout, expected)

    @unittest.skipIf(UNBOUNDED, 'address-space limits mean nothing to a sanitizer build')
    def test_running_out_of_memory_fails_documents_whole_and_the_same_each_time(self):
        folder = self.path('memory')
        os.makedirs(folder)
        small = [os.path.join(folder, 'doc%02d.docx' % i) for i in range(40)]
        for i, path in enumerate(small):
            write_docx(path, ['paragraph %d of document %d, long enough to wrap on a line or two '
                              'of the page it is laid out on' % (p, i) for p in range(40)])
        # One document far larger than a run may hold under the limit below.
        with open(os.path.join(folder, 'huge.docx'), 'wb') as out:
            out.write(hostile_files.docx(hostile_files.one_text_run(
                hostile_files.noisy(1 << 20, 9), 120)))
        unlimited = run('layout', '--json', *small)

        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (200 << 20, 200 << 20))
        runs = set()
        for _ in range(5):
            result = run('layout', '--jobs', '2', '--json', folder, preexec_fn=limited)
            self.assertEqual(result.returncode, 1)
            records = [json.loads(line) for line in result.stdout.splitlines()]
            failures = [json.loads(line) for line in result.stderr.splitlines()]
            self.assertEqual([f['path'] for f in failures], [os.path.join(folder, 'huge.docx')])
            self.assertEqual(records, [json.loads(line) for line in unlimited.stdout.splitlines()])
            runs.add((result.stdout, result.stderr))
        self.assertEqual(len(runs), 1)


def reachable_by_everyone(program):
    """A copy of program that other users may run: the tests that run it as nobody cannot
    reach a build inside a folder only its owner may enter (as mktemp -d makes)."""
    folder = tempfile.mkdtemp(prefix='lindenmoor-cli-')
    atexit.register(shutil.rmtree, folder, True)
    os.chmod(folder, 0o755)
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    os.chmod(copy, 0o755)
    return copy


if __name__ == '__main__':
    CLI = os.path.abspath(sys.argv.pop(1))
    if os.geteuid() == 0:
        CLI = reachable_by_everyone(CLI)
    if UNBOUNDED:
        sys.argv.remove('--no-bounds')
    unittest.main(verbosity=2)
