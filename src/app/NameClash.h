#pragma once

#include <QStringList>

// Names shown side by side (window titles, the lists of open projects) where
// two items may bear the same one, as two copies of a project in different
// folders do: a name that another item bears too is followed by the folder of
// its item's file, " (<folder>)", so that the user can tell them apart. The
// answer has one label per name, in order; files[i] is the file of names[i].
QStringList LabelsTellingClashesApart(const QStringList &names, const QStringList &files);
