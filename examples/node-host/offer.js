// SPDX-License-Identifier: MIT
// offer.js - a Node.js host that shows the upgrade offer, buys it and follows its
// installation to an end it can word, through the module vorn-service; it prints what
// examples/c-host/offer.c prints, and takes its `--try-again N`. Run it with a 32-bit
// node.exe, with VornService.dll beside this file and vorn-service installed (npm install
// <the package's share/VornService/bindings/vorn-service>).
'use strict';

const path = require('path');
const vorn = require('vorn-service');

const QUIET_MS = 2000; // a library may still report after it returned: wait this long
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What an offer query found when there is no offer: no store, a store error or no offer.
function whyNoOffer(catalog) {
  if (catalog === vorn.VORN_SERVICE_E_NO_STORE) return 'no store (Vorn.dll could not be loaded)';
  if (catalog !== 0) return `the store answered with an error (code ${catalog})`;
  return 'no upgrade offer';
}

// What a purchase that started no installation did.
function purchaseText({ outcome, storeResult }) {
  switch (outcome) {
    case vorn.VORN_PURCHASE_DECLINED: return `the store said no (code ${storeResult})`;
    case vorn.VORN_PURCHASE_ALREADY_RUNNING: return 'a purchase is running already';
    case vorn.VORN_PURCHASE_BAD_OWNER: return 'the owner is not a window of this thread';
    case vorn.VORN_PURCHASE_NO_STORE: return 'no store (Vorn.dll could not be loaded)';
    case vorn.VORN_PURCHASE_NO_OFFER: return 'no upgrade offer';
    default: return `unknown purchase outcome ${outcome}`;
  }
}

// Follows the installation until it is installed, or has stopped and stayed so past the
// quiet period (or never started) with no "Try again" left.
async function followInstallation(tryAgain) {
  for (;;) {
    await sleep(500);
    const now = vorn.VornService_GetInstallation();
    if (now.state === vorn.VORN_INSTALL_INSTALLED) {
      console.log(`installed: result ${now.result}, ${now.percent} %`);
      return;
    }
    if (now.state === vorn.VORN_INSTALL_RUNNING || now.state === vorn.VORN_INSTALL_FINISHING) {
      console.log(`installing: ${now.percent} %`);
      continue;
    }
    if (now.state === vorn.VORN_INSTALL_STOPPED && now.msSinceLastEvent < QUIET_MS) {
      continue; // a late record may still complete it
    }
    console.log(now.state === vorn.VORN_INSTALL_NOT_STARTED
      ? 'the installation could not be started'
      : `stopped at ${now.percent} % (result ${now.result})`);
    if (tryAgain-- <= 0) {
      console.log('the installation can be tried again');
      return;
    }
    console.log('trying again');
    if (!vorn.VornService_InstallAgain()) {
      console.log('it could not be tried again');
      return;
    }
  }
}

async function main() {
  const args = process.argv.slice(2);
  if (args.length !== 0 && (args.length !== 2 || args[0] !== '--try-again')) {
    console.log('usage: offer [--try-again N]');
    process.exitCode = 2;
    return;
  }
  vorn.load(path.join(__dirname, 'VornService.dll'));
  if (!vorn.VornService_HasOffer()) {
    console.log(whyNoOffer(vorn.VornService_GetCatalogResult()));
    return;
  }
  console.log('offer at ' + vorn.VornService_GetPrice());

  // A real host passes its main window as the dialogs' owner.
  const purchase = vorn.VornService_Purchase(0);
  if (purchase.outcome === vorn.VORN_PURCHASE_BOUGHT ||
      purchase.outcome === vorn.VORN_PURCHASE_BOUGHT_NOT_INSTALLING) {
    console.log('bought');
    await followInstallation(args.length === 2 ? parseInt(args[1], 10) || 0 : 0);
  } else {
    console.log(purchaseText(purchase));
  }
}

main().catch((error) => {
  console.log(error.message);
  process.exitCode = 1;
});
