// SPDX-License-Identifier: MIT
// Offer.cs - a C# host that shows the upgrade offer, buys it and follows its installation
// to an end it can word, through bindings/VornService.cs; it prints what
// examples/c-host/offer.c prints, and takes its `--try-again N`. Build it for x86, beside
// VornService.cs:
//   csc -platform:x86 Offer.cs VornService.cs      (or mcs -platform:x86 ...)
using System;
using System.Threading;
using Vorn;

public static class Offer
{
    const uint QuietMs = 2000;  // a library may still report after it returned: wait this long

    // What an offer query found when there is no offer: no store, a store error or no offer.
    static string WhyNoOffer(int catalog)
    {
        if (catalog == VornService.VORN_SERVICE_E_NO_STORE) return "no store (Vorn.dll could not be loaded)";
        if (catalog != 0) return "the store answered with an error (code " + catalog + ")";
        return "no upgrade offer";
    }

    // What a purchase that started no installation did.
    static string PurchaseText(int outcome, int code)
    {
        switch (outcome)
        {
            case VornService.VORN_PURCHASE_DECLINED: return "the store said no (code " + code + ")";
            case VornService.VORN_PURCHASE_ALREADY_RUNNING: return "a purchase is running already";
            case VornService.VORN_PURCHASE_BAD_OWNER: return "the owner is not a window of this thread";
            case VornService.VORN_PURCHASE_NO_STORE: return "no store (Vorn.dll could not be loaded)";
            case VornService.VORN_PURCHASE_NO_OFFER: return "no upgrade offer";
            default: return "unknown purchase outcome " + outcome;
        }
    }

    // Follows the installation until it is installed, or has stopped and stayed so past the
    // quiet period (or never started) with no "Try again" left.
    static void FollowInstallation(int tryAgain)
    {
        var now = VornService_Installation.Create();
        for (;;)
        {
            Thread.Sleep(500);  // a GUI host polls on a timer instead
            VornService.VornService_GetInstallation(ref now);
            if (now.state == VornService.VORN_INSTALL_INSTALLED)
            {
                Console.WriteLine("installed: result " + now.result + ", " + now.percent + " %");
                return;
            }
            if (now.state == VornService.VORN_INSTALL_RUNNING || now.state == VornService.VORN_INSTALL_FINISHING)
            {
                Console.WriteLine("installing: " + now.percent + " %");
                continue;
            }
            if (now.state == VornService.VORN_INSTALL_STOPPED && now.msSinceLastEvent < QuietMs)
            {
                continue;  // a late record may still complete it
            }
            Console.WriteLine(now.state == VornService.VORN_INSTALL_NOT_STARTED
                                  ? "the installation could not be started"
                                  : "stopped at " + now.percent + " % (result " + now.result + ")");
            if (tryAgain-- <= 0)
            {
                Console.WriteLine("the installation can be tried again");
                return;
            }
            Console.WriteLine("trying again");
            if (VornService.VornService_InstallAgain() == 0)
            {
                Console.WriteLine("it could not be tried again");
                return;
            }
        }
    }

    public static int Main(string[] args)
    {
        int tryAgain = 0;
        if (args.Length != 0 && (args.Length != 2 || args[0] != "--try-again" || !int.TryParse(args[1], out tryAgain)))
        {
            Console.WriteLine("usage: offer [--try-again N]");
            return 2;
        }
        if (VornService.VornService_HasOffer() == 0)
        {
            Console.WriteLine(WhyNoOffer(VornService.VornService_GetCatalogResult()));
            return 0;
        }
        Console.WriteLine("offer at " + VornService.Text(VornService.VornService_GetPrice));

        // A real host passes its main window as the dialogs' owner.
        int code;
        int outcome = VornService.VornService_Purchase(IntPtr.Zero, out code);
        if (outcome == VornService.VORN_PURCHASE_BOUGHT || outcome == VornService.VORN_PURCHASE_BOUGHT_NOT_INSTALLING)
        {
            Console.WriteLine("bought");
            FollowInstallation(tryAgain);
        }
        else
        {
            Console.WriteLine(PurchaseText(outcome, code));
        }
        return 0;
    }
}
