/*
 * Turns the difference found for an object into the action that settles it, and turns both into
 * the texts of a row. A status is either New or Old as a whole value or a set of bits for what was
 * modified, and the action mirrors those bits. describe() copies the shown object's texts into the
 * entry, so numberText() and keyText() can answer later without the object.
 */
#include "DiffEntry.h"

#include <CDictObj.h>
#include <CObjType.h>

#include <QStringList>

int32_t DiffEntry::ActionFor(int32_t status, bool viewSource, bool deleteMissing)
{
    if (status == StatusNew)
        return viewSource ? ActionAddView : ActionAddObject;
    if (status == StatusOld)
        return deleteMissing ? ActionDelete : ActionSelect;
    // A modified object can carry several bits, each adding its own action: status 20 (attributes
    // 4, layout 16) gives 32 | 128 = 160.
    int32_t action = ActionNone;
    if (status & StatusAttributes)
        action |= ActionAttributes;
    if (status & StatusRelations)
        action |= ActionRelations;
    if (status & StatusLayout)
        action |= ActionLayout;
    return action;
}

QString DiffEntry::StatusText(int32_t status)
{
    switch (status) {
    case StatusNone:
        return QStringLiteral("No modifications");
    case StatusNew:
        return QStringLiteral("New");
    case StatusOld:
        return QStringLiteral("Old");
    default:
        break;
    }
    QStringList parts;
    if (status & StatusAttributes)
        parts << QStringLiteral("Attributes");
    if (status & StatusRelations)
        parts << QStringLiteral("Relations");
    if (status & StatusLayout)
        parts << QStringLiteral("Layout");
    return parts.isEmpty() ? QString()
                           : QStringLiteral("Modified ") + parts.join(QStringLiteral(", "));
}

QString DiffEntry::ActionText(int32_t action)
{
    // None and Done are compared as whole values and the rest as bits, so the handled mark does
    // not disturb the text: 33 still reads as Modify in Target, while 1 alone gives an empty text.
    if (action == ActionNone)
        return QStringLiteral("No Action");
    if (action == ActionDone)
        return QStringLiteral("Done");
    if (action & (ActionAddObject | ActionAddView))
        return QStringLiteral("Add to Target");
    if (action & ActionDelete)
        return QStringLiteral("Delete from Target");
    if (action & ActionSelect)
        return QStringLiteral("Select in Target");
    if (action & (ActionAttributes | ActionRelations | ActionLayout))
        return QStringLiteral("Modify in Target");
    return QString();
}

QString DiffEntry::numberText() const
{
    return shownExists ? QString::number(extNumber) : QStringLiteral("Unknown");
}

QString DiffEntry::keyText() const
{
    return shownExists ? extText : QStringLiteral("Unknown");
}

void DiffEntry::describe(const CDictObj *shown, const QString &project)
{
    projectName = project;
    // numberText() and keyText() test this flag, so the 0 stored below for a null object is not
    // shown as a number.
    shownExists = shown != nullptr;
    name = shown ? shown->GetDisplayName(3) : QStringLiteral("Unknown");
    typeName = shown && shown->type() ? shown->type()->GetTypeName(1) : QStringLiteral("Unknown");
    extNumber = shown ? shown->m_number : 0;
    extText = shown ? shown->key().toString() : QString();
}
