/*
 * Shows one own element of the page in the palette and writes the user's edits back to its
 * attributes. load() reads the element, works out which attribute and link choices to offer, fills
 * the fields through setLoaded(), and keeps the attribute key and link mode so that write() can
 * tell a real choice from an unchanged one. write() handles one field per call and makes its edit
 * inside change(). When the project knows the bound object, the content is refreshed from the
 * model as well, which replaces the element, so the page must be pointed at the new one
 * afterwards.
 */
#include "CHtmlPPZun.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlLinkModes.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"

#include <HtmlDocument.h>
#include <HtmlDocumentUpdate.h>
#include <LinkItemName.h>
#include <ObjectXml.h>

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ExchangeLookups.h>

#include <DlgItem.h>

#include <Prompt.h>

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

enum : int {
    CmdSyncSelection = 33175
};

// Stored in atrtype as the key of the "Fixed Text" entry, and also what write() falls back to when
// the attribute list has no current entry.
const QString FixedText = QStringLiteral("fixedtext");

// A null element gives an empty string, so load() can read each attribute without checking for an
// element first.
QString attr(const HtmlElement &element, const char *name)
{
    return element.isNull() ? QString() : element.attribute(QLatin1String(name));
}

// The object an own element is bound to, when the project knows it.
CDictObj *boundObject(const CProjDoc *project, const HtmlElement &element)
{
    // An unknown type and a known one that is not a dictionary type end alike: the cast of a null
    // pointer is null too.
    CObjType *type = FindObjTypeByName(attr(element, "objtype").toUpper());
    if (!project || !dynamic_cast<CDictObjType *>(type))
        return nullptr;
    int status = 0;
    // The number is 0 when extid_num is missing, empty or does not fit an int.
    return FindImportTarget(project, type, QString(), attr(element, "extid_num").toInt(),
                            attr(element, "extid_str"), &status);
}

} // namespace

// The object and its name are for display only: they are read-only and not passed to addField(),
// unlike the six fields that write() has a branch for.
CHtmlPPZun::CHtmlPPZun(QWidget *parent) : HtmlPalettePage(IDD, parent)
{
    const auto edit = [this](int id, bool readOnly) {
        auto *field = new QLineEdit(this);
        SetDlgItemId(field, id);
        field->setReadOnly(readOnly);
        return field;
    };
    const auto list = [this](int id) {
        auto *field = new QComboBox(this);
        SetDlgItemId(field, id);
        return field;
    };
    m_attribute = list(IdAttribute);
    m_link = list(IdLink);
    m_extIdNum = edit(IdExtIdNum, false);
    // Digits only, so no sign can be typed; the pattern also accepts an empty field, which lets
    // the user clear the number.
    m_extIdNum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_extIdNum));
    m_extIdStr = edit(IdExtIdStr, false);
    m_anchorName = edit(IdAnchorName, false);
    m_textType = list(IdTextType);
    m_object = edit(IdObject, true);
    m_objName = edit(IdObjName, true);
    for (QLineEdit *field : {m_extIdNum, m_extIdStr, m_anchorName})
        addField(field);
    for (QComboBox *field : {m_attribute, m_link, m_textType})
        addField(field);

    auto *grid = new QGridLayout(this);
    // A label takes the given column and its field the next, so columns 0 and 2 start the two
    // halves of a line. For a site-only row both widgets are listed, so that showFields() hides
    // them together.
    const auto row = [&](int line, int column, const QString &label, QWidget *field,
                         bool siteOnly) {
        auto *text = new QLabel(label, this);
        text->setBuddy(field);
        grid->addWidget(text, line, column);
        grid->addWidget(field, line, column + 1);
        if (siteOnly)
            m_siteOnly << text << field;
    };
    row(0, 0, QStringLiteral("Object"), m_object, false);
    row(0, 2, QStringLiteral("Attribute"), m_attribute, false);
    row(1, 0, QStringLiteral("Numeric ID"), m_extIdNum, true);
    row(1, 2, QStringLiteral("Link"), m_link, false);
    row(2, 0, QStringLiteral("String ID"), m_extIdStr, true);
    row(2, 2, QStringLiteral("Anchor name"), m_anchorName, true);
    row(3, 0, QStringLiteral("Name"), m_objName, false);
    m_siteOnly << m_objName; // its label stays
    row(3, 2, QStringLiteral("Text Type"), m_textType, true);
    QPushButton *remove = MakeDlgButton(QStringLiteral("&Delete..."), IdDelete, this);
    QPushButton *sync = MakeDlgButton(QStringLiteral("&Synchronize"), IdSynchronize, this);
    connect(remove, &QPushButton::clicked, this, &CHtmlPPZun::OnDelete);
    connect(sync, &QPushButton::clicked, this, &CHtmlPPZun::OnSynchronize);
    grid->addWidget(remove, 4, 1);
    grid->addWidget(sync, 4, 3);
}

QString CHtmlPPZun::caption() const
{
    return captionText(8255, "Kalvenorium-Data properties");
}

void CHtmlPPZun::load(const HtmlElement &element)
{
    // What the page's file name says: a list template, or a template of a
    // type whose objects open documents.
    const QString fileName = view() ? QFileInfo(view()->topPath()).fileName() : QString();
    // The code is the three characters after the first underscore, in capitals: "l_drf.htm" has
    // its underscore at 1, gives "DRF", and counts as a list file and a typed file at once. A name
    // without an underscore gives no code.
    const qsizetype underscore = fileName.indexOf(QLatin1Char('_'));
    const QString code = underscore >= 0 ? fileName.mid(underscore + 1, 3).toUpper() : QString();
    const bool typedFile = code == QLatin1String("ISF") || code == QLatin1String("DRF");
    const bool listFile = fileName.startsWith(QLatin1String("l_"), Qt::CaseInsensitive);

    QString objectText;
    QString objectName;
    bool allowNavigate = false;
    bool allowDocRef = false;
    CObjType *type = nullptr;
    if (!element.isNull()) {
        const QString typeCode = attr(element, "objtype").toUpper();
        type = FindObjTypeByName(typeCode);
        if (!type) {
            objectText = QStringLiteral("Generic");
            allowNavigate = true;
        } else {
            objectText = typeCode + QStringLiteral(" (") + type->m_name + QLatin1Char(')');
            if (dynamic_cast<CDictObjType *>(type)) {
                allowNavigate = true;
                allowDocRef = HtmlLinkOpensObjectsOf(type);
                if (CDictObj *obj = boundObject(view() ? view()->projDoc() : nullptr, element))
                    objectName = obj->GetDisplayName(0);
            }
        }
        // The file name can only add choices, never take one away. A known type that is not a
        // dictionary type gets its link choices from here alone; without an element both flags
        // stay false.
        allowNavigate = allowNavigate || listFile || typedFile;
        allowDocRef = allowDocRef || typedFile;
    }
    // Both are kept before the fields are filled, as the state write() compares with. A missing
    // href reads as mode 0.
    m_strAtrType = attr(element, "atrtype");
    m_nLinkMode = attr(element, "href").toInt();

    fillAttributes(type, element, m_strAtrType);
    m_link->clear();
    FillHtmlLinkModes(m_link, allowNavigate, allowDocRef);
    // The mode serves directly as a position in the list, and write() reads it back the same way,
    // so the order of the entries matters.
    setLoaded(m_link, m_link->itemText(m_nLinkMode)); // none when the list has no such entry

    m_textType->clear();
    m_textType->addItem(QString());
    const QStringList captions = LoadDescriptionNames();
    // write() cuts the code back out of the entry, so its form of two characters followed by " - "
    // has to stay in step with the test there. A desctype that matches none of the codes loads as
    // the blank entry.
    const char *const codes[] = {"LD", "IN", "RM", "DN"};
    QString textType;
    for (int i = 0; i < 4; ++i) {
        const QString entry =
            tableText(8290 + i, codes[i]) + QStringLiteral(" - ") + captions.value(i);
        m_textType->addItem(entry);
        if (attr(element, "desctype").compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            textType = entry;
    }
    setLoaded(m_textType, textType);

    m_object->setText(objectText);
    m_objName->setText(objectName);
    setLoaded(m_extIdNum, attr(element, "extid_num"));
    setLoaded(m_extIdStr, attr(element, "extid_str"));
    setLoaded(m_anchorName, attr(element, "aname"));
    showFields();
}

void CHtmlPPZun::fillAttributes(const CObjType *type, const HtmlElement &element,
                                const QString &atrType)
{
    m_attribute->clear();
    if (element.isNull()) {
        setLoaded(m_attribute, QString());
        return;
    }
    // The values the site's object writer offers for the type, and a fixed
    // text, sorted by what the user reads.
    AttrList fields;
    // The writer delivers its entries through args.fields. Without a view the list holds just the
    // fixed text.
    if (CHtmlEditViewZun2 *editor = view()) {
        ObjectXmlArgs args;
        args.doc = editor->projDoc();
        args.type = type;
        args.fields = &fields;
        args.site = editor->site();
        WriteObjectXml(args);
    }
    QList<QPair<QString, QString>> entries{{QStringLiteral("Fixed Text"), FixedText}};
    for (const AttrListEntry &entry : fields)
        entries.append({entry.caption.isEmpty() ? entry.name : entry.caption, entry.name});
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    int selected = -1;
    for (const auto &[text, key] : entries) {
        if (selected < 0 && key.compare(atrType, Qt::CaseInsensitive) == 0)
            selected = m_attribute->count();
        m_attribute->addItem(text, key);
    }
    setLoaded(m_attribute, selected >= 0 ? m_attribute->itemText(selected) : QString());
}

void CHtmlPPZun::showFields()
{
    const bool site = view() && view()->site();
    for (QWidget *field : std::as_const(m_siteOnly))
        field->setVisible(site);
    m_link->setEnabled(true);
}

// Returns true in every case, even when there is nothing to write to; whether the document was
// edited is known only from the result of change().
bool CHtmlPPZun::write(QWidget *field, const QString &value, QString *errorMessage)
{
    (void)errorMessage; // the page refuses nothing
    HtmlSubDoc *sub = subDocument();
    HtmlElement own = element();
    CHtmlEditViewZun2 *editor = view();
    if (!sub || own.isNull() || !editor)
        return true;
    // The element is found again by its place among the document's
    // elements once the model gave it new content.
    const qsizetype index = sub->tree->all().indexOf(own);
    // The parent's node is passed because the element itself may be replaced inside. Returning
    // false from the function means that nothing was edited.
    const bool changed = change(own.parent().node(), [&] {
        if (field == m_attribute) {
            const QString key =
                m_attribute->currentIndex() < 0 ? FixedText : m_attribute->currentData().toString();
            if (key == m_strAtrType)
                return false;
            own.setAttribute(QStringLiteral("atrtype"), key);
        } else if (field == m_link) {
            const int mode = m_link->currentIndex();
            if (mode == m_nLinkMode)
                return false;
            // Modes 1 and 2 are stored as their number; the first entry, or none, gives an empty
            // value, which load() reads as 0 again.
            writeAttribute(own, QStringLiteral("href"),
                           mode == 1 || mode == 2 ? QString::number(mode) : QString());
        } else if (field == m_extIdNum) {
            own.setAttribute(QStringLiteral("extid_num"), value); // kept when emptied
        } else if (field == m_extIdStr) {
            own.setAttribute(QStringLiteral("extid_str"), value);
        } else if (field == m_anchorName) {
            writeAttribute(own, QStringLiteral("aname"), value);
        } else if (field == m_textType) {
            // "RM - " and a caption has " - " at position 2 and is stored as "RM"; text of another
            // form, such as the blank entry, is stored as it stands.
            const bool coded = value.mid(2, 3) == QLatin1String(" - ");
            writeAttribute(own, QStringLiteral("desctype"), coded ? value.left(2) : value);
        } else {
            return false;
        }
        // Content from the model for an object the project knows: the
        // element is replaced once, with its new attributes.
        const QString atrType = own.attribute(QStringLiteral("atrtype"));
        // This comes after the attribute is set, so that the object is looked up by the new ids
        // and the HTML passed on carries the new value. Without a site or a known object only the
        // attribute changes.
        CDictObj *site = editor->site();
        CDictObj *obj = site ? boundObject(editor->projDoc(), own) : nullptr;
        if (!atrType.isEmpty() && obj) {
            QString html = own.outerHtml();
            Update1Tag(editor->projDoc(), own, atrType, obj, html,
                       GetSiteGenFolder(editor->projDoc(), site, 3), QFileInfo(sub->path).path(),
                       site);
        }
        return true;
    });
    // The replacement stands where the old element stood, so the same index finds it. The page
    // gets the new id first, then the editor selects the element by it.
    if (changed && index >= 0) {
        const uint64_t id = HtmlSurfaceIds::idOf(sub->tree->all().value(index).node());
        retarget(id);
        editor->SetSelectedHTMLEl(sub->path, id, false);
    }
    return true;
}

void CHtmlPPZun::OnDelete()
{
    // The element is checked before the question, so the user is not asked when there is nothing
    // to delete.
    HtmlElement own = element();
    if (own.isNull()
        || Prompt::current().messageBox(QStringLiteral("Do you want to delete this data?"),
                                        MsgBox::YesNo | MsgBox::IconQuestion, 0)
               != MsgBox::IdYes)
        return;
    // Empty outer HTML removes the element together with its content. The caret gets the keyboard
    // back only after a deletion, not after a refusal.
    change(own.parent().node(), [&] { return own.setOuterHtml(QString()); });
    if (view())
        view()->FocusAtCaret();
}

// The work is left to the view's own command; without a view the button does nothing.
void CHtmlPPZun::OnSynchronize()
{
    if (CHtmlEditViewZun2 *editor = view())
        editor->dispatchCommand(CmdSyncSelection);
}
