#include "HtmlEditPrinting.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlEditBridge.h"

#include <CDlgGen.h>

#include <CommandId.h>
#include <NewFileMode.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The paper and margins chosen in Print Setup, for the editors' prints.
std::optional<QPageLayout> &chosenLayout()
{
    static std::optional<QPageLayout> layout;
    return layout;
}

} // namespace

HtmlEditPrinting::HtmlEditPrinting(CHtmlEditViewZun2 &view) : QObject(&view), m_view(view)
{
    const auto can = [this] { return canPrint(); };
    view.onGuardedCommand(CommandId::FilePrint, can, [this] { OnFilePrint(); });
    view.onGuardedCommand(CommandId::FilePrintPreview, can, [this] { OnFilePrintPreview(); });
    view.onGuardedCommand(CommandId::FilePrintSetup, can, [this] { OnFilePrintSetup(); });
}

bool HtmlEditPrinting::canPrint() const
{
    return !m_view.loadFailed() && m_view.isReady() && m_view.surface()
           && !m_view.documentPaths().isEmpty();
}

void HtmlEditPrinting::preparePrinter(QPrinter &printer) const
{
    if (chosenLayout())
        printer.setPageLayout(*chosenLayout());
    printer.setResolution(std::min(printer.resolution(), int(MaxResolution)));
    printer.setDocName(QFileInfo(m_view.topPath()).fileName());
}

void HtmlEditPrinting::OnFilePrint()
{
    if (!canPrint())
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    preparePrinter(*printer);
    QPrintDialog dialog(printer.get(), m_view.window());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (CDlgGen::runModal(dialog) != QDialog::Accepted)
        return;
    printer->setResolution(std::min(printer->resolution(), int(MaxResolution)));
    afterAllPictures([this, target = std::shared_ptr<QPrinter>(std::move(printer))]() mutable {
        print(std::move(target));
    });
}

void HtmlEditPrinting::afterAllPictures(std::function<void()> then)
{
    // Pictures far below the view are held back until they come near it;
    // a print shows them all, so they come first.
    HtmlEditBridge *bridge = m_view.m_bridge;
    QWebEngineView *surface = m_view.surface();
    if (!bridge || !surface) {
        then();
        return;
    }
    const int request = ++m_pictureRequests;
    // A picture from a web address that never answers must not hold the
    // print for ever: after a while the print goes on with what has come.
    auto done = std::make_shared<QMetaObject::Connection>();
    auto finish = [done, then = std::move(then)] {
        if (!*done)
            return;
        const auto run = then; // outlives its connection
        QObject::disconnect(*done);
        *done = {};
        run();
    };
    *done = connect(bridge, &HtmlEditBridge::allPicturesShown, this,
                    [finish, request](int shown) mutable {
                        if (shown == request)
                            finish();
                    });
    QTimer::singleShot(PictureWaitMs, this, finish);
    surface->page()->runJavaScript(QStringLiteral("kalvEditor.showAllPictures(%1)").arg(request),
                                   QWebEngineScript::ApplicationWorld);
}

void HtmlEditPrinting::print(std::shared_ptr<QPrinter> printer)
{
    if (!m_view.surface())
        return;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // A PDF file comes straight from the surface.
        QWebEnginePage *page = m_view.surface()->page();
        const QString file = printer->outputFileName();
        connect(
            page, &QWebEnginePage::pdfPrintingFinished, this,
            [this, file](const QString &path, bool success) {
                if (path != file)
                    return;
                // The engine writes the file for its owner alone; a printed
                // page is a file like the user's others.
                if (success)
                    GiveNewFileMode(file);
                Q_EMIT printed(success);
            },
            Qt::SingleShotConnection);
        page->printToPdf(file, printer->pageLayout());
        return;
    }
    // The surface prints while the program goes on; the printer lives until
    // it is done.
    QWebEngineView *surface = m_view.surface();
    QPrinter *target = printer.get();
    connect(
        surface, &QWebEngineView::printFinished, this,
        [this, printer](bool success) { Q_EMIT printed(success); }, Qt::SingleShotConnection);
    surface->print(target);
}

bool HtmlEditPrinting::printNow(QPrinter *printer)
{
    QPointer<QWebEngineView> surface = m_view.surface();
    if (!surface)
        return false;
    bool success = false;
    QEventLoop loop;
    connect(surface, &QWebEngineView::printFinished, &loop, [&](bool ok) {
        success = ok;
        loop.quit();
    });
    connect(surface, &QObject::destroyed, &loop, &QEventLoop::quit);
    surface->print(printer);
    loop.exec();
    return success;
}

void HtmlEditPrinting::OnFilePrintPreview()
{
    if (!canPrint())
        return;
    // The preview draws its pages as it asks: the pictures come first.
    {
        QPointer<QWebEngineView> surface = m_view.surface();
        QEventLoop loop;
        connect(surface, &QObject::destroyed, &loop, &QEventLoop::quit);
        afterAllPictures([&loop] { loop.quit(); });
        loop.exec();
        if (!surface || !canPrint())
            return;
    }
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, m_view.window());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { printNow(target); });
    CDlgGen::runModal(dialog);
}

void HtmlEditPrinting::OnFilePrintSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPageSetupDialog dialog(&printer, m_view.window());
    if (CDlgGen::runModal(dialog) == QDialog::Accepted)
        chosenLayout() = printer.pageLayout();
}
