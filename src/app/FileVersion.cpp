/*
 * Answers whether a library version reaches a wanted one. The file test follows links to the real
 * name, cuts out what comes after ".so." and leaves the parsing and comparing to the text test.
 */
#include "FileVersion.h"

#include <QFileInfo>
#include <QRegularExpression>

bool IsVersionTextAtLeast(const QString &versionText, int a, int b, int c, int d, QString *version)
{
    if (version)
        version->clear();
    // Anchored at the start only, so what follows the numbers is ignored: "6.4.2-x" reads as
    // 6,4,2,0.
    static const QRegularExpression form(
        QStringLiteral("^(\\d+)(?:[.,](\\d+))?(?:[.,](\\d+))?(?:[.,](\\d+))?"));
    const QRegularExpressionMatch m = form.match(versionText);
    if (!m.hasMatch())
        return false;
    int have[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = m.captured(i + 1).toInt(&ok);
        // A missing field, or a number too large for int, counts as 0.
        have[i] = ok ? v : 0;
    }
    if (version)
        *version =
            QStringLiteral("%1,%2,%3,%4").arg(have[0]).arg(have[1]).arg(have[2]).arg(have[3]);
    const int want[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        // The first differing field decides: 6,4,2,0 fails against 6,5,0,0 at the second.
        if (have[i] != want[i])
            return have[i] > want[i];
    }
    return true;
}

bool IsFileVersionAtLeast(const QString &file, int a, int b, int c, int d, QString *version)
{
    if (version)
        version->clear();
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty())
        return false;
    const QString name = QFileInfo(real).fileName();
    const qsizetype at = name.lastIndexOf(QLatin1String(".so."));
    if (at < 0)
        return false;
    return IsVersionTextAtLeast(name.mid(at + 4), a, b, c, d, version);
}
