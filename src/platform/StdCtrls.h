// Standard controls whose window is a Qt widget of its own: the list box (over a QListView and a
// model of its items) and the edit (over a QLineEdit).
//
// Input is translated once, as for every control: the Qt widget passes its mouse, wheel and key
// events up to the control, whose message mapping delivers WM_ messages to the handlers. The Qt
// widget's own handling of the event is the default step of those messages ("the platform
// handling"): it runs before MouseDown, and after KeyDown or KeyPress only when the key survived.
// The Qt widget is the control's focus proxy; its focus changes reach the control as WM_SETFOCUS,
// CM_ENTER, CM_EXIT and WM_KILLFOCUS.
#pragma once

#include "platform/Controls.h"

#include <QEvent>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QLineEdit;
class QListView;
class QPainter;

namespace platform {

// Scroll bars of a window (GetScrollBarInfo, GetScrollInfo) and their scroll codes.
constexpr int SB_HORZ = 0, SB_VERT = 1;
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

// One native scroll bar: where it is on the screen, whether it shows and takes input.
struct TScrollBarInfo {
    TRect ScreenBounds;
    bool Visible = false;
    bool Enabled = false;  // false: STATE_SYSTEM_UNAVAILABLE
};
// The range as Windows counts it: Max is the last position a page can start at plus Page - 1.
struct TScrollInfo {
    int Min = 0, Max = 0, Page = 0, Pos = 0, TrackPos = 0;
};

enum class TBorderStyle { bsNone, bsSingle };

// Owner-draw item state.
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16, odDefault = 32,
    odHotLight = 64, odInactive = 128, odNoAccel = 256, odNoFocusRect = 512, odComboBoxEdit = 4096
};
using TOwnerDrawState = unsigned;

// The reflected owner-draw notice (CN_DRAWITEM): LParam points at this record.
constexpr unsigned CN_DRAWITEM = CN_BASE + 0x002B;
struct TDrawItemStruct {
    int ItemID = -1;
    TRect ItemRect;
    TOwnerDrawState ItemState = 0;
    TDeviceContext* DC = nullptr;
};

// A windowed control whose window is a Qt widget filling its client area.
class TNativeWinControl : public TCustomControl {
    PLATFORM_CLASS(TNativeWinControl, TCustomControl)
public:
    ~TNativeWinControl() override;

    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);

    // The native scroll bars (false when the control has none of that kind).
    bool GetScrollBarInfo(int bar, TScrollBarInfo& info) const;
    bool GetScrollInfo(int bar, TScrollInfo& info) const;
    // What WM_HSCROLL / WM_VSCROLL with a scroll code does to the native bar.
    void NativeScroll(int bar, int code, int position = 0);

    QWidget* NativeWidget() const { return m_native; }

protected:
    // The area the window's input arrives on: inside its frame.
    const QWidget* ClientAreaWidget() const override;
    explicit TNativeWinControl(QWidget* parent);
    // The Qt widget (a child of this control) and the widget its mouse input arrives on (the
    // viewport of a scroll area). `native` handles an event of either as the platform would.
    void AttachNative(QWidget* widget, QWidget* inputWidget, std::function<void(QEvent*)> native);
    // The scroll area of the Qt widget, nullptr when it has none.
    virtual QAbstractScrollArea* ScrollArea() const { return nullptr; }
    // The native scroll bars changed range, position, place or visibility.
    virtual void NativeScrollBarsChanged() {}
    // The platform handling of the key or mouse event being translated now (at most once).
    void NativeStep();
    // The platform handling of a character (WM_CHAR that survived KeyPress).
    virtual void NativeChar(QChar ch) = 0;
    virtual void ApplyBorderStyle() = 0;

    void WndProc(TMessage& message) override;
    void WMMouse(TMessage& message) override;
    void WMMouseWheel(TMessage& message) override;
    void WMKeyDown(TMessage& message) override;
    void WMChar(TMessage& message) override;
    void WMKeyUp(TMessage& message) override;
    void WMSize(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;
    void CMColorChanged(TMessage& message) override;
    bool ControlEvent(QEvent* event) override;

private:
    friend class NativeBridge;
    void UpdateNativeFocusPolicy();
    void ApplyFontAndColor();
    void WatchScrollBars();
    // From the Qt widget: its focus changed (after its own handling).
    void NativeFocusChanged(QEvent* event);

    QPointer<QWidget> m_native;
    QPointer<QWidget> m_inputWidget;
    std::function<void(QEvent*)> m_nativeHandler;
    QEvent* m_translating = nullptr;
    bool m_nativeDone = false;
    TBorderStyle m_borderStyle = TBorderStyle::bsSingle;
};

// ---- list box -------------------------------------------------------------------------------

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

class TCustomListBox;
using TDrawItemEvent = std::function<void(TControl* control, int index, const TRect& rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TControl* control, int index, int& height)>;
using TLBGetDataEvent = std::function<void(TControl* control, int index, QString& data)>;
using TLBFindDataEvent = std::function<int(TControl* control, const QString& findString)>;

class TCustomListBox : public TNativeWinControl {
    PLATFORM_CLASS(TCustomListBox, TNativeWinControl)
public:
    explicit TCustomListBox(QWidget* parent = nullptr);
    ~TCustomListBox() override;

    // The items; with a virtual style the count is Count and the texts come from OnData.
    TStrings& Items();
    void SetItems(const TStrings& items) { Items().Assign(&items); }
    int Count() const;
    void SetCount(int count);  // virtual styles only
    QString ItemText(int index) const;
    bool IsVirtual() const;
    bool IsOwnerDraw() const;

    // The selected item (the caret item of a multi-select list), -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    // Height of a row; owner-draw styles use the value set, the others the font's.
    int ItemHeight() const;
    void SetItemHeight(int height);
    TListBoxStyle Style() const { return m_style; }
    void SetStyle(TListBoxStyle style);
    // Whether each row is measured by MeasureItem: the variable owner-draw style, or a descendant
    // whose rows differ in height in another style.
    virtual bool MeasuresEachRow() const { return m_style == TListBoxStyle::lbOwnerDrawVariable; }
    bool Sorted() const;
    void SetSorted(bool value);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool value);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    int SelCount() const;  // -1 for a single-select list
    void ClearSelection();
    void SelectAll();
    void Clear() { Items().Clear(); }
    // The item under a client point: with `existing`, -1 when no item is there, else the row
    // the point would fall in (Count when below the last one).
    int ItemAtPos(TPoint p, bool existing) const;
    // The item's rectangle in client coordinates (empty when out of range).
    TRect ItemRect(int index) const;
    // How many rows fit in the client area.
    int VisibleRowCount() const;
    // The width the rows can be scrolled across (LB_SETHORIZONTALEXTENT): wider than the client
    // area, the list scrolls sideways; 0 (or less) scrolls only up and down. Setting the value it
    // has changes nothing.
    int ScrollWidth() const { return m_scrollWidth; }
    void SetScrollWidth(int width);
    bool AutoComplete() const { return m_autoComplete; }
    void SetAutoComplete(bool value) { m_autoComplete = value; }
    int AutoCompleteDelay() const { return m_autoCompleteDelay; }
    void SetAutoCompleteDelay(int ms) { m_autoCompleteDelay = ms; }
    // WM_SETREDRAW: while off, the list neither paints nor updates its scroll bars.
    bool RedrawEnabled() const { return m_redraw; }

    // The canvas owner-draw handlers draw an item on (valid while they run).
    TCanvas& ItemCanvas() { return *m_itemCanvas; }
    QListView* View() const;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    TLBGetDataEvent OnData;
    TLBFindDataEvent OnDataFind;

protected:
    // An item of an owner-draw style: OnDrawItem when set, else the text on the brush.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);
    // CN_DRAWITEM: the item canvas takes the item's context, the list's font and brush; a selected
    // item is drawn in the highlight colours; a focused one gets a focus rectangle.
    virtual void CNDrawItem(TMessage& message);
    // Whether CN_DRAWITEM frames the focused item.
    virtual bool DrawsFocusRect() const { return true; }
    // The rows are measured again (their heights changed, or whether they vary).
    void RowHeightsChanged() { ApplyStyle(); }

    QAbstractScrollArea* ScrollArea() const override;
    void NativeChar(QChar ch) override;
    void ApplyBorderStyle() override;
    void WndProc(TMessage& message) override;
    void WMGetDlgCode(TMessage& message) override { message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void WMMouse(TMessage& message) override;
    void WMKeyDown(TMessage& message) override;

private:
    class Model;
    class ListView;
    class Delegate;
    class ItemList;
    friend class Delegate;
    friend class ItemList;
    void ApplySelectionMode();
    void ApplyStyle();
    void PaintItem(QPainter* painter, const QRect& rect, int index, TOwnerDrawState state);
    int RowHeight(int index);
    // Click when the user's input moved the selection (LBN_SELCHANGE).
    void RunWatchingSelection(const std::function<void()>& step);

    std::unique_ptr<ItemList> m_items;
    Model* m_model = nullptr;
    ListView* m_view = nullptr;
    TListBoxStyle m_style = TListBoxStyle::lbStandard;
    int m_itemHeight = 16;
    int m_virtualCount = 0;
    int m_scrollWidth = 0;
    bool m_multiSelect = false;
    bool m_extendedSelect = true;
    bool m_autoComplete = true;
    int m_autoCompleteDelay = 500;
    bool m_redraw = true;
    QImage m_itemImage;
    std::unique_ptr<TCanvas> m_itemCanvas;
};

class TListBox : public TCustomListBox {
    PLATFORM_CLASS(TListBox, TCustomListBox)
public:
    using TCustomListBox::TCustomListBox;
};

// ---- edit -----------------------------------------------------------------------------------

class TCustomEdit : public TNativeWinControl {
    PLATFORM_CLASS(TCustomEdit, TNativeWinControl)
public:
    explicit TCustomEdit(QWidget* parent = nullptr);
    ~TCustomEdit() override;

    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);
    void SelectAll();
    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }
    QLineEdit* LineEdit() const;

    TNotifyEvent OnChange;

protected:
    // EN_CHANGE: the text changed, by the user or by the program.
    virtual void Change();
    void NativeChar(QChar ch) override;
    void ApplyBorderStyle() override;
    void CMTextChanged(TMessage& message) override;
    void WMGetDlgCode(TMessage& message) override { message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    class Line;
    Line* m_line = nullptr;
    int m_maxLength = 0;
    bool m_modified = false;
};

class TEdit : public TCustomEdit {
    PLATFORM_CLASS(TEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

// The native scroll bars of any control (false for a control without them).
bool GetScrollBarInfo(const TControl* control, int bar, TScrollBarInfo& info);
bool GetScrollInfo(const TControl* control, int bar, TScrollInfo& info);

}  // namespace platform
