#pragma once

#include <QObject>

#include <functional>
#include <memory>

class CHtmlEditViewZun2;
class QPrinter;

// Printing the editor's page as the surface shows it (its frames with it):
// Print with the print dialog (to a printer, or to a PDF file), Print
// Preview, and Print Setup for the paper and margins both use. Printing
// runs at no more than 300 dots per inch: more takes seconds and hundreds
// of megabytes per page for nothing a page of text shows.
class HtmlEditPrinting : public QObject
{
    Q_OBJECT

public:
    enum : int {
        MaxResolution = 300,
        // How long a print waits for pictures still coming.
        PictureWaitMs = 10000
    };

    explicit HtmlEditPrinting(CHtmlEditViewZun2 &view);

    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();

Q_SIGNALS:
    // A print or a PDF file has been written (or has failed).
    void printed(bool success);

private:
    bool canPrint() const;
    void preparePrinter(QPrinter &printer) const;
    // Runs `then` once every picture of the page, held back ones too, has
    // come or failed.
    void afterAllPictures(std::function<void()> then);
    // Prints through the surface (a PDF file straight from it) and says
    // when it is done; the printer lives until then.
    void print(std::shared_ptr<QPrinter> printer);
    // Prints into the printer, waiting until the surface has delivered it.
    bool printNow(QPrinter *printer);

    CHtmlEditViewZun2 &m_view;
    int m_pictureRequests = 0;
};
