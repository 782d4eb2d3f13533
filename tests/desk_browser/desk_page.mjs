// The desk's page in Debian's Chromium, and what a director reads off it.
import { createRequire } from "node:module";
import { join } from "node:path";

import { expect, expectEqual } from "./checks.mjs";
import { sleep, waitUntil } from "./processes.mjs";
import { readStatus } from "./programs.mjs";

const CHROMIUM = "/usr/bin/chromium";

// puppeteer-core lives in the build tree (scripts/deps puts it there), not beside this file.
export async function openBrowser(nodeDir) {
  const require = createRequire(join(nodeDir, "package.json"));
  let puppeteer;
  try {
    puppeteer = require("puppeteer-core");
  } catch (e) {
    throw new Error(`no puppeteer-core in ${nodeDir} (run scripts/deps): ${e.message}`);
  }
  // Chromium's sandbox refuses to start as root.
  const args = process.getuid() === 0 ? ["--no-sandbox"] : [];
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: [...args, "--disable-gpu"] });
}

export async function openPage(browser, url, language) {
  const page = await browser.newPage();
  // A fault in the page's script shows only as a page that stays empty: kept to be told.
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  await page.setViewport({ width: 1280, height: 800 });
  await page.setExtraHTTPHeaders({ "Accept-Language": language });
  await page.goto(url, { waitUntil: "load", timeout: 15000 });
  return page;
}

export function readRooms(page) {
  return page.evaluate(() => [...document.querySelectorAll("article.room")].map((card) => {
    const text = (selector) => card.querySelector(selector)?.textContent ?? "";
    const img = card.querySelector(".frame img.screen");
    const clock = card.querySelector(".clock");
    // "rgb(255, 64, 64)" as the display names its colours, "#ff4040".
    const rgb = clock && /^rgb\((\d+), (\d+), (\d+)\)$/.exec(getComputedStyle(clock).color);
    return {
      id: card.dataset.id,
      state: card.dataset.state,
      attention: card.dataset.attention === "true",
      name: text(".name"),
      address: text(".address"),
      stateText: text(".state"),
      reason: text(".reason"),
      shown: text(".shown"),
      title: text(".title"),
      subtitle: text(".subtitle"),
      boards: text(".boards"),
      boardInPlay: text(".board-in-play"),
      clock: text(".clock"),
      clockColour: rgb ? "#" + rgb.slice(1).map((c) => Number(c).toString(16).padStart(2, "0")).join("") : "",
      ends: text(".ends"),
      pictureAge: text(".picture-age"),
      picture: img && {
        loaded: img.complete,
        naturalWidth: img.naturalWidth,
        naturalHeight: img.naturalHeight,
        width: Number(img.getAttribute("width")),
        height: Number(img.getAttribute("height")),
      },
    };
  }));
}

// The named room's card once `holds` is true of it.
export async function waitForRoom(page, name, what, ms, holds) {
  let last;
  let notice = "";
  return waitUntil(`${name}: ${what}`, ms, async () => {
    last = (await readRooms(page)).find((room) => room.name === name);
    notice = await page.$eval("#notice", (e) => e.textContent);
    return last && holds(last) ? last : undefined;
  }, () => JSON.stringify(last ?? "no such room") + (notice ? `; the page says: ${notice}` : "") +
    (page.errors.length ? `; the page's script failed: ${[...new Set(page.errors)].join("; ")}` : ""));
}

// The picture as the display sent it: loaded, and of the display's own proportions.
export async function expectPicture(page, name, width, height) {
  const room = await waitForRoom(page, name, "its picture loads", 15000,
    (r) => r.picture?.loaded && r.picture.naturalWidth > 0);
  const { naturalWidth: w, naturalHeight: h } = room.picture;
  expect(`${name}: a ${w}x${h} picture is not of a ${width}x${height} screen's proportions`,
    Math.abs(w * height / width - h) <= 1);
  expectEqual(`${name}: the picture's width attribute`, room.picture.width, w);
  expectEqual(`${name}: the picture's height attribute`, room.picture.height, h);
}

// The seconds left that a running round's clock face shows, "06:40" or "-01:17".
function runningSeconds(face) {
  const match = /^(-?)(\d\d+):(\d\d)$/.exec(face);
  if (!match) throw new Error(`the clock "${face}" is not a running round's clock`);
  return (match[1] ? -1 : 1) * (Number(match[2]) * 60 + Number(match[3]));
}

// The page counts the time left down by itself between the display's answers.
export async function expectCountingDown(page, name, atMost) {
  const first = await waitForRoom(page, name, "shows a clock", 5000, (r) => r.clock !== "");
  await sleep(1500);
  const second = (await readRooms(page)).find((room) => room.name === name);
  const before = runningSeconds(first.clock);
  const after = runningSeconds(second.clock);
  expect(`${name}: the clock ${first.clock} is more than the ${atMost} s sent`, before <= atMost && before > 0);
  expect(`${name}: the clock did not go down in 1.5 s (${first.clock}, then ${second.clock})`, after < before);
}

// The card's clock against the display's own status, read together where the display
// cannot tick between the two readings: its last tick before them and its next after
// them, each by a margin for the page's own timer. They are read twice in the display's
// second, soon after its tick, where a card that ticks late still shows the second
// before, and late in it, where a card that ticks early already shows the next. A reading
// lands later in the second than aimed at by the time the status takes to come back.
// Gives the display's round as its status says it.
const TICK_MARGIN = 50;
const EARLY_IN_SECOND = 100;
const LATE_IN_SECOND = 550;
export async function expectDisplaysClock(page, name, sender, port) {
  let round;
  for (const phase of [EARLY_IN_SECOND, LATE_IN_SECOND]) {
    round = await readClocksTogether(page, name, sender, port, phase);
  }
  return round;
}

async function readClocksTogether(page, name, sender, port, phase) {
  let seen = "";
  for (let attempt = 0; attempt < 6; attempt += 1) {
    const probe = readStatus(sender, port).round ?? {};
    expect(`${name}: the display's status tells no next tick`, typeof probe.nextTickMs === "number", probe);
    await sleep((probe.nextTickMs + phase) % 1000);
    const started = Date.now();
    const round = readStatus(sender, port).round;
    const card = (await readRooms(page)).find((room) => room.name === name);
    const took = Date.now() - started;
    if (round.nextTickMs - took >= TICK_MARGIN && round.nextTickMs <= 1000 - TICK_MARGIN) {
      const when = `${1000 - round.nextTickMs} ms into the display's second`;
      expectEqual(`${name}: the card's clock ${when}, against the display's`, card?.clock, round.clock);
      expectEqual(`${name}: the card's clock colour, against the display's`, card.clockColour, round.clockColour);
      return round;
    }
    seen = `next tick in ${round.nextTickMs} ms, the readings took ${took} ms`;
  }
  throw new Error(`${name}: no reading between two of the display's ticks (${seen})`);
}
