#pragma once

#include "CDiagRel.h"

class CompoundStorage;

// A symbol holding an embedded object. Embedded objects cannot be activated
// here: the item is kept as read, so that saving writes it back unchanged, and
// the symbol paints a placeholder with the item's name. It can be moved,
// sized (attribute 93), copied and deleted like a rectangle.
//
// The item is the embedded item's record (a CProjDocItem: its number and
// aspect); its data is the storage "Embedding <number>" of the project file,
// which the document copies whole when it saves.
class CDiagRelOle : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelOle)

public:
    CDiagRelOle();
    // A new symbol with no item: numbered by the document and entered in its
    // object list and, when given, on top of the diagram, which is stamped as
    // modified.
    CDiagRelOle(CProjDoc *doc, CObjType *type, const Rect &rect, CDictVwObj *diagram);
    ~CDiagRelOle() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void ResetValues() override;
    QString GetDisplayName(int style) const override;
    CDiagRel *CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram) override;
    // The base's, with the diagram stamped as modified in undo mode.
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;

    Rect GetRect() const override { return m_rect; }
    // Edges included, either order of the stored values.
    int ContainsPoint(const Point &p) const override;
    // The placeholder: the rectangle outlined and the item's name inside it,
    // alike in both passes (no shadow). Nothing without an item.
    void Draw(DrawContext &dc, bool shadowPass, Rect *bounds) override;
    // Embedded objects cannot be opened here.
    void OnOpen(SymbolView *view) override;

    SerialObject *item() const { return m_item; }
    // Owned when it was read with this symbol.
    void setItem(SerialObject *item, bool owned);
    // The name the placeholder shows: the object's kind as its storage names
    // it, else the storage's name; empty without an item.
    QString itemName() const;
    // Reads the kind of object from the item's storage in the project file.
    void readItemName(const CompoundStorage &projectRoot);
    // The kind of object an embedded item's storage names in its "\1CompObj"
    // stream; empty when the stream is missing or malformed.
    static QString StorageUserType(const CompoundStorage &storage);

    int32_t m_extentX = 0; // HIMETRIC, 0 while unknown
    int32_t m_extentY = 0;

private:
    void serializeOwn(Archive &ar);
    void dropItem();
    // The record's number, 0 when the item is not an item record.
    uint32_t itemNumber() const;

    SerialObject *m_item = nullptr;
    bool m_ownsItem = false;
    QString m_userType;          // read from the item's storage; not stored
    bool m_userTypeRead = false; // the storage was asked (once: painting must not read files)
};
