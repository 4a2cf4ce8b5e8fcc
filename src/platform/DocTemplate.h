#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ChildFrame;
class DocManager;
class Document;
class View;

// Makes documents of one kind together with their frames and views, and owns
// the documents it made. The resource id names the menu and accelerators shown
// while one of its frames is active. Frames go into the MDI area of the
// document manager the template belongs to.
class DocTemplate
{
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<ChildFrame *()>;
    using ViewFactory = std::function<View *()>;

    // The fields of the document string, separated by "\n" in it.
    enum DocStringIndex {
        WindowTitle = 0,
        DocName = 1,
        FileNewName = 2,
        FilterName = 3,
        FilterExt = 4,
        RegFileTypeId = 5,
        RegFileTypeName = 6,
    };
    // How well a file suits the template, weakest first.
    enum Confidence {
        noAttempt = 0,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    DocTemplate(int resourceId, const QString &docString, DocumentFactory documentFactory,
                FrameFactory frameFactory, ViewFactory viewFactory);
    virtual ~DocTemplate();
    DocTemplate(const DocTemplate &) = delete;
    DocTemplate &operator=(const DocTemplate &) = delete;

    // A template of default-constructible document, frame and view classes.
    template <class D, class F, class V>
    static std::unique_ptr<DocTemplate> create(int resourceId, const QString &docString = {})
    {
        return std::make_unique<DocTemplate>(
            resourceId, docString, [] { return std::make_unique<D>(); }, [] { return new F; },
            [] { return new V; });
    }

    int resourceId() const { return m_resourceId; }
    QString GetDocString(DocStringIndex index) const;
    DocManager *docManager() const { return m_manager; }

    // yesAlreadyOpen (with the document) when a document of this template has
    // the same file; yesAttemptNative when the path ends in the filter
    // extension; else yesAttemptForeign.
    virtual Confidence MatchDocType(const QString &path, Document **match) const;

    // Opens the file in a new document, or makes a new one when path is empty;
    // with its frame and view. Null (and nothing left behind) on failure.
    virtual Document *OpenDocumentFile(const QString &path, bool makeVisible = true);
    // Whether the last OpenDocumentFile failed because the user declined.
    bool lastOpenDeclined() const { return m_lastOpenDeclined; }
    // A new document in this template's list; null when the factory fails.
    Document *CreateNewDocument();
    // A new frame with a new view of doc (which may belong to another
    // template); other is an existing frame to copy from, or null.
    virtual ChildFrame *CreateNewFrame(Document *doc, ChildFrame *other);
    // A new frame of the template with that resource id in the manager of
    // doc's own template, for doc; its template in *used. Null (the frame
    // gone again) when there is no such template, or its view is no T.
    template <class T>
    static T *CreateViewOf(Document *doc, int resourceId, DocTemplate **used)
    {
        ChildFrame *frame = createFrameOf(doc, resourceId, used);
        T *view = frame ? qobject_cast<T *>(viewOf(frame)) : nullptr;
        if (frame && !view)
            destroy(frame);
        return view;
    }
    // Initial update of the frame's view, its caption, and (makeVisible) shows
    // and activates it.
    virtual void InitialUpdateFrame(ChildFrame *frame, Document *doc, bool makeVisible = true);
    // "Untitled", or the document name with a running number.
    virtual void SetDefaultTitle(Document *doc);

    QList<Document *> documents() const;
    static ChildFrame *createFrameOf(Document *doc, int resourceId, DocTemplate **used);
    static View *viewOf(ChildFrame *frame);
    static void destroy(ChildFrame *frame);
    bool containsDocument(const Document *doc) const;
    // Takes ownership.
    void AddDocument(std::unique_ptr<Document> doc);
    // Deletes the document.
    void RemoveDocument(Document *doc);
    // Closes every document of the template (no questions asked).
    void CloseAllDocuments();

private:
    friend class DocManager;
    int m_resourceId;
    QStringList m_docStrings;
    DocumentFactory m_documentFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    DocManager *m_manager = nullptr; // not owned: the manager owns the template
    int m_untitledCount = 0;
    std::vector<std::unique_ptr<Document>> m_documents; // owned
    bool m_lastOpenDeclined = false;
};
