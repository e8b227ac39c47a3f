// A static file server for the built page, on 127.0.0.1 only. Run as a program it serves
// until stopped: node serve.mjs DIR [PORT]; imported, serve(dir, port) resolves to the server.
import { createServer } from "node:http";
import { readdir, readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
};

// Compressed once per file and kept, as a real host would send the page.
const COMPRESSIBLE = new Set([".html", ".js", ".wasm", ".data", ".svg", ".json"]);

export function serve(dir, port = 0) {
  const root = resolve(dir);
  const zipped = new Map();
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      // Only files under the page's folder.
      const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error("outside");
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      const { mtimeMs } = await stat(file);
      const headers = { "Content-Type": TYPES[extname(file)] || "application/octet-stream", "Cache-Control": "no-cache", Vary: "Accept-Encoding" };
      let body;
      if (COMPRESSIBLE.has(extname(file)) && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        const cached = zipped.get(file);
        body = cached && cached.mtimeMs === mtimeMs ? cached.body : gzipSync(await readFile(file));
        zipped.set(file, { mtimeMs, body });
        headers["Content-Encoding"] = "gzip";
      } else {
        body = await readFile(file);
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found");
    }
  });
  // The page's own files are compressed before the first visitor asks, as a host would have them.
  const warm = readdir(root).then((names) =>
    Promise.all(names.filter((n) => COMPRESSIBLE.has(extname(n))).map(async (n) => {
      const file = join(root, n);
      const { mtimeMs } = await stat(file);
      if ((await stat(file)).isFile()) zipped.set(file, { mtimeMs, body: gzipSync(await readFile(file)) });
    })));
  return warm.then(() => new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  }));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node serve.mjs DIR [PORT]");
    process.exit(2);
  }
  const server = await serve(dir, Number(port || 8080));
  console.log(`Serving ${resolve(dir)} at http://127.0.0.1:${server.address().port}/`);
}
