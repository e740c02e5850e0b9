// SPDX-License-Identifier: MIT
// Holds the Node module vorn-service to the signature table, under the 32-bit node.exe it
// runs in: each export's declaration (the sizes koffi gives its result and arguments, and
// the types a kind allows), the structure's layout and the constants. Then, in a second
// run given a DLL that lacks the exports, that a call names the export it misses.
//   node check_module.js TABLE OUTPUT            the table check
//   node check_module.js --missing DLL OUTPUT    the message of a missing export
// It writes what it finds to OUTPUT: node.exe's stdout on a Unix pipe fails under Wine.
'use strict';

const fs = require('fs');
const koffi = require('koffi');
const vorn = require('vorn-service');

// The koffi types that each kind of the table may be declared as.
const allowed = {
  void: ['void'],
  bool: ['bool'],
  BOOL: ['int32_t', 'int'],
  int32: ['int32_t', 'int'],
  result: ['int32_t', 'int'],
  uint32: ['uint32_t', 'uint'],
  window: ['uintptr_t', 'void *'],
  text_buffer: ['uint16_t *', 'char16_t *'],
  text: ['const char16_t *', 'char16_t *', 'str16'],
  install_state: ['VornService_InstallState *'],
  installation: ['VornService_Installation *'],
  catalog_out: ['void **'],
  result_out: ['int32_t *', 'int *'],
};

function typeName(type) {
  return typeof type === 'string' ? type.replace(/\s+\*/g, ' *') : koffi.introspect(type).name;
}

function sizeOf(type) {
  return typeName(type) === 'void' ? 0 : koffi.sizeof(type);
}

function checkTable(tablePath) {
  const faults = [];
  const rows = fs.readFileSync(tablePath, 'utf8').split(/\r?\n/)
    .filter((line) => line && !line.startsWith('#')).map((line) => line.split(/\s+/));
  const kinds = new Map(rows.filter((r) => r[0] === 'kind').map((r) => [r[1], Number(r[2])]));
  const declared = new Map(vorn.declarations.map((d) => [d[0], d]));
  const exports = rows.filter((r) => r[0] === 'export');
  for (const [, name, , since, result, ...args] of exports) {
    const declaration = declared.get(name);
    declared.delete(name);
    if (!declaration) {
      faults.push(`${name} is not declared`);
      continue;
    }
    if (typeof vorn[name] !== 'function') {
      faults.push(`${name} is declared but not exported`);
    }
    const [, declaredSince, declaredResult, declaredArgs] = declaration;
    if (declaredSince !== since) {
      faults.push(`${name}: since ${declaredSince}, the table has ${since}`);
    }
    const check = (what, kind, type) => {
      if (!allowed[kind].includes(typeName(type)) || sizeOf(type) !== kinds.get(kind)) {
        faults.push(`${name}: ${what} is ${typeName(type)} (${sizeOf(type)} bytes), the table has ${kind}`);
      }
    };
    check('the result', result, declaredResult);
    if (declaredArgs.length !== args.length) {
      faults.push(`${name}: ${declaredArgs.length} arguments, the table has ${args.length}`);
      continue;
    }
    args.forEach((kind, i) => check(`argument ${i + 1}`, kind, declaredArgs[i]));
  }
  for (const name of declared.keys()) {
    faults.push(`${name} is declared, but the table has no such export`);
  }

  rows.forEach((struct, at) => {
    if (struct[0] !== 'struct') {
      return;
    }
    const type = vorn.structs[struct[1]];
    if (!type) {
      faults.push(`no structure ${struct[1]}`);
      return;
    }
    if (koffi.sizeof(type) !== Number(struct[2])) {
      faults.push(`${struct[1]}: ${koffi.sizeof(type)} bytes, the table has ${struct[2]}`);
    }
    const fields = koffi.introspect(type).members;
    const expected = [];
    for (let i = at + 1; i < rows.length && rows[i][0] === 'field'; ++i) {
      expected.push(rows[i]);
    }
    if (Object.keys(fields).join(' ') !== expected.map((r) => r[1]).join(' ')) {
      faults.push(`${struct[1]}: fields ${Object.keys(fields).join(' ')}`);
      return;
    }
    for (const [, field, offset, size] of expected) {
      if (fields[field].offset !== Number(offset) || koffi.sizeof(fields[field].type) !== Number(size)) {
        faults.push(`${struct[1]}.${field}: not at offset ${offset} with ${size} bytes`);
      }
    }
  });

  for (const [, name, value] of rows.filter((r) => r[0] === 'const')) {
    const same = value.startsWith('"') ? vorn[name] === value.slice(1, -1)
                                       : vorn[name] >>> 0 === Number(value) >>> 0;
    if (!same) {
      faults.push(`${name} is ${vorn[name]}, the table has ${value}`);
    }
  }
  return faults.length ? faults
                       : [`the Node module declares all ${exports.length} exports as the table has them`];
}

// A DLL without the exports: the first call must say which export it lacks.
function checkMissing(dll) {
  vorn.load(dll);
  try {
    vorn.VornService_GetVersion();
  } catch (error) {
    return [error.message];
  }
  return ['VornService_GetVersion did not fail against ' + dll];
}

const args = process.argv.slice(2);
let lines;
let ok;
if (args[0] === '--missing') {
  lines = checkMissing(args[1]);
  ok = lines[0].includes('lacks VornService_GetVersion (since 1.1.0)');
  fs.writeFileSync(args[2], lines.join('\n') + '\n');
} else {
  lines = checkTable(args[0]);
  ok = lines.length === 1 && lines[0].startsWith('the Node module declares');
  fs.writeFileSync(args[1], lines.join('\n') + '\n');
}
process.exitCode = ok ? 0 : 1;
