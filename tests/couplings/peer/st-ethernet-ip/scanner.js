// st-ethernet-ip's I/O scanner against the EtherNet/IP adapter of the coupling tests: it
// opens one class-1 connection at the RPI given and exchanges cyclic data for the seconds
// given, answering each T->O packet with an O->T packet as the library does. Its output
// image carries a counter in its first byte and 0xA5 in every other one. Arguments: adapter
// address, adapter UDP port, scanner address, scanner UDP port, RPI (ms), seconds, input
// size, output size. Prints "READY" once its socket is bound and, at the end, one line
// "TO <packets received> OT <packets sent> CONNECTED <0|1> INPUT <hex of the last input>".
const { IO } = require("st-ethernet-ip");

const [adapter, adapterPort, local, localPort, rpi, seconds, inSize, outSize] = process.argv.slice(2);
const scanner = new IO.Scanner(Number(localPort), local);
let received = 0;
let sent = 0;
scanner.socket.on("listening", () => console.log("READY"));
scanner.socket.on("message", () => ++received);
const conn = scanner.addConnection(
    {
        configInstance: { assembly: 151, size: 0, data: Buffer.alloc(0) },
        inputInstance: { assembly: 100, size: Number(inSize) },
        outputInstance: { assembly: 150, size: Number(outSize) },
    },
    Number(rpi),
    adapter,
    Number(adapterPort)
);
conn.outputData = Buffer.alloc(Number(outSize), 0xa5);
const send = conn.send.bind(conn);
conn.send = (socket) => {
    conn.outputData[0] = sent & 0xff;
    ++sent;
    send(socket);
};
setTimeout(() => {
    console.log(
        "TO " + received + " OT " + sent + " CONNECTED " + (conn.connected ? 1 : 0) + " INPUT " +
            conn.inputData.toString("hex")
    );
    process.exit(0);
}, Number(seconds) * 1000);
