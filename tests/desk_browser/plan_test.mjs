// A session conducted from the desk's page in Chromium: a plan of 3 rounds of 2 boards of
// 0:10, moves of 0:05 and a 0:10 break after round 2, made in the page's form and run on
// real displays. Each room's page is read from the display's own status against the
// timeline; the page's controls, a display and the desk killed mid-round, a room taken
// over by another sender and given back, the printed timetable, bad plans from the form.
//   node plan_test.mjs BUILD_DIR [WINDOWS_BUILD [windows-desk]]
// With WINDOWS_BUILD (under run_wine.sh) a third room is a Windows display under Wine,
// and with "windows-desk" the desk that conducts is the Windows one too. The page's
// picture is saved as BUILD_DIR/test-results/desk-plan.png, and with
// PAVLUNE_DOC_PICTURES=1 from the Linux desk also as docs/desk-plan.png.
import { execFile } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { check, expect, expectEqual, expectMatch, runChecks } from "./checks.mjs";
import { openBrowser, openPage, readRooms, waitForRoom } from "./desk_page.mjs";
import { scratchDir, sleep, waitUntil } from "./processes.mjs";
import { sendRound, startDesk, startDisplay } from "./programs.mjs";

const build = resolve(process.argv[2] ?? "build");
const windowsBuild = process.argv[3] ? resolve(process.argv[3]) : null;
const windowsDesk = Boolean(windowsBuild) && process.argv[4] === "windows-desk";
const program = (name) => join(build, name);
const sender = program("pavlune-send");
const root = mkdtempSync(join(tmpdir(), "pavlune-desk-plan."));
const configHome = scratchDir(root, "desk-config");
const stateHome = scratchDir(root, "desk-state");
const results = join(build, "test-results");
const docs = fileURLToPath(new URL("../../docs/", import.meta.url));

// The session as the director types it, and its timeline in seconds from the start:
// round r's page is the rooms' from the end of round r - 1 to its own end.
const PLAN = { name: "Club pairs", rounds: 3, boards: 2, boardTime: "0:10", moveTime: "0:05" };
const BREAK = { after: 2, length: "0:10", title: "Tea" };
const BREAK_SECONDS = 10;
const ROUND_SECONDS = 20;
const ROUND_ENDS = [20, 45, 75];
const BOARDS = ["1~2", "3~4", "5~6"];

// The desk reads each room's status every 2 s: a room is put right within two of them.
const PUT_RIGHT_TIME = 8000;

const execFileAsync = promisify(execFile);
async function readStatus(port) {
  const { stdout } = await execFileAsync(sender, ["--port", String(port), "raw", '{"pub_MsgID":923}'], { timeout: 10000 });
  return JSON.parse(stdout);
}

// The moment the plan started, as the wall-clock seconds the desk may have read for it;
// the seconds its rounds have been moved since by the page's controls, and the seconds
// added to a round in play, which lengthen it.
const timeline = { firstSecond: 0, lastSecond: 0, shift: 0, longer: { round: 0, by: 0 } };

function moveRounds(round, by) {
  timeline.shift = by;
  timeline.longer = { round, by };
}

function secondsSinceStart(ms, second) {
  return ms / 1000 - second;
}

// A room's page against the timeline: its title, subtitle and boards are those of a round
// whose page it may be now, and its time left is that round's within 1 s. The time of the
// reading spans the status request, and the start the seconds in which the desk took it.
async function expectOnTimeline(name, port) {
  const asked = Date.now();
  const status = await readStatus(port);
  const answered = Date.now();
  const round = status.round;
  expect(`${name}: shows no round page`, status.shown === "round page" && round, status.shown);
  const r = BOARDS.indexOf(round.boards) + 1;
  expect(`${name}: boards ${round.boards} are no round's of the plan`, r > 0, round);
  expectEqual(`${name}: title`, round.title, PLAN.name);
  const length = ROUND_SECONDS + (timeline.longer.round === r ? timeline.longer.by : 0);
  expectEqual(`${name}: round ${r}'s length`, round.roundSeconds, length);
  const end = ROUND_ENDS[r - 1] + timeline.shift;
  // The display counts whole seconds of the wall clock down from the time the desk gave.
  const implied = end - round.remaining;
  const earliest = secondsSinceStart(asked, timeline.lastSecond) - 1 - 1;
  const latest = secondsSinceStart(answered, timeline.firstSecond) + 1;
  expect(`${name}: round ${r} with ${round.remaining} s left is ${(implied - secondsSinceStart(answered, timeline.firstSecond)).toFixed(1)} s off the timeline`,
    implied >= earliest && implied <= latest, round);
  const pageFrom = r === 1 ? -Infinity : ROUND_ENDS[r - 2] + timeline.shift;
  expect(`${name}: round ${r}'s page ${implied} s into the plan`, implied >= pageFrom - 1 && (r === 3 || implied <= end + 1), round);
  const waiting = round.remaining > length;
  const inBreak = r === BREAK.after + 1 && waiting;
  expectEqual(`${name}: subtitle`, round.subtitle, inBreak ? BREAK.title : `Round ${r} of ${PLAN.rounds}`);
  return { round: r, waiting, status };
}

async function allOnTimeline(rooms) {
  const seen = {};
  for (const room of rooms) seen[room.name] = await expectOnTimeline(room.name, room.display.port);
  return seen;
}

// Until `at` seconds into the plan by its timeline.
async function untilPlanSecond(at) {
  const due = (timeline.lastSecond + at + timeline.shift) * 1000 + 300;
  if (due > Date.now()) await sleep(due - Date.now());
}

function deskGet(desk, path) {
  return fetch(desk.url.replace(/\/$/, "") + path).then((res) => res.json());
}

function messageCounts(statuses) {
  return Object.fromEntries(Object.entries(statuses).map(([name, s]) => [name, s.messages?.["303"] ?? 0]));
}

async function countsNow(rooms) {
  const statuses = {};
  for (const room of rooms) statuses[room.name] = await readStatus(room.display.port);
  return messageCounts(statuses);
}

// The form filled in as a director does, from empty; `changes` replace fields of the plan.
async function fillPlanForm(page, rooms, changes = {}) {
  const fields = {
    "plan-name": PLAN.name, "plan-rounds": String(PLAN.rounds), "plan-boards": String(PLAN.boards),
    "plan-board-time": PLAN.boardTime, "plan-move-time": PLAN.moveTime, "plan-first-board": "",
    "plan-title": "", "plan-subtitle": "", "plan-start-time": "", ...changes.fields,
  };
  const breaks = changes.breaks ?? [BREAK];
  await page.evaluate((fields, rooms, breaks, startAt) => {
    for (const [id, value] of Object.entries(fields)) document.getElementById(id).value = value;
    for (const box of document.querySelectorAll("#plan-rooms input")) box.checked = rooms.includes(box.value);
    document.getElementById(startAt ? "plan-start-at" : "plan-start-now").checked = true;
    document.getElementById("break-rows").replaceChildren();
    for (const b of breaks) {
      document.getElementById("add-break").click();
      const row = [...document.querySelectorAll("#break-rows .break-row")].pop();
      row.querySelector(".break-after").value = String(b.after);
      row.querySelector(".break-length").value = b.length;
      row.querySelector(".break-title").value = b.title;
    }
    // As typing does: the last refusal no longer holds.
    document.getElementById("plan-form").dispatchEvent(new Event("input"));
  }, fields, rooms, breaks, Boolean(changes.startAt));
  if (changes.startAt) await page.$eval("#plan-start-time", (e, v) => { e.value = v; }, changes.startAt);
}

// The form sent; the desk's answer to it.
async function submitPlan(page) {
  const answer = page.waitForResponse((res) => res.url().endsWith("/api/plans") && res.request().method() === "POST");
  await page.click("#plan-start");
  return answer;
}

function readPlanCard(page) {
  return page.evaluate(() => [...document.querySelectorAll("article.plan")].map((card) => ({
    name: card.querySelector(".plan-name").textContent,
    round: card.querySelector(".plan-round").textContent,
    phase: card.querySelector(".plan-phase").textContent,
    clock: card.querySelector(".plan-clock").textContent,
    end: card.querySelector(".plan-end").textContent,
    pause: card.querySelector("button.pause").textContent,
    rooms: Object.fromEntries([...card.querySelectorAll(".plan-rooms li")].map((li) =>
      [li.dataset.room, { state: li.querySelector(".room-state").textContent, giveBack: !li.querySelector(".give-back").hidden }])),
  })));
}

function readTimetable(page) {
  return page.evaluate(() => ({
    rounds: [...document.querySelectorAll(".timetable .tt-row.round")].map((row) => [...row.children].map((c) => c.textContent)),
    breaks: [...document.querySelectorAll(".timetable .tt-row.break")].map((row) => row.textContent),
    end: document.querySelector(".timetable .tt-end")?.textContent ?? "",
  }));
}

function clickPlanButton(page, selector) {
  return page.$eval(`article.plan ${selector}`, (b) => b.click());
}

function minutes(hhmm) {
  const [h, m] = hhmm.split(":").map(Number);
  return h * 60 + m;
}

// Every time of the timetable `later` is `by` minutes after that of `before`, but round 1's begin.
function expectMovedBy(before, later, by) {
  const moved = (a, b) => (minutes(b) - minutes(a) + 1440) % 1440;
  before.rounds.forEach((row, i) => {
    const after = later.rounds[i];
    expectEqual(`round ${row[0]}'s boards`, after[1], row[1]);
    if (i > 0) expectEqual(`round ${row[0]} begins ${row[2]}, then`, moved(row[2], after[2]), by);
    expectEqual(`round ${row[0]} ends ${row[3]}, then`, moved(row[3], after[3]), by);
  });
  const end = (t) => t.end.replace(/^expected end /, "");
  expectEqual(`the expected end ${before.end}, then ${later.end}`, moved(end(before), end(later)), by);
}

// The pages of a PDF as Chromium writes them: one page object each.
function pdfPages(pdf) {
  return (Buffer.from(pdf).toString("latin1").match(/\/Type\s*\/Page(?![a-z])/g) ?? []).length;
}

function savePicture(file) {
  if (process.env.PAVLUNE_DOC_PICTURES === "1") copyFileSync(join(results, file), join(docs, file));
}

async function main(session) {
  const start = (name, port = 0) => startDisplay(name, { program: program("pavlune"), size: "800x450", root, port });
  const rooms = [
    { name: "North room", display: await start("north-display") },
    { name: "South room", display: await start("south-display") },
  ];
  if (windowsBuild) {
    rooms.push({ name: "Windows room", display: await startDisplay("windows-display", {
      program: join(windowsBuild, "pavlune.exe"), size: "800x450", root, wine: true }) });
  }
  const [north, south] = rooms;
  const names = rooms.map((room) => room.name);
  mkdirSync(join(configHome, "pavlune"), { recursive: true });
  writeFileSync(join(configHome, "pavlune", "desk.conf"),
    rooms.map((room) => `${room.name} = 127.0.0.1:${room.display.port}\n`).join("") + "Spare room = 127.0.0.1:9\n");
  const deskOptions = windowsDesk ?
    { program: join(windowsBuild, "pavlune-desk.exe"), root, configHome, wine: true,
      rooms: [...rooms.map((room) => `${room.name}=127.0.0.1:${room.display.port}`), "Spare room=127.0.0.1:9"] } :
    { program: program("pavlune-desk"), root, configHome, stateHome };
  let desk = await startDesk("desk-1", deskOptions);
  const deskPort = Number(new URL(desk.url).port);
  const browser = session.browser = await openBrowser(join(build, "node"));
  const page = await openPage(browser, desk.url, "en");
  await page.waitForFunction((n) => document.querySelectorAll("#plan-rooms input").length === n, { timeout: 5000 }, names.length + 1);
  mkdirSync(results, { recursive: true });

  await check("bad plans from the form are refused in one line naming the member, and nothing is sent", async () => {
    const cases = [
      { fields: { "plan-name": "" }, error: /^name: / },
      { fields: { "plan-rounds": "0" }, error: /^rounds: .*1.*99/ },
      { fields: { "plan-rounds": "" }, error: /^rounds: / },
      { fields: { "plan-boards": "37" }, error: /^boardsPerRound: .*36/ },
      { fields: { "plan-board-time": "0:00" }, error: /^boardTime: / },
      { fields: { "plan-board-time": "ten" }, error: /^boardTime: / },
      { fields: { "plan-move-time": "31:00" }, error: /^moveTime: / },
      { fields: { "plan-first-board": "999" }, error: /^firstBoard: / },
      { breaks: [{ after: 3, length: "0:10", title: "Tea" }], error: /^breaks\[0\]\.after: / },
      { breaks: [{ after: 2, length: "0:1x", title: "Tea" }], error: /^breaks\[0\]\.length: / },
      { startAt: "7pm", error: /^start: / },
      { rooms: [], error: /^rooms: / },
    ];
    for (const c of cases) {
      await fillPlanForm(page, c.rooms ?? names, c);
      const answer = await submitPlan(page);
      expectEqual(`${JSON.stringify(c)}: the desk's answer`, answer.status(), 400);
      const error = await page.waitForFunction(() => document.querySelector("#plan-error").textContent, { timeout: 5000 });
      const line = await error.jsonValue();
      expectMatch(`${JSON.stringify(c)}: the refusal`, line, c.error);
      expect(`the refusal is more than one line: ${line}`, !line.includes("\n"));
    }
    expectEqual("plans running", (await deskGet(desk, "/api/plans")).plans.length, 0);
    for (const [name, count] of Object.entries(await countsNow(rooms))) expectEqual(`${name}: round pages received`, count, 0);
  });

  await check("the plan made in the form starts at once: every room shows round 1 on the timeline", async () => {
    await fillPlanForm(page, names);
    const asked = Date.now();
    const answer = await submitPlan(page);
    const answered = Date.now();
    expectEqual("the desk's answer", answer.status(), 201);
    timeline.firstSecond = Math.floor(asked / 1000);
    timeline.lastSecond = Math.floor(answered / 1000);
    expectEqual("#plan-error", await page.$eval("#plan-error", (e) => e.textContent), "");
    await untilPlanSecond(2);
    for (const [name, seen] of Object.entries(await allOnTimeline(rooms))) {
      expectEqual(`${name}: round`, seen.round, 1);
      expectEqual(`${name}: waiting`, seen.waiting, false);
    }
    const [card] = await waitUntil("the plan's card", 5000, async () => {
      const cards = await readPlanCard(page);
      return cards.length === 1 && cards[0].round === "round 1 of 3" ? cards : undefined;
    });
    expectEqual("plan name", card.name, PLAN.name);
    expectEqual("phase", card.phase, "in play");
    expectMatch("clock", card.clock, /^00:1\d$/);
    for (const name of names) expectEqual(`${name}'s state in the plan`, card.rooms[name]?.state, "on the plan");
    for (const name of names) {
      await waitForRoom(page, name, "names its plan", 5000, () => true);
    }
    const planLines = await page.$$eval("article.room", (cards) => cards.map((c) => [c.querySelector(".name").textContent, c.querySelector(".card-plan").textContent]));
    for (const [name, line] of planLines) {
      expectEqual(`${name}'s card`, line, names.includes(name) ? "plan Club pairs · on the plan" : "");
    }
    const table = await readTimetable(page);
    expectEqual("timetable rounds", table.rounds.map((row) => `${row[0]} ${row[1]}`).join(", "), "1 1~2, 2 3~4, 3 5~6");
    expectEqual("timetable breaks", table.breaks.join(", "), "break 00:10: Tea");
    expectMatch("expected end", table.end, /^expected end \d\d:\d\d$/);
  });

  await check("a room already in a running plan is refused, and the plan goes on alone", async () => {
    await fillPlanForm(page, [south.name], { fields: { "plan-name": "Second plan" } });
    const answer = await submitPlan(page);
    expectEqual("the desk's answer", answer.status(), 400);
    const error = await page.waitForFunction(() => document.querySelector("#plan-error").textContent, { timeout: 5000 });
    expectMatch("the refusal", await error.jsonValue(), new RegExp(`^rooms: .*${south.name}.*${PLAN.name}`));
    expectEqual("plans running", (await deskGet(desk, "/api/plans")).plans.length, 1);
  });

  await check("+1 min in the page moves the round and every later one, on the timetable and the displays; -1 min moves them back", async () => {
    const before = await readTimetable(page);
    await clickPlanButton(page, "button.plus-minute");
    moveRounds(1, 60);
    const later = await waitUntil("the timetable moves", 5000, async () => {
      const t = await readTimetable(page);
      return t.end !== before.end ? t : undefined;
    });
    expectMovedBy(before, later, 1);
    await waitUntil("every display has the minute", PUT_RIGHT_TIME, async () => {
      for (const room of rooms) {
        if ((await readStatus(room.display.port)).round.remaining <= ROUND_SECONDS) return undefined;
      }
      return true;
    });
    await allOnTimeline(rooms);
    await clickPlanButton(page, "button.minus-minute");
    moveRounds(1, 0);
    const back = await waitUntil("the timetable moves back", 5000, async () => {
      const t = await readTimetable(page);
      return t.end === before.end ? t : undefined;
    });
    expectMovedBy(before, back, 0);
    await waitUntil("every display has lost the minute", PUT_RIGHT_TIME, async () => {
      for (const room of rooms) {
        if ((await readStatus(room.display.port)).round.remaining > ROUND_SECONDS) return undefined;
      }
      return true;
    });
    await allOnTimeline(rooms);
  });

  await check("a display killed and started again mid-round, without its saved page, is put back on the plan", async () => {
    await north.display.stop("SIGKILL");
    north.display = await start("north-display-again", north.display.port);
    await waitUntil("the North room shows the plan's page again", PUT_RIGHT_TIME, async () =>
      ((await readStatus(north.display.port)).shown === "round page" ? true : undefined));
    await allOnTimeline(rooms);
  });

  await check("in the move every room counts down to round 2 with its boards", async () => {
    await untilPlanSecond(ROUND_ENDS[0] + 1.5);
    for (const [name, seen] of Object.entries(await allOnTimeline(rooms))) {
      expectEqual(`${name}: round`, seen.round, 2);
      expectEqual(`${name}: waiting`, seen.waiting, true);
      expectMatch(`${name}: clock`, seen.status.round.clock, /^=00:0\d=$/);
    }
  });

  await check("the desk killed and started again mid-round: the plan goes on and no page is sent again to rooms already right", async () => {
    await untilPlanSecond(ROUND_ENDS[0] + 7);
    for (const seen of Object.values(await allOnTimeline(rooms))) expectEqual("round", seen.round, 2);
    const before = await countsNow(rooms);
    await desk.stop("SIGKILL");
    desk = await startDesk("desk-2", { ...deskOptions, port: deskPort });
    const plans = (await deskGet(desk, "/api/plans")).plans;
    expectEqual("plans running", plans.length, 1);
    expectEqual("its round", plans[0].round, 2);
    // Long enough for the desk to have read every room's status twice.
    await sleep(5000);
    expect("round 2 ended while the desk was checked", Date.now() / 1000 - timeline.lastSecond < ROUND_ENDS[1] - 1);
    const after = await countsNow(rooms);
    for (const room of rooms) expectEqual(`${room.name}: round pages received`, after[room.name], before[room.name]);
    await allOnTimeline(rooms);
    await waitUntil("the page finds the desk again", 5000, async () =>
      ((await readPlanCard(page))[0]?.round === "round 2 of 3" ? true : undefined));
    // The page as a director finds it: last week's plan loaded in the form, from the top.
    await page.click("#history button.load");
    await page.evaluate(() => window.scrollTo(0, 0));
    const picture = windowsDesk ? "desk-plan-windows.png" : "desk-plan.png";
    await page.screenshot({ path: join(results, picture), fullPage: true });
    if (!windowsDesk) savePicture(picture);
  });

  await check("a round sent to one room by pavlune-send mid-round takes it over; the others go on; given back, it is on the plan again", async () => {
    sendRound(sender, south.display.port, "Scoring program", 600, 500);
    let seen;
    const card = await waitUntil("the plan names the South room taken over", PUT_RIGHT_TIME, async () => {
      const [c] = await readPlanCard(page);
      seen = { card: c, display: (await readStatus(south.display.port)).round };
      return /^taken over by another sender at \d\d:\d\d:\d\d$/.test(c?.rooms[south.name]?.state) ? c : undefined;
    }, () => JSON.stringify(seen));
    expect("the South room can be given back", card.rooms[south.name].giveBack);
    const room = await waitForRoom(page, south.name, "its card says it is taken over", 5000,
      () => true);
    expect("the room needs the director", room.attention, room);
    const line = await page.$$eval("article.room", (cards, name) =>
      cards.find((c) => c.querySelector(".name").textContent === name).querySelector(".card-plan").textContent, south.name);
    expectMatch("the South room's card", line, /^plan Club pairs · taken over by another sender at \d\d:\d\d:\d\d$/);
    expectMatch("the summary", await page.$eval("#summary", (e) => e.textContent),
      new RegExp(`${south.name} taken over by another sender at \\d\\d:\\d\\d:\\d\\d`));
    await sleep(3000);
    expectEqual("the South room keeps the other sender's page", (await readStatus(south.display.port)).round.title, "Scoring program");
    await allOnTimeline(rooms.filter((r) => r !== south));
    await page.$eval(`article.plan li[data-room="${south.name}"] button.give-back`, (b) => b.click());
    await waitUntil("the South room is on the plan again", PUT_RIGHT_TIME, async () =>
      ((await readStatus(south.display.port)).round.title === PLAN.name ? true : undefined));
    await allOnTimeline(rooms);
    const [after] = await readPlanCard(page);
    expectEqual("the South room's state", after.rooms[south.name].state, "on the plan");
  });

  await check("in the break every room counts down to round 3 with the break's title", async () => {
    await untilPlanSecond(ROUND_ENDS[1] + 2);
    for (const [name, seen] of Object.entries(await allOnTimeline(rooms))) {
      expectEqual(`${name}: round`, seen.round, 3);
      expectEqual(`${name}: waiting`, seen.waiting, true);
    }
  });

  await check("pause in the break holds the plan's clock, and resume goes on from where it stood", async () => {
    const beforeAt = Date.now();
    const before = (await deskGet(desk, "/api/plans")).plans[0];
    await clickPlanButton(page, "button.pause");
    await waitUntil("the page says paused", 5000, async () =>
      ((await readPlanCard(page))[0]?.pause === "Resume" ? true : undefined));
    const first = (await deskGet(desk, "/api/plans")).plans[0];
    expect("the plan is paused", first.paused, first);
    await sleep(2500);
    const second = (await deskGet(desk, "/api/plans")).plans[0];
    expectEqual("the time left while paused", second.remaining, first.remaining);
    const [card] = await readPlanCard(page);
    expectEqual("phase", card.phase, "before the round · paused");
    const display = (await readStatus(north.display.port)).round;
    if (typeof display.paused === "boolean") {
      for (const room of rooms) {
        const a = await waitUntil(`${room.name} says paused`, PUT_RIGHT_TIME, async () => {
          const round = (await readStatus(room.display.port)).round;
          return round.paused ? round : undefined;
        });
        await sleep(1500);
        const b = (await readStatus(room.display.port)).round;
        expect(`${room.name}: paused`, a.paused && b.paused, b);
        expectEqual(`${room.name}: its clock while paused`, b.remaining, a.remaining);
      }
    } else {
      // A display that does not know pause counts on; the desk names it once it has seen so.
      let named;
      await waitUntil("the desk names every room that cannot pause", PUT_RIGHT_TIME, async () => {
        [named] = await readPlanCard(page);
        return names.every((name) => /does not know pause/.test(named.rooms[name].state)) ? true : undefined;
      }, () => JSON.stringify(named?.rooms));
    }
    await clickPlanButton(page, "button.pause");
    await waitUntil("the page says it runs", 5000, async () =>
      ((await readPlanCard(page))[0]?.pause === "Pause" ? true : undefined));
    const resumedAt = Date.now();
    const resumed = (await deskGet(desk, "/api/plans")).plans[0];
    expectEqual("paused", resumed.paused, false);
    // What the pause moved the rest of the evening by, in the desk's whole seconds.
    timeline.shift += resumed.remaining - before.remaining + Math.floor(resumedAt / 1000) - Math.floor(beforeAt / 1000);
    await waitUntil("every display has the plan's time left", PUT_RIGHT_TIME, async () => {
      const plan = (await deskGet(desk, "/api/plans")).plans[0];
      for (const room of rooms) {
        const round = (await readStatus(room.display.port)).round;
        if (Math.abs(round.remaining - plan.remaining) > 1 || round.paused) return undefined;
      }
      return true;
    });
    await allOnTimeline(rooms);
  });

  // Between the desk's page at the break's end and this one the desk reads the room's
  // status, which already counts the desk's page: that page must not be counted again.
  await check("a round sent by another sender 2.5 s after the desk's own page takes the room over too", async () => {
    await untilPlanSecond(ROUND_ENDS[1] + BREAK_SECONDS + 2.5);
    sendRound(sender, north.display.port, "Scoring program", 600, 500);
    let seen;
    await waitUntil("the plan names the North room taken over", PUT_RIGHT_TIME, async () => {
      const [c] = await readPlanCard(page);
      seen = { card: c, display: (await readStatus(north.display.port)).round };
      return /^taken over by another sender at /.test(c?.rooms[north.name]?.state) ? true : undefined;
    }, () => JSON.stringify(seen));
    await allOnTimeline(rooms.filter((r) => r !== north));
    await page.$eval(`article.plan li[data-room="${north.name}"] button.give-back`, (b) => b.click());
    await waitUntil("the North room is on the plan again", PUT_RIGHT_TIME, async () =>
      ((await readStatus(north.display.port)).round.title === PLAN.name ? true : undefined));
    await allOnTimeline(rooms);
  });

  await check("the timetable prints alone, on one A4 page", async () => {
    await page.emulateMediaType("print");
    const shown = await page.evaluate(() => Object.fromEntries(["#timetables", "#rooms", "#plan-maker", "#running", "header", "#adding"]
      .map((s) => [s, getComputedStyle(document.querySelector(s)).display !== "none"])));
    await page.emulateMediaType(null);
    expectEqual("what prints", JSON.stringify(shown),
      JSON.stringify({ "#timetables": true, "#rooms": false, "#plan-maker": false, "#running": false, header: false, "#adding": false }));
    const pdf = await page.pdf({ format: "A4" });
    writeFileSync(join(results, "desk-plan-timetable.pdf"), pdf);
    expectEqual("pages", pdfPages(pdf), 1);
  });

  await check("stop with the rooms cleared; the plan is among the last ones and fills the form in one click", async () => {
    page.once("dialog", (dialog) => dialog.accept());
    await page.$eval("article.plan input.clear", (e) => { e.checked = true; });
    await clickPlanButton(page, "button.stop");
    await waitUntil("the plan's card goes", 5000, async () => ((await readPlanCard(page)).length === 0 ? true : undefined));
    await waitUntil("every room is cleared", PUT_RIGHT_TIME, async () => {
      for (const room of rooms) {
        if ((await readStatus(room.display.port)).shown === "round page") return undefined;
      }
      return true;
    });
    await fillPlanForm(page, [], { fields: { "plan-name": "", "plan-rounds": "", "plan-boards": "", "plan-board-time": "", "plan-move-time": "" }, breaks: [] });
    const loads = await page.$$eval("#history button.load", (buttons) => buttons.map((b) => b.querySelector("strong").textContent));
    expectEqual("the last plans", loads.join(", "), PLAN.name);
    await page.click("#history button.load");
    const form = await page.evaluate(() => ({
      name: document.getElementById("plan-name").value,
      rounds: document.getElementById("plan-rounds").value,
      boards: document.getElementById("plan-boards").value,
      boardTime: document.getElementById("plan-board-time").value,
      moveTime: document.getElementById("plan-move-time").value,
      title: document.getElementById("plan-title").value,
      now: document.getElementById("plan-start-now").checked,
      breaks: [...document.querySelectorAll("#break-rows .break-row")].map((row) =>
        [...row.querySelectorAll("input")].map((i) => i.value).join(" ")),
      rooms: [...document.querySelectorAll("#plan-rooms input")].filter((i) => i.checked).map((i) => i.value),
    }));
    expectEqual("the form", JSON.stringify(form), JSON.stringify({
      name: PLAN.name, rounds: "3", boards: "2", boardTime: "0:10", moveTime: "0:05", title: "", now: true,
      breaks: ["2 0:10 Tea"], rooms: names }));
  });

  await check("a Chinese browser gets the plan's form, its controls and its refusals in Chinese", async () => {
    const zh = await openPage(browser, desk.url, "zh-CN,zh;q=0.9");
    await zh.waitForFunction(() => document.querySelectorAll("#plan-rooms input").length > 0, { timeout: 5000 });
    expectEqual("the start button", await zh.$eval("#plan-start", (e) => e.textContent), "开始计划");
    expectEqual("the rooms' language", await zh.$eval("#plan-language", (e) => e.value), "zh");
    expectEqual("the subtitle's default", await zh.$eval("#plan-subtitle", (e) => e.placeholder), "第{round}轮 共{rounds}轮");
    await fillPlanForm(zh, [south.name], { fields: { "plan-rounds": "100" } });
    const answer = await submitPlan(zh);
    expectEqual("the desk's answer", answer.status(), 400);
    const error = await zh.waitForFunction(() => document.querySelector("#plan-error").textContent, { timeout: 5000 });
    const line = await error.jsonValue();
    expectMatch("the refusal", line, /^rounds：/);
    expect("the refusal is in Chinese", /[\u4e00-\u9fff]/.test(line), line);
    await zh.close();
  });

  await check("a timetable of 99 rounds with a break after every other one prints on one A4 page", async () => {
    const breaks = Array.from({ length: 49 }, (_, i) => ({ after: 2 * i + 2, length: "5:00", title: `Break ${i + 1}` }));
    const answer = await page.evaluate(async (plan) => {
      const res = await fetch("/api/plans", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(plan) });
      return { status: res.status, body: await res.json() };
    }, { name: "Long evening", rooms: [north.name], rounds: 99, boardsPerRound: 1, boardTime: "0:30", breaks });
    expectEqual(`the desk's answer ${JSON.stringify(answer.body)}`, answer.status, 201);
    await page.waitForFunction(() => document.querySelectorAll(".timetable .tt-row.round").length === 99, { timeout: 5000 });
    const pdf = await page.pdf({ format: "A4" });
    writeFileSync(join(results, "desk-plan-long-timetable.pdf"), pdf);
    expectEqual("pages", pdfPages(pdf), 1);
  });

  await check("next round and restart the round in the page", async () => {
    const planCard = (what, holds) => waitUntil(what, 5000, async () => {
      const [c] = await readPlanCard(page);
      return c && holds(c) ? c : undefined;
    });
    await planCard("the long plan's card", (c) => c.name === "Long evening" && c.round === "round 1 of 99");
    await clickPlanButton(page, "button.next-round");
    await planCard("round 2", (c) => c.round === "round 2 of 99");
    await sleep(2000);
    await clickPlanButton(page, "button.restart-round");
    const card = await planCard("round 2 from its start", (c) => c.clock === "00:30" || c.clock === "00:29");
    expectEqual("phase", card.phase, "in play");
  });
}

await runChecks(root, main);
