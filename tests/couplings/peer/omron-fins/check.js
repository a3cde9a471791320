// Checks the FINS stand-in of the coupling tests with the omron-fins client over UDP: write
// three DM words, read ten DM words from 100, read the CIO words the test set. Prints one
// line per step; exit code 0 when every step ran.
const fins = require("omron-fins");

const [host, port] = [process.argv[2], Number(process.argv[3])];
const timer = setTimeout(() => {
    console.log("ERROR time-out");
    process.exit(2);
}, 20000);
const client = fins.FinsClient(port, host, { timeout: 5000, SA1: 0x22, DA1: 1, protocol: "udp" });
client.on("error", (e) => {
    console.log("ERROR " + e);
    process.exit(1);
});
// The client counts as connected only after its "open" handlers ran.
client.on("open", () => setImmediate(() => client.write("D200", [12, 34, 56], (err, msg) => {
    if (err || msg.error || msg.timeout) {
        console.log("ERROR write " + (err || msg.response.endCodeDescription));
        process.exit(1);
    }
    console.log("WROTE");
    client.read("D100", 10, (err2, msg2) => {
        if (err2 || msg2.error || msg2.timeout) {
            console.log("ERROR read");
            process.exit(1);
        }
        console.log("DM " + JSON.stringify(msg2.response.values));
        client.read("CIO50", 2, (err3, msg3) => {
            if (err3 || msg3.error || msg3.timeout) {
                console.log("ERROR read CIO");
                process.exit(1);
            }
            console.log("CIO " + JSON.stringify(msg3.response.values));
            clearTimeout(timer);
            client.disconnect();
            console.log("DONE");
            process.exit(0);
        });
    });
})));
