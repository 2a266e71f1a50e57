// The platform's multi-line edit (a native memo), over QPlainTextEdit.
#pragma once

#include "platform/StdCtrls.h"

#include <functional>

class QPlainTextEdit;

namespace platform {

// A multi-line edit over QPlainTextEdit. Its text joins lines with LF. Everything inserted into
// it (a typed character, Enter, a paste, a drop, an input-method commit) passes AdmitInsertion
// first, so a descendant can cut or refuse it in one place.
class TCustomMemo : public TNativeWinControl {
    PLATFORM_CLASS(TCustomMemo, TNativeWinControl)
public:
    explicit TCustomMemo(QWidget* parent = nullptr);
    ~TCustomMemo() override;

    QString PlainText() const;
    void SetPlainText(const QString& text);
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    // Positions count characters of PlainText (a line break is one).
    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void SetSelection(int start, int length);
    int CaretPosition() const;
    void SetCaretPosition(int position);
    void SelectAll();
    // Column and line of the caret, both from 0.
    TPoint CaretPos() const;
    void SetCaretPos(TPoint pos);
    // Replaces the selection as the program asks (nothing is cut or refused).
    void SetSelText(const QString& text);
    // Replaces the selection as the user would: through AdmitInsertion. False when nothing of a
    // non-empty text was admitted.
    bool InsertText(const QString& text);
    int LineCount() const;
    QPlainTextEdit* PlainTextEdit() const;

    TNotifyEvent OnChange;

    // The roads by which the user's text reaches the memo without a key message; Composing is an
    // input method's composition shown, which inserts nothing but is reported as a change.
    enum class TInsertionRoad { Pasted, Dropped, Composed, Composing };

protected:
    // Runs one insertion the memo's widget makes on its own (a paste, a drop, an input method's
    // commit or composition); a descendant may refuse (not run) or bracket it. The default runs it.
    virtual void RunInsertion(TInsertionRoad, const std::function<void()>& insert) { insert(); }
    // What of `text` may replace the selection now (LF line breaks); the default takes it all.
    virtual QString AdmitInsertion(const QString& text) const { return text; }
    // EN_CHANGE: the text changed, by the user or by the program.
    virtual void Change();
    QAbstractScrollArea* ScrollArea() const override;
    void NativeChar(QChar ch) override;
    void ApplyBorderStyle() override;
    void CMTextChanged(TMessage& message) override;
    // Many lines: Enter breaks a line here rather than clicking the window's default button.
    void WMGetDlgCode(TMessage& message) override
    {
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (message.WParam == VK_RETURN ? DLGC_WANTALLKEYS : 0);
    }

private:
    class Sheet;
    void ApplyWrapAndBars();
    Sheet* m_sheet = nullptr;
    TScrollStyle m_scrollBars = ssNone;
    bool m_wordWrap = true;
};

class TMemo : public TCustomMemo {
    PLATFORM_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};

}  // namespace platform
