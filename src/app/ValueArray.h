#pragma once

#include "RareText.h"

#include <QList>
#include <QString>

#include <cstdint>

// The value slots of a model object: each slot holds what its attribute's data
// type asks for (a text, a 32-bit number, a float) or nothing. Reading a slot as
// another kind, or outside the array, gives zero or an empty text; writing
// outside the array does nothing and answers false. A slot takes 16 bytes: a
// project holds hundreds of thousands of them, most of them numbers.
class ValueArray
{
public:
    enum class SlotKind : uint8_t {
        Empty,
        Long,
        Float,
        Text
    };

    ValueArray() = default;
    explicit ValueArray(qsizetype size) : m_slots(size) {}

    qsizetype size() const { return m_slots.size(); }
    void resize(qsizetype size) { m_slots.resize(size); }
    bool isValidIndex(qsizetype i) const { return i >= 0 && i < m_slots.size(); }

    SlotKind kindAt(qsizetype i) const
    {
        return isValidIndex(i) ? m_slots.at(i).kind : SlotKind::Empty;
    }
    int32_t longAt(qsizetype i) const
    {
        return kindAt(i) == SlotKind::Long ? m_slots.at(i).number : 0;
    }
    float floatAt(qsizetype i) const
    {
        return kindAt(i) == SlotKind::Float ? m_slots.at(i).real : 0.0f;
    }
    QString textAt(qsizetype i) const
    {
        return kindAt(i) == SlotKind::Text ? m_slots.at(i).text.text() : QString();
    }

    bool setLong(qsizetype i, int32_t v)
    {
        if (!isValidIndex(i))
            return false;
        m_slots[i] = Slot();
        m_slots[i].kind = SlotKind::Long;
        m_slots[i].number = v;
        return true;
    }
    bool setFloat(qsizetype i, float v)
    {
        if (!isValidIndex(i))
            return false;
        m_slots[i] = Slot();
        m_slots[i].kind = SlotKind::Float;
        m_slots[i].real = v;
        return true;
    }
    bool setText(qsizetype i, const QString &v)
    {
        if (!isValidIndex(i))
            return false;
        m_slots[i] = Slot();
        m_slots[i].kind = SlotKind::Text;
        m_slots[i].text = v;
        return true;
    }
    bool clearAt(qsizetype i)
    {
        if (!isValidIndex(i))
            return false;
        m_slots[i] = Slot();
        return true;
    }

    // Takes a slot out; the later slots move down one place.
    bool removeAt(qsizetype i)
    {
        if (!isValidIndex(i))
            return false;
        m_slots.removeAt(i);
        return true;
    }

    friend bool operator==(const ValueArray &, const ValueArray &) = default;

private:
    struct Slot
    {
        SlotKind kind = SlotKind::Empty;
        union
        {
            int32_t number = 0;
            float real;
        };
        RareText text;
        friend bool operator==(const Slot &a, const Slot &b)
        {
            if (a.kind != b.kind)
                return false;
            switch (a.kind) {
            case SlotKind::Long:
                return a.number == b.number;
            case SlotKind::Float:
                return a.real == b.real;
            case SlotKind::Text:
                return a.text == b.text;
            case SlotKind::Empty:
                break;
            }
            return true;
        }
    };
    static_assert(sizeof(Slot) == 16);

    QList<Slot> m_slots;
};
