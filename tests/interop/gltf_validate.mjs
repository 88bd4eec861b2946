// Validates glTF assets with Khronos's glTF validator (npm gltf-validator):
// node gltf_validate.mjs NODE_MODULES FILE...  Prints each file's errors,
// warnings and infos; exits 1 when any file has an error or a warning.
import { createRequire } from "module";
import { readFileSync } from "fs";
import path from "path";

const [modules, ...files] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modules), "index.js"));
const validator = require("gltf-validator");

let failed = 0;
for (const file of files) {
    const report = await validator.validateBytes(new Uint8Array(readFileSync(file)), {
        uri: file,
        maxIssues: 0,
    });
    const issues = report.issues;
    const bad = issues.numErrors + issues.numWarnings;
    if (bad > 0) {
        failed++;
        console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
        for (const m of issues.messages.filter((m) => m.severity <= 1))
            console.log(`  ${m.code} ${m.pointer ?? ""} ${m.message}`);
    }
}
console.log(`${files.length - failed} of ${files.length} glTF files without an error or a warning`);
process.exit(failed > 0 ? 1 : 0);
