// Checks the ADS stand-in with the ads-client library in raw mode: node check.js PORT.
// Prints one line per check ("ok ..." or "fail ..."), then "done".
const { Client } = require('ads-client');

async function main() {
  const port = Number(process.argv[2]);
  const client = new Client({
    targetAmsNetId: '127.0.0.1.1.1',
    targetAdsPort: 851,
    localAmsNetId: '127.0.0.1.1.20',
    localAdsPort: 32906,
    routerAddress: '127.0.0.1',
    routerTcpPort: port,
    rawClient: true,
    autoReconnect: false,
    timeoutDelay: 3000,
  });
  const check = (what, cond, extra) => console.log((cond ? 'ok ' : 'fail ') + what + (extra ? ' ' + extra : ''));
  try {
    await client.connect();
    check('connect', true);
    await client.writeRaw(0x4020, 100, Buffer.from([1, 2, 3, 4]));
    const back = await client.readRaw(0x4020, 100, 4);
    check('writeRaw and readRaw', back.equals(Buffer.from([1, 2, 3, 4])), back.toString('hex'));
    const w = await client.writeRawMulti([
      { indexGroup: 0xF020, indexOffset: 4, value: Buffer.from([9, 8, 7, 6]) },
      { indexGroup: 0xF020, indexOffset: 20, value: Buffer.from([1, 1, 2, 2, 3, 3, 4, 4]) },
    ]);
    check('writeRawMulti', w.length === 2 && w.every((r) => r.success), JSON.stringify(w));
    const r = await client.readRawMulti([
      { indexGroup: 0xF020, indexOffset: 4, size: 4 },
      { indexGroup: 0x9999, indexOffset: 0, size: 4 },
      { indexGroup: 0xF020, indexOffset: 20, size: 8 },
    ]);
    check('readRawMulti', r.length === 3 && r[0].success && !r[1].success && r[2].success &&
      r[0].value.equals(Buffer.from([9, 8, 7, 6])) && r[2].value.equals(Buffer.from([1, 1, 2, 2, 3, 3, 4, 4])),
      JSON.stringify(r.map((x) => [x.success, x.value ? x.value.toString('hex') : x.errorCode])));
    try {
      await client.readRaw(0x9999, 0, 4);
      check('an unknown index group is refused', false);
    } catch (e) {
      check('an unknown index group is refused', String(e.message || e).length > 0);
    }
    await client.disconnect();
  } catch (e) {
    check('run', false, String(e && e.message ? e.message : e));
  }
  console.log('done');
}
main();
