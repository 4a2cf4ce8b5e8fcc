#include "MsgText.h"

QString FormatMsgText(const QString &catalogueText, const QStringList &params)
{
    QString text;
    FormatMsgText(catalogueText, params, text);
    return text;
}

void FormatMsgText(const QString &catalogueText, const QStringList &params, QString &out)
{
    QString text = catalogueText;
    if (text.contains(QLatin1String("\\n")))
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (params.isEmpty()) {
        out = text;
        return;
    }

    // The text between markers goes over in runs: an analysis formats
    // thousands of findings, and a character at a time showed in its time.
    const QStringView view(text);
    out.resize(0);
    out.reserve(text.size() + 16 * params.size());
    qsizetype next = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = view.indexOf(QLatin1Char('%'), from);
        if (at < 0 || at + 1 >= view.size()) {
            out += view.mid(from);
            return;
        }
        out += view.mid(from, at - from);
        const QChar marker = view.at(at + 1);
        if (marker == QLatin1Char('s')) {
            if (next < params.size())
                out += params.at(next);
            ++next;
        } else {
            out += view.mid(at, 2);
        }
        from = at + 2;
    }
}
