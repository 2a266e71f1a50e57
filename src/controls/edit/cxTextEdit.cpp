/*
 * Implements a single-line text editor in layers: an inner edit wrapping a QLineEdit, view data
 * and view info that measure and paint the text, a properties object for settings such as letter
 * case, echo, lookup items, formats and maximum length, and the editor itself. User edits from
 * keys, composition commits, drops, pastes, the context menu and spell-checker replacements become
 * TcxEditChange records applied through the editor's EditSession. The session uses
 * SessionApplyRules to rule on the text and SessionWrite to put it into the inner edit. Lookup
 * items drive an incremental search that completes typed text with a selected tail, tracked by
 * m_findSelection. The inner edit calls back into its owner for keys, mouse, paints and messages,
 * and is detached from it when the editor is destroyed, so its callbacks check m_owner before use.
 */
#include "controls/edit/cxTextEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/core/cxDrawTextUtils.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/SysUtils.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScopeGuard>

#include <utility>

namespace cx {

using platform::TShiftState;
using platform::Variant;

// ---- inner text edit --------------------------------------------------------------------------

// Holds back a composition the editor does not allow to begin (read-only data, OnEditing) and
// tracks whether one is running, so that the editor reads a stable selection meanwhile; sends a
// composition's commit, a drop and the context menu's commands through the editor; keeps the
// selection as it was before a change of the focus; tells the editor of the line edit's paints.
class TcxCustomInnerTextEdit::LineEditWatch : public QObject {
public:
    // Holds a raw pointer to the inner edit, which owns this watch through m_watch and removes it
    // as the line edit's filter in its destructor.
    explicit LineEditWatch(TcxCustomInnerTextEdit* inner) : m_inner(inner) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Paints are reported to the owner and still reach the line edit: this event falls through
        // to the final `return false`.
        if (e->type() == QEvent::Paint && m_inner->m_owner) m_inner->m_owner->InnerEditPainted();
        // Once the owner is detached every event reaches the line edit unchanged.
        if (!m_inner->m_owner) return false;
        switch (e->type()) {
        case QEvent::FocusIn:
        // The selection is read before the line edit's own focus handling alters it;
        // ApplyFocusRules puts it back afterwards.
        case QEvent::FocusOut: m_inner->RememberSelection(); return false;
        case QEvent::ContextMenu:
            m_inner->ShowContextMenu(static_cast<QContextMenuEvent*>(e)->globalPos());
            e->accept();
            return true;
        // HandleDrop returns false for the drops it leaves to the line edit itself.
        case QEvent::Drop: return m_inner->HandleDrop(*static_cast<QDropEvent*>(e));
        default: break;
        }
        // While m_feeding is set, the events the inner edit sends to the line edit itself pass
        // straight through and are not ruled on a second time.
        if (e->type() != QEvent::InputMethod || m_inner->m_feeding) return false;
        auto* im = static_cast<QInputMethodEvent*>(e);
        // Only the first event of a composition that carries any text is checked; later events of
        // the same composition skip the checks. An event with neither preedit nor commit text
        // never counts as a start.
        const bool starts = !m_inner->m_composing && (!im->preeditString().isEmpty() || !im->commitString().isEmpty());
        // A composition that cannot go in (no room left) is no edit: it asks nothing, as a key that cannot.
        if (starts && m_inner->m_owner) {
            const bool commits = !im->commitString().isEmpty();
            // A commit is checked with its replacement range; a preedit alone is checked as text
            // put over the current selection.
            const QString put = commits ? im->commitString() : im->preeditString();
            if (!m_inner->m_owner->ComposedTextChanges(put, commits ? im->replacementStart() : 0,
                                                      commits ? im->replacementLength() : 0)) {
                e->accept();
                return true;
            }
        }
        bool refused = false;
        if (starts && m_inner->m_owner)
            refused = !platform::Guarded([&] { refused = !m_inner->m_owner->TryBeginEditing(); }) || refused;
        if (refused) {
            e->accept();
            return true;
        }
        if (starts && m_inner->m_owner) m_inner->m_owner->CompositionStarts();
        // A composition runs for as long as the line edit holds preedit text.
        m_inner->m_composing = !im->preeditString().isEmpty();
        // Only a commit is taken over; preedit events go on to the line edit when the filter
        // returns false.
        return !im->commitString().isEmpty() && m_inner->HandleCommit(*im);
    }

private:
    TcxCustomInnerTextEdit* m_inner;
};

// The application's style with the editor's password character in place of the style's own.
class TcxCustomInnerTextEdit::EchoStyle : public QProxyStyle {
public:
    QChar PasswordChar = QChar('*');
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // The line edit asks its style for the password character, so this hint is where the
        // editor's own character takes effect.
        if (hint == SH_LineEdit_PasswordCharacter) return PasswordChar.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TcxCustomTextEdit* owner)
    : platform::TCustomEdit(owner), m_owner(owner), m_watch(std::make_unique<LineEditWatch>(this))
{
    // Double clicks are added to the control style's flags.
    SetControlStyle(ControlStyle() | platform::csDoubleClicks);
    SetBorderStyle(platform::TBorderStyle::bsNone);
    SetParentColor(true);
    SetParentFont(false);
    LineEdit()->setFrame(false);
    LineEdit()->setTextMargins(0, 0, 1, 0);
    // The watch sees the line edit's events before the line edit handles them.
    LineEdit()->installEventFilter(m_watch.get());
    // The editor's own menu items act through its clipboard operations.
    LineEdit()->setContextMenuPolicy(Qt::DefaultContextMenu);
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit()
{
    // The line edit may be gone by now, so it is checked before the filter is removed.
    if (LineEdit()) LineEdit()->removeEventFilter(m_watch.get());
}

TcxContainer* TcxCustomInnerTextEdit::OwnerContainer() const { return m_owner; }

Variant TcxCustomInnerTextEdit::ReadInnerValue() const { return Variant(LineEdit()->text()); }

void TcxCustomInnerTextEdit::LockBounds(bool lock)
{
    // The lock nests as a counter that never drops below zero. Example: two locks and one unlock
    // leave 1, still locked; extra unlocks stop at 0.
    m_boundsLock = lock ? m_boundsLock + 1 : std::max(0, m_boundsLock - 1);
}

void TcxCustomInnerTextEdit::SetBounds(int left, int top, int width, int height)
{
    // While locked, bounds set from outside are ignored; SyncInnerEditAppearance holds the lock
    // while it changes colour and font.
    if (m_boundsLock > 0) return;
    platform::TCustomEdit::SetBounds(left, top, width, height);
}

void TcxCustomInnerTextEdit::SetSeeThrough(bool value)
{
    // Setting the same value again does nothing, so no palette is reapplied and no repaint is
    // asked for.
    if (m_seeThrough == value) return;
    m_seeThrough = value;
    SetOpaque(!value);
    if (value)
        ApplySeeThroughPalette();
    else
        Perform(platform::CM_COLORCHANGED);  // the line edit's own colours again
    Invalidate();
}

void TcxCustomInnerTextEdit::ApplySeeThroughPalette()
{
    QPalette palette = LineEdit()->palette();
    // Text and highlight are made transparent along with the backgrounds, so the line edit draws
    // nothing visible and the text the view paints beneath shows only once.
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(role, Qt::transparent);
    LineEdit()->setPalette(palette);
}

// A colour or font change (the text colour comes with the font) gives the line edit its own
// colours again: it must stay see-through.
void TcxCustomInnerTextEdit::CMColorChanged(platform::TMessage& message)
{
    // The base handler resets the palette first, so the see-through colours must be laid over it
    // afterwards.
    platform::TCustomEdit::CMColorChanged(message);
    if (m_seeThrough) ApplySeeThroughPalette();
}

void TcxCustomInnerTextEdit::CMFontChanged(platform::TMessage& message)
{
    platform::TCustomEdit::CMFontChanged(message);
    if (m_seeThrough) ApplySeeThroughPalette();
}

int TcxCustomInnerTextEdit::FirstVisibleCharIndex() const
{
    // The line edit scrolls its text to the caret when it paints.
    if (LineEdit()->isVisible()) LineEdit()->repaint();
    const QRect area = LineEdit()->contentsRect();
    // The character position one pixel inside the left edge of the contents, at their vertical
    // middle, is the first visible character.
    return LineEdit()->cursorPositionAt(QPoint(area.left() + 1, area.center().y()));
}

// Puts `text` into the line edit as one insertion over a range, so the change enters the line
// edit's own undo history and selection handling instead of replacing the whole text.
void TcxCustomInnerTextEdit::ReplaceText(int start, int length, const QString& text, int caret)
{
    QLineEdit* line = LineEdit();
    const QString old = line->text();
    const int size = int(old.size());
    // The range is clamped to the old text, so a start past the end becomes the end and a length
    // running over is cut.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    const int kept = size - length;
    // The given range is used only when `text` keeps the old text before it and after it;
    // otherwise the range is rebuilt from the two texts.
    const bool rangeHolds = text.size() >= kept && text.startsWith(QStringView(old).left(start)) &&
                            text.endsWith(QStringView(old).mid(start + length));
    if (!rangeHolds) {
        // The common head and tail are measured, with the tail never overlapping the head.
        // Example: old "abcd" and text "abXd" give head 2 and tail 1, so start 2 and length 1.
        int head = 0;
        const int shorter = int(std::min(old.size(), text.size()));
        while (head < shorter && old[head] == text[head]) ++head;
        int tail = 0;
        while (tail < shorter - head && old[size - 1 - tail] == text[text.size() - 1 - tail]) ++tail;
        start = head;
        length = size - head - tail;
    }
    // The part of `text` that replaces the range: its length is the new size minus the characters
    // kept. For "abcd" to "abXd" that is text.mid(2, 1), "X".
    const QString middle = text.mid(start, text.size() - (size - length));
    // The user's own selection stays as it is when it is the range: undo brings it back.
    const bool selected = length > 0 ? line->hasSelectedText() && line->selectionStart() == start &&
                                           line->selectionLength() == length
                                     : !line->hasSelectedText() && line->cursorPosition() == start;
    // Otherwise the range is selected, or the caret is placed at its start, so that insert() acts
    // on it.
    if (!selected) {
        if (length > 0)
            line->setSelection(start, length);
        else
            line->setCursorPosition(start);
    }
    // With nothing to remove and nothing to insert the line edit is not touched, so no empty undo
    // step is recorded.
    if (length > 0 || !middle.isEmpty()) line->insert(middle);
    if (line->text() != text) line->setText(text);  // the line edit's own limit cut it
    // The caret is set last; this also clears a selection left after the insertion.
    if (line->cursorPosition() != caret || line->hasSelectedText()) line->setCursorPosition(caret);
}

void TcxCustomInnerTextEdit::Change()
{
    platform::TCustomEdit::Change();
    // The spell checker hears of the change after the base handling has run.
    if (m_owner) m_owner->NotifySpellCheckerTextChange();
}

// See-through, its surface is what the editor painted beneath it.
void TcxCustomInnerTextEdit::Paint()
{
    if (!m_seeThrough) platform::TCustomEdit::Paint();
}

void TcxCustomInnerTextEdit::FocusKeepingSelection() { LineEdit()->setFocus(Qt::OtherFocusReason); }

void TcxCustomInnerTextEdit::WriteInnerValue(const Variant& value)
{
    // A null or empty value clears the line edit.
    const QString text = value.IsNull() || value.IsEmpty() ? QString() : value.ToString();
    // setText clears the line edit's undo history and moves its cursor, so an unchanged text is
    // not written again.
    if (LineEdit()->text() == text) return;
    LineEdit()->setText(text);
}

void TcxCustomInnerTextEdit::WriteParent(QWidget* parent) { setParent(parent); }

int TcxCustomInnerTextEdit::SelStart() const { return platform::TCustomEdit::SelStart(); }

int TcxCustomInnerTextEdit::SelLength() const { return platform::TCustomEdit::SelLength(); }

void TcxCustomInnerTextEdit::SetSelection(int start, int length)
{
    const int size = int(LineEdit()->text().size());
    // A negative start, or one past the end, is clamped; the length is clamped to the text that
    // follows.
    start = std::clamp(start, 0, size);
    LineEdit()->setSelection(start, std::clamp(length, 0, size - start));
    // A zero or negative length places the caret at `start` with no selection.
    if (length <= 0) LineEdit()->setCursorPosition(start);
}

int TcxCustomInnerTextEdit::CaretPosition() const { return LineEdit()->cursorPosition(); }

void TcxCustomInnerTextEdit::SetCaretPosition(int position) { LineEdit()->setCursorPosition(position); }

void TcxCustomInnerTextEdit::SetEcho(TcxEditEchoMode echo, QChar passwordChar)
{
    const bool password = echo == TcxEditEchoMode::eemPassword;
    if (password) {
        // The style is created once and parented to the inner edit, so it is destroyed with it and
        // reused by later calls.
        if (!m_echoStyle) {
            m_echoStyle = new EchoStyle;
            m_echoStyle->setParent(this);
        }
        // A null password character falls back to '*'.
        m_echoStyle->PasswordChar = passwordChar.isNull() ? QChar('*') : passwordChar;
        LineEdit()->setStyle(m_echoStyle);
    }
    // Leaving password mode keeps the style but switches the echo back to normal.
    LineEdit()->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // The line edit reads the character from its style when told the style changed.
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(LineEdit(), &changed);
}

void TcxCustomInnerTextEdit::SetAlignment(platform::TAlignment alignment)
{
    m_alignment = alignment;
    ApplyAlignment();
}

void TcxCustomInnerTextEdit::NativeCopy() { LineEdit()->copy(); }
void TcxCustomInnerTextEdit::NativeCut() { LineEdit()->cut(); }
void TcxCustomInnerTextEdit::NativePaste() { LineEdit()->paste(); }
void TcxCustomInnerTextEdit::NativeUndo() { LineEdit()->undo(); }

void TcxCustomInnerTextEdit::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (m_owner) {
        // The owner may consume the key by setting it to 0, in which case the line edit never sees
        // it.
        m_owner->InnerKeyDown(key, shift);
        if (key == 0) return;
    }
    platform::TCustomEdit::KeyDown(key, shift);
}

void TcxCustomInnerTextEdit::KeyPress(QChar& key)
{
    // Tab never types into the line edit.
    if (key == QChar(platform::VK_TAB)) key = QChar();
    if (m_owner && !key.isNull()) m_owner->InnerKeyPress(key);
    const bool enterOrEscape = key == QChar(platform::VK_RETURN) || key == QChar(0x1B);
    // Enter and Escape are dropped in place, Escape always, and Enter also when the editor does
    // not beep on it; only a standalone editor that beeps passes Enter on.
    if (m_owner && enterOrEscape && (m_owner->IsInplace() || key == QChar(0x1B) || !m_owner->BeepOnEnter()))
        key = QChar();
    if (key.isNull()) return;
    platform::TCustomEdit::KeyPress(key);
}

void TcxCustomInnerTextEdit::KeyUp(std::uint16_t& key, TShiftState shift)
{
    if (key == platform::VK_TAB) key = 0;
    if (m_owner && key != 0) m_owner->InnerKeyUp(key, shift);
    // Tab is cleared here as well, so neither the owner nor the line edit handles its key-up.
    if (key != 0) platform::TCustomEdit::KeyUp(key, shift);
}

void TcxCustomInnerTextEdit::MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    platform::TCustomEdit::MouseDown(button, shift, x, y);
    // The owner gets the point in its own coordinates, the inner edit's position added.
    if (m_owner) m_owner->InnerMouseDown(button, shift, x + Left(), y + Top());
}

bool TcxCustomInnerTextEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The owner may take the wheel first, for example to move through lookup items; otherwise the
    // inner edit handles it.
    if (m_owner && m_owner->InnerMouseWheel(shift, wheelDelta, mousePos)) return true;
    return platform::TCustomEdit::DoMouseWheel(shift, wheelDelta, mousePos);
}

void TcxCustomInnerTextEdit::NativeChar(QChar ch)
{
    // A character outside the basic plane comes as its two halves, one after the other.
    if (ch.isHighSurrogate()) {
        // The high half is held until the low half arrives; nothing is typed yet.
        m_pendingHighSurrogate = ch;
        return;
    }
    QString text(ch);
    if (ch.isLowSurrogate()) {
        // A low half with no high half before it is dropped.
        if (m_pendingHighSurrogate.isNull()) return;
        text.prepend(m_pendingHighSurrogate);
    }
    // The held half is used at most once; a high half followed by anything other than a low half
    // is lost.
    m_pendingHighSurrogate = QChar();
    // Without an owner, in read-only mode, or for a single character that does not print, the
    // character goes the line edit's native way; everything else goes through the editor's
    // session.
    if (!m_owner || ReadOnly() || (text.size() == 1 && !ch.isPrint())) return platform::TCustomEdit::NativeChar(ch);
    m_owner->TypeText(text);
}

// The composition ends in the line edit without its text, which goes in through the editor; a
// composition that starts again at once goes on in the line edit.
bool TcxCustomInnerTextEdit::HandleCommit(QInputMethodEvent& event)
{
    {
        // m_feeding makes the watch pass this event straight to the line edit.
        const QScopedValueRollback feeding(m_feeding, true);
        QInputMethodEvent cleared;
        // The same replacement range is sent with an empty commit string, ending the line edit's
        // composition without inserting anything of its own.
        cleared.setCommitString(QString(), event.replacementStart(), event.replacementLength());
        QCoreApplication::sendEvent(LineEdit(), &cleared);
    }
    // The committed text goes in through the editor, under its rules.
    m_owner->TypeComposedText(event.commitString());
    if (!event.preeditString().isEmpty()) {
        m_owner->CompositionStarts();
        const QScopedValueRollback feeding(m_feeding, true);
        // A new composition already begun in the same event is fed back as a preedit-only event.
        QInputMethodEvent next(event.preeditString(), event.attributes());
        QCoreApplication::sendEvent(LineEdit(), &next);
    }
    m_composing = !event.preeditString().isEmpty();
    event.accept();
    return true;
}

// Text dropped from elsewhere goes in where it was dropped, as the editor's rules allow; text
// moved inside the line edit stays the line edit's own move.
bool TcxCustomInnerTextEdit::HandleDrop(QDropEvent& event)
{
    QLineEdit* line = LineEdit();
    const QMimeData* data = event.mimeData();
    // No text, a read-only line edit, or a drag from the line edit itself is left to the line
    // edit.
    if (!data || !data->hasText() || line->isReadOnly() || event.source() == line) return false;
    TcxEditChange change;
    // The drop point becomes the insertion point, with nothing replaced.
    change.Start = line->cursorPositionAt(event.position().toPoint());
    change.Text = data->text();
    change.Origin = TcxEditOrigin::eoDropped;
    if (m_owner->EditSession().Apply(change)) {
        // A copy action leaves the source's text in place. Accepted or refused, the method returns
        // true, so the line edit never inserts the drop itself.
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
    return true;
}

// The line edit's menu, its items the editor's own commands.
void TcxCustomInnerTextEdit::ShowContextMenu(const QPoint& globalPos)
{
    QLineEdit* line = LineEdit();
    // The menu belongs to the line edit and deletes itself once closed.
    auto* menu = new QMenu(line);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !line->isReadOnly();
    const bool plain = line->echoMode() == QLineEdit::Normal;
    const bool selected = line->hasSelectedText();
    // A guarded pointer: a command chosen after the editor is gone does nothing.
    const QPointer<TcxCustomTextEdit> owner(m_owner);
    auto add = [&](const QString& text, bool enabled, std::function<void(TcxCustomTextEdit&)> run) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, [owner, run = std::move(run)] {
            if (owner) run(*owner);
        });
    };
    // A command is sent as a message through the editor's Perform, so it takes the same path as
    // the matching shortcut.
    auto command = [](unsigned message) { return [message](TcxCustomTextEdit& e) { e.Perform(message); }; };
    add(QStringLiteral("&Undo"), editable && line->isUndoAvailable(), command(platform::WM_UNDO));
    menu->addSeparator();
    // Cut and Copy stay off unless the echo is normal, so a password's text is never copied from
    // the menu.
    add(QStringLiteral("Cu&t"), editable && selected && plain, command(platform::WM_CUT));
    add(QStringLiteral("&Copy"), selected && plain, command(platform::WM_COPY));
    add(QStringLiteral("&Paste"), editable && !QGuiApplication::clipboard()->text().isEmpty(),
        command(platform::WM_PASTE));
    add(QStringLiteral("Delete"), editable && selected, [](TcxCustomTextEdit& e) { e.ClearSelectedText(); });
    menu->addSeparator();
    // Select All is offered only when there is text and it is not all selected already.
    add(QStringLiteral("Select All"), !line->text().isEmpty() && line->selectedText() != line->text(),
        [](TcxCustomTextEdit& e) { e.SelectRange(0, int(e.Text().size())); });
    menu->popup(globalPos);
}

void TcxCustomInnerTextEdit::RememberSelection()
{
    const QLineEdit* line = LineEdit();
    m_savedCaret = line->cursorPosition();
    // Without a selection the start is the caret and the length 0.
    m_savedSelStart = line->hasSelectedText() ? line->selectionStart() : m_savedCaret;
    m_savedSelLength = line->selectionLength();
}

// After the line edit's own focus handling: without AutoSelect entering keeps the caret and the
// selection, without HideSelection leaving keeps the selection.
void TcxCustomInnerTextEdit::ApplyFocusRules(bool focusIn)
{
    ApplyAlignment();
    // AutoSelect on entering, or HideSelection on leaving, leaves the line edit's own behaviour in
    // place.
    if (focusIn ? m_autoSelect : m_hideSelection) return;
    QLineEdit* line = LineEdit();
    if (m_savedSelLength > 0) {
        // The caret is put back at the end where it was. Example: characters 2 to 5 selected with
        // the caret at 2 give setSelection(5, -3), which selects them with the caret at 2.
        const bool caretAtStart = m_savedCaret == m_savedSelStart;
        line->setSelection(caretAtStart ? m_savedSelStart + m_savedSelLength : m_savedSelStart,
                           caretAtStart ? -m_savedSelLength : m_savedSelLength);
    } else if (line->hasSelectedText() || line->cursorPosition() != m_savedCaret) {
        line->setCursorPosition(m_savedCaret);
    }
}

void TcxCustomInnerTextEdit::SetUseLeftAlignmentOnEditing(bool value)
{
    m_useLeftAlignment = value;
    ApplyAlignment();
}

void TcxCustomInnerTextEdit::ApplyAlignment()
{
    platform::TAlignment alignment = m_alignment;
    // Left alignment while editing applies only while the line edit has the focus; ApplyFocusRules
    // calls this on every focus change.
    if (m_useLeftAlignment && LineEdit()->hasFocus()) alignment = platform::taLeftJustify;
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == platform::taRightJustify) a = Qt::AlignRight;
    if (alignment == platform::taCenter) a = Qt::AlignHCenter;
    // The alignment is written only when it differs, so an unchanged one does not relayout the
    // line edit.
    if (LineEdit()->alignment() != (a | Qt::AlignVCenter)) LineEdit()->setAlignment(a | Qt::AlignVCenter);
}

void TcxCustomInnerTextEdit::DefaultHandler(platform::TMessage& message)
{
    // The container may handle an inner-edit message itself; only messages it does not take reach
    // the base handler.
    if (TcxContainer::TryHandleInnerMessage(m_owner, message)) return;
    platform::TCustomEdit::DefaultHandler(message);
}

void TcxCustomInnerTextEdit::WMGetDlgCode(platform::TMessage& message)
{
    platform::TCustomEdit::WMGetDlgCode(message);
    // Tab reaches the line edit as a key when the owner wants it.
    if (m_owner && m_owner->WantsTabKey()) message.Result |= platform::DLGC_WANTTAB;
}

void TcxCustomInnerTextEdit::WndProc(platform::TMessage& message)
{
    // The owner observes every message first, for the spell checker among others.
    if (m_owner) m_owner->ObserveInnerEditMessage(message);
    if (m_owner && m_owner->HandleInnerMenuShortCut(message)) return;
    if (m_owner && message.Msg == platform::WM_KEYDOWN) {
        // The state before the key is kept, so what the key did can be told afterwards.
        const TcxCustomInnerTextEditPrevState before = SaveInnerEditState(true);
        // The line edit's own editing keys (Backspace, Delete and their word forms): a step of the
        // session, signalled once.
        m_owner->EditSession().ApplyNative(TcxEditOrigin::eoTyped,
                                           [this, &message] { platform::TCustomEdit::WndProc(message); });
        // A key that did nothing here is the host's (Left at the start moves a grid's cell).
        if (message.WParam != 0 && m_owner && m_owner->OnAfterKeyDown && !InnerEditStateChanged(before)) {
            auto key = std::uint16_t(message.WParam);
            m_owner->OnAfterKeyDown(m_owner, key, platform::KeyDataToShiftState(message.LParam));
            // The handler may change or clear the key, and the message carries on with its choice.
            message.WParam = key;
        }
        return;
    }
    platform::TCustomEdit::WndProc(message);
    // Focus rules run after the base handling, so they override what the line edit itself did to
    // the selection.
    if (m_owner && (message.Msg == platform::WM_SETFOCUS || message.Msg == platform::WM_KILLFOCUS))
        ApplyFocusRules(message.Msg == platform::WM_SETFOCUS);
}

// ---- view data ------------------------------------------------------------------------------

TSize TcxCustomTextEditViewData::ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties&)
{
    // The editor's display font is set on the canvas before any text is measured.
    canvas.AssignFont(Style->DisplayFont());
    // "Zg": the height of the tallest letters and the deepest descender of the font.
    // A key of several fields (an array) has no text of its own: only the height counts then.
    const QString text = value.IsNull() || value.IsEmpty() || value.IsArray() ? QString() : value.ToString();
    const TSize size = canvas.MeasureText(text + QStringLiteral("Zg"));
    // The width is that of the text with the sample letters; the height adds the top and bottom
    // content offsets.
    return {size.cx, size.cy + ContentParams.Offsets.Top + ContentParams.Offsets.Bottom};
}

void TcxCustomTextEditViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                          TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    TcxCustomEditViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(&viewInfo);
    if (!text) return;
    text->SelectionBar = false;
    text->EditingStyle = static_cast<TcxCustomTextEditProperties*>(Properties)->EditingStyle();
    text->InnerEditShowsText = InnerEditShowsText();
    // The text margins depend on the editing style (see TextRectangle).
    const TRect margins = TextRectangle();
    const TRect client = viewInfo.ClientRect;
    TRect r{client.Left + margins.Left, client.Top + margins.Top, client.Right - margins.Right,
            client.Bottom - margins.Bottom};
    if (!InPlace) {
        canvas.AssignFont(Style->DisplayFont());
        const int lineHeight = canvas.MeasureText(QStringLiteral("Zg")).cy;
        // Outside a grid the text rectangle is at least one line tall, but never reaches below the
        // client area.
        if (r.Height() < lineHeight) r.Bottom = std::min(r.Top + lineHeight, client.Bottom);
    }
    text->TextRect = r;
    text->MaxLineCount = DisplayLineCount();
    text->TextFlags = TextDrawFlags() | ((viewInfo.PaintOptions & 8) ? cxtfEndEllipsis : 0u);
    text->ComboBoxStyle = DrawsAsComboBox();
}

void TcxCustomTextEditViewData::CalculateButtonNativeState(TcxCustomEditViewInfo& viewInfo, int index)
{
    TcxCustomEditViewData::CalculateButtonNativeState(viewInfo, index);
    TcxEditButtonViewInfo& button = viewInfo.Button(index);
    if (!button.NativeStyle || InPlace || !button.ComboBox) return;
    if (static_cast<TcxCustomTextEditProperties*>(Properties)->EditingStyle() != TcxEditEditingStyle::esFixedList)
        return;
    button.NativeState = button.State == ebsDisabled ? 4 : 1;
}

TRect TcxCustomTextEditViewData::ContentExtent(TcxCanvas& canvas, const TcxCustomEditViewInfo& viewInfo) const
{
    TRect extent = TcxCustomEditViewData::ContentExtent(canvas, viewInfo);
    // A native-style combo box outside a grid needs one more pixel on the right.
    if (NativeStyle && !InPlace && DrawsAsComboBox()) ++extent.Right;
    return extent;
}

bool TcxCustomTextEditViewData::InnerEditShowsText() const
{
    const auto* edit = dynamic_cast<const TcxCustomTextEdit*>(Edit);
    return edit && edit->InnerEditShowsValue();
}

unsigned TcxCustomTextEditViewData::TextDrawFlags() const
{
    // Single line, never drawn past the left or top edge; the alignment flags follow the
    // horizontal and vertical alignment.
    unsigned flags = cxtfSingleLine | cxtfPreventLeftExceed | cxtfPreventTopExceed;
    if (HorzAlignment == platform::taRightJustify) flags |= cxtfAlignRight;
    if (HorzAlignment == platform::taCenter) flags |= cxtfAlignHCenter;
    if (VertAlignment == taBottomJustify) flags |= cxtfAlignBottom;
    if (VertAlignment == taVCenter) flags |= cxtfAlignVCenter;
    return flags;
}

TRect TcxCustomTextEditViewData::TextRectangle() const
{
    TRect margins = ContentParams.Offsets;
    const TcxEditEditingStyle style = static_cast<TcxCustomTextEditProperties*>(Properties)->EditingStyle();
    if (InPlace || (style != TcxEditEditingStyle::esFixedList && style != TcxEditEditingStyle::esNoEdit))
        return margins;
    // The list styles leave a pixel around the text for the focus frame.
    ++margins.Top;
    ++margins.Bottom;
    // The extra pixel goes on the side the text is aligned to: the right for right alignment, else
    // the left.
    if (HorzAlignment == platform::taRightJustify)
        ++margins.Right;
    else
        ++margins.Left;
    return margins;
}

QString TcxCustomTextEditViewData::DisplayTextForValue(const Variant& value)
{
    auto& properties = *static_cast<TcxCustomTextEditProperties*>(Properties);
    QString text;
    try {
        properties.DisplayTextOfValue(value, text, false);
    } catch (const platform::EConvertError&) {
        // A value the format cannot take is shown as it is.
        text = ApplyEchoAndCase(value.IsNull() ? QString() : value.ToString(), properties.EchoMode(),
                                properties.PasswordChar(), properties.CharCase());
    }
    return text;
}

void TcxCustomTextEditViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(&viewInfo);
    if (!text) return;
    text->Text = DisplayTextForValue(value);
    // The selection colours are prepared along with the text.
    PrepareSelectionColors(*text);
}

void TcxCustomTextEditViewData::PrepareSelectionColors(TcxCustomTextEditViewInfo& viewInfo) const
{
    using platform::clDefault;
    viewInfo.SelStart = SelStart;
    viewInfo.SelLength = SelLength;
    // Without a selection the colours are left as they are.
    if (SelLength <= 0) return;
    // Every RGB component is inverted. Example: white gives black, and 0x102030 gives 0xEFDFCF.
    const auto inverse = [](platform::TColor color) { return platform::TColor(platform::ColorToRGB(color) ^ 0xFFFFFF); };
    if (SelTextColor == clDefault && SelBackgroundColor == clDefault) {
        // Highlight on a highlight-coloured editor would not show: black on white instead.
        const bool highlightEditor = Style && Style->Color() == platform::clHighlight;
        viewInfo.SelBackgroundColor = highlightEditor ? platform::TColor(0xFFFFFF) : platform::clHighlight;
        viewInfo.SelTextColor = highlightEditor ? platform::TColor(0) : platform::clHighlightText;
    } else if (SelBackgroundColor == clDefault) {
        viewInfo.SelTextColor = SelTextColor;
        viewInfo.SelBackgroundColor = inverse(SelTextColor);
    } else {
        // A background given: the text is the given one, or the background's inverse when it is
        // left to default.
        viewInfo.SelBackgroundColor = SelBackgroundColor;
        viewInfo.SelTextColor = SelTextColor != clDefault ? SelTextColor : inverse(SelBackgroundColor);
    }
}

// ---- view info ------------------------------------------------------------------------------

bool TcxCustomTextEditViewInfo::HintAt(const TPoint& p, QString& text, TRect& rect) const
{
    // The point is made relative to the view's origin before it is tested against the text
    // rectangle.
    const TPoint local{p.X - Origin.X, p.Y - Origin.Y};
    auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit);
    // A password is no hint.
    if (edit && TextRect.Contains(local) && edit->TextProperties().EchoMode() == TcxEditEchoMode::eemNormal) {
        // When the line edit shows the value, its live text is measured instead of the text
        // prepared for painting.
        const QString shown = InnerEditShowsText ? edit->Text() : Text;
        const QFontMetrics metrics(edit->CurrentEditStyle().DisplayFont().ToQFont());
        // A hint shows only when the text is wider than its rectangle.
        if (metrics.horizontalAdvance(shown) > TextRect.Width()) {
            text = shown;
            // The hint rectangle is moved back into the coordinates the point came in.
            rect = {TextRect.Left + Origin.X, TextRect.Top + Origin.Y, TextRect.Right + Origin.X,
                    TextRect.Bottom + Origin.Y};
            return true;
        }
    }
    return TcxCustomEditViewInfo::HintAt(p, text, rect);
}

// ---- properties -----------------------------------------------------------------------------

void TcxTextEditPropertiesValues::SetMaxLength(bool value)
{
    if (value == m_maxLength) return;
    m_maxLength = value;
    // The owning properties hear of the change, so a new limit takes effect.
    if (auto* owner = dynamic_cast<TcxCustomTextEditProperties*>(Properties())) owner->MaxLengthChanged();
}

void TcxTextEditPropertiesValues::ClearAssignedValues()
{
    TcxCustomEditPropertiesValues::ClearAssignedValues();
    // The three flags of this class are cleared along with the base flags.
    m_displayFormat = m_editFormat = m_maxLength = false;
}

TcxCustomEditClass TcxCustomTextEditProperties::TClass::EditClass() const { return TcxTextEdit::StaticClass(); }

TcxCustomEditPropertiesValuesClass TcxCustomTextEditProperties::TClass::AssignedValuesClass() const
{
    return TcxTextEditPropertiesValues::StaticClass();
}

TcxCustomEditViewDataClass TcxCustomTextEditProperties::TClass::ViewDataClass() const
{
    return TcxCustomTextEditViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomTextEditProperties::TClass::ViewInfoClass() const
{
    return TcxCustomTextEditViewInfo::StaticClass();
}

TcxCustomTextEditProperties::TcxCustomTextEditProperties(platform::TPersistent* owner)
    : TcxCustomEditProperties(owner)
{
}

TcxTextEditPropertiesValues& TcxCustomTextEditProperties::TextAssignedValues() const
{
    return static_cast<TcxTextEditPropertiesValues&>(AssignedValues());
}

namespace {
template <class T>
void Store(TcxCustomTextEditProperties& properties, T& field, const T& value)
{
    // Equal values change nothing and signal nothing; every setter below relies on this.
    if (field == value) return;
    field = value;
    properties.SignalChanged();
}
}  // namespace

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase value) { Store(*this, m_charCase, value); }
void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode value) { Store(*this, m_echoMode, value); }
void TcxCustomTextEditProperties::SetPasswordChar(QChar value) { Store(*this, m_passwordChar, value); }
void TcxCustomTextEditProperties::SetHideSelection(bool value) { Store(*this, m_hideSelection, value); }
void TcxCustomTextEditProperties::SetHideCursor(bool value) { Store(*this, m_hideCursor, value); }
void TcxCustomTextEditProperties::SetIncrementalSearch(bool value) { Store(*this, m_incrementalSearch, value); }
namespace {
void SortLookupItems(QStringList& items)
{
    // Compares ignoring case; the stable sort keeps the given order of items that differ only in
    // case.
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}
}  // namespace

void TcxCustomTextEditProperties::SetLookupItems(const QStringList& items)
{
    QStringList kept = items;
    // With sorting on, every new list is sorted before it is stored.
    if (m_lookupItemsSorted) SortLookupItems(kept);
    Store(*this, m_lookupItems, kept);
}

void TcxCustomTextEditProperties::SetLookupItemsSorted(bool value)
{
    if (value == m_lookupItemsSorted) return;
    m_lookupItemsSorted = value;
    // Turning sorting off keeps the current order, since items already sorted stay sorted.
    if (!value) return;
    QStringList sorted = m_lookupItems;
    SortLookupItems(sorted);
    Store(*this, m_lookupItems, sorted);
}

TcxTextEditViewStyle TcxCustomTextEditProperties::ViewStyle() const
{
    switch (ButtonsViewMode()) {
    case bvsButtonsOnly: return TcxTextEditViewStyle::vsButtonsOnly;
    case bvsButtonsAutoWidth: return TcxTextEditViewStyle::vsButtonsAutoWidth;
    // The plain views tell vsHideCursor from vsNormal by HideCursor alone.
    default: return m_hideCursor ? TcxTextEditViewStyle::vsHideCursor : TcxTextEditViewStyle::vsNormal;
    }
}

void TcxCustomTextEditProperties::SetViewStyle(TcxTextEditViewStyle value)
{
    if (value == ViewStyle()) return;
    // Changes are locked while both settings change and released by the guard, even when a setter
    // throws.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    using V = TcxTextEditViewStyle;
    SetButtonsViewMode(value == V::vsButtonsOnly         ? bvsButtonsOnly
                       : value == V::vsButtonsAutoWidth ? bvsButtonsAutoWidth
                                                        : bvsNormal);
    // Every view style other than vsNormal hides the cursor. Example: vsButtonsOnly sets
    // bvsButtonsOnly and HideCursor, and ViewStyle then reads vsButtonsOnly back.
    SetHideCursor(value != V::vsNormal);
}
void TcxCustomTextEditProperties::SetUseDisplayFormatWhenEditing(bool value)
{
    Store(*this, m_useDisplayFormatWhenEditing, value);
}

int TcxCustomTextEditProperties::DefaultMaxLength() const
{
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    return provider ? provider->DefaultMaxLength() : 0;
}

int TcxCustomTextEditProperties::MaxLength() const
{
    // An assigned limit wins; otherwise the provider's default, with a negative default taken as
    // 0, meaning no limit.
    return TextAssignedValues().MaxLength() ? m_maxLength : std::max(0, DefaultMaxLength());
}

void TcxCustomTextEditProperties::SetMaxLength(int value)
{
    // A negative limit is stored as 0.
    value = std::max(0, value);
    if (TextAssignedValues().MaxLength() && value == m_maxLength) return;
    m_maxLength = value;
    // Once assigned, a change notifies directly. The first assignment instead marks the value
    // assigned, and the flag's setter notifies, even when the value equals the default.
    if (TextAssignedValues().MaxLength())
        MaxLengthChanged();
    else
        TextAssignedValues().SetMaxLength(true);
}

bool TcxCustomTextEditProperties::IsLookupNavigationKey(std::uint16_t key, TShiftState shift) const
{
    // Alt with an arrow or page key is never a lookup move.
    if (shift & platform::ssAlt) return false;
    return key == platform::VK_PRIOR || key == platform::VK_NEXT || key == platform::VK_UP || key == platform::VK_DOWN;
}

QString TcxCustomTextEditProperties::DisplayFormat() const
{
    // An assigned format wins, then the provider's non-empty default, then the class default.
    if (TextAssignedValues().DisplayFormat()) return m_displayFormat;
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    const QString fromProvider = provider ? provider->DefaultDisplayFormat() : QString();
    return fromProvider.isEmpty() ? DefaultDisplayFormat() : fromProvider;
}

void TcxCustomTextEditProperties::SetDisplayFormat(const QString& value)
{
    if (TextAssignedValues().DisplayFormat() && value == m_displayFormat) return;
    TextAssignedValues().SetDisplayFormat(true);
    m_displayFormat = value;
    SignalChanged();
}

void TcxCustomTextEditProperties::SetEditFormat(const QString& value)
{
    if (TextAssignedValues().EditFormat() && value == m_editFormat) return;
    TextAssignedValues().SetEditFormat(true);
    m_editFormat = value;
    SignalChanged();
}

TcxEditEditingStyle TcxCustomTextEditProperties::EditingStyle() const
{
    // HideCursor alone chooses here between esNoEdit and esEdit.
    return m_hideCursor ? TcxEditEditingStyle::esNoEdit : TcxEditEditingStyle::esEdit;
}

bool TcxCustomTextEditProperties::IsLookupItemText(const QString& text) const
{
    return m_lookupItems.contains(text, Qt::CaseInsensitive);
}

bool TcxCustomTextEditProperties::ListStyleAcceptsText(const QString& text) const
{
    const TcxEditEditingStyle style = EditingStyle();
    const bool listStyle = style == TcxEditEditingStyle::esEditList || style == TcxEditEditingStyle::esFixedList;
    // Only a list style restricts text; there, empty text or an empty item list is accepted,
    // otherwise the text must be an item, compared ignoring case.
    return !listStyle || text.isEmpty() || m_lookupItems.isEmpty() || IsLookupItemText(text);
}

bool TcxCustomTextEditProperties::ValidateEditText(QString& text) const
{
    if (!ListStyleAcceptsText(text)) return false;
    // On success the text also takes the editor's letter case.
    text = ApplyCharCase(text, m_charCase);
    return true;
}

QString TcxCustomTextEditProperties::EffectiveEditFormat() const
{
    // An assigned edit format wins, then the provider's non-empty default; otherwise the display
    // format, when it is used while editing.
    if (TextAssignedValues().EditFormat()) return m_editFormat;
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    if (provider && !provider->DefaultEditFormat().isEmpty()) return provider->DefaultEditFormat();
    return m_useDisplayFormatWhenEditing ? DisplayFormat() : QString();
}

TcxValueBounds TcxCustomTextEditProperties::ValueBounds() const
{
    return ValueBoundsInForce(AssignedValues().MinValue(), MinValue(), AssignedValues().MaxValue(), MaxValue());
}

QString TcxCustomTextEditProperties::FormatNumberText(const Variant& value, bool focused) const
{
    const QString format = focused ? EffectiveEditFormat() : DisplayFormat();
    const long double number = platform::VarIsStr(value) ? platform::StrToFloat(value.ToString().toStdString())
                                                          : value.ToDouble();
    // Without a format the value is shown through its own string form.
    if (format.isEmpty()) return value.ToString();
    return QString::fromStdString(platform::FormatFloat(format.toStdString(), number));
}

void TcxCustomTextEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                          bool focused) const
{
    // A null or empty value always shows as empty text.
    if (editValue.IsNull() || editValue.IsEmpty()) {
        displayValue = Variant(QString());
        return;
    }
    if (SupportsValueRange()) {
        if (platform::VarIsStr(editValue) && editValue.ToString().isEmpty()) {
            displayValue = Variant(QString());
            return;
        }
        // A value that is neither text nor a number cannot be shown in a value range;
        // DisplayTextForValue catches the error and shows the value as it is.
        if (!platform::VarIsStr(editValue) && !platform::VarIsNumeric(editValue))
            throw platform::EConvertError("Could not convert to numeric value");
        displayValue = Variant(FormatNumberText(editValue, focused));
        return;
    }
    // A key of several fields shows no text.
    displayValue = editValue.IsArray() ? Variant(QString()) : Variant(editValue.ToString());
}

bool TcxCustomTextEditProperties::AcceptsEditValue(const Variant& value, bool) const
{
    // Only text values are ruled on; every other kind is accepted.
    if (!platform::VarIsStr(value)) return true;
    QString text = value.ToString();
    return ValidateEditText(text);
}

void TcxCustomTextEditProperties::DisplayTextOfValue(const Variant& value, QString& text, bool) const
{
    Variant shown;
    // The data's own display format already made the text: it is not read back as a value.
    if (UsesFieldDisplayFormatUnfocused())
        shown = Variant(value.IsNull() ? QString() : value.ToString());
    else if (AcceptsEditValue(value, false))
        EditValueToDisplayValue(value, shown, false);
    else
        shown = Variant(value.IsNull() ? QString() : value.ToString());
    // Echo and letter case are applied last, so a password shows masked whichever way the text was
    // made.
    text = ApplyEchoAndCase(shown.ToString(), m_echoMode, m_passwordChar, m_charCase);
}

bool TcxCustomTextEditProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    // Two values are equal when they display alike, so values that differ only in what the display
    // drops, such as letter case under a case setting, count as equal.
    QString ta, tb;
    DisplayTextOfValue(a, ta, false);
    DisplayTextOfValue(b, tb, false);
    return ta == tb;
}

void TcxCustomTextEditProperties::InputErrorText(int kind, QString& text) const
{
    // Kind 1 is the out-of-bounds error raised by ValidateDisplayValue below.
    if (kind == 1) {
        text = QStringLiteral("Value out of bounds");
        return;
    }
    TcxCustomEditProperties::InputErrorText(kind, text);
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit,
                                                       bool& error)
{
    if (SupportsValueRange() && ValueBounds().Any() && !displayValue.IsNull()) {
        // Thousand separators are removed before parsing; text that is empty or not a number is
        // left to the base validation.
        const QString text = StripThousandSeparators(displayValue.ToString());
        long double number = 0;
        if (!text.isEmpty() && platform::TryStrToFloat(text.toStdString(), number) &&
            IsOutOfBounds(double(number), ValueBounds(), MinValue(), MaxValue())) {
            error = true;
            InputErrorText(1, errorText);
            return;
        }
    }
    TcxCustomEditProperties::ValidateDisplayValue(displayValue, errorText, edit, error);
}

namespace {

// Indexed by the IME mode's value when stored and read as a named identifier.
constexpr const char* const kImeModeNames[] = {"imDisable", "imClose", "imOpen",    "imDontCare", "imSAlpha",
                                               "imAlpha",   "imHira",  "imSKata",   "imKata",     "imChinese",
                                               "imSHanguel", "imHanguel"};

}  // namespace

void TcxCustomTextEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomTextEditProperties;
    TcxCustomEditProperties::DefineProperties(filer);
    const TcxTextEditPropertiesValues& assigned = TextAssignedValues();
    // Each setting is stored only when it differs from the default given with it.
    TcxStoredSettings<P>(filer, *this)
        .AddEnum("CharCase", &P::CharCase, &P::SetCharCase, TEditCharCase::ecNormal, TEditCharCase::ecLowerCase)
        .AddEnum("EchoMode", &P::EchoMode, &P::SetEchoMode, TcxEditEchoMode::eemNormal, TcxEditEchoMode::eemPassword)
        .Add("HideSelection", &P::HideSelection, &P::SetHideSelection, true)
        .Add("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch, true)
        .Add("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted, false)
        .Add("LookupItems", &P::LookupItems, &P::SetLookupItems, QStringList())
        .Add("PasswordChar", &P::PasswordChar, &P::SetPasswordChar, QChar())
        .Add("UseDisplayFormatWhenEditing", &P::UseDisplayFormatWhenEditing, &P::SetUseDisplayFormatWhenEditing, false)
        .AddEnum("ViewStyle", &P::ViewStyle, &P::SetViewStyle, TcxTextEditViewStyle::vsNormal,
                 TcxTextEditViewStyle::vsButtonsAutoWidth);
    // Assigned values are stored as assigned, an empty or zero one too; the unassigned follow the
    // provider and the class.
    DefineInteger(filer, "MaxLength", m_maxLength, assigned.MaxLength(), [this](int v) { SetMaxLength(v); });
    DefineString(filer, "DisplayFormat", m_displayFormat, assigned.DisplayFormat(),
                 [this](const QString& v) { SetDisplayFormat(v); });
    DefineString(filer, "EditFormat", m_editFormat, assigned.EditFormat(), [this](const QString& v) { SetEditFormat(v); });
    // The IME mode is stored only when not imDontCare, the IME name only when not empty,
    // OEMConvert only when true.
    DefineNamedIdent(filer, "ImeMode", kImeModeNames, int(m_imeMode), m_imeMode != TImeMode::imDontCare,
                     [this](int v) { SetImeMode(TImeMode(v)); });
    DefineString(filer, "ImeName", m_imeName, !m_imeName.isEmpty(), [this](const QString& v) { SetImeName(v); });
    DefineBoolean(filer, "OEMConvert", m_oemConvert, m_oemConvert, [this](bool v) { SetOEMConvert(v); });
}

void TcxCustomTextEditProperties::Assign(const platform::TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomTextEditProperties*>(source);
    // Changes are locked so that the many assignments signal once, at the end.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomEditProperties::Assign(source);
    // The base settings are always copied; the text settings only from a source of this kind.
    if (!other) return;
    m_charCase = other->m_charCase;
    m_echoMode = other->m_echoMode;
    m_passwordChar = other->m_passwordChar;
    m_hideSelection = other->m_hideSelection;
    m_hideCursor = other->m_hideCursor;
    m_incrementalSearch = other->m_incrementalSearch;
    m_lookupItems = other->m_lookupItems;
    m_lookupItemsSorted = other->m_lookupItemsSorted;
    OnNewLookupDisplayText = other->OnNewLookupDisplayText;
    m_useDisplayFormatWhenEditing = other->m_useDisplayFormatWhenEditing;
    m_displayFormat = other->m_displayFormat;
    m_editFormat = other->m_editFormat;
    m_maxLength = other->m_maxLength;
    // The assigned flags come over too, so an unassigned setting of the source stays unassigned
    // and follows the provider here.
    TextAssignedValues().SetDisplayFormat(other->TextAssignedValues().DisplayFormat());
    TextAssignedValues().SetEditFormat(other->TextAssignedValues().EditFormat());
    TextAssignedValues().SetMaxLength(other->TextAssignedValues().MaxLength());
    m_immediateUpdateText = other->m_immediateUpdateText;
    m_imeMode = other->m_imeMode;
    m_imeName = other->m_imeName;
    m_oemConvert = other->m_oemConvert;
    SignalChanged();
}

// ---- text edit ------------------------------------------------------------------------------

void TcxCustomTextEdit::DefineProperties(platform::TFiler& filer)
{
    TcxCustomEdit::DefineProperties(filer);
    const QString text = Text();
    filer.DefineProperty(
        "Text",
        [this](platform::TReader& reader) {
            // While loading, the text is kept for Loaded; otherwise it becomes the value at once.
            m_textAsRead = reader.ReadString();
            if (!InLoadingState()) InitializeValueFromText(*std::exchange(m_textAsRead, std::nullopt));
        },
        [text](platform::TWriter& writer) { writer.WriteString(text); }, StoresText() && !text.isEmpty());
    const Variant value = EditValue();
    DefineVariant(filer, "EditValue", value, !StoresText() && !value.IsNull() && !value.IsEmpty(),
                  [this](const Variant& v) { SetEditValue(v); });
}

void TcxCustomTextEdit::Loaded()
{
    TcxCustomEdit::Loaded();
    // Only a text read while loading is applied here, once, and then forgotten.
    if (!m_textAsRead) return;
    const QString text = *std::exchange(m_textAsRead, std::nullopt);
    // Change events are locked, so the loaded value fires none.
    LockChangeEvents(true);
    const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
    InitializeValueFromText(text);
}

void TcxCustomTextEdit::AssignDisplayValue(const Variant& value)
{
    const QString text = value.IsNull() ? QString() : value.ToString();
    // Only an editable (esEdit) editor with lookup data raises the event, and only for text that
    // is no item's.
    if (m_lookupData && TextProperties().EditingStyle() == TcxEditEditingStyle::esEdit &&
        !m_lookupData->ContainsText(text)) {
        auto fire = [&](TcxCustomEditProperties& properties) {
            auto* p = dynamic_cast<TcxCustomTextEditProperties*>(&properties);
            if (p && p->OnNewLookupDisplayText) p->OnNewLookupDisplayText(this, text);
        };
        // The repository item's handler runs before the editor's own.
        if (RepositoryItem()) fire(RepositoryItem()->Properties());
        fire(Properties());
    }
    TcxCustomEdit::AssignDisplayValue(value);
}

TcxCustomTextEdit::TcxCustomTextEdit(QWidget* parent, bool inPlace) : TcxCustomEdit(parent, inPlace) {}

// The line edit outlives the editor's own parts (it goes with the container's window): from here on
// what reaches it, such as the focus leaving it as the window is destroyed, is its own business.
TcxCustomTextEdit::~TcxCustomTextEdit()
{
    if (TcxCustomInnerTextEdit* inner = InnerLineEdit()) inner->DetachOwner();
}

std::unique_ptr<TcxCustomTextEditLookupData> TcxCustomTextEdit::CreateLookupData()
{
    return std::make_unique<TcxCustomTextEditLookupData>(*this);
}

// Each editor gets its own inner line edit, with the editor as its owner.
IcxCustomInnerEdit* TcxCustomTextEdit::CreateInnerEdit() { return new TcxCustomInnerTextEdit(this); }

TcxCustomInnerTextEdit* TcxCustomTextEdit::InnerLineEdit() const
{
    // A descendant's inner window need not be a line edit (the memo's is not).
    return dynamic_cast<TcxCustomInnerTextEdit*>(InnerTextEdit());
}

void TcxCustomTextEdit::InitializeEdit()
{
    TcxCustomEdit::InitializeEdit();
    // The defaults of a new editor: it beeps on Enter, has no completion showing and is 121 by 21
    // pixels.
    m_beepOnEnter = true;
    m_findSelection = false;
    SetBounds(Left(), Top(), 121, 21);
    // When lookup data exists, selecting an item in it calls LookupKeyChanged.
    if ((m_lookupData = CreateLookupData())) m_lookupData->OnItemSelected = [this] { LookupKeyChanged(); };
    // The properties in force are applied once the editor is set up.
    HandlePropertiesChange(&EffectiveProperties());
}

QString TcxCustomTextEdit::CurrentDisplayText() const
{
    return InnerTextEdit() ? InnerTextEdit()->ReadInnerValue().ToString() : QString();
}

void TcxCustomTextEdit::SetText(const QString& text)
{
    // Empty text stores a null value.
    SetEditValue(text.isEmpty() ? Variant::Null() : Variant(text));
}

bool TcxCustomTextEdit::InnerEditShowsValue() const
{
    return InnerTextEdit() && int(TextProperties().EditingStyle()) < 2;
}

bool TcxCustomTextEdit::IsEditable() const { return TextProperties().EditingStyle() != TcxEditEditingStyle::esNoEdit; }

int TcxCustomTextEdit::SelStart() const
{
    // An editor that cannot be edited reports no selection, and SelLength below does the same.
    return IsEditable() && InnerTextEdit() ? InnerTextEdit()->SelStart() : 0;
}

int TcxCustomTextEdit::SelLength() const
{
    return IsEditable() && InnerTextEdit() ? InnerTextEdit()->SelLength() : 0;
}

QString TcxCustomTextEdit::SelText() const { return InnerTextEdit() ? InnerTextEdit()->SelText() : QString(); }

// Setting the start collapses the selection to a caret.
void TcxCustomTextEdit::SetSelStart(int value) { SelectRange(value, 0); }

void TcxCustomTextEdit::SetSelLength(int value) { SelectRange(SelStart(), value); }

void TcxCustomTextEdit::SelectRange(int start, int length)
{
    if (!IsEditable() || !InnerTextEdit()) return;
    InnerTextEdit()->SetSelection(start, length);
}

void TcxCustomTextEdit::SelectWholeText()
{
    if (InnerTextEdit()) InnerTextEdit()->SelectAll();
}

void TcxCustomTextEdit::ShowDisplayValue(const Variant& value)
{
    // The program's text replaces the whole content; null and empty show as empty.
    EditSession().ReplaceAll(value.IsNull() || value.IsEmpty() ? QString() : value.ToString(),
                             TcxEditOrigin::eoProgram);
}

void TcxCustomTextEdit::TypeText(const QString& text, TcxEditOrigin origin)
{
    TcxEditChange change = SelectionChange(text, origin);
    // A typed key asked for the permission in its key filter already.
    change.PermissionSettled = origin == TcxEditOrigin::eoTyped;
    EditSession().Apply(change);
}

bool TcxCustomTextEdit::ComposedTextChanges(const QString& text, int replacementStart, int replacementLength)
{
    TcxEditChange change = SelectionChange(text, TcxEditOrigin::eoComposed);
    // A correction takes out the characters it replaces beside the caret, making room for its text.
    if (change.Length == 0 && replacementLength > 0) {
        // The replacement range is relative to the caret.
        change.Start += replacementStart;
        change.Length = replacementLength;
    }
    // Only asks whether the session would make the change; nothing is applied.
    return EditSession().Changes(change);
}

void TcxCustomTextEdit::AssignTextAsEdited(const QString& text)
{
    TcxEditChange change;
    // The whole text is replaced from its first character, as though the user typed it, with
    // permission already settled.
    change.Length = int(CurrentDisplayText().size());
    change.Text = text;
    change.Origin = TcxEditOrigin::eoTyped;
    change.PermissionSettled = true;
    EditSession().Apply(change);
}

bool TcxCustomTextEdit::SessionApplyRules(const TcxEditChange& change, TcxEditOutcome& outcome)
{
    if (!change.ByUser()) {
        // The program's text keeps its characters; it shows in the editor's letter case.
        TcxCustomEdit::SessionApplyRules(change, outcome);
        // The program's text bypasses MaxLength and the lookup rules, taking only the letter case.
        outcome.Text = ApplyCharCase(outcome.Text, TextProperties().CharCase());
        return true;
    }
    TcxEditChange ruled = change;
    const int maxLength = TextProperties().MaxLength();
    // The room left is the limit minus the current length plus what the change removes. Example:
    // limit 10, text of 8, selection of 2: room 4, so a paste of 6 exceeds it.
    const int room = std::max(0, maxLength - int(SessionText().size()) + change.Length);
    if (maxLength > 0 && ruled.Text.size() > room) {
        if (change.Origin == TcxEditOrigin::eoTyped || change.Origin == TcxEditOrigin::eoComposed) {
            // The line edit's own rule for typing: the text around the selection stays, and what
            // is typed is cut to the room left (a key at the limit types nothing).
            ruled.Text = room > 0 ? CutToMaxLength(ruled.Text, room) : QString();
            // A change cut to nothing is refused.
            if (ruled.Text.isEmpty()) return false;
        } else if (change.ByUser() && !CutsValueToMaxLength()) {
            // A pasted or dropped number cut to the room left would be another number: it goes
            // in whole or not at all. The program's and the mask's own writes are theirs to size.
            return false;
        }
    }
    // While PrepareTextInsertion runs, m_ruling points at the ruled change, so the insertion works
    // on its range instead of the current selection; the rollback clears it afterwards.
    const QScopedValueRollback<const TcxEditChange*> ruling(m_ruling, &ruled);
    return PrepareTextInsertion(ruled.Text, outcome.Text, outcome.Caret, false);
}

void TcxCustomTextEdit::SessionWrite(const TcxEditChange& change, const TcxEditOutcome& outcome)
{
    IcxInnerTextEdit* inner = InnerTextEdit();
    if (!inner) return;
    TcxCustomInnerTextEdit* line = InnerLineEdit();
    if (change.ByUser() && line) {
        // A user's change goes in as a ranged replacement, so the line edit's undo records it.
        line->ReplaceText(change.Start, change.Length, outcome.Text, outcome.Caret);
    } else {
        // The program's text, or any text for an inner edit that is not a line edit, replaces the
        // whole value; only a user's change moves the caret.
        inner->WriteInnerValue(Variant(outcome.Text));
        if (change.ByUser()) inner->SetCaretPosition(outcome.Caret);
    }
    // Where the line edit does not show the value the view paints the text, so it must repaint.
    if (!InnerEditShowsValue()) Invalidate();
}

// Where the line edit does not show the text, the view paints what the line edit holds now.
void TcxCustomTextEdit::Paint()
{
    auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(&EditViewInfo());
    if (text && !InnerEditShowsValue()) {
        const TcxCustomTextEditProperties& properties = TextProperties();
        text->Text = ApplyEchoAndCase(CurrentDisplayText(), properties.EchoMode(), properties.PasswordChar(),
                                      properties.CharCase());
        const bool showsSelection = EditFocused() || !properties.HideSelection();
        // Without the focus, and with HideSelection, no selection is painted.
        text->SelStart = showsSelection ? SelStart() : 0;
        text->SelLength = showsSelection ? SelLength() : 0;
    }
    TcxCustomEdit::Paint();
}

void TcxCustomTextEdit::StoreEditValue(const Variant& value, bool notify)
{
    const TcxCustomTextEditProperties& properties = TextProperties();
    // Values that are not text, or editors that do not cut their value, store the value unchanged.
    if (!platform::VarIsStr(value) || !CutsValueToMaxLength()) return TcxCustomEdit::StoreEditValue(value, notify);
    const QString text = value.ToString();
    // The text is put in the editor's letter case and cut to MaxLength before it is stored.
    const QString held = CutToMaxLength(ApplyCharCase(text, properties.CharCase()), properties.MaxLength());
    // The original variant is kept when nothing changed.
    TcxCustomEdit::StoreEditValue(held == text ? value : Variant(held), notify);
}

void TcxCustomTextEdit::SyncDisplayFromEditValue()
{
    Variant shown;
    const bool focused = UsesFocusedForm();
    // A value the properties do not accept shows as empty text.
    if (TextProperties().AcceptsEditValue(EditValue(), focused))
        ConvertToDisplayValue(EditValue(), shown, focused);
    else
        shown = Variant(QString());
    ShowDisplayValue(shown);
}

void TcxCustomTextEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    // A plain text editor's value is its text as it stands; descendants read it their own way.
    editValue = displayValue;
}

void TcxCustomTextEdit::SyncEditValueFromDisplay()
{
    Variant value;
    DisplayValueToEditValue(Variant(CurrentDisplayText()), value, UsesFocusedForm());
    StoreEditValue(value, true);
}

void TcxCustomTextEdit::ApplyDisplayValue(const Variant& value)
{
    // A descendant's own reading of its text (DisplayValueToEditValue) decides the value.
    Variant editValue;
    DisplayValueToEditValue(value, editValue, UsesFocusedForm());
    // Empty text stores a null value, as SetText does.
    const bool empty = editValue.IsNull() || editValue.IsEmpty() ||
                       (platform::VarIsStr(editValue) && editValue.ToString().isEmpty());
    StoreEditValue(empty ? Variant::Null() : editValue, true);
}

void TcxCustomTextEdit::CheckDisplayValue(Variant& value, QString& errorText, bool& error)
{
    // Backspace and Delete edit a masked list's text past its search: what they leave may be no item.
    if (platform::VarIsStr(value) && !TextProperties().ListStyleAcceptsText(value.ToString())) {
        // The text goes back to the stored value's display form before the base check runs.
        ConvertToDisplayValue(EditValue(), value, UsesFocusedForm());
        ShowDisplayValue(value);
    }
    TcxCustomEdit::CheckDisplayValue(value, errorText, error);
}

bool TcxCustomTextEdit::KeyModifiesContent(std::uint16_t key, TShiftState shift) const
{
    // The line edit deletes on Backspace's key-down, before its character would be asked; Alt
    // with it is the undo, a command of its own.
    return TcxCustomEdit::KeyModifiesContent(key, shift) || key == platform::VK_DELETE ||
           (key == platform::VK_BACK && !(shift & platform::ssAlt));
}

bool TcxCustomTextEdit::CharModifiesContent(QChar c) const
{
    const ushort code = c.unicode();
    return code == platform::VK_BACK || code == 22 || code == 24 || code >= 32;
}

bool TcxCustomTextEdit::TypingChanges(QChar c)
{
    // The line edit's characters go in through the session (TypeText), so its rules tell; other
    // inner edits, and the line edit's own for a character that shows nothing, type on their own.
    if (c.unicode() < 32 || (!c.isPrint() && !c.isSurrogate()) || !InnerLineEdit()) return true;
    // A printable character is checked as a typed replacement of the current selection.
    return EditSession().Changes(SelectionChange(QString(c), TcxEditOrigin::eoTyped));
}

void TcxCustomTextEdit::HandleKeyPress(QChar& key)
{
    // A filter that refuses the key ends the handling.
    if (!FilterKeyPress(key)) return;
    if (key == QChar(platform::VK_BACK) && SearchesBackOnBackspace()) {
        // A Backspace that took back a search step is consumed.
        key = QChar();
        return;
    }
    if (key == QChar(platform::VK_BACK)) ChangeFindSelection(false);
    // Control characters take no part in the search.
    if (key.unicode() < 32) return;
    // A typed character in the letter case the editor forces.
    const QString cased = ApplyCharCase(QString(key), TextProperties().CharCase());
    // Only a one-character result replaces the key. Example: upper-casing "ß" gives "SS", so the
    // key stays as typed.
    if (cased.size() == 1) key = cased[0];
    TcxCustomTextEditProperties& properties = TextProperties();
    const TcxEditEditingStyle style = properties.EditingStyle();
    const bool searches = style == TcxEditEditingStyle::esEditList || style == TcxEditEditingStyle::esFixedList ||
                          (style == TcxEditEditingStyle::esEdit && properties.IncrementalSearch());
    // Without items, without searching, when the editor cannot locate here, or without an inner
    // edit, the key is simply typed and any completion is dropped.
    if (!m_lookupData || m_lookupData->HasNoItems() || !searches || !CanLocate() || !InnerTextEdit()) {
        ChangeFindSelection(false);
        return;
    }
    const QString text = CurrentDisplayText();
    // The search starts at the selection's start, or at the caret when nothing is selected.
    const int start = SelLength() > 0 ? SelStart() : InnerTextEdit()->CaretPosition();
    // A fixed list searches on from a completion, else from the character alone: its text is an
    // item, never a place to insert at.
    const bool fixedList = style == TcxEditEditingStyle::esFixedList;
    // Example: with "ab|cd", a non-fixed style searches "ab"+key+"cd"; with "ab[cd]" selected it
    // searches "ab"+key.
    const QString search = SelLength() > 0 ? text.left(start) + key
                           : !fixedList    ? text.left(start) + key + text.mid(start)
                           : m_findSelection ? text + key
                                             : QString(key);
    // Refused permission consumes the key.
    if (!TryBeginEditing()) {
        key = QChar();
        return;
    }
    const int keyBefore = m_lookupData->CurrentKey();
    const bool hadFindSelection = m_findSelection;
    // A fixed list whose search fails tries the character alone, starting a new search.
    if (LocateText(search) || (fixedList && search.size() > 1 && LocateText(QString(key)))) {
        key = QChar();
    } else if (style == TcxEditEditingStyle::esEditList || fixedList) {
        // Text that is no item's is never typed into a list: the character goes, and the item
        // shown stays the current one, for the list, for Enter and for leaving.
        key = QChar();
        // The completion state goes back to what it was in a fixed list; in an edit list it is
        // shown whenever there was text.
        ChangeFindSelection(fixedList ? hadFindSelection : !text.isEmpty());
        // The lock stops the key written back from rewriting the text through LookupKeyChanged.
        QScopedValueRollback<bool> lock(m_lookupTextLock, true);
        m_lookupData->WriteCurrentKey(keyBefore);
    }
}

bool TcxCustomTextEdit::SearchesBackOnBackspace()
{
    // In an edit list Backspace takes back the last typed character of the search, so what is
    // shown stays an item (with its completion selected) or becomes empty.
    if (TextProperties().EditingStyle() != TcxEditEditingStyle::esEditList || !m_lookupData ||
        m_lookupData->HasNoItems() || !InnerTextEdit())
        return false;
    const QString text = CurrentDisplayText();
    // Empty text, or refused permission, consumes Backspace without a change.
    if (text.isEmpty() || !TryBeginEditing()) return true;
    if (!m_findSelection) {
        const int caret = InnerTextEdit()->CaretPosition();
        // Without a completion, the text from the caret to the end is selected, with the cursor at
        // the caret. Example: "apple" with the caret at 3 gives setSelection(5, -2), selecting
        // "le".
        if (TcxCustomInnerTextEdit* line = InnerLineEdit()) line->LineEdit()->setSelection(int(text.size()), caret - int(text.size()));
        ChangeFindSelection(true);
    }
    QString search = text.left(SelLength() > 0 ? SelStart() : InnerTextEdit()->CaretPosition());
    // One character comes off the search, or both halves of a surrogate pair.
    search.chop(search.size() >= 2 && search.at(search.size() - 1).isLowSurrogate() ? 2 : 1);
    // Nothing left to search: the whole text is cleared as a typed change.
    if (search.isEmpty()) {
        ChangeFindSelection(false);
        TcxEditChange change;
        change.Length = int(text.size());
        change.Origin = TcxEditOrigin::eoTyped;
        change.PermissionSettled = true;
        EditSession().Apply(change);
        return true;
    }
    // LocateText clears the completion flag when it finds nothing; it is set again so the selected
    // tail stays a completion.
    if (!LocateText(search)) ChangeFindSelection(true);
    return true;
}

bool TcxCustomTextEdit::CanLocate() const
{
    const TcxEditEditingStyle style = TextProperties().EditingStyle();
    if (style == TcxEditEditingStyle::esEditList || style == TcxEditEditingStyle::esFixedList) return true;
    if (!InnerTextEdit()) return false;
    // Outside the list styles a search runs only with the caret at the end, with a completion
    // showing, or with a selection.
    const bool atEnd = SelLength() == 0 && InnerTextEdit()->CaretPosition() == CurrentDisplayText().size();
    return atEnd || m_findSelection || SelLength() > 0;
}

bool TcxCustomTextEdit::LocateText(QString text)
{
    QString tail;
    // Locate gives the rest of the found item in `tail`.
    const bool found = m_lookupData->Locate(text, tail, false);
    // The completion flag follows whether anything was found.
    ChangeFindSelection(found);
    if (!found) return false;
    {
        // The lock keeps LookupKeyChanged from rewriting the text while the search result goes in.
        QScopedValueRollback<bool> lock(m_lookupTextLock, true);
        TcxEditChange change;
        change.Length = int(CurrentDisplayText().size());
        // The whole text becomes what was typed plus the completing tail, as a typed change with
        // permission settled.
        change.Text = text + tail;
        change.Origin = TcxEditOrigin::eoTyped;
        change.PermissionSettled = true;
        EditSession().Apply(change);
    }
    // The completion stays selected: the cursor sits after the typed text.
    if (TcxCustomInnerTextEdit* line = InnerLineEdit())
        line->LineEdit()->setSelection(int(text.size() + tail.size()), -int(tail.size()));
    return true;
}

void TcxCustomTextEdit::ChangeFindSelection(bool value)
{
    if (m_findSelection == value) return;
    m_findSelection = value;
    // A change of completion state repaints the text.
    RefreshDisplayText();
}

void TcxCustomTextEdit::LookupKeyChanged()
{
    // Key changes caused by the editor's own search are ignored while a completion shows.
    if (m_lookupTextLock && m_findSelection) return;
    const QString text = m_lookupData->DisplayTextOfKey(m_lookupData->CurrentKey());
    // Nothing is written when the text already matches the item or permission is refused.
    if (text == CurrentDisplayText() || !TryBeginEditing()) return;
    AssignTextAsEdited(text);
    // The item's text is selected as a whole.
    SelectWholeText();
}

void TcxCustomTextEdit::SetItemIndex(int index)
{
    if (!m_lookupData) return;
    m_lookupData->WriteCurrentKey(index);
    const QString text = m_lookupData->DisplayTextOfKey(m_lookupData->CurrentKey());
    // Writing the key may have shown the item already: the value is what decides.
    const bool stored = EditValue().IsNull() ? text.isEmpty() : EditValue().ToString() == text;
    if (!stored) SetEditValue(text.isEmpty() ? Variant::Null() : Variant(text));
}

void TcxCustomTextEdit::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    TcxCustomEdit::HandleKeyDown(key, shift);
    if (key == 0) return;
    // The line edit deletes on the key: a search taken back must come before it, or a letter
    // would go twice.
    if (key == platform::VK_BACK && !(shift & (platform::ssCtrl | platform::ssAlt)) && SearchesBackOnBackspace()) {
        key = 0;
        return;
    }
    if (key == platform::VK_RETURN && m_findSelection) {
        // Enter with a completion showing chooses the item, selects its text and ends the
        // completion.
        m_lookupData->ChooseCurrentListItem();
        SelectWholeText();
        ChangeFindSelection(false);
        return;
    }
    // End takes the completion as typed; Home leaves it standing, to search on from the start.
    if (key == platform::VK_LEFT || key == platform::VK_RIGHT || key == platform::VK_END || key == platform::VK_DELETE)
        ChangeFindSelection(false);
    // Only lookup navigation keys, and only when there are items, move the current item.
    if (!m_lookupData || m_lookupData->HasNoItems() || !TextProperties().IsLookupNavigationKey(key, shift)) return;
    using M = TcxLookupMove;
    const bool ctrl = shift & platform::ssCtrl;
    M move = M::Next;
    switch (key) {
    // Ctrl with Page Up or Page Down goes to the first or the last item.
    case platform::VK_PRIOR: move = ctrl ? M::First : M::PageUp; break;
    case platform::VK_NEXT: move = ctrl ? M::Last : M::PageDown; break;
    case platform::VK_UP: move = M::Previous; break;
    case platform::VK_HOME: move = M::First; break;
    case platform::VK_END: move = M::Last; break;
    default: move = M::Next; break;
    }
    // The key is consumed even when permission is then refused.
    key = 0;
    if (!TryBeginEditing()) return;
    ChangeFindSelection(false);
    m_lookupData->MoveCurrentItem(move, false);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TcxCustomEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // A wheel the base did not take moves through items when there are any and the wheel is
    // allowed.
    if (wheelDelta == 0 || !m_lookupData || m_lookupData->HasNoItems() || !MouseWheelAllowed(shift)) return false;
    if (TryBeginEditing()) {
        ChangeFindSelection(false);
        // Turning the wheel down moves to the next item, up to the previous.
        m_lookupData->MoveCurrentItem(wheelDelta < 0 ? TcxLookupMove::Next : TcxLookupMove::Previous, false);
    }
    // The wheel counts as handled even when permission was refused.
    return true;
}

void TcxCustomTextEdit::EditFocusChanged()
{
    TcxCustomEdit::EditFocusChanged();
    // Entering shows the edit form; leaving, once the value is stored, the display form.
    if (ShowsAnotherFormWhileFocused() && !ModifiedAfterEnter()) SyncDisplayFromEditValue();
}

void TcxCustomTextEdit::DoExit()
{
    // Leaving ends any completion before the base exit handling.
    ChangeFindSelection(false);
    TcxCustomEdit::DoExit();
}

bool TcxCustomTextEdit::PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction)
{
    TcxCustomTextEditProperties& properties = TextProperties();
    TcxTextInsertion insertion;
    insertion.Text = CurrentDisplayText();
    // Inside the session the ruled change's range is used; otherwise the current selection.
    insertion.SelStart = m_ruling ? m_ruling->Start : SelStart();
    insertion.SelLength = m_ruling ? m_ruling->Length : SelLength();
    insertion.Inserted = text;
    insertion.MaxLength = properties.MaxLength();
    insertion.Style = properties.EditingStyle();
    // A user's change within the session counts as a keyboard action.
    insertion.KeyboardAction = keyboardAction || (m_ruling && m_ruling->ByUser());
    const TcxInsertionResult result = PrepareInsertedText(insertion);
    // The insertion helper may refuse the text outright.
    if (!result.Accepted) return false;
    newText = result.NewText;
    // A typed key passed the editor's key filters; a whole text inserted is checked as a whole, and
    // so is every text of a list style (only items).
    const bool listStyle = insertion.Style == TcxEditEditingStyle::esEditList ||
                           insertion.Style == TcxEditEditingStyle::esFixedList;
    int newCaret = result.Caret;
    // A typed change outside the list styles takes only the letter case; everything else goes
    // through ValidateEditText.
    if (m_ruling && m_ruling->Origin == TcxEditOrigin::eoTyped && !listStyle) {
        const QString cased = ApplyCharCase(newText, properties.CharCase());
        // A letter whose other case is longer (the capital of "ß" is "SS") moves what follows it:
        // the caret stays after what was typed.
        if (cased.size() != newText.size())
            newCaret = int(ApplyCharCase(newText.left(newCaret), properties.CharCase()).size());
        // The cased text is kept even when the caret was recomputed for a longer case form.
        newText = cased;
    } else if (!properties.ValidateEditText(newText)) {
        return false;
    }
    // Within the session the session has asked already.
    if (keyboardAction && !m_ruling && !TryBeginEditing()) return false;
    // The caret is written only when the insertion is accepted.
    caret = newCaret;
    return true;
}

TcxEditChange TcxCustomTextEdit::SelectionChange(const QString& text, TcxEditOrigin origin) const
{
    TcxEditChange change;
    // The change replaces the current selection with `text`.
    change.Start = SelStart();
    change.Length = SelLength();
    change.Text = text;
    change.Origin = origin;
    return change;
}

void TcxCustomTextEdit::PasteText(const QString& text)
{
    TcxEditChange change = PasteChange(text);
    // The program pasting into an editor without the focus does not start an edit.
    change.PermissionSettled = !EditFocused() && !m_changeBySpellChecker;
    // What is pasted is no completion: the lookup follows the text as it does after any edit.
    ChangeFindSelection(false);
    EditSession().Apply(change);
}

void TcxCustomTextEdit::ClearSelectedText()
{
    if (SelLength() == 0) return;
    TcxEditChange change;
    change.Start = SelStart();
    change.Length = SelLength();
    // Deleting the selection is a paste of nothing over it.
    change.Origin = TcxEditOrigin::eoPasted;
    // Without the focus the deletion starts no edit.
    change.PermissionSettled = !EditFocused();
    EditSession().Apply(change);
}

void TcxCustomTextEdit::CopyToClipboard()
{
    if (!InnerTextEdit()) return;
    // An editor that cannot be edited, or a fixed list, copies its whole text.
    if (!IsEditable() || TextProperties().EditingStyle() == TcxEditEditingStyle::esFixedList) SelectWholeText();
    // The inner edit's own selection: an editor without a caret reports none.
    if (InnerTextEdit()->SelLength() > 0) InnerTextEdit()->NativeCopy();
}

void TcxCustomTextEdit::CutToClipboard()
{
    if (!InnerTextEdit() || SelLength() == 0) return;
    InnerTextEdit()->NativeCopy();
    // Cut copies first and then pastes nothing over the selection, so the removal goes through the
    // session.
    PasteText(QString());
}

bool TcxCustomTextEdit::HasContentToPaste() const
{
    const QString clip = QGuiApplication::clipboard()->text();
    // Pasting is offered only when the session would accept the clipboard's text.
    return InnerTextEdit() && !clip.isEmpty() && EditSession().Changes(PasteChange(clip));
}

void TcxCustomTextEdit::PasteFromClipboard()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (!InnerTextEdit() || clip.isEmpty()) return;
    PasteText(clip);
}

void TcxCustomTextEdit::UndoEditing()
{
    if (!InnerTextEdit()) return;
    // Only the line edit knows its history: the session brackets its step.
    EditSession().ApplyNative(TcxEditOrigin::eoTyped, [this] { InnerTextEdit()->NativeUndo(); });
    // The spell checker hears of the undo after the step.
    if (IcxSpellChecker* checker = SpellChecker()) checker->TextUndone(this);
}

void TcxCustomTextEdit::InnerMouseDown(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    SetInnerControlMouseDown(true);
    // The flag is cleared when this method leaves, even when MouseDown throws.
    const auto cleared = qScopeGuard([this] { SetInnerControlMouseDown(false); });
    MouseDown(button, shift, x, y);
}

void TcxCustomTextEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomEdit::HandlePropertiesChange(properties);
    IcxInnerTextEdit* inner = InnerTextEdit();
    if (!inner) return;
    TcxCustomTextEditProperties& text = TextProperties();
    // The line edit's own limit cuts every text written into it, the program's too; where the
    // value is not cut, the editor's rules alone hold typing to MaxLength.
    inner->SetMaxLength(CutsValueToMaxLength() ? text.MaxLength() : 0);
    inner->SetEcho(text.EchoMode(), text.PasswordChar());
    inner->SetHideSelection(text.HideSelection());
    if (TcxCustomInnerTextEdit* line = InnerLineEdit()) {
        // In place the host decides what entering selects.
        line->SetAutoSelect(IsInplace() || text.AutoSelect());
        line->SetUseLeftAlignmentOnEditing(text.UseLeftAlignmentOnEditing() && !InDesignMode());
    }
    inner->SetAlignment(text.Alignment().Horz());
    // The line edit is read-only when the editor is read-only now or cannot be edited.
    inner->WriteInnerReadOnly(IsReadOnlyNow() || !IsEditable());
    if (m_lookupData) {
        m_lookupData->ItemsChanged();
        // The lookup follows the edit text only when the change did not come from its own search.
        if (!m_lookupTextLock) m_lookupData->SyncWithEditText();
    }
    // The view paints the text, so it is repainted with the new settings.
    if (!InnerEditShowsValue()) RefreshDisplayText();
    // While posting, the display is left as it is.
    if (!IsPosting()) ResyncDisplayValue();
}

void TcxCustomTextEdit::ResyncDisplayValue()
{
    if (!InnerTextEdit()) return;
    const TcxEditEditingStyle style = TextProperties().EditingStyle();
    if (style == TcxEditEditingStyle::esEdit || style == TcxEditEditingStyle::esNoEdit) {
        // The plain styles show the stored value unless the user has changed the text since
        // entering.
        if (!ModifiedAfterEnter()) SyncDisplayFromEditValue();
        return;
    }
    if (AwaitsValidation() || NeedsLookupTextCheck()) {
        QString text = CurrentDisplayText();
        // List text that is no item is cleared, while the modified state is saved and restored
        // around the clearing.
        if (!TextProperties().ValidateEditText(text)) {
            {
                SaveModifiedState();
                const auto restore = qScopeGuard([this] { RestoreModifiedState(); });
                ShowDisplayValue(Variant(QString()));
            }
            // The stored value follows the cleared text unless the user changed it.
            if (!ModifiedAfterEnter()) SyncEditValueFromDisplay();
            return;
        }
    }
    SyncDisplayFromEditValue();
}

void TcxCustomTextEdit::RefreshDisplayText() { Invalidate(); }

void TcxCustomTextEdit::HandleContentChange()
{
    TcxCustomEdit::HandleContentChange();
    const TcxCustomTextEditProperties& properties = TextProperties();
    // Separators are kept up to date only while focused, in a value range that uses them.
    if (EditFocused() && properties.SupportsValueRange() && properties.UsesThousandSeparators())
        ApplyThousandSeparators();
}

void TcxCustomTextEdit::ApplyThousandSeparators()
{
    // Showing the separated text changes the content again; that change has nothing to add.
    if (m_applyingSeparators) return;
    const QScopedValueRollback applying(m_applyingSeparators, true);
    const QString text = CurrentDisplayText();
    // The caret is carried into the separated text.
    const TcxSeparatedText separated = SeparateThousandsKeepingCaret(text, SelStart());
    // Text already separated is not written again.
    if (separated.Text == text) return;
    ShowDisplayValue(Variant(separated.Text));
    // Showing the text replaces it as a whole, so the caret is set afterwards.
    SetSelStart(separated.Caret);
}

void TcxCustomTextEdit::SyncInnerEditAppearance()
{
    TcxCustomInnerTextEdit* inner = InnerLineEdit();
    if (!inner) return;
    // Bounds are locked while the colour and font change, so layouts they cause do not move the
    // line edit.
    inner->LockBounds(true);
    const auto unlock = qScopeGuard([inner] { inner->LockBounds(false); });
    // The colour is set only when it differs, so an unchanged one causes no repaint.
    if (inner->Color() != CurrentEditStyle().Color()) inner->SetColor(CurrentEditStyle().Color());
    // Setting an equal font still lays the line edit out again.
    const QFont font = CurrentEditStyle().DisplayFont().ToQFont();
    if (inner->LineEdit()->font() != font) inner->LineEdit()->setFont(font);
    // The list styles keep the line edit for the focus and the keys; the view paints the text.
    inner->SetSeeThrough(!InnerEditShowsValue());
}

bool TcxCustomTextEdit::RecalculateAndRepaint(const TPoint& p, int button, TShiftState shift, bool fromMouse)
{
    const bool result = TcxCustomEdit::RecalculateAndRepaint(p, button, shift, fromMouse);
    // The inner edit's look follows every recalculation.
    SyncInnerEditAppearance();
    return result;
}

void TcxCustomTextEdit::AdjustInnerEditBounds()
{
    // The guard stops a re-entry when setting the bounds leads back here.
    if (m_adjustingBounds || !InnerLineEdit()) return;
    QScopedValueRollback<bool> guard(m_adjustingBounds, true);
    const TRect client = EditViewInfo().ClientRect;
    // The height is the font's height plus 2, never more than the client area. Example: client
    // height 21 and font height 15 give 17.
    const int height = std::min(client.Height(), QFontMetrics(InnerLineEdit()->LineEdit()->font()).height() + 2);
    // The line edit is centred vertically; for the example above its top is 2 below the client's.
    const int top = client.Top + std::max(0, (client.Height() - height) / 2);
    InnerLineEdit()->SetBounds(client.Left, top, client.Width(), height);
}

// ---- spell checker --------------------------------------------------------------------------

unsigned cxRedrawMisspellingsMessage()
{
    // Registered once on first use, and the same number is returned afterwards.
    static const unsigned message = platform::RegisterWindowMessage(QStringLiteral("WM_REDRAWMISSPELLINGS"));
    return message;
}

unsigned cxSpellCheckerAutoCorrectMessage()
{
    static const unsigned message = platform::RegisterWindowMessage(QStringLiteral("WM_SPELLCHECKERAUTOCORRECT"));
    return message;
}

bool TcxCustomTextEdit::CanSpellCheck() const
{
    // No spell check for a password, or where the text cannot be changed.
    return TextProperties().EchoMode() == TcxEditEchoMode::eemNormal && TextProperties().AllowsModification();
}

void TcxCustomTextEdit::ReplaceTextFromSpellChecker(const QString& text, bool post)
{
    {
        // The flag marks the paste as the spell checker's, so PasteText does not settle permission
        // for it.
        QScopedValueRollback<bool> bySpellChecker(m_changeBySpellChecker, true);
        PasteText(text);
    }
    // A replacement outside the editor's focus is stored and posted at once, with change events
    // locked.
    if (post && !IsInplace() && !EditFocused() && NeedsPosting()) {
        LockChangeEvents(true);
        const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
        Variant value;
        DisplayValueToEditValue(Variant(CurrentDisplayText()), value, UsesFocusedForm());
        StoreEditValueSilently(value);
        PostEditValue(false);
    }
    // The editor counts as modified after a spell-checker replacement.
    AssignModifiedAfterEnter(true);
}

void TcxCustomTextEdit::ObserveInnerEditMessage(platform::TMessage& message)
{
    const unsigned msg = message.Msg;
    // The zero test keeps messages numbered 0 from matching if the registration gave 0.
    if (msg != 0 && msg == cxRedrawMisspellingsMessage()) {
        // Handled even with the checker gone meanwhile, so that the next paint posts again.
        m_redrawMisspellingsPosted = false;
        RedrawMisspellings();
        return;
    }
    IcxSpellChecker* checker = SpellChecker();
    if (!checker) return;
    // A resize or font change moves the text, so the checker relays out its marks.
    if (msg == platform::WM_SIZE || msg == platform::CM_FONTCHANGED) {
        NotifySpellCheckerLayout();
    } else if (msg == platform::WM_SETFOCUS || msg == platform::WM_KILLFOCUS) {
        // Focus changes are reported with the inner window.
        if (InnerTextEdit()) checker->InnerWindowFocusChanged(InnerTextEdit()->InnerControl(), msg == platform::WM_SETFOCUS);
    } else if (msg == platform::WM_KEYUP || msg == platform::WM_LBUTTONUP || msg == platform::WM_RBUTTONUP ||
               msg == platform::WM_MBUTTONUP) {
        // Key-up and button-up may have moved the selection or scrolled the text.
        CheckSpellCheckerSelection();
    }
}

// One redraw for a run of paints: a post waiting already covers this one.
void TcxCustomTextEdit::InnerEditPainted()
{
    if (!SpellChecker() || m_redrawMisspellingsPosted || !InnerTextEdit()) return;
    m_redrawMisspellingsPosted = true;
    platform::PostMessage(InnerTextEdit()->InnerControl(), cxRedrawMisspellingsMessage());
}

void TcxCustomTextEdit::RedrawMisspellings()
{
    if (IcxSpellChecker* checker = SpellChecker()) checker->RedrawMisspellings(this);
}

void TcxCustomTextEdit::CheckSpellCheckerSelection()
{
    const TcxCustomInnerTextEdit* line = InnerLineEdit();
    // A scrolled text needs a new layout, which serves for the selection as well.
    if (line && line->FirstVisibleCharIndex() != m_lastFirstVisibleChar) return NotifySpellCheckerLayout();
    const int start = SelStart();
    const int length = SelLength();
    // An unchanged selection is not reported again.
    if (start == m_lastSelStart && length == m_lastSelLength) return;
    m_lastSelStart = start;
    m_lastSelLength = length;
    NotifySpellCheckerSelection();
}

void TcxCustomTextEdit::NotifySpellCheckerLayout()
{
    // The first visible character is remembered so that CheckSpellCheckerSelection can notice
    // scrolling.
    if (const TcxCustomInnerTextEdit* line = InnerLineEdit()) m_lastFirstVisibleChar = line->FirstVisibleCharIndex();
    if (IcxSpellChecker* checker = SpellChecker()) checker->LayoutChanged(this);
}

void TcxCustomTextEdit::NotifySpellCheckerSelection()
{
    if (IcxSpellChecker* checker = SpellChecker()) checker->SelectionChanged(this);
}

void TcxCustomTextEdit::NotifySpellCheckerTextChange()
{
    if (IcxSpellChecker* checker = SpellChecker()) checker->TextChanged(this);
}

void TcxCustomTextEdit::EditValueChanged()
{
    TcxCustomEdit::EditValueChanged();
    NotifySpellCheckerTextChange();
}

void TcxCustomTextEdit::WndProc(platform::TMessage& message)
{
    // LParam carries a pointer to the word information; a zero LParam is skipped.
    if (message.Msg != 0 && message.Msg == cxSpellCheckerAutoCorrectMessage() && InnerTextEdit() && message.LParam)
        AutoCorrect(*reinterpret_cast<const TcxSpellCheckerAutoCorrectWordInfo*>(message.LParam));
    TcxCustomEdit::WndProc(message);
}

// The word is replaced as a paste the user can undo, with the caret where the checker wants it.
void TcxCustomTextEdit::AutoCorrect(const TcxSpellCheckerAutoCorrectWordInfo& info)
{
    QScopedValueRollback<bool> bySpellChecker(m_changeBySpellChecker, true);
    IcxInnerTextEdit* inner = InnerTextEdit();
    // The word's range is selected so that the paste replaces exactly it.
    inner->SetSelection(info.SelStart, info.SelLength);
    PasteText(info.Replacement);
    // The caret goes where the checker asks, after the paste has placed it.
    inner->SetCaretPosition(info.CaretPosition);
}

// ---- filter helper --------------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterTextEditHelper::TClass::EditClassForFilter() const
{
    return TcxTextEdit::StaticClass();
}

void TcxFilterTextEditHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                            const TcxCustomEditProperties& source,
                                                            bool keepButtons) const
{
    // Changes are locked and released by the guard, which calls UnlockChanges(true).
    properties.LockChanges();
    const auto unlock = qScopeGuard([&properties] { properties.UnlockChanges(true); });
    TcxCustomFilterEditHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    // A filter editor selects all on entering and uses the normal button view.
    properties.SetAutoSelect(true);
    properties.SetButtonsViewMode(bvsNormal);
    if (auto* text = dynamic_cast<TcxCustomTextEditProperties*>(&properties)) {
        // A text filter editor hides its selection and shows its cursor.
        text->SetHideSelection(true);
        text->SetHideCursor(false);
    }
}

void TcxFilterTextEditHelper::TClass::PutFilterValue(TcxCustomEdit& edit, const TcxCustomEditProperties&,
                                                     const Variant& value) const
{
    // The filter value becomes the editor's value through SetEditValue.
    edit.SetEditValue(value);
}

}  // namespace cx
