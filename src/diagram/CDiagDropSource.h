#pragma once

#include <QLine>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QDrag;
class QMimeData;
class QTimer;
class QWidget;

// The drag of a text out of a control of a dialog or a property page, to be
// dropped where a target knows what to write into the control: a page of
// the HTML properties palette picks a link target by dragging onto a page
// of the editor or onto the site's file list. The drop source carries the
// control (its dialog and id), the control's text as it was, and the
// document the picked references are made relative to; the targets write
// into the control while the mouse is over them and put the old text back
// when it leaves. While the drag runs a rubber line goes from where it began
// to the mouse, over the program's main window.
class CDiagDropSource : public QObject
{
    Q_OBJECT

public:
    // The controls of the palette's pages whose drags the targets serve: a
    // link of the text page, a link of the picture page, a background.
    enum : int {
        LinkField = 1296,
        PictureLinkField = 1287,
        BackgroundField = 1286,
    };

    explicit CDiagDropSource(QObject *parent = nullptr);
    ~CDiagDropSource() override;

    // The MIME type of the drag's data ("ZUN Search").
    static QString searchMimeType();
    // The drop source of the drag under way: from its SetDragInfo to its
    // Reset; null when there is none.
    static CDiagDropSource *active() { return s_active; }

    // What the drag is about: where it began (global), the control (by its
    // id in the dialog) and its text; clears any line shown.
    void SetDragInfo(const QPoint &origin, int controlId, QWidget *dialog, const QString &text);
    // The document the targets make their references relative to.
    void setReferenceBase(const QString &documentPath) { m_referenceBase = documentPath; }
    // The reference from the base document to a document (absolute path)
    // and a named place in it: the path relative to the base's folder
    // (none for the base itself), then "#" and the name.
    QString referenceTo(const QString &documentPath, const QString &anchorName) const;
    // The control is a link field: its drags pick places in pages too.
    bool targetIsLink() const;
    // The control takes references of files.
    bool targetTakesReferences() const;

    // The control's id from SetDragInfo to Reset; 0 otherwise.
    int targetControlId() const { return m_controlId; }
    const QString &text() const { return m_text; }
    // Puts the kept text back into the control.
    void ApplyText();
    // Shows a text in the control.
    void SetTargetText(const QString &text);
    // Keeps the control's text as it is now (a drop that picked it).
    void ReadTargetText();

    // Shows or hides the rubber line to the point (global); without a
    // point, to the point it last went to.
    void ToggleFeedbackLine(bool show, const QPoint *end = nullptr);
    bool feedbackLineShown() const { return m_lineShown; }

    // Runs the drag from the widget (the data is the format alone); what
    // the target did. The control's id stays until Reset.
    Qt::DropAction exec(QWidget *source);
    // Ends what a drag left: the line, the control and its text.
    void Reset();

private:
    void followMouse();
    QWidget *control() const;

    static inline CDiagDropSource *s_active = nullptr;

    QPoint m_origin;
    bool m_lineShown = false;
    QPoint m_lineEnd;
    QPointer<QWidget> m_dialog;
    int m_controlId = 0;
    QString m_text;
    QString m_referenceBase;
    QPointer<QWidget> m_overlay; // over the main window while a line shows
    QTimer *m_follow = nullptr;  // a child
};
