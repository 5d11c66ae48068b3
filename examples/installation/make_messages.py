#!/usr/bin/env python3
"""Writes a message index (NAME.ndx) and its ID-based catalogue (NAME.msg) from
the source list of message ids and texts; NAME is the launcher's "rvnmsg" unless
a third argument names another catalogue (the toolkit's "uimsg")."""
import sys
from pathlib import Path


def main(source: Path, out_dir: Path, name: str = "rvnmsg") -> None:
    messages = {}
    for line in source.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        ident, text = line.split(" ", 1)
        ident = int(ident)
        messages[ident] = text
    files = {ident >> 20 & 0xFFF for ident in messages}
    if len(files) != 1:
        sys.exit("make_messages: all messages must share one file number")
    file_number = files.pop()
    by_number = {ident & 0xFFF: text for ident, text in messages.items()}
    highest = max(by_number)
    texts = b""
    positions = []
    for number in range(highest + 1):
        if number in by_number:
            positions.append(len(texts))
            texts += by_number[number].encode("utf-8") + b"\0"
        else:
            positions.append(None)
    # The offsets count from the start of the index plus 91; the index size
    # depends on the offsets, so settle it by trying.
    size = 0
    while True:
        index = "".join(f"{-1 if p is None else p + size + 91}\n" for p in positions).encode("ascii")
        if len(index) == size:
            break
        size = len(index)
    header = b"#ID-based".ljust(10)
    for value in (highest, len(texts), size):
        header += str(value).encode("ascii").ljust(20)
    header += f"{file_number} 3502019292".encode("ascii").ljust(20) + b"\n\n"
    out_dir.mkdir(parents=True, exist_ok=True)
    (out_dir / f"{name}.msg").write_bytes(header + index + texts)
    (out_dir / f"{name}.ndx").write_text(f"{name}.msg\n", encoding="ascii")


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]), *sys.argv[3:4])
