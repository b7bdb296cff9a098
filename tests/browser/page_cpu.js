// What a page costs the browser: the CPU time of a page's renderer process in headless Chromium,
// measured side by side with another page's. The time is the kernel's scheduler count of
// nanoseconds run (/proc/PID/task/*/schedstat, every thread), not the process times that come in
// ticks of 10 ms: an idle page runs about 10 ms a second, so a tick would be all of it.
"use strict";

const fs = require("node:fs");
const { sleep } = require("./page_driver.js");

// Nanoseconds the process's threads have run so far. A thread that ends meanwhile takes its time
// with it; a renderer's threads live as long as the page. Fails when the kernel gives no count.
function RunNanoseconds(pid) {
  let sum = 0;
  let threadsRead = 0;
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    let stats;
    try {
      stats = fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8");
    } catch {
      continue;  // the thread ended between the listing and the read
    }
    const ran = Number(stats.split(" ")[0]);
    if (!Number.isFinite(ran)) throw new Error(`unreadable /proc/${pid}/task/${task}/schedstat`);
    sum += ran;
    threadsRead++;
  }
  if (threadsRead === 0) throw new Error(`no thread of process ${pid} has a schedstat`);
  return sum;
}

// The renderer process of the browser's page. Chromium keeps more: one for its own interface
// (started with --top-chrome-webui), one for the blank first tab, a spare for the next site. Of
// those that serve pages, the page's is the one that runs most over a second; the others hardly
// run at all.
async function PageRenderer(browser) {
  const session = await browser.target().createCDPSession();
  const renderers = (await session.send("SystemInfo.getProcessInfo")).processInfo
    .filter((p) => p.type === "renderer").map((p) => p.id)
    .filter((pid) => !fs.readFileSync(`/proc/${pid}/cmdline`, "utf8")
      .includes("--top-chrome-webui"));
  await session.detach();
  if (renderers.length === 0) throw new Error("the browser shows no page's renderer process");
  const before = renderers.map(RunNanoseconds);
  await sleep(1000);
  const ran = renderers.map((pid, i) => RunNanoseconds(pid) - before[i]);
  return renderers[ran.indexOf(Math.max(...ran))];
}

const Median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The renderers of the browsers' pages over `rounds` windows of `seconds`, every renderer read
// at the same instants, so that a busy moment of the machine falls on all pages alike. Returns
// for each page its CPU seconds per round, and for each page after the first the median over
// the rounds of its ratio to the first page (which a stray pause of one page in one round moves
// little) and the ratio of its total to the first page's.
async function MeasureSideBySide(browsers, rounds, seconds) {
  const pids = await Promise.all(browsers.map(PageRenderer));
  const perRound = pids.map(() => []);
  for (let round = 0; round < rounds; round++) {
    const before = pids.map(RunNanoseconds);
    await sleep(seconds * 1000);
    pids.forEach((pid, i) => perRound[i].push((RunNanoseconds(pid) - before[i]) / 1e9));
  }
  const total = (cpu) => cpu.reduce((sum, s) => sum + s, 0);
  pids.forEach((pid, i) => {
    if (!(total(perRound[i]) > 0)) throw new Error(`renderer ${pid} ran no time at all`);
  });
  return perRound.map((cpu) => ({
    cpuSeconds: cpu,
    percentOfCore: (100 * total(cpu)) / (rounds * seconds),
    medianRatio: Median(cpu.map((s, round) => s / Math.max(perRound[0][round], 1e-6))),
    totalRatio: total(cpu) / total(perRound[0]),
  }));
}

module.exports = { MeasureSideBySide };
