#pragma once

class CObj;
class SerialObject;
class View;

// What the project document asks of the views that show a project. A view of
// a higher layer derives from its platform view and from this interface; the
// document finds it among its views and talks to it by kind, so the model
// never includes a view class.
class ProjViewClient
{
public:
    enum Kind : int {
        KindDiagram = 1,
        KindMatrix = 2,
        KindTree = 3,
        KindList = 4,
        KindProperty = 5,
        // Views of a site, its files and the HTML editor: change notices of
        // the model are not for them.
        KindSiteFolder = 6,
        KindSiteFile = 7,
        KindHtmlEditor = 8,
    };

    virtual ~ProjViewClient() = default;

    virtual int projViewKind() const = 0;
    // A change of the project (hint and object, none for "anything"); true
    // when the view changed what it shows.
    virtual bool UpdateIfDirty(View *sender, int hint, SerialObject *obj) = 0;
    // The object the user has selected in the view, or null.
    virtual CObj *GetSelectedObj() const { return nullptr; }

    // The property view: shows an object or a type, tells what it shows, and
    // takes the context it was opened for. Properties the user asked for are
    // shown with ShowForced even while the window keeps another element.
    enum ShowFlag : int {
        ShowForced = 0x10000
    };
    virtual void ShowObject(SerialObject *obj, int flags)
    {
        (void)obj;
        (void)flags;
    }
    virtual SerialObject *shownObject() const { return nullptr; }
    virtual void SetContext(int context) { (void)context; }
    // Stores the input the user typed and has not committed yet; false when
    // a field refuses it (saving and closing stop then).
    virtual bool CommitControls() { return true; }
    // A view that edits files of its own (the HTML editor) asks whether to
    // save them before the project closes; false keeps the project open.
    virtual bool CanCloseDocument() { return true; }
    // Drops that input and shows the model again; true when anything was
    // reloaded (an undo then undoes nothing).
    virtual bool RefreshControls() { return false; }
};
