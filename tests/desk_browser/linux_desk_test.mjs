// The desk's page in Chromium, watching real Linux displays: what each room shows, its
// clock against the display's own at a laptop's and a phone's width and in both
// languages, why a room is not right, the desk itself stopping, rooms that stop and start
// answering, rooms added in the page and kept, and the Chinese page with its refusals.
//   node linux_desk_test.mjs BUILD_DIR
// BUILD_DIR holds pavlune, pavlune-desk, pavlune-send and node/ (from scripts/deps); the
// page's pictures are saved as BUILD_DIR/test-results/desk.png and desk-phone.png, and
// with PAVLUNE_DOC_PICTURES=1 also as docs/desk.png and docs/desk-phone.png.
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { check, expect, expectEqual, expectMatch, runChecks } from "./checks.mjs";
import { expectCountingDown, expectDisplaysClock, expectPicture, openBrowser, openPage, readRooms, waitForRoom } from "./desk_page.mjs";
import { freePort, scratchDir, sleep, waitUntil } from "./processes.mjs";
import { readStatus, sendRound, startDesk, startDisplay } from "./programs.mjs";

const build = resolve(process.argv[2] ?? "build");
const program = (name) => join(build, name);
const sender = program("pavlune-send");
const root = mkdtempSync(join(tmpdir(), "pavlune-desk-browser."));
const configHome = scratchDir(root, "desk-config");
const confPath = join(configHome, "pavlune", "desk.conf");
const results = join(build, "test-results");
const docs = fileURLToPath(new URL("../../docs/", import.meta.url));

// A room's display answers within two status requests (2 s apart) of a change.
const TURN_TIME = 5000;
// The page must show that the desk has stopped within this.
const DESK_DOWN_TIME = 5000;

const LAPTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844 };
const ENGLISH = "en";
const CHINESE = "zh-CN,zh;q=0.9,en;q=0.8";

const ROUND = "Table room";
const INFO = "Info room";
const DARK = "Dark room";
const EARLY = "Early room";
const LATE = "Late room";
const QUIET = "Quiet room";
const LOCKED = "Locked room";
// desk.conf's order; the rooms that need the director come first on the page.
const ROOMS = [ROUND, INFO, DARK, EARLY, LATE, QUIET, LOCKED];
const ATTENTION_FIRST = [DARK, QUIET, LOCKED, ROUND, INFO, EARLY, LATE];

const ROUND_LENGTH = 600;
const PAIRS = ["--subtitle", "Round 3 of 7", "--boards", "1-8"];

let deskStarts = 0;
async function startRoomsDesk(port = 0) {
  deskStarts += 1;
  return startDesk(`desk-${deskStarts}`, { program: program("pavlune-desk"), root, configHome, port });
}

function savePicture(file) {
  if (process.env.PAVLUNE_DOC_PICTURES === "1") copyFileSync(join(results, file), join(docs, file));
}

async function expectOrder(page, names) {
  const shown = (await readRooms(page)).map((room) => room.name);
  expectEqual("the cards' order", shown.join(", "), names.join(", "));
}

function deskDownLine(page) {
  return page.$eval("#desk-down", (e) => e.textContent);
}

async function main(session) {
  const start = (name, size, options = [], port = 0) =>
    startDisplay(name, { program: program("pavlune"), size, root, options, port });
  const darkPort = await freePort();
  const [round, info, early, late, quiet, locked] = await Promise.all([
    start("round-display", "800x450", ["--warn=500:#ffbf00", "--warn=60:#ff8000"]),
    start("info-display", "640x480"),
    start("early-display", "800x450"),
    start("late-display", "800x450"),
    start("quiet-display", "800x450", ["--remote-view=off"]),
    start("locked-display", "800x450", ["--allow=10.9.9.9"]),
  ]);
  sendRound(sender, round.port, "Pairs", ROUND_LENGTH, 400, PAIRS);
  sendRound(sender, early.port, "Pairs", ROUND_LENGTH, ROUND_LENGTH + 600, PAIRS);
  sendRound(sender, late.port, "Pairs", ROUND_LENGTH, -77, ["--subtitle", "Round 2 of 7", "--boards", "1-8"]);
  const ports = { [ROUND]: round.port, [EARLY]: early.port, [LATE]: late.port };
  const addresses = {
    [ROUND]: round.port, [INFO]: info.port, [DARK]: darkPort, [EARLY]: early.port, [LATE]: late.port,
    [QUIET]: quiet.port, [LOCKED]: locked.port,
  };
  mkdirSync(join(configHome, "pavlune"), { recursive: true });
  writeFileSync(confPath, ROOMS.map((name) => `${name} = 127.0.0.1:${addresses[name]}\n`).join(""));
  let desk = await startRoomsDesk();
  const browser = session.browser = await openBrowser(join(build, "node"));
  const page = await openPage(browser, desk.url, ENGLISH);
  mkdirSync(results, { recursive: true });

  await check("each display's picture loads, in its screen's proportions", async () => {
    await expectPicture(page, ROUND, 800, 450);
    await expectPicture(page, INFO, 640, 480);
  });
  await check("the round page's room shows its round: title, subtitle, boards, board in play, end and clock", async () => {
    const room = await waitForRoom(page, ROUND, "shows Pairs", TURN_TIME, (r) => r.title === "Pairs");
    const status = readStatus(sender, round.port).round;
    expectEqual("state", room.state, "answering");
    expectEqual("state text", room.stateText, "live");
    expectEqual("reason", room.reason, "");
    expectEqual("shown", room.shown, "round page");
    expectEqual("subtitle", room.subtitle, "Round 3 of 7");
    expectEqual("boards", room.boards, "boards 1~8");
    expectMatch("the display's board in play", status.boardInPlay, /^\d+$/);
    expectEqual("board in play", room.boardInPlay, `board ${status.boardInPlay} in play`);
    expectMatch("the display's end", status.ends, /^\d\d:\d\d$/);
    expectEqual("end", room.ends, `ends ${status.ends}`);
    expectMatch("picture's age", room.pictureAge, /^picture from \d\d:\d\d:\d\d \(\d+ s ago\)$/);
    await expectCountingDown(page, ROUND, 400);
  });
  await check("the information screen's room says so, with no round or clock", async () => {
    const room = await waitForRoom(page, INFO, "is live", TURN_TIME, (r) => r.state === "answering");
    expectEqual("shown", room.shown, "information screen");
    expectEqual("title", room.title, "");
    expectEqual("clock", room.clock, "");
    expectEqual("end", room.ends, "");
  });

  const notRight = [
    { name: DARK, state: "not answering", reason: "cannot be reached: connection refused",
      stateText: /^not answering since \d\d:\d\d:\d\d$/ },
    { name: QUIET, state: "remote view off",
      reason: "answers, but its screen view is switched off (--remote-view=off)", stateText: /^(?!.*older)/ },
    { name: LOCKED, state: "refused", reason: "refuses this computer (its --allow)",
      stateText: /^refuses this computer since \d\d:\d\d:\d\d$/ },
  ];
  for (const { name, state, reason, stateText } of notRight) {
    await check(`${name} says why it is not right: ${reason}`, async () => {
      const room = await waitForRoom(page, name, `is ${state}`, TURN_TIME, (r) => r.state === state);
      expectEqual("reason", room.reason, reason);
      expectMatch("state text", room.stateText, stateText);
      expect("the card is not marked as needing attention", room.attention, room);
      expectEqual("clock", room.clock, "");
    });
  }

  for (const [language, languageName] of [[ENGLISH, "English"], [CHINESE, "Chinese"]]) {
    const shown = language === ENGLISH ? page : await openPage(browser, desk.url, language);
    for (const [viewport, width] of [[LAPTOP, "laptop"], [PHONE, "phone"]]) {
      await check(`the clock on each card is the display's own (${languageName}, ${width} width)`, async () => {
        await shown.setViewport(viewport);
        for (const name of [EARLY, ROUND, LATE]) {
          await waitForRoom(shown, name, "shows a clock", TURN_TIME, (r) => r.clock !== "");
        }
        expectMatch("before the round", (await expectDisplaysClock(shown, EARLY, sender, ports[EARLY])).clock, /^=\d\d:\d\d=$/);
        const running = await expectDisplaysClock(shown, ROUND, sender, ports[ROUND]);
        expectMatch("in the round", running.clock, /^\d\d:\d\d$/);
        expectEqual("in the round's first warning stage, its colour", running.clockColour, "#ffbf00");
        const overtime = await expectDisplaysClock(shown, LATE, sender, ports[LATE]);
        expectMatch("in overtime", overtime.clock, /^-\d\d:\d\d$/);
        expectEqual("in overtime, the overtime colour", overtime.clockColour, "#ff4040");
      });
      await check(`the rooms that need the director come first (${languageName}, ${width} width)`, async () => {
        await expectOrder(shown, ATTENTION_FIRST);
      });
    }
    if (shown !== page) await shown.close();
  }
  await page.setViewport(PHONE);
  await check("at a phone's width the dead room's card is the first, above every other", async () => {
    const tops = await page.$$eval("article.room", (cards) => cards.map((card) => ({
      name: card.querySelector(".name").textContent, top: card.getBoundingClientRect().top })));
    expectEqual("first card", tops[0].name, DARK);
    expect("a card is beside the first, not below it", tops.slice(1).every((card) => card.top > tops[0].top), tops);
    await page.screenshot({ path: join(results, "desk-phone.png") });
    savePicture("desk-phone.png");
  });
  await page.setViewport(LAPTOP);
  await check("the summary names the rooms that need the director, then the rounds by title and subtitle", async () => {
    const summary = await page.$eval("#summary", (e) => e.textContent);
    expectMatch("summary", summary, new RegExp(`^${DARK} not answering since \\d\\d:\\d\\d:\\d\\d; `));
    for (const part of [QUIET, LOCKED, "2 on Pairs · Round 3 of 7", "1 on Pairs · Round 2 of 7"]) {
      expect(`the summary does not name "${part}"`, summary.includes(part), summary);
    }
  });
  await page.screenshot({ path: join(results, "desk.png") });
  savePicture("desk.png");

  await check("a display started on the silent room's port turns live within 5 s", async () => {
    await startDisplay("dark-display", { program: program("pavlune"), size: "800x450", root, port: darkPort });
    const room = await waitForRoom(page, DARK, "turns live", TURN_TIME, (r) => r.state === "answering" && r.stateText === "live");
    expectEqual("reason", room.reason, "");
    expect("the live room still needs attention", !room.attention);
  });
  await check("a display that is killed turns not answering within 5 s, and says why", async () => {
    await info.stop("SIGKILL");
    const room = await waitForRoom(page, INFO, "turns not answering", TURN_TIME, (r) => r.state === "not answering");
    expectEqual("shown", room.shown, "");
    expectEqual("reason", room.reason, "cannot be reached: connection refused");
  });
  await check("the change form keeps what is typed, and its focus, while the page refreshes", async () => {
    await page.$$eval("article.room", (cards, name) => cards.find((c) => c.querySelector(".name").textContent === name)
      .querySelector("button.change").click(), ROUND);
    await page.keyboard.press("End");
    await page.keyboard.type(" 2");
    await sleep(2500);
    const form = await page.evaluate(() => ({
      focused: document.activeElement?.className ?? "", value: document.activeElement?.value ?? "" }));
    expectEqual("focused", form.focused, "edit-name");
    expectEqual("typed", form.value, `${ROUND} 2`);
    await page.$eval("form.edit button.cancel", (b) => b.click());
  });

  const addedAddress = `127.0.0.1:${await freePort()}`;
  await check("a room added in the page is written to desk.conf", async () => {
    await addRoom(page, "Room 4", addedAddress);
    await waitForRoom(page, "Room 4", "is listed", TURN_TIME, (r) => r.address === addedAddress);
    expectEqual("#add-error", await page.$eval("#add-error", (e) => e.textContent), "");
    expect(`desk.conf has no line for Room 4`, readFileSync(confPath, "utf8").split("\n").includes(`Room 4 = ${addedAddress}`),
      readFileSync(confPath, "utf8"));
  });
  await check("a room on port 70000 is refused with the reason, and desk.conf is left as it was", async () => {
    const before = readFileSync(confPath, "utf8");
    await addRoom(page, "Room 5", "127.0.0.1:70000");
    const error = await page.waitForFunction(() => document.querySelector("#add-error").textContent, { timeout: TURN_TIME });
    expectEqual("#add-error", await error.jsonValue(), 'the port must be a number from 1 to 65535, not "70000"');
    expectEqual("desk.conf", readFileSync(confPath, "utf8"), before);
    expect("Room 5 is listed", !(await readRooms(page)).some((r) => r.name === "Room 5"));
  });
  await check("a killed desk: the page says so on top within 5 s, greys its cards and stops its clocks", async () => {
    await desk.stop("SIGKILL");
    await waitUntil("the page says the desk is not answering", DESK_DOWN_TIME, async () => (await deskDownLine(page)) || undefined);
    expectMatch("the line on top", await deskDownLine(page),
      /^The desk is not answering since \d\d:\d\d:\d\d: what you see has stopped\.$/);
    const filter = await page.$eval("main", (e) => getComputedStyle(e).filter);
    expectMatch("the cards' filter", filter, /grayscale\(1\)/);
    const before = (await readRooms(page)).find((r) => r.name === ROUND);
    await sleep(1500);
    const after = (await readRooms(page)).find((r) => r.name === ROUND);
    expectEqual("the clock 1.5 s on", after.clock, before.clock);
    expectEqual("the picture's age 1.5 s on", after.pictureAge, before.pictureAge);
  });
  await check("the desk started again on its port: the same page comes back by itself, with the room added in it", async () => {
    desk = await startRoomsDesk(Number(new URL(desk.url).port));
    await waitUntil("the line on top goes", TURN_TIME, async () => ((await deskDownLine(page)) === "" ? true : undefined));
    expectEqual("the cards' filter", await page.$eval("main", (e) => getComputedStyle(e).filter), "none");
    await expectCountingDown(page, ROUND, 400);
    await waitForRoom(page, "Room 4", "is listed", TURN_TIME, (r) => r.address === addedAddress);
    const names = await page.evaluate(async () => (await (await fetch("/api/rooms")).json()).rooms.map((r) => r.name));
    expectEqual("the desk's rooms", names.join(", "), [...ROOMS, "Room 4"].join(", "));
  });
  await check("a browser that asks for Chinese gets the page in Chinese", async () => {
    const zh = await openPage(browser, desk.url, CHINESE);
    expectEqual("html lang", await zh.$eval("html", (e) => e.lang), "zh");
    expectEqual("add button", await zh.$eval("#add-button", (e) => e.textContent), "添加");
    const live = await waitForRoom(zh, ROUND, "is live", TURN_TIME, (r) => r.state === "answering");
    expectEqual("state text", live.stateText, "在线");
    expectEqual("shown", live.shown, "轮次页");
    expectEqual("boards", live.boards, "牌号 1~8");
    const dark = await waitForRoom(zh, INFO, "is not answering", TURN_TIME, (r) => r.state === "not answering");
    expectMatch("state text", dark.stateText, /^自 \d\d:\d\d:\d\d 起无应答$/);
    expect("the reason is in Chinese", /[\u4e00-\u9fff]/.test(dark.reason), dark.reason);
    expectMatch("summary", await zh.$eval("#summary", (e) => e.textContent), new RegExp(`^${INFO} `));
    await zh.close();
  });
  await check("a Chinese browser is refused in Chinese, and the refusal goes once the address is typed again", async () => {
    const zh = await openPage(browser, desk.url, CHINESE);
    await addRoom(zh, "第二会场", "192.168.1.300");
    const error = await zh.waitForFunction(() => document.querySelector("#add-error").textContent, { timeout: TURN_TIME });
    expectMatch("#add-error", await error.jsonValue(), /^192\.168\.1\.300 不是有效地址：/);
    await zh.type("#add-address", "0");
    expectEqual("#add-error", await zh.$eval("#add-error", (e) => e.textContent), "");
    await zh.close();
  });
  await check("a Chinese browser adds a room of a 22-character Chinese name", async () => {
    const zh = await openPage(browser, desk.url, CHINESE);
    const hall = "第三轮比赛北京国际桥牌邀请赛公开组甲级一赛室";
    const address = `127.0.0.1:${await freePort()}`;
    await addRoom(zh, hall, address);
    await waitForRoom(zh, hall, "is listed", TURN_TIME, (r) => r.address === address);
    expectEqual("#add-error", await zh.$eval("#add-error", (e) => e.textContent), "");
    expect(`desk.conf has no line for ${hall}`, readFileSync(confPath, "utf8").split("\n").includes(`${hall} = ${address}`),
      readFileSync(confPath, "utf8"));
    await zh.close();
  });
  await check("the remove prompt names the room", async () => {
    const asked = new Promise((resolve) => page.once("dialog", async (dialog) => {
      resolve(dialog.message());
      await dialog.dismiss();
    }));
    await page.$$eval("article.room", (cards) => cards.find((c) => c.querySelector(".name").textContent === "Room 4")
      .querySelector("button.remove").click());
    expectEqual("prompt", await asked, 'Remove the room "Room 4" from the desk?');
    expect("Room 4 is still listed", (await readRooms(page)).some((r) => r.name === "Room 4"));
  });
}

async function addRoom(page, name, address) {
  await page.$eval("#add-name", (e) => { e.value = ""; });
  await page.$eval("#add-address", (e) => { e.value = ""; });
  await page.type("#add-name", name);
  await page.type("#add-address", address);
  await page.click("#add-button");
}

await runChecks(root, main);
