#pragma once

#include "HtmlPalettePage.h"

#include <QPair>
#include <QSize>
#include <QString>

class CDiagDropSource;
class QComboBox;
class QLineEdit;

// The palette's page for a picture selected whole: its name, source,
// alternative text, size and alignment, and the link around it (address and
// target frame). Filling the link wraps the picture in one, clearing it
// unwraps it; a new size scales the picture's image map alike. The names
// of the program's own diagram pictures ("ZUN_") are not for other
// pictures.
class CHtmlPPImage : public HtmlPalettePage
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1544,
        IdAlt = 1000,
        IdName = 1209,
        IdWidth = 1284,
        IdHeight = 1285,
        IdSource = 1286,
        IdLink = 1287,
        IdTarget = 1289,
        IdAlign = 1290,
        IdBrowseSource = 1291,
        IdDragSource = 1292,
        IdBrowseLink = 1293,
        IdDragLink = 1294,
        IdResetSize = 1295
    };
    explicit CHtmlPPImage(QWidget *parent = nullptr);

    QString caption() const override;

    // Gives the picture its own size again: width, then height, each its
    // own undo step.
    void OnResetSize();
    // Chooses the file of the source or of the link.
    void OnBrowseSrc();
    void OnBrowseImgLink();

    // "The name of a picture cannot start with "ZUN_"!"
    static QString reservedNameMessage();

    CDiagDropSource *dropSource() const { return m_dropSource; }
    // The picture is selected again, whatever the drag did to the selection.
    void selectAgain() override;

protected:
    void load(const HtmlElement &element) override;
    bool write(QWidget *field, const QString &value, QString *errorMessage) override;

private:
    // The picture's size in pixels: its style's, else its attributes', else
    // that of its file; 0 where none is known (also for a percentage).
    QSize shownSize(const HtmlElement &img) const;
    bool writeSize(HtmlElement img, bool width, const QString &value, QString *errorMessage);
    bool writeLink(HtmlElement img, const QString &value);
    void browse(QLineEdit *field, int controlId);

    QLineEdit *m_name;
    QLineEdit *m_alt;
    QComboBox *m_align;
    QLineEdit *m_source;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QLineEdit *m_link;
    QComboBox *m_target;
    CDiagDropSource *m_dropSource; // a child
    // The picture (document, id) whose sides the user typed, and which.
    QPair<QString, uint64_t> m_sizeOf;
    bool m_widthTyped = false;
    bool m_heightTyped = false;
};
