#pragma once

#include "CommandTarget.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Archive;
class ChildFrame;
class DocTemplate;
class SerialObject;
class View;

// The base of every document: its title and path, the modified rule, the views
// that show it and the open, save and close protocol. A document template
// creates it (and owns it); the document model itself lives in the subclass.
//
// Handles the commands Close, Save and Save As. Every question goes through
// the installed Prompt.
class Document : public CommandTarget
{
public:
    Document();
    ~Document() override;
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    DocTemplate *GetDocTemplate() const { return m_template; }

    const QString &GetTitle() const { return m_title; }
    // Stores the title and refreshes the captions of the frames that show it.
    virtual void SetTitle(const QString &title);
    const QString &GetPathName() const { return m_pathName; }
    // Stores the absolute path, makes its file name the title and, when asked,
    // puts the path at the top of the recent files.
    virtual void SetPathName(const QString &path, bool addToRecentFiles = true);

    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // The views in the order they were added.
    const QList<View *> &views() const { return m_views; }
    void AddView(View *view);
    void RemoveView(View *view);
    // Calls OnUpdate of every view but the sender.
    void UpdateAllViews(View *sender, int hint = 0, SerialObject *hintObject = nullptr);

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString &path);
    // After a failed open: the user chose not to open it (nothing failed).
    virtual bool openDeclined() const { return false; }
    virtual bool OnSaveDocument(const QString &path);
    // Destroys the frames of all views, then (with auto-delete, the default)
    // the document itself: the caller must not touch it afterwards.
    virtual void OnCloseDocument();
    // Asks whether to save a modified document: Yes saves (a failed save
    // answers false), No answers true, Cancel false.
    virtual bool SaveModified();
    // Whether the frame may close: it may when another frame still shows the
    // document, else as SaveModified says.
    virtual bool CanCloseFrame(ChildFrame *frame);
    // Called before the document's last frame closes the document.
    virtual void PreCloseFrame(ChildFrame *frame);

    // Saves under path, or asks for a path when it is empty. With replace, the
    // document takes the new path. False when cancelled or failed.
    bool DoSave(const QString &path, bool replace = true);
    // Save: under the document's path, asking for one when it has none or
    // the file may not be written.
    virtual bool DoFileSave();

    // The document closes itself when its last view goes (default true).
    bool autoDelete() const { return m_autoDelete; }
    void setAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

    // The object through which other programs drive the document (not
    // owned: it outlives the document, so that a caller who holds it learns
    // that the project has closed).
    void setAutomationObject(QObject *object) { m_automationObject = object; }
    QObject *automationObject() const { return m_automationObject; }

protected:
    // Reads or writes the document's data: what the default open and save use.
    virtual void Serialize(Archive &ar);
    // Empties the document's data before it is opened anew or closed.
    virtual void DeleteContents();
    // Called when views come or go; closes an auto-deleting document that
    // has lost its last view.
    virtual void OnChangedViewList();
    // Reports a failed open or save to the user.
    void reportFileError(const QString &text);

private:
    friend class DocTemplate;
    DocTemplate *m_template = nullptr; // not owned: the template owns the document
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    bool m_autoDelete = true;
    bool m_closing = false;
    QList<View *> m_views;                // not owned: each frame owns its view
    QPointer<QObject> m_automationObject; // not owned
};
