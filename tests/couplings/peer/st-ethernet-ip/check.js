// Checks the Logix-style stand-in of the coupling tests with the st-ethernet-ip client:
// connect (session, identity, tag list, templates), read a structure tag, write a member
// back, read an elementary tag. Prints one line per step; exit code 0 when every step ran.
const { Controller } = require("st-ethernet-ip");

const [ip, slot] = [process.argv[2], Number(process.argv[3] || 0)];
const timer = setTimeout(() => {
    console.log("ERROR time-out");
    process.exit(2);
}, 20000);

(async () => {
    const plc = new Controller();
    await plc.connect(ip, slot);
    console.log("NAME " + plc.properties.name);
    console.log("TAGS " + plc.tagList.map((t) => t.name).sort().join(","));
    const motor = plc.newTag("Motor");
    await plc.readTag(motor);
    console.log("READ " + JSON.stringify(motor.value));
    motor.value.speed = 4242;
    await plc.writeTag(motor);
    console.log("WROTE");
    const count = plc.newTag("Count");
    await plc.readTag(count);
    console.log("COUNT " + count.value);
    await plc.disconnect();
    clearTimeout(timer);
    console.log("DONE");
    process.exit(0);
})().catch((e) => {
    console.log("ERROR " + (e && e.message ? e.message : JSON.stringify(e)));
    process.exit(1);
});
