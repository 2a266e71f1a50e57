/*
 * Implements the memo editor, a multi-line text edit whose value stores line breaks as CR LF while
 * the native widget holds plain LF text. The helpers at the top convert between the two forms and
 * apply MaxLength in value characters, where each break costs two. The inner memo runs every
 * insertion road through these helpers and wraps native key handling in the owner's edit session.
 * The view data sizes and draws the text for cells, the properties hold the memo settings, and the
 * memo pushes those settings to the inner control whenever the properties change.
 */
#include "controls/editors/cxMemo.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/core/cxDrawTextUtils.h"
#include "controls/editors/cxEditorsSettings.h"

#include "controls/edit/cxFilterControlUtils.h"

#include "platform/Files.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextOption>

namespace cx {

using platform::TShiftState;
using platform::Variant;

// ---- line breaks and the length rule ---------------------------------------------------------

QString MemoValueText(const QString& plainText)
{
    QString value = plainText;
    // Each LF becomes CR LF, so the input must be plain text: an existing CR LF would become CR CR
    // LF.
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return value;
}

QString MemoPlainText(const QString& valueText)
{
    // A text without CR is already plain and is returned unchanged.
    qsizetype cr = valueText.indexOf(QLatin1Char('\r'));
    if (cr < 0) return valueText;
    QString plain;
    plain.reserve(valueText.size());
    qsizetype from = 0;
    // Whole runs between carriage returns are copied at once.
    for (; cr >= 0; cr = valueText.indexOf(QLatin1Char('\r'), from)) {
        plain.append(QStringView(valueText).sliced(from, cr - from)).append(QLatin1Char('\n'));
        from = cr + 1;
        // CR LF and a lone CR each become one LF, and a lone LF stays as it is; for example
        // "a\r\nb\rc" gives "a\nb\nc".
        if (from < valueText.size() && valueText[from] == QLatin1Char('\n')) ++from;
    }
    plain.append(QStringView(valueText).sliced(from));
    return plain;
}

// The length as the value stores it: each LF counts twice because it becomes CR LF, so "a\nb"
// counts 4.
int MemoValueLength(const QString& plainText) { return int(plainText.size() + plainText.count(QLatin1Char('\n'))); }

QString FitMemoInsertion(const QString& inserted, int maxLength, int valueLength, int selectedLength)
{
    // A MaxLength of 0 or less means no limit, so everything is inserted.
    if (maxLength <= 0) return inserted;
    // The room left once the selection is replaced; for example max 10, value 8 and selection 3
    // give room 5.
    const int room = maxLength - (valueLength - selectedLength);
    if (room <= 0) return {};
    if (MemoValueLength(inserted) <= room) return inserted;
    int used = 0;
    int n = 0;
    while (n < inserted.size()) {
        // A break costs two: with room 5, "ab\ncd" keeps "ab\nc" (1+1+2+1), and the "d" would make
        // 6.
        const int cost = inserted[n] == QLatin1Char('\n') ? 2 : 1;
        if (used + cost > room) break;
        used += cost;
        ++n;
    }
    // A cut between the two halves of a surrogate pair drops the lone high half.
    if (n > 0 && inserted[n - 1].isHighSurrogate()) --n;
    return inserted.left(n);
}

// ---- inner memo -----------------------------------------------------------------------------

TcxCustomInnerMemo::TcxCustomInnerMemo(TcxCustomMemo* owner) : platform::TCustomMemo(owner), m_owner(owner)
{
    // No border and no frame, so only the container draws the frame; the document margin of 1
    // keeps the text off the edge.
    SetBorderStyle(platform::TBorderStyle::bsNone);
    SetParentColor(true);
    SetParentFont(false);
    PlainTextEdit()->setFrameShape(QFrame::NoFrame);
    PlainTextEdit()->document()->setDocumentMargin(1);
}

TcxContainer* TcxCustomInnerMemo::OwnerContainer() const { return m_owner; }

Variant TcxCustomInnerMemo::ReadInnerValue() const { return Variant(PlainText()); }

// Locks nest as a count that never drops below zero, so an unlock without a matching lock leaves
// it at zero.
void TcxCustomInnerMemo::LockBounds(bool lock) { m_boundsLock = lock ? m_boundsLock + 1 : std::max(0, m_boundsLock - 1); }

void TcxCustomInnerMemo::SetBounds(int left, int top, int width, int height)
{
    // While the memo is locked, bounds requests are dropped; SyncInnerEditAppearance locks it
    // around its font change.
    if (m_boundsLock > 0) return;
    platform::TCustomMemo::SetBounds(left, top, width, height);
}

void TcxCustomInnerMemo::FocusKeepingSelection() { PlainTextEdit()->setFocus(Qt::OtherFocusReason); }

void TcxCustomInnerMemo::WriteInnerValue(const Variant& value)
{
    // Null and Empty values both show as no text.
    const QString text = value.IsNull() || value.IsEmpty() ? QString() : value.ToString();
    // The document takes CR LF and a lone CR as one break each, as MemoPlainText does, so a long
    // text goes in without a converted copy; only a document as long as the converted text may
    // hold it already, and only then is the copy made to compare.
    if (!text.contains(QLatin1Char('\r'))) return SetPlainText(text);
    // CR LF pairs shrink to one character each, while a lone CR stays one. characterCount includes
    // the document's closing paragraph separator, hence the -1 below.
    const qsizetype plainLength = text.size() - text.count(QStringLiteral("\r\n"));
    if (PlainTextEdit()->document()->characterCount() - 1 != plainLength) return SetPlainText(text);
    const QString plain = MemoPlainText(text);
    // The text is set only when it differs, so a value that comes back unchanged leaves the
    // document as it is.
    if (PlainText() != plain) SetPlainText(plain);
}

QStringList TcxCustomInnerMemo::Lines() const
{
    const QString text = PlainText();
    // An empty text has no lines, not one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TcxCustomInnerMemo::SetAlignment(platform::TAlignment alignment)
{
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == platform::taRightJustify) a = Qt::AlignRight;
    if (alignment == platform::taCenter) a = Qt::AlignHCenter;
    QTextOption option = PlainTextEdit()->document()->defaultTextOption();
    // When the alignment is already in place, the default text option is not set again.
    if (option.alignment() == a) return;
    option.setAlignment(a);
    PlainTextEdit()->document()->setDefaultTextOption(option);
}

void TcxCustomInnerMemo::NativeCopy() { PlainTextEdit()->copy(); }
void TcxCustomInnerMemo::NativeCut() { PlainTextEdit()->cut(); }
void TcxCustomInnerMemo::NativePaste() { PlainTextEdit()->paste(); }
void TcxCustomInnerMemo::NativeUndo() { PlainTextEdit()->undo(); }

QString TcxCustomInnerMemo::AdmitInsertion(const QString& text) const
{
    // Pasted or dropped text is made plain first, so its breaks are counted the way the value
    // counts them.
    const QString plain = MemoPlainText(text);
    if (m_maxLength <= 0) return plain;
    const QString fitted =
        FitMemoInsertion(plain, m_maxLength, MemoValueLength(PlainText()), MemoValueLength(platform::TCustomMemo::SelText()));
    // The beep marks an insertion that was cut to fit; an insertion that fits makes no sound.
    if (fitted.size() < plain.size()) platform::Beep();
    return fitted;
}

void TcxCustomInnerMemo::RunInsertion(TInsertionRoad road, const std::function<void()>& insert)
{
    // Without an owner, as after DetachOwner, the insertion runs with no permission asked and no
    // session.
    if (!m_owner) return insert();
    // A composition shown changes no text: no permission, only the session's bracket.
    if (road == TInsertionRoad::Composing) {
        m_owner->EditSession().ApplyNative(TcxEditOrigin::eoComposed, insert);
        return;
    }
    // A read-only memo, or an edit that may not begin, drops the insertion.
    if (ReadOnly() || !m_owner->TryBeginEditing()) return;
    // Any road other than dropped or composed counts as a paste.
    TcxEditOrigin origin = TcxEditOrigin::eoPasted;
    if (road == TInsertionRoad::Dropped) origin = TcxEditOrigin::eoDropped;
    if (road == TInsertionRoad::Composed) origin = TcxEditOrigin::eoComposed;
    m_owner->EditSession().ApplyNative(origin, insert);
}

void TcxCustomInnerMemo::KeyDown(std::uint16_t& key, TShiftState shift)
{
    if (m_owner) {
        // The owner sees the key first and may clear it to 0.
        m_owner->InnerKeyDown(key, shift);
        // An Enter the memo does not want never reaches the native memo.
        if (key == platform::VK_RETURN && !m_owner->WantsKey(key, shift, false)) key = 0;
        if (key == 0) return;
    }
    platform::TCustomMemo::KeyDown(key, shift);
    // A key may scroll the memo, so the owner's scroll bars are queued for an update.
    if (m_owner) m_owner->PostScrollBarsUpdate();
}

void TcxCustomInnerMemo::KeyPress(QChar& key)
{
    if (m_owner && !key.isNull()) m_owner->InnerKeyPress(key);
    // Tab is swallowed unless tabs are wanted, so it never inserts a tab character; KeyUp does the
    // same for the key code.
    if (key == QChar(platform::VK_TAB) && !m_wantTabs) key = QChar();
    if (key.isNull()) return;
    platform::TCustomMemo::KeyPress(key);
}

void TcxCustomInnerMemo::KeyUp(std::uint16_t& key, TShiftState shift)
{
    if (key == platform::VK_TAB && !m_wantTabs) key = 0;
    if (m_owner && key != 0) m_owner->InnerKeyUp(key, shift);
    if (key != 0) platform::TCustomMemo::KeyUp(key, shift);
}

void TcxCustomInnerMemo::MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    platform::TCustomMemo::MouseDown(button, shift, x, y);
    // Coordinates are moved from the inner memo's space to the owner's by adding the inner memo's
    // position.
    if (m_owner) m_owner->InnerMouseDown(button, shift, x + Left(), y + Top());
}

void TcxCustomInnerMemo::DefaultHandler(platform::TMessage& message)
{
    // The container gets the first chance at messages the memo does not handle.
    if (TcxContainer::TryHandleInnerMessage(m_owner, message)) return;
    platform::TCustomMemo::DefaultHandler(message);
}

void TcxCustomInnerMemo::WndProc(platform::TMessage& message)
{
    // Menu shortcuts are taken before the memo sees the key.
    if (m_owner && m_owner->HandleInnerMenuShortCut(message)) return;
    if (m_owner && (message.Msg == platform::WM_KEYDOWN || message.Msg == platform::WM_CHAR)) {
        // The memo's own handling of a key (a character, Enter, Backspace, Delete, its undo): a
        // step of the session, signalled once; the key's permission was asked on its way here.
        m_owner->EditSession().ApplyNative(TcxEditOrigin::eoTyped,
                                           [this, &message] { platform::TCustomMemo::WndProc(message); });
        return;
    }
    platform::TCustomMemo::WndProc(message);
}

void TcxCustomInnerMemo::NativeScrollBarsChanged()
{
    if (m_owner) m_owner->PostScrollBarsUpdate();
}

bool TcxCustomInnerMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (m_owner && m_owner->InnerMouseWheel(shift, wheelDelta, mousePos)) return true;
    return platform::TCustomMemo::DoMouseWheel(shift, wheelDelta, mousePos);
}

void TcxCustomInnerMemo::WMGetDlgCode(platform::TMessage& message)
{
    platform::TCustomMemo::WMGetDlgCode(message);
    // Without WantReturns the memo drops its claim on all keys, so it does not keep Enter.
    if (!m_wantReturns) message.Result &= ~unsigned(platform::DLGC_WANTALLKEYS);
    const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    // An embedded memo claims Tab unless Ctrl is held, which leaves Ctrl+Tab to the form.
    if (m_owner && m_owner->ActsAsEmbedded() && !ctrl) message.Result |= platform::DLGC_WANTTAB;
}

// ---- view data ------------------------------------------------------------------------------

TSize TcxCustomMemoViewData::ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties& params)
{
    const auto* properties = dynamic_cast<const TcxCustomMemoProperties*>(Properties);
    const int lines = properties ? properties->VisibleLineCount() : 0;
    // Without a VisibleLineCount, the text edit's own sizing applies.
    if (lines <= 0) return TcxCustomTextEditViewData::ContentSize(canvas, value, params);
    canvas.AssignFont(Style->DisplayFont());
    // One line's height is measured on a sample with a tall and a low letter; for example, 3 lines
    // of 15 pixels with offsets 2 and 2 give a height of 49.
    const TSize line = canvas.MeasureText(QStringLiteral("Zg"));
    return {line.cx, lines * line.cy + ContentParams.Offsets.Top + ContentParams.Offsets.Bottom};
}

int TcxCustomMemoViewData::DisplayLineCount() const
{
    const auto* properties = dynamic_cast<const TcxCustomMemoProperties*>(Properties);
    // 0 means no fixed line count.
    return properties && properties->VisibleLineCount() > 0 ? properties->VisibleLineCount() : 0;
}

unsigned TcxCustomMemoViewData::TextDrawFlags() const
{
    unsigned flags = cxtfEditControl | cxtfPreventLeftExceed | cxtfExpandTabs;
    if (HorzAlignment == platform::taRightJustify) flags |= cxtfAlignRight;
    if (HorzAlignment == platform::taCenter) flags |= cxtfAlignHCenter;
    const auto* properties = dynamic_cast<const TcxCustomMemoProperties*>(Properties);
    const bool scrollsAcross =
        properties && (properties->ScrollBars() == platform::ssHorizontal || properties->ScrollBars() == platform::ssBoth);
    // Words wrap only when there is no horizontal scroll bar; with one, lines run on past the
    // edge.
    if (properties && properties->WordWrap() && !scrollsAcross) flags |= cxtfWordBreak | cxtfCharBreak;
    return flags;
}

// In place the text is inset 1 pixel on every side; standalone it is inset 3 at the bottom.
TRect TcxCustomMemoViewData::TextRectangle() const { return InPlace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3}; }

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomMemoProperties::TClass::EditClass() const { return TcxMemo::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomMemoProperties::TClass::ViewDataClass() const
{
    return TcxCustomMemoViewData::StaticClass();
}

TcxCustomMemoProperties::TcxCustomMemoProperties(platform::TPersistent* owner) : TcxCustomTextEditProperties(owner)
{
    // Memos start aligned to the top and with auto-select off.
    Alignment().SetVert(TcxEditVertAlignment::taTopJustify);
    SetAutoSelect(false);
}

void TcxCustomMemoProperties::SetScrollBars(platform::TScrollStyle value) { StoreEditorSetting(*this, m_scrollBars, value); }
void TcxCustomMemoProperties::SetVisibleLineCount(int value)
{
    // A negative count is stored as 0.
    StoreEditorSetting(*this, m_visibleLineCount, std::max(0, value));
}
void TcxCustomMemoProperties::SetWantReturns(bool value) { StoreEditorSetting(*this, m_wantReturns, value); }
void TcxCustomMemoProperties::SetWantTabs(bool value) { StoreEditorSetting(*this, m_wantTabs, value); }
void TcxCustomMemoProperties::SetWordWrap(bool value) { StoreEditorSetting(*this, m_wordWrap, value); }

void TcxCustomMemoProperties::DisplayTextOfValue(const Variant& value, QString& text, bool fullText) const
{
    // The base returns the full text, and the cut is made here: a cell shows only the first line,
    // and at most 250 characters of it.
    TcxCustomTextEditProperties::DisplayTextOfValue(value, text, false);
    if (fullText) return;
    const int lineEnd = int(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
    if (lineEnd >= 0) text.truncate(lineEnd);
    constexpr int kCellTextLimit = 250;
    if (text.size() > kCellTextLimit) {
        int n = kCellTextLimit;
        // When the 250th unit is a high surrogate, cutting there would split a pair, so 249 are
        // kept.
        if (text[n - 1].isHighSurrogate()) --n;
        text.truncate(n);
    }
}

void TcxCustomMemoProperties::Assign(const platform::TPersistent* source)
{
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomTextEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomMemoProperties*>(source);
    if (!other) return;
    SetScrollBars(other->m_scrollBars);
    SetVisibleLineCount(other->m_visibleLineCount);
    SetWantReturns(other->m_wantReturns);
    SetWantTabs(other->m_wantTabs);
    SetWordWrap(other->m_wordWrap);
}

// ---- memo -----------------------------------------------------------------------------------

IcxCustomInnerEdit* TcxCustomMemo::CreateInnerEdit() { return new TcxCustomInnerMemo(this); }

TcxCustomInnerMemo* TcxCustomMemo::InnerMemo() const { return dynamic_cast<TcxCustomInnerMemo*>(InnerEdit()); }

// The memo outlives the editor's own parts (it goes with the container's window).
TcxCustomMemo::~TcxCustomMemo()
{
    // The inner memo's back pointer is cleared, so its owner checks take the no-owner paths from
    // then on.
    if (TcxCustomInnerMemo* inner = InnerMemo()) inner->DetachOwner();
}

void TcxCustomMemo::InitializeEdit()
{
    TcxCustomTextEdit::InitializeEdit();
    SetBounds(Left(), Top(), 185, 89);
}

QStringList TcxCustomMemo::Lines() const { return InnerMemo() ? InnerMemo()->Lines() : QStringList(); }

void TcxCustomMemo::SetLines(const QStringList& lines)
{
    // Lines are joined with CR LF, the value's break; an empty join (no lines, or one empty line)
    // makes the value Null.
    const QString text = lines.join(QStringLiteral("\r\n"));
    SetEditValue(text.isEmpty() ? Variant::Null() : Variant(text));
}

bool TcxCustomMemo::WantsKey(std::uint16_t key, TShiftState shift, bool tabAlways) const
{
    const TcxCustomMemoProperties& properties = MemoProperties();
    // Ctrl+Enter always counts as wanted, so a break can be typed even with WantReturns off.
    if (key == platform::VK_RETURN) return properties.WantReturns() || (shift & platform::ssCtrl);
    // tabAlways lets a caller make Tab count whatever WantTabs says.
    if (key == platform::VK_TAB) return properties.WantTabs() || tabAlways;
    return false;
}

// Only a standalone memo with a line count sizes itself; in place the cell decides the size.
bool TcxCustomMemo::IsAutoSizing() const { return !IsInplace() && MemoProperties().VisibleLineCount() >= 1; }

bool TcxCustomMemo::ActsAsEmbedded() const { return TcxCustomTextEdit::ActsAsEmbedded() || MemoProperties().WantTabs(); }

bool TcxCustomMemo::KeyModifiesContent(std::uint16_t key, TShiftState shift) const
{
    // A wanted Enter or Tab also counts as changing the text, on top of the base's keys.
    return TcxCustomTextEdit::KeyModifiesContent(key, shift) || WantsKey(key, shift, false);
}

void TcxCustomMemo::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    // A wanted Enter is a line break, never the editor's validation.
    if (key == platform::VK_RETURN && WantsKey(key, shift, false)) {
        // When editing may not begin, the key is cleared so no break is made; otherwise the key is
        // left for the inner memo and the base validation is skipped.
        if (!TryBeginEditing()) key = 0;
        return;
    }
    TcxCustomTextEdit::HandleKeyDown(key, shift);
}

bool TcxCustomMemo::PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction)
{
    TcxCustomInnerMemo* inner = InnerMemo();
    // With no inner memo, or with esNoEdit, nothing can be inserted.
    if (!inner || TextProperties().EditingStyle() == TcxEditEditingStyle::esNoEdit) return false;
    const QString plain = inner->PlainText();
    const int start = inner->SelStart();
    const int length = inner->SelLength();
    const QString inserted = MemoPlainText(text);
    const QString fitted = FitMemoInsertion(inserted, TextProperties().MaxLength(), MemoValueLength(plain),
                                            MemoValueLength(plain.mid(start, length)));
    // When nothing fits but there was text to insert, the insertion is refused rather than turned
    // into a bare deletion of the selection.
    if (fitted.isEmpty() && !inserted.isEmpty()) return false;
    newText = plain.left(start) + fitted + plain.mid(start + length);
    // The whole resulting text is validated before editing may begin.
    if (!TextProperties().ValidateEditText(newText)) return false;
    if (keyboardAction && !TryBeginEditing()) return false;
    // The caret goes after the inserted part; for example, start 4 with "ab" fitted gives 6.
    caret = start + int(fitted.size());
    return true;
}

void TcxCustomMemo::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    const QString text = displayValue.IsNull() || displayValue.IsEmpty() ? QString() : displayValue.ToString();
    // Breaks are normalised through plain text, so "a\rb" and "a\nb" both give "a\r\nb"; an empty
    // text gives Null.
    editValue = text.isEmpty() ? Variant::Null() : Variant(MemoValueText(MemoPlainText(text)));
}

void TcxCustomMemo::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    if (TcxCustomInnerMemo* inner = InnerMemo()) {
        const TcxCustomMemoProperties& memo = MemoProperties();
        // The settings reach the inner memo first; then the base handles the change and the scroll
        // bars are queued for an update.
        inner->SetScrollBars(memo.ScrollBars());
        inner->SetWantReturns(memo.WantReturns());
        inner->SetWantTabs(memo.WantTabs());
        inner->SetWordWrap(memo.WordWrap());
    }
    TcxCustomTextEdit::HandlePropertiesChange(properties);
    PostScrollBarsUpdate();
}

void TcxCustomMemo::SyncInnerEditAppearance()
{
    TcxCustomInnerMemo* inner = InnerMemo();
    // Nothing is done while the memo is being created.
    if (!inner || IsCreating()) return;
    inner->LockBounds(true);
    const auto unlock = qScopeGuard([inner] { inner->LockBounds(false); });
    // The sheet shows the body's colour (a skin's for the state included), which the container
    // gives it; the style's own colour would paint over a skin.
    const QFont font = CurrentEditStyle().DisplayFont().ToQFont();
    // Only the font is set here, and only when it differs from the one in place.
    if (inner->PlainTextEdit()->font() != font) inner->PlainTextEdit()->setFont(font);
}

void TcxCustomMemo::AdjustInnerEditBounds()
{
    TcxCustomInnerMemo* inner = InnerMemo();
    if (!inner) return;
    const TRect client = EditViewInfo().ClientRect;
    // The inner memo fills the view info's client rectangle, and it is moved only when its bounds
    // differ.
    if (inner->BoundsRect() != client) inner->SetBounds(client.Left, client.Top, client.Width(), client.Height());
    PostScrollBarsUpdate();
}

// The library's bars always exist and show exactly where the inner memo shows its own, so a
// change of ScrollBars needs no bars made or freed.
bool TcxCustomMemo::UsesScrollBars() const { return true; }

void TcxCustomMemo::ScrollContent(TScrollBarKind kind, TScrollCode code, int& position)
{
    TcxCustomInnerMemo* inner = InnerMemo();
    if (!inner) return;
    // The native control is scrolled first, then the library's bars are made to follow its
    // position.
    ScrollNativeInnerControl(*inner, kind, code, position);
    MirrorInnerScrollBars(false);
}

// ---- the filter field -----------------------------------------------------------------------

void TcxFilterMemoHelper::TClass::FilterOperatorSet(TcxValueTypeClass, const TcxCustomEditProperties*,
                                                    TcxFilterOperators& operators, bool) const
{
    // The value type and the properties are ignored: the memo offers like and not like, plus the
    // two operators given by number.
    operators = FilterOperatorBit(cxFilterOperatorLike) | FilterOperatorBit(cxFilterOperatorNotLike) |
                FilterOperatorBit(9) | FilterOperatorBit(10);
}

platform::TUnitInitialization cxMemoUnit()
{
    return {"cxMemo",
            [] {
                // Registers the memo properties together with the memo filter helper; the second
                // lambda unregisters both.
                RegisterEditorUnit(TcxMemoProperties::StaticClass(), scxSEditRepositoryMemoItem,
                                   TcxFilterMemoHelper::StaticClass());
            },
            [] { UnregisterEditorUnit(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::StaticClass()); }};
}


void TcxCustomMemoProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomMemoProperties;
    TcxCustomTextEditProperties::DefineProperties(filer);
    // ScrollBars is stored as an enum whose values range from ssNone to ssBoth.
    TcxStoredSettings<P>(filer, *this)
        .AddEnum("ScrollBars", &P::ScrollBars, &P::SetScrollBars, platform::ssNone, platform::ssBoth)
        .Add("VisibleLineCount", &P::VisibleLineCount, &P::SetVisibleLineCount, 0)
        .Add("WantReturns", &P::WantReturns, &P::SetWantReturns, true)
        .Add("WantTabs", &P::WantTabs, &P::SetWantTabs, false)
        .Add("WordWrap", &P::WordWrap, &P::SetWordWrap, true);
}

}  // namespace cx
