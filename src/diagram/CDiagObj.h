#pragma once

#include "CDictVwObj.h"
#include "LogPen.h"

#include "Geom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CDiagRel;
class CDrawTech;
class CDiagVw;
class CDictObj;
class DrawContext;
class QMenu;

// A diagram: a viewable dictionary object with its root object, drawing
// technique, pens, colours and settings. This file holds its data, records
// and links; drawing and editing live in files of their own.
class CDiagObj : public CDictVwObj
{
    KALV_DECLARE_CLASS(CDiagObj)

public:
    CDiagObj();
    // The viewable object with the type's defaults: technique (property 112),
    // colours 109-111, size (51, 52) and settings 34, 36, 38, 39, 50, 53.
    CDiagObj(CProjDoc *doc, CObjType *type, const QString &name, int viewHint = 0);
    ~CDiagObj() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    // Deletes the diagram's own symbols with it (never another diagram shown
    // on it), then the object itself.
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    // Sizes (51, 52) outside the limits or too small for the symbols, and
    // scales (35) outside 10..400, are refused (0).
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    void ResetValues() override;
    // A new diagram of this one's type (when no target is given) with the
    // view fields, root, technique, settings and colours.
    CObj *CopyTo(CProjDoc *doc, CObj *target) override;
    // Enters the diagram in its root's list, then in the document.
    void AddToDoc(CProjDoc *doc) override;
    // The diagram as a whole (emptiness, hidden symbols, organisation lines,
    // the flows against its root's other diagrams), then its symbols unless
    // the whole project is being checked (CDiagObjCheck.cpp).
    CheckTally CheckConsistency(const AnalysisContext &ctx) const override;

    // ---- Size and scale ------------------------------------------------------

    // Whether a new width (51) or height (52), given in the display unit,
    // may be stored: within one inch and 65534 units, and, for a diagram,
    // large enough for every symbol to stay inside the extent. `object` is a
    // diagram or a diagram type (whose default unit 37 then applies). The
    // refusal's text goes to message.
    static bool ValidateDiagramSize(const SerialObject *object, int32_t atrId, const Variant &value,
                                    QString *message);
    static constexpr int MinDiagramSize = 720;
    static constexpr int MaxDiagramSize = 65534;
    // The print scale in percent; a stored value outside 10..400 reads as 100.
    int scalePercent() const;
    // After a change of 35, 51 or 52 the diagram's open view recomputes its
    // scroll sizes keeping its centre: the document (doc, else the diagram's
    // own) tells its views.
    static void OnDiagramSizeChanged(CDiagObj *diagram, CProjDoc *doc = nullptr);

    bool IsDiagram() const override { return true; }
    // Whether a symbol's layout template shows the change (CDictVwObj).
    bool ShowsChange(CObj *obj, const CAtrType *atr, const Variant &oldValue,
                     const Variant &newValue) const override;
    void CollectShownObjs(std::vector<const CObj *> &shown) const override;
    // The printable page of the printer in model units (6120 x 7920 until a
    // printer was examined). Until a page is set, the first use asks the
    // installed PrinterPageSource. A size that is not positive is refused.
    static Size PrinterPageSize();
    static void SetPrinterPageSize(const Size &size);
    // Back to the default page, the source to be asked again at the next use.
    static void ForgetPrinterPageSize();
    // The screen's resolution in pixels per inch (96 without a screen).
    static int ScreenLogPixels();

    // ---- Painting (CDiagObjDraw.cpp) -----------------------------------------

    // Fills `rect` (model units) with the background, then with `grid` the
    // grid and page lines as switched on, then the symbols' shadows and the
    // symbols bottom to top.
    void Draw(DrawContext &dc, const Rect &rect, bool grid) const;
    void DrawGrid(DrawContext &dc) const;
    void DrawPageLines(DrawContext &dc) const;
    // What the symbols paint, grown by 25 units (26 at the bottom); all zero
    // for a diagram without symbols.
    Rect GetBoundRect() const;
    // The two above for `count` symbols that `paint(index, dc, shadowPass,
    // bounds)` paints: shared with a diagram's snapshot, which paints copies
    // of the symbols. PaintSymbols paints the shadows where paintsShadow
    // says, under every symbol; MeasureSymbols grows the first symbol's
    // rectangle by what each paints at the resolution.
    using SymbolPaintFn =
        std::function<void(size_t index, DrawContext &dc, bool shadowPass, Rect *bounds)>;
    static void PaintSymbols(DrawContext &dc, const Rect &rect, size_t count,
                             const std::function<bool(size_t index)> &paintsShadow,
                             const SymbolPaintFn &paint);
    static Rect MeasureSymbols(const Rect &first, size_t count, int dpi,
                               const SymbolPaintFn &paint);
    // Whether Draw paints the symbol's shadow pass.
    static bool PaintsShadow(const CDiagRel *symbol);

    // ---- Generation (CDiagObjGenerate.cpp) -------------------------------------

    // Places the children of the parent symbol's object (organisation units
    // below a unit, activities below an activity, by their order numbers)
    // with the view's tools, `levels` deep. 1 on success, 0 when a placement
    // failed (rolled back to the marker before it) or the document is busy.
    int GenerateTree(CDiagVw *view, CDiagRel *parentSymbol, int levels);
    // Flow diagram of the activity's child activities (mode 1; mode 2 only
    // with the flows shown on `reference`), or its input/output diagram
    // (mode 3). 1 on success, 0 on failure.
    int GenerateFlow(CDiagVw *view, int mode, CDictObj *activity, const CDictVwObj *reference);
    // Grows the diagram (with undo) so that its extent holds the normalised
    // rectangle; never shrinks it. False when the largest diagram cannot.
    bool GrowToHold(CProjDoc *doc, const Rect &rect);

    // ---- Symbols -------------------------------------------------------------

    // The symbols in z-order (bottom first).
    std::vector<CDiagRel *> symbols() const;
    // 1 when the rectangle leaves the extent (found stays null) or meets a
    // symbol (searched from the top down, skipping `skip` and the members of
    // `skipList`), which goes to found; else 0.
    int FindSymbolInRect(const Rect &rect, const CDiagRel *skip,
                         const std::vector<CDiagRel *> *skipList, CDiagRel **found) const;
    // 1 when a point of the path lies outside the extent, or a segment meets a
    // symbol's outline (bottom up, with the same skipping; found gets it).
    int IsPathBlocked(const Point *points, int count, const CDiagRel *skip, CDiagRel **found,
                      const std::vector<CDiagRel *> *skipList) const;
    // Appends the start-symbol check's candidates: symbols of symbol type 24
    // without incoming lines, and of symbol type 93 whose start symbol is
    // missing or of symbol type 71.
    void CollectSymbolsForCheck(std::vector<CDiagRel *> &list) const;

    // The clickable areas of the diagram's picture: `model` is the model
    // rectangle the picture shows, `picture` its rectangle in pixels. With
    // attrMode clear the coordinates go as "l,t,r,b" texts to coords and the
    // link texts (the link template, attribute 1109 of the system type, filled
    // by linkText) to links; with it set each area's coordinates, type code
    // and number go as attribute texts to coords.
    using LinkTextFn = std::function<QString(const QString &linkTemplate, CObj *element)>;
    void WriteHtmlMapArea(bool attrMode, const Rect &model, const Rect &picture,
                          QStringList &shapes, QStringList &coords, QStringList &links,
                          const LinkTextFn &linkText = {}) const;
    // The symbols that get an area, bottom first, each with the element it
    // shows; the link template of the HTML areas; an area's coordinates
    // ("l,t,r,b") in the HTML form. The pieces of WriteHtmlMapArea, for a
    // map made away from the diagram.
    struct MapAreaSymbol
    {
        Rect rect;
        CDict *element = nullptr;
    };
    std::vector<MapAreaSymbol> MapAreaSymbols() const;
    static QString MapLinkTemplate();
    static QString MapAreaCoords(const Rect &symbol, const Rect &model, const Rect &picture);

    // The root command: with a root, asks whether to remove it and clears it;
    // without one, lets the user choose an object of the diagram type's root
    // type (chooseRoot: the select-or-create dialog; null when none was
    // chosen) and asks whether to add it. Nothing while the document is busy.
    // True when the root changed.
    using RootChooser = std::function<CDictObj *(CProjDoc *doc, CObjType *rootType)>;
    bool ToggleRoot(CProjDoc *doc, const RootChooser &chooseRoot);
    // The type of which roots are chosen: the diagram type's root type.
    CObjType *rootType() const;

    // The text of the root command: "Remove root..." with a root, else
    // "Add root...".
    QString RootMenuItemText() const;
    // Gives the menu's root command (found in its submenus too) that text.
    void UpdateRootMenuItem(QMenu *menu) const;
    enum : int {
        CmdRootAction = 33185
    };

    CDictObj *root() const { return m_root; }
    // Sets the root and keeps the rooted-views lists of the old and new root.
    void setRoot(CDictObj *root);
    CDrawTech *drawTech() const { return m_drawTech; }
    void setDrawTech(CDrawTech *tech);
    int32_t drawTechId() const;

    // The view settings, each stored under its attribute (AtrId.h).
    int32_t m_snapToGrid = 0;         // Snap
    int32_t m_rulerTop = 0;           // RulerTop
    int32_t m_rulerLeft = 0;          // RulerLeft
    int32_t m_showGrid = 0;           // ShowGrid
    int32_t m_gridLines = 0;          // GridLines: grid lines per unit
    int32_t m_pageLines = 0;          // PageLines: page breaks shown
    LogPen m_pen1;                    // its colour is GridColor1
    LogPen m_pen2{0, 0, 0, 0xC0C0C0}; // its colour is GridColor2
    uint32_t m_backColour = 0;        // BackColor, as a colour reference
    int32_t m_runtimeWord = 0;        // not stored

private:
    // Parts of the check (CDiagObjCheck.cpp).
    void checkOrgLines(const AnalysisContext &ctx, CheckTally &tally,
                       const std::vector<CDiagRel *> &all) const;
    void checkExternalFlows(const AnalysisContext &ctx, CheckTally &tally,
                            const std::vector<CDiagRel *> &all) const;

    // Attribute 86 (CDiagObjRoot.cpp): in mode 1 a new root is tied to the
    // objects on the diagram, and a cleared one untied from them.
    int setRootValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value);
    bool tieToRoot(CProjDoc *doc, CDictObj *root);
    void placeRootSymbol(CProjDoc *doc, CDictObj *root);
    void untieFromRoot(CProjDoc *doc, CDictObj *oldRoot);
    void serializeFields(Archive &ar, bool versioned, uint32_t schema);
    void reportCorrectedSize(const Size &stored) const;
    void linkRoot(CProjDoc *doc);

    CDictObj *m_root = nullptr;      // 86; not owned
    int32_t m_rootId = 0;            // as read, until linked
    CDrawTech *m_drawTech = nullptr; // 112; not owned
    int32_t m_drawTechId = 0;        // as read, kept while unknown
};
