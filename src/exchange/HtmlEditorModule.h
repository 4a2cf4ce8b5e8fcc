#pragma once

#include <memory>

class ChildFrame;
class CProjDoc;
class Document;
class HtmlEditorPages;
class View;

// The HTML editor as the program reaches it. The editor, with the browser
// engine under its surface, is a module of its own that the program loads
// when the first editor window opens, so that a start maps none of the
// engine's libraries. The module takes everything below it from the program
// that loads it; its entry point (EntryPoint, a C function without
// arguments) hands out the one instance.
class HtmlEditorModule
{
public:
    static constexpr const char *EntryPoint = "kalvHtmlEditorModule";
    using EntryFunction = HtmlEditorModule *(*)();

    virtual ~HtmlEditorModule() = default;

    // The editor's views as the site functions reach them.
    virtual HtmlEditorPages &pages() = 0;
    // Whether site pages open in the editor (else in the desktop's
    // application): false once its surface proved unusable.
    virtual bool usable() const = 0;
    virtual void setUsable(bool usable) = 0;

    // The parts of the editor's document template.
    virtual std::unique_ptr<Document> createDocument() = 0;
    virtual ChildFrame *createFrame() = 0;
    virtual View *createView() = 0;

    // Drops what the editor keeps for a project that is going away.
    virtual void forgetDocument(CProjDoc *doc) = 0;
};
