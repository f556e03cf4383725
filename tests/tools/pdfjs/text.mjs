// Writes the text pdf.js extracts from a PDF file (first argument) to a text
// file (second argument): every text item of each page on a line of its own,
// in the order pdf.js returns them, and a form-feed line after each page.
// Exits non-zero when pdf.js cannot read the file.
import { readFile, writeFile } from "node:fs/promises";
import { getDocument, VerbosityLevel } from "pdfjs-dist/legacy/build/pdf.mjs";

const data = new Uint8Array(await readFile(process.argv[2]));
const document = await getDocument({ data, verbosity: VerbosityLevel.ERRORS, useSystemFonts: false }).promise;
let out = "";
for (let number = 1; number <= document.numPages; ++number) {
  const page = await document.getPage(number);
  const content = await page.getTextContent();
  for (const item of content.items) if (item.str !== "") out += item.str + "\n";
  out += "\f\n";
}
await writeFile(process.argv[3], out);
await document.destroy();
