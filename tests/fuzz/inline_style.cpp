// An element's inline style as a page wrote it (the first line of the
// input, read as the page's reader reads an attribute), then properties set
// and removed on it as the palette's fields do (each later line
// "name:value"; no value removes the property). What is set reads back as
// set, and a change leaves every other declaration as it was, also when the
// written style is read again from the saved page.

#include "FuzzSupport.h"

#include "InlineStyle.h"

#include "HtmlDocument.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

namespace {

[[noreturn]] void styleFault(const char *what, const InlineStyle &style, const QString &property)
{
    std::fprintf(stderr, "fuzz: %s for \"%s\" in style \"%s\"\n", what, qPrintable(property),
                 qPrintable(style.text()));
    std::abort();
}

QStringList propertyNames(const QString &text)
{
    QStringList names;
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        const QString name = piece.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.isEmpty() && piece.contains(QLatin1Char(':')))
            names.append(name);
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = QString::fromUtf8(Fuzz::bytes(data, size)).split(QLatin1Char('\n'));
    // The style as the page's reader hands it over.
    QString attribute = lines.value(0);
    attribute.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p style=\"%1\">text</p>"
                       "</body></html>")
            .arg(attribute)
            .toUtf8());
    if (!page || page->tags(QStringLiteral("p")).isEmpty())
        return 0;
    HtmlElement p = page->tags(QStringLiteral("p")).first();
    InlineStyle style = InlineStyle::of(p);
    for (qsizetype i = 1; i < lines.size() && i < 32; ++i) {
        const QString property = lines[i].section(QLatin1Char(':'), 0, 0).trimmed();
        const QString value = lines[i].section(QLatin1Char(':'), 1);
        if (property.isEmpty())
            continue;
        // The other properties, as the style reads them before the change.
        QList<QPair<QString, QString>> others;
        for (const QString &name : propertyNames(style.text())) {
            if (name.compare(property, Qt::CaseInsensitive) != 0)
                others.append({name, style.value(name)});
        }
        if (value.isEmpty()) {
            style.remove(property);
            if (style.has(property))
                styleFault("a removed property is still there", style, property);
        } else if (style.set(property, value)) {
            if (style.value(property) != value.trimmed())
                styleFault("a property set reads back otherwise", style, property);
            if (InlineStyle(style.text()).value(property) != value.trimmed())
                styleFault("a property set reads back otherwise once written", style, property);
        }
        const InlineStyle reread(style.text());
        for (const auto &[name, was] : std::as_const(others)) {
            if (style.value(name) != was || reread.value(name) != was)
                styleFault("a change of another property changed this one", style, name);
        }
    }
    // Written onto the element and read from the saved page again.
    style.writeTo(p);
    const std::unique_ptr<HtmlDocument> saved = HtmlDocument::fromBytes(page->toBytes());
    const QString savedStyle =
        saved && !saved->tags(QStringLiteral("p")).isEmpty()
            ? InlineStyle::of(saved->tags(QStringLiteral("p")).first()).text()
            : InlineStyle(style.text()).text();
    // A control character the page's own style holds is written as U+FFFD
    // (a form feed as a space), and the reader trims white space: no
    // declaration changes by it.
    const auto significant = [](QString text) {
        text.removeIf([](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0xFFFD; });
        return text.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(';'));
    };
    if (significant(savedStyle) != significant(InlineStyle(style.text()).text()))
        styleFault("the style saved with the page reads back otherwise", style, savedStyle);
    return 0;
}
