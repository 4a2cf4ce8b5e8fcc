/*
 * Runs the find bar: typed text is put into a script that searches the active document inside the
 * web page, and the answer comes back later to the status label. Buttons and the field's keys both
 * lead to findNext, which needs a ready view. Closing the bar hides it and keeps its text for the
 * next time.
 */
#include "HtmlEditFind.h"

#include "CHtmlEditViewZun2.h"

#include <HtmlText.h>

#include <CommandId.h>

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// Finds the text in the document of the page (or of a frame) whose address
// ends with the path; the match becomes that document's selection.
const char *const FindScript =
    "(function (path, text, backwards) {"
    " function documents(d, all) { all.push(d);"
    "   var frames = d.querySelectorAll('frame, iframe');"
    "   for (var i = 0; i < frames.length; ++i)"
    "     if (frames[i].contentDocument) documents(frames[i].contentDocument, all);"
    "   return all; }"
    " var all = documents(document, []), target = document;"
    " for (var i = 0; i < all.length; ++i)"
    "   if (decodeURIComponent(all[i].location.pathname).endsWith('/' + path)) target = all[i];"
    " return target.defaultView.find(text, false, backwards, true, false, false, false);"
    "})(%1, %2, %3)";

} // namespace

HtmlEditFind::HtmlEditFind(CHtmlEditViewZun2 &view)
    : QWidget(&view), m_view(view), m_field(new QLineEdit(this)), m_status(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
    layout->addWidget(m_field, 1);
    auto *previous = new QToolButton(this);
    previous->setText(QStringLiteral("Previous"));
    auto *next = new QToolButton(this);
    next->setText(QStringLiteral("Next"));
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("Close"));
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_status);
    layout->addWidget(close);
    connect(previous, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(next, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        m_view.FocusAtCaret();
    });
    // textEdited fires for the user's typing only; it clears a "Not found" that belonged to the
    // earlier text.
    connect(m_field, &QLineEdit::textEdited, m_status, &QLabel::clear);
    // The filter sees the field's keys before the field does, which is how eventFilter can take
    // Return and Escape.
    m_field->installEventFilter(this);
    hide();
    // The bar stays usable once shown, so findNext checks isReady again for itself.
    m_view.onGuardedCommand(
        CommandId::EditFind, [this] { return !m_view.loadFailed() && m_view.isReady(); },
        [this] { OnEditFind(); });
}

void HtmlEditFind::OnEditFind()
{
    // Below the page, which comes into the view after the bar was made.
    if (QLayout *box = m_view.layout(); box && box->indexOf(this) != box->count() - 1) {
        // Adding appends at the end, so taking the bar out and adding it again makes it the last
        // item. A bar that is already last is left alone.
        box->removeWidget(this);
        box->addWidget(this);
    }
    show();
    m_field->setFocus();
    // With the old text selected, typing replaces it, while Return repeats the search.
    m_field->selectAll();
}

// The script ignores case and wraps round the document's end.
void HtmlEditFind::findNext(bool backwards)
{
    const QString text = m_field->text();
    QWebEngineView *surface = m_view.surface();
    if (text.isEmpty() || !surface || !m_view.isReady())
        return;
    // Surface addresses carry the path below the view's root, so the script matches on that: with
    // root /site, the document /site/a/b.htm gives "a/b.htm". If no frame's address ends with it,
    // the top document is searched.
    const QString path = QDir(m_view.rootDir()).relativeFilePath(m_view.activeDocumentPath());
    // The three values go into one arg call, which fills the places in a single pass; with chained
    // calls, a search text holding "%3" would itself be replaced.
    const QString script = QString::fromLatin1(FindScript)
                               .arg(JsStringLiteral(path), JsStringLiteral(text),
                                    backwards ? QStringLiteral("true") : QStringLiteral("false"));
    // The answer arrives after this method has returned, and the bar may be gone by then; the
    // guarded pointer is null in that case.
    QPointer<QLabel> status = m_status;
    surface->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [status](const QVariant &found) {
            if (status)
                status->setText(found.toBool() ? QString() : QStringLiteral("Not found"));
        });
}

// Right after findNext this still holds the older text, until the page has answered.
QString HtmlEditFind::status() const
{
    return m_status->text();
}

bool HtmlEditFind::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift turns the search backwards. Returning true keeps the key from the field.
            findNext(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            m_view.FocusAtCaret();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
