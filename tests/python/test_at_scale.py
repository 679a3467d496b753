"""Searching many documents in pieces: the Dask example and the shell recipes of
README.md's "At scale" (run from that text, so that it and the tests cannot part)
give the records of one lindenmoor-cli run over the same documents."""
import json
import os
import random
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

distributed = pytest.importorskip('distributed')

EXAMPLES = Path(__file__).resolve().parents[2] / 'examples'
sys.path.insert(0, str(EXAMPLES))
import dask_extract  # noqa: E402
from document_builders import docx, rtf  # noqa: E402

CLI = os.path.abspath(os.environ['LINDENMOOR_CLI'])
RECIPES = EXAMPLES.parent / 'README.md'
TEXT = 'total'


PHRASES = ['Invoice {n} total {m} EUR', 'Subtotal: {m}', 'TOTAL due by {n} March',
           'nothing to see in line {n}', 'Straße {n}, 中文 and ÉTÉ', 'say "hello" \\ {m}',
           'the totally different {n}', 'tab\there {m}', 'Grand Total', 'plain words {n}']


def make_archive(root):
    """200 documents (.docx, a few .rtf) in folders below root/archive, two of which cannot
    be read, and a text file that is not searched. Their paths as the recipes name them
    ("archive/..."), sorted by bytes."""
    rng = random.Random(2041)
    folders = ['archive', 'archive/2023', 'archive/2024/Q1', 'archive/2024/Q2']
    names = []
    for number in range(195):
        folder = folders[number % len(folders)]
        kind = 'rtf' if number % 25 == 7 else 'docx'
        stem = rng.choice(['report', 'Report', 'minutes', 'Straße', 'B', 'a b'])
        names.append(f'{folder}/{stem} {number:03d}.{kind}')
    # Byte order puts "broken-\uff46" before "broken-\xff" (a name that is not UTF-8), code
    # point order after it.
    names += ['archive/odd\nname.docx', 'archive/2023/-dash.docx',
              'archive/2024/Q1/broken-\uff46.docx']
    for name in names:
        paragraphs = [rng.choice(PHRASES).format(n=rng.randint(1, 999), m=rng.randint(1, 99))
                      for _ in range(rng.randint(1, 8))]
        if 'broken' in name:
            paragraphs.append('a total')
        if name.endswith('.rtf'):
            data = rtf([p for p in paragraphs if p.isascii()])
        else:
            data = docx(paragraphs)
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_bytes(data)
    broken = [os.fsdecode(b'archive/2024/Q1/broken-\xff.docx'), 'archive/2023/cut.docx']
    (root / broken[0]).write_bytes(b'PK\x03\x04 not a package')
    (root / broken[1]).write_bytes(docx(['total, but cut off'])[:120])
    (root / 'archive/notes.txt').write_text('a total in a text file\n')
    return sorted(names + broken, key=os.fsencode)


def one_run(root, paths):
    """stdout and the error lines of one lindenmoor-cli run over paths, in that order."""
    run = subprocess.run([CLI, 'containing', TEXT, '--json', '-0', '--files-from', '-'],
                         input=b'\0'.join(map(os.fsencode, paths)), cwd=root,
                         capture_output=True, check=False)
    assert run.returncode == 1, run.stderr  # the two documents that cannot be read
    return run.stdout, run.stderr.splitlines()


@pytest.fixture(scope='module')
def archive(tmp_path_factory):
    root = tmp_path_factory.mktemp('scale')
    paths = make_archive(root)
    stdout, errors = one_run(root, paths)
    assert len(paths) == 200 and stdout.count(b"\n") > 100 and len(errors) == 2
    return root, paths, stdout, errors


@pytest.fixture(scope='module')
def client():
    # Worker processes take os.environ as it is when they start: they must find lindenmoor
    # and, to unpickle extract()'s function, dask_extract.
    saved = os.environ.get('PYTHONPATH')
    entries = [os.path.abspath(entry) for entry in (saved or '').split(os.pathsep) if entry]
    os.environ['PYTHONPATH'] = os.pathsep.join([str(EXAMPLES), *entries])
    try:
        with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                      dashboard_address=None) as cluster, \
                distributed.Client(cluster) as client:
            yield client
    finally:
        if saved is None:
            del os.environ['PYTHONPATH']
        else:
            os.environ['PYTHONPATH'] = saved


def lines_of(data):
    return [json.loads(line) for line in data.splitlines()]


def without_index(records):
    return [{key: value for key, value in record.items() if key != 'index'} for record in records]


# The Dask example


@pytest.fixture(scope='module')
def absolute_run(archive):
    """The archive's documents by absolute path, as the workers are given them, and the
    records and errors of one run over them."""
    root, paths, _, _ = archive
    absolute = [str(root / path) for path in paths]
    stdout, errors = one_run(root, absolute)
    return absolute, stdout, errors


def test_the_script_writes_the_lines_of_one_run_over_the_sorted_paths(archive, absolute_run,
                                                                      client):
    root = archive[0]
    _, stdout, errors = absolute_run
    for where in (['--scheduler', client.scheduler.address], ['--workers', '2']):
        (root / 'out.jsonl').unlink(missing_ok=True)
        run = subprocess.run([sys.executable, str(EXAMPLES / 'dask_extract.py'), TEXT,
                              'out.jsonl', 'archive', '--shards', '4', *where],
                             cwd=root, capture_output=True, check=False)
        # Beside the errors, distributed may warn (of a dashboard port in use, say).
        written = [line for line in run.stderr.splitlines() if line.startswith(b'{')]
        assert written == errors, run.stderr.decode(errors='replace')
        assert b'Traceback' not in run.stderr, run.stderr.decode(errors='replace')
        assert run.returncode == 1
        assert (root / 'out.jsonl').read_bytes() == stdout, where


def test_extract_numbers_documents_over_the_whole_list_for_any_cut(absolute_run, client):
    # A shard a document, and more shards than documents, put the unreadable ones at shard
    # edges; their places still count.
    absolute, stdout, errors = absolute_run
    expected = lines_of(stdout)
    expected_errors = [json.loads(line) for line in errors]
    assert any('path_bytes' in error for error in expected_errors)
    for shards in (1, 4, 7, len(absolute), len(absolute) + 50):
        records = dask_extract.extract(TEXT, absolute, client, shards)
        assert [r for r in records if 'error' not in r] == expected, shards
        assert [r for r in records if 'error' in r] == expected_errors, shards


def test_collect_takes_documents_as_a_folder_scan_does(tmp_path, monkeypatch):
    for name in ['b.docx', 'B.RTF', 'a/c.odt', 'a/d.txt', 'a/~$lock.docx', 'a/.~lock.e.odt',
                 '.hidden/f.docx', 'a/.g.docx', 'a/h.mhtml', 'a/e.odt']:
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        (tmp_path / name).write_bytes(b'')
    (tmp_path / 'named.txt').write_bytes(b'')
    monkeypatch.chdir(tmp_path)
    assert dask_extract.collect(['.', 'named.txt', 'b.docx']) == [
        './B.RTF', './a/.g.docx', './a/c.odt', './a/e.odt', './a/h.mhtml', './b.docx',
        'b.docx', 'named.txt']
    assert dask_extract.collect(['a/c.odt', 'a/c.odt', 'missing.docx']) == [
        'a/c.odt', 'missing.docx']


# The shell recipes, as the README gives them


def snippets(heading):
    """The ```sh blocks of the section whose heading starts with ``heading``."""
    text = RECIPES.read_text()
    section = re.search(rf'^### {re.escape(heading)}.*?(?=^##|\Z)', text, re.M | re.S)
    assert section, heading
    return re.findall(r'^```sh\n(.*?)^```', section.group(0), re.M | re.S)


def shell(script, folder, **env):
    environment = dict(os.environ, PATH=os.path.dirname(CLI) + os.pathsep + os.environ['PATH'],
                       **env)
    return subprocess.run(['bash', '-c', script], cwd=folder, env=environment,
                          capture_output=True, check=False)


def copy_of(archive, folder):
    shutil.copytree(archive[0] / 'archive', folder / 'archive')
    return folder


def assert_same_as_one_run(archive, folder, stderr):
    root, paths, stdout, errors = archive
    results = (folder / 'results.jsonl').read_bytes()
    assert without_index(lines_of(results)) == without_index(lines_of(stdout))
    assert sorted(stderr.splitlines()) == sorted(errors)


def test_parallel_or_xargs_writes_one_output_a_shard(archive, tmp_path):
    # The xargs form always; the GNU parallel one too where parallel is installed.
    prepare, with_parallel, with_xargs, join = snippets('GNU parallel')
    assert with_parallel.startswith('parallel ') and 'xargs -P' in with_xargs
    runners = [with_xargs] + ([with_parallel] if shutil.which('parallel') else [])
    for number, runner in enumerate(runners):
        folder = copy_of(archive, tmp_path / str(number))
        made = shell(prepare, folder)
        assert made.returncode == 0, made.stderr
        shards = sorted(folder.glob('shard_??'))
        assert len(shards) == 16
        ran = shell(runner, folder)
        outputs = sorted(folder.glob('shard_??.jsonl'))
        assert outputs == [shard.with_name(shard.name + '.jsonl') for shard in shards]
        joined = shell(join, folder)
        assert joined.returncode == 0, joined.stderr
        assert_same_as_one_run(archive, folder, ran.stderr)


def test_a_slurm_array_reads_one_chunk_a_task(archive, tmp_path):
    prepare, job, join = snippets('Slurm')
    folder = copy_of(archive, tmp_path)
    made = shell(prepare, folder)
    assert made.returncode == 0, made.stderr
    first, last = map(int, re.search(r'^#SBATCH --array=(\d+)-(\d+)$', job, re.M).groups())
    assert len(list(folder.glob('chunk_*'))) == last - first + 1
    (folder / 'search.sh').write_text(job)
    stderr = b''
    for task in range(first, last + 1):
        ran = shell('sh search.sh', folder, SLURM_ARRAY_TASK_ID=str(task))
        stderr += ran.stderr
    joined = shell(join, folder)
    assert joined.returncode == 0, joined.stderr
    assert_same_as_one_run(archive, folder, stderr)
