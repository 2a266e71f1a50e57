// The memo: a multi-line text editor whose inner window is a plain-text memo (TcxCustomInnerMemo
// over platform::TMemo). The editor mirrors the memo's scroll bars with the library's own.
//
// Line breaks: the memo's value (its edit value and Lines) joins lines with CR LF, as stored
// values expect. What the memo shows, and so its display text (Text(), the selection, caret
// positions), joins them with LF, one character per break. Showing a value takes CR LF, a lone CR
// and a lone LF each as one line break (so LF CR is two breaks).
//
// MaxLength counts characters of the value (a line break counts 2). The inner memo enforces it
// for everything inserted (typing, Enter, a paste, a drop, an input-method commit): what would
// exceed it is cut so that the value's length after the insertion stays at most MaxLength,
// counting the text after the selection too.
#pragma once

#include "controls/edit/cxTextEdit.h"

#include "platform/Memo.h"

namespace cx {

// The memo's value for its LF-joined lines.
QString MemoValueText(const QString& plainText);
// The LF-joined lines of a value (CR LF, lone CR and lone LF are one break each).
QString MemoPlainText(const QString& valueText);
// Characters of the value for LF-joined text (each LF counts 2).
int MemoValueLength(const QString& plainText);
// What of `inserted` (LF-joined) may replace a selection of `selectedLength` value characters in a
// value of `valueLength` characters without exceeding `maxLength` (0: no limit). Never splits a
// surrogate pair or a line break.
QString FitMemoInsertion(const QString& inserted, int maxLength, int valueLength, int selectedLength);

class TcxCustomMemo;

// What the memo editor asks of its inner memo beyond the text operations.
// {9D0DFE35-58DC-4C0C-9C98-65C5AAD757C9}
class IcxInnerMemo : public IcxInnerTextEdit {
public:
    // Column and line of the caret, from 0.
    virtual TPoint CaretPos() const = 0;
    virtual void SetCaretPos(TPoint pos) = 0;
    virtual QStringList Lines() const = 0;
    virtual platform::TScrollStyle ScrollBars() const = 0;
    virtual void SetScrollBars(platform::TScrollStyle value) = 0;
    virtual bool WantReturns() const = 0;
    virtual void SetWantReturns(bool value) = 0;
    virtual bool WantTabs() const = 0;
    virtual void SetWantTabs(bool value) = 0;
    virtual bool WordWrap() const = 0;
    virtual void SetWordWrap(bool value) = 0;
};

class TcxCustomInnerMemo : public platform::TCustomMemo, public IcxInnerMemo {
    PLATFORM_CLASS(TcxCustomInnerMemo, platform::TCustomMemo)
public:
    explicit TcxCustomInnerMemo(TcxCustomMemo* owner);

    // ---- IcxCustomInnerEdit
    TcxContainer* OwnerContainer() const override;
    platform::TControl* InnerControl() override { return this; }
    bool HandlesClipboardMessages() const override { return false; }
    platform::Variant ReadInnerValue() const override;
    bool ReadInnerReadOnly() const override { return ReadOnly(); }
    void LockBounds(bool lock) override;
    void FocusKeepingSelection() override;
    void WriteInnerValue(const platform::Variant& value) override;
    void WriteParent(QWidget* parent) override { setParent(parent); }
    void WriteChangeHandler(platform::TNotifyEvent handler) override { OnChange = std::move(handler); }
    void WriteInnerReadOnly(bool value) override { SetReadOnly(value); }

    // ---- IcxInnerTextEdit (the shown text: LF line breaks)
    int SelStart() const override { return platform::TCustomMemo::SelStart(); }
    int SelLength() const override { return platform::TCustomMemo::SelLength(); }
    QString SelText() const override { return platform::TCustomMemo::SelText(); }
    void SetSelection(int start, int length) override { platform::TCustomMemo::SetSelection(start, length); }
    void SetSelText(const QString& text) override { platform::TCustomMemo::SetSelText(MemoPlainText(text)); }
    int CaretPosition() const override { return platform::TCustomMemo::CaretPosition(); }
    void SetCaretPosition(int position) override { platform::TCustomMemo::SetCaretPosition(position); }
    void SelectAll() override { platform::TCustomMemo::SelectAll(); }
    void SetMaxLength(int length) override { m_maxLength = std::max(0, length); }
    // A memo always shows its text.
    void SetEcho(TcxEditEchoMode, QChar) override {}
    void SetAlignment(platform::TAlignment alignment) override;
    void SetHideSelection(bool) override {}
    void NativeCopy() override;
    void NativeCut() override;
    void NativePaste() override;
    void NativeUndo() override;
    bool CompositionActive() const override { return false; }

    // ---- IcxInnerMemo
    TPoint CaretPos() const override { return platform::TCustomMemo::CaretPos(); }
    void SetCaretPos(TPoint pos) override { platform::TCustomMemo::SetCaretPos(pos); }
    QStringList Lines() const override;
    platform::TScrollStyle ScrollBars() const override { return platform::TCustomMemo::ScrollBars(); }
    void SetScrollBars(platform::TScrollStyle value) override { platform::TCustomMemo::SetScrollBars(value); }
    bool WantReturns() const override { return m_wantReturns; }
    void SetWantReturns(bool value) override { m_wantReturns = value; }
    bool WantTabs() const override { return m_wantTabs; }
    void SetWantTabs(bool value) override { m_wantTabs = value; }
    bool WordWrap() const override { return platform::TCustomMemo::WordWrap(); }
    void SetWordWrap(bool value) override { platform::TCustomMemo::SetWordWrap(value); }

    int MaxLength() const { return m_maxLength; }
    void SetBounds(int left, int top, int width, int height) override;
    // The editor is going: what still reaches the memo (the focus leaving it) is its own business.
    void DetachOwner() { m_owner = nullptr; }

protected:
    QString AdmitInsertion(const QString& text) const override;
    // A paste, drop or composition asks the editing permission and is a step of the editor's session.
    void RunInsertion(TInsertionRoad road, const std::function<void()>& insert) override;
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void DefaultHandler(platform::TMessage& message) override;
    void WndProc(platform::TMessage& message) override;
    void NativeScrollBarsChanged() override;
    bool DoMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // Tab is typed into the memo when its editor acts as embedded (WantTabs) and Ctrl is up.
    void WMGetDlgCode(platform::TMessage& message) override;

private:
    TcxCustomMemo* m_owner;
    int m_maxLength = 0;
    int m_boundsLock = 0;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
};

// Lays a memo out: VisibleLineCount lines of the style's font when set; a copy's text breaks its
// words as the memo does and keeps the memo's margins.
class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
    PLATFORM_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
public:
    using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
    TSize ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties& params) override;
    // VisibleLineCount when set, else as many lines as fit.
    int DisplayLineCount() const override;
    // Many lines, tabs expanded; word break with WordWrap unless a horizontal bar scrolls.
    unsigned TextDrawFlags() const override;
    // 1 pixel around the text, 3 below it stand-alone.
    TRect TextRectangle() const override;
};

// What painting a memo reads: its text painted as rows (a copy, a host's cell).
class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxCustomMemoViewInfo() = default;
};

class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
public:
    class TClass : public TcxCustomTextEditProperties::TClass {
    public:
        using TcxCustomTextEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override { return TcxCustomMemoViewInfo::StaticClass(); }
    };
    PLATFORM_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)

public:
    explicit TcxCustomMemoProperties(platform::TPersistent* owner);

    platform::TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(platform::TScrollStyle value);
    int VisibleLineCount() const { return m_visibleLineCount; }
    // Negative becomes 0.
    void SetVisibleLineCount(int value);
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool value);
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);

    bool HandlesTabKey() const override { return m_wantTabs; }
    bool IsMultiLine() const override { return true; }
    // A cell shows the first line, at most 250 characters, unless the full text is asked for.
    void DisplayTextOfValue(const Variant& value, QString& text, bool fullText) const override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    platform::TScrollStyle m_scrollBars = platform::ssNone;
    int m_visibleLineCount = 0;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
    bool m_wordWrap = true;
};

class TcxMemoProperties : public TcxCustomMemoProperties {
    PLATFORM_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
public:
    using TcxCustomMemoProperties::TcxCustomMemoProperties;
};

class TcxCustomMemo : public TcxCustomTextEdit {
    PLATFORM_CLASS(TcxCustomMemo, TcxCustomTextEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomMemoProperties::StaticClass(); }
    TcxCustomMemoProperties& MemoProperties() const
    {
        return static_cast<TcxCustomMemoProperties&>(EffectiveProperties());
    }
    ~TcxCustomMemo() override;
    TcxCustomInnerMemo* InnerMemo() const;
    // The lines of the memo, without line-break characters.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    // Enter when WantReturns or with Ctrl; Tab when WantTabs or `tabAlways`.
    bool WantsKey(std::uint16_t key, platform::TShiftState shift, bool tabAlways) const;

    bool IsAutoSizing() const override;
    bool CanLocate() const override { return false; }
    bool PassesKeyOnActivation(QChar c) const override { return c != QChar(platform::VK_RETURN); }
    bool ActsAsEmbedded() const override;
    // Tab moves the focus on unless WantTabs (then it is typed).
    bool HandlesTabKey() const override { return !MemoProperties().WantTabs(); }
    bool KeyModifiesContent(std::uint16_t key, platform::TShiftState shift) const override;
    void AdjustInnerEditBounds() override;
    void SyncInnerEditAppearance() override;
    // The wheel over the inner memo scrolls the memo, with or without scroll bars.
    bool InnerMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos)
    {
        return DoMouseWheel(shift, wheelDelta, mousePos);
    }
    // An insertion is cut to what fits beside the text kept (the memo's length rule).
    bool PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction) override;

protected:
    using TcxCustomTextEdit::TcxCustomTextEdit;

    IcxCustomInnerEdit* CreateInnerEdit() override;
    void InitializeEdit() override;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    bool UsesScrollBars() const override;
    TcxWheelScrollKind WheelScrollKind() const override { return TcxWheelScrollKind::Vertical; }
    void ScrollContent(TScrollBarKind kind, TScrollCode code, int& position) override;
};

class TcxMemo : public TcxCustomMemo {
    PLATFORM_CLASS(TcxMemo, TcxCustomMemo)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxMemoProperties::StaticClass(); }
    TcxMemoProperties& Properties() const { return static_cast<TcxMemoProperties&>(TcxCustomEdit::Properties()); }

protected:
    using TcxCustomMemo::TcxCustomMemo;
};

// A memo as a filter field: its text is matched by pattern or tested for null, never compared.
class TcxFilterMemoHelper : public TcxFilterTextEditHelper {
public:
    class TClass : public TcxFilterTextEditHelper::TClass {
    public:
        using TcxFilterTextEditHelper::TClass::TClass;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
    };
    PLATFORM_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
};

// Start-up registers the memo's properties class and its filter helper with the editors'
// registries; finalization takes them out again.
platform::TUnitInitialization cxMemoUnit();

}  // namespace cx
