#pragma once

// A diagram of a given generation kind for the tests of line symbols: the
// symbol attributes in a dictionary of its own, message boxes scripted and
// switched off, and builders of rectangles and lines.

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CAtrType.h"
#include "CDiagObjType.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"

#include "NumberedMessages.h"

#include "ScriptedPrompt.h"
#include "TypeDictTestSupport.h"

#include <memory>
#include <vector>

struct LineDiagram
{
    ScriptedPrompt prompt;
    TypeDictionaryScope scope{std::make_unique<TypeDictionary>()};
    CProjDoc doc;
    CDiagObj *diagram = nullptr;
    int32_t nextId = 100;

    // The extent runs from -w/4 to 3w/4 across and from -3h/4 to h/4 upwards.
    explicit LineDiagram(int genKind, Size size)
    {
        SetMsgBoxesEnabled(false);
        ResetMsg();
        TypeDictionary &dict = scope.dictionary();
        for (int32_t id : {87, 88, 92, 93, 94, 95, 98})
            TypeDictTest::addBareAtr(dict, id, QStringLiteral("A%1").arg(id))->m_dataType =
                CAtrType::DtNumber;
        auto *diagType = TypeDictTest::addBareType<CDiagObjType>(dict, 11);
        diagType->m_genKind = genKind;

        diagram = new CDiagObj;
        diagram->setId(nextId++);
        diagram->setType(diagType);
        diagram->setDocument(&doc);
        diagram->SetSize(size);
        doc.AddObj(diagram);
    }
    ~LineDiagram() { SetMsgBoxesEnabled(true); }
    LineDiagram(const LineDiagram &) = delete;
    LineDiagram &operator=(const LineDiagram &) = delete;

    CDiagRelRect *rect(const Rect &r)
    {
        auto *s = new CDiagRelRect;
        s->setId(nextId++);
        s->m_pDiagram = diagram;
        s->m_rect = r;
        s->AddToDoc(&doc);
        return s;
    }
    CDiagRelLine *line(CDiagRelRect *from, CDiagRelRect *to, std::vector<Point> points,
                       int kind = CDiagRelLine::KindNormal)
    {
        auto *l = new CDiagRelLine;
        l->setId(nextId++);
        l->m_pDiagram = diagram;
        l->polyline().setKind(kind);
        l->polyline().points() = std::move(points);
        l->setEnd(1, from);
        l->setEnd(2, to);
        l->AddToDoc(&doc);
        return l;
    }
    // Undoes the newest transaction.
    bool undo() { return doc.UndoTrx(doc.GetUndoTrxId(), false) == 1; }
    static std::vector<Point> pts(const CDiagRelLine *l) { return l->polyline().points(); }
};
