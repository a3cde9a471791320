#!/usr/bin/python3
"""A Modbus TCP server on pymodbus for the coupling tests: 1000 holding registers, listens on a
free loopback port, prints the port on stdout and serves until the reader of its stdout has
gone (the test ended), at most 300 s."""
import os
import select
import signal
import socket
import sys
import threading

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartTcpServer


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def end_with_the_reader():
    p = select.poll()
    p.register(sys.stdout.fileno(), select.POLLERR | select.POLLHUP)
    p.poll()
    os._exit(0)


def main():
    signal.alarm(300)
    port = int(sys.argv[1]) if len(sys.argv) > 1 else free_port()
    store = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, [0] * 1001), zero_mode=True)
    context = ModbusServerContext(slaves=store, single=True)
    print(port, flush=True)
    threading.Thread(target=end_with_the_reader, daemon=True).start()
    # A server restarted on its port (a test of the reconnect) binds it again at once.
    StartTcpServer(context=context, address=("127.0.0.1", port), allow_reuse_address=True)


if __name__ == "__main__":
    main()
