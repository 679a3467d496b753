#!/usr/bin/env python3
"""Hostile documents, written in a second or two: zip bombs of every package format, imports
nested and repeated, parts that lie about their size, long unbroken words, deep nesting.

Usage: hostile_files.py FOLDER      writes the set into FOLDER and prints one line per file:
                                    its name, then what reading it must give ("read" or
                                    "refused")

Deflate streams of gigabytes are made by repeating one independently compressed block, so
each file takes kilobytes to write; checksums of the repetitions are combined, not computed
over the whole. Used by the hostile-set test and by bench/run hostile.
"""

import base64
import os
import random
import struct
import sys
import zlib

W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
MAIN_TYPE = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml'
PACKAGE_RELATIONSHIPS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/officeDocument" Target="word/document.xml"/></Relationships>').encode()
MiB = 1 << 20
GiB = 1 << 30


# --- checksums of repeated content -------------------------------------------------------

def _gf2_times(matrix, vector):
    total = 0
    row = 0
    while vector:
        if vector & 1:
            total ^= matrix[row]
        vector >>= 1
        row += 1
    return total


def _gf2_square(matrix):
    return [_gf2_times(matrix, row) for row in matrix]


def crc32_combine(crc1, crc2, length2):
    """The CRC-32 of A + B from those of A and B and the length of B (as zlib's own)."""
    if length2 <= 0:
        return crc1
    odd = [0xEDB88320] + [1 << n for n in range(31)]
    even = _gf2_square(odd)
    odd = _gf2_square(even)
    while True:
        even = _gf2_square(odd)
        if length2 & 1:
            crc1 = _gf2_times(even, crc1)
        length2 >>= 1
        if not length2:
            break
        odd = _gf2_square(even)
        if length2 & 1:
            crc1 = _gf2_times(odd, crc1)
        length2 >>= 1
        if not length2:
            break
    return crc1 ^ crc2


class Content:
    """Bytes described as pieces, some repeated many times: (bytes, count)."""

    def __init__(self, pieces):
        self.pieces = [(bytes(p), n) for p, n in pieces]

    @property
    def size(self):
        return sum(len(p) * n for p, n in self.pieces)

    def crc(self):
        crc = 0
        for piece, count in self.pieces:
            one = zlib.crc32(piece)
            # The CRC of the piece repeated count times, by doubling.
            block_crc, block_len, acc_crc, acc_len = one, len(piece), 0, 0
            while count:
                if count & 1:
                    acc_crc = crc32_combine(acc_crc, block_crc, block_len) if acc_len else block_crc
                    acc_len += block_len
                count >>= 1
                if count:
                    block_crc = crc32_combine(block_crc, block_crc, block_len)
                    block_len *= 2
            if acc_len:
                crc = crc32_combine(crc, acc_crc, acc_len)
        return crc

    def deflated(self):
        """A raw deflate stream of the content: each piece compressed once on its own."""
        out = []
        for piece, count in self.pieces:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            block = packer.compress(piece) + packer.flush(zlib.Z_FULL_FLUSH)
            out.append(block * count)
        out.append(b'\x03\x00')  # an empty final block
        return b''.join(out)

    def whole(self):
        return b''.join(p * n for p, n in self.pieces)


# --- a zip writer that may state what it likes -------------------------------------------

class Zip:
    def __init__(self):
        self.entries = []

    def add(self, name, content, stored=False, stated_size=None, stated_crc=None):
        if isinstance(content, (bytes, str)):
            content = Content([(content.encode() if isinstance(content, str) else content, 1)])
        if stored:
            data, method = content.whole(), 0
        else:
            data, method = content.deflated(), 8
        size = content.size if stated_size is None else stated_size
        crc = content.crc() if stated_crc is None else stated_crc
        self.entries.append((name.encode(), method, data, crc, size))

    def bytes(self):
        out = bytearray()
        directory = bytearray()
        for name, method, data, crc, size in self.entries:
            offset = len(out)
            big = size >= 0xFFFFFFFF or len(data) >= 0xFFFFFFFF or offset >= 0xFFFFFFFF
            extra = struct.pack('<HHQQ', 1, 16, size, len(data)) if big else b''
            small = (0xFFFFFFFF, 0xFFFFFFFF) if big else (len(data), size)
            out += struct.pack('<IHHHHHIII', 0x04034B50, 45 if big else 20, 0, method, 0, 0x21,
                               crc, small[0], small[1])
            out += struct.pack('<HH', len(name), len(extra)) + name + extra + data
            cextra = struct.pack('<HHQQQ', 1, 24, size, len(data), offset) if big else b''
            directory += struct.pack('<IHHHHHHIII', 0x02014B50, 45, 45 if big else 20, 0, method,
                                     0, 0x21, crc, small[0], small[1])
            directory += struct.pack('<HHHHHII', len(name), len(cextra), 0, 0, 0, 0,
                                     0xFFFFFFFF if big else offset)
            directory += name + cextra
        start = len(out)
        out += directory
        out += struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(self.entries), len(self.entries),
                           len(directory), start, 0)
        return bytes(out)


def content_types(overrides, defaults=()):
    parts = ['<Default Extension="rels" ContentType="application/'
             'vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>']
    parts += ['<Default Extension="%s" ContentType="%s"/>' % d for d in defaults]
    parts += ['<Override PartName="%s" ContentType="%s"/>' % o for o in overrides]
    return ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats'
            '.org/package/2006/content-types">%s</Types>' % ''.join(parts)).encode()


def docx(document, extra_parts=(), relationships=(), overrides=(), defaults=(), **options):
    """A package whose document.xml is document (bytes, str or Content)."""
    package = Zip()
    package.add('[Content_Types].xml',
                content_types([('/word/document.xml', MAIN_TYPE), *overrides], defaults))
    package.add('_rels/.rels', PACKAGE_RELATIONSHIPS)
    package.add('word/document.xml', document, **options)
    if relationships:
        package.add('word/_rels/document.xml.rels', (
            '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.'
            'openxmlformats.org/package/2006/relationships">%s</Relationships>'
            % ''.join('<Relationship Id="%s" Type="%s/aFChunk" Target="%s"/>' % (i, R, t)
                      for i, t in relationships)))
    for name, content in extra_parts:
        package.add(name, content)
    return package.bytes()


def body(inner):
    return '<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="%s" xmlns:r="%s"><w:body>%s' \
           '</w:body></w:document>' % (W, R, inner)


def around(inner_xml_head, repeated, count, tail):
    """Content: a head, one piece repeated count times, a tail."""
    return Content([(inner_xml_head.encode(), 1), (repeated, count), (tail.encode(), 1)])


def one_text_run(text_piece, count):
    """A document of one paragraph, one run, whose text is text_piece repeated count times."""
    head, tail = body('<w:p><w:r><w:t>#</w:t></w:r></w:p>').split('#')
    return around(head, text_piece, count, tail)


def noisy(size, seed, letters=b'abcdefghij klmnopqrst'):
    """size bytes of text that deflate packs a few hundred times, not a thousand."""
    rnd = random.Random(seed)
    unit = bytearray(b'a' * size)
    for _ in range(size // 1700):
        unit[rnd.randrange(size)] = rnd.choice(letters)
    return bytes(unit)


def noisy_markup(size, seed):
    """size bytes of empty runs and paragraphs in no pattern deflate packs a thousand times."""
    rnd = random.Random(seed)
    pieces, filled = [], 0
    while filled < size:
        piece = b'<w:r/>' if rnd.randrange(250) == 0 else b'<w:p/>'
        pieces.append(piece)
        filled += len(piece)
    return b''.join(pieces)


# --- the set ---------------------------------------------------------------------------------

def relationships_part(relationships):
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.'
            'openxmlformats.org/package/2006/relationships">' + ''.join(
                '<Relationship Id="%s" Type="http://schemas.openxmlformats.org/officeDocument/'
                '2006/relationships/aFChunk" Target="%s"/>' % pair for pair in relationships)
            + '</Relationships>').encode()


def flat_package(parts):
    """A Word XML Document: each (name, type, bytes) part inline when it is XML, else base64."""
    out = [b'<?xml version="1.0" standalone="yes"?><?mso-application progid="Word.Document"?>'
           b'<pkg:package xmlns:pkg="http://schemas.microsoft.com/office/2006/xmlPackage">']
    for name, content_type, content in parts:
        out.append(('<pkg:part pkg:name="%s" pkg:contentType="%s">' % (name, content_type)).encode())
        if content.startswith(b'PK'):
            out += [b'<pkg:binaryData>', base64.encodebytes(content), b'</pkg:binaryData>']
        else:
            if content.startswith(b'<?xml'):
                content = content[content.index(b'?>') + 2:]
            out += [b'<pkg:xmlData>', content, b'</pkg:xmlData>']
        out.append(b'</pkg:part>')
    out.append(b'</pkg:package>')
    return b''.join(out)


def hostile_set():
    """(name, bytes or a callable writing the file, expected outcome) for each file."""
    files = []

    # Bombs: parts that unpack a thousand times and more, past every limit.
    files.append(('bomb.docx', docx(one_text_run(b'a' * MiB, 2048)), 'refused'))
    odt = Zip()
    odt.add('mimetype', 'application/vnd.oasis.opendocument.text', stored=True)
    head = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="urn:'
            'oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:'
            'opendocument:xmlns:text:1.0"><office:body><office:text><text:p>')
    odt.add('content.xml', around(head, b'a' * MiB, 2048,
                                  '</text:p></office:text></office:body></office:document-content>'))
    files.append(('bomb.odt', odt.bytes(), 'refused'))
    # Under the ratio limit, each part large: the document's budget of unpacked bytes.
    files.append(('bomb-under-ratio.docx', docx(one_text_run(noisy(MiB, 1), 1200)), 'refused'))
    # A bomb at the front of a part whose stated size and ratio pass: found out as it unpacks.
    rnd = random.Random(8)
    files.append(('bomb-front-loaded.docx', docx(Content([
        (body('<w:p><w:r><w:t>#').split('#')[0].encode(), 1), (b'a' * MiB, 500),
        (bytes(rnd.randrange(256) for _ in range(MiB)), 1),
        ('</w:t></w:r></w:p></w:body></w:document>'.encode(), 1)])), 'refused'))
    # Markup without text, under the ratio limit: the budget of elements.
    head, tail = body('#').split('#')
    files.append(('many-elements.docx', docx(around(head, noisy_markup(MiB, 2), 700, tail)),
                  'refused'))
    # A text far past the limit of a document's text, at an ordinary ratio.
    files.append(('huge-text.docx', docx(one_text_run(noisy(MiB, 3), 600)), 'refused'))
    # UTF-16: twice the bytes of its text, converted on the way.
    head, tail = body('<w:p><w:r><w:t>#</w:t></w:r></w:p>').split('#')
    files.append(('utf16.docx', docx(Content([
        (b'\xff\xfe' + head.replace('UTF-8', 'UTF-16').encode('utf-16-le'), 1),
        (noisy(MiB // 2, 6).decode().encode('utf-16-le'), 1000),
        (tail.encode('utf-16-le'), 1)])), 'refused'))
    # UTF-16 that is mostly markup: its text is small, its part large.
    files.append(('utf16-markup.docx', docx(Content([
        (b'\xff\xfe' + head.replace('UTF-8', 'UTF-16').encode('utf-16-le'), 1),
        (noisy_markup(MiB // 2, 7).decode().encode('utf-16-le'), 20),
        (tail.encode('utf-16-le'), 1)])), 'read'))

    # Sizes that lie: stated far larger than any limit, or smaller than what the data gives.
    files.append(('stated-16-eib.docx',
                  docx(body('<w:p><w:r><w:t>small</w:t></w:r></w:p>'), stated_size=1 << 63),
                  'refused'))
    files.append(('stated-4-gib.docx',
                  docx(body('<w:p><w:r><w:t>small</w:t></w:r></w:p>'), stated_size=4 * GiB),
                  'refused'))
    files.append(('stated-too-small.docx',
                  docx(one_text_run(b'a' * MiB, 1024), stated_size=1000), 'refused'))
    files.append(('stored-stated-large.docx',
                  docx(body('<w:p><w:r><w:t>small</w:t></w:r></w:p>'), stored=True,
                       stated_size=900 * MiB), 'refused'))

    # Imports: one package imported ten times, and three levels of ten.
    inner = docx(one_text_run(noisy(MiB, 4), 60))
    chunks = ''.join('<w:altChunk r:id="rId%d"/>' % i for i in range(10))
    files.append(('imports-repeated.docx', docx(
        body('<w:p><w:r><w:t>before</w:t></w:r></w:p>' + chunks),
        extra_parts=[('word/inner.docx', inner)],
        relationships=[('rId%d' % i, 'inner.docx') for i in range(10)],
        defaults=[('docx', 'application/vnd.openxmlformats-officedocument.wordprocessingml.'
                           'document.main+xml')]), 'refused'))
    level = docx(one_text_run(b'leaf text ' * 1000, 1000))
    for _ in range(3):
        level = docx(body(chunks), extra_parts=[('word/inner.docx', level)],
                     relationships=[('rId%d' % i, 'inner.docx') for i in range(10)],
                     defaults=[('docx', 'application/vnd.openxmlformats-officedocument.'
                                        'wordprocessingml.document.main+xml')])
    files.append(('imports-fanning-out.docx', level, 'refused'))
    # Imports that import themselves.
    files.append(('imports-itself.docx', docx(
        body('<w:altChunk r:id="rId0"/>'),
        relationships=[('rId0', 'document.xml')]), 'refused'))

    # Long unbroken words, which lines by number cut over many lines.
    files.append(('long-word.docx', docx(one_text_run(b'a' * MiB, 10)), 'read'))
    rnd = random.Random(5)
    alphabet = b'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
    base64ish = bytes(rnd.choice(alphabet) for _ in range(MiB))
    files.append(('base64-paragraph.docx', docx(one_text_run(base64ish, 10)), 'read'))

    # A word without a break whose format changes every few letters.
    files.append(('long-word-of-formats.rtf', b'{\\rtf1 ' + b'{\\b word}{\\i word}' * 500_000 + b'}',
                  'read'))

    # Nesting: elements, RTF groups, HTML imported.
    files.append(('deep-xml.docx', docx(around(
        body('#').split('#')[0], b'<w:p>', 100000, body('#').split('#')[1])), 'refused'))
    files.append(('deep-groups.rtf', b'{\\rtf1' + b'{' * 20_000_000 + b'x', 'refused'))
    files.append(('rtf-bin.rtf', b'{\\rtf1 a\\bin2000000000 b}', 'refused'))
    html = b'<html><body>' + b'<div>' * 1_000_000 + b'deep' + b'</div>' * 1_000_000
    files.append(('deep-html.docx', docx(
        body('<w:altChunk r:id="rId0"/>'), extra_parts=[('word/page.html', html)],
        relationships=[('rId0', 'page.html')], defaults=[('html', 'text/html')]), 'read'))

    files.append(('deep-page.html', html, 'read'))
    # Word's markup unended a million times over: conditions, blocks, style rules.
    files.append(('unended-conditions.html', b'<html><head><style>' + b' p ' * 300_000
                  + b'</style></head><body><p>' + b'<![if !x]>' * 300_000 + b'<![if x' * 300_000
                  + b']><!--[if !y]-->' * 100_000 + b'text</p></body></html>', 'read'))

    # Word XML Documents: a bomb in a binary part, markup nested past the limit.
    files.append(('flat-bomb.xml', flat_package([
        ('/_rels/.rels', 'application/vnd.openxmlformats-package.relationships+xml',
         PACKAGE_RELATIONSHIPS),
        ('/word/_rels/document.xml.rels', 'application/vnd.openxmlformats-package.relationships'
         '+xml', relationships_part([('rId0', 'inner.docx')])),
        ('/word/document.xml', MAIN_TYPE, body('<w:altChunk r:id="rId0"/>').encode()),
        ('/word/inner.docx', MAIN_TYPE, docx(one_text_run(b'a' * MiB, 2048)))]), 'refused'))
    head, tail = body('#').split('#')
    files.append(('flat-deep.xml', flat_package([
        ('/_rels/.rels', 'application/vnd.openxmlformats-package.relationships+xml',
         PACKAGE_RELATIONSHIPS),
        ('/word/document.xml', MAIN_TYPE,
         head.encode() + b'<w:p>' * 100_000 + tail.encode())]), 'refused'))

    # Files larger than a run may hold, and a sparse one past the file limit.
    def sparse(size):
        def write(path):
            with open(path, 'wb') as out:
                out.truncate(size)
        return write
    files.append(('sparse-2-gib.docx', sparse(2 * GiB), 'refused'))
    return files


def write_set(folder):
    os.makedirs(folder, exist_ok=True)
    listing = []
    for name, made, expected in hostile_set():
        path = os.path.join(folder, name)
        if callable(made):
            made(path)
        else:
            with open(path, 'wb') as out:
                out.write(made)
        listing.append((name, expected))
    return listing


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, expected in write_set(sys.argv[1]):
        print(name, expected)


if __name__ == '__main__':
    main()
