#!/usr/bin/env python3
"""make_report.py PATH MEGABYTES: writes a GPSS-style report of about that size, code page 1251, CR LF."""
import sys

path, megabytes = sys.argv[1], float(sys.argv[2])
target = int(megabytes * 1024 * 1024)
header = ("              Отчёт о моделировании GPSS - модель bank.gps\r\n\r\n"
          "     START_TIME        END_TIME  BLOCKS  FACILITIES  STORAGES\r\n"
          "          0.000      480000.000      9        1          0\r\n\r\n").encode('cp1251')
block = []
for i in range(1, 2001):
    block.append(f"LINE{i:<8} {i:>6}    QUEUE     {i * 37 % 100000:>10} {i % 7:>8} {i % 3:>6}   ; очередь к кассе\r\n")
chunk = ''.join(block).encode('cp1251')
with open(path, 'wb') as f:
    f.write(header)
    written = len(header)
    while written < target:
        piece = chunk[:target - written]
        f.write(piece)
        written += len(piece)
