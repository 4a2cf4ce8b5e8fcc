#!/usr/bin/python3
"""Lays out the help pages of pages.txt as HTML files.

layout.py <pages.txt> <help.txt> <messages.txt> <output folder>

Every page that help.txt names must be written in pages.txt (or be
"messages.htm", made from the message catalogue); otherwise the build fails.
"""
import html
import re
import sys


def read_pages(path):
    pages, order, current = {}, [], None
    with open(path, encoding='utf-8') as f:
        for raw in f:
            line = raw.rstrip('\n')
            if line.startswith('#'):
                continue
            if line.startswith('= '):
                name, _, title = line[2:].partition('|')
                name, title = name.strip(), title.strip()
                if name in pages:
                    sys.exit(f'{path}: page {name} written twice')
                current = {'title': title, 'blocks': []}
                pages[name] = current
                order.append(name)
            elif current is None:
                if line.strip():
                    sys.exit(f'{path}: text before the first page')
            elif not line.strip():
                current['blocks'].append(None)
            elif line.startswith('- '):
                current['blocks'].append(('item', line[2:].strip()))
            else:
                blocks = current['blocks']
                if blocks and blocks[-1] and blocks[-1][0] == 'para':
                    blocks[-1] = ('para', blocks[-1][1] + ' ' + line.strip())
                else:
                    blocks.append(('para', line.strip()))
    return pages, order


def read_keys(path):
    keys = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            key, page = line.split(None, 1)
            keys.append((int(key), page.strip()))
    return keys


def read_messages(path):
    messages = []
    with open(path, encoding='cp1252') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            number, kind, text = (line.split(' ', 2) + ['', ''])[:3]
            messages.append((number, kind, text.replace('\\n', ' ')))
    return messages


LINK = re.compile(r'\[\[([^|\]]+)\|([^\]]+)\]\]')


def inline(text, pages):
    out, last = [], 0
    for m in LINK.finditer(text):
        if m.group(1) not in pages:
            sys.exit(f'link to unknown page {m.group(1)}')
        out.append(html.escape(text[last:m.start()]))
        out.append(f'<a href="{m.group(1)}">{html.escape(m.group(2))}</a>')
        last = m.end()
    out.append(html.escape(text[last:]))
    return ''.join(out)


def page_html(title, body):
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f'<title>{html.escape(title)} - Kalvenorium Help</title>\n'
            '<style>body{font-family:sans-serif;max-width:46em;margin:1em auto;'
            'padding:0 1em;line-height:1.4}nav{font-size:90%}'
            'dt{font-weight:bold;margin-top:.6em}</style>\n</head>\n<body>\n'
            '<nav><a href="help.htm">Contents</a></nav>\n'
            f'<h1>{html.escape(title)}</h1>\n{body}</body>\n</html>\n')


def blocks_html(blocks, pages):
    out, in_list = [], False
    for block in blocks:
        if block and block[0] == 'item':
            if not in_list:
                out.append('<ul>\n')
                in_list = True
            out.append(f'<li>{inline(block[1], pages)}</li>\n')
            continue
        if in_list:
            out.append('</ul>\n')
            in_list = False
        if block:
            out.append(f'<p>{inline(block[1], pages)}</p>\n')
    if in_list:
        out.append('</ul>\n')
    return ''.join(out)


def main():
    pages_path, keys_path, messages_path, out = sys.argv[1:5]
    pages, order = read_pages(pages_path)
    missing = sorted({p.split('#')[0] for _, p in read_keys(keys_path)} - set(pages))
    if missing:
        sys.exit(f'{pages_path}: no page written for {", ".join(missing)}')
    kinds = {'S': 'Success', 'I': 'Info', 'W': 'Warning', 'E': 'Error'}
    for name in order:
        title = pages[name]['title']
        body = blocks_html(pages[name]['blocks'], pages)
        if name == 'messages.htm':
            body += ('<p>The numbered messages of the program. A message box\'s Help '
                     'button opens this page at its message.</p>\n<dl>\n')
            for number, kind, text in read_messages(messages_path):
                body += (f'<dt id="{number}"><a name="{number}"></a>{number} '
                         f'({kinds.get(kind, kind)})</dt>\n<dd>{html.escape(text)}</dd>\n')
            body += '</dl>\n'
        if name == 'help.htm':
            body += '<h2>Contents</h2>\n<ul>\n'
            for other in sorted((n for n in order if n != 'help.htm'),
                                key=lambda n: pages[n]['title'].lower()):
                body += f'<li><a href="{other}">{html.escape(pages[other]["title"])}</a></li>\n'
            body += '</ul>\n'
        with open(f'{out}/{name}', 'w', encoding='utf-8') as f:
            f.write(page_html(title, body))


main()
