#include "MsgText.h"

QString FormatMsgText(const QString &catalogueText, const QStringList &params)
{
    QString text = catalogueText;
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (params.isEmpty())
        return text;

    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar d = text.at(i + 1);
        if (d == QLatin1Char('s')) {
            if (next < params.size())
                out += params.at(next);
            ++next;
        } else {
            out += c;
            out += d;
        }
        ++i;
    }
    return out;
}
