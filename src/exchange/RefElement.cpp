/*
 * Turns one relation of an object into a single-line XML element. RefElementText collects the
 * attributes through a local `add` that ignores a name already written, so the order of the calls
 * is an order of precedence: the fixed attributes come first and the relation's own cannot replace
 * them. XmlNameOf makes those model-defined names fit for XML, and WriteRefElement streams the
 * finished text.
 */
#include "RefElement.h"

#include "HtmlText.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "TypeId.h"

#include "VarConv.h"

#include "Variant.h"

#include <QSet>
#include <QTextStream>

namespace {

// A letter of any script may begin a name. The colon is left out, so XmlNameOf turns it into "_".
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Combining marks may follow a letter but not begin a name.
bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')
           || c.category() == QChar::Mark_NonSpacing
           || c.category() == QChar::Mark_SpacingCombining;
}

QString doubledBackslashes(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// Attributes of a relation type that its element does not repeat: the built-in
// values and the three ends.
bool isFixedAtr(int32_t id)
{
    return id == 55 || id == 56 || id == 57 || id == 89 || id == 90 || id == 91;
}

QString objTypeCode(const CObj *obj)
{
    return obj->type() ? obj->type()->m_codeShort : QString();
}

} // namespace

QString XmlNameOf(const QString &name)
{
    QString out;
    out.reserve(name.size() + 1);
    // The loop goes by UTF-16 units, so a character stored as a surrogate pair becomes two
    // underscores.
    for (const QChar c : name)
        out += isNameChar(c) && !c.isSurrogate() ? c : QLatin1Char('_');
    // "2nd price" is "2nd_price" after the loop and "_2nd_price" here, since a digit may stand in
    // a name but not begin it.
    if (out.isEmpty() || !isNameStart(out[0]))
        out.prepend(QLatin1Char('_'));
    return out;
}

QString RefElementText(const CProjDoc *doc, bool outgoing, const CDictObj *other,
                       const CDictRel *rel)
{
    (void)doc;
    if (!other || !rel)
        return QString();
    const CDictRelType *relType = rel->relType();
    QString line =
        QLatin1String("   <") + (outgoing ? QLatin1String("ref") : QLatin1String("isref"));
    QSet<QString> written; // an XML element takes each attribute name once
    // The first value for a name stays. A second attribute of the same name would make the XML
    // ill-formed.
    auto add = [&](const QString &name, const QString &value) {
        if (written.contains(name))
            return;
        written.insert(name);
        line += XmlAttr(name, value);
    };
    add(QStringLiteral("rel"), relType ? relType->m_code.toLower() : QString());
    add(QStringLiteral("reldesc"),
        relType ? (outgoing ? relType->m_relName : relType->m_name2) : QString());
    add(QStringLiteral("ref_objtype"), objTypeCode(other));
    add(QStringLiteral("ref_extid_num"), QString::number(other->m_number));
    add(QStringLiteral("ref_name"), other->GetDisplayName(3));

    if (other->typeId() == TypeId::DocumentRef) {
        QString bookmark = other->GetAtrValueText(1055);
        // The document's own bookmark goes first; the relation's is looked up only when that one
        // is empty.
        if (bookmark.isEmpty()) {
            if (const CAtrType *atr =
                    FindAtrTypeByCode(QStringLiteral("DOC_BOOKMARK"), rel->type())) {
                Variant value;
                if (rel->GetAtrValue(atr, value))
                    bookmark = VarToString(value);
            }
        }
        add(QStringLiteral("ref_doc_location"), doubledBackslashes(other->GetAtrValueText(1053)));
        add(QStringLiteral("ref_doc_filename"), doubledBackslashes(other->GetAtrValueText(1054)));
        add(QStringLiteral("ref_doc_bookmark"), bookmark);
    } else {
        if (rel->type()) {
            for (const CAtrType *atr : rel->type()->m_atrTypes) {
                if (!atr || atr->isTypeProperty() || isFixedAtr(atr->m_id))
                    continue;
                Variant value;
                // The result is not tested: the attribute is written even when the relation yields
                // no value for it.
                rel->GetAtrValue(atr, value);
                // Different row heads can end as one XML name, such as "Start date" and
                // "start_date"; `add` then keeps the first in the type's order.
                add(XmlNameOf(atr->m_rowHead.toLower()), VarToString(value));
            }
        }
        const int32_t typeId = rel->typeId();
        // Null for a flow that carries no object, and the flw_ attributes are then left out.
        const CDictObj *flowObj = rel->m_intermediate;
        if ((typeId == TypeId::FlowRel || typeId == TypeId::MessageFlow) && flowObj) {
            add(QStringLiteral("flw_objtype"), objTypeCode(flowObj));
            add(QStringLiteral("flw_extid_num"), QString::number(flowObj->m_number));
        }
    }
    line += QLatin1String(" />\n");
    return line;
}

void WriteRefElement(const CProjDoc *doc, QTextStream &out, bool outgoing, const CDictObj *other,
                     const CDictRel *rel)
{
    out << RefElementText(doc, outgoing, other, rel);
}
