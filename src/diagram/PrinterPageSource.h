#pragma once

#include "InstalledService.h"

#include "Geom.h"

// Where the diagrams get the printable page of the default printer, which
// the program installs. Looking the printer up loads the printing system,
// so the page is asked for only when a diagram first needs it (its page
// lines, its page grid), never at start-up.
class PrinterPageSource : public InstalledService<PrinterPageSource>
{
public:
    virtual ~PrinterPageSource() = default;
    // The default printer's printable page in model units; a size that is not
    // positive leaves the diagrams' default page.
    virtual Size defaultPrinterPage() = 0;
};
