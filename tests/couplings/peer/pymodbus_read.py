#!/usr/bin/python3
"""Reads holding registers from a Modbus TCP server with the pymodbus client and prints them
as four hex digits each: pymodbus_read.py PORT FIRST COUNT."""
import sys

from pymodbus.client import ModbusTcpClient

port, first, count = (int(a) for a in sys.argv[1:4])
client = ModbusTcpClient("127.0.0.1", port=port)
if not client.connect():
    sys.exit(2)
r = client.read_holding_registers(first, count, slave=1)
if r.isError():
    sys.exit(3)
print(" ".join("%04x" % v for v in r.registers))
client.close()
