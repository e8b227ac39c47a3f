// Plays the web build in headless Chromium: opens the page from a local server, starts a game,
// drags a chain across two matching blocks, reloads, and checks that the board and the score
// came back from the browser's storage. Keeps screenshots and prints the page's figures.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "../../scripts/web/serve.mjs";

const pageDir = resolve(process.env.CHAINLY_WEB_DIR || "../../build/web/src/frontend/web");
const shotDir = resolve(process.env.CHAINLY_WEB_SHOTS || join(pageDir, "shots"));
const CANVAS = { width: 720, height: 1280 };
const PLAY_BUTTON = { x: 366, y: 1004 };
// A first start offers the day's bonus: take it, close the reward, close the bonus.
const DAILY_BONUS_TAPS = [{ x: 218, y: 978 }, { x: 360, y: 828 }, { x: 622, y: 268 }];

function findChromium() {
  if (process.env.CHAINLY_CHROMIUM) return process.env.CHAINLY_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("Chromium was not found: install Debian's chromium (scripts/install-deps.sh does) or set CHAINLY_CHROMIUM");
}

let server, browser, url;

before(async () => {
  assert.ok(existsSync(join(pageDir, "index.html")), `no page at ${pageDir}: build it with scripts/web/build.sh`);
  mkdirSync(shotDir, { recursive: true });
  server = await serve(pageDir);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: findChromium(),
    // The machine's network is closed: keep Chromium from calling home.
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function state(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._chainly_state())));
}

// Canvas units to page pixels, letterboxed as the game letterboxes itself.
async function toPage(page, point) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(rect.width / CANVAS.width, rect.height / CANVAS.height);
  return {
    x: rect.left + (rect.width - CANVAS.width * scale) / 2 + point.x * scale,
    y: rect.top + (rect.height - CANVAS.height * scale) / 2 + point.y * scale,
  };
}

async function tap(page, point) {
  const p = await toPage(page, point);
  await page.mouse.click(p.x, p.y);
}

async function open(page) {
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.chainlyFirstFrameAt !== undefined, null, { timeout: 60000 });
  return errors;
}

// Until the state stops changing for a while (falls and refills done).
async function settled(page, ms = 600) {
  let last = JSON.stringify(await state(page));
  let since = Date.now();
  for (const start = Date.now(); Date.now() - start < 15000; ) {
    await page.waitForTimeout(100);
    const now = JSON.stringify(await state(page));
    if (now !== last) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= ms) {
      return JSON.parse(now);
    }
  }
  throw new Error("the board never settled");
}

// Two touching cells of the same power (diagonals count), from the cells' places on the canvas.
function matchingPair(s) {
  const spacing = Math.abs(s.cells[1][0] - s.cells[0][0]);
  for (let a = 0; a < s.board.length; ++a) {
    for (let b = a + 1; b < s.board.length; ++b) {
      if (!s.cells[a] || !s.cells[b] || s.board[a] !== s.board[b]) continue;
      const dx = Math.abs(s.cells[a][0] - s.cells[b][0]);
      const dy = Math.abs(s.cells[a][1] - s.cells[b][1]);
      if (Math.max(dx, dy) < spacing * 1.5) return [a, b];
    }
  }
  return null;
}

test("a chain played in the browser survives a reload", async () => {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const errors = await open(page);
  const firstFrame = await page.evaluate(() => window.chainlyFirstFrameAt);

  const home = await settled(page);
  assert.equal(home.panel, "main");
  for (const point of DAILY_BONUS_TAPS) {
    await tap(page, point);
    await page.waitForTimeout(900);
  }
  await page.screenshot({ path: join(shotDir, "web-main.png") });

  await tap(page, PLAY_BUTTON);
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._chainly_state())).panel === "game", null, { timeout: 10000 });
  const before = await settled(page);
  const pair = matchingPair(before);
  assert.ok(pair, "a new board always has a match");

  await page.evaluate(() => {
    window.chainlySaves = 0;
    Module.onDataSaved = () => ++window.chainlySaves;
  });
  const [a, b] = pair;
  const from = await toPage(page, { x: before.cells[a][0], y: before.cells[a][1] });
  const to = await toPage(page, { x: before.cells[b][0], y: before.cells[b][1] });
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();

  const played = await settled(page);
  assert.notDeepEqual(played.board, before.board, "the chain changed the board");
  assert.ok(played.score > before.score, `the chain scored (${before.score} -> ${played.score})`);
  await page.screenshot({ path: join(shotDir, "web-game.png") });
  await page.waitForFunction(() => window.chainlySaves > 0, null, { timeout: 10000 });
  // The last write of the move may still be on its way to IndexedDB: wait for a quiet spell.
  await page.waitForTimeout(500);
  await page.waitForFunction(() => !(Module.chainlyPersist && Module.chainlyPersist.running), null, { timeout: 10000 });

  await page.reload();
  await page.waitForFunction(() => window.chainlyFirstFrameAt !== undefined, null, { timeout: 60000 });
  const back = await settled(page);
  assert.deepEqual(back.board, played.board, "the board came back from storage");
  assert.equal(back.score, played.score, "the score came back from storage");
  await page.screenshot({ path: join(shotDir, "web-reloaded.png") });
  assert.deepEqual(errors, []);

  const files = readdirSync(pageDir).filter((f) => /^index\.(html|js|wasm|data)$/.test(f));
  const bytes = files.reduce((sum, f) => sum + statSync(join(pageDir, f)).size, 0);
  const zipped = files.reduce((sum, f) => sum + gzipSync(readFileSync(join(pageDir, f))).length, 0);
  console.log(`page download ${(bytes / 1e6).toFixed(2)} MB (${(zipped / 1e6).toFixed(2)} MB gzip); first frame ${firstFrame.toFixed(0)} ms after navigation; shots in ${shotDir}`);
  await context.close();
});

// A phone's way: fingers, through the browser's touch events (the test's own, sent over CDP).
test("the game plays by touch, and its sound runs after the first touch", async () => {
  const context = await browser.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = await open(page);
  const cdp = await context.newCDPSession(page);
  const finger = async (type, point) => {
    const touchPoints = point ? [{ ...(await toPage(page, point)), id: 1 }] : [];
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  };

  await settled(page);
  for (const point of DAILY_BONUS_TAPS) {
    await finger("touchStart", point);
    await finger("touchEnd");
    await page.waitForTimeout(900);
  }
  await finger("touchStart", PLAY_BUTTON);
  await finger("touchEnd");
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._chainly_state())).panel === "game", null, { timeout: 10000 });
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  assert.equal(audio, "running", "the first touch lets the sound play");

  const before = await settled(page);
  const [a, b] = matchingPair(before);
  const at = (cell) => ({ x: before.cells[cell][0], y: before.cells[cell][1] });
  await finger("touchStart", at(a));
  for (let i = 1; i <= 8; ++i) {
    await finger("touchMove", { x: at(a).x + ((at(b).x - at(a).x) * i) / 8, y: at(a).y + ((at(b).y - at(a).y) * i) / 8 });
  }
  await finger("touchEnd");
  const played = await settled(page);
  assert.notDeepEqual(played.board, before.board, "the chain changed the board");
  assert.ok(played.score > before.score);
  await page.screenshot({ path: join(shotDir, "web-touch.png") });
  assert.deepEqual(errors, []);
  await context.close();
});

// The page reaches a game server through the browser's fetch when the server lets its origin
// in (a guest sign-in, in the game's envelope), and plays on offline when it does not.
test("the page signs in to a game server that lets its origin in", async (t) => {
  const serverBin = process.env.CHAINLY_SERVER_BIN;
  if (!serverBin) {
    t.skip("CHAINLY_SERVER_BIN is not set");
    return;
  }
  const origin = url.replace(/\/$/, "");
  const guest = { loginType: "GUEST", loginId: "webtest1", platform: "GOOGLE", deviceId: "webtest1", bundleId: "dev", appVersion: "1.0.0", FCMToken: "", countryCode: "US" };
  for (const allowed of [true, false]) {
    const dataDir = mkdtempSync(join(tmpdir(), "chainly-web-server-"));
    const args = ["serve", "--listen", "127.0.0.1:0", "--data-dir", dataDir];
    if (allowed) args.push("--cors-origin", origin);
    const server = spawn(serverBin, args, { stdio: ["ignore", "pipe", "inherit"] });
    try {
      const address = await new Promise((done, fail) => {
        let text = "";
        server.stdout.on("data", (chunk) => {
          text += chunk;
          const found = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(text);
          if (found) done(found[1]);
        });
        server.once("exit", (code) => fail(new Error(`chainly-server exited with ${code}`)));
        setTimeout(() => fail(new Error("chainly-server did not start")), 10000);
      });
      const context = await browser.newContext({ viewport: { width: 405, height: 720 } });
      const page = await context.newPage();
      await page.goto(`${url}?server=${encodeURIComponent(address)}`);
      await page.waitForFunction(() => window.chainlyFirstFrameAt !== undefined, null, { timeout: 60000 });
      assert.equal((await state(page)).serverUrl, address);
      const sent = await page.evaluate((fields) => Module.ccall("chainly_server_call", "number", ["string", "string"], ["/User/login/", JSON.stringify(fields)]), guest);
      assert.equal(sent, 1);
      await page.waitForFunction(() => !JSON.parse(UTF8ToString(Module._chainly_state())).serverCall.pending, null, { timeout: 15000 });
      const { answer } = (await state(page)).serverCall;
      if (allowed) {
        assert.ok(answer, "the server's answer reached the page");
        const body = JSON.parse(answer);
        assert.equal(body.result.status, 10000);
        assert.match(body.userData.userId, /^\d+$/);
        // The game's own guest sign-in at start.
        await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._chainly_state())).signedIn === true, null, { timeout: 15000 });
      } else {
        assert.equal(answer, null, "the browser keeps the answer from a page the server did not let in");
        assert.equal((await state(page)).board.length, 40, "the game plays on offline");
        assert.equal((await state(page)).signedIn, false, "without an answer the game has no account");
      }
      await context.close();
    } finally {
      server.kill("SIGTERM");
      await new Promise((done) => (server.exitCode !== null ? done() : server.once("exit", done)));
      rmSync(dataDir, { recursive: true, force: true });
    }
  }
});
