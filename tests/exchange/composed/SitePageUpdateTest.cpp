// A page of the demo's site kept bound to a diagram: its picture element is
// regenerated with a picture file written into the site's picture folder,
// and the picture's source is relative to the page's own folder.
#include "ExchangeTestSupport.h"

#include <HtmlDocument.h>
#include <HtmlDocumentUpdate.h>

#include <CDiagObj.h>
#include <ObjLookups.h>

#include <QFileInfo>

namespace {
class SitePageUpdateTest : public ExchangeTestBase
{
};

TEST_F(SitePageUpdateTest, ADiagramPictureIsWrittenAndPointedAtFromThePage)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr);
    CDiagObj *diagram = nullptr;
    CDictObj *site = nullptr;
    for (const auto &obj : demo->GetObjList()) {
        if (auto *d = dynamic_cast<CDiagObj *>(obj.get()); d && !diagram && !d->symbols().empty())
            diagram = d;
        if (obj->typeId() == 142 && !site)
            site = dynamic_cast<CDictObj *>(obj.get());
    }
    ASSERT_NE(diagram, nullptr);
    ASSERT_NE(site, nullptr) << "the demo has a site";
    // The site's folder in the test's own folder, not yet made.
    const QString siteFolder = QDir(folder()).filePath(QStringLiteral("site"));
    set(demo, site, 1106, Variant::fromString(siteFolder));
    const QString pageFolder = siteFolder + QStringLiteral("/pages/orders");
    const QString tag = QStringLiteral("<zun:atr atrtype=\"dg_image\" objtype=\"%1\" extid_num=\"%2\"></zun:atr>")
                            .arg(diagram->type()->m_codeShort)
                            .arg(diagram->m_number);
    std::unique_ptr<HtmlDocument> page =
        HtmlDocument::fromBytes((QStringLiteral("<html><body><p>") + tag + QStringLiteral("</p></body></html>")).toUtf8());
    ASSERT_NE(page, nullptr);
    QString error;
    ASSERT_TRUE(UpdateDocumentTags(demo, *page, pageFolder, site, &error)) << qPrintable(error);

    const QString pictureName = QStringLiteral("ZUN_") + MakeHtmlFileName(diagram, 1, nullptr, true, true);
    HtmlElement img;
    for (const HtmlElement &candidate : page->tags(QStringLiteral("IMG"))) {
        if (candidate.attribute(QStringLiteral("name")) == pictureName)
            img = candidate;
    }
    ASSERT_FALSE(img.isNull()) << page->toBytes().constData();
    const QString src = img.attribute(QStringLiteral("src"));
    EXPECT_TRUE(src.startsWith(QStringLiteral("../../img_gen/"))) << qPrintable(src);
    EXPECT_TRUE(QFileInfo::exists(QDir::cleanPath(QDir(pageFolder).filePath(src)))) << qPrintable(src);
    EXPECT_EQ(page->tags(QStringLiteral("atr")).size(), 1); // still bound to the diagram

    // The picture is not older than the diagram: a second update leaves the page as it is.
    const QByteArray once = page->toBytes();
    ASSERT_TRUE(UpdateDocumentTags(demo, *page, pageFolder, site, &error));
    EXPECT_EQ(page->toBytes(), once);
}
} // namespace
