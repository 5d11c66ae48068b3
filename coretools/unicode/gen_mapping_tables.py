#!/usr/bin/env python3
"""Writes the mapping tables of the per-language list (JIS X 0201/0208/0212, KS C 5601 Hangul, Big5,
GB 2312, code pages 1250/1251/1253/1254, ISO 8859-8) as C++ arrays, read from glibc's charmaps; the rows
where the published tables differ from glibc's are set as the publications have them."""
import gzip
import re
import sys

LINE = re.compile(r"^<U([0-9A-Fa-f]{4,8})>(?:\.\.+<U([0-9A-Fa-f]{4,8})>)?\s+((?:/x[0-9a-fA-F]{2})+)")


def charmap(folder, name):
    rows = []
    with gzip.open(f"{folder}/{name}.gz", "rt", encoding="latin-1") as f:
        inside = False
        for line in f:
            if line.startswith("CHARMAP"):
                inside = True
            elif line.startswith("END CHARMAP"):
                break
            elif inside:
                m = LINE.match(line)
                if not m:
                    continue
                first = int(m.group(1), 16)
                last = int(m.group(2), 16) if m.group(2) else first
                code = bytes(int(b, 16) for b in m.group(3).split("/x")[1:])
                value = int.from_bytes(code, "big")
                for i in range(last - first + 1):
                    if first + i <= 0xFFFF:
                        rows.append((len(code), value + i, first + i))
    return rows


def shift_jis_to_jis(code):
    lead, trail = code >> 8, code & 0xFF
    lead = (lead - 0x70 if lead < 0xA0 else lead - 0xB0) * 2
    if trail < 0x9F:
        lead -= 1
        trail -= 0x1F if trail < 0x7F else 0x20
    else:
        trail -= 0x7E
    return (lead << 8) | trail


def single_bytes(rows, fill_undefined):
    table = {code: uni for n, code, uni in rows if n == 1}
    if fill_undefined:
        for b in range(256):
            table.setdefault(b, b)
    return sorted((code, uni) for code, uni in table.items())


# Rows where the published tables differ from glibc's charmaps, as the published tables have them.
SHIFT_JIS_PUBLISHED = {0x815F: 0x005C}
BIG5_LAST = 0xF9D5  # the ETEN additions after it are not in the published table
BIG5_REPLACED = (0xA15A, 0xA1C3, 0xA1C5, 0xA1FE, 0xA240, 0xA2CC, 0xA2CE)  # duplicates: U+FFFD
GB2312_PUBLISHED = {0x212C: 0x2225}


def published_big5(rows):
    table = {code: uni for code, uni in rows if code <= BIG5_LAST}
    for code in BIG5_REPLACED:
        table[code] = 0xFFFD
    return sorted(table.items())


def main():
    folder, out = sys.argv[1], sys.argv[2]
    tables = {}
    tables["jisx0201"] = sorted(
        (code, uni) for n, code, uni in charmap(folder, "SHIFT_JIS")
        if n == 1 and (0x20 <= code <= 0x7E or 0xA1 <= code <= 0xDF))
    tables["jisx0208"] = sorted(
        (code, shift_jis_to_jis(code), SHIFT_JIS_PUBLISHED.get(code, uni))
        for n, code, uni in charmap(folder, "SHIFT_JIS") if n == 2)
    tables["jisx0212"] = sorted(
        (code & 0x7F7F, uni) for n, code, uni in charmap(folder, "EUC-JP") if n == 3 and code >> 16 == 0x8F)
    hangul = sorted((code, uni) for n, code, uni in charmap(folder, "EUC-KR")
                    if n == 2 and 0xB0A1 <= code <= 0xC8FE and 0xAC00 <= uni <= 0xD7A3)
    tables["ksc5601"] = hangul
    tables["ksc5601_hangul11"] = [(code, 0x3400 + i) for i, (code, _) in enumerate(hangul)]
    tables["big5"] = published_big5((code, uni) for n, code, uni in charmap(folder, "BIG5") if n == 2)
    tables["gb2312"] = sorted((code & 0x7F7F, GB2312_PUBLISHED.get(code & 0x7F7F, uni))
                              for n, code, uni in charmap(folder, "GB2312") if n == 2)
    tables["cp1251"] = single_bytes(charmap(folder, "CP1251"), False)
    tables["iso8859_8"] = single_bytes(charmap(folder, "ISO-8859-8"), False)
    for page in ("1250", "1253", "1254"):
        tables["cp" + page] = single_bytes(charmap(folder, "CP" + page), True)
    with open(out, "w") as f:
        f.write("// Generated from glibc's charmaps by gen_mapping_tables.py; do not edit.\n")
        for name, rows in tables.items():
            f.write(f"constexpr MapRow k_{name}[] = {{\n")
            for row in rows:
                cells = list(row) + [0] * (3 - len(row))
                f.write("    {%s},\n" % ", ".join(f"0x{c:X}" for c in cells))
            f.write("    {0, 0, 0},\n};\n")


main()
