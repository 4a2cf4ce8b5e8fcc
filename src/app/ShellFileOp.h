#pragma once

#include <QString>
#include <QStringList>

// File operations on lists of files and folders, as the desktop's file manager
// does them: folders are copied, moved and deleted with everything below
// them, and a delete moves to the desktop's trash so that it can be undone.
enum class FileOp {
    Move = 1,
    Copy = 2,
    Delete = 3,
    Rename = 4
};

// Move and Copy put every source into the destination folder under its own
// name; a copy into the folder that holds its first source takes a new name
// ("name (copy).ext", "name (copy 2).ext", ...) when the name is taken. A
// target that exists otherwise is replaced only when the user agrees (Prompt);
// declined targets are skipped. Rename gives the first source the destination
// path. Delete moves every source to the trash. False with a message at the
// first failure; what was done before it stays done.
bool ShellFileOp(FileOp op, const QStringList &sources, const QString &destination,
                 QString *errorMessage = nullptr);
