// The combo box: a drop-down editor whose popup is the list of its lookup items. The list is a
// virtual list box (its rows are read from the items when painted), sized to a number of rows and
// the widest item, resized by the popup's grip to whole rows, and kept in step with the text
// while the popup is open. The most-recently-used edit, the image combo box and the lookup
// combo boxes derive from it.
#pragma once

#include "controls/edit/cxDropDownEdit.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "platform/StdCtrls.h"

#include <QFont>
#include <QStringList>

#include <functional>

namespace cx {

// ---- list sizing ------------------------------------------------------------------------------

// What sizing a list reads of it: its rows' heights, the widest item, the scroll bars' sizes.
struct TcxComboListMetrics {
    int Count = 0;
    std::function<int(int)> RowHeight;
    int ScrollExtent = 0;  // widest item plus its margin: the horizontal scroll extent
    int VScrollWidth = 0;
    int HScrollHeight = 0;
};

// The size a list of `rows` rows shows at most within the limits (0: no limit).
TSize PreferredComboListSize(const TcxComboListMetrics& list, int rows, int maxHeight, int maxWidth);
// A resize of the list from `current` to `size`: the height ends on a whole row, rounding down when
// the list grows or reaches the max height, up when it shrinks. Always agrees.
bool ResizeComboList(const TcxComboListMetrics& list, TSize current, TSize& size, int maxHeight, int maxWidth);
// The popup size of a combo box around its list.
TSize FitComboBoxPopupSize(const TcxEditPopupSizing& sizing, TSize content, int editorWidth, const TRect& extents,
                           TSize minimum);

// ---- classes --------------------------------------------------------------------------------

enum TcxEditDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };

using TcxEditDrawItemEvent =
    std::function<void(platform::TObject* sender, TcxCanvas& canvas, int index, const TRect& rect,
                       platform::TOwnerDrawState state)>;
using TcxEditMeasureItemEvent =
    std::function<void(platform::TObject* sender, TcxCanvas& canvas, int index, int& height)>;

class TcxCustomComboBox;
class TcxCustomComboBoxProperties;

// In the fixed-list style with a draw event the text area shows the current item as the list
// draws it: the view data finds the item (the editor's current one, or for a value painted
// without an editor the item with the value's text) and the view info has it drawn.
class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
    PLATFORM_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
public:
    using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
    void Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button, platform::TShiftState shift,
                   TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
    void PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo) override;
    bool DrawsAsComboBox() const override { return true; }

private:
    // The fixed-list style with a draw event of the editor, or of the properties without one.
    bool DrawsItems() const;
};

class TcxCustomComboBoxViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxCustomComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxCustomComboBoxViewInfo() = default;
    int DrawnItemIndex = -1;  // -1: the text is painted as text
    const TcxCustomComboBoxProperties* ComboProperties = nullptr;

    void PaintText(TcxCanvas& canvas) override;
    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    // The drawn item in the text rectangle: the background or selection bar, then the draw event.
    void PaintDrawnItem(TcxCanvas& canvas);
};

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
public:
    class TClass : public TcxCustomDropDownEditProperties::TClass {
    public:
        using TcxCustomDropDownEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override;
    };
    PLATFORM_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)

public:
    explicit TcxCustomComboBoxProperties(platform::TPersistent* owner);

    TcxEditDropDownListStyle DropDownListStyle() const { return m_dropDownListStyle; }
    void SetDropDownListStyle(TcxEditDropDownListStyle value);
    // 0 or less keeps the rows as they are.
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int value);
    // 0 or less: the list font's height.
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int value);
    bool Revertable() const { return m_revertable; }
    void SetRevertable(bool value) { m_revertable = value; }
    bool DropDownAutoWidth() const { return PopupAutoSize(); }
    void SetDropDownAutoWidth(bool value) { SetPopupAutoSize(value); }
    bool DropDownSizeable() const { return PopupSizeable(); }
    void SetDropDownSizeable(bool value) { SetPopupSizeable(value); }
    int DropDownWidth() const { return PopupWidth(); }
    void SetDropDownWidth(int value) { SetPopupWidth(value); }
    const QStringList& Items() const { return LookupItems(); }
    void SetItems(const QStringList& items) { SetLookupItems(items); }

    TcxEditDrawItemEvent OnDrawItem;
    TcxEditMeasureItemEvent OnMeasureItem;

    TcxEditEditingStyle EditingStyle() const override;
    bool UsesLookupData() const override { return true; }
    bool DropsDownOnClick() const override { return m_dropDownListStyle == lsFixedList; }
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    TcxEditDropDownListStyle m_dropDownListStyle = lsEditList;
    int m_dropDownRows = 8;
    int m_itemHeight = 0;
    bool m_revertable = false;
};

class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
public:
    class TClass : public TcxCustomComboBoxProperties::TClass {
    public:
        using TcxCustomComboBoxProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)

public:
    using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
};

// The list in the popup, an edit list box of the combo box's items: the pointer's row is
// highlighted and a release over a row chooses it; the rows may be the properties' own height and
// drawn and measured by their handlers.
class TcxComboBoxListBox : public TcxCustomEditListBox {
    PLATFORM_CLASS(TcxComboBoxListBox, TcxCustomEditListBox)
public:
    TcxComboBoxListBox(QWidget* parent, TcxCustomComboBox* combo);
    // The next pointer move is ignored (the list was moved from code, or opened under the pointer).
    void SwallowNextMouseMove() { m_swallowMouseMove = true; }
    int RowHeight(int index) override;
    // A measure event gives each row its own height.
    bool MeasuresEachRow() const override;
    // The rows are laid out anew: the measure event may have come or gone, or measure otherwise.
    void UpdateItemStyle() override;
    bool OwnerDrawItem(int index, const TRect& rect, platform::TOwnerDrawState state) override;
    // Rows wider than the list scroll sideways; a list that wraps its rows within its width never does.
    virtual bool ScrollsSideways() const { return true; }

protected:
    // A press selects the row under it (also a press handed over by the editor).
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;

private:
    TcxCustomComboBox* m_combo;
    bool m_swallowMouseMove = false;
};

// Over the editor's line in the fixed-list style with a draw event: shows the drawn item where the
// line would show the text (the line keeps the focus and the keys). Mouse input passes through.
class TcxComboBoxDrawnItem : public platform::TCustomControl {
    PLATFORM_CLASS(TcxComboBoxDrawnItem, platform::TCustomControl)
public:
    TcxComboBoxDrawnItem(QWidget* parent, TcxCustomComboBox* combo);

protected:
    void Paint() override;

private:
    TcxCustomComboBox* m_combo;
};

class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
    PLATFORM_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
public:
    using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;

protected:
    TSize FittedSize(TSize content, TSize minimum) override;
};

class TcxCustomComboBox : public TcxCustomDropDownEdit {
    PLATFORM_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
public:
    ~TcxCustomComboBox() override;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomComboBoxProperties::StaticClass(); }
    TcxCustomComboBoxProperties& ComboProperties() const
    {
        return static_cast<TcxCustomComboBoxProperties&>(EffectiveProperties());
    }
    TcxComboBoxListBox* ListBox() const { return m_list; }
    // The open list shows at that screen point.
    bool ListContainsScreenPoint(const TPoint& screenPoint) const;
    // The list's metrics now.
    TcxComboListMetrics ListMetrics();
    bool HasDrawItemHandler() const;
    // The fixed list's text area shows its item as the draw event draws it.
    bool DrawsItemInTextArea() const;
    bool HasMeasureItemHandler() const;
    void FireDrawItem(TcxCanvas& canvas, int index, const TRect& rect, platform::TOwnerDrawState state);
    void FireMeasureItem(TcxCanvas& canvas, int index, int& height);
    // A row released over in the list: it becomes the value and the popup closes (as a cancel
    // where the editor cannot be edited).
    void ChooseListRow(int index);
    // Forgets the height the user gave the popup.
    void ResetPopupHeight();

    int LookupListRowCount() const override { return ComboProperties().DropDownRows(); }
    bool CanDropDown() const override;
    void ComputePopupSize(TSize& size) override;
    void ConfigurePopupWindow() override;
    void PlaceLookupListInPopup() override;
    void ArrangePopupContent(const TRect& clientRect) override;
    void ShowPopupWindow() override;
    void PopupWindowShown() override;
    bool CanResizePopupContent(TSize& clientSize, TSize available) override;
    std::unique_ptr<TcxCustomEditPopupWindow> CreatePopupWindow() override;
    platform::TControl* LookupListControl() const override;

protected:
    using TcxCustomDropDownEdit::TcxCustomDropDownEdit;

    void InitializeEdit() override;
    // The list of the popup, a Qt child of the popup window.
    virtual TcxComboBoxListBox* CreateListBox();
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyPress(QChar& key) override;
    void HandleContentChange() override;
    void DblClick() override;
    // Over an open list the wheel moves its highlight.
    bool DoMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // A press on the editor dragged into the open list hands the press over to the list.
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    bool RecalculateAndRepaint(const TPoint& p, int button, platform::TShiftState shift, bool fromMouse) override;

private:
    // The list shows the lookup data's list row.
    void SyncListWithLookup();
    int ListTextWidth();

    TcxComboBoxListBox* m_list = nullptr;  // a Qt child of the popup window
    TcxComboBoxDrawnItem* m_drawnItem = nullptr;  // a Qt child of the editor, made when first needed
    // The widest item of the items last measured (shared with the properties' list while unchanged).
    QStringList m_measuredItems;
    QFont m_measuredFont;
    int m_measuredWidth = -1;
    bool m_syncingText = false;
};

class TcxComboBox : public TcxCustomComboBox {
    PLATFORM_CLASS(TcxComboBox, TcxCustomComboBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxComboBoxProperties::StaticClass(); }
    TcxComboBoxProperties& Properties() const
    {
        return static_cast<TcxComboBoxProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomComboBox::TcxCustomComboBox;
};

// Filter fields of drop-down editors are masked fields that keep their buttons.
class TcxFilterDropDownEditHelper : public TcxFilterMaskEditHelper {
public:
    class TClass : public TcxFilterMaskEditHelper::TClass {
    public:
        using TcxFilterMaskEditHelper::TClass::TClass;
        bool KeepsButtons() const override { return true; }
    };
    PLATFORM_CLASS(TcxFilterDropDownEditHelper, TcxFilterMaskEditHelper)
};

// A combo box as a filter field: a free-text list of eight rows that opens only on request, left
// aligned, without cycling by double clicks or a glyph on its button.
class TcxFilterComboBoxHelper : public TcxFilterDropDownEditHelper {
public:
    class TClass : public TcxFilterDropDownEditHelper::TClass {
    public:
        using TcxFilterDropDownEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
    };
    PLATFORM_CLASS(TcxFilterComboBoxHelper, TcxFilterDropDownEditHelper)
};

// The filter field of an editor that chooses among a few values (check boxes, radio groups): a
// combo box with a fixed list of the texts of those values that keeps a drop-down button, filtering
// by the display value with equal and not equal, null and not null.
class TcxFilterFixedListHelper : public TcxFilterComboBoxHelper {
public:
    class TClass : public TcxFilterComboBoxHelper::TClass {
    public:
        using TcxFilterComboBoxHelper::TClass::TClass;
        // The rows of the list for the source's properties.
        virtual QStringList FilterItems(const TcxCustomEditProperties& source) const { return {}; }
        // The extended set adds the operators 13 and 14.
        virtual bool OffersExtendedOperators() const { return false; }

        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        bool KeepsDefaultValuesProvider(const TcxCustomEditProperties&) const override { return false; }
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
        bool FiltersByDisplayValue() const override { return true; }
    };
    PLATFORM_CLASS(TcxFilterFixedListHelper, TcxFilterComboBoxHelper)
};

// Start-up registers the combo box's and the popup edit's properties classes (the combo box with
// its filter helper); finalization takes them out again.
platform::TUnitInitialization cxDropDownEditUnit();

}  // namespace cx
