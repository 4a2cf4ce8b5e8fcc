#pragma once

#include <QTabWidget>

class CDictPPg;

// The sheet of the property window's pages. Ctrl+F4 closes the window that
// holds it and Ctrl+F6 goes on to the next window, from whichever page field
// has the focus; its OK and Cancel are what Enter and Escape in a page's choice
// press (the window shows no such buttons).
class CPropSht2 : public QTabWidget
{
    Q_OBJECT

public:
    explicit CPropSht2(QWidget *parent = nullptr);

    CDictPPg *activePage() const;
    // The active page stores its input; false when a field refuses it.
    bool PressOk();
    // The active page drops what was typed and shows the model again.
    void PressCancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
