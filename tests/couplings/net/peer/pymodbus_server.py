#!/usr/bin/python3
"""A Modbus TCP server on pymodbus for the coupling tests: 1000 holding registers, listens on a
free loopback port, prints the port on stdout and serves until it is ended (at most 300 s)."""
import signal
import socket
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartTcpServer


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    signal.alarm(300)
    port = int(sys.argv[1]) if len(sys.argv) > 1 else free_port()
    store = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, [0] * 1001), zero_mode=True)
    context = ModbusServerContext(slaves=store, single=True)
    print(port, flush=True)
    StartTcpServer(context=context, address=("127.0.0.1", port))


if __name__ == "__main__":
    main()
