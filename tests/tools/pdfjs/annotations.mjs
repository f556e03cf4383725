// Writes what pdf.js reads of a PDF file's annotations (first argument) to a
// JSON file (second argument), one entry per page: its links and form
// fields with their rectangles, targets, names, types and values. A third
// argument is the file's password. Exits non-zero when pdf.js cannot read
// the file.
import { readFile, writeFile } from "node:fs/promises";
import { getDocument, VerbosityLevel } from "pdfjs-dist/legacy/build/pdf.mjs";

const data = new Uint8Array(await readFile(process.argv[2]));
const options = { data, verbosity: VerbosityLevel.ERRORS, useSystemFonts: false };
if (process.argv[4] !== undefined) options.password = process.argv[4];
const document = await getDocument(options).promise;
const pages = [];
const round = (v) => Math.round(v * 1000) / 1000;
for (let number = 1; number <= document.numPages; ++number) {
  const page = await document.getPage(number);
  const entries = [];
  for (const a of await page.getAnnotations()) {
    const entry = { subtype: a.subtype, rect: a.rect.map(round) };
    if (a.subtype === "Link") {
      if (a.url !== undefined) entry.url = a.url;
      if (a.unsafeUrl !== undefined) entry.unsafeUrl = a.unsafeUrl;
      if (a.dest !== undefined && a.dest !== null) {
        const dest = Array.isArray(a.dest) ? a.dest : await document.getDestination(a.dest);
        entry.destPage = (await document.getPageIndex(dest[0])) + 1;
        entry.destFit = dest[1].name;
      }
      if (a.newWindow !== undefined) entry.newWindow = a.newWindow;
    } else if (a.subtype === "Widget") {
      entry.fieldName = a.fieldName;
      entry.fieldType = a.fieldType;
      entry.fieldValue = a.fieldValue === undefined ? null : a.fieldValue;
      if (a.checkBox) entry.checkBox = true;
      if (a.exportValue !== undefined) entry.exportValue = a.exportValue;
      entry.hasAppearance = a.hasAppearance;
    }
    entries.push(entry);
  }
  pages.push(entries);
}
await writeFile(process.argv[3], JSON.stringify({ pages }, null, 1));
await document.destroy();
