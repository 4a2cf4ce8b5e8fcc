#pragma once

#include "CDictObj.h"

#include "Geom.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>
#include <vector>

// A dictionary object that is shown in a view of its own: the base of
// diagrams and matrices. Holds the view's elements (symbols, or a matrix's
// rows and columns) in z-order, the drawing's size and extent, its display
// unit and zoom, and three settings of its own.
class CDictVwObj : public CDictObj
{
    KALV_DECLARE_CLASS(CDictVwObj)

public:
    CDictVwObj();
    // The dictionary object, then 35, 37, 121 and 122 from the type's defaults.
    CDictVwObj(CProjDoc *doc, CObjType *type, const QString &name, CObj *symbol = nullptr,
               int viewHint = 0);
    ~CDictVwObj() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;

    // Whether the view shows a change of an object's attribute (none: the
    // object itself changed), so that the change marks it; none here.
    virtual bool ShowsChange(CObj *obj, const CAtrType *atr, const Variant &oldValue,
                             const Variant &newValue) const;
    // Adds every object some text line of the view shows (what ShowsChange
    // answers for an object changed as a whole), so that a run over many
    // objects asks each view once; an object may be added more than once;
    // none here.
    virtual void CollectShownObjs(std::vector<const CObj *> &shown) const;
    CObj *CopyTo(CProjDoc *doc, CObj *target) override;
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    void ResetValues() override;
    CheckTally CheckConsistency(const AnalysisContext &ctx) const override;

    // The elements in z-order (bottom first); not owned.
    int IndexOfElement(const CObj *element) const;
    void InsertElement(CObj *element, int index); // clamped into the list
    bool RemoveElement(CObj *element);            // false when absent
    // Whether an element shows an object of that type (or of a type that
    // includes it, or that it includes).
    bool ShowsObjOfType(const CObjType *type) const;

    // The size and the extent it gives: left -cx/4, top cy/4, right 3cx/4,
    // bottom -3cy/4 (y up).
    void SetSize(const Size &size);
    const Size &size() const { return m_size; }
    const Rect &extent() const { return m_extent; }

    bool ContainsPoint(const Point &p) const;
    // A rectangle given with y up (top above bottom).
    bool ContainsRect(const Rect &r) const;
    // True for n < 1, else whether all n points lie inside.
    bool ContainsPoints(const Point *points, int n) const;

    // The document the object belongs to (runtime only).
    CProjDoc *document() const { return m_doc; }
    void setDocument(CProjDoc *doc) { m_doc = doc; }

    std::vector<CObj *> m_elements;            // not owned
    std::unique_ptr<SerialObject> m_auxObject; // made by the views; owned
    int32_t m_unit = 0;                        // AtrId::Unit
    int32_t m_zoom = 0;                        // AtrId::Scale
    int32_t m_viewSetting1 = 0; // AtrId::ViewSetting1: kept and stored, read by nothing
    int32_t m_viewSetting2 = 0; // AtrId::ViewSetting2
    QString m_caption;          // AtrId::ViewText

    // A type default of a number attribute (0 without one).
    static int32_t TypeDefaultLong(const CObjType *type, int32_t atrId);

protected:
    // The set protocol around storing one own field: an unchanged value gives
    // 0; mode 1 records the change (old and new value) in a transaction of the
    // document, and a busy document refuses it (0). Otherwise 1.
    int setOwnValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value,
                    const std::function<void()> &store);

    Size m_size;
    Rect m_extent;
    void *m_runtime = nullptr; // not stored
    CProjDoc *m_doc = nullptr; // not stored

private:
    void serializeOwn(Archive &ar, bool versioned);
};
