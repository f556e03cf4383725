"""Prints what Python's codecs make of every byte of each code page named on
the command line: "CODEPAGE BYTE VALUE", VALUE being the character's code in
hexadecimal, "lead" for a byte that only starts a longer character, or
"undefined"."""
import codecs
import sys

PYTHON_NAMES = {1361: "johab", 28591: "latin-1", 65001: "utf-8"}


def is_incomplete(name, data):
    try:
        return codecs.getincrementaldecoder(name)().decode(data, final=False) == ""
    except UnicodeDecodeError:
        return False


def starts_character(name, prefix):
    for following in range(0x30, 0x100):
        data = prefix + bytes([following])
        try:
            if len(data.decode(name)) == 1:
                return True
        except UnicodeDecodeError:
            pass
        if len(data) < 4 and is_incomplete(name, data) and starts_character(name, data):
            return True
    return False


for argument in sys.argv[1:]:
    code_page = int(argument)
    name = PYTHON_NAMES.get(code_page, "cp%d" % code_page)
    codecs.lookup(name)
    for byte in range(256):
        data = bytes([byte])
        try:
            text = data.decode(name)
            value = "%X" % ord(text) if len(text) == 1 else "undefined"
        except UnicodeDecodeError:
            value = "lead" if starts_character(name, data) else "undefined"
        print(code_page, byte, value)
