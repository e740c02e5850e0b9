{ SPDX-License-Identifier: MIT }
{ offer.pas - a Delphi or Free Pascal host that shows the upgrade offer, buys it and waits
  for its installation to end, through bindings/VornService.pas; it prints what
  examples/c-host/offer.c prints. With Free Pascal, beside VornService.pas:
    fpc -Twin32 -Pi386 offer.pas }
program offer;

{$IFDEF FPC}
{$MODE DELPHI}
{$ENDIF}
{$APPTYPE CONSOLE}

uses
  Windows, SysUtils, VornService;

var
  State: VornService_InstallState;

begin
  if VornService_HasOffer = 0 then
  begin
    WriteLn('no upgrade offer');
    Exit;
  end;
  WriteLn('offer at ', UTF8Encode(VornServiceText(VornService_GetPrice)));

  { A real host passes its main window as the dialogs' owner. }
  if VornService_BuyUpgrade(0) = 0 then
  begin
    WriteLn('the purchase did not go through');
    Exit;
  end;
  State.size := SizeOf(State);
  while (VornService_GetInstallState(@State) <> 0) and
        (State.ended + State.notStarted < State.purchases) do
  begin
    WriteLn('installing: ', VornService_GetDownloadProgress, ' %');
    Sleep(500); { a GUI host polls on a timer instead }
  end;
  if State.notStarted > 0 then
    WriteLn('the installation could not be started')
  else
    WriteLn('installation ended: result ', State.lastResult, ', ', VornService_GetDownloadProgress, ' %');
end.
