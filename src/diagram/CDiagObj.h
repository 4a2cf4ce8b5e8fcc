#pragma once

#include "CDictVwObj.h"
#include "LogPen.h"

class CDrawTech;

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
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    void ResetValues() override;

    CDictObj *root() const { return m_root; }
    // Sets the root and keeps the rooted-views lists of the old and new root.
    void setRoot(CDictObj *root);
    CDrawTech *drawTech() const { return m_drawTech; }
    void setDrawTech(CDrawTech *tech);
    int32_t drawTechId() const;

    int32_t m_setting53 = 0;
    int32_t m_setting34 = 0;
    int32_t m_setting50 = 0;
    int32_t m_setting36 = 0;
    int32_t m_setting38 = 0;
    int32_t m_setting39 = 0;
    LogPen m_pen1;                       // its colour is 110
    LogPen m_pen2{0, 0, 0, 0xC0C0C0};    // its colour is 111
    uint32_t m_colour109 = 0;            // colour reference
    int32_t m_runtimeWord = 0;           // not stored

private:
    void serializeFields(Archive &ar, bool versioned, uint32_t schema);
    void linkRoot(CProjDoc *doc);

    CDictObj *m_root = nullptr;  // 86; not owned
    int32_t m_rootId = 0;        // as read, until linked
    CDrawTech *m_drawTech = nullptr; // 112; not owned
    int32_t m_drawTechId = 0;    // as read, kept while unknown
};
