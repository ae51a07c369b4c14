#!/usr/bin/env python3
"""make_model.py PATH MEGABYTES MATCHES WORD: writes a GPSS model of about that size, code page 1251,
CR LF, in which WORD occurs exactly MATCHES times, always in capitals and never inside another word."""
import sys

path, megabytes, matches, word = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
target = int(megabytes * 1024 * 1024)
# Lines without the word fill the file around the ones that hold it.
with_word = [
    f"        SEIZE     {word}          ; занять кассу номер {{n}}\r\n",
    f"        RELEASE   {word}          ; освободить кассу\r\n",
    f"        ADVANCE   12,4            ; обслуживание, {word} свободна после {{n}}\r\n",
]
filler = [
    "        GENERATE  18,6            ; приход клиентов {n}\r\n",
    "        QUEUE     OCHER           ; встать в очередь\r\n",
    "        DEPART    OCHER           ; выйти из очереди\r\n",
    "        TERMINATE 1               ; уход клиента\r\n",
]
lines = [with_word[i % 3].format(n=i).encode('cp1251') for i in range(matches)]
size = sum(len(line) for line in lines)
fill = []
i = 0
while size < target:
    line = filler[i % 4].format(n=i).encode('cp1251')
    fill.append(line)
    size += len(line)
    i += 1
# Spread the filler evenly between the lines with the word.
with open(path, 'wb') as f:
    per = len(fill) / max(1, len(lines))
    taken = 0
    for n, line in enumerate(lines):
        f.write(line)
        upto = int((n + 1) * per)
        f.writelines(fill[taken:upto])
        taken = upto
    f.writelines(fill[taken:])
