#pragma once

#include <QString>

#include <vector>

// What one run of the data-definition scripts needs: the target's definition
// file, the folder of the scripts and their file names, and whether drop
// commands go before the create commands.
struct DataDefRequest
{
    QString definitionPath;
    QString folder;
    QString tableScript;
    QString viewScript;
    bool dropCommands = false;
    // No busy function and no lines: the scripts are made for the program's
    // own use.
    bool quiet = false;
};

enum class DataDefResult {
    NotStarted, // the definition or the first script could not be opened, or another busy function
                // runs
    Done,
    Stopped, // by the user between the passes; what was written stays
    Failed,  // a template or file error ended the run; the script it was writing is untouched
};

// Writes the create-table script, then the create-view script: one table and
// one view per exchangeable type of the dictionary, one column per exchange
// column, from the definition file's templates, as a busy function of the
// output bar. A type without exchange columns, or whose name or the name of
// one of its columns is too long for the target or holds one of its illegal
// characters, is left out with a line that says why. *errorMessage says why a run did not start or
// failed (empty when another busy function runs).
DataDefResult GenerateDataDefScripts(const DataDefRequest &request, QString *errorMessage);

// The commands of the create-table script a definition file makes, one
// statement each without its end-of-command text; the header comments and the
// script's own opening and closing (its transaction) are left out. Empty with
// *errorMessage when the script cannot be made.
std::vector<QString> TableCommands(const QString &definitionPath, QString *errorMessage);
