import os
from typing import IO, Iterable, Iterator, Literal, Sequence, TypedDict, Union

from typing_extensions import NotRequired

Source = Union[str, bytes, bytearray, memoryview, os.PathLike[str], os.PathLike[bytes], IO[bytes]]
Part = Literal['headers', 'footers', 'textboxes', 'endnotes', 'comments', 'embedded', 'all']
Errors = Literal['raise', 'skip', 'yield']
Changes = Literal['final', 'original', 'marked']

class Record(TypedDict):
    path: str | None
    path_bytes: NotRequired[str]
    index: int
    text: str
    number: NotRequired[int]
    part: NotRequired[str]
    author: NotRequired[str]
    date: NotRequired[str]

class Properties(TypedDict, total=False):
    title: str
    subject: str
    author: str
    keywords: str
    comments: str
    category: str
    last_saved_by: str
    revision: str
    created: str
    modified: str
    application: str
    company: str
    manager: str
    template: str
    pages: int
    words: int
    characters: int
    lines: int
    paragraphs: int

class Document:
    @property
    def text(self) -> str: ...
    @property
    def paragraphs(self) -> list[str]: ...
    def lines(self) -> list[str]: ...
    @property
    def format(self) -> str: ...
    @property
    def path(self) -> str | None: ...
    @property
    def properties(self) -> Properties: ...

class DocumentError(Exception):
    path: str | None
    reason: str
    def __init__(self, path: str | None, reason: str) -> None: ...

def read(source: Source, include: Iterable[Part] | Part = ..., encoding: str | None = ...,
         link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ...) -> Document: ...
def read_many(sources: Iterable[Source] | Source, jobs: int | None = ..., include: Iterable[Part] | Part = ...,
              encoding: str | None = ..., link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ...) -> Iterator[tuple[Source, Document | DocumentError]]: ...
def lines(sources: Iterable[Source] | Source, *, errors: Errors = ..., jobs: int | None = ...,
          source_names: bool = ..., max_count: int | None = ..., include: Iterable[Part] | Part = ...,
          encoding: str | None = ..., link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ..., details: bool = ...) -> Iterator[Record | DocumentError]: ...
def containing(text: str, sources: Iterable[Source] | Source, *, errors: Errors = ..., jobs: int | None = ...,
               source_names: bool = ..., regex: bool = ..., case_sensitive: bool = ..., whole_words: bool = ...,
               max_count: int | None = ..., include: Iterable[Part] | Part = ...,
               encoding: str | None = ..., link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ..., details: bool = ...) -> Iterator[Record | DocumentError]: ...
def not_containing(text: str, sources: Iterable[Source] | Source, *, errors: Errors = ..., jobs: int | None = ...,
                   source_names: bool = ..., regex: bool = ..., case_sensitive: bool = ..., whole_words: bool = ...,
                   max_count: int | None = ..., include: Iterable[Part] | Part = ...,
                   encoding: str | None = ..., link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ..., details: bool = ...) -> Iterator[Record | DocumentError]: ...
def numbers(number_list: str | Sequence[int], sources: Iterable[Source] | Source, *, errors: Errors = ...,
            jobs: int | None = ..., source_names: bool = ..., max_count: int | None = ...,
            encoding: str | None = ..., link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ..., details: bool = ...) -> Iterator[Record | DocumentError]: ...
def between(start: str, end: str, sources: Iterable[Source] | Source, *, errors: Errors = ...,
            jobs: int | None = ..., source_names: bool = ..., keep_duplicates: bool = ...,
            case_sensitive: bool = ..., whole_words: bool = ..., max_count: int | None = ...,
            include: Iterable[Part] | Part = ..., encoding: str | None = ..., link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ..., details: bool = ...) -> Iterator[Record | DocumentError]: ...
def text_sets(sets: Iterable[str] | str, sources: Iterable[Source] | Source, *, errors: Errors = ...,
              paragraphs: bool = ..., jobs: int | None = ..., source_names: bool = ..., keep_duplicates: bool = ...,
              regex: bool = ..., case_sensitive: bool = ..., whole_words: bool = ..., max_count: int | None = ...,
              include: Iterable[Part] | Part = ..., encoding: str | None = ..., link_targets: bool = ..., list_labels: bool = ..., changes: Changes = ..., details: bool = ...) -> Iterator[Record | DocumentError]: ...
