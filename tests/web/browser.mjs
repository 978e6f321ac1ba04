// Debian's Chromium, headless, as the page's tests and measures drive it
// through puppeteer-core.
import { accessSync, constants, mkdtempSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';

// Chromium from CHROMIUM, or the first on PATH.
function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    try {
      accessSync(join(dir, 'chromium'), constants.X_OK);
      return join(dir, 'chromium');
    } catch {}
  }
  throw new Error('chromium not found on PATH (Debian: apt-get install chromium), or set CHROMIUM');
}

// With folder, the profile and Chromium's own temporary files go in it, so
// that removing it leaves nothing behind.
export function launch(extra = [], folder = null) {
  return puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    ...(folder === null ? {} : { userDataDir: mkdtempSync(join(folder, 'profile-')), env: { ...process.env, TMPDIR: folder } }),
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      ...extra,
    ],
  });
}

