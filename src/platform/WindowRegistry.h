#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

// Numbers for windows, so that other programs can name one: the handle of a
// window is its number here. A window keeps its number while it lives; a
// number is never given twice, so a stale one finds nothing.
class WindowRegistry
{
public:
    // The window's number (given on first ask); 0 for none.
    int idOf(QWidget *window);
    // The living window of that number, or null.
    QWidget *find(int id) const;

private:
    int m_lastId = 0;
    QHash<int, QPointer<QWidget>> m_windows;
};
