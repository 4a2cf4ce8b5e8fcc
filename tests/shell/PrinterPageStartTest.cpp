// The diagrams' page is the printer's: a start shows no page and so leaves
// the printing system unloaded; the default printer is examined when a
// diagram first draws its page breaks, and Print Setup still sets the page.
#include "CZunApp.h"

#include "ComposedApp.h"

#include <CDiagObj.h>
#include <CDiagVw.h>

#include <CProjDoc.h>
#include <OpenViewObj.h>

#include <AtrId.h>
#include <AtrTypeLookup.h>

#include <ChildFrame.h>
#include <CommandId.h>
#include <Variant.h>

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

const char *ChildVariable = "KALV_PRINTER_PAGE_CHILD";

bool printingSystemLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("printsupport/lib");
}

} // namespace

// In a process of its own, so that no test before it has examined a printer.
TEST(PrinterPageStartTest, TheDefaultPrinterIsExaminedWhenADiagramFirstDrawsItsPages)
{
    QString output;
    EXPECT_TRUE(ComposedApp::runInChildProcess(
        ChildVariable, QStringLiteral("PrinterPageStartTest.Child"), &output))
        << qPrintable(output);
}

TEST(PrinterPageStartTest, Child)
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP() << "run by the test above only";
    ASSERT_FALSE(printingSystemLoaded());
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *doc = app.openDemo();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(printingSystemLoaded()) << "the start examined the printer";

    // The flow diagram with its page breaks shown, drawn.
    CDiagObj *flow = ComposedApp::diagramNamed(doc, QStringLiteral("Selling a bicycle"));
    ASSERT_NE(flow, nullptr);
    auto *view = qobject_cast<CDiagVw *>(OpenViewObj(doc, flow));
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    flow->SetAtrValue(CObj::SetNoUndo, doc, FindAtrTypeById(AtrId::PageLines, flow->type()),
                      Variant::fromLong(1));
    view->viewport()->grab();
    EXPECT_TRUE(printingSystemLoaded()) << "the page breaks were drawn without the printer";
    // The page is the one the default printer gives when asked at once.
    const Size examined = CDiagObj::PrinterPageSize();
    app.app().UpdatePrinterPageSize(nullptr);
    EXPECT_EQ(CDiagObj::PrinterPageSize(), examined);
    EXPECT_EQ(examined, Size(app.app().pageWidth(), app.app().pageHeight()));

    // Print Setup from the menu: the page turns with the paper.
    app.prompt().dialogAnswers = {[examined](QDialog &dialog) {
        auto *setup = qobject_cast<QPrintDialog *>(&dialog);
        if (!setup)
            return int(QDialog::Rejected);
        setup->printer()->setPageOrientation(examined.cx < examined.cy ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(app.menuCommand(CommandId::FilePrintSetup));
    const Size turned = CDiagObj::PrinterPageSize();
    EXPECT_EQ(turned.cx > turned.cy, examined.cx < examined.cy);
    EXPECT_EQ(turned, Size(app.app().pageWidth(), app.app().pageHeight()));
}
