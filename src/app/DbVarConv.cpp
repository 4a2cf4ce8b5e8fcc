/*
 * Turns a database field into a 32-bit number by its type tag; each branch of the switch assigns
 * value, so callers need not initialise it.
 */
#include "DbVarConv.h"

#include "OdbcDatabase.h"
#include "Prompt.h"

void DbVarToLong(const DbVariant &field, int32_t &value)
{
    switch (field.type) {
    case DbVariant::Null:
        value = 0;
        break; // an empty field is no fault
    case DbVariant::Short:
    case DbVariant::Long:
        value = field.number;
        break;
    default:
        Prompt::current().messageBox(
            QStringLiteral("Undefined type for VarToX(long): %1").arg(int(field.type)), MsgBox::Ok,
            0);
        value = 0;
        break;
    }
}
