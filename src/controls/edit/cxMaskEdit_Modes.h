// The mask modes: the objects through which a masked editor applies its mask. The editor hands a
// mode every editing key, paste, selection change and value conversion; the mode either edits
// the text itself and consumes the key, or updates its model and lets the key go on to the line
// edit. A mode reaches its editor only through IcxMaskEditPort, so it works the same over a real
// line edit and over a plain model of one. Without an editor a mode compiles a mask, checks a
// text or formats a value for its properties.
#pragma once

#include "controls/edit/cxEdit_Properties.h"
#include "controls/edit/cxRegExpr.h"
#include "controls/edit/cxStandardMask.h"
#include "controls/edit/cxTextEdit_Text.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace cx {

class TcxCustomMaskEditProperties;

enum class TcxEditMaskKind : std::uint8_t { emkStandard = 0, emkRegExpr = 1, emkRegExprEx = 2 };

// A regular-expression mask that does not compile; the text lists every error, one a line.
class EcxMaskEditError : public EcxEditError {
public:
    using EcxEditError::EcxEditError;
};

// Empty, or only spaces and control blanks (NUL, TAB, LF, FF, CR): such a mask is no mask.
bool IsEmptyMaskText(const QString& text);

// What a mode reads and does in its editor. Positions and lengths are UTF-16 units. The quiet
// operations change the selection without telling the mode back; the native ones act as the
// line edit does for the key of that name.
class IcxMaskEditPort {
public:
    virtual ~IcxMaskEditPort() = default;
    virtual TcxCustomMaskEditProperties& MaskProperties() const = 0;
    // The line edit exists.
    virtual bool HasWindow() const = 0;
    virtual QString MaskedText() const = 0;
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    virtual int CaretPosition() const = 0;
    // Selects `length` characters from `start` with the caret at their end (a caret alone for 0).
    virtual void SelectQuietly(int start, int length) = 0;
    // Selects from `anchor` to `caret`, the caret where given.
    virtual void SelectFromQuietly(int anchor, int caret) = 0;
    // Replaces the whole text; the caller places the caret afterwards.
    virtual void ShowText(const QString& text) = 0;
    virtual void NativeInsert(const QString& text) = 0;
    virtual void NativeBackspace() = 0;
    virtual void NativeDelete() = 0;
    virtual void Beep() = 0;
    virtual bool ShiftPressed() const = 0;
    virtual void SetShiftPressed(bool value) = 0;
    // The editor's own say on a character for a 1-based position. It may change the character;
    // NUL with true means the editor wrote the text itself.
    virtual bool AcceptsCharAt(QChar& ch, int position) = 0;
    // Whether the editor takes the whole text a typed character makes: a list, only its items.
    virtual bool AcceptsTypedText(const QString& text) = 0;
    // The text shown is the user's change since the editor was entered, not the value's text.
    virtual bool ModifiedAfterEnter() const = 0;
    // The edit value as the properties display it in the editor's focus state.
    virtual QString EditValueDisplayText() const = 0;
    virtual void ChangeEditValue(const QString& value) = 0;
};

class TcxMaskEditCustomMode {
public:
    // `edit` null: the mode works on `properties` alone.
    TcxMaskEditCustomMode(IcxMaskEditPort* edit, const TcxCustomMaskEditProperties* properties);
    TcxMaskEditCustomMode(const TcxMaskEditCustomMode&) = delete;
    TcxMaskEditCustomMode& operator=(const TcxMaskEditCustomMode&) = delete;
    virtual ~TcxMaskEditCustomMode();

    TEditCharCase AppliedCharCase = TEditCharCase::ecNormal;
    TcxEditEchoMode AppliedEchoMode = TcxEditEchoMode::eemNormal;
    // The length of the text being pasted.
    int ClipboardTextLength = 0;

    const QString& EditMaskText() const { return m_editMaskText; }
    bool NeedsEmptyValueUpdate() const { return m_needsEmptyValueUpdate; }
    const TcxCustomMaskEditProperties& EffectiveProperties() const;
    bool IsAttachedToEdit() const;

    virtual TcxEditMaskKind ModeMaskKind() const = 0;
    // Stores and compiles; a bad regular expression raises EcxMaskEditError.
    virtual void SetMask(const QString& text) = 0;
    virtual QString EmptyText() = 0;
    virtual QString FormatText(const QString& text, bool literalsInText) = 0;
    virtual QString TextToValue(const QString& text, bool literalsInText) = 0;
    virtual bool IsFullValid(const QString& text) = 0;
    // Whether the mask takes every character of a text that would replace the editor's; the
    // modes that drop the characters they refuse answer false for such a text.
    virtual bool TakesWholeText(const QString&) { return true; }
    virtual bool IsCursorAtStart() const = 0;
    virtual bool IsCursorAtEnd() const = 0;
    virtual void HandleSelectAll() = 0;
    // The selection changed by the mouse or from outside.
    virtual void HandleMouseAction() = 0;
    virtual void BeforePaste() = 0;
    virtual void AfterPaste() = 0;
    // Each answers true to let the key go on to the line edit.
    virtual bool HandleBackspace() = 0;
    virtual bool HandleDelete() = 0;
    virtual bool HandleEnd() = 0;
    virtual bool HandleHome() = 0;
    virtual bool HandleLeft() = 0;
    virtual bool HandleRight() = 0;
    virtual bool HandleChar(QChar& ch) = 0;
    // Whether `ch` typed at the caret would go in, asked before the key and leaving the model as
    // the key will find it: none goes past a full template, into a place that refuses it or where
    // the expression takes no more.
    virtual bool TakesCharAtCaret(QChar) { return true; }
    // The editor's text was replaced.
    virtual void TakeText(const QString& text) = 0;
    // Shows the edit value again and rebuilds the model.
    virtual void ResyncFromEditValue();
    virtual void ApplyPendingEmptyValue();

protected:
    IcxMaskEditPort* Edit() const { return m_edit; }
    void StoreMaskText(const QString& text) { m_editMaskText = text; }
    void SetNeedsEmptyValueUpdate(bool value) { m_needsEmptyValueUpdate = value; }
    // Beeps when the properties ask for it.
    void SignalError() const;

private:
    QString m_editMaskText;
    const TcxCustomMaskEditProperties* m_ownProperties;
    IcxMaskEditPort* m_edit;
    bool m_needsEmptyValueUpdate = false;
};

// A fixed template. The caret shows as a one-character selection: the character the next key
// replaces. Every typed character is written by the mode.
class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
public:
    using TcxMaskEditCustomMode::TcxMaskEditCustomMode;

    const TcxStandardMask& Mask() const { return m_mask; }

    TcxEditMaskKind ModeMaskKind() const override { return TcxEditMaskKind::emkStandard; }
    void SetMask(const QString& text) override;
    QString EmptyText() override { return m_mask.EmptyValueText(); }
    QString FormatText(const QString& text, bool literalsInText) override;
    QString TextToValue(const QString& text, bool literalsInText) override;
    bool IsFullValid(const QString& text) override;
    bool IsCursorAtStart() const override;
    bool IsCursorAtEnd() const override;
    void HandleSelectAll() override {}
    void HandleMouseAction() override { ShowCaretBlock(); }
    void BeforePaste() override;
    void AfterPaste() override;
    bool HandleBackspace() override;
    bool HandleDelete() override;
    bool HandleEnd() override;
    bool HandleHome() override;
    bool HandleLeft() override;
    bool HandleRight() override;
    bool HandleChar(QChar& ch) override;
    // Whether the place the key types at takes the character; the editor's own say is the key's.
    bool TakesCharAtCaret(QChar ch) override;
    void TakeText(const QString&) override { ShowCaretBlock(); }
    void ResyncFromEditValue() override;
    void ApplyPendingEmptyValue() override;
    // The character that fills an emptied position.
    virtual QChar BlankCharacter(int) const { return m_mask.BlankChar(); }

protected:
    // None goes past a full template.
    bool HasRoomAtCaret() const;
    bool IsLiteralAt(int position) const;
    int LeadingLiteralCount() const;
    // The caret at `position`, shown as the block over the character there.
    void MoveCaret(int position);
    // Right of `start`, past the literals; `start` itself when that is past the end.
    int NextEditablePosition(int start, int size) const;
    // The place a character typed at the caret goes to: the caret's, or past a literal there the
    // next one to type; -1 when there is none.
    int TypingPlace() const;
    void ShowCaretBlock();

private:
    TcxStandardMask m_mask;
    int m_savedSelStart = 0;
};

// A regular expression matched as the user types. The model is Head + Tail = the text, with the
// automaton standing after Head (at the caret).
class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
public:
    TcxMaskEditRegExprMode(IcxMaskEditPort* edit, const TcxCustomMaskEditProperties* properties);
    ~TcxMaskEditRegExprMode() override;

    TcxRegExpr& RegExpr() const { return *m_regExpr; }
    const QString& Head() const { return m_head; }
    const QString& Tail() const { return m_tail; }

    TcxEditMaskKind ModeMaskKind() const override { return TcxEditMaskKind::emkRegExpr; }
    void SetMask(const QString& text) override;
    QString EmptyText() override { return {}; }
    QString FormatText(const QString& text, bool literalsInText) override;
    QString TextToValue(const QString& text, bool) override { return text; }
    bool IsFullValid(const QString& text) override;
    // A prefix of some match. The model is rebuilt afterwards (TakeText).
    bool TakesWholeText(const QString& text) override;
    bool IsCursorAtStart() const override;
    bool IsCursorAtEnd() const override;
    void HandleSelectAll() override;
    void HandleMouseAction() override { m_mouseAction = true; }
    void BeforePaste() override {}
    void AfterPaste() override {}
    bool HandleBackspace() override;
    bool HandleDelete() override;
    bool HandleEnd() override;
    bool HandleHome() override;
    bool HandleLeft() override;
    bool HandleRight() override;
    bool HandleChar(QChar& ch) override;
    // Answered on a second automaton.
    bool TakesCharAtCaret(QChar ch) override;
    void TakeText(const QString& text) override;
    void ResyncFromEditValue() override;
    void ApplyPendingEmptyValue() override {}
    // Takes the selected characters out of the model (into Selection) and puts them back.
    virtual void TakeOutSelection();
    virtual void PutBackSelection();

protected:
    // Rebuilds the model from the text and the caret after the text or caret moved under it.
    void ResyncModel();
    void FollowArrow();
    // Whether the automaton still takes all of Tail; it is left where it was.
    bool TailStillFits();
    // Backspace or Delete over a selection: the model drops it when the rest still fits after it
    // (true: the line edit deletes it); otherwise nothing changes (false: the key is refused).
    bool DeleteSelection();
    // Feeds `text` to the automaton, refusals ignored.
    void Feed(const QString& text);
    void StepBack(int count);
    // Moves `count` characters from the end of Head to the start of Tail, stepping back over them.
    void MoveHeadToTail(int count);
    // Moves `count` characters from the start of Tail to Head, feeding them.
    void MoveTailToHead(int count);
    // The text a character typed now follows, as the key will find it.
    virtual QString TextBeforeTyping() const;
    // Whether `rest`, the text after the selection, still fits after a typed character where
    // `regExpr` stands after it.
    virtual bool RestFitsAfterTyping(TcxRegExpr& regExpr, const QString& rest) const;
    // Compiles, turning the language's errors into the editor's.
    void CompileMask(const QString& text);
    // A second expression compiled from this one's text; null when that is impossible.
    std::unique_ptr<TcxRegExpr> CompiledCopy() const;
    // The text's characters that the expression takes, each as the expression gives it.
    QString AcceptedCharacters(const QString& text);

    std::unique_ptr<TcxRegExpr> m_regExpr;
    QString m_head;
    QString m_tail;
    QString m_selection;
    bool m_selectionAtTailStart = false;
    bool m_mouseAction = false;
};

// The regular expression with forced characters: the literals the expression leaves no choice
// about are typed by the mode, and removed with the characters they follow.
class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
public:
    TcxMaskEditRegExprExMode(IcxMaskEditPort* edit, const TcxCustomMaskEditProperties* properties);

    TcxEditMaskKind ModeMaskKind() const override { return TcxEditMaskKind::emkRegExprEx; }
    void SetMask(const QString& text) override;
    // The forced prefix of the mask.
    QString EmptyText() override;
    QString FormatText(const QString& text, bool literalsInText) override;
    bool IsFullValid(const QString& text) override;
    bool TakesWholeText(const QString& text) override;
    void HandleSelectAll() override;
    void BeforePaste() override { ResyncModelEx(); }
    bool HandleBackspace() override;
    bool HandleDelete() override;
    bool HandleEnd() override;
    bool HandleHome() override;
    bool HandleLeft() override;
    bool HandleRight() override;
    bool HandleChar(QChar& ch) override;
    void TakeText(const QString& text) override;
    void ApplyPendingEmptyValue() override;
    void TakeOutSelection() override;
    void PutBackSelection() override;

protected:
    QString TextBeforeTyping() const override;
    bool RestFitsAfterTyping(TcxRegExpr& regExpr, const QString& rest) const override;

private:
    class AutoCompleteOff;
    void ClearUpdates();
    void ResyncModelEx();
    // Brings the forced prefix into an empty text; false when there is none.
    bool StartWithPrefix();
    // After an edit: the rest of the text again, with the literals it forces at its end.
    void ReinsertTail();
    // Whether the rest of the text still fits after the caret, tested without completion.
    bool TailFitsHere();
    // The automaton steps back over one character and the literals forced before it.
    void StepLeftEx();
    // The caret to the end of Head (Shift: the selection's caret end).
    void MoveCaretEx();
    // A selection from 0 starts after the forced prefix instead.
    bool SelectionCoversPrefix() const;
    void SkipPrefixInSelection();

    QString m_update;
    QString m_prefix;
    int m_deleteCount = 0;
};

// The mode class of a mask kind.
std::unique_ptr<TcxMaskEditCustomMode> CreateMaskMode(TcxEditMaskKind kind, IcxMaskEditPort* edit,
                                                       const TcxCustomMaskEditProperties* properties);

}  // namespace cx
