#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWebEngineScript>

class QWebEnginePage;

// The editor's end of the surface's bridge: the script of ours that runs in
// its own world of the top document reports here, through the web channel,
// what the user did; the view listens to the signals.
class HtmlEditBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Gives a surface's page the bridge's scripts, in a world of their own
    // of its top document: creationScript() as the document is created, the
    // bridge's once it is read.
    static void addScripts(QWebEnginePage *page);
    // What runs as the top document is created: the document is editable
    // from its start, and takes no input until the bridge watches it.
    static QWebEngineScript creationScript();
    // The bridge's script, with the web channel's client before it.
    static QString script();

    // ---- Called by the script -------------------------------------------------
    // The top document and every frame's document are editable: their
    // addresses' paths below the view's root.
    Q_INVOKABLE void loaded(const QStringList &documents);
    // A burst of input changed an element (named by its id) of a document:
    // its attributes as name/value pairs and its content as HTML, elements
    // with their ids. `serial` counts the document's reports; `keys`, here
    // and in `selected`, the key-downs the page had acted on when it made
    // the report.
    Q_INVOKABLE void changed(const QString &document, const QString &element,
                             const QVariantList &attributes, const QString &content, int serial,
                             int keys);
    // The selection: its type ("None", "Text", "Control") and its two ends,
    // each an element id and a position in it counted as HtmlEditSelection
    // counts. Reported on every change of the selection and after each
    // burst of input; `moves` is the number of the program's last move of
    // the selection the page had taken then (HtmlProgramSelections).
    Q_INVOKABLE void selected(const QString &document, const QString &type, const QString &anchor,
                              int anchorOffset, const QString &focus, int focusOffset, int keys,
                              int moves);
    // The state of the editing commands at the selection of a document:
    // for each surface command its "enabled", "state", "value" and "mixed".
    Q_INVOKABLE void states(const QString &document, const QVariantMap &states);
    // A surface command ran in a document (its change came before).
    Q_INVOKABLE void commandDone(const QString &document, const QString &command, bool done);
    // The page has seen the keys the program's wait of this number waits
    // for (kalvEditor.afterKeys), and reported what they changed.
    Q_INVOKABLE void keysSeen(int wait);
    // The user dragged borders of a frameset (named by its id) of a
    // document: the width and height each of its frames took, in order.
    Q_INVOKABLE void framesResized(const QString &document, const QString &frameset,
                                   const QVariantList &frames);
    // The user took a picture's handle (its size then), and let it go at
    // the size it asks for; the picture shows its old size until the
    // program writes the new one.
    Q_INVOKABLE void resizeStarted(const QString &document, const QString &element, int width,
                                   int height);
    Q_INVOKABLE void resizeEnded(const QString &document, const QString &element, int width,
                                 int height);
    // A drag began in a document, of its selection as `selected` reports
    // one; and it ended, dropped or not.
    Q_INVOKABLE void dragStarted(const QString &document, const QString &type,
                                 const QString &anchor, int anchorOffset, const QString &focus,
                                 int focusOffset);
    Q_INVOKABLE void dragEnded(const QString &document);
    // Every picture of the page, held back ones too, has come or failed,
    // as asked by kalvEditor.showAllPictures(request).
    Q_INVOKABLE void picturesShown(int request);
    // The answer to a settle (HtmlSurfacePatch::settleScript) of a
    // document: whether its elements took the tree's state.
    Q_INVOKABLE void settled(const QString &document, int serial, bool given);

Q_SIGNALS:
    void documentsLoaded(const QStringList &documents);
    void elementChanged(const QString &document, const QString &element,
                        const QVariantList &attributes, const QString &content, int serial);
    void selectionChanged(const QString &document, const QString &type, const QString &anchor,
                          int anchorOffset, const QString &focus, int focusOffset, int moves);
    void statesReported(const QString &document, const QVariantMap &states);
    void commandFinished(const QString &document, const QString &command, bool done);
    void keysSeenByPage(int wait);
    void keysActedOn(int keys);
    void framesetResized(const QString &document, const QString &frameset,
                         const QVariantList &frames);
    void pictureResizeStarted(const QString &document, const QString &element, int width,
                              int height);
    void pictureResizeEnded(const QString &document, const QString &element, int width, int height);
    void dragFromDocumentStarted(const QString &document, const QString &type,
                                 const QString &anchor, int anchorOffset, const QString &focus,
                                 int focusOffset);
    void dragFromDocumentEnded(const QString &document);
    void allPicturesShown(int request);
    void settleAnswered(const QString &document, int serial, bool given);
};
