/*
 * Turns a TypeDictionary into one XML text and saves it. toXml walks the object types twice: first
 * for the defaults and type properties of built-in attributes, then for the attributes the user
 * defined. Texts taken from the dictionary pass through escape before they enter the markup.
 * writeFile builds the whole text in memory and hands it to a SaveFile, so its result depends on
 * open and commit.
 */
#include "DictXmlWriter.h"

#include "CAtrType.h"
#include "CObjType.h"
#include "DictFile.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "HtmlEscape.h"
#include "VarConv.h"

#include "SaveFile.h"
#include "Variant.h"

QString DictXmlWriter::escape(const QString &text)
{
    return HtmlEscape(text);
}

QByteArray DictXmlWriter::toXml(const TypeDictionary &dict)
{
    QString xml;
    xml += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    xml += QStringLiteral("<zun type=\"objusr\" version=\"%1\">\n")
               .arg(DictFile::versionText(ModelState::ProgramVersion));

    xml += QLatin1String("<options>\n");
    for (const auto &type : dict.ObjTypeList) {
        for (const CAtrType *atr : type->m_atrTypes) {
            // User-defined attributes are left to the second section, so none appears in both.
            if (atr->m_dataType == CAtrType::DtPointer || atr->isUserDefined())
                continue;
            Variant value;
            int32_t kind = 0;
            GetAtrDefaultForType(type.get(), atr, value, &kind);
            // kind starts at 0, so an attribute for which the lookup sets no kind is left out too.
            if (kind == 0 || kind == 5)
                continue;
            // One arg call fills all five places in a single pass, so a percent sign inside a name
            // or value is not taken for a place.
            xml += QStringLiteral("<option><objecttype>%1</objecttype><atrcode>%2</atrcode>"
                                  "<atrname>%3</atrname><type>%4</type><atrval>%5</atrval>"
                                  "</option>\n")
                       .arg(escape(type->m_code), escape(atr->m_code), escape(atr->m_rowHead),
                            atr->isTypeProperty() ? QLatin1String("PROPERTY")
                                                  : QLatin1String("DEFAULT"),
                            escape(VarToString(value)));
        }
    }
    xml += QLatin1String("</options>\n");

    xml += QLatin1String("<userattributes>\n");
    for (const auto &type : dict.ObjTypeList) {
        bool opened = false;
        for (const CAtrType *atr : type->m_atrTypes) {
            if (!atr->isUserDefined())
                continue;
            // The object element is opened at the first user-defined attribute, so a type without
            // one leaves no empty element.
            if (!opened) {
                xml += QStringLiteral("<object><objecttype>%1</objecttype><attributes>\n")
                           .arg(escape(type->m_code));
                opened = true;
            }
            xml += QStringLiteral("<attribute><atrcode>%1</atrcode><atrname>%2</atrname>"
                                  "<length>%3</length></attribute>\n")
                       .arg(escape(atr->m_code), escape(atr->m_rowHead))
                       .arg(atr->m_length);
        }
        if (opened)
            xml += QLatin1String("</attributes></object>\n");
    }
    xml += QLatin1String("</userattributes>\n");
    xml += QLatin1String("</zun>\n");
    return xml.toUtf8();
}

bool DictXmlWriter::writeFile(const QString &path, const TypeDictionary &dict,
                              QString *errorMessage)
{
    SaveFile file(path);
    if (!file.open(errorMessage))
        return false;
    file.write(toXml(dict));
    if (!file.commit(errorMessage)) {
        // A failed commit gives "path: reason"; a failed open passes on the message as SaveFile
        // set it.
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: %2").arg(path, *errorMessage);
        return false;
    }
    return true;
}
