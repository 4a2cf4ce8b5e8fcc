#pragma once

#include "HtmlElement.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

// The program's one parsed HTML document: a page read into a tree with
// libxml2's HTML parser and written back with its serialiser, the DOCTYPE,
// comments and the declared encoding kept. The site analysis and update and
// the HTML editor work on it; own elements keep their prefixed name
// ("zun:atr") and are found under their local name ("atr"), as a browser
// reports them.
class HtmlDocument
{
public:
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument &) = delete;
    HtmlDocument &operator=(const HtmlDocument &) = delete;

    // Parses a page. Bytes without a declared charset are read as UTF-8 when
    // they are valid UTF-8, else as Windows-1252. Null, with the reason, when
    // the page cannot be read whole (nested deeper than the parser's bound):
    // a page is never held, and so never written back, in part.
    static std::unique_ptr<HtmlDocument> fromBytes(const QByteArray &bytes,
                                                   QString *error = nullptr);
    // The page in its declared encoding; one that declares none in the
    // encoding it was read in, so a Windows-1252 page keeps its bytes' meaning.
    QByteArray toBytes() const;
    // The encoding toBytes writes.
    QString writtenEncoding() const;
    // The encoding the page declares, empty when none.
    QString declaredEncoding() const;

    // The root element (HTML), and BODY (null when there is none).
    HtmlElement documentElement() const;
    HtmlElement body() const;
    // Every element in document order, and those of one tag name (the local
    // name, without regard to case: "atr" finds "zun:atr").
    QList<HtmlElement> all() const;
    QList<HtmlElement> tags(const QString &tag) const;

    // The document's own undo stack: every change made through an element
    // is one unit, newest last, each with a serial number of its own. Undoing
    // a unit gives the document back as it was before that change, as a new
    // tree: element handles taken before are not valid afterwards.
    int undoUnitCount() const { return int(m_undo.size()); }
    // The serial number of the unit at a position (0 oldest), or 0.
    quint64 undoUnitId(int position) const;
    // Undoes the newest units down to and including the one at `position`.
    void undoTo(int position);
    // Undoes the newest unit; false when there is none.
    bool undo();
    void clearUndo() { m_undo.clear(); }
    // Whether a change keeps a copy of the page for that stack (the
    // default). A holder with a history of its own (the HTML editor) turns
    // it off: a copy of a large page per change costs time and memory.
    void setKeepsPageCopies(bool keeps) { m_keepsPageCopies = keeps; }

    // Changes made while a group is open form one undo unit, recorded at the
    // first of them: an operation that changes many elements copies the page
    // once, not once per element. Groups nest; the outermost closes the unit.
    class ChangeGroup
    {
    public:
        explicit ChangeGroup(HtmlDocument &doc) : m_doc(doc) { ++m_doc.m_groupDepth; }
        ~ChangeGroup()
        {
            if (--m_doc.m_groupDepth == 0)
                m_doc.m_groupRecorded = false;
        }
        ChangeGroup(const ChangeGroup &) = delete;
        ChangeGroup &operator=(const ChangeGroup &) = delete;

    private:
        HtmlDocument &m_doc;
    };

    _xmlDoc *xmlDocument() const { return m_doc; }

    // Told before each change made through an element, with that element:
    // a holder that keeps the states of elements for its own undo takes
    // them for what changes only, as it changes.
    class ChangeWatcher
    {
    public:
        virtual void aboutToChange(_xmlNode *element) = 0;

    protected:
        ~ChangeWatcher() = default;
    };
    // Installs a watcher (null: none); answers the one it replaces.
    ChangeWatcher *setChangeWatcher(ChangeWatcher *watcher);

    // Called by the elements before each change of `element`.
    void aboutToChange(_xmlNode *element);

private:
    explicit HtmlDocument(_xmlDoc *doc);
    void adopt(_xmlDoc *doc);

    struct UndoUnit
    {
        quint64 id;
        QByteArray before; // the whole page as it was, in UTF-8
    };

    _xmlDoc *m_doc;                      // Owned.
    QByteArray m_readEncoding = "UTF-8"; // of a page that declares none
    QList<UndoUnit> m_undo;
    quint64 m_nextUnitId = 1;
    int m_groupDepth = 0;
    bool m_groupRecorded = false;
    bool m_keepsPageCopies = true;
    ChangeWatcher *m_watcher = nullptr;
};
