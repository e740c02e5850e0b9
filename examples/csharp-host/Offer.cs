// SPDX-License-Identifier: MIT
// Offer.cs - a C# host that shows the upgrade offer, buys it and waits for its installation
// to end, through bindings/VornService.cs; it prints what examples/c-host/offer.c prints.
// Build it for x86, beside VornService.cs:
//   csc -platform:x86 Offer.cs VornService.cs      (or mcs -platform:x86 ...)
using System;
using System.Threading;
using Vorn;

public static class Offer
{
    public static int Main()
    {
        if (VornService.VornService_HasOffer() == 0)
        {
            Console.WriteLine("no upgrade offer");
            return 0;
        }
        Console.WriteLine("offer at " + VornService.Text(VornService.VornService_GetPrice));

        // A real host passes its main window as the dialogs' owner.
        if (VornService.VornService_BuyUpgrade(IntPtr.Zero) == 0)
        {
            Console.WriteLine("the purchase did not go through");
            return 0;
        }
        var state = VornService_InstallState.Create();
        while (VornService.VornService_GetInstallState(ref state) != 0 &&
               state.ended + state.notStarted < state.purchases)
        {
            Console.WriteLine("installing: " + VornService.VornService_GetDownloadProgress() + " %");
            Thread.Sleep(500);  // a GUI host polls on a timer instead
        }
        if (state.notStarted > 0)
        {
            Console.WriteLine("the installation could not be started");
        }
        else
        {
            Console.WriteLine("installation ended: result " + state.lastResult + ", " +
                              VornService.VornService_GetDownloadProgress() + " %");
        }
        return 0;
    }
}
