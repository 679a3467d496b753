#!/usr/bin/python3
"""Seeded generator of varied .docx documents for comparing line layout with LibreOffice.

Usage: layout_documents.py OUT_DIR -n N [--seed S]
           writes OUT_DIR/layout-000.docx ... (N documents of 20-80 paragraphs each)
       layout_documents.py OUT_FILE --pages P [--seed S]
           writes one long document of about P pages of plain prose (Calibri 11, Letter)

Needs Debian's python3-docx (0.8.x); run with /usr/bin/python3. The same seed gives
byte-identical files. Each document draws its page size, margins, font and size, and then
prose paragraphs (bold and italic runs, run borders inside words, indents, tabs, manual line
breaks, long words wider than a line), empty paragraphs, headings, a few list items and
tables with fixed column widths whose cells wrap their text.
"""
import argparse
import io
import os
import random
import sys
import zipfile

from docx import Document
from docx.enum.section import WD_ORIENT
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, Twips

ZIP_TIME = (2020, 1, 1, 0, 0, 0)

# Page sizes in twips (width, height).
PAGE_SIZES = [
    ('Letter', 12240, 15840), ('Letter', 12240, 15840), ('Letter', 12240, 15840),
    ('A4', 11906, 16838), ('A4', 11906, 16838), ('A4', 11906, 16838),
    ('Legal', 12240, 20160), ('A5', 8391, 11906), ('Executive', 10440, 15120),
    ('B5', 9979, 14175), ('7x9 in', 10080, 12960), ('Half letter', 7920, 12240),
]
FONTS = ['Calibri', 'Cambria', 'Arial', 'Times New Roman', 'Courier New']

SHORT_WORDS = """the of and to in a is that for it as was with be by on not this are or from at
which but have an they we has will can all their been its""".split()

WORDS = """he his you were her she there would him when who more no if out so said what up
about into than them only other new some could time these two may then do first any my now such like our over man me even most made
after also did many before must through back years where much your way well down should
because each just those people how too little state good very make world still own see men
work long get here between both life being under never day same another know while last
might us great old year off come since against go came right used take three states himself
few house use during without again place around however home small found thought went say
part once general high upon school every government report committee budget quarter review
meeting customer supplier invoice delivery contract schedule project service support system
network analysis summary decision proposal agreement schedule department manager director
employee training policy procedure quality standard requirement performance development
environment measurement temperature pressure assessment maintenance operations regional
international responsibility responsibilities documentation implementation consideration
recommendation characteristics administration infrastructure approximately significantly
nevertheless furthermore particularly unfortunately immediately respectively""".split()

HYPHENATED = """well-known long-term short-term follow-up year-end third-party high-level
up-to-date state-of-the-art cross-reference self-service decision-making co-operation
full-time part-time so-called in-house non-profit two-thirds pre-production end-to-end
low-cost real-time day-to-day twenty-five mid-October e-mail""".split()

NAMES = ['Anderson', 'Baker', 'Chen', 'Dubois', 'Eriksen', 'Fischer', 'Garcia', 'Hughes',
         'Ivanova', 'Jensen', 'Kowalski', 'Larsen', 'Moreau', 'Nakamura', "O'Brien", 'Patel']
MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
          'September', 'October', 'November', 'December']
ID_PARTS = """config manager service handler request response buffer index value table
record update delete create parse format stream reader writer cache queue worker task
session token account invoice order customer report export import legacy""".split()


# ---------------------------------------------------------------------------- prose

def number_token(rng):
    kind = rng.randrange(8)
    if kind == 0:
        return str(rng.randint(1990, 2030))
    if kind == 1:
        return '%d.%d%%' % (rng.randint(0, 99), rng.randint(0, 9))
    if kind == 2:
        return '{:,}'.format(rng.randint(1000, 9999999))
    if kind == 3:
        return '$%d.%02d' % (rng.randint(1, 9999), rng.randint(0, 99))
    if kind == 4:
        return '%d %s %d' % (rng.randint(1, 28), rng.choice(MONTHS), rng.randint(2000, 2030))
    if kind == 5:
        return 'No. %d' % rng.randint(1, 400)
    if kind == 6:
        return '%d-%d' % (rng.randint(1, 20), rng.randint(21, 90))
    return str(rng.randint(2, 500))


def word_token(rng):
    roll = rng.random()
    if roll < 0.06:
        return rng.choice(HYPHENATED)
    if roll < 0.10:
        return number_token(rng)
    if roll < 0.13:
        return rng.choice(NAMES)
    if roll < 0.14:
        return rng.choice(['e.g.', 'i.e.', 'etc.', 'and/or', "don't", "company's", "isn't"])
    if roll < 0.55:
        return rng.choice(SHORT_WORDS)
    return rng.choice(WORDS)


def sentence(rng, low=6, high=24):
    words = [word_token(rng) for _ in range(rng.randint(low, high))]
    for i in range(1, len(words) - 1):
        roll = rng.random()
        if roll < 0.07:
            words[i] += ','
        elif roll < 0.075:
            words[i] += ';'
        elif roll < 0.08:
            words[i] += ':'
    if rng.random() < 0.06 and len(words) > 4:
        i = rng.randrange(1, len(words) - 2)
        words[i] = '(' + words[i]
        words[i + 1] += ')'
    if rng.random() < 0.05 and len(words) > 4:
        i = rng.randrange(1, len(words) - 2)
        words[i] = '"' + words[i]
        words[i + 1] += '"'
    if rng.random() < 0.03 and len(words) > 4:
        words.insert(rng.randrange(2, len(words) - 1), '\u2014')
    text = ' '.join(words)
    end = rng.choices(['.', '?', '!'], [20, 2, 1])[0]
    return text[0].upper() + text[1:] + end


def prose(rng, sentences):
    """Sentences joined by one space, now and then by two."""
    out = sentence(rng)
    for _ in range(sentences - 1):
        out += ('  ' if rng.random() < 0.05 else ' ') + sentence(rng)
    return out


def long_word(rng, min_chars):
    """An identifier, serial number or path without spaces of at least min_chars."""
    kind = rng.randrange(4)
    if kind == 3:
        digits = ''
        while len(digits) < min_chars:
            digits += str(rng.randint(0, 9))
        return digits
    parts = []
    while sum(len(p) + 1 for p in parts) < min_chars:
        parts.append(rng.choice(ID_PARTS))
    if kind == 0:
        return '_'.join(parts)
    if kind == 1:
        return ''.join(p.capitalize() for p in parts)
    return 'https://example.com/' + '.'.join(parts)


def chars_per_line(width_twips, size_pt):
    """A generous estimate of how many characters fill a line of that width."""
    return int(width_twips / 20 / (size_pt * 0.42)) + 1


# ----------------------------------------------------------------------- documents

class Look:
    """What one document draws once: page, margins, font and size."""

    def __init__(self, rng):
        name, width, height = rng.choice(PAGE_SIZES)
        self.landscape = rng.random() < 0.08
        if self.landscape:
            width, height = height, width
        self.page = (name, width, height)
        self.left = twips_of_inches(rng.uniform(0.5, 1.5))
        self.right = twips_of_inches(rng.uniform(0.5, 1.5))
        self.top = twips_of_inches(rng.uniform(0.5, 1.5))
        self.bottom = twips_of_inches(rng.uniform(0.5, 1.5))
        self.font = rng.choice(FONTS)
        self.size = rng.randint(16, 32) / 2
        self.first_line = twips_of_inches(rng.choice([0.25, 0.5])) if rng.random() < 0.15 else 0

    @property
    def text_width(self):
        _, width, _ = self.page
        return width - self.left - self.right


def twips_of_inches(inches):
    return int(round(inches * 1440 / 10)) * 10


def set_up_page(doc, style):
    section = doc.sections[0]
    _, width, height = style.page
    section.orientation = WD_ORIENT.LANDSCAPE if style.landscape else WD_ORIENT.PORTRAIT
    section.page_width = Twips(width)
    section.page_height = Twips(height)
    section.left_margin = Twips(style.left)
    section.right_margin = Twips(style.right)
    section.top_margin = Twips(style.top)
    section.bottom_margin = Twips(style.bottom)
    normal = doc.styles['Normal']
    normal.font.name = style.font
    normal.font.size = Pt(style.size)
    if style.first_line:
        normal.paragraph_format.first_line_indent = Twips(style.first_line)


def run_format(rng, run):
    roll = rng.random()
    if roll < 0.12:
        run.bold = True
    elif roll < 0.22:
        run.italic = True
    elif roll < 0.26:
        run.bold = run.italic = True
    if rng.random() < 0.04:
        run.font.name = rng.choice(FONTS)
    if rng.random() < 0.04:
        run.font.size = Pt(rng.randint(16, 32) / 2)


def add_runs(rng, paragraph, text):
    """Adds text in 1-5 runs, cut anywhere (inside words too), tabs and breaks kept."""
    cuts = []
    if len(text) > 1:
        cuts = sorted(rng.sample(range(1, len(text)), min(len(text) - 1, rng.randint(0, 4))))
    pieces = [text[a:b] for a, b in zip([0] + cuts, cuts + [len(text)])]
    for piece in pieces:
        for i, line in enumerate(piece.split('\n')):
            if i:
                paragraph.add_run().add_break()
            if line:
                run_format(rng, paragraph.add_run(line))


def sprinkle(rng, text, width_chars):
    """Puts a long word, a tab or a manual line break ("\\n") into some paragraph texts."""
    words = text.split(' ')
    if rng.random() < 0.08:
        size = rng.choice([int(width_chars * rng.uniform(1.1, 2.5)), rng.randint(20, 40)])
        words.insert(rng.randrange(len(words) + 1), long_word(rng, size))
    if rng.random() < 0.06 and len(words) > 1:
        i = rng.randrange(len(words) - 1)
        words[i:i + 2] = [words[i] + '\t' + words[i + 1]]
    if rng.random() < 0.03:
        words[0] = '\t' + words[0]
    if rng.random() < 0.06:
        i = rng.randrange(1, len(words) + 1)
        return ' '.join(words[:i]) + '\n' + ' '.join(words[i:])
    return ' '.join(words)


def indent(rng, paragraph):
    """Left and right indents, and a first-line indent or a hanging one, each now and then."""
    fmt = paragraph.paragraph_format
    left = twips_of_inches(rng.uniform(0.1, 1.5)) if rng.random() < 0.6 else 0
    if rng.random() < 0.4:
        fmt.right_indent = Twips(twips_of_inches(rng.uniform(0.1, 1.0)))
    roll = rng.random()
    if roll < 0.35:
        fmt.first_line_indent = Twips(twips_of_inches(rng.uniform(0.2, 0.75)))
    elif roll < 0.6:
        hanging = twips_of_inches(rng.uniform(0.2, 0.5))
        left += hanging
        fmt.first_line_indent = Twips(-hanging)
    if left:
        fmt.left_indent = Twips(left)


def body_paragraph(rng, doc, style):
    paragraph = doc.add_paragraph()
    if rng.random() < 0.25:
        indent(rng, paragraph)
    if rng.random() < 0.08:
        paragraph.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
    text = prose(rng, rng.choices([1, 2, 3, 4, 6], [3, 4, 4, 3, 1])[0])
    add_runs(rng, paragraph, sprinkle(rng, text, chars_per_line(style.text_width, style.size)))


def heading(rng, doc):
    words = [rng.choice(WORDS) for _ in range(rng.choice([2, 3, 4, 5, 7, 16]))]
    text = ' '.join(words)
    doc.add_heading(text[0].upper() + text[1:], level=rng.choice([1, 1, 2]))


def list_item(rng, doc, numbered):
    paragraph = doc.add_paragraph(style='List Number' if numbered else 'List Bullet')
    add_runs(rng, paragraph, prose(rng, rng.randint(1, 2)))


def column_widths(rng, columns, style):
    """Column widths in twips that sum to at most the text width, none narrower than
    about 18 characters."""
    narrowest = min(max(1080, int(style.size * 20 * 0.5 * 18)), style.text_width // 2)
    columns = max(2, min(columns, style.text_width // narrowest))
    total = max(columns * narrowest, int(style.text_width * rng.uniform(0.55, 1.0)))
    weights = [rng.uniform(1, 3) for _ in range(columns)]
    spare = total - columns * narrowest
    widths = [(narrowest + int(spare * w / sum(weights))) // 10 * 10 for w in weights]
    return widths


def fix_layout(table):
    layout = OxmlElement('w:tblLayout')
    layout.set(qn('w:type'), 'fixed')
    table._tbl.tblPr.append(layout)


def cell_text(rng, cell, style, width, header):
    paragraph = cell.paragraphs[0]
    if header:
        paragraph.add_run(' '.join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
                          .capitalize()).bold = True
        return
    roll = rng.random()
    if roll < 0.05:
        return  # an empty cell
    if roll < 0.2:
        paragraph.add_run(number_token(rng))
        return
    for i in range(rng.choice([1, 1, 1, 2])):
        if i:
            paragraph = cell.add_paragraph()
        text = sentence(rng, 3, 14)
        if rng.random() < 0.3:
            text += ' ' + sentence(rng, 3, 14)
        text = sprinkle(rng, text, chars_per_line(width, style.size))
        add_runs(rng, paragraph, text)


def table(rng, doc, style):
    widths = column_widths(rng, rng.randint(2, 5), style)
    grid = doc.add_table(rows=rng.randint(2, 6), cols=len(widths))
    if rng.random() < 0.5:
        grid.style = doc.styles['Table Grid']
    fix_layout(grid)
    header = rng.random() < 0.7
    for column, width in zip(grid.columns, widths):
        column.width = Twips(width)
    for r, row in enumerate(grid.rows):
        for c, cell in enumerate(row.cells):
            cell.width = Twips(widths[c])
            cell_text(rng, cell, style, widths[c] - 216, header and r == 0)


def make_document(rng):
    doc = Document()
    style = Look(rng)
    set_up_page(doc, style)
    paragraphs = rng.randint(20, 80)
    written = 0
    while written < paragraphs:
        roll = rng.random()
        if roll < 0.06:
            doc.add_paragraph()
        elif roll < 0.13:
            heading(rng, doc)
        elif roll < 0.145:
            numbered = rng.random() < 0.5
            for _ in range(rng.randint(1, 2)):
                list_item(rng, doc, numbered)
                written += 1
        elif roll < 0.19:
            table(rng, doc, style)
        else:
            body_paragraph(rng, doc, style)
        written += 1
    return doc


def make_long_document(rng, pages):
    """Plain prose, Calibri 11 on Letter with 1-inch margins, about 520 words a page."""
    doc = Document()
    section = doc.sections[0]
    section.page_width, section.page_height = Twips(12240), Twips(15840)
    section.left_margin = section.right_margin = Twips(1440)
    normal = doc.styles['Normal']
    normal.font.name = 'Calibri'
    normal.font.size = Pt(11)
    words = 0
    while words < pages * 520:
        text = prose(rng, rng.randint(2, 6))
        doc.add_paragraph(text)
        words += text.count(' ') + 1
    return doc


# ---------------------------------------------------------------------------- files

def save(doc, path):
    """Saves with fixed zip times, so that the same seed gives the same bytes."""
    buffer = io.BytesIO()
    doc.save(buffer)
    with zipfile.ZipFile(buffer) as source, zipfile.ZipFile(path, 'w') as target:
        for info in source.infolist():
            entry = zipfile.ZipInfo(info.filename, ZIP_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(entry, source.read(info.filename))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('out', help='folder for -n, file for --pages')
    parser.add_argument('-n', type=int, help='number of documents')
    parser.add_argument('--pages', type=int, help='write one long document of about P pages')
    parser.add_argument('--seed', type=int, default=1)
    args = parser.parse_args()
    if (args.n is None) == (args.pages is None):
        parser.error('give either -n N or --pages P')
    if args.pages is not None:
        os.makedirs(os.path.dirname(args.out) or '.', exist_ok=True)
        save(make_long_document(random.Random('long-%d' % args.seed), args.pages), args.out)
        return 0
    os.makedirs(args.out, exist_ok=True)
    for i in range(args.n):
        doc = make_document(random.Random('%d-%d' % (args.seed, i)))
        save(doc, os.path.join(args.out, 'layout-%03d.docx' % i))
    return 0


if __name__ == '__main__':
    sys.exit(main())
