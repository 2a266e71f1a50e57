// The editors that open a popup: the drop-down edit runs the cycle of its popup window (prepare,
// configure and place it, ask it to open on the event loop, close it for a reason, apply what it
// chose) and its descendants say what the popup shows. A descendant overrides:
//   CanDropDown            whether there is something to show now;
//   ComputePopupSize       the size its content wants (the window adds its frame);
//   ArrangePopupContent    places the content in the window's client rectangle;
//   PopupFocusedControl    the control that takes the focus when the popup takes it;
//   PopupWindowClosed      takes the popup's value over (call the base: it ends the cycle);
//   CreatePopupWindow      a window class of its own.
#pragma once

#include "controls/edit/cxEditPopupWindow.h"
#include "controls/edit/cxMaskEdit.h"

#include <memory>

namespace cx {

// Where the popup's cycle stands: opening (prepared by InitializePopup; the request to open waits
// on the event loop), open, closing (its close notices run, until FinalizePopup), closed.
enum class TcxPopupCycleState { pcsClosed, pcsOpening, pcsOpen, pcsClosing };

// Why a popup closed; the first reason given in a cycle wins.
enum TcxPopupCloseReason { pcrUnknown = 0, pcrTab = 1, pcrToggle = 2, pcrCancel = 3, pcrAccept = 4 };

using TcxCloseQueryEvent = std::function<void(platform::TObject* sender, bool& canClose)>;

// The editors the drop-down edit is built on: its text follows an edit mask.
using TcxDropDownEditBaseProperties = TcxCustomMaskEditProperties;
using TcxDropDownEditBase = TcxCustomMaskEdit;

class TcxCustomDropDownEdit;

// The look-and-feel kind of the controls inside an editor's popup: in place the style's kind,
// stand-alone the kind that matches the first button's style (standard without buttons).
TcxLookAndFeelKind PopupControlsLookAndFeelKind(bool inPlace, TcxLookAndFeelKind styleKind,
                                                const TcxEditButtonStyle* firstButtonStyle);

// The look-and-feel of the controls inside a popup: its values are its editor's (the popup
// controls' kind, the editor's native style, its style's skin name), so the popup's controls follow
// the editor. Refresh compares them with those in force and tells the watchers what changed.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
    PLATFORM_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
public:
    // `changed` hears every change of the values in force (OnChanged stays free for others).
    TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* edit, std::function<void()> changed);
    ~TcxEditPopupControlLookAndFeel() override;
    TcxCustomDropDownEdit* Edit() const { return m_edit; }
    void Refresh();

protected:
    TcxLookAndFeelKind ResolveKind() const override;
    bool ResolveNativeStyle() const override;
    QString ResolveSkinName() const override;

private:
    class ChangeWatcher : public IcxLookAndFeelWatcher {
    public:
        explicit ChangeWatcher(TcxEditPopupControlLookAndFeel& owner) : m_owner(owner) {}
        platform::TObject* WatcherObject() override { return &m_owner; }
        void MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override;
        void MasterDestroying(TcxLookAndFeel*) override {}

    private:
        TcxEditPopupControlLookAndFeel& m_owner;
    };

    TcxCustomDropDownEdit* m_edit;
    std::function<void()> m_changed;
    ChangeWatcher m_watcher{*this};
};

// Shows the drop-down button pressed while the popup is open, and keeps it from being pressed
// while the pointer is over an editor whose popup is open.
class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
    PLATFORM_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
public:
    using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
    bool PopupOpen = false;
    bool HotWithOpenPopup = false;
    bool IsButtonForcedPressed(int index) const override;
    bool CanPressButton(TcxCustomEditViewInfo& viewInfo, int index) override;
    // In the fixed-list style the whole editor is a themed read-only combo box: disabled 4, popup
    // open 3, hot 2, normal 1.
    int NativeThemeState() const override;

private:
    bool DropDownButtonStaysPressed() const;
};

class TcxCustomDropDownEditProperties : public TcxDropDownEditBaseProperties {
public:
    class TClass : public TcxDropDownEditBaseProperties::TClass {
    public:
        using TcxDropDownEditBaseProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
    };
    PLATFORM_CLASS(TcxCustomDropDownEditProperties, TcxDropDownEditBaseProperties)

public:
    explicit TcxCustomDropDownEditProperties(platform::TPersistent* owner);

    bool ImmediateDropDown() const { return m_immediateDropDown; }
    void SetImmediateDropDown(bool value) { m_immediateDropDown = value; }
    bool ImmediatePopup() const { return m_immediatePopup; }
    void SetImmediatePopup(bool value) { m_immediatePopup = value; }
    platform::TAlignment PopupAlignment() const;
    void SetPopupAlignment(platform::TAlignment value);
    bool PopupAutoSize() const { return m_popupAutoSize; }
    void SetPopupAutoSize(bool value) { m_popupAutoSize = value; }
    bool PopupClientEdge() const { return m_popupClientEdge; }
    void SetPopupClientEdge(bool value);
    // Never below PopupMinHeight.
    int PopupHeight() const { return m_popupHeight; }
    void SetPopupHeight(int value);
    // Negative becomes 0; the height is applied again.
    int PopupMinHeight() const { return m_popupMinHeight; }
    void SetPopupMinHeight(int value);
    int PopupMinWidth() const { return m_popupMinWidth; }
    void SetPopupMinWidth(int value);
    bool PopupSizeable() const { return m_popupSizeable; }
    void SetPopupSizeable(bool value);
    bool PopupSysPanelStyle() const { return m_popupSysPanelStyle; }
    void SetPopupSysPanelStyle(bool value);
    // 0: the editor's width; a positive width is at least PopupMinWidth.
    int PopupWidth() const { return m_popupWidth; }
    void SetPopupWidth(int value);
    bool PostPopupValueOnTab() const { return m_postPopupValueOnTab; }
    void SetPostPopupValueOnTab(bool value) { m_postPopupValueOnTab = value; }
    TcxPopupDirection PopupDirection() const { return m_popupDirection; }
    void SetPopupDirection(TcxPopupDirection value) { m_popupDirection = value; }
    TcxPopupAlignHorz PopupHorzAlignment() const { return m_popupHorzAlignment; }
    void SetPopupHorzAlignment(TcxPopupAlignHorz value) { m_popupHorzAlignment = value; }
    TcxPopupAlignVert PopupVertAlignment() const { return m_popupVertAlignment; }
    void SetPopupVertAlignment(TcxPopupAlignVert value) { m_popupVertAlignment = value; }
    bool KeepDropDownButtonPressed() const { return m_keepDropDownButtonPressed; }
    void SetKeepDropDownButtonPressed(bool value);
    // The glyph button's glyph (made on first use): one with pixels makes that button a glyph
    // button, an empty one makes a glyph button a down-arrow button again. The glyph button is
    // the drop-down button until ChangeGlyphButton moves the glyph to another button.
    platform::TBitmap& ButtonGlyph();
    const platform::TBitmap* ButtonGlyphIfAny() const;
    // A copy; nullptr frees it.
    void SetButtonGlyph(const platform::TBitmap* value);
    int GlyphButtonIndex() const { return m_glyphButtonIndex >= 0 ? m_glyphButtonIndex : DropDownButtonIndex(); }
    // Moves the glyph to the button at `index`; the button it leaves shows its arrow again.
    void ChangeGlyphButton(int index);

    TcxCloseQueryEvent OnCloseQuery;
    platform::TNotifyEvent OnCloseUp;
    platform::TNotifyEvent OnInitPopup;
    platform::TNotifyEvent OnPopup;
    platform::TNotifyEvent OnPopupFinalized;

    // ---- virtual operations
    virtual int DropDownButtonIndex() const { return 0; }
    // A left click in the text area opens the popup.
    virtual bool DropsDownOnClick() const { return false; }
    // The immediate post waits until the popup has closed.
    virtual bool PostsValueAfterClose() const { return false; }
    virtual bool PopupShrinksToWorkArea() const { return true; }
    // The popup takes the focus and typed characters are forwarded into it.
    virtual bool ForwardsKeysToPopup() const { return false; }
    // The lookup items are what the popup shows.
    virtual bool ShowsLookupListInPopup() const { return true; }
    virtual bool UsesLookupData() const { return false; }

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

protected:
    void PropagateChange() override;
    TcxEditButton* GlyphButton() const;
    // The glyph button's kind as its glyph asks.
    virtual void FixGlyphButtonKind();

private:

    TcxPopupDirection m_popupDirection = pdVertical;
    TcxPopupAlignHorz m_popupHorzAlignment = pahLeft;
    TcxPopupAlignVert m_popupVertAlignment = pavBottom;
    int m_popupHeight = 0;
    int m_popupMinHeight = 0;
    int m_popupMinWidth = 0;
    int m_popupWidth = 0;
    bool m_immediateDropDown = true;
    bool m_immediatePopup = false;
    bool m_popupAutoSize = true;
    bool m_popupClientEdge = false;
    bool m_popupSizeable = false;
    bool m_popupSysPanelStyle = false;
    bool m_postPopupValueOnTab = false;
    bool m_keepDropDownButtonPressed = false;
    int m_glyphButtonIndex = -1;  // -1: the drop-down button
};

// What an editor working in place keeps of its popup between activations.
class TcxCustomDropDownEditData : public TcxCustomEditData {
    PLATFORM_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)
public:
    using TcxCustomEditData::TcxCustomEditData;
    bool UserResized = false;
    int Width = 0;
    int Height = 0;
};

class TcxCustomDropDownEdit : public TcxDropDownEditBase {
    PLATFORM_CLASS(TcxCustomDropDownEdit, TcxDropDownEditBase)
public:
    ~TcxCustomDropDownEdit() override;

    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomDropDownEditProperties::StaticClass();
    }
    // The properties in force (the repository item's when one is set).
    TcxCustomDropDownEditProperties& DropDownProperties() const
    {
        return static_cast<TcxCustomDropDownEditProperties&>(EffectiveProperties());
    }
    TcxCustomEditPopupWindow* PopupWindow() const { return m_popupWindow.get(); }
    bool IsPopupOpen() const override;
    bool DroppedDown() const { return IsPopupOpen(); }
    // Opens or closes (with no reason); an opening asked for while one waits is not repeated.
    void ChangeDroppedDown(bool open);
    void SetDroppedDown(bool open) { ChangeDroppedDown(open); }
    // Prepared by InitializePopup until FinalizePopup: every state of the cycle but closed.
    bool PopupPrepared() const { return m_cycleState != TcxPopupCycleState::pcsClosed; }
    TcxPopupCycleState PopupCycleState() const { return m_cycleState; }
    // The popup window has handled the request to open: an opening that did not happen ends.
    void PopupOpenRequestHandled();
    // The opening waits on the event loop: the editor had the focus when it was asked for and has
    // lost it since, so the list is not to open over the control the focus went to.
    bool FocusLostWhileOpening() const;
    TcxPopupCloseReason CloseReason() const { return m_closeReason; }
    bool HotWithOpenPopup() const { return m_hotWithOpenPopup; }
    bool UserResizedPopup() const { return m_userResizedPopup; }
    void SetUserResizedPopup(bool value) { m_userResizedPopup = value; }
    // The container or its open popup has the focus.
    bool Focused() const;
    // What the controls inside the popup are drawn with.
    TcxEditPopupControlLookAndFeel& PopupLookAndFeel() const { return *m_popupLookAndFeel; }
    // A host showing several rows of editors in place: Up, Down and the page keys move between
    // its rows while the popup is closed instead of through the items.
    bool InMultiRowHost() const { return m_inMultiRowHost; }
    void SetInMultiRowHost(bool value) { m_inMultiRowHost = value; }
    // The keys (or with `forWheel` the wheel) may move through the lookup items.
    virtual bool AllowsLookupKeys(bool forWheel) const;

    // ---- what the popup window asks of its editor
    bool IsDropDownButtonAt(const TPoint& clientPoint) const;
    bool PaintsShadow();
    bool ShowsLookupListInPopup() const;
    bool PopupWindowCloseQuery();
    // May adjust the client size a drag of the popup asks for (`available`: room on the screen).
    virtual bool CanResizePopupContent(TSize& clientSize, TSize available);

    // ---- virtual operations
    virtual bool CanDropDown() const { return false; }
    virtual void ClosePopup(TcxPopupCloseReason reason);
    virtual std::unique_ptr<TcxCustomEditPopupWindow> CreatePopupWindow();
    virtual void DoCloseUp();
    virtual void FinalizePopup();
    virtual void InitializePopup();
    virtual void DoPopup();
    virtual void DropDown();
    virtual platform::TControl* PopupFocusedControl();
    virtual void ComputePopupSize(TSize& size) { size = {}; }
    virtual void PlaceLookupListInPopup() {}
    virtual void ConfigurePopupWindow();
    // The popup look-and-feel's values changed.
    virtual void PopupLookAndFeelChanged() {}
    virtual void ArrangePopupContent(const TRect& clientRect) {}
    virtual void ShowPopupWindow();
    virtual void StorePopupSize();
    virtual bool AllowsPopupClosing() const { return true; }
    virtual void PopupWindowClosed();
    virtual void PopupWindowClosing() {}
    virtual void PopupWindowShowing() {}
    virtual void PopupWindowShown();
    // The list control the lookup items are shown in, when the popup shows one.
    virtual platform::TControl* LookupListControl() const { return nullptr; }

    // The lookup data let go of their list before anything of the editor goes.
    void BeforeDestruction() override;
    void ActivateInplace(TcxCustomEditData*& editData) override;
    void ActivateByKeyPress(QChar key, TcxCustomEditData*& editData) override;
    void ActivateByMouse(platform::TShiftState shift, int x, int y, TcxCustomEditData*& editData) override;
    bool ValidateForDeactivation() override;
    // Tab pressed in the popup's own controls: with PostPopupValueOnTab the popup closes for Tab
    // (its value taken) and the focus moves on from the editor. False leaves Tab to the popup.
    bool LeavePopupByTab(bool forward);
    // An open popup that takes its value on Tab.
    bool WantsTabKey() const override;
    // Such a Tab reaches the editor's own handling (HandleTabNavigation), not the focus chain.
    bool HandlesTabKey() const override { return !WantsTabKey() && TcxDropDownEditBase::HandlesTabKey(); }

protected:
    explicit TcxCustomDropDownEdit(QWidget* parent = nullptr, bool inPlace = false);

    void InitializeEdit() override;
    TcxCustomEditDataClass EditDataClass() const override { return TcxCustomDropDownEditData::StaticClass(); }
    void ResetEditData() override;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyPress(QChar& key) override;
    void HandleTabNavigation(platform::TShiftState shift) override;
    void HandleButtonDown(int buttonIndex) override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void InitializeViewData(TcxCustomEditViewData& viewData) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void PasteFromClipboard() override;
    void DoExit() override;
    void HandleFocusChange() override;
    void AfterMouseStateRefresh() override;
    bool ActsAsEmbedded() const override;
    bool PassesKeyOnActivation(QChar c) const override;
    bool DoMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void StyleValuesChanged(TcxContainerStyle* style) override;
    // No hint over the inner edit while the popup is open.
    bool PreviewInnerControlMessage(platform::TMessage& message) override;
    void WndProc(platform::TMessage& message) override;

    // Keeps the reason for the cycle's close unless one is kept already.
    void KeepCloseReason(TcxPopupCloseReason reason);
    // Posts a character to the popup's focused control.
    void ForwardCharToPopup(QChar c);
    TcxCustomDropDownEditData* DropDownEditData() const;

private:
    void FireNotify(platform::TNotifyEvent TcxCustomDropDownEditProperties::*event);
    void DiscardPendingOpen();
    // The window system activated the open popup, which does not take the focus: no widget or one
    // of the popup's has it.
    bool PopupHoldsEditorsFocus() const;

    std::unique_ptr<TcxCustomEditPopupWindow> m_popupWindow;
    std::unique_ptr<TcxEditPopupControlLookAndFeel> m_popupLookAndFeel;
    TcxPopupCloseReason m_closeReason = pcrUnknown;
    TcxPopupCycleState m_cycleState = TcxPopupCycleState::pcsClosed;
    bool m_closeReasonSet = false;
    bool m_hotWithOpenPopup = false;
    bool m_focusHeldByPopup = false;
    bool m_mouseActivationRunning = false;
    bool m_userResizedPopup = false;
    // The key whose press opened or closed the list: its release is withheld from the line edit.
    std::uint16_t m_withheldKeyUp = 0;
    bool m_inMultiRowHost = false;
    int m_caretOnDropDown = 0;
    bool m_focusedOnDropDown = false;
};

}  // namespace cx
