/*
 * Finds the part of a project that a link's item name points to, and encodes or decodes the texts
 * inside such names. ParseLinkItemName tells the forms apart by their first characters and cuts a
 * site item from left to right, each cut starting from where the one before it ended. The site is
 * looked up before its file or object, and bracketed texts are decoded before they are compared
 * with keys. Nothing is remembered between calls.
 */
#include "LinkItemName.h"

#include "AtrTypeLookup.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "TypeId.h"

#include "VarConv.h"

#include "Variant.h"

namespace {

// Answers LinkItemNotFound whether or not the caller wants the message, so that a failing branch
// can return this call directly.
int notFound(QString *message, const char *text)
{
    if (message)
        *message = QLatin1String(text);
    return LinkItemNotFound;
}

// The text between `open` (searched from `from`) and the next `close`; false
// when either is missing. *end is after `close`.
bool between(const QString &text, qsizetype from, const QString &open, const QString &close,
             QString *out, qsizetype *end)
{
    // On false, *out and *end keep their old values. With brackets as the two marks, "SS<ab>DT"
    // gives "ab" in *out and the index of the "D" in *end.
    const qsizetype a = text.indexOf(open, from);
    if (a < 0)
        return false;
    const qsizetype b = text.indexOf(close, a + open.size());
    if (b < 0)
        return false;
    *out = text.mid(a + open.size(), b - a - open.size());
    *end = b + close.size();
    return true;
}

// The project's object of the type with both keys.
CDictObj *findKeyed(const CProjDoc *doc, const CObjType *type, int32_t number, const QString &key)
{
    // A type lookup that found nothing arrives here as null and so ends as not found.
    if (!doc || !type)
        return nullptr;
    // Scans the whole object list and takes the first match. The type is compared by pointer, and
    // entries that are no CDictObj are passed over.
    for (const auto &obj : doc->GetObjList()) {
        auto *dictObj = dynamic_cast<CDictObj *>(obj.get());
        if (dictObj && dictObj->type() == type && dictObj->m_number == number
            && dictObj->key() == key)
            return dictObj;
    }
    return nullptr;
}

int32_t number(const QString &text)
{
    return TextToLong(text);
}

} // namespace

QString EncodeItemText(const QString &text)
{
    QString encoded = text;
    // "%" must be replaced first: done second, it would also hit the "%" of a new "%3E" and turn
    // it into "%253E". "a>b%" becomes "a%3Eb%25".
    encoded.replace(QLatin1Char('%'), QLatin1String("%25"));
    encoded.replace(QLatin1Char('>'), QLatin1String("%3E"));
    return encoded;
}

QString DecodeItemText(const QString &text)
{
    QString decoded;
    decoded.reserve(text.size());
    // One pass, so a decoded "%" is not read again: "%253E" gives "%3E" and not ">". A "%" that
    // starts neither code is kept as it stands, also at the end of the text, where fewer than
    // three characters are left.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView code = QStringView(text).mid(i, 3);
        if (code.compare(QLatin1String("%3E"), Qt::CaseInsensitive) == 0) {
            decoded += QLatin1Char('>');
            i += 2;
        } else if (code == QLatin1String("%25")) {
            decoded += QLatin1Char('%');
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Out values are set as the parts are found, so after "Object not found!" *site and *text already
// hold what was read. *message is written only on failure and is not cleared on success.
int ParseLinkItemName(const CProjDoc *doc, const QString &name, QString *message, CDictObj **site,
                      CObj **object, QString *text, QString *fileName)
{
    if (name.isEmpty())
        return notFound(message, "Link not found - Empty object name/id!");

    if (!name.startsWith(QLatin1String("V01H"))) {
        if (name.startsWith(QLatin1Char('D'))) {
            // The first "L" after the leading "D" ends the text: "DxyL42" gives the id 42.
            const qsizetype l = name.indexOf(QLatin1Char('L'), 1);
            if (l < 0)
                return notFound(message, "Link not found - no identification present!");
            CObj *found = doc ? doc->FindObjInListById(number(name.mid(l + 1))) : nullptr;
            if (!found)
                return notFound(message, "ObjectIdentification not Found!");
            if (object)
                *object = found;
            return LinkItemObject;
        }
        CObj *found = doc ? doc->FindObjInListById(number(name)) : nullptr;
        // The cast fails both for an unknown id and for an object that is no view, so a bare id
        // reaches views only.
        if (!dynamic_cast<CDictVwObj *>(found))
            return notFound(message, "Diagram not Found!");
        if (object)
            *object = found;
        return LinkItemObject;
    }

    // The site part.
    const qsizetype ss = name.indexOf(QLatin1String("SS"), 6);
    if (ss < 0)
        return LinkItemNotFound;
    // The number starts at index 6, after "V01H" and two more characters, and ends before "SS".
    const int32_t siteNumber = number(name.mid(6, ss - 6));
    QString siteKey;
    qsizetype pos = 0;
    if (!between(name, ss + 2, QStringLiteral("<"), QStringLiteral(">"), &siteKey, &pos))
        return LinkItemNotFound;
    CDictObj *foundSite =
        findKeyed(doc, FindObjTypeById(TypeId::Site), siteNumber, DecodeItemText(siteKey));
    if (!foundSite)
        return notFound(message, "Site not found!");
    if (site)
        *site = foundSite;

    // Everything after the "F" is the file name, taken without decoding.
    if (name.mid(pos, 1) == QLatin1String("F")) {
        const QString file = name.mid(pos + 1);
        if (file.isEmpty())
            return notFound(message, "HTML-File not found!");
        if (fileName)
            *fileName = file;
        return LinkItemSite;
    }

    // The object part.
    if (name.mid(pos, 2) != QLatin1String("DT"))
        return LinkItemNotFound;
    const QString typeCode = name.mid(pos + 2, 3);
    QString itemText;
    QString numberText;
    QString key;
    qsizetype end = 0;
    if (!between(name, pos + 5, QStringLiteral("T<"), QStringLiteral(">"), &itemText, &end))
        return LinkItemNotFound;
    // Steps back one character because the mark begins with the bracket that closed the text. From
    // ">DN5DS<" this cuts "5".
    if (!between(name, end - 1, QStringLiteral(">DN"), QStringLiteral("DS"), &numberText, &end))
        return LinkItemNotFound;
    // `end` now stands after "DS", so two characters back the same "DS" opens the key.
    if (!between(name, end - 2, QStringLiteral("DS<"), QStringLiteral(">"), &key, &end))
        return LinkItemNotFound;
    if (text)
        *text = DecodeItemText(itemText);
    CDictObj *found =
        findKeyed(doc, FindObjTypeByName(typeCode), number(numberText), DecodeItemText(key));
    if (!found)
        return notFound(message, "Object not found!");
    if (object)
        *object = found;
    return LinkItemSite;
}

QStringList LoadDescriptionNames()
{
    QStringList names;
    const CObjType *settings = FindObjTypeById(TypeId::System);
    // A caption is added for each id even when it stays empty, so that an index always means the
    // same description; AreaMenuArgument pairs captions with pages by index.
    for (int32_t id = 1114; id <= 1117; ++id) {
        QString caption;
        const CAtrType *atr = FindAtrTypeById(id, settings);
        Variant value;
        int32_t defType = 0;
        if (settings && atr && GetObjTypeAtrDefault(settings, atr, value, defType))
            caption = VarToString(value);
        names << caption;
    }
    return names;
}
