{ SPDX-License-Identifier: MIT }
{ offer.pas - a Delphi or Free Pascal host that shows the upgrade offer, buys it and follows
  its installation to an end it can word, through bindings/VornService.pas; it prints what
  examples/c-host/offer.c prints, and takes its `--try-again N`. With Free Pascal, beside
  VornService.pas:
    fpc -Twin32 -Pi386 offer.pas }
program offer;

{$IFDEF FPC}
{$MODE DELPHI}
{$ENDIF}
{$APPTYPE CONSOLE}

uses
  Windows, SysUtils, VornService;

const
  QuietMs = 2000; { a library may still report after it returned: wait this long }

{ What an offer query found when there is no offer: no store, a store error or no offer. }
function WhyNoOffer(Catalog: Vorn_Result): string;
begin
  if Catalog = VORN_SERVICE_E_NO_STORE then
    Result := 'no store (Vorn.dll could not be loaded)'
  else if Catalog <> 0 then
    Result := 'the store answered with an error (code ' + IntToStr(Catalog) + ')'
  else
    Result := 'no upgrade offer';
end;

{ What a purchase that started no installation did. }
function PurchaseText(Outcome: LongInt; Code: Vorn_Result): string;
begin
  case Outcome of
    VORN_PURCHASE_DECLINED: Result := 'the store said no (code ' + IntToStr(Code) + ')';
    VORN_PURCHASE_ALREADY_RUNNING: Result := 'a purchase is running already';
    VORN_PURCHASE_BAD_OWNER: Result := 'the owner is not a window of this thread';
    VORN_PURCHASE_NO_STORE: Result := 'no store (Vorn.dll could not be loaded)';
    VORN_PURCHASE_NO_OFFER: Result := 'no upgrade offer';
  else
    Result := 'unknown purchase outcome ' + IntToStr(Outcome);
  end;
end;

{ Follows the installation until it is installed, or has stopped and stayed so past the
  quiet period (or never started) with no "Try again" left. }
procedure FollowInstallation(TryAgain: Integer);
var
  Now: VornService_Installation;
begin
  FillChar(Now, SizeOf(Now), 0);
  Now.size := SizeOf(Now);
  while True do
  begin
    Sleep(500); { a GUI host polls on a timer instead }
    VornService_GetInstallation(@Now);
    if Now.state = VORN_INSTALL_INSTALLED then
    begin
      WriteLn('installed: result ', Now.result, ', ', Now.percent, ' %');
      Exit;
    end;
    if (Now.state = VORN_INSTALL_RUNNING) or (Now.state = VORN_INSTALL_FINISHING) then
    begin
      WriteLn('installing: ', Now.percent, ' %');
      Continue;
    end;
    if (Now.state = VORN_INSTALL_STOPPED) and (Now.msSinceLastEvent < QuietMs) then
      Continue; { a late record may still complete it }
    if Now.state = VORN_INSTALL_NOT_STARTED then
      WriteLn('the installation could not be started')
    else
      WriteLn('stopped at ', Now.percent, ' % (result ', Now.result, ')');
    if TryAgain <= 0 then
    begin
      WriteLn('the installation can be tried again');
      Exit;
    end;
    Dec(TryAgain);
    WriteLn('trying again');
    if VornService_InstallAgain = 0 then
    begin
      WriteLn('it could not be tried again');
      Exit;
    end;
  end;
end;

var
  TryAgain, Outcome: LongInt;
  Code: Vorn_Result;

begin
  TryAgain := 0;
  if (ParamCount <> 0) and ((ParamCount <> 2) or (ParamStr(1) <> '--try-again') or
                            not TryStrToInt(ParamStr(2), TryAgain)) then
  begin
    WriteLn('usage: offer [--try-again N]');
    ExitCode := 2;
    Exit;
  end;
  if VornService_HasOffer = 0 then
  begin
    WriteLn(WhyNoOffer(VornService_GetCatalogResult));
    Exit;
  end;
  WriteLn('offer at ', UTF8Encode(VornServiceText(VornService_GetPrice)));

  { A real host passes its main window as the dialogs' owner. }
  Code := 0;
  Outcome := VornService_Purchase(0, @Code);
  if (Outcome = VORN_PURCHASE_BOUGHT) or (Outcome = VORN_PURCHASE_BOUGHT_NOT_INSTALLING) then
  begin
    WriteLn('bought');
    FollowInstallation(TryAgain);
  end
  else
    WriteLn(PurchaseText(Outcome, Code));
end.
