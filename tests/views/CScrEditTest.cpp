// The floating value editor: its keys, its end protocol, and what it stores.
#include "CScrEdit.h"

#include "CAtrType.h"

#include "ScriptedPrompt.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Editors point at the shared atr and report into stored, events and afterChanges. A test that
// needs other rules changes atr before it calls makeEditor, and one that runs several editors sees
// their results add up unless it clears the lists.
class CScrEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        atr.m_id = 2001;
        atr.m_dataType = CAtrType::DtString;
        atr.m_length = 40;
    }

    // An editor of a text value "old" whose callbacks write down what happens.
    CScrEdit *makeEditor(const Variant &value = Variant::fromString(QStringLiteral("old")))
    {
        CScrEdit::Subject subject;
        subject.atr = &atr;
        subject.value = value;
        // These two numbers are mere marks: afterChange must receive the 7 and commit the 9, which
        // shows that the editor hands each to the right callback.
        subject.context = 7;
        subject.extra = 9;
        CScrEdit::Callbacks callbacks;
        callbacks.commit = [this](CObj *, const CAtrType *, const Variant &v, QWidget *w,
                                  int32_t extra) {
            stored << VarToStringForTest(v);
            EXPECT_EQ(w, &owner);
            EXPECT_EQ(extra, 9);
        };
        callbacks.afterChange = [this](CProjDoc *, int32_t context, CObj *, const CAtrType *,
                                       const Variant &, QWidget *) {
            EXPECT_EQ(context, 7);
            ++afterChanges;
        };
        // Refuses just the text "bad". The message it writes to error is the one the user must
        // then see in a box.
        callbacks.validate = [this](CProjDoc *, int32_t, CObj *, const CAtrType *, const Variant &v,
                                    QString *error) {
            if (VarToStringForTest(v) == QLatin1String("bad")) {
                *error = QStringLiteral("Not that one");
                return false;
            }
            return true;
        };
        callbacks.ended = [this](QWidget *) { events << QStringLiteral("ended"); };
        callbacks.moveDown = [this](QWidget *) { events << QStringLiteral("down"); };
        callbacks.moveUp = [this](QWidget *) { events << QStringLiteral("up"); };
        auto *editor = new CScrEdit(&owner, subject, callbacks);
        // The start text equals the default value, so an editor left alone counts as unchanged.
        // Any other value that is not empty still starts with "old".
        editor->start(value.isEmpty() ? QString() : QStringLiteral("old"));
        return editor;
    }
    static QString VarToStringForTest(const Variant &v) { return v.stringValue(); }
    static void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent delivers the key at once, so callers can check the outcome on the next line
        // without an event loop.
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &event);
    }

    ScriptedPrompt prompt;
    CAtrType atr;
    QWidget owner;
    QStringList stored;
    QStringList events;
    int afterChanges = 0;
};

} // namespace

TEST_F(CScrEditTest, KeysEndTheEditorWithOrWithoutTheValue)
{
    const struct
    {
        int key;
        Qt::KeyboardModifiers mods;
        bool stores;
        QStringList events;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true, {"ended"}},
        {Qt::Key_Enter, Qt::NoModifier, true, {"ended"}},
        {Qt::Key_Escape, Qt::NoModifier, false, {"ended"}},
        {Qt::Key_Tab, Qt::NoModifier, true, {"ended", "down"}},
        {Qt::Key_Backtab, Qt::ShiftModifier, true, {"ended", "up"}},
    };
    for (const auto &c : cases) {
        stored.clear();
        events.clear();
        // The editor deletes itself some time after it ends. QPointer turns null when that
        // happens, where a plain pointer would dangle.
        QPointer<CScrEdit> editor = makeEditor();
        // The blanks around the text must be gone from the stored value, which is expected to be
        // "new".
        editor->setText(QStringLiteral("  new  "));
        press(editor, c.key, c.mods);
        EXPECT_TRUE(editor->hasEnded()) << c.key;
        EXPECT_EQ(stored, c.stores ? QStringList{"new"} : QStringList{}) << c.key;
        EXPECT_EQ(events, c.events) << c.key;
        // Deferred deletions normally wait for an event loop, and none runs here, so they are
        // carried out explicitly. Before this call the ended editor still exists, which is why
        // hasEnded can be asked above.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull()) << c.key;
    }
}

TEST_F(CScrEditTest, TheCancelCommandEndsWithoutStoring)
{
    CScrEdit *editor = makeEditor();
    editor->setText(QStringLiteral("typed"));
    // A command that is not the editor's returns false and leaves it open, so the cancel that
    // follows still has an editor to end.
    EXPECT_FALSE(editor->handleCommand(57634));
    EXPECT_TRUE(editor->handleCommand(CScrEdit::CmdCancel));
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(events, QStringList{"ended"});
}

TEST_F(CScrEditTest, AnUnchangedValueIsNotStoredAndASecondEndDoesNothing)
{
    CScrEdit *editor = makeEditor();
    // Trimmed, this is "old" again, the value it started with. The editor ends but neither commit
    // nor afterChange is called.
    editor->setText(QStringLiteral("old "));
    editor->EndEdit(true, CScrEdit::NoMove, false);
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(afterChanges, 0);

    CScrEdit *other = makeEditor();
    other->setText(QStringLiteral("new"));
    press(other, Qt::Key_Return);
    // Return has already ended this editor, and its deletion is still pending. The second call
    // asks to store and to move down, yet adds no value and no "down". The two "ended" entries
    // come from the two editors.
    other->EndEdit(true, CScrEdit::MoveDown, true);
    EXPECT_EQ(stored, QStringList{"new"});
    EXPECT_EQ(afterChanges, 1);
    EXPECT_EQ(events, (QStringList{"ended", "ended"}));
}

TEST_F(CScrEditTest, ARefusedValueIsDroppedWithItsMessage)
{
    CScrEdit *editor = makeEditor();
    editor->setText(QStringLiteral("bad"));
    // The refusal skips commit and shows one box, but the editor ends all the same and does not
    // stay open for a correction.
    editor->EndEditCommit();
    EXPECT_TRUE(stored.isEmpty());
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes.front().text, QStringLiteral("Not that one"));

    // A mandatory attribute refuses an empty text by its own check.
    atr.m_bin |= CAtrType::FlagMandatory;
    // The validate callback would accept an empty text, so the second box can come only from the
    // editor's own check of the mandatory flag.
    CScrEdit *empty = makeEditor();
    empty->setText(QString());
    empty->EndEditCommit();
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(prompt.boxes.size(), 2);
    EXPECT_EQ(events, (QStringList{"ended", "ended"}));
}

TEST_F(CScrEditTest, GrowsToWhatTheTextNeedsInsideItsBounds)
{
    CScrEdit *editor = makeEditor();
    editor->setSizeBounds(QRect(0, 0, 100, 40));
    // Asks for 20 pixels of width per character, starting at x 10, so the expected sizes follow
    // from the text length.
    editor->setGrowth([](const QString &text) { return QRect(10, 5, 20 * int(text.size()), 30); });
    editor->setText(QString());
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("ab"));
    QCoreApplication::sendEvent(editor, &typed);
    // Two typed characters need 2 * 20 = 40 pixels, which fits the bounds.
    EXPECT_EQ(editor->geometry(), QRect(10, 5, 40, 30));
    editor->setText(QStringLiteral("abcdefgh"));
    QCoreApplication::sendEvent(editor, &typed);
    // Eight characters and two more need 200 pixels, but the bounds end at x 100, so 100 - 10 = 90
    // remain.
    EXPECT_EQ(editor->geometry(), QRect(10, 5, 90, 30));
}
