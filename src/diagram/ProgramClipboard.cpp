/*
 * Keeps the list of elements last copied or cut and offers it on the system clipboard. copy()
 * replaces the held project and ids, encodes them as the program's object list and adds pictures
 * where the selection allows it. A paste asks clipboardOffersHeldList() whether the clipboard
 * still matches this state, then turns the ids back into objects with heldElements(). All
 * functions share one static state, and a closing project has to be passed to forget() so that the
 * state does not point at it afterwards.
 */
#include "ProgramClipboard.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelSim.h"
#include "DiagPicture.h"
#include "ObjDragData.h"

#include "CObj.h"
#include "CProjDoc.h"
#include "CUndoInfo.h"

#include <DcPainterDevice.h>
#include <DrawContext.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>

namespace {

struct Held
{
    CProjDoc *doc = nullptr; // not owned; cleared when it closes
    std::vector<int32_t> ids;
};

Held &held()
{
    static Held state;
    return state;
}

// The deleted object that a deletion record of the project keeps, newest first.
CObj *findDeleted(const CProjDoc *doc, int32_t id)
{
    // The walk runs backwards, so when several deletion records carry the same id the latest one
    // is used. Records that own no object are passed over.
    const auto &undo = doc->undoList();
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        if ((*it)->m_kind == CUndoInfo::KindDeleted && (*it)->ownedObject()
            && (*it)->ownedObject()->id() == id)
            return (*it)->ownedObject();
    }
    return nullptr;
}

void drawSymbols(DrawContext &dc, const Rect &bounds, const std::vector<CObj *> &symbols)
{
    Rect area = bounds;
    dc.fillRect(bounds, DcBrush::solid(0xFFFFFF));
    for (CObj *obj : symbols) {
        if (auto *symbol = dynamic_cast<CDiagRel *>(obj))
            symbol->Draw(dc, false, &area);
    }
}

} // namespace

namespace ProgramClipboard {

QString objListFormat()
{
    return ObjDragData::objListMimeType();
}

// Adds nothing when there is neither a diagram nor a symbol to draw, or when rendering gives no
// image. Both formats use the same bounds and the same draw function, so they show the same
// content.
void addPictures(QMimeData *data, const CDiagObj *diagram, const std::vector<CObj *> &symbols)
{
    Rect bounds;
    DiagPicture::DrawFn draw;
    if (symbols.empty()) {
        if (!diagram)
            return;
        bounds = diagram->GetBoundRect();
        draw = [diagram](DrawContext &dc, const Rect &area) { diagram->Draw(dc, area, false); };
    } else {
        // The symbols' rectangles together (y up), with the margin of a
        // diagram's bounding rectangle.
        bool first = true;
        for (CObj *obj : symbols) {
            const auto *symbol = dynamic_cast<const CDiagRel *>(obj);
            if (!symbol)
                continue;
            const Rect &r = symbol->m_rect;
            // A symbol's corners may be stored in either order; they are sorted first so that the
            // union below does not shrink or turn over.
            const int l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
            const int t = std::max(r.top, r.bottom), b = std::min(r.top, r.bottom);
            if (first)
                bounds = Rect(l, t, rt, b);
            else
                bounds = Rect(std::min(bounds.left, l), std::max(bounds.top, t),
                              std::max(bounds.right, rt), std::min(bounds.bottom, b));
            first = false;
        }
        if (first)
            return;
        // Y is up, so the margin is added to the top and taken from the bottom. Symbols spanning x
        // 100 to 300 and y 200 down to 50 give (75, 225, 325, 24).
        bounds = Rect(bounds.left - 25, bounds.top + 25, bounds.right + 25, bounds.bottom - 26);
        draw = [symbols](DrawContext &dc, const Rect &area) { drawSymbols(dc, area, symbols); };
    }
    const int dpi = CDiagObj::ScreenLogPixels();
    const QImage image = DiagPicture::Render(bounds, draw, dpi);
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    image.save(&pngBuffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);

    QByteArray svg;
    QBuffer svgBuffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&svgBuffer);
    generator.setSize(image.size());
    generator.setViewBox(QRect(QPoint(0, 0), image.size()));
    generator.setResolution(dpi);
    QPainter painter(&generator);
    DcPainterDevice device(&painter, dpi, dpi);
    DrawContext dc(&device);
    // 720 model units map to dpi pixels, so at 96 dpi one pixel covers 7.5 units. The negative
    // height turns the upward y axis into the downward one of the picture, and the origin puts the
    // top-left corner of the bounds at pixel (0, 0).
    dc.setViewportExt(Size(dpi, dpi));
    dc.setWindowExt(Size(720, -720));
    dc.setWindowOrg(Point(bounds.left, bounds.top));
    draw(dc, bounds);
    // The generator completes the SVG text when painting ends, so this must come before the bytes
    // are handed over.
    painter.end();
    data->setData(QStringLiteral("image/svg+xml"), svg);
}

void copy(CProjDoc *doc, const std::vector<CObj *> &elements, const QString &format)
{
    Held &state = held();
    // The held project keeps its identity while it is held, so that the
    // clipboard's data finds it.
    ObjDragData::retainDocument(doc);
    if (state.doc)
        ObjDragData::releaseDocument(state.doc);
    state.doc = doc;
    state.ids.clear();
    for (CObj *element : elements) {
        if (element)
            state.ids.push_back(element->id());
    }
    auto *data = new QMimeData;
    ObjDragData::encodeInto(data, format.isEmpty() ? ObjDragData::objListMimeType() : format, doc,
                            state.ids);
    // Other programs get a picture: of a diagram copied whole, or of symbols.
    const CDiagObj *diagram = nullptr;
    std::vector<CObj *> symbols;
    for (CObj *element : elements) {
        if (auto *d = dynamic_cast<CDiagObj *>(element))
            diagram = d;
        else if (element && element->GetHoldingView() && element->GetHoldingView()->IsDiagram())
            symbols.push_back(element);
    }
    // A picture goes along for a single diagram, or when all elements are symbols lying on
    // diagrams. A mixed selection carries the object list alone.
    if (elements.size() == 1 && diagram)
        addPictures(data, diagram, {});
    else if (!symbols.empty() && symbols.size() == elements.size())
        addPictures(data, nullptr, symbols);
    // The clipboard takes ownership of the data, so it is deleted here just when there is no
    // clipboard to take it.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(data);
    else
        delete data;
}

CProjDoc *heldDocument()
{
    return held().doc;
}

const std::vector<int32_t> &heldIds()
{
    return held().ids;
}

std::vector<CObj *> heldElements(int *missing)
{
    std::vector<CObj *> found;
    int lost = 0;
    const Held &state = held();
    // With no held project the result is empty and the missing count is 0. Otherwise the two add
    // up to the number of held ids: five ids with three found give a missing count of 2. The order
    // of the ids is kept.
    if (state.doc) {
        for (int32_t id : state.ids) {
            CObj *obj = state.doc->FindObjInListById(id);
            if (!obj)
                obj = findDeleted(state.doc, id);
            if (obj)
                found.push_back(obj);
            else
                ++lost;
        }
    }
    if (missing)
        *missing = lost;
    return found;
}

bool isLive(const CObj *element)
{
    const CProjDoc *doc = held().doc;
    // The pointers are compared as well, because an id alone would also match a different object
    // that carries the same id in the held project.
    return doc && element && doc->FindObjInListById(element->id()) == element;
}

bool clipboardOffersHeldList()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    const ObjDragData::Decoded decoded = ObjDragData::decode(data, ObjDragData::objListMimeType());
    // The data must come from this process and name the held project. Once another program has
    // replaced the clipboard's contents the test fails, although the held ids are still there.
    return decoded.valid && decoded.thisProcess && decoded.source && decoded.source == held().doc;
}

void forget(const CProjDoc *doc)
{
    // Closing a project other than the held one leaves the list alone.
    if (held().doc == doc) {
        ObjDragData::releaseDocument(doc);
        held().doc = nullptr;
        held().ids.clear();
    }
}

} // namespace ProgramClipboard
