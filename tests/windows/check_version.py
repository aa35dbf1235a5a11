#!/usr/bin/env python3
"""Reads the version resource back out of a built DLL, without Windows.

    check_version.py DLL VERSION DESCRIPTION LICENSE

Walks the PE resource directory to the RT_VERSION entry, then the
VS_VERSIONINFO tree inside it, and checks that the fixed file and product
versions and the FileVersion, ProductVersion, ProductName, FileDescription
and OriginalFilename strings all say what the project says, and that
CompanyName and LegalCopyright say what LICENSE says: the holder of its
"Copyright (c) YEAR HOLDER" line, and that line with the licence's name
(LICENSE's first line)."""
import re
import struct
import sys

RT_VERSION = 16


def fail(message):
    sys.exit(f"version resource of {sys.argv[1]}: {message}")


def resource_version_block(image):
    if image[:2] != b"MZ":
        fail("not a PE file")
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        fail("no PE signature")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva, resource_size = struct.unpack_from("<II", image, directories + 2 * 8)
    if not resource_rva:
        fail("the DLL has no resources")
    table = optional + optional_size
    for i in range(sections):
        name, vsize, rva, rawsize, rawptr = struct.unpack_from("<8sIIII", image, table + 40 * i)
        if rva <= resource_rva < rva + max(vsize, rawsize):
            base = rawptr + resource_rva - rva
            to_file = lambda r: rawptr + r - rva  # noqa: E731
            break
    else:
        fail("no section holds the resource directory")

    def entries(offset):
        named, ids = struct.unpack_from("<12xHH", image, base + offset)
        for i in range(named + ids):
            ident, target = struct.unpack_from("<II", image, base + offset + 16 + 8 * i)
            yield ident, target

    # Three levels: type, name, language. Take the first of each below RT_VERSION.
    for ident, target in entries(0):
        if ident == RT_VERSION:
            break
    else:
        fail("no RT_VERSION resource")
    level = target & 0x7FFFFFFF
    for _ in range(2):
        _, target = next(entries(level))
        level = target & 0x7FFFFFFF
    data_rva, size = struct.unpack_from("<II", image, base + level)
    start = to_file(data_rva)
    return image[start:start + size]


def parse_block(data, offset):
    """One VS_VERSIONINFO-style node: (key, value bytes, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = offset + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[value_start:value_start + value_bytes]
    children = []
    child = (value_start + value_bytes + 3) & ~3
    while child < end:
        node = parse_block(data, child)
        children.append(node)
        child = (node[3] + 3) & ~3
    return key, value, children, end


def main():
    path, version, description, license_path = sys.argv[1:5]
    with open(license_path, encoding="utf-8") as f:
        license_lines = f.read().splitlines()
    copyright_lines = [line for line in license_lines if re.match(r"Copyright \(c\) [0-9, -]+ ", line)]
    if len(copyright_lines) != 1:
        fail(f"{license_path} has {len(copyright_lines)} copyright lines, not one")
    holder = re.sub(r"^Copyright \(c\) [0-9, -]+ ", "", copyright_lines[0])
    with open(path, "rb") as f:
        image = f.read()
    block = resource_version_block(image)
    key, fixed, children, _ = parse_block(block, 0)
    if key != "VS_VERSION_INFO":
        fail(f"root key is {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        fail("no VS_FIXEDFILEINFO")
    parts = [int(p) for p in version.split(".")] + [0, 0, 0]
    want_ms, want_ls = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        if (ms, ls) != (want_ms, want_ls):
            fail(f"fixed {what} version is {ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}, "
                 f"not {version}")
    strings = {}
    for child_key, _, tables, _ in children:
        if child_key == "StringFileInfo":
            for _, _, values, _ in tables:
                for name, value, _, _ in values:
                    strings[name] = value.decode("utf-16-le").rstrip("\0")
    expected = {
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "tarvlib",
        "FileDescription": description,
        "OriginalFilename": "tarvlib.dll",
        "CompanyName": holder,
        "LegalCopyright": f"{copyright_lines[0]}, {license_lines[0]}",
    }
    wrong = {k: strings.get(k) for k, v in expected.items() if strings.get(k) != v}
    if wrong:
        fail(f"strings differ from {expected}: found {wrong}")
    print(f"{path}: version {version}, {strings['FileDescription']!r}, {strings['LegalCopyright']!r}")


main()
