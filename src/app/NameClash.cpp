/*
 * Labels names for display, adding the absolute folder of the item's file where the list holds the
 * same name more than once.
 */
#include "NameClash.h"

#include <QDir>
#include <QFileInfo>

QStringList LabelsTellingClashesApart(const QStringList &names, const QStringList &files)
{
    QStringList labels;
    labels.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A clashing name whose file is empty or absent from files stays bare.
        QString label = names.at(i);
        // On Linux names that differ in case are different names.
        if (names.count(names.at(i)) > 1 && i < files.size() && !files.at(i).isEmpty())
            label += QStringLiteral(" (")
                     + QDir::toNativeSeparators(QFileInfo(files.at(i)).absolutePath())
                     + QLatin1Char(')');
        labels.append(label);
    }
    return labels;
}
