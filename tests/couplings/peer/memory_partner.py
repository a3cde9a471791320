#!/usr/bin/env python3
"""Partner of the shared-memory coupling tests: waits for a new stamp at S 4..11, writes its
answer into Q (WORD 0xBEEF, DINT 0x01020304, little-endian), then echoes the stamp into
S 12..19. Gives up after 20 s."""
import mmap
import os
import struct
import sys
import time

path = sys.argv[1]
deadline = time.monotonic() + 20
while not os.path.exists(path):
    if time.monotonic() > deadline:
        sys.exit(1)
    time.sleep(0.001)
with open(path, "r+b") as f:
    m = mmap.mmap(f.fileno(), 0x30000)
    while m[4:12] == m[12:20]:
        if time.monotonic() > deadline:
            sys.exit(1)
        time.sleep(0.0005)
    m[0x20000:0x20006] = struct.pack("<HI", 0xBEEF, 0x01020304)
    m[12:20] = m[4:12]
    m.close()
