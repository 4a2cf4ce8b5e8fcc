#pragma once

#include <CDlgGen.h>

#include "DcMapping.h"
#include "Geom.h"

class CDictVw;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;

// The print dialog of diagram and matrix views (template 1538, "Print"):
// the printer, its properties and the copies, and in place of a page range
// the page grid of the view being printed: pages across and down, fitting
// and centring, and a preview of the grid in which a click chooses or
// un-chooses a page. The layout lives in the view; the dialog edits it.
class CZunPrintDlg : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 1538,
        IdPrinter = 1139,
        IdProperties = 1025,
        IdPrintToFile = 1040,
        IdCopies = 1154,
        IdCollate = 1041,
        IdPreview = 1210,
        IdPagesHorz = 1000,
        IdFitHorz = 1001,
        IdCenterHorz = 1005,
        IdPagesVert = 1002,
        IdFitVert = 1003,
        IdCenterVert = 1006,
    };

    // The view's layout is edited; the printer takes the choices on OK.
    CZunPrintDlg(CDictVw *view, QPrinter *printer, QWidget *parent = nullptr);

    // Whether the pages go to a PDF file (no printer, or "Print to file").
    bool printToFile() const;

    // The controls to and from the view: reading fails (focus on the field)
    // for a page count of 0.
    bool DoDataExchange(bool save);
    // The preview's mapping (model units to the preview's pixels).
    DcMapping previewMapping() const;
    // The pixel of the preview at the centre of a page of the grid.
    QPoint pageCentre(int column, int row) const;
    // A click on the preview: the page under it is chosen or un-chosen.
    void OnPreviewClick(const QPoint &pixel);
    void paintPreview(QPainter &painter);

    bool m_bHorzChanged = false;
    bool m_bVertChanged = false;
    Rect m_rcDraw;
    CDictVw *m_pView; // not owned

    // OK with no page chosen says so and stays.
    void accept() override;
    void reject() override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPagesLeft(bool horizontal);
    void onFitClicked(bool horizontal);
    void onPrinterChanged();
    void redraw();

    QPrinter *m_printer; // not owned
    QComboBox *m_printerCombo;
    QCheckBox *m_toFile, *m_collate;
    QSpinBox *m_copies;
    QWidget *m_preview;
    QLineEdit *m_pagesHorz, *m_pagesVert;
    QCheckBox *m_fitHorz, *m_fitVert, *m_centerHorz, *m_centerVert;
    QPushButton *m_cancel;
};
