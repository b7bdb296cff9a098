// The idle editor's renderer CPU beside a page that only sleeps 16 ms a frame (the web build's
// yardstick/), each in a browser of its own, measured side by side (page_cpu.js). Every SITE is
// started and its title left with Enter; more than one site compares builds in the same run.
// Usage: node measure_idle_page.js WEB_BUILD_DIR ROUNDS SECONDS [SITE...]   (SITE: a folder of
// WEB_BUILD_DIR, default site)
"use strict";

const path = require("node:path");
const { MeasureSideBySide } = require("./page_cpu.js");
const { sleep, StartServer, StopServer, Launch, WaitForState } = require("./page_driver.js");

async function OpenPage(browser, url) {
  const page = (await browser.pages())[0];
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function Main() {
  const [buildDir, roundsArgument, secondsArgument, ...sitesGiven] = process.argv.slice(2);
  const rounds = Number(roundsArgument);
  const seconds = Number(secondsArgument);
  if (!buildDir || !(rounds > 0) || !(seconds > 0)) {
    throw new Error("usage: node measure_idle_page.js WEB_BUILD_DIR ROUNDS SECONDS [SITE...]");
  }
  const sites = sitesGiven.length ? sitesGiven : ["site"];
  const { server, root } = await StartServer(path.resolve(buildDir));
  const browsers = [];
  try {
    browsers.push(await Launch("chromium"));
    await OpenPage(browsers[0], root + "yardstick/");
    for (const site of sites) {
      const browser = await Launch("chromium");
      browsers.push(browser);
      const page = await OpenPage(browser, root + site + "/");
      await WaitForState(page, "running");
      await sleep(300);
      await page.keyboard.press("Enter");
    }
    await sleep(1000);
    const pages = await MeasureSideBySide(browsers, rounds, seconds);
    console.log(`renderer CPU, ${rounds} rounds of ${seconds} s side by side, in % of one core:`);
    ["sleeping page", ...sites].forEach((name, i) => {
      const line = `${name.padEnd(16)} ${pages[i].percentOfCore.toFixed(3)} %`;
      console.log(i === 0 ? line : line + `, ratio ${pages[i].medianRatio.toFixed(2)} (median of ` +
        `rounds; ${pages[i].totalRatio.toFixed(2)} of the totals)  rounds: ` +
        pages[i].cpuSeconds.map((s, r) => (s / pages[0].cpuSeconds[r]).toFixed(2)).join(" "));
    });
  } finally {
    for (const browser of browsers) await browser.close();
    await StopServer(server);
  }
}

Main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
