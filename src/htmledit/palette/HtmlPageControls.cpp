#include "HtmlPageControls.h"

#include "CHtmlEditViewZun2.h"
#include "CHtmlPropMF.h"
#include "HtmlColorUnits.h"
#include "HtmlPalettePage.h"

#include <CDiagDropSource.h>

#include <DlgItem.h>
#include <StringTable.h>

#include <ChildFrame.h>

#include <QComboBox>
#include <QCursor>
#include <QIcon>
#include <QLineEdit>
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

} // namespace

namespace HtmlPageControls {

QLineEdit *lineEdit(HtmlPalettePage *page, int id, bool digitsOnly)
{
    auto *edit = new QLineEdit(page);
    SetDlgItemId(edit, id);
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
    box->setEditable(editable);
    return box;
}

QToolButton *colorButton(HtmlPalettePage *page, int id, int fieldId)
{
    auto *button = new QToolButton(page);
    SetDlgItemId(button, id);
    button->setText(QStringLiteral("Set..."));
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
    QObject::connect(
        button, &QToolButton::pressed, page, [page, button, fieldId, source, canStart] {
            QPointer<CHtmlEditViewZun2> view = page->view();
            if (!view || view->loadFailed() || (canStart && !canStart())
                || !page->CommitActiveEditor())
                return;
            QWidget *field = GetDlgItem(page, fieldId);
            source->SetDragInfo(QCursor::pos(), fieldId, page, GetDlgItemText(page, fieldId));
            source->setReferenceBase(page->documentPath());
            // The palette stays shown and writes nothing while the drag runs.
            QPointer<CHtmlPropMF> palette = qobject_cast<CHtmlPropMF *>(page->window());
            if (palette)
                palette->setDragRunning(true);
            source->exec(button);
            source->Reset();
            if (palette)
                palette->setDragRunning(false);
            if (view) {
                if (ChildFrame *frame = view->GetParentFrame())
                    frame->ActivateFrame();
                view->FocusAtCaret();
            }
            page->commit(field);
        });
    return button;
}

void paintColorSamples(HtmlPalettePage *page, const QMap<int, int> &buttonFields,
                       const QMap<int, QString> &values)
{
    QPainter painter(page);
    for (auto it = buttonFields.cbegin(); it != buttonFields.cend(); ++it) {
        if (QWidget *control = GetDlgItem(page, it.key()))
            DrawColorSample(painter, control->geometry(), values.value(it.value()),
                            page->palette().color(QPalette::Window));
    }
}

} // namespace HtmlPageControls
