#include "HtmlClipboard.h"

#include "DocumentReferences.h"

#include <HtmlDocument.h>

#include <HtmlEscape.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

struct Held
{
    QByteArray token; // the mark of the copy on the clipboard; empty: none
    HtmlFragment fragment;
};

Held &held()
{
    static Held state;
    return state;
}

QString textOf(const QString &html)
{
    const std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        QByteArrayLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + html.toUtf8()
        + QByteArrayLiteral("</body></html>"));
    return doc && !doc->body().isNull() ? doc->body().innerText() : QString();
}

// The fragment of a clipboard HTML text: between its markers when it has
// them (a start without its end, or an end before the start, gives nothing).
QString fragmentOf(const QString &html)
{
    static const QLatin1String start("<!--StartFragment-->");
    static const QLatin1String end("<!--EndFragment-->");
    const qsizetype from = html.indexOf(start, 0, Qt::CaseInsensitive);
    if (from < 0)
        return html;
    const qsizetype begin = from + start.size();
    const qsizetype to = html.indexOf(end, begin, Qt::CaseInsensitive);
    return to < 0 ? QString() : html.mid(begin, to - begin);
}

// The fragment's HTML as other programs take it: they do not know the page
// it comes from, so its plain references are written absolute.
QString forOtherPrograms(const HtmlFragment &fragment)
{
    if (!fragment.fromPage())
        return fragment.html;
    const std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        QByteArrayLiteral("<html><head><meta charset=\"utf-8\"></head><body>")
        + fragment.html.toUtf8() + QByteArrayLiteral("</body></html>"));
    if (!doc || doc->body().isNull())
        return fragment.html;
    if (AbsoluteFileReferences(doc->body().children(), fragment.folder) == 0)
        return fragment.html;
    return doc->body().innerHtml();
}

} // namespace

namespace HtmlClipboard {

QString copyMimeType()
{
    return QStringLiteral("application/x-kalvenorium-html-copy");
}

void copy(const HtmlFragment &fragment)
{
    static quint64 copies = 0;
    Held &state = held();
    state.token =
        QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(++copies);
    state.fragment = fragment;
    auto *data = new QMimeData;
    // The page-relative references stay in the program's own copy, which
    // the token names.
    data->setHtml(forOtherPrograms(fragment));
    data->setText(textOf(fragment.html));
    data->setData(copyMimeType(), state.token);
    QGuiApplication::clipboard()->setMimeData(data);
}

HtmlFragment pasteable(const QMimeData *data)
{
    if (!data)
        return {};
    const Held &state = held();
    if (!state.token.isEmpty() && data->data(copyMimeType()) == state.token)
        return state.fragment;
    HtmlFragment fragment;
    if (data->hasHtml())
        fragment.html = fragmentOf(data->html());
    if (fragment.isEmpty())
        return plainText(data);
    return fragment;
}

HtmlFragment plainText(const QMimeData *data)
{
    HtmlFragment fragment;
    if (!data || !data->hasText())
        return fragment;
    QString text = HtmlEscape(data->text());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    fragment.html = text;
    return fragment;
}

void clear()
{
    held() = Held();
}

} // namespace HtmlClipboard
