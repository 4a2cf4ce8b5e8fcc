/*
 * Builds the controls that sit beside the palette's fields and connects them to their page. The
 * buttons keep a field's id and look the field up when used, so a button can be made before its
 * field. Colour picks, drags and dropped pictures end in the page's commit, which writes the value
 * if it differs from the one loaded; browsing is handed to the view. The drop filter and the
 * sample painting work on the page's own widgets.
 */
#include "HtmlPageControls.h"

#include "CHtmlEditViewZun2.h"
#include "CHtmlPropMF.h"
#include "DocumentReferences.h"
#include "HtmlColorUnits.h"
#include "HtmlPalettePage.h"
#include "PictureDrop.h"

#include <CDiagDropSource.h>

#include <DlgItem.h>
#include <NumberedMessages.h>
#include <StringTable.h>

#include <ChildFrame.h>

#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

constexpr unsigned IdsChooseTarget = 8241;
constexpr unsigned IdsBrowse = 8242;

QToolButton *iconButton(HtmlPalettePage *page, int id, const QString &icon, const QString &tip)
{
    auto *button = new QToolButton(page);
    SetDlgItemId(button, id);
    button->setIcon(QIcon(QStringLiteral(":/icons/actions/%1.svg").arg(icon)));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// Takes drops of one picture file onto a field of a page.
class PictureFileField : public QObject
{
public:
    // The filter is a child of the field, so Qt deletes it together with the field.
    PictureFileField(HtmlPalettePage *page, QLineEdit *field) : QObject(field), m_page(page) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Drag enter and move are answered as well as the drop, since Qt delivers a drop where the
        // drag was accepted before. All three event classes derive from QDropEvent, which the cast
        // below relies on.
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasUrls())
            return false; // text goes into the field as typed
        const QList<QUrl> urls = drop->mimeData()->urls();
        // One picture file, and an element to write it to.
        if (urls.size() != 1 || !PictureDropEffect(urls, false) || m_page->element().isNull()) {
            // Returning true after ignoring keeps the event from the line edit, which could
            // otherwise insert the URL as text.
            drop->ignore();
            return true;
        }
        // Copy is set explicitly: with a proposed move, the program the file came from could
        // delete it after the drop.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop) {
            auto *field = static_cast<QLineEdit *>(watched);
            bool absolute = false;
            // The reference is built against the folder of the document: for "/site/a/page.html"
            // that is "/site/a". An absolute result brings a message but is still written below.
            const QString reference =
                PictureReference(urls.first(), QFileInfo(m_page->documentPath()).path(), &absolute);
            if (absolute)
                ShowMsg(111);
            // Setting the text changes just what the field shows. The commit must follow here,
            // because the field need not have the focus and so may get no focus loss that would
            // write it.
            field->setText(ShownReference(reference));
            m_page->commit(field);
        }
        return true;
    }

private:
    HtmlPalettePage *m_page;
};

} // namespace

namespace HtmlPageControls {

QLineEdit *lineEdit(HtmlPalettePage *page, int id, bool digitsOnly)
{
    auto *edit = new QLineEdit(page);
    SetDlgItemId(edit, id);
    // The pattern matches the empty text too, so the field can be cleared. The validator limits
    // typing, not setText: a loaded "50%" is still shown.
    if (digitsOnly)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QComboBox *list(HtmlPalettePage *page, int id, const QStringList &entries, bool editable)
{
    auto *box = new QComboBox(page);
    SetDlgItemId(box, id);
    box->addItems(entries);
    // Must be set before the page's addField, which looks at it to decide whether to watch the
    // inner line edit.
    box->setEditable(editable);
    return box;
}

QToolButton *colorButton(HtmlPalettePage *page, int id, int fieldId)
{
    auto *button = new QToolButton(page);
    SetDlgItemId(button, id);
    button->setText(QStringLiteral("Set..."));
    // The page is the connection's context, so the handler goes with it. A cancelled chooser
    // returns false and leaves the document alone.
    QObject::connect(button, &QToolButton::clicked, page, [page, fieldId] {
        CHtmlEditViewZun2 *view = page->view();
        auto *field = GetDlgItemAs<QLineEdit>(page, fieldId);
        if (view && !view->loadFailed() && PickColor(field, view->window()))
            page->commit(field);
    });
    return button;
}

QToolButton *browseButton(HtmlPalettePage *page, int id, int fieldId)
{
    QToolButton *button =
        iconButton(page, id, QStringLiteral("document-open"), StringTable::lookup(IdsBrowse));
    QObject::connect(button, &QToolButton::clicked, page, [page, fieldId] {
        CHtmlEditViewZun2 *view = page->view();
        auto *field = GetDlgItemAs<QLineEdit>(page, fieldId);
        // A click on a tool button does not take the focus from a field, so typed input may still
        // be unwritten. It is written first, and a refused value stops the browsing.
        if (!view || view->loadFailed() || !page->CommitActiveEditor())
            return;
        view->BrowseFile(field, fieldId);
    });
    return button;
}

QToolButton *dragButton(HtmlPalettePage *page, int id, int fieldId, CDiagDropSource *source,
                        const std::function<bool()> &canStart)
{
    QToolButton *button =
        iconButton(page, id, QStringLiteral("system-search"), StringTable::lookup(IdsChooseTarget));
    // Connected to pressed, not clicked: the drag has to start while the mouse button is still
    // down.
    QObject::connect(
        button, &QToolButton::pressed, page, [page, button, fieldId, source, canStart] {
            // Held by QPointer because events are handled while the drag runs and the view may be
            // closed meanwhile. canStart is asked before the pending input is written, so a
            // refused drag writes nothing.
            QPointer<CHtmlEditViewZun2> view = page->view();
            if (!view || view->loadFailed() || (canStart && !canStart())
                || !page->CommitActiveEditor())
                return;
            QWidget *field = GetDlgItem(page, fieldId);
            // Read after the commit above, so the drag starts from the text as the page reloaded
            // it.
            source->SetDragInfo(QCursor::pos(), fieldId, page, GetDlgItemText(page, fieldId));
            source->setReferenceBase(page->documentPath());
            // The palette stays shown and writes nothing while the drag runs.
            QPointer<CHtmlPropMF> palette = qobject_cast<CHtmlPropMF *>(page->window());
            if (palette)
                palette->setDragRunning(true);
            source->exec(button);
            source->Reset();
            // Cleared before the check of the view, so that the palette does not stay in its drag
            // state when the view closed during the drag.
            if (palette)
                palette->setDragRunning(false);
            if (!view)
                return;
            if (ChildFrame *frame = view->GetParentFrame())
                frame->ActivateFrame();
            // The field is written before the view reports its selection
            // again: that report loads the page anew.
            page->commit(field);
            page->selectAgain();
        });
    return button;
}

void takePictureFiles(HtmlPalettePage *page, QLineEdit *field)
{
    field->installEventFilter(new PictureFileField(page, field));
}

void paintColorSamples(HtmlPalettePage *page, const QMap<int, int> &buttonFields,
                       const QMap<int, QString> &values)
{
    // Painting on a widget is allowed just inside its paint event, so the page has to call this
    // from there. The geometry of a button is in its parent's coordinates, which fit this painter
    // because the buttons are made as children of the page.
    QPainter painter(page);
    for (auto it = buttonFields.cbegin(); it != buttonFields.cend(); ++it) {
        // Ids without a control are skipped; a field missing from the values is drawn with an
        // empty string.
        if (QWidget *control = GetDlgItem(page, it.key()))
            DrawColorSample(painter, control->geometry(), values.value(it.value()),
                            page->palette().color(QPalette::Window));
    }
}

} // namespace HtmlPageControls
