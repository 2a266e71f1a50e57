/*
 * Implements the input modes of a masked line edit: a position mask whose literal cells are
 * skipped and whose editable cells are blanked or overwritten, a regular-expression mode that
 * checks each key against an automaton, and an extended regular-expression mode whose automaton
 * also inserts the literals the expression forces. CreateMaskMode picks the mode from the mask
 * kind. Each mode reads its settings from the attached edit when there is one, and from the
 * properties given at construction otherwise. The regular-expression modes keep the text split at
 * the caret: m_head has already been fed to the shared automaton and m_tail follows it. The model
 * is rebuilt from the edit when m_mouseAction is set, or when it is empty while the text is not.
 * Their key handlers first bring the model in line, then try the change on the automaton, and undo
 * the step and signal an error when the rest of the text would no longer fit.
 */
#include "controls/edit/cxMaskEdit_Modes.h"

#include "controls/edit/cxMaskEdit.h"

#include "platform/Files.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

// A mask made only of the listed blank and control codes counts as no mask; an empty string also
// gives true, since all_of holds over no characters.
bool IsEmptyMaskText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const ushort code = c.unicode();
        return code == ' ' || code == 0 || code == 9 || code == 10 || code == 12 || code == 13;
    });
}

// ---- base -----------------------------------------------------------------------------------

TcxMaskEditCustomMode::TcxMaskEditCustomMode(IcxMaskEditPort* edit, const TcxCustomMaskEditProperties* properties)
    : m_ownProperties(edit ? nullptr : properties), m_edit(edit)
{
}

// The base constructor keeps its own properties only when no edit is given, so m_ownProperties and
// m_edit are never both in use.
TcxMaskEditCustomMode::~TcxMaskEditCustomMode() = default;

const TcxCustomMaskEditProperties& TcxMaskEditCustomMode::EffectiveProperties() const
{
    // The attached edit's properties win, so a mode with an edit ignores the properties it was
    // built with.
    return m_edit ? m_edit->MaskProperties() : *m_ownProperties;
}

bool TcxMaskEditCustomMode::IsAttachedToEdit() const { return m_edit && m_edit->HasWindow(); }

void TcxMaskEditCustomMode::SignalError() const
{
    // Nothing is signalled at all unless BeepOnError is set; with an edit the edit beeps,
    // otherwise the platform does.
    if (!EffectiveProperties().BeepOnError()) return;
    if (m_edit)
        m_edit->Beep();
    else
        platform::Beep();
}

void TcxMaskEditCustomMode::ResyncFromEditValue()
{
    // A detached edit has no window to show text in, so nothing is shown.
    if (!IsAttachedToEdit()) return;
    // Text typed since entering the field is re-masked from what the edit holds; otherwise the
    // stored value's display text is shown as it stands.
    if (m_edit->ModifiedAfterEnter())
        m_edit->ShowText(FormatText(m_edit->MaskedText(), true));
    else
        m_edit->ShowText(m_edit->EditValueDisplayText());
}

void TcxMaskEditCustomMode::ApplyPendingEmptyValue()
{
    // The flag is cleared before ChangeEditValue, so a call back into this method from the value
    // change finds nothing pending.
    if (!m_needsEmptyValueUpdate || !m_edit) return;
    m_needsEmptyValueUpdate = false;
    m_edit->ChangeEditValue(EmptyText());
}

std::unique_ptr<TcxMaskEditCustomMode> CreateMaskMode(TcxEditMaskKind kind, IcxMaskEditPort* edit,
                                                       const TcxCustomMaskEditProperties* properties)
{
    // Any kind not named in the switch, emkStandard included, falls through to the standard
    // position mask.
    switch (kind) {
    case TcxEditMaskKind::emkRegExpr: return std::make_unique<TcxMaskEditRegExprMode>(edit, properties);
    case TcxEditMaskKind::emkRegExprEx: return std::make_unique<TcxMaskEditRegExprExMode>(edit, properties);
    case TcxEditMaskKind::emkStandard: break;
    }
    return std::make_unique<TcxMaskEditStandardMode>(edit, properties);
}

// ---- standard -------------------------------------------------------------------------------

void TcxMaskEditStandardMode::SetMask(const QString& text)
{
    StoreMaskText(text);
    // A blank mask clears the compiled items and returns before the empty-value flag is touched.
    if (IsEmptyMaskText(text)) {
        m_mask.Clear();
        return;
    }
    m_mask.Compile(text);
    // Only a detached mode marks the empty value as pending; ApplyPendingEmptyValue writes it
    // later, once an edit is there.
    SetNeedsEmptyValueUpdate(!IsAttachedToEdit());
}

QString TcxMaskEditStandardMode::FormatText(const QString& text, bool literalsInText)
{
    QString result = text;
    m_mask.Format(result, true, literalsInText);
    return result;
}

QString TcxMaskEditStandardMode::TextToValue(const QString& text, bool literalsInText)
{
    // With no mask items the text is the value as it stands.
    if (m_mask.Count() == 0) return text;
    QString result = text;
    // The second argument is true only when CharCase is ecNormal, whereas FormatText always passes
    // true; the formatted text is then reduced to its value by ExtractValueText.
    m_mask.Format(result, EffectiveProperties().CharCase() == TEditCharCase::ecNormal, literalsInText);
    m_mask.ExtractValueText(result);
    return result;
}

bool TcxMaskEditStandardMode::IsFullValid(const QString& text)
{
    // The mask checks a copy, because IsFullyValid takes the text by non-const reference.
    QString checked = text;
    if (m_mask.IsFullyValid(checked)) return true;
    // An untouched field, equal to the mask's empty display text, also passes when IgnoreMaskBlank
    // is set.
    return EffectiveProperties().IgnoreMaskBlank() && text == m_mask.EmptyDisplayText();
}

bool TcxMaskEditStandardMode::IsLiteralAt(int position) const
{
    // Positions outside the mask count as not literal, so the loops that skip literals stop at the
    // mask's end.
    return position >= 0 && position < m_mask.Count() && !m_mask.IsEditable(position);
}

int TcxMaskEditStandardMode::LeadingLiteralCount() const
{
    // For a mask whose items are literal, literal, editable, the count is 2.
    int count = 0;
    while (IsLiteralAt(count)) ++count;
    return count;
}

bool TcxMaskEditStandardMode::IsCursorAtStart() const
{
    const IcxMaskEditPort* edit = Edit();
    // The caret is at the start when it sits inside the leading literals and is either a caret
    // block (length under 2) or the near end of a wider selection.
    return edit->SelStart() <= LeadingLiteralCount() &&
           (edit->SelLength() < 2 || edit->CaretPosition() == edit->SelStart());
}

bool TcxMaskEditStandardMode::IsCursorAtEnd() const
{
    return Edit()->SelStart() == Edit()->MaskedText().size();
}

void TcxMaskEditStandardMode::ShowCaretBlock()
{
    // The caret becomes a one-character block only when there is a mask, a window and no selection
    // yet.
    if (!IsAttachedToEdit() || m_mask.Count() == 0 || Edit()->SelLength() != 0) return;
    Edit()->SelectQuietly(Edit()->SelStart(), 1);
}

void TcxMaskEditStandardMode::MoveCaret(int position)
{
    // One selection change: each one costs the line edit a round of notices.
    Edit()->SelectQuietly(position, IsAttachedToEdit() && m_mask.Count() > 0 ? 1 : 0);
}

// Finds the first non-literal position after start, where the end of the text also counts.
int TcxMaskEditStandardMode::NextEditablePosition(int start, int size) const
{
    int position = start + 1;
    while (position < size && IsLiteralAt(position)) ++position;
    // Start 2, size 6, literals at 3 and 4: the result is 5; if 3 to 5 were all literals it would
    // be 6, the end. Only a start at or past the end gives start back.
    return position <= size ? position : start;
}

void TcxMaskEditStandardMode::ResyncFromEditValue()
{
    TcxMaskEditCustomMode::ResyncFromEditValue();
    // After the base rewrites the text, the caret is shown again as a one-character block.
    ShowCaretBlock();
}

void TcxMaskEditStandardMode::ApplyPendingEmptyValue()
{
    // The flag is checked here as well as in the base, so the call is a no-op while nothing is
    // pending.
    if (NeedsEmptyValueUpdate()) TcxMaskEditCustomMode::ApplyPendingEmptyValue();
}

void TcxMaskEditStandardMode::BeforePaste()
{
    // The start is kept for AfterPaste, which places the caret after the pasted characters.
    m_savedSelStart = Edit()->SelStart();
    // A paste overwrites as many characters as it brings.
    Edit()->SelectQuietly(m_savedSelStart, ClipboardTextLength);
}

void TcxMaskEditStandardMode::AfterPaste()
{
    const int last = int(Edit()->MaskedText().size()) - 1;
    // The caret goes after the pasted characters, clamped to the last character: start 3, 5
    // pasted, text size 6 gives min(8, 5) = 5.
    const int position = std::max(0, std::min(m_savedSelStart + ClipboardTextLength, last));
    MoveCaret(position);
    // On a literal the caret moves on to the next editable position, with Shift cleared so
    // HandleRight moves rather than extends.
    if (!IsLiteralAt(position)) return;
    Edit()->SetShiftPressed(false);
    HandleRight();
}

bool TcxMaskEditStandardMode::HandleDelete()
{
    IcxMaskEditPort& edit = *Edit();
    const int start = edit.SelStart();
    const int end = std::min(start + edit.SelLength(), int(edit.MaskedText().size()));
    QString text = edit.MaskedText();
    bool changed = false;
    for (int i = start; i < end; ++i) {
        // Only editable cells inside the mask that have a non-null blank character are cleared;
        // literals and cells past the mask stay.
        if (i >= m_mask.Count() || !m_mask.IsEditable(i) || BlankCharacter(i).isNull()) continue;
        // The text is shown again only if some cell really changed, which spares the edit a
        // needless update.
        changed = changed || text[i] != BlankCharacter(i);
        text[i] = BlankCharacter(i);
    }
    if (changed) edit.ShowText(text);
    MoveCaret(start);
    // The delete is done here and false is returned, whatever was blanked.
    return false;
}

bool TcxMaskEditStandardMode::HandleBackspace()
{
    // With a caret block or bare caret the caret first steps left to the previous editable cell,
    // so Delete blanks that cell; a wider selection is blanked in place.
    if (Edit()->SelLength() <= 1) HandleLeft();
    return HandleDelete();
}

bool TcxMaskEditStandardMode::HandleHome()
{
    // Shift+Home is returned as true without any change here.
    if (Edit()->ShiftPressed()) return true;
    MoveCaret(0);
    // Leading literals are stepped over, so the caret lands on the first editable cell.
    if (IsLiteralAt(0)) HandleRight();
    return false;
}

bool TcxMaskEditStandardMode::HandleEnd()
{
    // As with Home, Shift+End is returned as true without any change here.
    if (Edit()->ShiftPressed()) return true;
    MoveCaret(int(Edit()->MaskedText().size()));
    return false;
}

bool TcxMaskEditStandardMode::HandleLeft()
{
    IcxMaskEditPort& edit = *Edit();
    const int start = edit.SelStart(), length = edit.SelLength();
    const int size = int(edit.MaskedText().size());
    // With Shift, only a caret block is reshaped here; any other length is returned as true
    // unchanged.
    if (edit.ShiftPressed()) {
        if (length != 1) return true;
        // The block becomes a selection of itself and the character before it.
        edit.SelectFromQuietly(start + 1, std::max(0, start - 1));
        return false;
    }
    // A wide selection collapses to its first editable cell; if it holds only literals, the caret
    // goes to the end when the selection reaches it, otherwise to its start.
    if (length >= 2) {
        int literals = 0;
        while (literals < length && IsLiteralAt(start + literals)) ++literals;
        if (literals < length)
            MoveCaret(start + literals);
        else
            MoveCaret(start + length >= size ? size : start);
        return false;
    }
    // A bare caret or block steps to the previous editable cell and stays put when only literals
    // lie before it.
    int position = start - 1;
    while (position >= 0 && IsLiteralAt(position)) --position;
    MoveCaret(position >= 0 ? position : start);
    return false;
}

bool TcxMaskEditStandardMode::HandleRight()
{
    IcxMaskEditPort& edit = *Edit();
    const int start = edit.SelStart(), length = edit.SelLength();
    const int size = int(edit.MaskedText().size());
    if (edit.ShiftPressed()) {
        // A block whose caret is at its start is collapsed to a bare caret before true is
        // returned.
        if (length == 1 && edit.CaretPosition() == start) edit.SelectQuietly(start, 0);
        return true;
    }
    if (length < 2) {
        MoveCaret(NextEditablePosition(start, size));
        return false;
    }
    // A selection that reaches the end of the text sends the caret to the end.
    if (start + length >= size) {
        MoveCaret(size);
        return false;
    }
    // Otherwise the caret goes to the last editable cell in the selection, and to its start if
    // every cell after the start is literal.
    int position = start + length - 1;
    while (position > start && IsLiteralAt(position)) --position;
    MoveCaret(position);
    return false;
}

bool TcxMaskEditStandardMode::HasRoomAtCaret() const
{
    const IcxMaskEditPort& edit = *Edit();
    const int position = edit.SelStart();
    // True only when the caret lies inside both the text and the mask.
    return !edit.MaskedText().isEmpty() && position < edit.MaskedText().size() && position < m_mask.Count();
}

// Gives the position the next typed character would land on, or -1 when there is none.
int TcxMaskEditStandardMode::TypingPlace() const
{
    if (!HasRoomAtCaret()) return -1;
    const int size = int(Edit()->MaskedText().size());
    int position = Edit()->SelStart();
    // NextEditablePosition may return the end of the text, which the check below turns into -1.
    if (IsLiteralAt(position)) position = NextEditablePosition(position, size);
    return position < size && position < m_mask.Count() && !IsLiteralAt(position) ? position : -1;
}

bool TcxMaskEditStandardMode::TakesCharAtCaret(QChar ch)
{
    const int position = TypingPlace();
    // The character goes by value, so any rewrite Accepts makes to it is thrown away here.
    return position >= 0 && m_mask.Items(position).Accepts(ch);
}

bool TcxMaskEditStandardMode::HandleChar(QChar& ch)
{
    IcxMaskEditPort& edit = *Edit();
    const int position = edit.SelStart();
    if (!HasRoomAtCaret()) return false;
    if (IsLiteralAt(position)) {
        // Typing over a literal moves on and types at the next editable position. A character
        // that place refuses leaves the selection: blanked first, it would be lost for nothing.
        edit.SetShiftPressed(false);
        // The check for a refused character comes before HandleDelete blanks the selection.
        if (edit.SelLength() > 1 && !TakesCharAtCaret(ch)) return false;
        if (edit.SelLength() > 1) HandleDelete();
        HandleRight();
        // The recursion ends because each round needs the caret to have moved forward, and
        // HasRoomAtCaret stops it at the end of the text or mask.
        if (edit.SelStart() > position) return HandleChar(ch);
        return false;
    }
    QChar accepted = ch;
    // Accepts may rewrite the character, and the edit gets a final say; the position passed to
    // AcceptsCharAt is one past the caret.
    if (!m_mask.Items(position).Accepts(accepted) || !edit.AcceptsCharAt(accepted, position + 1)) return false;
    // A character that acceptance turned into null is an error rather than a blank to write.
    if (accepted.isNull()) {
        SignalError();
        return false;
    }
    if (edit.SelLength() > 1) HandleDelete();
    // The editor may have moved the caret on while correcting the text.
    const int at = std::min(edit.SelStart(), int(edit.MaskedText().size()) - 1);
    QString text = edit.MaskedText();
    text[at] = accepted;
    // The edit may veto the whole resulting text, in which case nothing is shown.
    if (!edit.AcceptsTypedText(text)) {
        SignalError();
        return false;
    }
    edit.ShowText(text);
    edit.SetShiftPressed(false);
    // After writing, the caret moves on to the next editable cell as a block.
    MoveCaret(NextEditablePosition(at, int(text.size())));
    return false;
}

// ---- regular expression ---------------------------------------------------------------------

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(IcxMaskEditPort* edit, const TcxCustomMaskEditProperties* properties)
    : TcxMaskEditCustomMode(edit, properties), m_regExpr(std::make_unique<TcxRegExpr>())
{
    // Case insensitivity is taken once, when the mode is built; the same setting is used for
    // CompiledCopy.
    m_regExpr->SetCaseInsensitive(EffectiveProperties().CaseInsensitive());
}

TcxMaskEditRegExprMode::~TcxMaskEditRegExprMode() = default;

void TcxMaskEditRegExprMode::CompileMask(const QString& text)
{
    // A compile failure surfaces as EcxMaskEditError: a localized heading, then each reported
    // error's full message on its own CRLF-separated line.
    try {
        m_regExpr->Compile(text);
    } catch (const EcxRegExprError& error) {
        QString message = LoadLocalizedString(scxMaskEditRegExprError);
        for (int i = 0; i < error.Errors().Count(); ++i) message += QStringLiteral("\r\n") + error.Errors().Items(i).FullMessage();
        throw EcxMaskEditError(message.toStdString());
    }
}

void TcxMaskEditRegExprMode::SetMask(const QString& text)
{
    StoreMaskText(text);
    // Unlike the standard mode, this SetMask does not set the empty-value flag.
    if (IsEmptyMaskText(text)) {
        m_regExpr->Clear();
        return;
    }
    CompileMask(text);
}

// Feeds the text to the shared automaton from its start and keeps only the characters it takes; a
// refused character is dropped and later ones are still tried.
QString TcxMaskEditRegExprMode::AcceptedCharacters(const QString& text)
{
    QString result;
    if (!m_regExpr->IsCompiled()) return result;
    // The reset and the walk move m_regExpr, so the head/tail model no longer matches it until it
    // is rebuilt.
    m_regExpr->Reset();
    for (QChar c : text)
        if (m_regExpr->Next(c)) result += c;
    return result;
}

QString TcxMaskEditRegExprMode::FormatText(const QString& text, bool) { return AcceptedCharacters(text); }

bool TcxMaskEditRegExprMode::TakesWholeText(const QString& text)
{
    // With no compiled expression every text is taken; otherwise no character may have been
    // dropped.
    return !m_regExpr->IsCompiled() || AcceptedCharacters(text).size() == text.size();
}

// Builds a second automaton with the same source and case setting, so checks can walk it without
// moving the mode's own one.
std::unique_ptr<TcxRegExpr> TcxMaskEditRegExprMode::CompiledCopy() const
{
    if (!m_regExpr->IsCompiled()) return nullptr;
    auto copy = std::make_unique<TcxRegExpr>();
    copy->SetCaseInsensitive(EffectiveProperties().CaseInsensitive());
    try {
        copy->Compile(m_regExpr->SourceText());
    } catch (const EcxRegExprError&) {
        // Compiled once already; a text that fails now only means there is nothing to check with.
        return nullptr;
    }
    return copy;
}

bool TcxMaskEditRegExprMode::IsFullValid(const QString& text)
{
    // An empty text always passes, even for an expression that needs input.
    if (text.isEmpty()) return true;
    const std::unique_ptr<TcxRegExpr> copy = CompiledCopy();
    if (!copy) return false;
    for (QChar c : text)
        if (!copy->Next(c)) return false;
    // Every character must be taken; then IgnoreMaskBlank lets an unfinished match pass, otherwise
    // the automaton must stand in a final state.
    return EffectiveProperties().IgnoreMaskBlank() || copy->IsFinal();
}

bool TcxMaskEditRegExprMode::IsCursorAtStart() const { return Edit()->SelStart() == 0; }

bool TcxMaskEditRegExprMode::IsCursorAtEnd() const { return Edit()->MaskedText().size() == Edit()->SelStart(); }

void TcxMaskEditRegExprMode::Feed(const QString& text)
{
    // Refusals are ignored here; callers only feed text the automaton has already taken.
    for (QChar c : text) m_regExpr->Next(c);
}

void TcxMaskEditRegExprMode::StepBack(int count)
{
    for (int i = 0; i < count; ++i) m_regExpr->Prev();
}

void TcxMaskEditRegExprMode::MoveHeadToTail(int count)
{
    // The count is clamped to the head, so the automaton never steps back further than the
    // characters it was fed.
    count = std::min(count, int(m_head.size()));
    m_tail.prepend(m_head.right(count));
    m_head.chop(count);
    StepBack(count);
}

void TcxMaskEditRegExprMode::MoveTailToHead(int count)
{
    // left clamps to the tail's length, so a count past it moves the whole tail.
    const QString moved = m_tail.left(count);
    m_tail.remove(0, moved.size());
    Feed(moved);
    m_head += moved;
}

void TcxMaskEditRegExprMode::ResyncModel()
{
    if (!m_regExpr->IsCompiled()) return;
    const QString text = Edit()->MaskedText();
    // The model is rebuilt only when it is empty while the edit has text, or after m_mouseAction
    // marked it stale.
    if (!(m_head.isEmpty() && m_tail.isEmpty() && !text.isEmpty()) && !m_mouseAction) return;
    m_mouseAction = false;
    m_regExpr->Reset();
    m_head.clear();
    m_tail = text;
    // Head and automaton are brought up to the edit's caret, keeping m_head equal to what the
    // automaton has consumed.
    MoveTailToHead(Edit()->CaretPosition());
}

bool TcxMaskEditRegExprMode::TailStillFits()
{
    // Walks the tail from the current state, then undoes exactly the steps that were taken, so the
    // automaton ends where it began.
    int fed = 0;
    bool fits = true;
    for (QChar c : m_tail) {
        if (!m_regExpr->Next(c)) {
            fits = false;
            break;
        }
        ++fed;
    }
    StepBack(fed);
    return fits;
}

void TcxMaskEditRegExprMode::TakeOutSelection()
{
    const int start = Edit()->SelStart(), length = Edit()->SelLength();
    m_selection.clear();
    if (length == 0) return;
    // A selection can only be lifted out when one of its ends touches the model's caret: starting
    // there it comes off the front of the tail, ending there it comes off the end of the head and
    // the automaton steps back over it.
    if (start == m_head.size()) {
        m_selection = m_tail.left(length);
        m_tail.remove(0, length);
        // Records the side it came from for PutBackSelection.
        m_selectionAtTailStart = true;
    } else if (start + length == m_head.size()) {
        m_selection = m_head.right(length);
        m_head.chop(length);
        StepBack(length);
        m_selectionAtTailStart = false;
    } else {
        // The model stands elsewhere; it is rebuilt at the next key.
        m_mouseAction = true;
    }
}

void TcxMaskEditRegExprMode::PutBackSelection()
{
    // Puts the selection back on the side it came from; an empty selection changes nothing.
    if (m_selectionAtTailStart) {
        m_tail.prepend(m_selection);
    } else {
        Feed(m_selection);
        m_head += m_selection;
    }
    m_selection.clear();
}

void TcxMaskEditRegExprMode::HandleSelectAll()
{
    ResyncModel();
    // The whole tail is fed, leaving the model's caret at the end of the text.
    MoveTailToHead(int(m_tail.size()));
}

bool TcxMaskEditRegExprMode::HandleEnd()
{
    HandleSelectAll();
    // The model moves to the end and true is returned.
    return true;
}

bool TcxMaskEditRegExprMode::HandleHome()
{
    ResyncModel();
    // The head goes back in front of the tail and the automaton restarts, matching a caret at 0.
    if (m_head.isEmpty()) return true;
    m_tail.prepend(m_head);
    m_head.clear();
    m_regExpr->Reset();
    return true;
}

bool TcxMaskEditRegExprMode::HandleLeft()
{
    // Both arrows only mark the model stale and return true.
    FollowArrow();
    return true;
}

bool TcxMaskEditRegExprMode::HandleRight()
{
    FollowArrow();
    return true;
}

void TcxMaskEditRegExprMode::FollowArrow()
{
    // The line edit moves the caret: off a selection, or back for Right in right-to-left text, or
    // not at all at an end. The model is rebuilt from where it stands at the next key.
    m_mouseAction = true;
}

bool TcxMaskEditRegExprMode::HandleChar(QChar& ch)
{
    ResyncModel();
    // With no compiled expression the key is returned as true without any check.
    if (!m_regExpr->IsCompiled()) return true;
    // The guard empties m_selection on every way out, accepted or refused.
    const auto clear = qScopeGuard([this] { m_selection.clear(); });
    TakeOutSelection();
    QChar accepted = ch;
    // Next may rewrite the key, and the rewritten character is handed back through ch.
    if (m_regExpr->Next(accepted)) {
        // A list takes only its items' texts: a key it would drop must not move the model on.
        if (TailStillFits() && Edit()->AcceptsTypedText(m_head + accepted + m_tail)) {
            ch = accepted;
            m_head += accepted;
            return true;
        }
        // The rest of the text would no longer fit: the key is refused rather than the rest lost.
        m_regExpr->Prev();
    }
    // A refused key restores the lifted selection before the error is signalled.
    PutBackSelection();
    SignalError();
    return false;
}

bool TcxMaskEditRegExprMode::TakesCharAtCaret(QChar ch)
{
    // The mode's own automaton stands where the next key expects it; a second one is walked here.
    if (!IsAttachedToEdit()) return true;
    const std::unique_ptr<TcxRegExpr> copy = CompiledCopy();
    if (!copy) return true;
    // Text before the caret is walked without checking, then the key, then everything after the
    // selection.
    for (QChar c : TextBeforeTyping()) copy->Next(c);
    if (!copy->Next(ch)) return false;
    const IcxMaskEditPort& edit = *Edit();
    return RestFitsAfterTyping(*copy, edit.MaskedText().mid(edit.SelStart() + edit.SelLength()));
}

QString TcxMaskEditRegExprMode::TextBeforeTyping() const { return Edit()->MaskedText().left(Edit()->SelStart()); }

bool TcxMaskEditRegExprMode::RestFitsAfterTyping(TcxRegExpr& regExpr, const QString& rest) const
{
    for (QChar c : rest)
        if (!regExpr.Next(c)) return false;
    return true;
}

bool TcxMaskEditRegExprMode::DeleteSelection()
{
    // Lifts the selection out and keeps the deletion only if the rest still fits; otherwise the
    // selection is put back and false is returned.
    TakeOutSelection();
    const bool fits = TailStillFits();
    if (fits)
        m_selection.clear();
    else
        PutBackSelection();
    return fits;
}

bool TcxMaskEditRegExprMode::HandleBackspace()
{
    ResyncModel();
    if (!m_regExpr->IsCompiled()) return true;
    bool result = true;
    if (Edit()->SelLength() > 0) {
        result = DeleteSelection();
    } else if (!m_head.isEmpty()) {
        // Backspace drops the last head character and undoes its step, restoring both if the tail
        // no longer fits from there.
        QChar last = m_head.back();
        m_regExpr->Prev();
        m_head.chop(1);
        if (!TailStillFits()) {
            m_regExpr->Next(last);
            m_head += last;
            result = false;
        }
    }
    // Only a refused deletion signals; the return value says whether the deletion stands.
    if (!result) SignalError();
    return result;
}

bool TcxMaskEditRegExprMode::HandleDelete()
{
    ResyncModel();
    if (!m_regExpr->IsCompiled()) return true;
    bool result = true;
    if (Edit()->SelLength() > 0) {
        result = DeleteSelection();
    } else if (!m_tail.isEmpty()) {
        // Delete drops the first tail character, which the automaton never consumed, so only the
        // fit of the rest is checked.
        const QChar first = m_tail.front();
        m_tail.remove(0, 1);
        if (!TailStillFits()) {
            m_tail.prepend(first);
            result = false;
        }
    }
    if (!result) SignalError();
    return result;
}

void TcxMaskEditRegExprMode::TakeText(const QString& text)
{
    if (!m_regExpr->IsCompiled()) return;
    m_regExpr->Reset();
    // Without a paste length, or with empty text, or detached, the whole text goes into the tail
    // and the model's caret is at 0.
    if (ClipboardTextLength < 1 || text.isEmpty() || !IsAttachedToEdit()) {
        m_head.clear();
        m_tail = text;
        // The model says the caret is at 0; anywhere else it is rebuilt at the next key.
        m_mouseAction = IsAttachedToEdit() && Edit()->CaretPosition() != 0;
        // The paste length is cleared on both paths, so each paste's length is used once.
        ClipboardTextLength = 0;
        return;
    }
    m_head.clear();
    m_tail = text;
    // Start 2, 3 pasted, text of 10: the head takes 5 characters and the caret is placed at 5.
    MoveTailToHead(std::min(Edit()->SelStart() + ClipboardTextLength, int(text.size())));
    ClipboardTextLength = 0;
    Edit()->SelectQuietly(int(m_head.size()), 0);
}

void TcxMaskEditRegExprMode::ResyncFromEditValue()
{
    TcxMaskEditCustomMode::ResyncFromEditValue();
    if (!IsAttachedToEdit() || !m_regExpr->IsCompiled()) return;
    const QString text = Edit()->MaskedText();
    // After the base rewrites the text, the caret goes to the end and the model is rebuilt with
    // all the text in the head.
    Edit()->SelectQuietly(int(text.size()), 0);
    m_head.clear();
    m_tail = text;
    m_regExpr->Reset();
    MoveTailToHead(int(text.size()));
}

// ---- extended regular expression ------------------------------------------------------------

// Holds the automaton's completion off while the model is rearranged; the automaton is left
// standing where the rearrangement put it.
class TcxMaskEditRegExprExMode::AutoCompleteOff {
public:
    explicit AutoCompleteOff(TcxRegExpr& regExpr) : m_regExpr(regExpr) { m_regExpr.SetAutoComplete(false); }
    ~AutoCompleteOff() { m_regExpr.SetAutoComplete(true, false); }
    // Copying is deleted, so each switch-off has exactly one switch-on.
    AutoCompleteOff(const AutoCompleteOff&) = delete;
    AutoCompleteOff& operator=(const AutoCompleteOff&) = delete;

private:
    TcxRegExpr& m_regExpr;
};

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(IcxMaskEditPort* edit, const TcxCustomMaskEditProperties* properties)
    : TcxMaskEditRegExprMode(edit, properties)
{
    // The automaton reports the literals it inserts into m_update and counts the ones it removes
    // in m_deleteCount; ClearUpdates is called before each step whose report is read.
    m_regExpr->OnLiteralInserted = [this](QChar c) { m_update += c; };
    m_regExpr->OnLiteralRemoved = [this] { ++m_deleteCount; };
    m_regExpr->SetAutoComplete(true);
    ClearUpdates();
}

void TcxMaskEditRegExprExMode::ClearUpdates()
{
    m_update.clear();
    m_deleteCount = 0;
}

void TcxMaskEditRegExprExMode::SetMask(const QString& text)
{
    ClearUpdates();
    TcxMaskEditRegExprMode::SetMask(text);
    // The literals inserted while compiling become the forced prefix; with no compiled expression
    // there is none.
    m_prefix = m_regExpr->IsCompiled() ? m_update : QString();
    // As in the standard mode, a detached mode leaves the empty value pending.
    SetNeedsEmptyValueUpdate(!IsAttachedToEdit());
}

// Builds a fresh automaton and collects whatever literals it reports once completion is switched
// on from the start.
QString TcxMaskEditRegExprExMode::EmptyText()
{
    if (!m_regExpr->IsCompiled()) return {};
    TcxRegExpr copy;
    try {
        copy.Compile(m_regExpr->SourceText());
    } catch (const EcxRegExprError&) {
        return {};
    }
    QString forced;
    copy.OnLiteralInserted = [&forced](QChar c) { forced += c; };
    copy.SetAutoComplete(true);
    return forced;
}

void TcxMaskEditRegExprExMode::ApplyPendingEmptyValue()
{
    if (!NeedsEmptyValueUpdate() || !Edit()) return;
    SetNeedsEmptyValueUpdate(false);
    // The pending empty value written here is the stored prefix.
    Edit()->ChangeEditValue(m_prefix);
}

QString TcxMaskEditRegExprExMode::FormatText(const QString& text, bool)
{
    QString result;
    {
        // The text is filtered with completion off, so no literals are inserted into the result
        // while it is walked.
        AutoCompleteOff off(*m_regExpr);
        ClearUpdates();
        result = AcceptedCharacters(text);
    }
    if (!m_regExpr->IsCompiled()) return result;
    ClearUpdates();
    // Completion is switched on from where filtering left the automaton, and the literals it then
    // forces are appended.
    m_regExpr->SetAutoComplete(true);
    return result + m_update;
}

bool TcxMaskEditRegExprExMode::TakesWholeText(const QString& text)
{
    // Completion stays off for the check, so the automaton inserts nothing while the text is
    // walked.
    AutoCompleteOff off(*m_regExpr);
    return TcxMaskEditRegExprMode::TakesWholeText(text);
}

bool TcxMaskEditRegExprExMode::IsFullValid(const QString& text)
{
    // The bare prefix is as good as no text (an empty text, which the base takes, when there is none).
    return text == m_prefix || TcxMaskEditRegExprMode::IsFullValid(text);
}

// Undoes one step and moves into the tail the character it took plus the literals Prev reports
// removed: one removed literal gives a count of 2. At the start of the text the whole head goes.
void TcxMaskEditRegExprExMode::StepLeftEx()
{
    ClearUpdates();
    m_regExpr->Prev();
    const int count = m_regExpr->IsStart() ? int(m_head.size()) : std::min(m_deleteCount + 1, int(m_head.size()));
    m_tail.prepend(m_head.right(count));
    m_head.chop(count);
}

void TcxMaskEditRegExprExMode::ResyncModelEx()
{
    // Nothing is done while detached or with no compiled expression.
    if (!IsAttachedToEdit() || !m_regExpr->IsCompiled()) return;
    IcxMaskEditPort& edit = *Edit();
    const QString text = edit.MaskedText();
    if (m_head.isEmpty() && m_tail.isEmpty() && !text.isEmpty()) {
        m_tail = text;
        m_regExpr->Reset();
        m_mouseAction = true;
    }
    if (!m_mouseAction) return;
    m_mouseAction = false;
    const int start = edit.SelStart(), length = edit.SelLength();
    const int target = start + length;
    // The model walks forward to the selection's end; each step takes one tail character plus the
    // literals it forces, which are already in the text.
    while (m_head.size() < target && !m_tail.isEmpty()) {
        ClearUpdates();
        QChar c = m_tail[0];
        m_regExpr->Next(c);
        // A step that forces one literal moves two characters, so the head can pass the target,
        // for example from 2 to 4 with a target of 3.
        const int count = std::min(1 + int(m_update.size()), int(m_tail.size()));
        m_head += m_tail.left(count);
        m_tail.remove(0, count);
    }
    while (m_head.size() > target && !m_head.isEmpty()) StepLeftEx();
    ClearUpdates();
    // The edit's selection end or caret is moved to the model's caret, so the two agree for the
    // key that follows.
    if (length > 0)
        edit.SelectQuietly(start, std::max(0, int(m_head.size()) - start));
    else if (m_head.size() != start)
        edit.SelectQuietly(int(m_head.size()), 0);
}

bool TcxMaskEditRegExprExMode::StartWithPrefix()
{
    // Only an empty text with a non-empty forced prefix starts with the prefix; the return value
    // says whether it was inserted.
    if (m_prefix.isEmpty() || !Edit()->MaskedText().isEmpty()) return false;
    m_regExpr->Reset();
    ClearUpdates();
    {
        AutoCompleteOff off(*m_regExpr);
        Feed(m_prefix);
    }
    m_head = m_prefix;
    m_tail.clear();
    Edit()->NativeInsert(m_prefix);
    return true;
}

void TcxMaskEditRegExprExMode::TakeOutSelection()
{
    // Completion stays off so lifting the selection out inserts no literals.
    AutoCompleteOff off(*m_regExpr);
    TcxMaskEditRegExprMode::TakeOutSelection();
}

void TcxMaskEditRegExprExMode::PutBackSelection()
{
    // Completion stays off so feeding the selection back inserts no literals.
    AutoCompleteOff off(*m_regExpr);
    TcxMaskEditRegExprMode::PutBackSelection();
}

// After an edit, re-runs the tail with completion off, then switches it on at the end of the text
// to learn the literals now forced there.
void TcxMaskEditRegExprExMode::ReinsertTail()
{
    IcxMaskEditPort& edit = *Edit();
    int fed = 0;
    {
        AutoCompleteOff off(*m_regExpr);
        Feed(m_tail);
        // fed counts every tail character as taken; the callers reach this method only after
        // TailFitsHere, when that holds.
        fed = int(m_tail.size());
    }
    edit.SelectQuietly(int(m_head.size() + m_tail.size()), 0);
    ClearUpdates();
    m_regExpr->SetAutoComplete(true);
    const QString forced = m_update;
    AutoCompleteOff off(*m_regExpr);
    if (!forced.isEmpty()) {
        // The forced literals are appended to both the model's tail and the edit's text at its
        // end.
        m_tail += forced;
        edit.NativeInsert(forced);
    }
    // The automaton steps back over the tail and the new literals, standing at the head again with
    // the caret placed there.
    StepBack(fed + int(forced.size()));
    edit.SelectQuietly(int(m_head.size()), 0);
    ClearUpdates();
}

bool TcxMaskEditRegExprExMode::TailFitsHere()
{
    AutoCompleteOff off(*m_regExpr);
    return TailStillFits();
}

bool TcxMaskEditRegExprExMode::SelectionCoversPrefix() const
{
    // True for a non-empty selection that starts inside the prefix.
    return !m_prefix.isEmpty() && Edit()->SelStart() < m_prefix.size() && Edit()->SelLength() > 0;
}

void TcxMaskEditRegExprExMode::SkipPrefixInSelection()
{
    // The prefix stays; the selection shrinks to what follows it.
    IcxMaskEditPort& edit = *Edit();
    // The selection's end is kept; a prefix of 2 and a selection from 0 to 5 give a selection from
    // 2 of length 3.
    const int end = edit.SelStart() + edit.SelLength();
    m_regExpr->Reset();
    {
        AutoCompleteOff off(*m_regExpr);
        Feed(m_prefix);
    }
    const QString text = edit.MaskedText();
    // The model restarts with the prefix as head and everything after it as tail.
    m_head = text.left(m_prefix.size());
    m_tail = text.mid(m_prefix.size());
    m_selection.clear();
    edit.SelectQuietly(int(m_prefix.size()), std::max(0, end - int(m_prefix.size())));
}

QString TcxMaskEditRegExprExMode::TextBeforeTyping() const
{
    // An empty text gets the forced prefix first, and a selection over it keeps it.
    if (Edit()->MaskedText().isEmpty() || SelectionCoversPrefix()) return m_prefix;
    return TcxMaskEditRegExprMode::TextBeforeTyping();
}

bool TcxMaskEditRegExprExMode::RestFitsAfterTyping(TcxRegExpr&, const QString&) const
{
    // The literals the character forces may begin the rest or go in before it; only the key
    // itself finds out which.
    return true;
}

bool TcxMaskEditRegExprExMode::HandleChar(QChar& ch)
{
    if (!m_regExpr->IsCompiled()) return true;
    ResyncModelEx();
    ClearUpdates();
    const auto clear = qScopeGuard([this] { m_selection.clear(); });
    // StartWithPrefix runs before the selection is read, so an empty field gets its prefix and the
    // key lands after it.
    StartWithPrefix();
    if (SelectionCoversPrefix()) SkipPrefixInSelection();
    if (Edit()->SelLength() > 0) TakeOutSelection();
    ClearUpdates();
    QChar accepted = ch;
    // A key the automaton refuses puts the lifted selection back and is signalled.
    if (!m_regExpr->Next(accepted)) {
        PutBackSelection();
        SignalError();
        return false;
    }
    // The literals the character forces may already begin the rest of the text: then they are
    // stepped over rather than typed again. When the rest fits neither way, the key is refused and
    // nothing is lost.
    const QString forced = m_update;
    const QString tail = m_tail;
    qsizetype overlap = 0;
    while (overlap < forced.size() && overlap < tail.size() && forced[overlap] == tail[overlap]) ++overlap;
    m_tail.remove(0, overlap);
    bool fits = true;
    // A partial overlap, no overlap, or a tail that no longer fits after the overlap is dropped:
    // the original tail is tried as it stands.
    if (overlap == 0 || overlap < std::min(forced.size(), tail.size()) || !TailFitsHere()) {
        overlap = 0;
        m_tail = tail;
        fits = TailFitsHere();
    }
    IcxMaskEditPort& edit = *Edit();
    // The mode writes the text itself, past a list's rule that its text is an item's.
    if (!fits || !edit.AcceptsTypedText(m_head + accepted + forced + m_tail)) {
        {
            AutoCompleteOff off(*m_regExpr);
            // Undoes the key and its forced literals with completion off, so the undo inserts
            // nothing.
            StepBack(1 + int(forced.size()));
        }
        m_tail = tail;
        PutBackSelection();
        SignalError();
        return false;
    }
    m_head += accepted + forced;
    edit.NativeInsert(QString(accepted));
    // The caret is moved over literals already in the text, and only the rest of the forced ones
    // are inserted.
    if (overlap > 0) edit.SelectQuietly(edit.SelStart() + int(overlap), 0);
    if (overlap < forced.size()) edit.NativeInsert(forced.mid(overlap));
    ReinsertTail();
    // The text is written here through the edit, and false is returned.
    return false;
}

bool TcxMaskEditRegExprExMode::HandleBackspace()
{
    if (!m_regExpr->IsCompiled()) return true;
    ResyncModelEx();
    ClearUpdates();
    IcxMaskEditPort& edit = *Edit();
    if (edit.SelLength() > 0) {
        // The prefix part of the selection is kept; a selection made only of prefix leaves nothing
        // to delete and is an error.
        if (SelectionCoversPrefix()) {
            SkipPrefixInSelection();
            if (edit.SelLength() == 0) {
                SignalError();
                return false;
            }
        }
        TakeOutSelection();
        if (!TailFitsHere()) {
            PutBackSelection();
            SignalError();
            return false;
        }
        m_selection.clear();
        // NativeBackspace removes the selection from the edit, and ReinsertTail then re-fits the
        // tail and any literals forced after it.
        edit.NativeBackspace();
        ReinsertTail();
        return false;
    }
    if (m_head.isEmpty()) return false;
    ClearUpdates();
    m_regExpr->Prev();
    // Backspace removes a whole step: the typed character plus the literals Prev reports removed
    // with it.
    const int count = std::min(m_deleteCount + 1, int(m_head.size()));
    // With prefix "AB" and head "AB1-", a step removing one literal gives count 2; the head drops
    // to 2, which is allowed, while a step cutting into "AB" is not.
    if (int(m_head.size()) - count < m_prefix.size()) {
        // The forced prefix cannot be deleted: the step is undone.
        m_regExpr->Reset();
        AutoCompleteOff off(*m_regExpr);
        Feed(m_head);
        SignalError();
        return false;
    }
    const QString removed = m_head.right(count);
    m_head.chop(count);
    if (!TailFitsHere()) {
        AutoCompleteOff off(*m_regExpr);
        // The removed text is fed back with completion off, restoring the step.
        Feed(removed);
        m_head += removed;
        SignalError();
        return false;
    }
    for (int i = 0; i < count; ++i) edit.NativeBackspace();
    ReinsertTail();
    return false;
}

bool TcxMaskEditRegExprExMode::HandleDelete()
{
    if (!m_regExpr->IsCompiled()) return true;
    ResyncModelEx();
    ClearUpdates();
    IcxMaskEditPort& edit = *Edit();
    // A selection is deleted the same way as by Backspace.
    if (edit.SelLength() > 0) return HandleBackspace();
    // A caret inside the prefix cannot delete any of it.
    if (edit.SelStart() < m_prefix.size()) {
        SignalError();
        return false;
    }
    if (m_tail.isEmpty()) return false;
    QChar c = m_tail[0];
    // The first tail character is tried only to learn how many literals it forces, which are
    // deleted with it; the step is undone if it was taken.
    const bool taken = m_regExpr->Next(c);
    const int count = std::min(int(m_update.size()) + 1, int(m_tail.size()));
    if (taken) {
        ClearUpdates();
        m_regExpr->Prev();
    }
    const QString removed = m_tail.left(count);
    m_tail.remove(0, count);
    if (!TailFitsHere()) {
        m_tail.prepend(removed);
        SignalError();
        return false;
    }
    // The edit deletes as many characters as the model removed from the tail.
    for (int i = 0; i < count; ++i) edit.NativeDelete();
    ReinsertTail();
    return false;
}

void TcxMaskEditRegExprExMode::HandleSelectAll()
{
    // Completion stays off while the whole tail is fed.
    AutoCompleteOff off(*m_regExpr);
    TcxMaskEditRegExprMode::HandleSelectAll();
}

bool TcxMaskEditRegExprExMode::HandleEnd()
{
    // As for select-all, completion stays off while the model moves to the end.
    AutoCompleteOff off(*m_regExpr);
    return TcxMaskEditRegExprMode::HandleEnd();
}

bool TcxMaskEditRegExprExMode::HandleHome()
{
    ResyncModelEx();
    // The automaton restarts with the whole text, prefix included, in the tail.
    if (m_head.isEmpty()) return true;
    m_tail.prepend(m_head);
    m_head.clear();
    m_regExpr->Reset();
    return true;
}

bool TcxMaskEditRegExprExMode::HandleLeft()
{
    if (!m_regExpr->IsCompiled()) return true;
    ResyncModelEx();
    ClearUpdates();
    IcxMaskEditPort& edit = *Edit();
    // The line edit moves the caret off the selection; its notice rebuilds the model at the next key.
    if (edit.SelLength() > 0 && !edit.ShiftPressed()) return true;
    // At the start of the text the key is returned as true without any change here.
    if (m_head.isEmpty()) return true;
    // The caret jumps back over the literals forced before it, never in front of the prefix.
    StepLeftEx();
    if (m_head.size() < m_prefix.size() && edit.SelLength() == 0) {
        // The caret went into the prefix: the model moves back over it and the caret is placed
        // just after it.
        MoveTailToHead(std::min(int(m_prefix.size()), int(m_tail.size())));
        m_regExpr->Reset();
        AutoCompleteOff off(*m_regExpr);
        Feed(m_head);
        edit.SelectQuietly(int(m_head.size()), 0);
        return false;
    }
    MoveCaretEx();
    return false;
}

void TcxMaskEditRegExprExMode::MoveCaretEx()
{
    // Shift moves the caret end of the selection and keeps its other end.
    IcxMaskEditPort& edit = *Edit();
    if (!edit.ShiftPressed()) {
        edit.SelectQuietly(int(m_head.size()), 0);
        return;
    }
    const int start = edit.SelStart(), length = edit.SelLength();
    // A selection from 3 to 6 with its caret at 3 keeps 6 as its anchor.
    const int anchor = length > 0 && edit.CaretPosition() == start ? start + length : start;
    edit.SelectFromQuietly(anchor, int(m_head.size()));
}

bool TcxMaskEditRegExprExMode::HandleRight()
{
    if (!m_regExpr->IsCompiled()) return true;
    ResyncModelEx();
    ClearUpdates();
    IcxMaskEditPort& edit = *Edit();
    if (edit.SelLength() > 0 && !edit.ShiftPressed()) return true;
    // At the end of the text the key is returned as true without any change here.
    if (m_tail.isEmpty()) return true;
    // One step right, and over the literals it forces.
    QChar c = m_tail[0];
    m_regExpr->Next(c);
    const int count = std::min(1 + int(m_update.size()), int(m_tail.size()));
    // The literals the character forces are already in the text, so they move into the head with
    // it.
    m_head += m_tail.left(count);
    m_tail.remove(0, count);
    ClearUpdates();
    MoveCaretEx();
    return false;
}

void TcxMaskEditRegExprExMode::TakeText(const QString& text)
{
    if (!m_regExpr->IsCompiled()) return;
    m_regExpr->Reset();
    ClearUpdates();
    m_head.clear();
    m_tail = text;
    if (IsAttachedToEdit()) {
        // After a paste the caret goes to the end of the pasted characters, clamped to the text,
        // before the model is rebuilt up to it.
        if (ClipboardTextLength > 0)
            Edit()->SelectQuietly(std::min(Edit()->SelStart() + ClipboardTextLength, int(text.size())), 0);
        // The flag forces ResyncModelEx to walk the model up to the edit's selection.
        m_mouseAction = true;
        ResyncModelEx();
    }
    ClipboardTextLength = 0;
}

}  // namespace cx
