// The check box editor: three check states (unchecked, checked, grayed) mapped to configurable
// edit values, a caption with an accelerator, toggled by click, Space or Alt+accelerator; the
// check glyph routines it paints with; and the caption items the button groups build on.
//
//   TcxCaptionItem(s)               caption and tag, optionally kept sorted by caption
//   CheckGlyph* / PaintCheckGlyph   size, inset, strip cell and painting of a check glyph
//   TcxCustomCheckBoxProperties     the values of the three states, display texts, glyph strip
//   TcxCustomCheckBox / TcxCheckBox the control; State and Checked read the edit value
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxEdit.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "platform/ActnList.h"
#include "platform/Graphics.h"
#include "platform/DialogKeys.h"
#include "platform/UnitInit.h"

#include <memory>

namespace cx {

// ---- caption items --------------------------------------------------------------------------

class TcxCaptionItem : public TcxInterfacedCollectionItem {
    PLATFORM_CLASS(TcxCaptionItem, TcxInterfacedCollectionItem)
public:
    using TcxInterfacedCollectionItem::TcxInterfacedCollectionItem;
    QString Caption() const { return m_caption; }
    // Re-sorts a sorted collection, else reports the item's change.
    void SetCaption(const QString& value);
    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

protected:
    // Told before the item reports its change; descendants keep dependants in step.
    void ReportChange() { Changed(false); }

private:
    QString m_caption;
    int m_tag = 0;
};

class TcxCaptionItems : public TcxOwnedInterfacedCollection {
    PLATFORM_CLASS(TcxCaptionItems, TcxOwnedInterfacedCollection)
public:
    TcxCaptionItems(platform::TPersistent* owner, const platform::TCollectionItem::TClass* itemClass);
    TcxCaptionItem* Item(int index) const { return static_cast<TcxCaptionItem*>(Items(index)); }
    QString Caption(int index) const { return Item(index)->Caption(); }
    // An item's caption changed: re-sorted when kept sorted, else the item's change.
    void CaptionChanged(TcxCaptionItem* item);

protected:
    // Captions compared case-insensitively, by the locale.
    int CompareTwoItems(platform::TCollectionItem* item1, platform::TCollectionItem* item2) override;
};

// ---- check glyphs ---------------------------------------------------------------------------

enum TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive, nssGrayedChecked };
// The check's own button state: what painting and the glyph strip read.
enum TcxCheckButtonState { cxcbsNormal = 0, cxcbsHot = 1, cxcbsPressed = 2, cxcbsDisabled = 3 };

TcxButtonState PainterButtonStateOfCheck(TcxCheckButtonState state);
// The button theme's check-box states 1 to 12: unchecked, checked, mixed, each normal, hot, pressed,
// disabled.
int CheckThemeStateId(TcxCheckBoxState checkState, TcxCheckButtonState buttonState);
// A glyph strip is usable when it has pixels and a positive cell count.
bool CheckGlyphUsable(const platform::TBitmap* glyph, int glyphCount);
// One cell of a usable glyph strip; else the painter's check box (the themed one with native style).
TSize CheckGlyphSize(bool nativeStyle, const platform::TBitmap* glyph, int glyphCount);
// Pixels between the check rectangle and its frame: 0 with native style or a glyph, else what the
// border style leaves of 2.
int CheckGlyphInset(TcxEditBorderStyle borderStyle, bool nativeStyle, bool hasGlyph);
// The cell of a glyph strip for the state: groups of three (or two) cells, the pressed group after
// the normal one; a cell the strip lacks falls back into the first group, and the answer always
// lies in [0, glyphCount).
int CheckGlyphImageIndex(TcxCheckBoxState checkState, TcxCheckButtonState buttonState, bool supportsGrayed,
                         int glyphCount);

// The check mark cut from the painter's own checked and unchecked boxes: black where the mark is.
// Built by the check box unit (or on first use) and freed by its finalization.
const platform::TBitmap& CheckMarkMask();
void BuildCheckMarkMask();
void FreeCheckMarkMask();

struct TcxCheckGlyphParams {
    TcxCheckBoxState CheckState = cbsUnchecked;
    TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
    bool SupportsGrayed = true;
    bool Focused = false;
    bool Designing = false;
    bool DrawBackground = true;
    TColor BackgroundColor = platform::clWindow;
    TColor BorderColor = platform::clBtnShadow;
    bool NativeStyle = false;
    TcxEditBorderStyle BorderStyle = ebs3D;
    int GlyphCount = 0;
    const platform::TBitmap* Glyph = nullptr;
    TcxCheckButtonState ButtonState = cxcbsNormal;
};

// Paints the check into `rect`: a glyph cell, the themed check box, or a frame by border style
// and the content (the flat look with the check mark, or the system look).
void PaintCheckGlyph(TcxCanvas& canvas, const TRect& rect, const TcxCheckGlyphParams& params);
// The interior colour of the flat looks.
TColor CheckContentColor(TcxCheckButtonState buttonState, bool grayedInactive, bool office11);

// ---- style, view info and view data ---------------------------------------------------------

// The check box never draws an edit frame: its BorderStyle shapes the check instead.
class TcxCheckBoxStyle : public TcxEditStyle {
    PLATFORM_CLASS(TcxCheckBoxStyle, TcxEditStyle)
public:
    using TcxEditStyle::TcxEditStyle;
    bool ShowsBorder() const override { return false; }
};

// What painting a check box reads, for the live control and for a copy painted by a host alike.
class TcxCustomCheckBoxViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxCustomCheckBoxViewInfo() = default;

    TRect CheckRect;
    TRect FocusRect;
    TcxCheckBoxState CheckState = cbsUnchecked;
    TcxCheckButtonState CheckButtonState = cxcbsNormal;
    TAlignment CaptionAlignment = platform::taLeftJustify;  // taCenter: no caption is drawn
    TcxEditBorderStyle CheckBorderStyle = ebs3D;
    const platform::TBitmap* Glyph = nullptr;  // the properties' strip, not owned
    int GlyphCount = 0;
    TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
    bool HasGlyph = false;
    int GlyphInset = 0;
    bool TextColorAssigned = false;
    bool DrawsCaptionEnabled = true;  // else embossed, as a disabled caption

    // Only the caption.
    void PaintText(TcxCanvas& canvas) override;
    void PaintCore(TcxCanvas& canvas) override;
    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void MoveBy(int dx, int dy) override;
    std::unique_ptr<TcxRegion> ChangedRegionSince(const TcxContainerViewInfo& viewInfo) const override;
    bool RepaintChangesInRect(platform::TControl* window, const TRect& innerEditRect,
                              const TcxCustomEditViewInfo* previous) override;
    bool NeedsHotTracking() const override { return true; }
    bool NeedsHotTrackingAt(const TPoint&) const override { return true; }
    bool HintAt(const TPoint&, QString&, TRect&) const override { return false; }

private:
    TcxCheckGlyphParams GlyphParams() const;
};

// The check border style shown for a hot-track state: active (2) turns a flat frame raised.
TcxEditBorderStyle CheckBorderStyleForHotState(int hotState, TcxEditBorderStyle style);

// Lays out a check box: the check beside one line of the caption's font.
class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
    PLATFORM_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    // Flags of TcxCanvas::DrawTextInRect for the caption.
    virtual unsigned CaptionDrawFlags() const;

    TSize ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties& params) override;
    void Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button, platform::TShiftState shift,
                   TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
    // A copy shows the value's state (a preview always checked) and, in place, no caption.
    void PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo) override;
    TcxContainerBorderStyle EffectiveBorderStyle() const override { return cbsNone; }

private:
    TcxCheckButtonState CheckButtonStateAt(const TcxCustomCheckBoxViewInfo& viewInfo, const TPoint& p, int button,
                                           platform::TShiftState shift) const;
    void LayoutCheckRect(TcxCustomCheckBoxViewInfo& viewInfo, const TSize& checkSize) const;
    void LayoutCaptionRect(TcxCustomCheckBoxViewInfo& viewInfo) const;
    void CalculateCheckFocusRect(TcxCanvas& canvas, TcxCustomCheckBoxViewInfo& viewInfo) const;
};

// ---- properties -----------------------------------------------------------------------------

class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
public:
    class TClass : public TcxCustomEditProperties::TClass {
    public:
        using TcxCustomEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override { return TcxCustomCheckBoxViewInfo::StaticClass(); }
        TcxContainerStyleClass StyleClass() const override { return TcxCheckBoxStyle::StaticClass(); }
    };
    PLATFORM_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)

public:
    explicit TcxCustomCheckBoxProperties(platform::TPersistent* owner);
    ~TcxCustomCheckBoxProperties() override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool CaptionAssigned() const { return m_captionAssigned; }
    void ClearCaptionAssigned() { m_captionAssigned = false; }
    QString DisplayChecked() const { return m_displayChecked; }
    void SetDisplayChecked(const QString& value);
    QString DisplayGrayed() const { return m_displayGrayed; }
    void SetDisplayGrayed(const QString& value);
    QString DisplayUnchecked() const { return m_displayUnchecked; }
    void SetDisplayUnchecked(const QString& value);
    // Stored only when they differ from the localized defaults.
    bool StoresDisplayChecked() const;
    bool StoresDisplayGrayed() const;
    bool StoresDisplayUnchecked() const;
    bool FullFocusRect() const { return m_fullFocusRect; }
    void SetFullFocusRect(bool value);
    // Made on first use; nullptr until then.
    platform::TBitmap* Glyph() const { return m_glyph.get(); }
    platform::TBitmap& GlyphBitmap();
    // A copy; nullptr frees it.
    void SetGlyph(const platform::TBitmap* value);
    int GlyphCount() const { return m_glyphCount; }
    void SetGlyphCount(int value);
    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool value);
    TcxCheckBoxNullValueShowingStyle NullStyle() const { return m_nullStyle; }
    void SetNullStyle(TcxCheckBoxNullValueShowingStyle value);
    bool UseAlignmentWhenInplace() const { return m_useAlignmentWhenInplace; }
    void SetUseAlignmentWhenInplace(bool value);

    // The three values stay pairwise different and the checked and unchecked ones never Null; a
    // value that breaks that is dropped without a message (loading takes any).
    const Variant& ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const Variant& value);
    const Variant& ValueGrayed() const { return m_valueGrayed; }
    void SetValueGrayed(const Variant& value);
    const Variant& ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const Variant& value);
    // All three at once, only when together they keep the rule.
    void AssignStateValues(const Variant& checked, const Variant& grayed, const Variant& unchecked);

    // Checked for ValueChecked, unchecked for ValueUnchecked, grayed for anything else.
    TcxCheckBoxState CheckStateOfValue(const Variant& value) const;
    // The value a state stands for; Null for a state out of range.
    Variant ValueOfCheckState(int state) const;
    bool IsValueFree(const Variant& value) const;
    virtual bool IsStandaloneLook() const { return false; }

    // ---- overrides
    bool SupportsValidation() const override { return true; }
    bool NotifiesContentChange() const override { return true; }
    bool NotifiesEditValueChange() const override { return true; }
    bool CanRestoreOnEscape() const override { return true; }
    bool IsActivatingChar(QChar c) const override { return c == QLatin1Char(' '); }
    bool AcceptsEditValue(const Variant& value, bool focused) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    bool ValuesAreEqual(const Variant& a, const Variant& b) const override;
    void DisplayTextOfValue(const Variant& value, QString& text, bool fullText) const override;
    unsigned FeatureFlags() const override;
    unsigned CapabilityFlags() const override { return 0x5AD; }

private:
    bool Loading() const;
    bool DifferentStateValues(const Variant& checked, const Variant& grayed, const Variant& unchecked) const;

    bool m_allowGrayed = false;
    QString m_caption;
    bool m_captionAssigned = false;
    QString m_displayChecked, m_displayGrayed, m_displayUnchecked;
    bool m_fullFocusRect = false;
    std::unique_ptr<platform::TBitmap> m_glyph;
    int m_glyphCount = 6;
    bool m_multiLine = false;
    TcxCheckBoxNullValueShowingStyle m_nullStyle = nssGrayedChecked;
    bool m_useAlignmentWhenInplace = false;
    Variant m_valueChecked{true};
    Variant m_valueGrayed = Variant::Null();
    Variant m_valueUnchecked{false};
};

class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
    PLATFORM_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
public:
    using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
};

// ---- the control ----------------------------------------------------------------------------

// The check box. Its state lives in the edit value; a State written while loading waits for
// Loaded. Space pressed and released, a click released over the box, and Alt+accelerator toggle.
class TcxCustomCheckBox : public TcxCustomEdit {
    PLATFORM_CLASS(TcxCustomCheckBox, TcxCustomEdit)
public:
    TcxCustomCheckBoxProperties& Properties() const
    {
        return static_cast<TcxCustomCheckBoxProperties&>(TcxCustomEdit::Properties());
    }
    TcxCustomCheckBoxProperties& ActiveProperties() const
    {
        return static_cast<TcxCustomCheckBoxProperties&>(EffectiveProperties());
    }
    TcxCheckBoxState State() const;
    void SetState(TcxCheckBoxState value);
    bool Checked() const { return State() == cbsChecked; }
    void SetChecked(bool value) { SetState(value ? cbsChecked : cbsUnchecked); }
    // Unchecked -> (grayed when allowed) -> checked -> unchecked; posts at once with ImmediatePost.
    virtual void Toggle();

    // What painting reads.
    TcxCheckButtonState CheckButtonState() const { return m_buttonState; }
    TRect CheckRect();
    TRect CaptionRect();
    // The view info calculated for the box as it is now.
    TcxCustomCheckBoxViewInfo& CheckViewInfo();
    // False when the parent's background or a transparent look shows through.
    bool DrawsOwnBackground() const { return !IsBackgroundTransparent(); }
    // The caption's accelerator (the character after a single '&'), a null character without one.
    QChar Accelerator() const;

    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomCheckBoxProperties::StaticClass();
    }
    void Loaded() override;

protected:
    explicit TcxCustomCheckBox(QWidget* parent = nullptr, bool inPlace = false);

    std::unique_ptr<platform::TControlActionLink> CreateActionLink() override;
    // Also takes the action's Checked, quietly; not while a State read from a stream waits.
    void ActionChange(platform::TObject* sender, bool checkDefaults) override;

    void InitializeEdit() override;
    void StoreEditValue(const Variant& value, bool notify) override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void ResetToClearedValue() override { SetChecked(false); }
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyPress(QChar& key) override;
    void HandleKeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void DoExit() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void TrackedMouseLeft() override;
    void HandleEnabledChange() override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    bool DrawsOwnBorder() override { return false; }
    bool DefaultsToParentColor() const override { return true; }
    void WndProc(TMessage& message) override;
    void Paint() override;
    bool RecalculateAndRepaint(const TPoint& p, int button, platform::TShiftState shift, bool fromMouse) override;

private:
    void SetButtonState(TcxCheckButtonState state);
    // What the view info shows changed: calculated again before the next paint.
    void LookChanged();
    TcxCheckButtonState MouseButtonState(platform::TShiftState shift, int x, int y) const;

    TcxCheckButtonState m_buttonState = cxcbsNormal;
    bool m_lookChanged = true;
    bool m_keyboardPressed = false;
    bool m_mousePressed = false;
    bool m_loading = false;
    bool m_loadingStateAssigned = false;
    TcxCheckBoxState m_loadingState = cbsUnchecked;
};

// Checked follows the action while the box is not grayed and shows the action's check mark. The
// box takes it without a click or change event: the action is not run again by its own change.
class TcxCheckBoxActionLink : public platform::TWinControlActionLink {
    PLATFORM_CLASS(TcxCheckBoxActionLink, platform::TWinControlActionLink)
public:
    explicit TcxCheckBoxActionLink(TcxCustomCheckBox* client)
        : platform::TWinControlActionLink(client), m_checkBox(client)
    {
    }
    bool IsCheckedLinked() const override;
    void SetChecked(const bool& value) override;
    // Writes Checked with clicks and change events locked.
    void WriteCheckedQuietly(bool value);

private:
    TcxCustomCheckBox* m_checkBox;
};

class TcxCheckBox : public TcxCustomCheckBox {
    PLATFORM_CLASS(TcxCheckBox, TcxCustomCheckBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCheckBoxProperties::StaticClass(); }

protected:
    using TcxCustomCheckBox::TcxCustomCheckBox;
};

// A check box as a filter field: a fixed list of the checked and the unchecked value's texts.
class TcxFilterCheckBoxHelper : public TcxFilterFixedListHelper {
public:
    class TClass : public TcxFilterFixedListHelper::TClass {
    public:
        using TcxFilterFixedListHelper::TClass::TClass;
        QStringList FilterItems(const TcxCustomEditProperties& source) const override;
        // Row 0 the checked value, row 1 the unchecked one, no row Null.
        void FilterValueAndText(TcxCustomEdit& edit, const TcxCustomEditProperties& properties, Variant& value,
                                QString& text) const override;
        // A grayed value selects no row.
        void PutFilterValue(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                            const Variant& value) const override;
    };
    PLATFORM_CLASS(TcxFilterCheckBoxHelper, TcxFilterFixedListHelper)
};

// Registers the check box's properties class with its description and filter helper, and the check
// mark mask.
platform::TUnitInitialization cxCheckBoxUnit();

}  // namespace cx
