#pragma once

#include <QWidget>

class CHtmlEditViewZun2;
class QLabel;
class QLineEdit;

// The editor's find bar below the page (Edit > Find): the text typed there
// is looked for in the document the user works in, from the selection on,
// and the match found becomes the selection. Return finds the next match,
// Shift+Return the one before; Escape closes the bar and gives the page the
// keyboard focus back.
class HtmlEditFind : public QWidget
{
public:
    explicit HtmlEditFind(CHtmlEditViewZun2 &view);

    // Shows the bar with the text field ready for typing.
    void OnEditFind();
    // Looks for the field's text after the selection (before it when
    // backwards), going round the document's end.
    void findNext(bool backwards);
    QLineEdit *field() const { return m_field; }
    // "Not found" after a search that found nothing, else empty.
    QString status() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CHtmlEditViewZun2 &m_view;
    QLineEdit *m_field;
    QLabel *m_status;
};
