#pragma once

#include "Variant.h"

#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <functional>

class CAtrType;
class CObj;
class CProjDoc;

// A short-lived editor of one attribute value laid over another window (a row
// of the attribute grid, a name in the tree, a symbol's text on a diagram).
// It keeps a copy of the value, ends on Enter, Escape, Tab, Shift+Tab or the
// cancel command, validates the new text, hands a changed value to its owner
// through the commit callback, tells the owner it ended and which way the
// user wants to move, and then deletes itself.
class CScrEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum Direction {
        NoMove = 0,
        MoveDown = 1,
        MoveUp = 2
    };
    enum : int {
        CmdCancel = 33020
    };

    using CommitFn = std::function<void(CObj *obj, const CAtrType *atr, const Variant &value,
                                        QWidget *owner, int32_t extra)>;
    using AfterChangeFn =
        std::function<void(CProjDoc *doc, int32_t context, CObj *obj, const CAtrType *atr,
                           const Variant &value, QWidget *owner)>;
    using ValidateFn =
        std::function<bool(CProjDoc *doc, int32_t context, CObj *obj, const CAtrType *atr,
                           const Variant &value, QString *error)>;
    using OwnerFn = std::function<void(QWidget *owner)>;

    struct Callbacks
    {
        CommitFn commit;           // stores the new value
        AfterChangeFn afterChange; // may be empty
        ValidateFn validate;       // may be empty
        OwnerFn ended;             // the editor has ended
        OwnerFn moveDown;          // after Tab; may be empty
        OwnerFn moveUp;            // after Shift+Tab; may be empty
    };

    // What the editor edits and for whom. The value's type decides how the
    // text is read back.
    struct Subject
    {
        CProjDoc *doc = nullptr;
        CObj *obj = nullptr;
        const CAtrType *atr = nullptr;
        Variant value;
        int32_t context = 0; // handed to the validation and after-change callbacks
        int32_t extra = 0;   // handed to the commit callback
        int row = -2;        // the owner's row (-2 none)
    };

    // A child of parent (the owner's window unless another is given).
    CScrEdit(QWidget *owner, Subject subject, Callbacks callbacks, QWidget *parent = nullptr);
    ~CScrEdit() override;

    // Shows the text selected whole and takes the focus.
    void start(const QString &text);
    // The limits within which the editor may grow (on a diagram).
    void setSizeBounds(const QRect &bounds) { m_bounds = bounds; }
    // Asked after each change of the text for the rectangle the text needs
    // (on a diagram); the editor is moved there, inside its size bounds.
    void setGrowth(std::function<QRect(const QString &text)> growth);

    // The end protocol; a second request does nothing.
    void EndEdit(bool commit, int direction, bool destroy);
    void EndEditCommit() { EndEdit(true, NoMove, true); }
    void EndEditCancel() { EndEdit(false, NoMove, true); }
    bool hasEnded() const { return m_ended; }
    // The cancel command of the frames' accelerators ends the editor; other
    // commands are not the editor's (false).
    bool handleCommand(int id);

    int row() const { return m_subject.row; }

    // The end every floating editor shares. A new value (none: nothing to
    // store) that differs from the subject's is checked (with `typed`, the
    // attribute's own check of that text first; the validation callback
    // only for a non-empty text), then handed to the commit and after-change
    // callbacks; a refusal is shown and beeps. Then the owner is told the
    // editor ended and which way to move, and the editor goes when asked.
    static void FinishEnd(QWidget *editor, QWidget *owner, const Subject &subject,
                          const Callbacks &callbacks, const Variant *newValue, const QString *typed,
                          int direction, bool destroy);

    // Checks a new value as the end does and, when it differs from the
    // subject's and passes, hands it to the commit and after-change
    // callbacks: true when it was handed on.
    static bool StoreValue(QWidget *owner, const Subject &subject, const Callbacks &callbacks,
                           const Variant &newValue, const QString *typed);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void grow();

    QPointer<QWidget> m_owner;
    Subject m_subject;
    Callbacks m_callbacks;
    bool m_ended = false;
    QRect m_bounds;
    std::function<QRect(const QString &)> m_growth;
};
