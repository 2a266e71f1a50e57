// Radio buttons and button groups.
//
//   TcxRadioButton            an owner-drawn radio button: checking one unchecks its siblings;
//                             hot and pressed looks follow the mouse
//   TcxButtonGroupItem(s)     caption items with Enabled; the radio group's carry a Value
//   TcxCustomButtonGroup      a group box of one child button per item, laid out in columns;
//                             arrow keys walk the buttons by row and column
//   TcxCustomRadioGroup       the edit value is the checked item's Value (its Caption when the
//                             Value is Null); -1 stands for DefaultValue
#pragma once

#include "controls/core/cxLookAndFeels.h"
#include "controls/editors/cxCheckBox.h"
#include "controls/editors/cxGroupBox.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace cx {

// ---- radio button ---------------------------------------------------------------------------

// How a radio button looks: the live button and a group painted as a copy draw through one
// routine.
struct TcxRadioButtonLook {
    TRect Bounds;
    QString Caption;
    TcxButtonState State = cxbsNormal;
    bool Checked = false;
    bool Focused = false;
    bool Transparent = false;
    TColor Color = platform::clBtnFace;
    TColor TextColor = platform::clBtnText;
    const platform::TFont* Font = nullptr;
    TAlignment Alignment = platform::taRightJustify;
    bool WordWrap = false;
    TcxCustomLookAndFeelPainterClass Painter = nullptr;
};
// The glyph's place in a button's bounds, and the caption's beside it.
TRect RadioGlyphRect(const TcxRadioButtonLook& look);
TRect RadioCaptionRect(const TcxRadioButtonLook& look);
void PaintRadioButtonLook(TcxCanvas& canvas, const TcxRadioButtonLook& look);

class TcxRadioButton : public platform::TCustomControl {
    PLATFORM_CLASS(TcxRadioButton, platform::TCustomControl)
public:
    explicit TcxRadioButton(QWidget* parent = nullptr);
    ~TcxRadioButton() override;

    bool Checked() const { return m_checked; }
    // Checking unchecks the other radio buttons of the parent and clicks.
    void SetChecked(bool value);
    // taRightJustify: the caption right of the glyph.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    TcxLookAndFeel& LookAndFeel() { return *m_lookAndFeel; }
    // Disabled, hot, normal or pressed as the mouse and keys leave it.
    TcxButtonState VisualState() const { return m_state; }
    TRect GlyphRect() const { return RadioGlyphRect(Look()); }
    TRect CaptionRect() const { return RadioCaptionRect(Look()); }
    // The room a button's glyph leaves beside its caption, besides the glyph's own width.
    static int CaptionSpacing(TAlignment alignment, bool wordWrap);

protected:
    // The check itself; `internal` checks without the click a user's check gives.
    virtual void ApplyChecked(bool value, bool internal);
    virtual TColor CaptionColor() const;
    virtual const platform::TFont& CaptionFont() const { return Font(); }
    void Paint() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void KeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;
    void WndProc(TMessage& message) override;
    void UpdateStateAt(platform::TShiftState shift, TPoint p);
    // True while a mouse press gives the focus.
    bool FocusingByMouse() const { return m_focusingByMouse; }

private:
    TcxRadioButtonLook Look() const;

    std::unique_ptr<platform::TCanvas> m_paintCanvas;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
    TcxButtonState m_state = cxbsNormal;
    TAlignment m_alignment = taRightJustify;
    bool m_checked = false;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_mousePressed = false;
    bool m_keyPressed = false;
    bool m_focusingByMouse = false;
};

// ---- items and properties -------------------------------------------------------------------

class TcxButtonGroupItem : public TcxCaptionItem {
    PLATFORM_CLASS(TcxButtonGroupItem, TcxCaptionItem)
public:
    using TcxCaptionItem::TcxCaptionItem;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    void Assign(const platform::TPersistent* source) override;

private:
    bool m_enabled = true;
};

class TcxButtonGroupItems : public TcxCaptionItems {
    PLATFORM_CLASS(TcxButtonGroupItems, TcxCaptionItems)
public:
    using TcxCaptionItems::TcxCaptionItems;
    TcxButtonGroupItem* Item(int index) const { return static_cast<TcxButtonGroupItem*>(Items(index)); }

protected:
    // Every change of the items is a change of the properties that own them.
    void Update(platform::TCollectionItem* item) override;
};

class TcxRadioGroupItem : public TcxButtonGroupItem {
    PLATFORM_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
public:
    using TcxButtonGroupItem::TcxButtonGroupItem;
    const Variant& Value() const { return m_value; }
    void SetValue(const Variant& value);
    void DefineProperties(platform::TFiler& filer) override;
    void Assign(const platform::TPersistent* source) override;

private:
    Variant m_value = Variant::Null();
};

class TcxRadioGroupItems : public TcxButtonGroupItems {
    PLATFORM_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)
public:
    using TcxButtonGroupItems::TcxButtonGroupItems;
    TcxRadioGroupItem* Item(int index) const { return static_cast<TcxRadioGroupItem*>(Items(index)); }
    TcxRadioGroupItem* Add(const QString& caption, const Variant& value = Variant::Null());
};

class TcxCustomButtonGroupProperties : public TcxCustomGroupBoxProperties {
public:
    class TClass : public TcxCustomGroupBoxProperties::TClass {
    public:
        using TcxCustomGroupBoxProperties::TClass::TClass;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override;
    };
    PLATFORM_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
public:
    explicit TcxCustomButtonGroupProperties(platform::TPersistent* owner);
    ~TcxCustomButtonGroupProperties() override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    // 0 or less is kept as 1.
    int Columns() const { return m_columns; }
    void SetColumns(int value);
    TcxButtonGroupItems& Items();
    void SetItems(const TcxButtonGroupItems& value) { Items().Assign(&value); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);

    // The columns in use: no more than the items, evened out (5 items in 4 columns give 3).
    virtual int EffectiveColumns();
    // Rows of the layout; 0 without items.
    int RowCount();

protected:
    virtual std::unique_ptr<TcxButtonGroupItems> CreateItems();

private:
    int m_columns = 1;
    bool m_wordWrap = false;
    std::unique_ptr<TcxButtonGroupItems> m_items;
};

class TcxCustomRadioGroupProperties : public TcxCustomButtonGroupProperties {
public:
    class TClass : public TcxCustomButtonGroupProperties::TClass {
    public:
        using TcxCustomButtonGroupProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override;
    };
    PLATFORM_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)

public:
    explicit TcxCustomRadioGroupProperties(platform::TPersistent* owner);
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    TcxRadioGroupItems& Items() { return static_cast<TcxRadioGroupItems&>(TcxCustomButtonGroupProperties::Items()); }
    QString DefaultCaption() const { return m_defaultCaption; }
    void SetDefaultCaption(const QString& value);
    const Variant& DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const Variant& value);

    // The first item whose Value matches exactly, or whose Value is Null and whose Caption is the
    // value as text; -1 when none.
    int ItemIndexOfValue(const Variant& value);
    // Whether item `index` stands for the value (as ItemIndexOfValue compares).
    bool ItemMatchesValue(int index, const Variant& value);
    // An item's Value, its Caption when the Value is Null; DefaultValue for -1.
    Variant ValueOfItemIndex(int index);

    // Never more columns than items, at least 1.
    int EffectiveColumns() override;
    bool NotifiesContentChange() const override { return true; }
    bool NotifiesEditValueChange() const override { return true; }
    bool CanRestoreOnEscape() const override { return true; }
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    bool ValuesAreEqual(const Variant& a, const Variant& b) const override;
    void DisplayTextOfValue(const Variant& value, QString& text, bool fullText) const override;

protected:
    std::unique_ptr<TcxButtonGroupItems> CreateItems() override;

private:
    QString m_defaultCaption;
    Variant m_defaultValue = Variant::Null();
};

class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
    PLATFORM_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
public:
    using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;
};

// The buttons' places: columns of equal width filled top to bottom, rows of equal height with the
// odd pixels split above and below. `bounds` is the box, `extent` its margins (left, top, right,
// bottom), `offset` the left offset, `rightOffset` the right one, `spacing` between columns.
std::vector<TRect> PlaceGroupButtons(const TRect& bounds, const TRect& extent, int count, int columns, int offset,
                                     int rightOffset, int spacing);
// The size an auto-sized group takes inside its box's margins `extent`: columns as wide as the
// widest caption (`captionWidths`, one per item) with the caption spacing and the glyph, plus the
// right reserve; rows as high as the glyph or a line (`lineHeight`, the text and its offsets).
// Without items a line high and no wider than the margins.
TSize ButtonGroupAutoSize(const std::vector<int>& captionWidths, int columns, TSize glyph, int lineHeight,
                          bool nativeLook, bool inPlace, const TRect& extent);
// The auto size within `widthLimit` (the group's whole width): each caption gets its column's width
// less glyph and `captionSpacing` (at least 1); with `wordWrap` a row is as high as the tallest caption
// `wrappedHeight(item, captionWidth)` gives (0 for an empty caption), never lower than a line.
TSize ButtonGroupWrappedAutoSize(int count, int widthLimit, int columns, TSize glyph, int lineHeight,
                                 int captionSpacing, bool inPlace, bool wordWrap, const TRect& extent,
                                 const std::function<int(int item, int captionWidth)>& wrappedHeight);
// Where arrow key `key` moves from button `from` of `count` laid out in `rows` rows: -1 when it
// does not move (the edge, or no such button).
int ArrowTargetIndex(int from, std::uint16_t key, int count, int rows);

// ---- view data and view info of a group painted as a copy -------------------------------------

// One button of a group as a copy paints it.
struct TcxGroupButtonViewInfo {
    TRect Bounds;
    QString Caption;
    TcxButtonState State = cxbsNormal;
    bool Checked = false;
};

class TcxButtonGroupViewInfo : public TcxGroupBoxViewInfo {
    PLATFORM_CLASS(TcxButtonGroupViewInfo, TcxGroupBoxViewInfo)
public:
    TcxButtonGroupViewInfo() = default;
    std::vector<TcxGroupButtonViewInfo> GroupButtons;
    int CheckedIndex = -1;  // from the value; -1: none
    bool WordWrap = false;
    TcxCustomLookAndFeelPainterClass ButtonPainter = nullptr;

    // The button's glyph and caption.
    virtual void PaintGroupButton(TcxCanvas& canvas, int index);
    void PaintCore(TcxCanvas& canvas) override;
    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void MoveBy(int dx, int dy) override;
};

class TcxButtonGroupViewData : public TcxGroupBoxViewData {
    PLATFORM_CLASS(TcxButtonGroupViewData, TcxGroupBoxViewData)
public:
    using TcxGroupBoxViewData::TcxGroupBoxViewData;
    // Buttons in columns filled top to bottom; hot under a mouse point with no button held.
    void Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button, platform::TShiftState shift,
                   TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
};

class TcxCustomRadioGroupViewInfo : public TcxButtonGroupViewInfo {
    PLATFORM_CLASS(TcxCustomRadioGroupViewInfo, TcxButtonGroupViewInfo)
public:
    TcxCustomRadioGroupViewInfo() = default;
    void PaintGroupButton(TcxCanvas& canvas, int index) override;
};

class TcxCustomRadioGroupViewData : public TcxButtonGroupViewData {
    PLATFORM_CLASS(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)
public:
    using TcxButtonGroupViewData::TcxButtonGroupViewData;
    // The value's item is the checked one.
    void PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo) override;
};

// ---- groups ---------------------------------------------------------------------------------

class TcxCustomRadioGroup;

// A radio button of a radio group: its checks go to the group.
class TcxCustomRadioGroupButton : public TcxRadioButton {
    PLATFORM_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
public:
    TcxCustomRadioGroupButton(TcxCustomRadioGroup* group, int index);
    TcxCustomRadioGroup* Group() const { return m_group; }
    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    bool CanFocus() const override;
    // Checks without reporting to the group.
    void CheckInternally(bool value) { ApplyChecked(value, true); }

protected:
    void ApplyChecked(bool value, bool internal) override;
    const platform::TFont& CaptionFont() const override;
    void Click() override;
    void DoEnter() override;
    void KeyPress(QChar& key) override;
    void WndProc(TMessage& message) override;

private:
    TcxCustomRadioGroup* m_group;
    int m_index;
};

class TcxCustomButtonGroup : public TcxCustomGroupBox {
    PLATFORM_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)
public:
    ~TcxCustomButtonGroup() override;
    TcxCustomButtonGroupProperties& ActiveProperties() const
    {
        return static_cast<TcxCustomButtonGroupProperties&>(EffectiveProperties());
    }
    int ButtonCount() const { return int(m_buttons.size()); }
    TcxRadioButton* Buttons(int index) const { return m_buttons[size_t(index)]; }
    // The button with the focus, -1 when none.
    int FocusedButtonIndex() const;
    // Each button's bounds, from the layout.
    virtual void PlaceButtonControls();
    // True once the group frees its buttons on its way out: they report nothing to it any more.
    bool FreeingButtons() const { return m_freeingButtons; }
    // Count, enabled state, colours and captions of the buttons after a change.
    virtual void UpdateButtons();

protected:
    using TcxCustomGroupBox::TcxCustomGroupBox;
    void InitializeEdit() override;
    virtual TcxRadioButton* CreateButton(int index) = 0;
    void SyncButtonCount(int count);
    // A destructor frees the buttons first, while the group is whole.
    void FreeButtons();
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void Resize() override;
    void HandleEnabledChange() override;
    void StyleValuesChanged(TcxContainerStyle* style) override;
    void CMCursorChanged(TMessage& message) override;
    void HandleAutoSizeChange() override;
    void Paint() override;
    bool SelectFirstChild() override;

private:
    // With AutoSize, takes the size its captions, glyphs and columns need.
    void ApplyAutoSize();

    std::vector<TcxRadioButton*> m_buttons;  // children of the group
    bool m_freeingButtons = false;
};

class TcxCustomRadioGroup : public TcxCustomButtonGroup {
    PLATFORM_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
public:
    TcxCustomRadioGroupProperties& ActiveProperties() const
    {
        return static_cast<TcxCustomRadioGroupProperties&>(EffectiveProperties());
    }
    TcxCustomRadioGroupProperties& Properties() const
    {
        return static_cast<TcxCustomRadioGroupProperties&>(TcxCustomEdit::Properties());
    }
    // The checked item, -1 when none. Writing clamps to the items.
    int ItemIndex() const;
    void SetItemIndex(int value);
    // A button the user checked.
    void AcceptButtonClick(TcxCustomRadioGroupButton* button);
    bool GroupFocused() const;
    void SetFocus() override;
    void UpdateButtons() override;

    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomRadioGroupProperties::StaticClass();
    }

protected:
    explicit TcxCustomRadioGroup(QWidget* parent = nullptr, bool inPlace = false);
    ~TcxCustomRadioGroup() override;
    void InitializeEdit() override;
    TcxRadioButton* CreateButton(int index) override;
    void StoreEditValue(const Variant& value, bool notify) override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    void ResetToClearedValue() override { SetItemIndex(-1); }

private:
    // Stores the value and checks its item: `preferred` when it stands for the value, else the
    // checked one when it does, else the first that does.
    void StoreRadioValue(const Variant& value, int preferred, bool forced);
    void CheckButtonAt(int index);

    int m_checkedIndex = -1;
    bool m_userClick = false;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
    PLATFORM_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxRadioGroupProperties::StaticClass(); }

protected:
    using TcxCustomRadioGroup::TcxCustomRadioGroup;
};

// A radio group as a filter field: a fixed list of its items' captions; no row is the default.
class TcxFilterRadioGroupHelper : public TcxFilterFixedListHelper {
public:
    class TClass : public TcxFilterFixedListHelper::TClass {
    public:
        using TcxFilterFixedListHelper::TClass::TClass;
        QStringList FilterItems(const TcxCustomEditProperties& source) const override;
        bool OffersExtendedOperators() const override { return true; }
        // A row's item value (its caption when Null) and caption; no row: DefaultValue and DefaultCaption.
        void FilterValueAndText(TcxCustomEdit& edit, const TcxCustomEditProperties& properties, Variant& value,
                                QString& text) const override;
        void PutFilterValue(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                            const Variant& value) const override;
    };
    PLATFORM_CLASS(TcxFilterRadioGroupHelper, TcxFilterFixedListHelper)
};

// Registers the radio group's properties class with its filter helper.
platform::TUnitInitialization cxRadioGroupUnit();

}  // namespace cx
