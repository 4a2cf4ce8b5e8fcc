// The delete confirmation: its controls and the words it finds for what is
// about to happen.
#include "CDlgDelete.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CDictVwObjType.h"
#include "CDictRelType.h"
#include "CProjDoc.h"

#include <DlgItem.h>

#include <CommandId.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shown exactly when composeText offers the also-from-dictionary box, for one symbol as well as
// for several.
const QString NoteDictionary = QStringLiteral(
    "Choose whether you want to delete the object(s) on a diagram from the dictionary as well. "
    "Note that the deleted dictionary-objects and -relations will no longer appear on any "
    "diagram!");

// The relation must not be null. The answer only decides whether composeText adds its warning
// about hierarchy.
bool isRelationTypeHierarchical(const CDictRel *rel)
{
    return rel->typeId() == 5 || rel->typeId() == 7;
}

bool isViewObject(const CObj *obj)
{
    return obj && obj->isKindOf(CDictVwObj::staticClass());
}

// A rectangle symbol of a generated diagram that shows the diagram's root.
bool showsGeneratedRoot(const CObj *element)
{
    // Each cast yields null when the step before it failed, so a null or foreign element ends as
    // false. The root must also be set: otherwise a rectangle that shows nothing would equal an
    // empty root and pass for it. generatedDiagramRootedBy makes the same test when the deletion
    // runs, so the two conditions have to change together or the text will announce something else
    // than what happens.
    const auto *rect = dynamic_cast<const CDiagRelRect *>(element);
    const auto *diagram = rect ? dynamic_cast<const CDiagObj *>(rect->GetHoldingView()) : nullptr;
    const auto *type = diagram ? dynamic_cast<const CDictVwObjType *>(diagram->type()) : nullptr;
    return type && type->IsGenKind1Or2() && diagram->root()
           && rect->GetShownElement() == diagram->root();
}

} // namespace

// Copies the request and builds the controls without a question text; OnInitDialog fills that in.
// The source project of a drop is not part of the request, so setDropSource has to be called
// before run() or composeText() when it differs from the document.
CDlgDelete::CDlgDelete(CProjDoc *doc, const DeleteRequest &request, QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_doc(doc),
      m_command(request.command),
      m_format(request.clipboardFormat),
      m_elements(request.elements),
      m_ask(request.ask),
      m_dropTarget(request.dropTarget),
      m_direction(request.direction),
      m_relType(request.relType)
{
    setWindowTitle(QStringLiteral("Are you sure?"));
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    SetDlgItemId(m_text, IdText);
    layout->addWidget(m_text);
    m_alsoDictBox =
        new QCheckBox(QStringLiteral("Also delete object or relation from the dictionary?"), this);
    SetDlgItemId(m_alsoDictBox, IdAlsoDict);
    layout->addWidget(m_alsoDictBox);
    m_logNote = new QLabel(
        QStringLiteral("If you are not sure what will be deleted: switch on the delete-log. If "
                       "you see in the log that related objects are deleted, you can always undo "
                       "this action (with the Undo-button)!"),
        this);
    m_logNote->setWordWrap(true);
    SetDlgItemId(m_logNote, IdLogNote);
    layout->addWidget(m_logNote);
    m_showLogBox = new QCheckBox(QStringLiteral("Show log of actions"), this);
    SetDlgItemId(m_showLogBox, IdShowLog);
    layout->addWidget(m_showLogBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The optional controls start hidden, and OnInitDialog shows those that fit the command.
    m_alsoDictBox->setVisible(false);
    m_logNote->setVisible(false);
    m_showLogBox->setVisible(false);
}

// A symbol in a view is named after the element it shows, anything else after itself. Null stands
// for the project, so a relation without a source or a drop without a target still gives a
// readable sentence with the project's title in it.
QString CDlgDelete::elementName(const CObj *element) const
{
    if (!element)
        return m_doc ? m_doc->GetTitle() : QString();
    if (element->GetHoldingView() && element->GetShownElement())
        return element->GetShownElement()->GetDisplayName(1);
    return element->GetDisplayName(1);
}

// Builds the question from the command, the number of elements and the kind of a single element,
// without changing anything. A command that neither removes nor drops gives an empty text. The
// note is kept apart until the end, because a later test may replace it.
QString CDlgDelete::composeText(bool *offerAlsoDict) const
{
    bool alsoDict = false;
    QString text;
    QString note;
    const bool removing = m_command == CommandId::EditClear || m_command == CommandId::EditCut;
    const bool drop = m_command == CmdDrop || m_command == CmdDropAlt;
    if (removing) {
        text = QStringLiteral("You are about to ")
               + (m_command == CommandId::EditCut ? QStringLiteral("cut ")
                                                  : QStringLiteral("delete "));
    }
    // A line that shows no relation of its own counts as several elements although only one is
    // selected, because deleteElements also removes the relations of the lines chained to it. One
    // such line therefore gives "more than one object and/or relation".
    const auto *freeLine =
        m_elements.size() == 1 ? dynamic_cast<const CDiagRelLine *>(m_elements.front()) : nullptr;
    const bool several = m_elements.size() > 1 || (freeLine && !freeLine->GetShownElement());
    if (removing && m_elements.size() == 1 && !several) {
        const CObj *element = m_elements.front();
        const auto *rel = dynamic_cast<const CDictRel *>(element);
        if (isViewObject(element)) {
            text += elementName(element) + QStringLiteral(" from the dictionary.");
        } else if (rel) {
            // An end that is not set appears as the project's title, through elementName.
            text += QStringLiteral("the relation between ") + elementName(rel->m_source)
                    + QStringLiteral(" and ") + elementName(rel->m_target) + QStringLiteral(".");
            note = QStringLiteral(
                "Note that the deleted dictionary-relations will no longer appear on any diagram!");
            // Only the source end is examined: the warning needs a source that is the root of at
            // least one view and a relation of type 5 or 7.
            if (rel->m_source && !rel->m_source->rootedViews().empty()
                && isRelationTypeHierarchical(rel)) {
                note += QStringLiteral(
                    "\nThis relation is Hierarchical! Deletion can have impact on activity- or "
                    "communication-diagrams where this relation is connected to the root!");
            }
        } else if (element->isKindOf(CDictObj::staticClass())) {
            const QString name = elementName(element);
            text += name + QStringLiteral(" from the dictionary.");
            note = QStringLiteral("All the dictionary-relations between ") + name
                   + QStringLiteral(" and other dictionary-objects will also be deleted. The "
                                    "deleted dictionary-objects and -relations will no longer "
                                    "appear on any diagram!");
        } else if (element->IsMatrixHeader()) {
            text += elementName(element) + QStringLiteral(" from the matrix.");
        } else if (const auto *rect = dynamic_cast<const CDiagRelRect *>(element)) {
            text += elementName(rect) + QStringLiteral(" from the diagram.");
            if (showsGeneratedRoot(rect))
                text += QStringLiteral(
                    "\nNote that this is the root of the diagram; it will be set to empty!");
        } else if (const auto *line = dynamic_cast<const CDiagRelLine *>(element)) {
            // The ends of a line are symbols, so the names come from the elements they show. A
            // missing end, or one that shows nothing, is passed on as null.
            const CObj *a = line->source() ? line->source()->GetShownElement() : nullptr;
            const CObj *b = line->target() ? line->target()->GetShownElement() : nullptr;
            text += QStringLiteral("the relation between ") + elementName(a)
                    + QStringLiteral(" and ") + elementName(b)
                    + QStringLiteral(" from the diagram.");
        }
        // Stands outside the chain above so that it holds for each kind of element that shows
        // something in a view, be it a rectangle, a line or a matrix header. It replaces a note
        // set before.
        if (element->GetHoldingView() && element->GetShownElement()) {
            note = NoteDictionary;
            alsoDict = true;
        }
    } else if (removing && several) {
        text += QStringLiteral("more than one object and/or relation from the project.");
        // One element held by a view is enough to offer the box. Elements of other kinds may be in
        // the same selection, since deleteElements decides for each one separately.
        for (const CObj *element : m_elements) {
            if (element->GetHoldingView()) {
                note = NoteDictionary;
                alsoDict = true;
                break;
            }
        }
    } else if (drop && !m_elements.empty()) {
        // Without a source of its own the drop stays within the document, and "between" is false.
        CProjDoc *source = m_dropSource ? m_dropSource : m_doc;
        const bool between = source != m_doc;
        const QString projects = between ? QStringLiteral(" from project '") + source->GetTitle()
                                               + QStringLiteral("' to project '")
                                               + m_doc->GetTitle() + QStringLiteral("'.")
                                         : QStringLiteral(" in the same project (")
                                               + m_doc->GetTitle() + QStringLiteral(").");
        const CObj *first = m_elements.front();
        // The order of these cases matters. A view object is copied even within one project,
        // whatever it was dropped on, so it has to be caught before the relation and flow cases.
        // Any other single element counts as a copy only if it comes from another project and has
        // no drop target.
        if (m_elements.size() == 1 && (isViewObject(first) || (between && !m_dropTarget))) {
            text =
                QStringLiteral("You are about to make a copy of ") + elementName(first) + projects;
        } else if (m_elements.size() == 1 && m_relType) {
            // The direction picks which of the type's two names is read from target to dropped
            // element. With m_direction set, m_relName "owns", target "Order" and element "Line",
            // the text says: add the relation 'Order' owns 'Line'. A type of another class leaves
            // the name empty.
            const auto *relType = dynamic_cast<const CDictRelType *>(m_relType);
            const QString role =
                relType ? (m_direction ? relType->m_relName : relType->m_name2) : QString();
            text = QStringLiteral("You are about to add the relation '") + elementName(m_dropTarget)
                   + QStringLiteral("' ") + role + QStringLiteral(" '") + elementName(first)
                   + QStringLiteral("'.");
        } else if (m_elements.size() == 1 && m_dropTarget) {
            text = QStringLiteral("You are about to connect '") + elementName(first)
                   + QStringLiteral("' to the flow.");
        } else if (between) {
            text =
                QStringLiteral("You are about to make a copy of more than one object") + projects;
        } else {
            text = QStringLiteral("You are about to add more than one object to the tree. Diagrams "
                                  "will be copied, Objects will be connected to the object you "
                                  "dropped it on.");
        }
        // Added to whichever drop text was chosen above, as objects and relations come along in
        // each copy between projects.
        if (between)
            text += QStringLiteral(
                "\n\nAll dictionary-objects and -relations will also be copied. You can try to "
                "match them with existing ones with the 'match-object'-function. See the "
                "help-information.");
    }
    // Written even when the box is not offered, so the caller's variable is set on return.
    if (offerAlsoDict)
        *offerAlsoDict = alsoDict;
    if (!note.isEmpty())
        text += QStringLiteral("\n\n") + note;
    return text;
}

// The text is composed here and not in the constructor, so that a drop source set in between is
// taken into account.
bool CDlgDelete::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    bool alsoDict = false;
    m_text->setText(composeText(&alsoDict));
    m_alsoDictBox->setVisible(alsoDict);
    const bool removing = m_command == CommandId::EditClear || m_command == CommandId::EditCut;
    m_logNote->setVisible(removing);
    m_showLogBox->setVisible(removing);
    // The boxes start from the values given through the setters. A hidden box keeps its value too,
    // and run() reads it back unchanged.
    m_alsoDictBox->setChecked(m_alsoDict);
    m_showLogBox->setChecked(m_showLog);
    return true;
}

// Returns 0 for a cancelled dialog as well as for a failed execution, so the caller can't tell the
// two apart. Without m_ask no dialog appears and the preset options hold.
int CDlgDelete::run()
{
    if (m_ask) {
        if (DoModal() != QDialog::Accepted)
            return 0;
        m_alsoDict = m_alsoDictBox->isChecked();
        m_showLog = m_showLogBox->isChecked();
    }
    return ExecuteDelete() ? 1 : 0;
}
