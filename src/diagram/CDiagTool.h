#pragma once

#include "CDiagVw.h"
#include "Geom.h"

#include <Qt>

#include <functional>
#include <utility>
#include <vector>

class CDiagRel;
class CDiagRelLine;
class CDiagRelRect;
class CLayTemplObj;
class CProjDoc;

// A mouse tool of the diagram editor. The view hands each left-button
// gesture to the tool its current command and type choose; one object of
// each tool serves every view. Points are the viewport's pixels. Each
// operation answers 1 when it handled the message.
class CDiagTool
{
public:
    virtual ~CDiagTool() = default;

    virtual int OnLButtonDown(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point);
    virtual int OnLButtonDblClk(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point);
    virtual int OnLButtonUp(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point);
    virtual int OnMouseMove(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point);
    // Ends what the tool is doing; the select tool becomes current.
    virtual void Cancel(CDiagVw *view, bool keepDisplay);

    // The tool that the last ChooseTool chose.
    static CDiagTool *current();
    static void setCurrent(CDiagTool *tool);
};

// Selects, rubber-bands, moves and sizes symbols.
class CDiagSelectTool : public CDiagTool
{
public:
    static CDiagSelectTool &instance();

    int OnLButtonDown(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;
    int OnLButtonDblClk(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;
    int OnLButtonUp(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;
    int OnMouseMove(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;
    void Cancel(CDiagVw *view, bool keepDisplay) override;

    // Whether a drag or rubber band is under way.
    bool isTracking() const { return m_drag != Drag::None; }
    // The right button pressed during a drag calls it off as Escape does;
    // the context menu that press brings is then not shown (taken once).
    void noteRightButtonCancel() { m_rightButtonCancel = true; }
    bool takeRightButtonCancel() { return std::exchange(m_rightButtonCancel, false); }

private:
    enum class Drag {
        None,
        RubberBand,
        Track,
        LineEnd,
        Segment,
        TreePart,
        TreeMove,
        Label
    };

    // The tracked rectangles for the mouse at a pixel: the clicked tracker
    // by its handle, the others moved along (a move of several symbols).
    void trackTo(const Point &point);
    // The model offset of a move, kept inside the diagram's extent.
    Size clampedMoveOffset(const Point &point) const;
    // The clicked symbol's rectangle (model units) sized by the handle.
    Rect sizedRect(const CDiagVw::SelEntry &entry, const Point &point) const;
    // Stores the tracked geometry in one undo step; false when refused.
    bool commitTrack(const Point &point);
    void endGesture();
    // Runs a change of the gesture as one undo step: a refused change is
    // undone and its reason shown; after one that was made the view updates.
    bool inOneStep(CProjDoc *doc, const std::function<bool()> &change);
    // Re-attaches the dragged end of the clicked line to the rectangle under
    // the pixel, its relation following, in one undo step; false when
    // refused (CDiagSelectToolLineEnd.cpp).
    bool commitLineEnd(const Point &point);
    // On a tree diagram, the parent end of a child's line dropped on another
    // rectangle: the child and all that hangs below it go under that
    // rectangle, the line and its relation following, in one undo step (a
    // fork given in place of the line takes all the children hanging on it);
    // false when refused (CDiagSelectToolReparent.cpp).
    bool reparentTreeLine(CDiagRelLine *line, CDiagRelRect *parent);
    // A wing on a tree moved whole to another parent: the wing and
    // the sub-tree hanging on it keep their shape and the line starts at the
    // middle of the new parent's bottom; false when refused.
    bool reparentWing(CDiagRelLine *wing, CDiagRelRect *parent);
    // A tree line moved whole and dropped at the pixel: a fork or wing taken
    // by its stem, or a child's line. On a rectangle or another parent's fork
    // its children go there (reparentTreeLine); a child's line hanging on a
    // fork dropped on empty space takes its child there along the bar
    // (moveAlongFork); false when refused (CDiagSelectToolReparent.cpp).
    bool commitTreeMove(const Point &point);
    bool moveAlongFork(CDiagRelLine *line, const Size &offset);
    // The points of the clicked line with its dragged segment moved to the
    // pixel, and the drag stored in one undo step; false when refused
    // (CDiagSelectToolSegment.cpp).
    std::vector<Point> segmentPreview(const Point &point) const;
    bool commitSegment(const Point &point);
    // A part of a tree line (a fork's bar, a shifted wing's bend or spine, a
    // stem's foot) dragged to the pixel, in one undo step; false when refused
    // (CDiagSelectToolSegment.cpp).
    bool commitTreePart(const Point &point);
    // The points the clicked line shows while its segment, a part of it or
    // the whole line is dragged to the pixel (model units).
    std::vector<Point> linePreview(const Point &point) const;
    // A line's label dragged by its handle and dropped at the pixel, in one
    // undo step; false when refused (it would leave the diagram).
    bool commitLabel(const Point &point);
    // A click on a text line of the only selected symbol: edit the value in
    // place, or show the object it names.
    void clickTextLine(CDiagVw *view, CDiagRel *symbol, CLayTemplObj *line, const Point &point);

    Drag m_drag = Drag::None;
    bool m_rightButtonCancel = false;
    CDiagVw *m_view = nullptr; // not owned; the view of the gesture
    CDiagRel *m_clicked = nullptr;
    int m_hit = -1;
    int m_lineEnd = -1; // the dragged end of a line: 0 first, 1 last
    int m_segment = -1; // the dragged segment of a line: its first point
    int m_label = -1;   // the dragged label of a line: 0 or 1
    int m_part = -1;    // the dragged part of a tree line (CDiagRelLine::TreePart)
    Point m_start;
    Point m_last;
};

// Places a new rectangle symbol of the view's current type at a click, with
// the model object it shows chosen or made through the select-or-create
// dialog: one undo step; afterwards the select tool is current again.
class CDiagObjTool : public CDiagTool
{
public:
    static CDiagObjTool &instance();

    int OnLButtonDown(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;

private:
    // Gives the new symbol its place and object; 1 when placed.
    int placeNewRect(CDiagVw *view, CDiagRelRect *symbol, const Point &device);
    // On a tree: the new symbol's object, its place below the parent (beside
    // it on its level for a staff unit, command 33026) right of the children there, and
    // the tree line with the relation between the two objects (an existing
    // one is taken). 1 when attached (CDiagObjToolTree.cpp).
    static int AttachUnderParent(CDiagVw *view, CDiagRelRect *symbol, CDiagRelRect *parent,
                                 int command);
};

// Draws a relation line from one symbol to another: the rubber line follows
// the mouse while the button is held, and on release the line is made with
// its relation (chosen among existing ones or new) in one undo step.
class CDiagRelTool : public CDiagTool
{
public:
    static CDiagRelTool &instance();

    int OnLButtonDown(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;
    int OnLButtonUp(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;
    int OnMouseMove(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point) override;
    void Cancel(CDiagVw *view, bool keepDisplay) override;

    bool isDrawing() const { return m_view != nullptr; }

private:
    // Makes the line from start to end; false when refused.
    bool makeLine(CDiagVw *view, const Point &start, const Point &end);

    CDiagVw *m_view = nullptr; // not owned; the view of the line under way
    Point m_start;
    Point m_end;
};
