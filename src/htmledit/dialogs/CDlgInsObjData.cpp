/*
 * Inserts a diagram picture, one attribute value, or a filled template for one or more objects
 * into the page. The objects come from the source chosen by radio button: the selected object, the
 * clipboard or a drop, or the list view. UpdateChoices must run after each change of source,
 * because it enables the kinds that fit the objects and refills the boxes. OnOK reads the source
 * again and sends the choice to the matching insertion. The choices are kept per project in a
 * static map and serve as defaults when the boxes are next filled.
 */
#include "CDlgInsObjData.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlLinkModes.h"
#include "HtmlModelCommands.h"
#include "ObjectDataHtml.h"

#include <ObjectXml.h>
#include <HtmlText.h>

#include <CListVw.h>

#include <CDlgSelObj.h>

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CDictVwObj.h>
#include <CProjDoc.h>
#include <SelObjRequest.h>
#include <TypeDictionary.h>

#include <ObjDragData.h>

#include <DlgItem.h>
#include <ProgramFolders.h>

#include <Prompt.h>
#include <MnemonicText.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <map>

namespace {

// The choices last made in a project, offered again at the next opening.
struct LastChoices
{
    // The offset of the radio's id from IdPicture, so 0 stands for the picture.
    int kind = 0;
    QString objTemplate;
    QString atrName = QStringLiteral("descname");
    int link = 0;
    QString listTemplate;
    bool heading = false;
    bool hierarchy = false;
};
std::map<const CProjDoc *, LastChoices> &choicesByProject()
{
    // Keyed by address, so an entry has to go when its document does; otherwise a later document
    // at the same address would inherit the choices. ForgetDocument removes it.
    static std::map<const CProjDoc *, LastChoices> kept;
    return kept;
}
LastChoices &lastChoices(const CProjDoc *doc)
{
    // The first request for a project creates an entry with the defaults above. References into a
    // std::map stay valid when others are added, so callers may hold on to the result until the
    // entry is erased.
    return choicesByProject()[doc];
}

// Uses one id both for the control and within the group, which lets checkedId() be compared
// directly with the Id constants.
QRadioButton *radio(const QString &text, int id, QButtonGroup *group, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    SetDlgItemId(button, id);
    group->addButton(button, id);
    return button;
}

QComboBox *combo(int id, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    SetDlgItemId(box, id);
    return box;
}

void selectText(QComboBox *box, const QString &text)
{
    // A text that is no longer offered falls back to the first entry, and an empty box to -1.
    const int index = box->findText(text);
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

} // namespace

CDlgInsObjData::CDlgInsObjData(CHtmlEditViewZun2 &view, QWidget *parent, int command)
    : CDlgGen(IDD, parent), m_view(view), m_command(command)
{
    setWindowTitle(QStringLiteral("Insert Object-data"));
    m_kind = new QButtonGroup(this);
    m_source = new QButtonGroup(this);
    m_objTemplate = combo(IdObjTemplate, this);
    m_attribute = combo(IdAttribute, this);
    m_link = combo(IdLink, this);
    m_listTemplate = combo(IdListTemplate, this);
    m_heading = new QCheckBox(QStringLiteral("Include Heading?"), this);
    SetDlgItemId(m_heading, IdHeading);
    m_hierarchy = new QCheckBox(QStringLiteral("Add Hierarchy?"), this);
    SetDlgItemId(m_hierarchy, IdHierarchy);

    auto *what = new QGroupBox(QStringLiteral("What do You want to insert in the document?"), this);
    auto *grid = new QGridLayout(what);
    grid->addWidget(radio(QStringLiteral("A Picture of the Diagram"), IdPicture, m_kind, what), 0,
                    0, 1, 2);
    grid->addWidget(
        radio(QStringLiteral("All Data of the Object, using template:"), IdAllData, m_kind, what),
        1, 0);
    grid->addWidget(m_objTemplate, 1, 1);
    grid->addWidget(
        radio(QStringLiteral("The Value of the object-attribute:"), IdValue, m_kind, what), 2, 0);
    grid->addWidget(m_attribute, 2, 1);
    grid->addWidget(m_link, 3, 1);
    grid->addWidget(
        radio(QStringLiteral("A list of objects, using template:"), IdList, m_kind, what), 4, 0);
    grid->addWidget(m_listTemplate, 4, 1);
    grid->addWidget(m_heading, 5, 0);
    grid->addWidget(m_hierarchy, 5, 1);

    auto *source = new QGroupBox(QStringLiteral("Source of the data"), this);
    auto *sourceLayout = new QVBoxLayout(source);
    auto *selected = new QHBoxLayout;
    selected->addWidget(
        radio(QStringLiteral("Selected object (none)"), IdSourceSelected, m_source, source), 1);
    QPushButton *selectObject =
        MakeDlgButton(QStringLiteral("Select Object"), IdSelectObject, source);
    selected->addWidget(selectObject);
    sourceLayout->addLayout(selected);
    sourceLayout->addWidget(radio(QStringLiteral("Clipboard (no data available)"),
                                  IdSourceClipboard, m_source, source));
    sourceLayout->addWidget(
        radio(QStringLiteral("Objects in ListView"), IdSourceList, m_source, source));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgInsObjData::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idClicked reports clicks by the user only. Code that checks a source button itself has to
    // call UpdateChoices afterwards.
    connect(m_source, &QButtonGroup::idClicked, this, [this](int) { UpdateChoices(); });
    connect(selectObject, &QPushButton::clicked, this, &CDlgInsObjData::OnSelectObject);
    // Touching the list's options chooses the list.
    const auto chooseList = [this] {
        if (QAbstractButton *list = m_kind->button(IdList); list && list->isEnabled())
            list->setChecked(true);
    };
    // clicked is not emitted by setChecked, so restoring the two boxes in OnInitDialog does not
    // switch the kind to the list.
    connect(m_heading, &QCheckBox::clicked, this, chooseList);
    connect(m_hierarchy, &QCheckBox::clicked, this, chooseList);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(source);
    layout->addWidget(buttons);
}

// Must be called before the dialog runs. The objects take the place of the clipboard's, and
// m_dropped keeps OnInitDialog from adding the real clipboard to them, even if the list is empty.
void CDlgInsObjData::setDraggedObjects(const QList<const CDictObj *> &objects)
{
    m_clipboard = objects;
    m_dropped = true;
}

// Sets up the sources first, then the remembered kind and options, and calls UpdateChoices last so
// that it can correct a remembered kind that does not fit the objects.
bool CDlgInsObjData::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    CProjDoc *doc = m_view.projDoc();
    // A selected object that is not a CDictObj counts as no selection.
    m_selected = doc ? dynamic_cast<const CDictObj *>(doc->GetSelectedObj(false)) : nullptr;
    showSelected();
    const CListVw *list = CListVw::listViewOf(doc);
    m_source->button(IdSourceList)->setEnabled(list && list->GetItemCount() > 0);

    // The program's object clipboard, when it holds objects of this project.
    const ObjDragData::Decoded clip = ObjDragData::decode(QGuiApplication::clipboard()->mimeData(),
                                                          ObjDragData::objListMimeType());
    // The ids are looked up in this document's own list, so a clipboard filled from another
    // document is ignored. An id that finds no CDictObj is left out.
    if (!m_dropped && clip.valid && clip.source == doc) {
        for (const int32_t id : clip.objIds) {
            if (auto *obj = dynamic_cast<const CDictObj *>(doc->FindObjInListById(id)))
                m_clipboard.append(obj);
        }
    }
    QAbstractButton *clipRadio = m_source->button(IdSourceClipboard);
    int diagrams = 0;
    // Counts the diagrams among the objects to word the label. Three objects of which one is a
    // diagram give "Clipboard (a mix of 3 Diagrams and Objects)".
    for (const CDictObj *obj : std::as_const(m_clipboard))
        diagrams += dynamic_cast<const CDictVwObj *>(obj) ? 1 : 0;
    const qsizetype n = m_clipboard.size();
    if (n == 0) {
        clipRadio->setEnabled(false);
    } else if (n == 1) {
        clipRadio->setText(
            QStringLiteral("Clipboard (%1 - %2)")
                .arg(diagrams ? QStringLiteral("1 Diagram") : QStringLiteral("1 Object"),
                     WithoutMnemonics(m_clipboard.first()->GetDisplayName(1))));
    } else {
        const QString what = diagrams == n   ? QStringLiteral("%1 Diagrams")
                             : diagrams == 0 ? QStringLiteral("%1 Objects")
                                             : QStringLiteral("a mix of %1 Diagrams and Objects");
        clipRadio->setText(QStringLiteral("Clipboard (%1)").arg(what.arg(n)));
    }
    // Objects on the clipboard or from a drop come first as the default source; the next condition
    // may set it back to the selected object.
    m_source->button(n > 0 ? IdSourceClipboard : IdSourceSelected)->setChecked(true);
    // Insert (meta)data's own choice; a paste takes what was copied.
    if (n > 0 && m_selected && m_view.site() && m_command == HtmlModelCommands::CmdInsertModelData)
        m_source->button(IdSourceSelected)->setChecked(true);

    const LastChoices &last = lastChoices(m_view.projDoc());
    // The button is null if the stored offset matches no radio, and the kind is then left
    // unchecked.
    if (QAbstractButton *kind = m_kind->button(IdPicture + last.kind))
        kind->setChecked(true);
    m_heading->setChecked(last.heading);
    m_hierarchy->setChecked(last.hierarchy);
    UpdateChoices();
    return true;
}

void CDlgInsObjData::showSelected()
{
    m_source->button(IdSourceSelected)
        ->setText(QStringLiteral("Selected object (%1)")
                      .arg(m_selected ? WithoutMnemonics(m_selected->GetDisplayName(4))
                                      : QStringLiteral("none")));
}

void CDlgInsObjData::OnSelectObject()
{
    CProjDoc *doc = m_view.projDoc();
    if (!doc)
        return;
    SelObjRequest request;
    request.mode = SelObjRequest::ExistingOnly;
    // Limits the choice to object types derived from CDictObjType, leaving out the one with id 87.
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (dynamic_cast<const CDictObjType *>(type.get()) && type->m_id != 87)
            request.allowedTypes.push_back(type.get());
    }
    // On Cancel the earlier selection and the chosen source stay as they were.
    if (!CDlgSelObj::Ask(doc, request, this))
        return;
    // A result of another class leaves the previous object in place.
    if (auto *obj = dynamic_cast<const CDictObj *>(request.result))
        m_selected = obj;
    showSelected();
    // Checking the button in code does not trigger idClicked, hence the direct call to
    // UpdateChoices.
    m_source->button(IdSourceSelected)->setChecked(true);
    UpdateChoices();
}

void CDlgInsObjData::ForgetDocument(const CProjDoc *doc)
{
    choicesByProject().erase(doc);
}

// Reads the rows afresh on each call, in the order of the view, and skips those whose data is not
// a CDictObj.
QList<const CDictObj *> CDlgInsObjData::listViewObjects() const
{
    QList<const CDictObj *> objects;
    if (const CListVw *list = CListVw::listViewOf(m_view.projDoc())) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (auto *obj = dynamic_cast<const CDictObj *>(list->GetItemData(row)))
                objects.append(obj);
        }
    }
    return objects;
}

// Both UpdateChoices and OnOK take their objects from here. Without a checked source it falls
// through to the selected object, and the result is empty when there is none.
QList<const CDictObj *> CDlgInsObjData::sourceObjects() const
{
    if (m_source->checkedId() == IdSourceClipboard)
        return m_clipboard;
    if (m_source->checkedId() == IdSourceList)
        return listViewObjects();
    return m_selected ? QList<const CDictObj *>{m_selected} : QList<const CDictObj *>{};
}

// Rebuilds the choices from the current source. One object allows its data, its value and a list,
// and also the picture if it is a diagram; several allow only a list; none disables the kinds. The
// template, attribute and link boxes are cleared and set from the remembered choices, so a pick
// not yet stored is lost when the source changes.
void CDlgInsObjData::UpdateChoices()
{
    const QList<const CDictObj *> objects = sourceObjects();
    QList<const CObjType *> types;
    // Starts false for an empty source; otherwise a single object that is not a diagram turns it
    // off.
    bool diagramsOnly = !objects.isEmpty();
    for (const CDictObj *obj : objects) {
        if (!types.contains(obj->type()))
            types.append(obj->type());
        diagramsOnly = diagramsOnly && dynamic_cast<const CDictVwObj *>(obj);
    }
    const bool single = objects.size() == 1;
    const bool picture = single && dynamic_cast<const CDictVwObj *>(objects.first());
    const bool list = !objects.isEmpty();
    const LastChoices &last = lastChoices(m_view.projDoc());

    m_kind->button(IdPicture)->setEnabled(picture);
    // A disabled radio stays checked, so the kind has to be moved away from the picture
    // explicitly.
    if (!picture && m_kind->checkedId() == IdPicture)
        m_kind->button(IdAllData)->setChecked(true);
    for (QWidget *control :
         {static_cast<QWidget *>(m_kind->button(IdAllData)),
          static_cast<QWidget *>(m_kind->button(IdValue)), static_cast<QWidget *>(m_objTemplate),
          static_cast<QWidget *>(m_attribute), static_cast<QWidget *>(m_link)})
        control->setEnabled(single);
    m_objTemplate->clear();
    m_attribute->clear();
    m_link->clear();
    // Empties the entries of the previous object before WriteObjectXml fills the list again for
    // the new one.
    DeleteAttrList(m_fields);
    // With several objects the list is the only kind left enabled.
    if (!single && list)
        m_kind->button(IdList)->setChecked(true);
    const QString folder = ProgramFolders::folder(ProgramFolders::TemplatesLang);
    if (single) {
        const CDictObj *obj = objects.first();
        const QString code = obj->type() ? obj->type()->m_codeShort : QString();
        m_objTemplate->addItems(
            ObjectTemplateFiles(folder, QStringLiteral("d"), diagramsOnly, code));
        selectText(m_objTemplate, last.objTemplate);

        const auto *objType = dynamic_cast<const CDictObjType *>(obj->type());
        FillHtmlLinkModes(m_link, objType, HtmlLinkOpensObjectsOf(objType));
        // Object types may offer different numbers of link kinds. A remembered index of 5 in a box
        // of 3 entries becomes 2, and an empty box gives -1.
        m_link->setCurrentIndex(std::min(last.link, m_link->count() - 1));

        WriteObjectXml(
            FieldArgs(HtmlModelCommands::DataContext(m_view), obj, &m_fields, false, false));
        m_attribute->addItem(QStringLiteral("Fixed Text"), QStringLiteral("fixedtext"));
        // Index 0 is the fixed text added just above. Otherwise -1 means not found yet, and the
        // loop stores the position of the first entry with the remembered name. If none matches,
        // the box is left without a selection and OnOK asks for one.
        int chosen = last.atrName == QLatin1String("fixedtext") ? 0 : -1;
        for (const AttrListEntry &entry : m_fields) {
            // Entries whose names start with "href" are not offered as values.
            if (entry.name.startsWith(QLatin1String("href")))
                continue;
            QString caption = entry.caption.isEmpty() ? entry.name : entry.caption;
            // The records hold values as the page will (escaped); the box
            // shows them as the user typed them.
            if (!entry.value.isEmpty() && !entry.value.startsWith(QLatin1Char('<')))
                caption += QStringLiteral(" - ") + HtmlUnescape(entry.value);
            // The caption may include the object's value, so the plain name goes along as item
            // data for OnOK and the remembered choice.
            m_attribute->addItem(caption, entry.name);
            if (chosen < 0 && entry.name == last.atrName)
                chosen = m_attribute->count() - 1;
        }
        m_attribute->setCurrentIndex(chosen);
    }

    for (QWidget *control :
         {static_cast<QWidget *>(m_kind->button(IdList)), static_cast<QWidget *>(m_listTemplate),
          static_cast<QWidget *>(m_heading), static_cast<QWidget *>(m_hierarchy)})
        control->setEnabled(list);
    m_listTemplate->clear();
    // The list cannot stay chosen without objects; the kind moves to the object template although
    // that is disabled as well.
    if (!list && m_kind->checkedId() == IdList)
        m_kind->button(IdAllData)->setChecked(true);
    if (list) {
        // The type code is passed on only when the objects share one type. With mixed types, or no
        // type, it is empty.
        const QString code =
            types.size() == 1 && types.first() ? types.first()->m_codeShort : QString();
        m_listTemplate->addItems(
            ObjectTemplateFiles(folder, QStringLiteral("l"), diagramsOnly, code));
        selectText(m_listTemplate, last.listTemplate);
    }
}

void CDlgInsObjData::OnOK()
{
    const QList<const CDictObj *> objects = sourceObjects();
    const int checked = m_kind->checkedId();
    // checkedId() is -1 when no radio is checked, and the kind then counts as AllData. The
    // subtraction needs the radio ids to run on from IdPicture in the order of Kind.
    const Kind kind = checked < IdPicture ? AllData : Kind(checked - IdPicture);
    LastChoices &last = lastChoices(m_view.projDoc());
    // Stored before the checks, so these three are remembered even if OK is refused. The
    // attribute, link and template are stored later, once their own choice has been found valid.
    last.kind = kind;
    last.heading = m_heading->isChecked();
    last.hierarchy = m_hierarchy->isChecked();
    // Everything but a list needs exactly one object. Returning here leaves the dialog open.
    if (objects.isEmpty() || (kind != List && objects.size() != 1))
        return;
    // A single object that fails its key check stops the whole insertion, before anything has been
    // written to the page.
    for (const CDictObj *obj : objects) {
        if (!obj->CheckKey())
            return;
    }

    if (kind == Picture) {
        // The picture goes in through its own command; the other kinds build HTML first and use
        // InsertDataAtSelection.
        if (HtmlModelCommands::InsertDiagramPicture(m_view, objects.first()))
            accept();
        else
            reject();
        return;
    }
    if (kind == Value) {
        if (m_attribute->currentIndex() < 0) {
            ShowFieldMsg(this, IdAttribute, QString());
            return;
        }
        last.atrName = m_attribute->currentData().toString();
        last.link = m_link->currentIndex();
        // Uses the item data, not the caption, because the caption may carry the value after a
        // dash.
        const QString html = AttributeValueHtml(HtmlModelCommands::DataContext(m_view),
                                                objects.first(), last.atrName, last.link);
        done(HtmlModelCommands::InsertDataAtSelection(m_view, html) ? Accepted : Rejected);
        return;
    }
    insertTemplate(kind, objects);
}

// Fills the chosen template and inserts the result. A missing template name or a failed fill
// returns false with the dialog still open, while a failed insertion returns false and closes it
// as rejected.
bool CDlgInsObjData::insertTemplate(Kind kind, const QList<const CDictObj *> &objects)
{
    QComboBox *box = kind == List ? m_listTemplate : m_objTemplate;
    const QString name = box->currentText();
    if (name.isEmpty()) {
        ShowFieldMsg(this, kind == List ? IdListTemplate : IdObjTemplate, QString());
        return false;
    }
    LastChoices &last = lastChoices(m_view.projDoc());
    (kind == List ? last.listTemplate : last.objTemplate) = name;
    TemplateFill fill;
    // The box holds bare file names, so the folder that UpdateChoices listed them from is put in
    // front again.
    fill.templatePath = QDir(ProgramFolders::folder(ProgramFolders::TemplatesLang)).filePath(name);
    fill.list = kind == List;
    // The two check boxes apply to lists only. They may still be ticked when a single object's
    // template is used, and are then ignored.
    fill.heading = fill.list && m_heading->isChecked();
    fill.hierarchy = fill.list && m_hierarchy->isChecked();
    fill.objects = objects;
    QString html;
    QString message;
    // Nothing has been inserted at this point, so the user can read the message and pick another
    // template.
    if (!FillObjectTemplate(HtmlModelCommands::DataContext(m_view), fill, &html, &message)) {
        Prompt::current().messageBox(message, MsgBox::Ok | MsgBox::IconWarning, 0);
        return false;
    }
    const bool inserted = HtmlModelCommands::InsertDataAtSelection(m_view, html);
    done(inserted ? Accepted : Rejected);
    return inserted;
}
