#pragma once

#include "CDictVw.h"

class CDiagObj;

// The view of one diagram: paints the diagram (background, grid, page lines
// and symbols) at its scale, follows changes of its size and scale, and
// prints it page by page. The editor's tools and commands build on it.
class CDiagVw : public CDictVw
{
    Q_OBJECT

public:
    explicit CDiagVw(QWidget *parent = nullptr);
    ~CDiagVw() override;

    CDiagObj *diagram() const;
    // Shows a diagram; the view must be given it before its initial update.
    void setDiagram(CDiagObj *diagram);

    int projViewKind() const override { return KindDiagram; }
    void OnInitialUpdate() override;
    void OnUpdate(View *sender, int hint, SerialObject *hintObject) override;

    void DrawContents(DrawContext &dc, const Rect &clip, bool printStyle) override;
    Rect contentRect() const override;

    // The frame's caption: the diagram type's name + " editor - " + the
    // project's title + " - " + the diagram's name.
    QString frameTitle() const;

    // Activates the open view of the diagram, or opens one in a new frame of
    // the diagram template (resource 125) of the document's manager. Null
    // when the diagram is not the document's or no template makes its view.
    static CDiagVw *OpenViewObj(CProjDoc *doc, CDiagObj *diagram);
    enum : int { TemplateId = 125 };

};
