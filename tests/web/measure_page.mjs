import puppeteer from 'puppeteer-core';
const b = await puppeteer.launch({executablePath:'/usr/bin/chromium', headless:true, args:['--no-sandbox','--disable-gpu','--disable-background-networking']});
const url = process.argv[2];
const ready=[], run=[];
for (let i=0;i<11;i++){ const c = await b.createBrowserContext(); const p = await c.newPage(); await p.goto(url); await p.waitForFunction(() => document.body.dataset.pretMs !== undefined);
 ready.push(await p.$eval('body', b=>Number(b.dataset.pretMs))); run.push(await p.$eval('body', b=>Number(b.dataset.dureeMs))); await c.close(); }
const med = a => [...a].sort((x,y)=>x-y)[5];
console.log('ready', med(ready).toFixed(0), Math.min(...ready).toFixed(0), Math.max(...ready).toFixed(0), 'run', med(run).toFixed(1), Math.min(...run).toFixed(1), Math.max(...run).toFixed(1));
await b.close();
