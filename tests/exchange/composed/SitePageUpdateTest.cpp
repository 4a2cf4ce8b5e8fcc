// A page of the demo's site kept bound to a diagram: its picture element is
// regenerated with a picture file written into the site's picture folder,
// and the picture's source is relative to the page's own folder.
#include "ExchangeTestSupport.h"

#include <HtmlDocument.h>
#include <HtmlDocumentUpdate.h>
#include <HtmlModelLookup.h>
#include <ImageMapAreas.h>
#include <ObjectXml.h>

#include <CDiagObj.h>
#include <ObjLookups.h>

#include <PathUtil.h>

#include <OleDate.h>

#include <QFileInfo>

namespace {
class SitePageUpdateTest : public ExchangeTestBase
{
protected:
    static CDiagObj *firstDrawnDiagram(const CProjDoc *doc)
    {
        for (const auto &obj : doc->GetObjList()) {
            if (auto *d = dynamic_cast<CDiagObj *>(obj.get()); d && !d->symbols().empty())
                return d;
        }
        return nullptr;
    }
    static CObj *firstOfType(const CProjDoc *doc, int32_t typeId)
    {
        for (const auto &obj : doc->GetObjList()) {
            if (obj->typeId() == typeId)
                return obj.get();
        }
        return nullptr;
    }
    // The demo open, with its first drawn diagram and its site, whose folder
    // is "site" in the test's own folder (not yet made).
    void openDemoSite()
    {
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr);
        m_diagram = firstDrawnDiagram(m_demo);
        m_site = dynamic_cast<CDictObj *>(firstOfType(m_demo, 142));
        ASSERT_NE(m_diagram, nullptr);
        ASSERT_NE(m_site, nullptr) << "the demo has a site";
        m_siteFolder = QDir(folder()).filePath(QStringLiteral("site"));
        set(m_demo, m_site, 1106, Variant::fromString(m_siteFolder));
    }

    CProjDoc *m_demo = nullptr;
    CDiagObj *m_diagram = nullptr;
    CDictObj *m_site = nullptr;
    QString m_siteFolder;
};

TEST_F(SitePageUpdateTest, ADiagramPictureIsWrittenAndPointedAtFromThePage)
{
    ASSERT_NO_FATAL_FAILURE(openDemoSite());
    CProjDoc *demo = m_demo;
    CDiagObj *diagram = m_diagram;
    CDictObj *site = m_site;
    const QString &siteFolder = m_siteFolder;
    const QString pageFolder = siteFolder + QStringLiteral("/pages/orders");
    const QString tag =
        QStringLiteral("<zun:atr atrtype=\"dg_image\" objtype=\"%1\" extid_num=\"%2\"></zun:atr>")
            .arg(diagram->type()->m_codeShort)
            .arg(diagram->m_number);
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        (QStringLiteral("<html><body><p>") + tag + QStringLiteral("</p></body></html>")).toUtf8());
    ASSERT_NE(page, nullptr);
    QString error;
    ASSERT_TRUE(UpdateDocumentTags(demo, *page, pageFolder, site, &error)) << qPrintable(error);

    const QString pictureName =
        QStringLiteral("ZUN_") + MakeHtmlFileName(diagram, 1, nullptr, true, true);
    HtmlElement img;
    for (const HtmlElement &candidate : page->tags(QStringLiteral("IMG"))) {
        if (candidate.attribute(QStringLiteral("name")) == pictureName)
            img = candidate;
    }
    ASSERT_FALSE(img.isNull()) << page->toBytes().constData();
    const QString src = img.attribute(QStringLiteral("src"));
    EXPECT_TRUE(src.startsWith(QStringLiteral("../../img_gen/"))) << qPrintable(src);
    EXPECT_TRUE(QFileInfo::exists(QDir::cleanPath(QDir(pageFolder).filePath(src))))
        << qPrintable(src);
    EXPECT_EQ(page->tags(QStringLiteral("atr")).size(), 1); // still bound to the diagram

    // The picture is not older than the diagram: a second update leaves the page as it is.
    const QByteArray once = page->toBytes();
    ASSERT_TRUE(UpdateDocumentTags(demo, *page, pageFolder, site, &error));
    EXPECT_EQ(page->toBytes(), once);
}

// Another picture of the same name elsewhere in the page (a copy the user
// made, here before the element) keeps its own source: only the picture of
// the element being renewed is pointed at the new file.
TEST_F(SitePageUpdateTest, OnlyTheRenewedElementsPicturePointsAtTheNewFile)
{
    ASSERT_NO_FATAL_FAILURE(openDemoSite());
    CProjDoc *demo = m_demo;
    CDiagObj *diagram = m_diagram;
    const QString pageFolder = m_siteFolder + QStringLiteral("/pages/orders");
    const QString name = QStringLiteral("ZUN_") + MakeHtmlFileName(diagram, 1, nullptr, true, true);
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        QStringLiteral("<html><body><p><img name=\"%1\" src=\"copy/old.gif\"></p><p><zun:atr "
                       "atrtype=\"dg_image\" objtype=\"%2\" extid_num=\"%3\"></zun:atr></p>"
                       "</body></html>")
            .arg(name, diagram->type()->m_codeShort)
            .arg(diagram->m_number)
            .toUtf8());
    ASSERT_NE(page, nullptr);
    QString error;
    ASSERT_TRUE(UpdateDocumentTags(demo, *page, pageFolder, m_site, &error)) << qPrintable(error);

    const QList<HtmlElement> pictures = page->tags(QStringLiteral("img"));
    ASSERT_EQ(pictures.size(), 2) << page->toBytes().constData();
    EXPECT_EQ(pictures[0].attribute(QStringLiteral("src")), QStringLiteral("copy/old.gif"));
    EXPECT_FALSE(GetParentElWithTag(pictures[1], QStringLiteral("atr")).isNull());
    EXPECT_EQ(pictures[1].attribute(QStringLiteral("src")),
              QStringLiteral("../../img_gen/") + name.mid(4) + QStringLiteral(".gif"));
}

TEST_F(SitePageUpdateTest, ABarePictureIsWrappedAndBoundToItsDiagram)
{
    ASSERT_NO_FATAL_FAILURE(openDemoSite());
    CProjDoc *demo = m_demo;
    CDiagObj *diagram = m_diagram;
    CDictObj *site = m_site;
    const QString name = QStringLiteral("ZUN_") + MakeHtmlFileName(diagram, 1, nullptr, true, true);
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        (QStringLiteral("<html><body><p><img name=\"%1\" src=\"old.gif\"><img "
                        "src=\"plain.gif\"><map name=\"%1_MAP\"><area href=\"old.htm\"></map></p>"
                        "</body></html>")
             .arg(name))
            .toUtf8());
    ASSERT_NE(page, nullptr);
    const QString pageFolder = GetSiteGenFolder(demo, site, 1);
    QString error;
    EXPECT_FALSE(UpdateDiagramPicture(demo, *page, page->tags(QStringLiteral("img")).value(1),
                                      pageFolder, site, &error));
    EXPECT_EQ(error, QStringLiteral("Requested Object has no name!"));
    EXPECT_EQ(page->undoUnitCount(), 0);

    ASSERT_TRUE(UpdateDiagramPicture(demo, *page, page->tags(QStringLiteral("img")).value(0),
                                     pageFolder, site, &error))
        << qPrintable(error);
    const QList<HtmlElement> own = page->tags(QStringLiteral("atr"));
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].attribute(QStringLiteral("atrtype")), QStringLiteral("dg_image"));
    const QList<HtmlElement> pictures = page->tags(QStringLiteral("img"));
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].attribute(QStringLiteral("src")),
              QStringLiteral("../img_gen/") + name.mid(4) + QStringLiteral(".gif"));
    // The map came with it, and the bare picture's old map is gone: one map
    // keeps the name.
    const QList<HtmlElement> maps = page->tags(QStringLiteral("map"));
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps[0].attribute(QStringLiteral("name")), name + QStringLiteral("_MAP"));
    EXPECT_FALSE(GetParentElWithTag(maps[0], QStringLiteral("atr")).isNull());
    EXPECT_EQ(page->undoUnitCount(), 1);
}
// What the user set on a bound picture (its shown size, with the map scaled
// to it, and its alternative text) outlives the update: the page stays as it
// is while the model gives nothing new, and keeps it when the picture is
// written anew.
TEST_F(SitePageUpdateTest, WhatTheUserSetOnABoundPictureOutlivesTheUpdate)
{
    ASSERT_NO_FATAL_FAILURE(openDemoSite());
    const QString pageFolder = m_siteFolder + QStringLiteral("/html_gen");
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        QStringLiteral("<html><body><p><zun:atr atrtype=\"dg_image\" objtype=\"%1\" "
                       "extid_num=\"%2\"></zun:atr></p></body></html>")
            .arg(m_diagram->type()->m_codeShort)
            .arg(m_diagram->m_number)
            .toUtf8());
    ASSERT_NE(page, nullptr);
    QString error;
    ASSERT_TRUE(UpdateDocumentTags(m_demo, *page, pageFolder, m_site, &error));
    HtmlElement img = page->tags(QStringLiteral("img")).value(0);
    ASSERT_FALSE(img.isNull()) << page->toBytes().constData();
    const int width = img.attribute(QStringLiteral("width")).toInt();
    const int height = img.attribute(QStringLiteral("height")).toInt();
    ASSERT_GT(width, 1);
    ASSERT_GT(height, 1);
    // Half the size, the map alike, and a text, as the palette writes them.
    img.setAttribute(QStringLiteral("width"), QString::number(width / 2));
    img.setAttribute(QStringLiteral("height"), QString::number(height / 2));
    img.setAttribute(QStringLiteral("alt"), QStringLiteral("Organisation chart"));
    ScaleImageMapAreas(page->tags(QStringLiteral("map")).value(0), float(width / 2) / float(width),
                       float(height / 2) / float(height));
    const QByteArray userSet = page->toBytes();
    const int units = page->undoUnitCount();

    ASSERT_TRUE(UpdateDocumentTags(m_demo, *page, pageFolder, m_site, &error));
    EXPECT_EQ(page->toBytes(), userSet);
    EXPECT_EQ(page->undoUnitCount(), units);

    // The diagram changed after its picture: the picture is written anew,
    // at the same size, and the page keeps what the user set.
    set(m_demo, m_diagram, 57, Variant::fromDate(OleDate::now()));
    const QString picture = JoinPath(GetSiteGenFolder(m_demo, m_site, 3),
                                     PageBaseName(m_diagram) + QStringLiteral(".gif"));
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(UpdateDocumentTags(m_demo, *page, pageFolder, m_site, &error));
    EXPECT_GT(QFileInfo(picture).lastModified(), longAgo);
    EXPECT_EQ(page->toBytes(), userSet);
}
} // namespace
