"""Documents of given paragraphs, built in memory, in each format the tests read; each may
store a title (and the docx an author) among its properties."""
import io
import zipfile


def escape(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def docx(paragraphs, title=None):
    body = ''.join(f'<w:p><w:r><w:t xml:space="preserve">{escape(p)}</w:t></w:r></w:p>'
                   for p in paragraphs)
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w') as package:
        package.writestr('[Content_Types].xml',
                         '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/'
                         'package/2006/content-types"><Default Extension="rels" ContentType='
                         '"application/vnd.openxmlformats-package.relationships+xml"/><Override '
                         'PartName="/word/document.xml" ContentType="application/vnd.openxml'
                         'formats-officedocument.wordprocessingml.document.main+xml"/></Types>')
        package.writestr('_rels/.rels',
                         '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats'
                         '.org/package/2006/relationships"><Relationship Id="rId1" Type="http://'
                         'schemas.openxmlformats.org/officeDocument/2006/relationships/office'
                         'Document" Target="word/document.xml"/><Relationship Id="rId2" Type='
                         '"http://schemas.openxmlformats.org/package/2006/relationships/metadata/'
                         'core-properties" Target="docProps/core.xml"/></Relationships>')
        if title is not None:
            package.writestr('docProps/core.xml',
                             '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/'
                             'package/2006/metadata/core-properties" xmlns:dc="http://purl.org/'
                             f'dc/elements/1.1/"><dc:title>{escape(title)}</dc:title><dc:creator>'
                             'Ann</dc:creator></cp:coreProperties>')
        package.writestr('word/document.xml',
                         '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats'
                         f'.org/wordprocessingml/2006/main"><w:body>{body}</w:body></w:document>')
    return buffer.getvalue()


def odt(paragraphs, title=None):
    body = ''.join(f'<text:p>{escape(p)}</text:p>' for p in paragraphs)
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w') as package:
        package.writestr('mimetype', 'application/vnd.oasis.opendocument.text')
        package.writestr('content.xml',
                         '<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:'
                         'names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:'
                         'opendocument:xmlns:text:1.0"><office:body><office:text>'
                         f'{body}</office:text></office:body></office:document-content>')
        if title is not None:
            package.writestr('meta.xml',
                             '<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:'
                             'xmlns:office:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/">'
                             f'<office:meta><dc:title>{escape(title)}</dc:title></office:meta>'
                             '</office:document-meta>')
    return buffer.getvalue()


def rtf(paragraphs, title=None):
    def unicode(c):
        units = c.encode('utf-16-le')
        return ''.join(f'\\u{unit if unit < 32768 else unit - 65536}?'
                       for unit in (int.from_bytes(units[i:i + 2], 'little') for i in range(0, len(units), 2)))

    def encoded(text):
        return ''.join(c if 32 <= ord(c) < 128 and c not in '\\{}' else
                       '\\page ' if c == '\f' else '' if ord(c) < 32 else unicode(c) for c in text)
    info = '' if title is None else '{\\info{\\title ' + encoded(title) + '}}'
    return ('{\\rtf1\\ansi ' + info + ''.join(encoded(p) + '\\par ' for p in paragraphs)
            + '}').encode()


def html(paragraphs, title=None):
    head = '' if title is None else f'<title>{escape(title)}</title>'
    return (f'<!DOCTYPE html><html><head><meta charset="utf-8">{head}</head><body>'
            + ''.join(f'<p>{escape(p)}</p>' for p in paragraphs) + '</body></html>').encode()


def word2003(paragraphs):
    body = ''.join(f'<w:p><w:r><w:t>{escape(p)}</w:t></w:r></w:p>' for p in paragraphs)
    return ('<?xml version="1.0"?><?mso-application progid="Word.Document"?><w:wordDocument '
            'xmlns:w="http://schemas.microsoft.com/office/word/2003/wordml"><w:body>'
            f'{body}</w:body></w:wordDocument>').encode()
