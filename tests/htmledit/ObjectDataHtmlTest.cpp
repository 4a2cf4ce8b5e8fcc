// What Insert Object-data and Insert Metadata write into a page: own
// elements around escaped values, list templates repeated per object, with
// a heading or a hierarchy, and the template's faults as messages.
#include "ObjectDataHtml.h"

#include <HtmlDocument.h>

#include "ShippedProject.h"

#include <QTemporaryDir>

namespace {

// Runs the functions that turn project objects into page HTML against small templates and compares
// the exact markup. A test makes its objects, writes a template into the temporary folder,
// describes the job in a TemplateFill and passes it with context() to FillObjectTemplate, which
// reports success and hands back either HTML or a message. Single values, metadata elements,
// hierarchy children and the choice of template files are checked by direct calls. Markup is
// mostly compared as case-sensitive text, so upper and lower case in templates and expectations
// matter.
class ObjectDataHtmlTest : public ShippedProject
{
protected:
    // Opening with WriteOnly truncates, so a second call with the same name replaces the template.
    // The file is closed when the local QFile goes out of scope, which flushes the text before the
    // caller uses the returned path.
    QString writeTemplate(const QString &name, const QString &text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }
    // The context borrows the document from the fixture and must not outlive it. The two folders
    // are just paths here; nothing in this method creates them.
    ObjectDataContext context() const
    {
        ObjectDataContext c;
        c.doc = m_doc.get();
        c.pictureFolder = m_dir.filePath(QStringLiteral("img_gen"));
        c.documentFolder = m_dir.filePath(QStringLiteral("html_gen"));
        return c;
    }
    // GoogleTest builds a new fixture for each test, so the folder starts empty and the templates
    // of one test cannot show up in the listing of another.
    QTemporaryDir m_dir;
};

// The row with the own element is the part to be repeated. The heading before the table and the
// paragraph after it let a test see that the surroundings are kept once. The tags TABLE, TR and TD
// are in capitals, and the tests count "<TR>" in just that form.
const char *const ListTemplate =
    "<html><body><h2>List</h2>\n<TABLE border=\"1\" cellpadding=\"2\">\n"
    "<TR><TD><zun:atr atrtype=\"descname\" href=\"1\"></zun:atr></TD></TR>\n"
    "</TABLE>\n<p>end</p></body></html>";

TEST_F(ObjectDataHtmlTest, ValuesAreWrittenEscapedInEveryKind)
{
    // The name holds all of &, <, > and the double quote, so one value covers each escape. The 1
    // comes out as objtype "POS" and the 7 as extid_num.
    CDictObj *odd = object(1, QStringLiteral("A & B <x> \"q\""), 7);
    const QString escaped = QStringLiteral("A &amp; B &lt;x&gt; &quot;q&quot;");

    const QString value = AttributeValueHtml(context(), odd, QStringLiteral("descname"), 0);
    EXPECT_TRUE(value.startsWith(
        QStringLiteral("<zun:atr atrtype=\"descname\" objtype=\"POS\" extid_num=\"7\">")))
        << qPrintable(value);
    EXPECT_TRUE(value.contains(escaped)) << qPrintable(value);
    EXPECT_FALSE(value.contains(QLatin1String("<x>")));
    EXPECT_TRUE(value.endsWith(QLatin1String("</zun:atr>")));

    // The same object goes through a list template as well, since filling a template must escape
    // just as writing a single value does.
    TemplateFill fill;
    fill.templatePath = writeTemplate(QStringLiteral("l_obj.htm"), QLatin1String(ListTemplate));
    fill.list = true;
    fill.objects = {odd};
    QString html;
    QString message;
    ASSERT_TRUE(FillObjectTemplate(context(), fill, &html, &message)) << qPrintable(message);
    EXPECT_TRUE(html.contains(escaped)) << qPrintable(html);
    EXPECT_FALSE(html.contains(QLatin1String("<x>")));
}

TEST_F(ObjectDataHtmlTest, AnObjectTemplateGivesItsWholeBodyFilled)
{
    CDictObj *anna = object(1, QStringLiteral("Anna"), 7);
    TemplateFill fill;
    // The placeholder in the title lies outside the body and must leave no trace in the result,
    // which is the inside of the body without the body tag.
    fill.templatePath = writeTemplate(
        QStringLiteral("d_obj.htm"),
        QStringLiteral(
            "<html><head><title><zun:atr atrtype=\"descname\"></zun:atr></title>"
            "</head><body><h1><zun:atr atrtype=\"descname\"></zun:atr></h1>"
            "<p><zun:atr atrtype=\"fixedtext\"><b>note</b></zun:atr></p></body></html>"));
    fill.objects = {anna};
    QString html;
    QString message;
    ASSERT_TRUE(FillObjectTemplate(context(), fill, &html, &message)) << qPrintable(message);
    // Both elements gain the object's type and number. The fixed text keeps its wording but loses
    // the bold markup: "<b>note</b>" comes back as "note".
    EXPECT_EQ(html, QStringLiteral("<h1><zun:atr atrtype=\"descname\" objtype=\"POS\" "
                                   "extid_num=\"7\">Anna</zun:atr></h1><p><zun:atr "
                                   "atrtype=\"fixedtext\" objtype=\"POS\" extid_num=\"7\">note"
                                   "</zun:atr></p>"));
}

TEST_F(ObjectDataHtmlTest, MetadataAndAttributeElementsCarryTheirLinkKind)
{
    // Metadata belongs to no object, so objtype and extid_num are absent. Link kind 0 writes no
    // href at all; any other kind tested here appears as its number.
    EXPECT_EQ(MetadataHtml(QStringLiteral("fixedtext"), 0),
              QStringLiteral("<zun:atr atrtype=\"fixedtext\">Fixed text</zun:atr>"));
    EXPECT_EQ(MetadataHtml(QStringLiteral("descname"), 1),
              QStringLiteral("<zun:atr atrtype=\"descname\" href=\"1\"></zun:atr>"));
    CDictObj *anna = object(1, QStringLiteral("Anna"), 7);
    const QString fixed = AttributeValueHtml(context(), anna, QStringLiteral("fixedtext"), 0);
    EXPECT_EQ(fixed, QStringLiteral("<zun:atr atrtype=\"fixedtext\" objtype=\"POS\" "
                                    "extid_num=\"7\">Fixed text</zun:atr>"));
    const QString linked = AttributeValueHtml(context(), anna, QStringLiteral("descname"), 2);
    EXPECT_TRUE(linked.contains(QLatin1String(" href=\"2\""))) << qPrintable(linked);
}

TEST_F(ObjectDataHtmlTest, AListRepeatsTheRowPerObjectWithACaptionOnce)
{
    CDictObj *anna = object(1, QStringLiteral("Anna"), 7);
    CDictObj *bert = object(1, QStringLiteral("Bert"), 8);
    TemplateFill fill;
    fill.templatePath = writeTemplate(QStringLiteral("l_pos.htm"), QLatin1String(ListTemplate));
    fill.list = true;
    fill.heading = true;
    fill.objects = {anna, bert};
    QString html;
    QString message;
    ASSERT_TRUE(FillObjectTemplate(context(), fill, &html, &message)) << qPrintable(message);
    EXPECT_EQ(html.count(QLatin1String("<CAPTION>YourOwnHeading</CAPTION>")), 1)
        << qPrintable(html);
    // Two objects give two rows in total: the template's own row is replaced by the copies, not
    // kept beside them.
    EXPECT_EQ(html.count(QLatin1String("<TR>")), 2);
    EXPECT_LT(html.indexOf(QLatin1String("Anna")), html.indexOf(QLatin1String("Bert")));
    EXPECT_TRUE(html.startsWith(QLatin1String("<h2>List</h2>")));
    EXPECT_TRUE(html.trimmed().endsWith(QLatin1String("<p>end</p>")));

    // A template with its own caption gets none.
    fill.templatePath =
        writeTemplate(QStringLiteral("l_cap.htm"),
                      QString::fromLatin1(ListTemplate)
                          .replace(QLatin1String("cellpadding=\"2\">"),
                                   QLatin1String("cellpadding=\"2\"><CAPTION>Mine</CAPTION>")));
    // The same html variable is passed again, so this also shows that a successful fill replaces
    // the earlier result; appended output would still contain the first run's heading.
    ASSERT_TRUE(FillObjectTemplate(context(), fill, &html, &message)) << qPrintable(message);
    EXPECT_FALSE(html.contains(QLatin1String("YourOwnHeading")));
}

TEST_F(ObjectDataHtmlTest, AHierarchyNestsChildrenAndStopsAtACycle)
{
    CDictObj *top = object(2, QStringLiteral("Top"), 1);
    CDictObj *child = object(2, QStringLiteral("Child \"1\""), 2);
    relation(7, top, child);
    relation(7, child, top); // the child's child is its own parent
    // Top is also the target of the second relation, yet only Child is listed: children are
    // followed in one direction.
    EXPECT_EQ(HierarchyChildren(top), (QList<const CDictObj *>{child}));

    TemplateFill fill;
    fill.templatePath = writeTemplate(QStringLiteral("l_act.htm"), QLatin1String(ListTemplate));
    fill.list = true;
    fill.hierarchy = true;
    fill.objects = {top};
    QString html;
    QString message;
    ASSERT_TRUE(FillObjectTemplate(context(), fill, &html, &message)) << qPrintable(message);
    // Top, Child below it, Top again below Child without going further.
    EXPECT_EQ(html.count(QLatin1String("<TR>")), 3) << qPrintable(html);
    // Three rows and two nested blocks: Child sits in the first, the repeated Top in the second,
    // and the outermost Top in none.
    EXPECT_EQ(html.count(QLatin1String("<DIV class=initHide>")), 2);
    EXPECT_EQ(html.count(QLatin1String("</DIV>")), 2);
    // The ids in the handlers are script strings, safe in the attribute.
    EXPECT_TRUE(html.contains(QLatin1String("top.ExpandOnClick(this, 'ACT"))) << qPrintable(html);
    // Parsing the result back shows the handlers as a reader of the page gets them. A bare double
    // quote inside one would end the attribute early, and the check for its closing characters
    // would fail.
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        (QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>")).toUtf8());
    ASSERT_NE(page, nullptr);
    int expanders = 0;
    for (const HtmlElement &img : page->tags(QStringLiteral("img"))) {
        const QString onclick = img.attribute(QStringLiteral("onclick"));
        if (onclick.isEmpty())
            continue;
        ++expanders;
        EXPECT_TRUE(onclick.startsWith(QLatin1String("javascript:top.ExpandOnClick(this, '")))
            << qPrintable(onclick);
        EXPECT_TRUE(onclick.endsWith(QLatin1String("');"))) << qPrintable(onclick);
    }
    EXPECT_EQ(expanders, 3); // every row of an object with children, expanded or not
}

TEST_F(ObjectDataHtmlTest, TemplateFaultsAreReportedWithTheirFile)
{
    CDictObj *anna = object(1, QStringLiteral("Anna"), 7);
    struct Case
    {
        const char *text;
        bool hierarchy;
        const char *message;
    };
    // Each template gets one step further than the one before: no body, no own element, no row
    // around it, and last a row with only a TH, which is refused when a hierarchy is asked for.
    const Case cases[] = {
        {"<html><head></head></html>", false, "Could not determine HTML-Body in template"},
        {"<html><body><table><tr><td>x</td></tr></table></body></html>", false,
         "Could not determine tag \"zun:atr\" in template"},
        {"<html><body><p><zun:atr atrtype=\"descname\"></zun:atr></p></body></html>", false,
         "Could not determine tag \"TR\" before tag \"zun:atr\" in template"},
        {"<html><body><table><TR><TH><zun:atr atrtype=\"descname\"></zun:atr></TH></TR>"
         "</table></body></html>",
         true, "Missing tag \"TD\" after tag \"TR\" in template"},
    };
    for (const Case &c : cases) {
        TemplateFill fill;
        fill.templatePath = writeTemplate(QStringLiteral("l_bad.htm"), QLatin1String(c.text));
        fill.list = true;
        fill.hierarchy = c.hierarchy;
        fill.objects = {anna};
        // The preset text proves that a failed fill leaves the caller's HTML as it was.
        QString html = QStringLiteral("untouched");
        QString message;
        EXPECT_FALSE(FillObjectTemplate(context(), fill, &html, &message)) << c.text;
        EXPECT_EQ(message.toStdString(),
                  std::string(c.message) + " (File: " + fill.templatePath.toStdString() + ")");
        EXPECT_EQ(html, QStringLiteral("untouched"));
    }
    // A template that never ends is refused at the templates' limit.
    TemplateFill fill;
    fill.templatePath = m_dir.filePath(QStringLiteral("l_endless.htm"));
    // The link leads to a device that delivers zero bytes without end, so only a limit on what is
    // read can stop the fill. This needs a Unix-like system.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), fill.templatePath));
    fill.objects = {anna};
    QString html;
    QString message;
    EXPECT_FALSE(FillObjectTemplate(context(), fill, &html, &message));
    EXPECT_EQ(message, QStringLiteral("it is larger than 64 MB.(File: %1)").arg(fill.templatePath));
}

TEST_F(ObjectDataHtmlTest, TemplatesAreOfferedByTheirTypeCode)
{
    for (const char *name :
         {"d_obj.htm", "d_dia.htm", "d_POS_x.htm", "d_ACT.htm", "l_obj.htm", "d_o.htm"})
        writeTemplate(QLatin1String(name), QStringLiteral("<html><body></body></html>"));
    // Type POS gets the general template and its own; d_ACT.htm belongs to another type and
    // d_o.htm fits no pattern. The expected order is not byte order, in which "P" would come
    // before "o".
    EXPECT_EQ(ObjectTemplateFiles(m_dir.path(), QStringLiteral("d"), false, QStringLiteral("POS")),
              (QStringList{QStringLiteral("d_obj.htm"), QStringLiteral("d_POS_x.htm")}));
    // With the flag set d_dia.htm joins the list, and an empty type code brings in no type's own
    // templates.
    EXPECT_EQ(ObjectTemplateFiles(m_dir.path(), QStringLiteral("d"), true, QString()),
              (QStringList{QStringLiteral("d_dia.htm"), QStringLiteral("d_obj.htm")}));
    EXPECT_EQ(ObjectTemplateFiles(m_dir.path(), QStringLiteral("l"), false, QString()),
              (QStringList{QStringLiteral("l_obj.htm")}));
}

} // namespace
