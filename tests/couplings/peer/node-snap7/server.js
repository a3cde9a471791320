// node-snap7's S7 server as the CPU of the S7 communication tests. Arguments: address, port.
// It serves 1 KiB of inputs, outputs and flags and data blocks 1..3 (1 KiB each), prints
// "READY <port>" once it listens, then answers one command per line on stdin:
//   GET <area> <db> <start> <length>  -> "DATA <hex>"   (area PE, PA, MK or DB)
//   SET <area> <db> <start> <hex>     -> "OK"
//   CLIENTS                           -> "CLIENTS <n>"
// and ends when stdin closes. Errors are printed as "ERROR <text>".
const snap7 = require("node-snap7");
const readline = require("readline");

const [address, port] = [process.argv[2] || "127.0.0.1", Number(process.argv[3] || 102)];
const server = new snap7.S7Server();
const size = 1024;
const areas = { PE: server.srvAreaPE, PA: server.srvAreaPA, MK: server.srvAreaMK, DB: server.srvAreaDB };
const mem = new Map();
const key = (area, db) => (area === "DB" ? "DB" + db : area);
for (const a of ["PE", "PA", "MK"]) {
    mem.set(a, Buffer.alloc(size));
    server.RegisterArea(areas[a], mem.get(a));
}
for (const db of [1, 2, 3]) {
    mem.set("DB" + db, Buffer.alloc(size));
    server.RegisterArea(areas.DB, db, mem.get("DB" + db));
}
server.SetParam(server.LocalPort, port);
if (!server.StartTo(address)) {
    console.log("ERROR " + server.ErrorText(server.LastError()));
    process.exit(1);
}
console.log("READY " + port);

const rl = readline.createInterface({ input: process.stdin });
rl.on("line", (line) => {
    const [cmd, area, db, start, arg] = line.trim().split(/\s+/);
    try {
        if (cmd === "CLIENTS") {
            console.log("CLIENTS " + server.ClientsCount());
        } else if (cmd === "GET") {
            const buf = server.GetArea(areas[area], Number(db));
            console.log("DATA " + buf.subarray(Number(start), Number(start) + Number(arg)).toString("hex"));
        } else if (cmd === "SET") {
            const buf = server.GetArea(areas[area], Number(db));
            Buffer.from(arg, "hex").copy(buf, Number(start));
            server.SetArea(areas[area], Number(db), buf);
            console.log("OK");
        } else if (cmd) {
            console.log("ERROR unknown command " + cmd);
        }
    } catch (e) {
        console.log("ERROR " + (e && e.message ? e.message : String(e)));
    }
});
rl.on("close", () => {
    server.Stop();
    process.exit(0);
});
