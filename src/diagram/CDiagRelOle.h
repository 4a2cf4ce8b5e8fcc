#pragma once

#include "CDiagRel.h"

// A symbol holding an embedded object. Embedded objects cannot be activated
// here: the item is kept as read, so that saving writes it back unchanged.
class CDiagRelOle : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelOle)

public:
    CDiagRelOle();
    ~CDiagRelOle() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void ResetValues() override;
    Rect GetRect() const override { return m_rect; }

    SerialObject *item() const { return m_item; }
    // Owned when it was read with this symbol.
    void setItem(SerialObject *item, bool owned);

    int32_t m_extentX = 0; // HIMETRIC, 0 while unknown
    int32_t m_extentY = 0;

private:
    void serializeOwn(Archive &ar);
    void dropItem();

    SerialObject *m_item = nullptr;
    bool m_ownsItem = false;
};
