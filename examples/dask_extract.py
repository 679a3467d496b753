#!/usr/bin/env python3
"""Search many documents on a Dask cluster and write one JSON Lines file.

    dask_extract.py TEXT OUTPUT.jsonl PATH... [--shards N] [--scheduler ADDRESS] [--workers N]

The documents are the files named and those found in the folders named, by absolute path
(the workers do not share this process's working folder), sorted by name in byte order (as
``LC_ALL=C sort``). They are cut into shards; each shard is searched on a worker with
``lindenmoor.containing``. OUTPUT holds the same lines as

    lindenmoor-cli containing TEXT --json SORTED-PATHS...

each record's ``index`` being its document's place in the whole list. Documents that cannot
be read are written to standard error as the command line writes them: {"path", "error"}.
Without --scheduler, a local cluster of --workers processes is started. The workers must be
able to import lindenmoor (and this module, when ``extract`` is called from another one).

From Python::

    with distributed.Client(address) as client:
        records = extract("total", paths, client, shards=64)
"""
import argparse
import base64
import contextlib
import json
import os
import sys

import distributed

import lindenmoor

EXTENSIONS = {'.doc', '.docx', '.docm', '.dot', '.dotx', '.dotm', '.rtf', '.odt', '.ott',
              '.fodt', '.xml', '.htm', '.html', '.xhtml', '.mht', '.mhtml'}


def _error(path, reason):
    """The command line's JSON for a document or folder that cannot be read."""
    raw = os.fsencode(path)
    error = {'path': raw.decode('utf-8', 'replace')}
    if error['path'].encode('utf-8', 'surrogateescape') != raw:
        error['path_bytes'] = base64.b64encode(raw).decode('ascii')
    error['error'] = reason
    return error


def collect(paths, errors=None):
    """The documents of ``paths``, sorted and each once: files named are taken whatever
    their name; folders are walked for the extensions above, leaving out hidden folders and
    word processors' lock and temporary files, as the command line does. A folder that
    cannot be read is appended to ``errors`` (a list) when it is given."""
    def unreadable(failure):
        if errors is not None:
            errors.append(_error(failure.filename, 'The folder could not be read and was skipped'))

    found = set()
    for path in paths:
        if not os.path.isdir(path):
            found.add(path)
            continue
        for folder, subfolders, files in os.walk(path, onerror=unreadable):
            subfolders[:] = [name for name in subfolders if not name.startswith('.')]
            for name in files:
                if name.startswith(('~', '.~lock.')):
                    continue
                if os.path.splitext(name)[1].lower() in EXTENSIONS:
                    found.add(os.path.join(folder, name))
    return sorted(found, key=os.fsencode)


def shards_of(paths, count):
    """``paths`` cut into at most ``count`` consecutive shards of nearly equal size."""
    count = max(1, min(count, len(paths)))
    return [paths[len(paths) * k // count:len(paths) * (k + 1) // count] for k in range(count)]


def search_shard(shard, text):
    """On a worker: the records of one shard, a document that cannot be read as the
    {"path", "error"} object the command line writes for it."""
    results = []
    for result in lindenmoor.containing(text, shard, errors='yield'):
        if isinstance(result, lindenmoor.DocumentError):
            result = _error(result.path, result.reason)
        results.append(result)
    return results


def extract(text, paths, client, shards):
    """The records of ``containing(text)`` over ``paths`` (in the order given), searched in
    ``shards`` shards on ``client``'s workers, with ``index`` counted over all of ``paths``.
    A document that cannot be read is a {"path", "error"} dict in its place."""
    pieces = shards_of(list(paths), shards)
    futures = client.map(search_shard, pieces, text=text, pure=False)
    records = []
    offset = 0
    for piece, results in zip(pieces, client.gather(futures)):
        for record in results:
            if 'index' in record:
                record['index'] += offset
            records.append(record)
        offset += len(piece)
    return records


def line(record):
    return json.dumps(record, ensure_ascii=False, separators=(',', ':'))


def main(argv=None):
    parser = argparse.ArgumentParser(description='Search documents on a Dask cluster; write '
                                     'the lines that contain TEXT to OUTPUT as JSON Lines.')
    parser.add_argument('text', metavar='TEXT')
    parser.add_argument('output', metavar='OUTPUT.jsonl')
    parser.add_argument('paths', metavar='PATH', nargs='+', help='documents and folders')
    parser.add_argument('--shards', type=int, metavar='N',
                        help='shards to cut the documents into (default: 4 per worker thread)')
    parser.add_argument('--scheduler', metavar='ADDRESS',
                        help="a running scheduler's address, such as tcp://head:8786")
    parser.add_argument('--workers', type=int, default=os.cpu_count(), metavar='N',
                        help='worker processes of the local cluster started without --scheduler')
    arguments = parser.parse_args(argv)
    if arguments.shards is not None and arguments.shards < 1:
        parser.error('--shards takes a whole number from 1')
    if arguments.workers < 1:
        parser.error('--workers takes a whole number from 1')

    folder_errors = []
    paths = collect([os.path.abspath(path) for path in arguments.paths], folder_errors)
    for error in folder_errors:
        print(line(error), file=sys.stderr)
    if not paths:
        print(line({'error': 'No files added.'}), file=sys.stderr)
        return 2

    with contextlib.ExitStack() as stack:
        if arguments.scheduler:
            client = stack.enter_context(distributed.Client(arguments.scheduler))
        else:
            cluster = stack.enter_context(distributed.LocalCluster(
                n_workers=arguments.workers, threads_per_worker=1, processes=True,
                dashboard_address=None))
            client = stack.enter_context(distributed.Client(cluster))
        shards = arguments.shards or 4 * max(1, sum(client.nthreads().values()))
        records = extract(arguments.text, paths, client, shards)

    failed = bool(folder_errors)
    with open(arguments.output, 'w', encoding='utf-8', newline='\n') as output:
        for record in records:
            if 'error' in record:
                failed = True
                print(line(record), file=sys.stderr)
            else:
                output.write(line(record) + '\n')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
