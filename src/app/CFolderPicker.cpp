/*
 * Runs the folder prompt from a checked starting folder and accepts the answer only if it passes
 * the root check.
 */
#include "CFolderPicker.h"

#include <Prompt.h>

#include <QDir>
#include <QFileInfo>

namespace {
bool isBelow(const QString &path, const QString &root)
{
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString r = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // The added slash keeps /a/bc from passing as below /a/b; a root of / already ends in one.
    return p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}
} // namespace

QString CFolderPicker::effectiveTitle() const
{
    return m_title.isEmpty() ? QStringLiteral("Open") : m_title;
}

bool CFolderPicker::Browse()
{
    QString start = m_root;
    if (!m_preselected.isEmpty() && QFileInfo(m_preselected).isDir()
        && (m_root.isEmpty() || isBelow(m_preselected, m_root)))
        start = m_preselected;
    const QString answer = Prompt::current().folderName(effectiveTitle(), start);
    if (answer.isEmpty())
        return false;
    if (!m_root.isEmpty() && !isBelow(answer, m_root))
        return false;
    // Set only on success, so a cancelled or refused call leaves the earlier choice in place.
    m_chosen = QDir::cleanPath(answer);
    return true;
}
