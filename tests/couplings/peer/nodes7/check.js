// Checks the S7 stand-in of the coupling tests with the nodes7 client: connect (COTP with
// rack and slot, Setup Communication), write a flag byte, a data block word and an output
// byte, then read them back with an input byte range. Prints one line per step; exit code 0
// when every step ran.
const NodeS7 = require("nodes7");

const [host, port, rack, slot] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4]), Number(process.argv[5])];
const timer = setTimeout(() => {
    console.log("ERROR time-out");
    process.exit(2);
}, 20000);
const vars = { FLAG: "MB10", WORD: "DB5,INT2", OUT: "QB3", INPUTS: "IB0.4", DWORD: "MD20" };
const conn = new NodeS7({ silent: true });
conn.initiateConnection({ port, host, rack, slot, debug: false }, (err) => {
    if (typeof err !== "undefined") {
        console.log("ERROR connect " + err);
        process.exit(1);
    }
    console.log("CONNECTED");
    conn.setTranslationCB((tag) => vars[tag]);
    conn.writeItems(["FLAG", "WORD", "OUT"], [0x5a, -1234, 7], (bad) => {
        if (bad) {
            console.log("ERROR write");
            process.exit(1);
        }
        console.log("WROTE");
        conn.addItems(["FLAG", "WORD", "OUT", "INPUTS", "DWORD"]);
        conn.readAllItems((bad2, values) => {
            if (bad2) {
                console.log("ERROR read");
                process.exit(1);
            }
            console.log("READ " + JSON.stringify(values));
            clearTimeout(timer);
            conn.dropConnection(() => {
                console.log("DONE");
                process.exit(0);
            });
        });
    });
});
