#pragma once

#include "CDictVw.h"
#include "CDiagTracker.h"
#include "CScrEdit.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class CDiagObj;
class CDictVwObj;
class CDiagRel;
class CDiagRelRect;
class CDictObj;
class CDictRel;
class CDictRelType;
class CDiagRelLine;
class CDiagTool;
class CLayTemplObj;
class CObjType;
class CDiagRelType;
class CDict;
class QMimeData;
struct GenerationParams;
struct LinkedElement;
class MenuBuilder;
class QMenu;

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
    // Leaving the window for another one ends the current tool; any leave
    // stores the text being edited in place.
    void OnActivateView(bool activate, View *activated, View *deactivated) override;

    void DrawContents(DrawContext &dc, const Rect &clip, bool printStyle) override;
    Rect contentRect() const override;
    std::vector<Rect> unbreakableRects() const override;
    // "Width" and "Height" fit the drawing itself; an empty diagram has none.
    Rect zoomBoundRect() const override;
    void OnZoomChanging() override;
    void OnZoomChanged() override;
    void OnSetPreviewMode(bool preview) override;

    // The frame's caption: the diagram type's name + " editor - " + the
    // project's title + " - " + the diagram's name.
    QString frameTitle() const;

    // Activates the open view of the diagram, or opens one in a new frame of
    // the diagram template (resource 125) of the document's manager. Null
    // when the diagram is not the document's or no template makes its view.
    static CDiagVw *OpenViewObj(CProjDoc *doc, CDiagObj *diagram);
    enum : int {
        TemplateId = 125
    };

    // Commands of the editor.
    enum Command : int {
        CmdCancel = 33020,
        CmdSelectTool = 33024,
        CmdFirstTool = 33025,
        CmdAddRelation = 33033,
        CmdLastTool = 33093,
        CmdSyncSelection = 33175,
        CmdManages = 33195,
        CmdConsistsOf = 33196,
        CmdSelectAllRects = 33251,
        CmdSelectAllLines = 33252,
        CmdSelectAll = 57642,
        CmdProperties = 33023,
        CmdRootAction = 33185,
        CmdIncludeLevelBelow = 33188,
        CmdDrillDown = 33222,
        CmdHelp = 57670,
        PanePosition = 33095,
        PaneSize = 33096,
        PaneUnit = 33097,
        MenuDiagram = 130,
        MenuSymbol = 131,
        CmdShadow = 33011,
        CmdZOrderForward = 33017,
        CmdZOrderBack = 33018,
        CmdChangeTemplate = 33111,
        CmdFillColour = 33166,
        CmdLineColour = 33167,
        CmdLineWidth = 33169,
        CmdAlignLeft = 33206,
        CmdAlignTop = 33207,
        CmdAlignRight = 33208,
        CmdAlignBottom = 33209,
        CmdSpaceAcross = 33210,
        CmdSpaceDown = 33211,
        CmdSameWidth = 33212,
        CmdSameHeight = 33213,
        CmdSameSize = 33214,
        CmdChangeShape = 33351,
        CmdOpenDiagram = 33003,
        CmdNewDiagram = 33157,
        CmdRenewLine = 33172,
        CmdDistributeLines = 33173,
        CmdBalanceFork = 33216,
        CmdOpenDiagramAbove = 33223,
        CmdSetDefaults = 33356,
    };

    // ---- Selection (CDiagVwSelection.cpp) ----------------------------------

    // One selected symbol: its rectangle saved at selection or at the start
    // of a gesture (model units) and its tracker.
    struct SelEntry
    {
        CDiagRel *symbol = nullptr; // not owned
        Rect saved;
        CDiagTracker tracker;
    };
    enum SelectFlag : int {
        SelClearFirst = 1,
        SelCloseInPlace = 2,
        SelShowInStatus = 4,
        SelMakeCurrent = 8,
    };
    // Selects a symbol (never a simple one) with the flags; answers its
    // entry, null for none. With SelShowInStatus the status bar names the
    // element it shows.
    SelEntry *Select(CDiagRel *symbol, int flags);
    // Deselects the symbol, or with null everything.
    void Deselect(CDiagRel *symbol);
    SelEntry *FindSelEntry(const CDiagRel *symbol) const;
    // Why the program's held symbols cannot be pasted on this diagram, in the
    // user's words; empty when they can.
    QString heldPasteRefusal() const;
    const std::vector<std::unique_ptr<SelEntry>> &selection() const { return m_selection; }
    std::vector<CDiagRel *> GetSelectedSymbols() const;
    // The symbol under a model point: with trackersFirst the selected ones
    // first (their symbol or their handles); then lines, then the other
    // symbols from the top of the z-order down. The skipped symbols never.
    CDiagRel *HitTestSymbols(const Point &logical, bool trackersFirst,
                             const CDiagRel *skip = nullptr,
                             const std::vector<CDiagRel *> *skipList = nullptr) const;
    // Selects every symbol a pixel rectangle touches; without keep the
    // selection is cleared first.
    void SelectInRect(const Rect &device, bool keep);
    // The symbol of a model object (itself, or the first showing it) becomes
    // the only selection; a diagram or anything else changes nothing.
    void SelectObjectOf(SerialObject *object);
    // A symbol (or every symbol showing an element) leaves the selection;
    // 1 when one was selected.
    int ForgetObject(CObj *element) override;
    void forgetSymbol(CDiagRel *symbol) override;
    void selectInTheWay(CDiagRel *symbol) override;
    // The trackers follow the symbols' places (after a change or scroll).
    void RefreshTrackers();
    // The pixel distance within which a click hits a line.
    int lineHitTolerance() const;

    // Adds or replaces the object a relation text line of the symbol shows
    // (the text line's own command, or a click on it when it shows nothing)
    // and redraws what changed.
    void addOrReplaceRelated(CDiagRel *symbol, const CLayTemplObj *line);

    // ---- In-place text editing (CDiagVwText.cpp) ---------------------------

    // Edits a text line of a symbol in place: the value of the line's
    // attribute of `object`; Enter stores it in one undo step, Escape (or the
    // cancel command) leaves it as it was.
    void EditText(CDiagRel *symbol, CLayTemplObj *line, CObj *object, const Point &point);
    void beginTextEdit(CDiagRel *symbol, CLayTemplObj *line, const Rect &deviceArea,
                       const QString &text, int limit, int alignment, int fontTwips) override;
    CScrEdit *textEditor() const { return m_textEditor; }
    // Ends in-place editing: with commit the text is stored.
    void endTextEdit(bool commit);
    // A diagram or matrix opens in its view; any other element in the
    // property window.
    void openElement(CDict *element) override;

    // ---- Context menus (CDiagVwMenu.cpp) --------------------------------------

    // The menu a right click at a pixel shows: on a symbol (which becomes
    // the only selection unless it is selected) the symbol menu (131), on
    // empty space (the selection cleared) the diagram's menu (130). The
    // caller owns it.
    QMenu *createContextMenu(const Point &device, const MenuBuilder &builder, QWidget *parent);

    // ---- Tools (CDiagTool.h) -------------------------------------------------

    int currentCommand() const { return m_currentCommand; }
    // The symbol type the object or relation tool adds; null for selection.
    CObjType *currentType() const { return m_currentType; }
    void setCurrentTool(int command, CObjType *type);
    // Chooses the tool for the current command and type.
    CDiagTool *ChooseTool();
    // The model object a new rectangle symbol shows: the object to place
    // when one was given, else one the user chooses or names (the symbol of
    // a new one is its first). Null when cancelled or refused.
    CDictObj *GetOrCreateDictObj(CDiagRelRect *symbol);
    // The relation a new line symbol shows: on tree diagrams the existing one
    // of the type between the ends, else a new one; elsewhere the relation to
    // place, or one chosen among those that exist (relation choice dialog),
    // or a new one. Null when refused or cancelled.
    CDictRel *GetOrCreateRelation(CDiagRelLine *line, CDictObj *source, CDictObj *target,
                                  CDictObj *third = nullptr, CDictRelType *type = nullptr);
    // Moves the ends of a line's relation to other objects (either may be
    // the one it has): the relation's symbols on other diagrams go, the
    // views learn of the change. 0 when refused (pending message).
    int ReattachRelationEnds(CDiagRelLine *line, CDictObj *newSource, CDictObj *newTarget);
    // The relation choice: 33195 'Manages' or 33196 'Consists of'.
    int relationChoice() const { return m_relationChoice; }
    enum : int32_t {
        ManagesLineType = 112,
        ConsistsOfLineType = 17
    };
    // The line symbol type the relation choice stands for on this diagram
    // while a command it applies to (33025, 33033) is current: 'Manages'
    // lines are of symbol type 112, 'Consists of' lines of 17. Null where the
    // diagram's type has no such line type.
    const CDiagRelType *relationChoiceLineType() const;
    // A relation line being drawn (pixels), over the diagram; none to end it.
    void setRubberLine(const std::optional<std::pair<Point, Point>> &line);
    // Adds a symbol of the type for an existing element as the tools do: a
    // click at first (and, for a line, a release at second). The new symbol,
    // or null when refused.
    CDiagRel *AddElement(CDiagRelType *type, CDict *element, const Point &first,
                         const std::optional<Point> &second, int command);
    // After the new-diagram wizard: a tree gets its root (attribute 86) and
    // the levels below it, a flow diagram the flow or input/output content
    // the wizard chose (CDiagVwGenerate.cpp). A failed generation shows
    // message 21; false then.
    bool GenerateInitialContent(CDictObj *root, const GenerationParams &params);
    // Whether a tree generation may add the level below the one selected
    // symbol (command 33188).
    bool canIncludeLevelBelow() const;
    void OnIncludeLevelBelow();
    // Drill down (33222): the selected activity's or unit's diagram of this
    // kind opens, or the new-diagram wizard makes one rooted at it.
    CDictObj *drillDownObject() const;
    void OnDrillDown();
    // 1 while a tree, 4 while a flow diagram is being generated, else 0.
    int generationMode() const { return m_generationMode; }

    // The symbol type that shows an element on this diagram, or null.
    CDiagRelType *symbolTypeFor(const CObj *element) const;
    // Where a new layout template comes from for a symbol of the type: the
    // default template of the diagram's drawing technique for it.
    std::vector<LinkedElement> templateSourceFor(CDiagRelType *type) const;
    // The focus rectangle (pixels) shown while objects are dragged over the
    // view: where the first one's symbol would land; none when not shown.
    const std::optional<Rect> &dropFeedback() const { return m_dropFeedback; }
    // Drops objects at a pixel, one symbol each (cascading on diagrams that
    // are no trees), in one undo step; false (nothing changed) when one fails.
    bool OnDrop(const std::vector<CDictObj *> &objects, const Point &device);
    // The objects of drag data that may be dropped here; accepted is false
    // when the data may not be dropped at all.
    std::vector<CDictObj *> droppableObjects(const QMimeData *data, bool *accepted) const;
    // An existing object the next added rectangle shows (used once).
    void setObjectToPlace(CDictObj *obj) { m_objectToPlace = obj; }
    // The snap step of the diagram in model units; 0 when snapping is off.
    int snapStep() const;
    // The rubber band of a select gesture (pixels), drawn over the diagram.
    void setRubberBand(const std::optional<Rect> &device);
    bool isTreeDiagram() const;
    bool isReadOnly() const;

    // ---- Look and arrangement of the selection (CDiagVwStyle.cpp,
    // CDiagVwArrange.cpp) -------------------------------------------------------

    // The line width the line-width menu marks: the last selected symbol's
    // (neither embedded nor simple) effective width, in tenths of a point.
    int32_t currentLineWidth() const;
    // Gives every symbol its new rectangle (lines following) in one undo
    // step; when one refuses, the step is undone and its message shown.
    bool placeSymbols(const std::vector<std::pair<CDiagRel *, Rect>> &places);

protected:
    void paintViewport(QPainter &painter, const QRect &area) override;
    void viewportMouseEvent(QMouseEvent *event) override;
    bool viewportKeyEvent(QKeyEvent *event) override;
    void viewportContextMenu(const QPoint &pos) override;
    void viewportMouseLeft() override { m_mousePos.reset(); }
    void viewportDragEvent(QDropEvent *event) override;
    void viewportDragLeft() override;

    // ---- Clipboard (CDiagVwClipboard.cpp) ------------------------------------

    // Delete (57632), Copy (57634) or Cut (57635) of the selected symbols
    // (a copy of nothing selected copies the diagram) through the delete dialog.
    void OnEditDelete(int command);
    // Pastes the held symbols at the window's top-left corner, in one undo step.
    void OnEditPaste();
    bool canCopySelection() const;
    bool canCutSelection() const;
    bool canPasteHeld() const;

private:
    void registerCommands();
    void registerClipboardCommands();
    // The frame's zoom bar and rulers follow the diagram after an update.
    void afterUpdate();
    void registerGenerationCommands();
    void OnToolCommand(int id);
    void selectAllWhere(bool (*wanted)(const CDiagRel *));
    // The element a selected symbol names in the status bar.
    void showSelectedInStatus(const CDiagRel *symbol) const;
    bool canSyncSelection() const;
    void OnSyncSelection();
    void registerMenuCommands();
    void registerStyleCommands();
    void registerArrangeCommands();
    void registerNavigateCommands();
    void registerLineStyleCommands();
    // The one selected line when a line-style command may change it.
    CDiagRelLine *lineForStyle(int command) const;
    // Gives the selected line the style of a line-style command in one undo
    // step: a normal line branches into a fork or wing, a fork or wing with
    // one line becomes that normal line, a fork or wing another one.
    void changeLineStyle(int command);
    // The one selected rectangle's object, or null.
    CDictObj *selectedRectObject() const;
    // The diagrams of this type rooted at the selected object, and those
    // of this type that show this diagram's root under another root.
    std::vector<CDictVwObj *> diagramsBelow() const;
    std::vector<CDictVwObj *> diagramsAbove() const;
    // Opens the only one, or the one the user picks.
    void openOneOf(CDictObj *owner, const std::vector<CDictVwObj *> &diagrams);
    void OnRenewLine();
    void OnBalanceFork();
    void afterLookChange(bool changed);
    bool allHaveShadow() const;
    void OnLineWidthDropDown();
    void OnLineWidth(int id);
    void OnFillColour();
    void OnLineColour();
    void OnChangeShape();
    void OnChangeTemplate();
    void OnSetDefaults();
    void OnZOrder(int step);
    void OnAlign(int id);
    void OnSpaceEvenly(int id);
    void OnSameSize(int id);
    void registerPanes();
    // The cursor for the mouse at a pixel: the tool's, or a tracker's.
    void updateCursor(const Point &point);
    void OnProperties();
    // The text-line commands 33133-33156 of the per-relation submenus.
    CLayTemplObj *textLineOf(int command) const;
    bool canTextLineCommand(int command) const;
    void OnTextLineCommand(int command);

    std::vector<std::unique_ptr<SelEntry>> m_selection;
    int m_currentCommand = CmdSelectTool;
    CObjType *m_currentType = nullptr; // not owned
    int m_relationChoice = CmdConsistsOf;
    std::optional<Rect> m_rubberBand;
    std::optional<Rect> m_dropFeedback;
    CDictObj *m_objectToPlace = nullptr;   // not owned
    CDictRel *m_relationToPlace = nullptr; // not owned
    std::optional<std::pair<Point, Point>> m_rubberLine;
    std::optional<Point> m_mousePos; // the last pixel the mouse moved to in the window
    QPointer<CScrEdit> m_textEditor; // owned by the viewport
    CObj *m_editObject = nullptr;    // not owned; what the editor edits
    int m_generationMode = 0;
};
