"""Text out of word-processor documents, many at once.

Reads .docx and its kin, .doc of Word 6.0 to 2003, RTF, OpenDocument, Word XML, web pages
and plain text, told by content, and returns the text Word would. One document::

    doc = lindenmoor.read("report.docx")
    doc.text, doc.paragraphs, doc.lines(), doc.format, doc.properties

Many, read on several threads while Python goes on; each record is what
``lindenmoor-cli --json`` writes for it::

    for record in lindenmoor.containing("total", ["reports/", "old.doc"]):
        print(record["path"], record["number"], record["text"])
"""
import itertools
import os

from . import _lindenmoor

__all__ = ['Document', 'DocumentError', 'read', 'read_many', 'lines', 'containing',
           'not_containing', 'numbers', 'between', 'text_sets']

Document = _lindenmoor.Document


class DocumentError(Exception):
    """A document that cannot be read: ``path`` (None for bytes) and ``reason``, the reason
    lindenmoor-cli gives for it."""

    def __init__(self, path, reason):
        super().__init__(f'{path}: {reason}' if path is not None else reason)
        self.path = path
        self.reason = reason

    def __reduce__(self):
        # Pickled by its fields, so that it travels back from a worker process whole.
        return DocumentError, (self.path, self.reason)


_lindenmoor.use_document_error(DocumentError)


def _source(source):
    """("path", bytes of the path) or ("bytes", the document's bytes) for one source."""
    if isinstance(source, (bytearray, memoryview)):
        return False, bytes(source)
    if isinstance(source, bytes):
        # A name of an existing file, else a document's bytes (a document that is a zip or a
        # compound file holds NUL bytes, which no name does).
        if b'\0' not in source and len(source) < 4096 and os.path.exists(source):
            return True, source
        return False, source
    if isinstance(source, (str, os.PathLike)):
        return True, os.fsencode(os.fspath(source))
    if hasattr(source, 'read'):
        data = source.read()
        if not isinstance(data, (bytes, bytearray, memoryview)):
            raise TypeError('a file object given as a source must be opened in binary mode')
        return False, bytes(data)
    raise TypeError(f'a source is a path, bytes or a binary file object, not {type(source).__name__}')


def _include(include):
    if isinstance(include, str):
        include = (include,)
    return [str(part) for part in include]


def read(source, include=(), encoding=None, link_targets=False, list_labels=False,
         changes='final'):
    """The document at ``source``: a path (str, bytes or os.PathLike), the document's bytes
    (bytes, bytearray, memoryview) or a binary file object. ``include`` names parts read
    beyond the main text and footnotes ("headers", "footers", "textboxes", "endnotes",
    "comments", "embedded", "all"); ``encoding`` is that of plain text without a byte-order mark;
    ``link_targets`` puts where each hyperlink leads after its text, as " <target>";
    ``list_labels`` a numbered or bulleted paragraph's label and a tab before its text;
    ``changes`` the text of tracked changes: "final" (every change accepted), "original"
    (every change rejected) or "marked" (both, insertions as [+...+], deletions as [-...-]).
    Raises DocumentError when it cannot be read."""
    is_path, data = _source(source)
    parts = _include(include)
    try:
        if is_path:
            return _lindenmoor.read_path(data, parts, encoding or '', bool(link_targets),
                                         bool(list_labels), str(changes))
        return _lindenmoor.read_bytes(data, parts, encoding or '', bool(link_targets),
                                      bool(list_labels), str(changes))
    except _lindenmoor.ReadError as error:
        raise DocumentError(os.fsdecode(data) if is_path else None, str(error)) from None


def _options(jobs=None, source_names=False, keep_duplicates=False, regex=False,
             case_sensitive=False, whole_words=False, max_count=None, paragraphs=False,
             include=(), encoding=None, link_targets=False, list_labels=False,
             changes='final', details=False):
    options = _lindenmoor.RunOptions()
    if jobs is not None and (int(jobs) < 1 or int(jobs) > 1024):
        raise ValueError(f'jobs takes a whole number from 1 to 1024, not {jobs!r}')
    if max_count is not None and int(max_count) < 0:
        raise ValueError(f'max_count takes a whole number from 0, not {max_count!r}')
    options.jobs = int(jobs or 0)
    options.source_names = bool(source_names)
    options.keep_duplicates = bool(keep_duplicates)
    options.regex = bool(regex)
    options.case_sensitive = bool(case_sensitive)
    options.whole_words = bool(whole_words)
    options.max_count = None if max_count is None else int(max_count)
    options.paragraphs = bool(paragraphs)
    options.include = _include(include)
    options.link_targets = bool(link_targets)
    options.list_labels = bool(list_labels)
    options.changes = str(changes)
    options.details = bool(details)
    options.encoding = encoding or ''
    return options


def _sources(sources):
    if isinstance(sources, (str, bytes, bytearray, memoryview, os.PathLike)) or hasattr(sources, 'read'):
        sources = [sources]
    return list(sources), [_source(source) for source in sources]


def _stream(command, texts, sources, options, errors):
    if errors not in ('raise', 'skip', 'yield'):
        raise ValueError(f'errors is "raise", "skip" or "yield", not {errors!r}')
    given, prepared = _sources(sources)
    stream = _lindenmoor.Stream(command, texts, prepared, options)
    return given, stream, _records(stream, given, errors)


def _failure(given, path, source, reason):
    return DocumentError(path if source is None else None, reason)


def _records(stream, given, errors):
    # The records of each batch handed on by chain, in C, rather than by a generator's frame.
    return itertools.chain.from_iterable(_batches(stream, given, errors))


def _batches(stream, given, errors):
    """Lists of records, with the errors met placed, raised or left out as errors says."""
    for folder in stream.unreadable_folders():
        error = DocumentError(os.fsdecode(folder), 'The folder could not be read and was skipped')
        if errors == 'raise':
            raise error
        if errors == 'yield':
            yield [error]
    while (batch := stream.next()) is not None:
        records, failure = batch
        if failure is not None:
            error = _failure(given, *failure)
            if errors == 'raise':
                yield records
                raise error
            if errors == 'yield':
                records.append(error)
        yield records


def _command(command, texts, sources, errors, **options):
    return _stream(command, texts, sources, _options(**options), errors)[2]


def lines(sources, *, errors='raise', **options):
    """Every line (paragraph) of every document, as "Extract All Lines" gives them: records
    of path, index (the document's place, from 1), text and number (the line's), the same as
    ``lindenmoor-cli lines --json``. ``sources`` are paths (folders are scanned as the
    command line scans them), bytes or binary file objects. ``errors``: "raise" raises
    DocumentError when the run reaches a document that cannot be read, "skip" passes over
    it, "yield" yields the DocumentError in its place. Options: jobs, source_names,
    max_count, include, encoding, link_targets, list_labels, changes, details (each record
    also has "part", and a comment's "author" and "date", as ``--json --details``)."""
    return _command('lines', [], sources, errors, **options)


def containing(text, sources, *, errors='raise', **options):
    """The lines that contain ``text`` (case ignored unless case_sensitive; whole_words;
    regex: an ICU regular expression), as ``lindenmoor-cli containing --json``. Raises
    ValueError at once for an expression that is not valid."""
    return _command('containing', [text], sources, errors, **options)


def not_containing(text, sources, *, errors='raise', **options):
    """The lines that do not contain ``text``, as containing() matches it."""
    return _command('not_containing', [text], sources, errors, **options)


def numbers(number_list, sources, *, errors='raise', **options):
    """The laid-out lines whose numbers ``number_list`` gives ("1,3,4", or a sequence of
    numbers), in that order, from each document; a number past the last line gives the last
    line. ValueError for a list that holds something other than line numbers."""
    if not isinstance(number_list, str):
        number_list = ','.join(str(int(number)) for number in number_list)
    return _command('numbers', [number_list], sources, errors, **options)


def between(start, end, sources, *, errors='raise', **options):
    """Everything between ``start`` and the next ``end``, repeatedly (case ignored unless
    case_sensitive; whole_words), each text given once unless keep_duplicates."""
    return _command('between', [start, end], sources, errors, **options)


def text_sets(sets, sources, *, errors='raise', paragraphs=False, **options):
    """The lines (or with paragraphs, blocks between empty lines) that contain any of the
    texts ``sets``, once for each set they hold, each given once unless keep_duplicates."""
    if isinstance(sets, str):
        sets = [sets]
    return _command('text_sets', list(sets), sources, errors, paragraphs=paragraphs, **options)


def read_many(sources, jobs=None, include=(), encoding=None, link_targets=False,
              list_labels=False, changes='final'):
    """Each document of ``sources`` (paths, folders scanned, bytes, binary file objects), in
    order, read on ``jobs`` threads: ``(source, Document)``, or ``(source, DocumentError)``
    for one that cannot be read; never raises for one document. A document found in a
    folder has its own path as its source; one given as bytes, the object given."""
    given, stream, _ = _stream('documents', [], sources,
                               _options(jobs=jobs, include=include, encoding=encoding,
                                        link_targets=link_targets, list_labels=list_labels,
                                        changes=changes),
                               'yield')
    return _documents(stream, given)


def _documents(stream, given):
    # A file named is given back as it was named; one found in a folder by its path.
    named = {}
    for source in given:
        if isinstance(source, (str, os.PathLike)) or (isinstance(source, bytes) and _source(source)[0]):
            named.setdefault(os.fsencode(os.fspath(source)), source)

    def source_of(path, source):
        return given[source] if source is not None else named.get(os.fsencode(path), path)
    for folder in stream.unreadable_folders():
        path = os.fsdecode(folder)
        yield path, DocumentError(path, 'The folder could not be read and was skipped')
    while (piece := stream.next()) is not None:
        documents, failure = piece
        for path, source, document in documents:
            yield source_of(path, source), document
        if failure is not None:
            yield source_of(*failure[:2]), _failure(given, *failure)
