"""Resolves the glyph names of simple-font encodings as readers do, through
the Adobe Glyph List (fontTools' copy of it). Reads lines "CODEPAGE CODE NAME"
from the file named on the command line, NAME "-" for a code the differences
leave to the base encoding (WinAnsiEncoding, that is Windows-1252), and prints
"CODEPAGE CODE READ EXPECTED": the characters a reader takes the code for and
the code page's own character, each as hexadecimal codes joined by "+", or
"none" and "undefined"."""
import sys

from fontTools import agl


def codes(text):
    return "+".join("%X" % ord(c) for c in text)


def decode(data, name):
    try:
        return data.decode(name)
    except UnicodeDecodeError:
        return ""


with open(sys.argv[1], encoding="ascii") as lines:
    for line in lines:
        code_page, code, name = line.split()
        data = bytes([int(code)])
        read = decode(data, "cp1252") if name == "-" else agl.toUnicode(name)
        expected = decode(data, "cp" + code_page)
        print(code_page, code, codes(read) or "none", codes(expected) or "undefined")
