#!/usr/bin/env python3
"""Partner of the shared-memory coupling tests, written against the partner protocol: waits
for the segment, takes a shared lock on byte 0 while it uses it, checks its size (fstat) and
the mark "KVXM" before mapping it, then waits for a new stamp at S 4..11, writes its answer
into Q (WORD 0xBEEF, DINT 0x01020304, little-endian) and echoes the stamp into S 12..19.
Gives up after 20 s."""
import fcntl
import mmap
import os
import struct
import sys
import time

SIZE = 0x30000
path = sys.argv[1]
deadline = time.monotonic() + 20


def wait(what):
    if time.monotonic() > deadline:
        sys.exit("partner: " + what)
    time.sleep(0.0005)


while True:
    try:
        fd = os.open(path, os.O_RDWR)
    except FileNotFoundError:
        wait("no segment")
        continue
    fcntl.lockf(fd, fcntl.LOCK_SH, 1, 0)
    if os.fstat(fd).st_size == SIZE and os.pread(fd, 4, 0) == b"KVXM":
        break
    os.close(fd)
    wait("no complete segment")
m = mmap.mmap(fd, SIZE)
while m[4:12] == m[12:20]:
    wait("no stamp")
m[0x20000:0x20006] = struct.pack("<HI", 0xBEEF, 0x01020304)
m[12:20] = m[4:12]
m.close()
try:  # the last one to let go removes the name
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 0)
    os.unlink(path)
except OSError:
    pass
os.close(fd)
