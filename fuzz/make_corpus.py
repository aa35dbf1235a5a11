#!/usr/bin/env python3
"""Writes the seed corpus of the three fuzz targets into fuzz/corpus/<target>/.

Every seed is one of the cases the test tables exercise, laid out as its
harness reads the fuzz data (see the comment at the top of each
fuzz/fuzz_<target>.cpp). Running it again rewrites the same files.
"""
import hashlib
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"

# ---- formatted output -------------------------------------------------------
# Arguments: ("int", v), ("ptr", v), ("str", text or None).
REFUSE = 1
UTF8 = 2


def output_seed(fmt, args=(), mode=0, refuse_at=0):
    head = bytes([mode]) + struct.pack("<H", refuse_at) + fmt + b"\0"
    # Strings go after the argument bytes; their offsets are into the whole data.
    pool_size = sum({"int": 4, "ptr": 8, "str": 4}[kind] for kind, _ in args)
    strings_at = len(head) + pool_size
    pool, strings = b"", b""
    for kind, value in args:
        if kind == "int":
            pool += struct.pack("<i", value)
        elif kind == "ptr":
            pool += struct.pack("<Q", value)
        elif value is None:
            pool += struct.pack("<I", 7)
        else:
            pool += struct.pack("<I", (strings_at + len(strings)) << 3)
            strings += value + b"\0"
    return head + pool + strings


def I(v):
    return ("int", v)


def S(v):
    return ("str", v)


def P(v):
    return ("ptr", v)


OUTPUT = [
    output_seed(b""),
    output_seed(b"x=%5d", [I(42)]),
    output_seed(b"a%%b"),
    output_seed(b"%5%"),
    output_seed(b"%.d", [I(0)]),
    output_seed(b"%-05d|%05d|%+05d|% 05d", [I(42), I(-42), I(42), I(42)]),
    output_seed(b"%0*d|%*d|%-*d", [I(-5), I(42), I(-2147483648), I(1), I(3), I(7)]),
    output_seed(b"%.3d %5.3d %.0d %08.3d", [I(5), I(5), I(0), I(5)]),
    output_seed(b"%x %X %#x %#X %#010x %-#10x %10.4x", [I(255)] * 4 + [I(0xAB)] * 3),
    output_seed(b"%o %#o %#o %#.3o", [I(8), I(8), I(0), I(8)]),
    output_seed(b"%hd %hd %hu %hZ %hlu %lhu %hlZ",
                [I(65541), I(65535), I(-1), I(-1), I(-1), I(-1), I(-1)]),
    output_seed(b"%+u %+x %u", [I(5), I(255), I(-2147483648)]),
    output_seed(b"%d %i", [I(-2147483648), I(2147483647)]),
    output_seed(b"%3c|%-3c|%c|%c", [I(65), I(65), I(0xE9), I(0xFF)]),
    output_seed(b"%s|%.3s|%.6s|%8s", [S(None)] * 4),
    output_seed(b"%.2s|%5s|%+5s|%-5s|", [S(b"abc")] * 4),
    output_seed(b"%s %s %s", [S(b"a" * 19), S(b"b" * 20), S(b"c" * 30)]),
    output_seed(b"%s", [S(b"\xe9\xff\x80 high bytes")]),
    output_seed(b"%p %p %10p %-10p|", [P(0x1234), P(0), P(0), P(0)]),
    output_seed(b"%X%p", [I(0xAB), P(0xCD)]),
    output_seed(b"abc%n", []),
    output_seed(b"abc%hn %ln %Ln", []),
    output_seed(b"%a|%d", [I(5)]),
    output_seed(b"%-08.3k %+#5.0q % +q %lq %0*k", [I(-5)]),
    output_seed(b"%f|%d %e %E %g %G %F", [I(7)]),
    output_seed(b"%-5.", []),
    output_seed(b"%*.*", [I(3), I(4)]),
    output_seed(b"%2147483648d|%.99999999999d", [I(1), I(1)]),
    output_seed(b"%.*d|%.*d", [I(-1), I(5), I(600), I(7)]),
    output_seed(b"%.600d", [I(1)]),
    # Precisions around the 512-character work area, with sign and prefix.
    output_seed(b"%+#.509x|%+#.510X|% #.511x|%-#.512o|%+.510d|%#.511o|%+#.513p",
                [I(1), I(0xABC), I(0), I(8), I(-5), I(1), P(0x1234)]),
    output_seed(b"%+#0600.508x|%-+#600.509d|%#.510i", [I(-1), I(-2147483648), I(7)]),
    output_seed(b"%99999d", [I(1)]),
    output_seed(b"%*d", [I(2147483647), I(1)]),
    output_seed(b"%*d", [I(2147483647), I(1)], REFUSE, 65535),
    output_seed(b"12345678901234567890%d", [I(1)]),
    output_seed(b"123456789012345678901%d", [I(1)]),
    output_seed(b"abcdefghijklmnopqrstuvwxyz%s", [S(b"0123456789" * 3)], REFUSE, 3),
    output_seed(b"abcdefghijklmnopqrstuvwxyz%s", [S(b"0123456789" * 3)], REFUSE, 40),
    output_seed(b"%5d%#x%c", [I(1), I(2), I(3)], REFUSE, 2),
    output_seed(b"\xe9|\xc3\xa9%d|x\xc3%d", [I(1), I(2)], UTF8),
    output_seed(b"\xe9|\xc3\xa9%d|x\xc3%d", [I(1), I(2)]),
    output_seed(b"\xe2\x82\xac%%\xe2\x82", [], UTF8),
    # The edges of each rule, with bytes whose signedness shows: "(null)" cut
    # at precisions 5 and 6, an echo's precision of 1, strings and literal
    # runs on either side of going out as one block.
    output_seed(b"%.5s|%.0s|%5.5s|%-7.6s|", [S(None)] * 4),
    output_seed(b"%.1q|%.10k|%-10.1q|%#.1o|%.1x", [I(0), I(0)]),
    output_seed(b"%s|%s|%.19s|%-22s|", [S(b"\xe9" * 19), S(b"\xe9" * 20), S(b"\xe9" * 20), S(b"\xe9" * 20)]),
    output_seed(b"\xe9" * 20 + b"%d" + b"\xe9" * 21 + b"%d", [I(1), I(2)]),
]

# ---- formatted input ----------------------------------------------------------
SIGNED = 1
NULLS = 4


def input_seed(fmt, text=b"", mode=0, nulls=0):
    return bytes([mode]) + struct.pack("<I", nulls) + fmt + b"\0" + text


INPUT = [
    input_seed(b"", b"abc"),
    input_seed(b"%d", b""), input_seed(b" %d", b""), input_seed(b"x", b""), input_seed(b"", b""),
    input_seed(b"abd", b"abc"), input_seed(b"abc", b"ab"),
    input_seed(b"%d%d%d", b"1 2"), input_seed(b"%d %s", b"  42 abc"),
    input_seed(b"%d%%", b"5%"), input_seed(b"%%%d", b"%5"), input_seed(b"%", b"12"),
    input_seed(b"a b", b"a  b"), input_seed(b"a b", b"ab"), input_seed(b"%d%q%d", b"1 2"),
    input_seed(b"%*d x", b"5"),
    input_seed(b"\xe9", b"\xe9"), input_seed(b"\xe9", b"\xe9", SIGNED),
    input_seed(b"\xc3\xa9%d", b"\xc3\xa9" b"7", 2), input_seed(b"\xc3\xa9%d", b"\xc3\xa9" b"7", 2 | SIGNED),
    input_seed(b"%d", b"42"), input_seed(b"%i %i %x", b"0x1f 017 0x1f"),
    input_seed(b"%d%c", b"0x1f"), input_seed(b"%x%c", b"0x"), input_seed(b"%i", b"0x"),
    input_seed(b"%u %x", b"-12 ffffffff"), input_seed(b"%3d%d", b"12345"), input_seed(b"%0d", b"12345"),
    input_seed(b"%1d%c", b"-5"), input_seed(b"%1x%c", b"0x1f"), input_seed(b"%2x%c", b"0x1f"),
    input_seed(b"%d", b"+"), input_seed(b"%hd %hhd %ld", b"70000 -70000 99999999999"),
    input_seed(b"%p %o %X", b"deadbeef 777 Ab"),
    input_seed(b"%f %lf %Lf", b"1.5e3 1.5e3 1.5e3"), input_seed(b"%f", b"1e"), input_seed(b"%f", b"e5"),
    input_seed(b"%f", b"."), input_seed(b"%lf", b"-.5"), input_seed(b"%f%s", b"1.2.3"),
    input_seed(b"%f%c", b"1e+5x"), input_seed(b"%f%d", b"-"), input_seed(b"%3f%c", b"1.5e3"),
    input_seed(b"%e %E %g %G", b"1 2 3 4"),
    input_seed(b"%d", b"9" * 250), input_seed(b"%f", b"1" * 150 + b"." + b"2" * 150 + b"e-400"),
    input_seed(b"%c%c", b"xy"), input_seed(b"%3c%c", b"abcd"), input_seed(b"%c", b"  x"),
    input_seed(b"%5c", b"ab"), input_seed(b"%c", b""), input_seed(b"%c", b"x", NULLS, 1),
    input_seed(b"%2s%s", b"abcd"), input_seed(b"%1s%1s", b"ab"), input_seed(b"%s", b"hello", NULLS, 1),
    input_seed(b"%[a-c]%c", b"abc]"), input_seed(b"%[^c]", b"abc"), input_seed(b"%[a]", b"a"),
    input_seed(b"%1[a]%c", b"ab"), input_seed(b"%5[a-z]", b"abcdefg"), input_seed(b"%[a]", b"x"),
    input_seed(b"%[abc", b"abc"), input_seed(b"%[]abc]", b"]abc"), input_seed(b"%[a-]", b"a-b"),
    input_seed(b"%[z-a]", b"zzz"), input_seed(b"%[A-z]", b"[]^_"),
    input_seed(b"%*s%n", b"abc"), input_seed(b"%*s%n", b"abc def"), input_seed(b"%d%n", b"12 34"),
    input_seed(b"%c%n", b"ab"), input_seed(b"%n", b"abc"), input_seed(b"%*n", b"abc"),
    input_seed(b"%c%c%n", b"abc"), input_seed(b"%[a]", b""), input_seed(b"%[a-c]%n", b""),
    input_seed(b"%[%n%d]%n", b""), input_seed(b"%hd%n x", b""), input_seed(b"%d%s%c%[a]%n", b"", NULLS, 2),
    input_seed(b"%n", b"abc", NULLS, 1), input_seed(b"%d %f", b"1 2", NULLS, 3),
    input_seed(b"%s", b"w" * 300), input_seed(b"%250s", b"w" * 300), input_seed(b"%300c", b"c" * 300),
    input_seed(b"%[" + bytes(range(1, 256)).replace(b"]", b"").replace(b"%", b"") + b"]", bytes(range(1, 256))),
    input_seed(b"%[\x01-\xff]", bytes(range(256)), SIGNED), input_seed(b"%[\x80-\x7f]%n", bytes(range(256))),
    input_seed(b"%[^\n]%*c%s", b"line one\nword\0after"),
    input_seed(b"%2147483648d %99999999999s", b"5 x"),
    input_seed(b"%s", b"\xffabc", SIGNED), input_seed(b"%d", b"1\xff2", SIGNED),
]

# ---- line reader ---------------------------------------------------------------


def line_seed(n, text=b"", mode=0):
    return struct.pack("<i", n) + bytes([mode]) + text


LINE = [
    line_seed(10, b"abc\ndef"), line_seed(4, b"abcdef"), line_seed(10, b""), line_seed(10, b"abc"),
    line_seed(1, b"abc"), line_seed(10, b"ab\x0ac", 2), line_seed(0, b"abc"), line_seed(-1, b"abc"),
    line_seed(-2147483648, b"abc"), line_seed(2147483647, b"abc\n"), line_seed(5, b"a\rb\0c\n"),
    line_seed(8, b"\xe9\xff\x80x", 1), line_seed(8, b"\xe9\xff\x80x", 0), line_seed(3, b"\n\n\n"),
    line_seed(300, b"x" * 500),
]


def write(target, seeds):
    directory = ROOT / target
    directory.mkdir(parents=True, exist_ok=True)
    for old in directory.glob("seed-*"):
        old.unlink()
    for seed in seeds:
        name = "seed-" + hashlib.sha1(seed).hexdigest()[:16]
        (directory / name).write_bytes(seed)


write("output", OUTPUT)
write("input", INPUT)
write("line", LINE)
