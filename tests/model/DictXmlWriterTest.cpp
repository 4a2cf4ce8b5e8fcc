/*
 * Builds a small type dictionary with awkward texts and compares the XML made from it with the
 * exact text expected. One object type carries attributes that differ in data type, flag and kind
 * of default, so the result shows which of them become options, which become user attributes and
 * which are left out. The same dictionary is then written to a file, and xmllint parses that file
 * as a second, independent check.
 */
#include "DictXmlWriter.h"
#include "TestClasses.h"

#include "TypeDictTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TypeDictTest;

namespace {

class DictXmlWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
    }
    TypeDictionary &dict() { return TypeDictionary::current(); }
    // As a member it installs the empty dictionary before SetUp runs and keeps it until the test
    // object is destroyed.
    TypeDictionaryScope m_scope{std::make_unique<TypeDictionary>()};
};

TEST_F(DictXmlWriterTest, OptionsAndUserAttributesAreEscapedAndWellFormed)
{
    CDictObjType *type = addType<CDictObjType>(dict(), 1, QStringLiteral("AB"));
    // Replaces the AB given above, so that the objecttype elements need escaping too.
    type->m_code = QStringLiteral("A&B<C");
    CAtrType *text = addAtr(dict(), 1001, QStringLiteral("NOTE"), CAtrType::DtString);
    text->m_rowHead = QStringLiteral("Note <\"quoted\"> & 'more'");
    CAtrType *property = addAtr(dict(), 1002, QStringLiteral("PROP"), CAtrType::DtNumber,
                                CAtrType::FlagTypeProperty);
    CAtrType *pointer = addAtr(dict(), 1003, QStringLiteral("REF"), CAtrType::DtPointer);
    CAtrType *kind5 = addAtr(dict(), 1004, QStringLiteral("FIVE"), CAtrType::DtString);
    CAtrType *none = addAtr(dict(), 1005, QStringLiteral("NONE"), CAtrType::DtString);
    CAtrType *userAtr =
        addAtr(dict(), 5001, QStringLiteral("MY_X"), CAtrType::DtString, CAtrType::FlagUserDefined);
    // XML 1.0 does not allow the character U+0001, not even as a reference, so U+FFFD is expected
    // in its place; the accented letter stays as it is.
    userAtr->m_rowHead = QStringLiteral("Mine & <yours> \u00e9\u0001");
    userAtr->m_length = 80;
    for (CAtrType *atr : {text, property, pointer, kind5, none, userAtr})
        type->appendAtrType(atr);
    // The last argument is the kind of default. Kind 1 on NOTE comes out as DEFAULT and kind 2 on
    // PROP as PROPERTY. The pointer REF, FIVE with kind 5 and NONE without a default give no
    // option. MY_X has kind 1 as well, but appears under userattributes alone, without its value.
    setDefault(type, text, Variant::fromString(QStringLiteral("1 < 2 & 3")), 1);
    setDefault(type, property, Variant::fromLong(7), 2);
    setDefault(type, pointer, Variant::fromLong(9), 1);
    setDefault(type, kind5, Variant::fromString(QStringLiteral("hidden")), 5);
    setDefault(type, userAtr, Variant::fromString(QStringLiteral("user")), 1);
    addType<CDictObjType>(dict(), 2, QStringLiteral("NO")); // no options, no user attributes

    const QString xml = QString::fromUtf8(DictXmlWriter::toXml(dict()));
    // The whole text is compared, so line breaks and the order of elements count as well.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<zun type=\"objusr\" version=\"3.5.0.0\">\n"
        "<options>\n"
        "<option><objecttype>A&amp;B&lt;C</objecttype><atrcode>NOTE</atrcode>"
        "<atrname>Note &lt;&quot;quoted&quot;&gt; &amp; &#39;more&#39;</atrname>"
        "<type>DEFAULT</type><atrval>1 &lt; 2 &amp; 3</atrval></option>\n"
        "<option><objecttype>A&amp;B&lt;C</objecttype><atrcode>PROP</atrcode>"
        "<atrname>Name of PROP</atrname><type>PROPERTY</type><atrval>7</atrval></option>\n"
        "</options>\n"
        "<userattributes>\n"
        "<object><objecttype>A&amp;B&lt;C</objecttype><attributes>\n"
        "<attribute><atrcode>MY_X</atrcode><atrname>Mine &amp; &lt;yours&gt; \u00e9\ufffd</atrname>"
        "<length>80</length></attribute>\n"
        "</attributes></object>\n"
        "</userattributes>\n"
        "</zun>\n");
    EXPECT_EQ(xml, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ObjUsr.xml"));
    QString error;
    ASSERT_TRUE(DictXmlWriter::writeFile(path, dict(), &error)) << error.toStdString();
    QProcess lint;
    // With --noout xmllint parses the file without printing it, and its exit code is 0 only if the
    // file is well-formed.
    lint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
    // This is also false if the program could not be started, so the test stops here before it
    // reads an exit code.
    ASSERT_TRUE(lint.waitForFinished(20000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

} // namespace
