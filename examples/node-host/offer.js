// SPDX-License-Identifier: MIT
// offer.js - a Node.js host that shows the upgrade offer, buys it and waits for its
// installation to end, through the module vorn-service; it prints what
// examples/c-host/offer.c prints. Run it with a 32-bit node.exe, with VornService.dll
// beside this file and vorn-service installed (npm install <the package's
// share/VornService/bindings/vorn-service>).
'use strict';

const path = require('path');
const vorn = require('vorn-service');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  vorn.load(path.join(__dirname, 'VornService.dll'));
  if (!vorn.VornService_HasOffer()) {
    console.log('no upgrade offer');
    return;
  }
  console.log('offer at ' + vorn.VornService_GetPrice());

  // A real host passes its main window as the dialogs' owner.
  if (!vorn.VornService_BuyUpgrade(0)) {
    console.log('the purchase did not go through');
    return;
  }
  let state;
  while ((state = vorn.VornService_GetInstallState()) &&
         state.ended + state.notStarted < state.purchases) {
    console.log(`installing: ${vorn.VornService_GetDownloadProgress()} %`);
    await sleep(500);
  }
  if (state.notStarted > 0) {
    console.log('the installation could not be started');
  } else {
    console.log(`installation ended: result ${state.lastResult}, ` +
                `${vorn.VornService_GetDownloadProgress()} %`);
  }
}

main().catch((error) => {
  console.log(error.message);
  process.exitCode = 1;
});
