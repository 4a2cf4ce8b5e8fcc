#pragma once

#include "CProjLogFile.h"

#include <QFileInfo>
#include <QString>

// The whole transactions in the journal at `path`, as a reader finds them; -1
// when there is none or it cannot be read. Its size says nothing: a journal
// is kept longer than what it holds, zeros after its transactions.
inline int transactionsInJournal(const QString &path)
{
    if (!QFileInfo::exists(path))
        return -1;
    CProjLogFile journal;
    return journal.OpenExisting(path) ? int(journal.transactionCount()) : -1;
}
