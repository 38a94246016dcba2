"""The PNG writer the picture scripts share: 8-bit RGBA, no filter, zlib level
9, so that a picture made again is the same file byte for byte."""

import struct
import zlib


def png_bytes(width, height, rows, text=None):
    """`rows`: per row, its pixels' RGBA bytes; `text`: tEXt keys and values."""
    raw = b''.join(b'\x00' + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    extra = b''
    for key, value in (text or {}).items():
        extra += chunk(b'tEXt', key.encode('latin-1') + b'\x00' + value.encode('latin-1'))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + extra +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
