#pragma once

#include <QString>

// Where the tests find the build's program folders and their own fixtures.
namespace TestPaths {
inline QString binDir()
{
    return QStringLiteral(KALV_BIN_DIR);
}
inline QString homeDir()
{
    return QStringLiteral(KALV_HOME_DIR);
}
inline QString dataDir()
{
    return QStringLiteral(KALV_TEST_DATA_DIR);
}
inline QString data(const QString &name)
{
    return dataDir() + QLatin1Char('/') + name;
}
inline QString sourceDir()
{
    return QStringLiteral(KALV_SOURCE_DIR);
}
} // namespace TestPaths
