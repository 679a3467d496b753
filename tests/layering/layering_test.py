#!/usr/bin/env python3
"""The readers' layers: every #include in word/ points down the stack, never up or across.

Usage: layering_test.py SOURCE_FOLDER

Each folder of word/ may include only the folders listed for it below (common/ and the
system's headers are always allowed). Fails naming each include that runs against them.
"""
import os
import re
import sys

SHARED = {'shared'}
MODEL = SHARED | {'model'}
ALLOWED = {
    'shared': SHARED,  # containers, XML, code pages, limits, errors
    'model': MODEL,  # the text sink and builder, formatting, list counters
    'text': MODEL | {'text'},
    'html': MODEL | {'html'},
    'rtf': MODEL | {'rtf'},
    'odt': MODEL | {'odt'},
    'wordml': MODEL | {'wordml'},
    'doc': MODEL | {'doc'},
    # WordprocessingML imports web pages, RTF, plain text and whole packages.
    'docx': MODEL | {'docx', 'text', 'html', 'rtf', 'odt'},
    'layout': MODEL | {'layout'},  # the engine knows no format
    '': None,  # the top: anything
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"word/([^"]+)"', re.MULTILINE)


def folder_of(relative):
    """'docx/docx_reader.h' -> 'docx'; 'word_reader.h' -> '' (the top)."""
    return relative.split('/')[0] if '/' in relative else ''


def main():
    word = os.path.join(os.path.abspath(sys.argv[1]), 'word')
    wrong = []
    for root, _, names in os.walk(word):
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, word)
            folder = folder_of(relative)
            if folder not in ALLOWED:
                wrong.append('%s: word/%s is no known layer' % (relative, folder))
                continue
            allowed = ALLOWED[folder]
            with open(path, encoding='utf-8') as source:
                for included in INCLUDE.findall(source.read()):
                    if allowed is not None and folder_of(included) not in allowed:
                        wrong.append('word/%s includes word/%s' % (relative, included))
    for line in wrong:
        print(line)
    if wrong:
        print('%d includes run against the layers' % len(wrong))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
