/*
 * The drop-down editor: properties that shape its popup (size, alignment, glyph button), a
 * look-and-feel for the popup's controls that follows the editor's buttons, and the editor's popup
 * cycle. A cycle goes from closed to opening in InitializePopup, to open when the window reports
 * it is shown, to closing when it starts to close, and back to closed in FinalizePopup. DropDown
 * prepares, configures, fits and places the popup, then posts a reopen message that carries the
 * control to focus. ClosePopup keeps the first close reason of the cycle and applies the lookup's
 * current item for accepting reasons. Key, mouse and focus handlers open, accept or cancel the
 * popup, and in-place editing keeps the user's popup size in the edit data.
 */
#include "controls/edit/cxDropDownEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "platform/Keys.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <memory>

namespace cx {

using namespace platform;

namespace {
// The F4 key, three codes after F1; without Alt it toggles the popup just as Alt with Up or Down
// does.
constexpr std::uint16_t kVkF4 = VK_F1 + 3;
}  // namespace


// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomDropDownEditProperties::TClass::EditClass() const
{
    return TcxCustomDropDownEdit::StaticClass();
}

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* owner)
    : TcxDropDownEditBaseProperties(owner)
{
    // Every drop-down properties object starts with one down button, which by default is the glyph
    // button.
    Buttons().AddButton()->SetKind(bkDown);
}

TAlignment TcxCustomDropDownEditProperties::PopupAlignment() const
{
    // Any stored value other than centre or right reads as left justified.
    switch (m_popupHorzAlignment) {
    case pahCenter: return taCenter;
    case pahRight: return taRightJustify;
    default: return taLeftJustify;
    }
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment value)
{
    // Left justify and any other alignment map to the left; an unchanged value signals nothing.
    const TcxPopupAlignHorz align = value == taCenter ? pahCenter : value == taRightJustify ? pahRight : pahLeft;
    if (align == m_popupHorzAlignment) return;
    m_popupHorzAlignment = align;
    SignalChanged();
}

namespace {

// Assigns the value and signals a change only when it differs, so setting the same value sends no
// change notification.
template <typename T>
void ChangeAndSignal(TcxCustomEditProperties& properties, T& field, T value)
{
    if (field == value) return;
    field = value;
    properties.SignalChanged();
}

}  // namespace

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool value) { ChangeAndSignal(*this, m_popupClientEdge, value); }
void TcxCustomDropDownEditProperties::SetPopupSizeable(bool value) { ChangeAndSignal(*this, m_popupSizeable, value); }
void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool value)
{
    ChangeAndSignal(*this, m_popupSysPanelStyle, value);
}
void TcxCustomDropDownEditProperties::SetKeepDropDownButtonPressed(bool value)
{
    ChangeAndSignal(*this, m_keepDropDownButtonPressed, value);
}

// The height is never stored below the minimum: with a minimum of 100, a value of 60 stores 100.
// Sizes are stored without signalling a change.
void TcxCustomDropDownEditProperties::SetPopupHeight(int value) { m_popupHeight = std::max(value, m_popupMinHeight); }

void TcxCustomDropDownEditProperties::SetPopupMinHeight(int value)
{
    m_popupMinHeight = std::max(value, 0);
    // The stored height is applied again so that it stays at least the new minimum.
    SetPopupHeight(m_popupHeight);
}

void TcxCustomDropDownEditProperties::SetPopupWidth(int value)
{
    value = std::max(value, 0);
    // A width of 0 means no set width and stays 0, and a negative value becomes 0. A positive
    // width is raised to the minimum: with a minimum of 150, a value of 80 gives 150.
    m_popupWidth = value > 0 ? std::max(value, m_popupMinWidth) : 0;
}

void TcxCustomDropDownEditProperties::SetPopupMinWidth(int value)
{
    m_popupMinWidth = std::max(value, 0);
    // The stored width is applied again so that a set width stays at least the new minimum.
    SetPopupWidth(m_popupWidth);
}

TcxEditButton* TcxCustomDropDownEditProperties::GlyphButton() const
{
    const int index = GlyphButtonIndex();
    // An index outside the buttons, a negative one included, yields no glyph button.
    return index >= 0 && index < Buttons().Count() ? Buttons().ButtonAt(index) : nullptr;
}

TBitmap& TcxCustomDropDownEditProperties::ButtonGlyph()
{
    // The button is made in the constructor; a descendant that cleared its buttons gets one back.
    TcxEditButton* button = GlyphButton();
    if (!button) button = Buttons().AddButton();
    return button->Glyph();
}

const TBitmap* TcxCustomDropDownEditProperties::ButtonGlyphIfAny() const
{
    const TcxEditButton* button = GlyphButton();
    return button ? button->GlyphIfAny() : nullptr;
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(const TBitmap* value)
{
    // With a glyph button present, its glyph is replaced (null clears it). Without one, a null
    // value changes nothing and a non-null value makes a button through ButtonGlyph.
    if (TcxEditButton* button = GlyphButton())
        button->SetGlyph(value);
    else if (value)
        ButtonGlyph().Assign(value);
    // The button's kind follows its glyph after every change.
    FixGlyphButtonKind();
}

void TcxCustomDropDownEditProperties::ChangeGlyphButton(int index)
{
    // Choosing the current index again does nothing.
    if (index == GlyphButtonIndex()) return;
    // Changes stay locked until the scope guard unlocks them, which also happens on an early exit.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    // The old button's glyph is copied before that button is cleared, then handed to the button at
    // the new index. A button that showed it in the glyph kind goes back to a down button.
    std::unique_ptr<TBitmap> glyph;
    if (TcxEditButton* old = GlyphButton()) {
        if (const TBitmap* moved = old->GlyphIfAny()) {
            glyph = std::make_unique<TBitmap>();
            glyph->Assign(moved);
        }
        old->SetGlyph(nullptr);
        if (old->Kind() == bkGlyph) old->SetKind(bkDown);
    }
    m_glyphButtonIndex = index;
    // If the new index has no button, the glyph is dropped.
    if (TcxEditButton* button = GlyphButton()) button->SetGlyph(glyph.get());
    FixGlyphButtonKind();
    SignalChanged();
}

void TcxCustomDropDownEditProperties::FixGlyphButtonKind()
{
    TcxEditButton* button = GlyphButton();
    if (!button) return;
    const TBitmap* glyph = button->GlyphIfAny();
    // A glyph counts only when it is present and not empty; an empty one turns a glyph button back
    // into a down button.
    const bool usable = glyph && !glyph->Empty();
    if (usable && button->Kind() != bkGlyph)
        button->SetKind(bkGlyph);
    else if (!usable && button->Kind() == bkGlyph)
        button->SetKind(bkDown);
}

void TcxCustomDropDownEditProperties::PropagateChange()
{
    // The glyph button's kind is brought in line with its glyph before the base passes the change
    // on.
    FixGlyphButtonKind();
    TcxDropDownEditBaseProperties::PropagateChange();
}

void TcxCustomDropDownEditProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomDropDownEditProperties*>(source);
    // A source that is not drop-down properties is left to the base alone.
    if (!other) return TcxDropDownEditBaseProperties::Assign(source);
    LockChanges();
    // Changes stay locked for the whole copy, and the guard unlocks them when the method returns.
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    TcxDropDownEditBaseProperties::Assign(source);
    m_immediateDropDown = other->m_immediateDropDown;
    m_immediatePopup = other->m_immediatePopup;
    m_popupAutoSize = other->m_popupAutoSize;
    // Fields that have a signalling setter go through it, so a differing value signals a change.
    // Sizes and the other fields are copied as they stand, without the setters' clamping to the
    // minimums.
    SetPopupClientEdge(other->m_popupClientEdge);
    m_popupMinHeight = other->m_popupMinHeight;
    m_popupMinWidth = other->m_popupMinWidth;
    m_popupHeight = other->m_popupHeight;
    m_popupWidth = other->m_popupWidth;
    SetPopupSizeable(other->m_popupSizeable);
    SetPopupSysPanelStyle(other->m_popupSysPanelStyle);
    m_postPopupValueOnTab = other->m_postPopupValueOnTab;
    m_popupDirection = other->m_popupDirection;
    // A differing horizontal alignment signals a change, in the same way as the setters above.
    if (other->m_popupHorzAlignment != m_popupHorzAlignment) {
        m_popupHorzAlignment = other->m_popupHorzAlignment;
        SignalChanged();
    }
    m_popupVertAlignment = other->m_popupVertAlignment;
    SetKeepDropDownButtonPressed(other->m_keepDropDownButtonPressed);
    m_glyphButtonIndex = other->m_glyphButtonIndex;
    // The event handlers are copied too, so both properties objects call the same handlers.
    OnPopupClosed = other->OnPopupClosed;
    OnCloseQuery = other->OnCloseQuery;
    OnCloseUp = other->OnCloseUp;
    OnInitPopup = other->OnInitPopup;
    OnPopup = other->OnPopup;
    OnPopupFinalized = other->OnPopupFinalized;
}

// ---- popup look-and-feel --------------------------------------------------------------------

TcxLookAndFeelKind PopupControlsLookAndFeelKind(bool inPlace, TcxLookAndFeelKind styleKind,
                                                const TcxEditButtonStyle* firstButtonStyle)
{
    // In place, the popup's controls take the kind of the style's look-and-feel. Standalone, they
    // take the kind of the first button's style, or the standard kind when the editor has no
    // buttons.
    if (inPlace) return styleKind;
    return firstButtonStyle ? LookAndFeelKindOfButtonStyle(*firstButtonStyle) : lfStandard;
}

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* edit,
                                                               std::function<void()> changed)
    : TcxLookAndFeel(nullptr), m_edit(edit), m_changed(std::move(changed))
{
    // The look-and-feel watches itself: each change it passes on reaches the watcher, which calls
    // the editor's callback.
    AddWatcher(&m_watcher);
}

TcxEditPopupControlLookAndFeel::~TcxEditPopupControlLookAndFeel() { RemoveWatcher(&m_watcher); }

void TcxEditPopupControlLookAndFeel::ChangeWatcher::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues)
{
    // An empty callback is ignored.
    if (m_owner.m_changed) m_owner.m_changed();
}

TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::ResolveKind() const
{
    TcxCustomEditViewInfo& vi = m_edit->EditViewInfo();
    // Without buttons there is no first style, and the kind depends on whether the editor is in
    // place.
    const TcxEditButtonStyle* first = vi.ButtonCount() > 0 ? &vi.Button(0).Style : nullptr;
    return PopupControlsLookAndFeelKind(m_edit->IsInplace(), m_edit->Style().LookAndFeel().Kind(), first);
}

bool TcxEditPopupControlLookAndFeel::ResolveNativeStyle() const { return m_edit->EditViewInfo().NativeStyle; }

QString TcxEditPopupControlLookAndFeel::ResolveSkinName() const { return m_edit->Style().LookAndFeel().SkinName(); }

void TcxEditPopupControlLookAndFeel::Refresh()
{
    // Each of the three values is compared with the one held here. Only the differing values are
    // flagged, and a call with no difference passes 0.
    TcxLookAndFeelValues changed = 0;
    if (ResolveKind() != ReadKind()) changed |= lfvKind;
    if (ResolveNativeStyle() != ReadNativeStyle()) changed |= lfvNativeStyle;
    if (ResolveSkinName() != ReadSkinName()) changed |= lfvSkinName;
    FollowMasterChange(this, changed);
}

// ---- the editor -----------------------------------------------------------------------------

TcxCustomDropDownEdit::TcxCustomDropDownEdit(QWidget* parent, bool inPlace) : TcxDropDownEditBase(parent, inPlace) {}

void TcxCustomDropDownEdit::BeforeDestruction()
{
    // Whether destruction had already begun is read before the base call. The lookup list is
    // detached only on the first call, because the destructor calls this again.
    const bool first = !Destroying();
    TcxDropDownEditBase::BeforeDestruction();
    if (first && LookupData()) LookupData()->DetachList();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit()
{
    BeforeDestruction();
    // A reopen message still posted for an opening cycle is removed.
    DiscardPendingOpen();
    if (m_popupWindow) {
        // The handlers are cleared before the popup closes, so the close does not call back into
        // this editor while it is being destroyed.
        m_popupWindow->OnClosed = nullptr;
        m_popupWindow->OnClosing = nullptr;
        m_popupWindow->OnShowing = nullptr;
        m_popupWindow->OnShown = nullptr;
        m_popupWindow->ClosePopup();
    }
    m_popupWindow.reset();
}

void TcxCustomDropDownEdit::InitializeEdit()
{
    TcxDropDownEditBase::InitializeEdit();
    // The look-and-feel is made once. Its callback also recalculates and repaints an open popup,
    // unless the editor is being destroyed.
    if (!m_popupLookAndFeel) {
        m_popupLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this, [this] {
            PopupLookAndFeelChanged();
            if (!IsPopupOpen() || IsBeingDestroyed()) return;
            m_popupWindow->CalculateViewInfo();
            m_popupWindow->Invalidate();
        });
        // Reads the current kind, native style and skin at once, so the look-and-feel starts in
        // step with the editor.
        m_popupLookAndFeel->Refresh();
    }
    // In design mode no popup is made. A later call keeps the window and the connection made by
    // the first one.
    if (InDesignMode() || m_popupWindow) return;
    // The focus the popup held may go straight on to another control, a change that does not
    // concern the editor's own widgets: the editor hears of it here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The change is handled only when the popup held the editor's focus and no longer holds
        // it.
        if (now && m_focusHeldByPopup && !PopupHoldsEditorsFocus() && !IsBeingDestroyed()) HandleFocusChange();
    });
    m_popupWindow = CreatePopupWindow();
    // The cycle stays closing until PopupWindowClosed has finalized the popup.
    m_popupWindow->OnClosed = [this](TObject*) { PopupWindowClosed(); };
    m_popupWindow->OnClosing = [this](TObject*) {
        // The state is closing before PopupWindowClosing runs, so a request made inside it finds
        // the cycle closing.
        m_cycleState = TcxPopupCycleState::pcsClosing;
        PopupWindowClosing();
    };
    m_popupWindow->OnShowing = [this](TObject*) { PopupWindowShowing(); };
    m_popupWindow->OnShown = [this](TObject*) {
        // The state becomes open only once the window is shown, so until then the cycle stays
        // opening.
        m_cycleState = TcxPopupCycleState::pcsOpen;
        PopupWindowShown();
    };
}

std::unique_ptr<TcxCustomEditPopupWindow> TcxCustomDropDownEdit::CreatePopupWindow()
{
    return std::make_unique<TcxCustomEditPopupWindow>(this);
}

// Open requires both a popup window and that window being open.
bool TcxCustomDropDownEdit::IsPopupOpen() const { return m_popupWindow && m_popupWindow->IsOpen(); }

// An open popup counts as focus, so focus moving into the popup does not leave the editor
// unfocused.
bool TcxCustomDropDownEdit::Focused() const { return hasFocus() || EditFocused() || IsPopupOpen(); }

void TcxCustomDropDownEdit::ChangeDroppedDown(bool open)
{
    // Asking for the current state does nothing. A request to open while the cycle is opening is
    // dropped, so each cycle opens once.
    if (open == IsPopupOpen()) return;
    if (!open)
        ClosePopup(pcrUnknown);
    else if (m_cycleState != TcxPopupCycleState::pcsOpening)
        DropDown();
}

void TcxCustomDropDownEdit::PopupOpenRequestHandled()
{
    // An opening that ended without the popup open closes the cycle, so the state does not stay
    // opening.
    if (m_cycleState == TcxPopupCycleState::pcsOpening && !IsPopupOpen()) FinalizePopup();
}

bool TcxCustomDropDownEdit::FocusLostWhileOpening() const
{
    // True while opening if the editor had the focus when the drop-down began but has lost it
    // since.
    return m_cycleState == TcxPopupCycleState::pcsOpening && m_focusedOnDropDown && !EditFocused();
}

bool TcxCustomDropDownEdit::IsDropDownButtonAt(const TPoint& clientPoint) const
{
    const int index = ButtonIndexAtPoint(clientPoint);
    // A point over no button gives -1, which never matches.
    return index >= 0 && index == DropDownProperties().DropDownButtonIndex();
}

bool TcxCustomDropDownEdit::PaintsShadow() { return EditViewInfo().Shadow; }

bool TcxCustomDropDownEdit::ShowsLookupListInPopup() const
{
    const TcxCustomDropDownEditProperties& p = DropDownProperties();
    // The lookup list shows in the popup only if the properties use lookup data and also place the
    // list there.
    return p.UsesLookupData() && p.ShowsLookupListInPopup();
}

bool TcxCustomDropDownEdit::CanResizePopupContent(TSize&, TSize) { return true; }

void TcxCustomDropDownEdit::FireNotify(TNotifyEvent TcxCustomDropDownEditProperties::*event)
{
    // The editor's own properties fire the event first, then those of its repository item, if it
    // has one.
    FireNotifyEvent(this, static_cast<TcxCustomDropDownEditProperties&>(Properties()).*event);
    if (RepositoryItem())
        FireNotifyEvent(this, static_cast<TcxCustomDropDownEditProperties&>(RepositoryItem()->Properties()).*event);
}

bool TcxCustomDropDownEdit::PopupWindowCloseQuery()
{
    // The own handler runs first, and the item's handler runs only if the own one allowed the
    // close, so either handler can keep the popup open.
    bool canClose = true;
    auto& own = static_cast<TcxCustomDropDownEditProperties&>(Properties());
    if (own.OnCloseQuery) own.OnCloseQuery(this, canClose);
    if (canClose && RepositoryItem()) {
        auto& item = static_cast<TcxCustomDropDownEditProperties&>(RepositoryItem()->Properties());
        if (item.OnCloseQuery) item.OnCloseQuery(this, canClose);
    }
    return canClose;
}

// ---- the cycle ------------------------------------------------------------------------------

// A cycle starts here: from now on until FinalizePopup the popup is prepared, and an opening asked
// for meanwhile is this one.
void TcxCustomDropDownEdit::InitializePopup()
{
    // Starts only from closed; a second call during a cycle does nothing.
    if (m_cycleState != TcxPopupCycleState::pcsClosed) return;
    m_cycleState = TcxPopupCycleState::pcsOpening;
    // If the OnInitPopup handler throws, the guard puts the state back to closed. Otherwise the
    // guard is dismissed and the cycle stays opening.
    auto cleared = qScopeGuard([this] { m_cycleState = TcxPopupCycleState::pcsClosed; });
    FireNotify(&TcxCustomDropDownEditProperties::OnInitPopup);
    cleared.dismiss();
    if (DropDownProperties().UsesLookupData() && LookupData()) LookupData()->NotifyPopupInitialized();
}

void TcxCustomDropDownEdit::DropDown()
{
    // A hidden editor, or one without a popup window, does not open.
    if (!isVisible() || !m_popupWindow) return;
    // Where the typing stopped: the popup taking the focus may move the caret.
    m_caretOnDropDown = InnerTextEdit() ? InnerTextEdit()->CaretPosition() : 0;
    // The focus at this moment is kept for FocusLostWhileOpening.
    m_focusedOnDropDown = EditFocused();
    InitializePopup();
    // A refused drop-down still finalizes, which closes the cycle begun above and fires
    // OnPopupFinalized.
    if (!CanDropDown()) {
        FinalizePopup();
        return;
    }
    ShowPopupWindow();
    TControl* focused = PopupFocusedControl();
    // The control to focus travels with the posted reopen message and is handled later.
    // DiscardPendingOpen removes the message if the cycle ends first.
    PostMessage(m_popupWindow.get(), CXM_POPUPREOPEN, 0, reinterpret_cast<std::intptr_t>(focused));
}

TControl* TcxCustomDropDownEdit::PopupFocusedControl()
{
    // The lookup list takes the focus only when it shows in the popup and keys are forwarded
    // there. Otherwise the inner edit's control takes it, or nothing when there is no inner edit.
    TControl* list = LookupListControl();
    if (list && ShowsLookupListInPopup() && DropDownProperties().ForwardsKeysToPopup()) return list;
    return InnerEdit() ? InnerEdit()->InnerControl() : nullptr;
}

void TcxCustomDropDownEdit::ConfigurePopupWindow()
{
    TcxCustomEditPopupWindow& w = *m_popupWindow;
    const TcxCustomDropDownEditProperties& p = DropDownProperties();
    w.SetOwnerParent(parentWidget());
    w.SetDirection(p.PopupDirection());
    w.SetAlignHorz(p.PopupHorzAlignment());
    w.SetAlignVert(p.PopupVertAlignment());
    w.SetClientEdge(p.PopupClientEdge());
    w.SetMinHeight(p.PopupMinHeight());
    w.SetMinWidth(p.PopupMinWidth());
    w.SetAutoSize(p.PopupAutoSize());
    w.SetSizeable(p.PopupSizeable());
    w.SetSysPanel(p.PopupSysPanelStyle());
    w.SetUserResized(m_userResizedPopup);
    const TcxCustomDropDownEditData* data = DropDownEditData();
    // In place with a sizeable popup, the size comes from the edit data, so each in-place
    // activation keeps its own size. Otherwise the size comes from the properties.
    if (IsInplace() && p.PopupSizeable() && data) {
        w.SetPopupWidth(data->Width);
        w.SetPopupHeight(data->Height);
    } else {
        w.SetPopupWidth(p.PopupWidth());
        w.SetPopupHeight(p.PopupHeight());
    }
    w.SetCloseButton(EditStyle().PopupCloseButton());
    const TcxCustomEditViewInfo& vi = EditViewInfo();
    w.SetPopupBorderStyle(vi.PopupBorderStyle);
    w.SetNativeStyle(vi.NativeStyle);
    w.SetShadow(vi.Shadow);
}

void TcxCustomDropDownEdit::ShowPopupWindow()
{
    TcxCustomEditPopupWindow& w = *m_popupWindow;
    w.SetFocusCapturing(DropDownProperties().ForwardsKeysToPopup());
    // The list is placed, and the window configured, before the fitting below measures the
    // content.
    PlaceLookupListInPopup();
    ConfigurePopupWindow();
    TPoint p;
    {
        // Size checks stay locked while the window is fitted and placed, and the guard unlocks
        // them on any exit.
        w.SetSizeChecksLocked(true);
        const auto unlocked = qScopeGuard([&w] { w.SetSizeChecksLocked(false); });
        w.FitToContents();
        // The position is computed from the fitted size, then the size is trimmed to the work area
        // at that position.
        p = w.ComputePopupPosition();
        w.FitToWorkArea(p);
    }
    w.SetBounds(p.X, p.Y, w.Width(), w.Height());
    w.CalculateViewInfo();
    // The content is arranged in the client rectangle only after the view info has been computed.
    ArrangePopupContent(w.PopupClientRect());
    w.ApplyShadowRegion();
    // The popup is seen as part of the form it drops from: as translucent, with the same see-through colour.
    w.AssignTranslucency(GetParentForm(this));
    w.Invalidate();
}

void TcxCustomDropDownEdit::PopupWindowShown()
{
    // As on closing: the button and the frame repaint where the open popup changed them.
    RefreshViewInfoChangesAtCursor();
    // Once the window is shown its view info and content are laid out again, before the OnPopup
    // handlers run.
    m_popupWindow->CalculateViewInfo();
    ArrangePopupContent(m_popupWindow->PopupClientRect());
    DoPopup();
    // A text the view paints shows its selection by where the focus now is.
    if (!InnerEditShowsValue()) RefreshDisplayText();
    // Opened by typing over a completion: the popup's own list looks for what was typed.
    const TcxCustomDropDownEditProperties& p = DropDownProperties();
    if (LookupData() && HasFindSelection() && p.ImmediateDropDown() && p.ForwardsKeysToPopup())
        LookupData()->LocateOnPopup(Text().left(m_caretOnDropDown));
}

void TcxCustomDropDownEdit::DoPopup()
{
    // Each opening clears the reason, so the first ClosePopup of the new cycle sets it.
    m_closeReason = pcrUnknown;
    m_closeReasonSet = false;
    FireNotify(&TcxCustomDropDownEditProperties::OnPopup);
}

void TcxCustomDropDownEdit::ClosePopup(TcxPopupCloseReason reason)
{
    // A popup that is not open is not closed again, and nothing is applied or committed.
    if (!IsPopupOpen()) return;
    // Only the first reason of a cycle is kept; later calls leave it as it is.
    KeepCloseReason(reason);
    // Change events are locked for the whole close and unlocked by the guard, even on an early
    // exit.
    LockChangeEvents(true);
    const auto unlockEvents = qScopeGuard([this] { LockChangeEvents(false); });
    // A tab, toggle or accept close applies the choice. A cancel or unknown close shuts the popup
    // without choosing.
    const bool applies = reason == pcrTab || reason == pcrToggle || reason == pcrAccept;
    if (applies) {
        if (DropDownProperties().UsesLookupData() && LookupData()) {
            // The current key is read before choosing. If choosing the list item changed it, the
            // guard marks the editor modified and clicks after lifting the click lock, even when
            // choosing throws.
            const int before = LookupData()->CurrentKey();
            ChangeClickLock(true);
            {
                const auto unlockClicks = qScopeGuard([&] {
                    ChangeClickLock(false);
                    if (LookupData()->CurrentKey() != before) ModifyAndClick();
                });
                LookupData()->ChooseCurrentListItem();
            }
        }
        // Posting happens here, before the close, only when the properties do not post after it;
        // otherwise PopupWindowClosed posts.
        if (!DropDownProperties().PostsValueAfterClose() && EffectiveProperties().ImmediatePost() && NeedsPosting())
            CommitEdit(TcxEditCommitReason::ecrPopupAccept);
    }
    if (m_popupWindow) m_popupWindow->ClosePopup();
}

void TcxCustomDropDownEdit::KeepCloseReason(TcxPopupCloseReason reason)
{
    if (m_closeReasonSet) return;
    m_closeReason = reason;
    m_closeReasonSet = true;
}

void TcxCustomDropDownEdit::FinalizePopup()
{
    // A second finalize does nothing. The state goes to closed first, so the handlers below see
    // the cycle closed.
    if (m_cycleState == TcxPopupCycleState::pcsClosed) return;
    m_cycleState = TcxPopupCycleState::pcsClosed;
    if (LookupData()) {
        // The lookup list is marked hidden and set back to the current key, which drops a
        // highlight the user moved without choosing.
        LookupData()->SetListShown(false);
        LookupData()->SyncListWithCurrentKey();
    }
    FireNotify(&TcxCustomDropDownEditProperties::OnPopupFinalized);
}

void TcxCustomDropDownEdit::DoCloseUp()
{
    FireClosePopup(m_closeReason);
    FireNotify(&TcxCustomDropDownEditProperties::OnCloseUp);
}

void TcxCustomDropDownEdit::PopupWindowClosed()
{
    FinalizePopup();
    DoCloseUp();
    m_closeReasonSet = true;  // a later close request of this cycle gives no new reason
    // The after-close post counterpart of ClosePopup's, under the same immediate-post and
    // need-to-post conditions.
    if (DropDownProperties().PostsValueAfterClose() && EffectiveProperties().ImmediatePost() && NeedsPosting())
        CommitEdit(TcxEditCommitReason::ecrPopupAccept);
    // The hot-with-open-popup flag is cleared so that the next click on the drop-down button can
    // press it again.
    m_hotWithOpenPopup = false;
    // Closing changes the looks of the button and the frame only: the calculation repaints what of
    // them changed. The inner edit and a text the view paints repaint themselves when they change.
    if (!IsBeingDestroyed()) RefreshViewInfoChangesAtCursor();
}

void TcxCustomDropDownEdit::StorePopupSize()
{
    TcxCustomDropDownEditProperties& p = DropDownProperties();
    // Only a sizeable popup's size is stored. In place it goes into the edit data, marked as
    // resized by the user. Standalone it goes into the properties, whose setters raise it to the
    // minimums.
    if (!p.PopupSizeable() || !m_popupWindow) return;
    if (IsInplace()) {
        if (TcxCustomDropDownEditData* data = DropDownEditData()) {
            data->UserResized = true;
            data->Width = m_popupWindow->Width();
            data->Height = m_popupWindow->Height();
        }
        return;
    }
    p.SetPopupWidth(m_popupWindow->Width());
    p.SetPopupHeight(m_popupWindow->Height());
}

void TcxCustomDropDownEdit::DiscardPendingOpen()
{
    // Acts only while opening; an open or closed cycle is left alone.
    if (!m_popupWindow || m_cycleState != TcxPopupCycleState::pcsOpening) return;
    RemovePostedMessages(m_popupWindow.get(), CXM_POPUPREOPEN);
    // During destruction the state is only set to closed, with no events. Otherwise the cycle ends
    // as a close would, with the finalize and close-up events.
    if (IsBeingDestroyed())
        m_cycleState = TcxPopupCycleState::pcsClosed;
    else
        PopupWindowClosed();
}

// ---- keys, mouse, focus ---------------------------------------------------------------------

void TcxCustomDropDownEdit::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    // Each press forgets the key whose release was withheld.
    m_withheldKeyUp = 0;
    const bool alt = shift & ssAlt;
    const bool listKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    // Left to the host, which moves between its rows.
    if (listKey && !alt && !AllowsLookupKeys(false)) return;
    // Alt with Up or Down, or F4 without Alt, toggles the popup. An open popup closes with the
    // toggle reason, which applies the list's item, and a closed one opens. The key is eaten and
    // its release withheld.
    if (((key == VK_DOWN || key == VK_UP) && alt) || (key == kVkF4 && !alt)) {
        if (IsPopupOpen())
            ClosePopup(pcrToggle);
        else
            ChangeDroppedDown(true);
        m_withheldKeyUp = key;
        key = 0;
        return;
    }
    if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && IsPopupOpen()) {
        // Enter accepts only if editing can begin. Otherwise, and always for Escape, the popup is
        // cancelled.
        if (key == VK_RETURN && TryBeginEditing())
            ClosePopup(pcrAccept);
        else
            ClosePopup(pcrCancel);
        // Only a popup that did close eats the key and withholds its release, and Escape also
        // releases the mouse capture. A popup still open leaves the key as it was.
        if (!IsPopupOpen()) {
            if (key == VK_ESCAPE) SetMouseCapture(false);
            m_withheldKeyUp = key;
            key = 0;
        }
        return;
    }
    TcxDropDownEditBase::HandleKeyDown(key, shift);
}

void TcxCustomDropDownEdit::HandleKeyUp(std::uint16_t& key, TShiftState shift)
{
    // The line edit never saw the press; given the release it would only restart its caret and
    // paint itself once more.
    if (key != 0 && key == m_withheldKeyUp) {
        m_withheldKeyUp = 0;
        key = 0;
        return;
    }
    TcxDropDownEditBase::HandleKeyUp(key, shift);
}

void TcxCustomDropDownEdit::HandleKeyPress(QChar& key)
{
    const TcxCustomDropDownEditProperties& p = DropDownProperties();
    // With ImmediateDropDown, a printable character (code 32 and up) opens the popup; control
    // characters never do.
    if (key.unicode() >= 32 && p.ImmediateDropDown() && !IsPopupOpen()) ChangeDroppedDown(true);
    // A closed popup keeps its control: only one open or opening takes the characters.
    const bool popupUp = IsPopupOpen() || m_cycleState == TcxPopupCycleState::pcsOpening;
    // Enter and null characters are never forwarded. A forwarded character is cleared, so the base
    // never inserts it into the editor.
    if (p.ForwardsKeysToPopup() && key != QChar(VK_RETURN) && !key.isNull() && popupUp && CanDropDown() &&
        PopupFocusedControl() && m_popupWindow) {
        ForwardCharToPopup(key);
        key = QChar();
        return;
    }
    TcxDropDownEditBase::HandleKeyPress(key);
}

void TcxCustomDropDownEdit::ForwardCharToPopup(QChar c)
{
    // Posted, so the character queues behind a reopen message that DropDown posted earlier.
    PostMessage(m_popupWindow.get(), CXM_POPUPFORWARDCHAR, c.unicode());
}

void TcxCustomDropDownEdit::HandleTabNavigation(TShiftState shift)
{
    // With PostPopupValueOnTab, Tab closes an open popup with the tab reason, which applies the
    // list's item, before the base moves on.
    if (IsPopupOpen() && DropDownProperties().PostPopupValueOnTab()) ClosePopup(pcrTab);
    TcxDropDownEditBase::HandleTabNavigation(shift);
}

bool TcxCustomDropDownEdit::LeavePopupByTab(bool forward)
{
    // Returns false unless the popup is open and Tab posts its value. Otherwise it handles the
    // Tab, makes sure the popup is closed and moves the focus in the given direction.
    if (!IsPopupOpen() || !DropDownProperties().PostPopupValueOnTab()) return false;
    const TShiftState shift = forward ? 0u : unsigned(platform::ssShift);
    HandleTabNavigation(shift);
    // If the tab close left the popup open, it is closed again. The reason kept earlier in the
    // cycle does not change.
    if (IsPopupOpen()) ClosePopup(pcrUnknown);
    focusNextPrevChild(forward);
    return true;
}

bool TcxCustomDropDownEdit::WantsTabKey() const { return IsPopupOpen() && DropDownProperties().PostPopupValueOnTab(); }

bool TcxCustomDropDownEdit::ActsAsEmbedded() const
{
    // While an open popup posts its value on Tab, the editor also acts as embedded, as it does
    // under the base's own conditions.
    return TcxDropDownEditBase::ActsAsEmbedded() || (IsPopupOpen() && DropDownProperties().PostPopupValueOnTab());
}

void TcxCustomDropDownEdit::HandleButtonDown(int buttonIndex)
{
    TcxDropDownEditBase::HandleButtonDown(buttonIndex);
    // Buttons other than the drop-down button get only the base handling.
    if (buttonIndex != DropDownProperties().DropDownButtonIndex()) return;
    // The press that closed the popup was meant for it, not for a new opening.
    if (m_popupWindow && m_popupWindow->JustClosed()) {
        m_popupWindow->SetJustClosed(false);
        return;
    }
    if (!IsPopupOpen()) ChangeDroppedDown(true);
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Read before the base runs, since the base press may close the popup.
    const bool wasOpen = IsPopupOpen() || (m_popupWindow && m_popupWindow->JustClosed());
    TcxDropDownEditBase::MouseDown(button, shift, x, y);
    // Only left presses that miss every button can open the popup.
    if (button != TMouseButton::mbLeft || ButtonIndexAtPoint({x, y}) >= 0) return;
    if (m_popupWindow && m_popupWindow->JustClosed()) {
        m_popupWindow->SetJustClosed(false);
        return;
    }
    // A click on the text opens the list only under all of these conditions: the properties drop
    // down on click, the popup was not open, the editor was not hot with an open popup, the editor
    // has the focus, and no mouse activation is running.
    if (DropDownProperties().DropsDownOnClick() && !wasOpen && !m_hotWithOpenPopup && EditFocused() &&
        !m_mouseActivationRunning)
        ChangeDroppedDown(true);
}

void TcxCustomDropDownEdit::AfterMouseStateRefresh()
{
    TcxDropDownEditBase::AfterMouseStateRefresh();
    // Recomputed after each mouse state refresh. The view data reads it to refuse a press on the
    // drop-down button.
    m_hotWithOpenPopup = IsPopupOpen() && (EditViewInfo().ContainerState & csfHot);
    if (m_popupLookAndFeel) m_popupLookAndFeel->Refresh();
}

// After the base: the popup controls' kind is read from the buttons it lays out again.
void TcxCustomDropDownEdit::StyleValuesChanged(TcxContainerStyle* style)
{
    TcxDropDownEditBase::StyleValuesChanged(style);
    if (m_popupLookAndFeel && m_popupWindow && !IsBeingDestroyed()) m_popupLookAndFeel->Refresh();
}

bool TcxCustomDropDownEdit::AllowsLookupKeys(bool forWheel) const
{
    if (!InnerEdit()) return false;
    // Without an inner edit there are no lookup keys. In place in a multi-row host with the popup
    // closed, the list keys go to the host, but the wheel still reaches the editor.
    return !(IsInplace() && m_inMultiRowHost && !IsPopupOpen() && !forWheel);
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // Without lookup keys, the wheel skips the drop-down base's handling and goes straight to
    // TcxCustomEdit's.
    if (!AllowsLookupKeys(true)) return TcxCustomEdit::DoMouseWheel(shift, wheelDelta, mousePos);
    return TcxDropDownEditBase::DoMouseWheel(shift, wheelDelta, mousePos);
}

bool TcxCustomDropDownEdit::PreviewInnerControlMessage(TMessage& message)
{
    if (message.Msg == CM_HINTSHOW) {
        // The inner control's hint message stops here, with a result of 1 while the popup is open
        // and 0 otherwise.
        message.Result = IsPopupOpen() ? 1 : 0;
        return true;
    }
    return TcxDropDownEditBase::PreviewInnerControlMessage(message);
}

void TcxCustomDropDownEdit::DoExit()
{
    // When keys go to the popup, leaving the editor for it does not close it. Otherwise any exit
    // closes the popup with no reason.
    if (!DropDownProperties().ForwardsKeysToPopup()) ClosePopup(pcrUnknown);
    TcxDropDownEditBase::DoExit();
}

// The focus gone from both the editor and its popup (another window took the activation) closes
// the popup. A popup that does not take the focus may still get the activation from the window
// system: the editor keeps its focused look meanwhile, so that neither that activation nor the
// focus coming back on closing costs it a new calculation and painting.
void TcxCustomDropDownEdit::HandleFocusChange()
{
    m_focusHeldByPopup = PopupHoldsEditorsFocus();
    if (m_focusHeldByPopup) return;
    TcxDropDownEditBase::HandleFocusChange();
    if (!IsPopupOpen() || IsBeingDestroyed()) return;
    // Inside means the editor, any of its children, the popup window or any of the popup's
    // children.
    const auto inside = [this](const QWidget* w) {
        return w && (w == this || isAncestorOf(w) || w == m_popupWindow.get() || m_popupWindow->isAncestorOf(w));
    };
    // A popup that should not take the activation may still get it from the window system.
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* active = QApplication::activeWindow();
    // With a focus widget, the focus is elsewhere when it lies outside those. With none, it is
    // elsewhere when the active window is neither the editor's window nor the popup.
    const bool elsewhere = focus ? !inside(focus) : active != window() && active != m_popupWindow.get();
    if (elsewhere) ClosePopup(pcrUnknown);
}

bool TcxCustomDropDownEdit::PopupHoldsEditorsFocus() const
{
    // The popup holds the editor's focus only if it is open, does not capture the focus, and is
    // the active window. It must then have no focus widget or a focus widget inside itself.
    if (!IsPopupOpen() || m_popupWindow->CaptureFocus() || QApplication::activeWindow() != m_popupWindow.get())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return !focus || m_popupWindow->isAncestorOf(focus);
}

// Only a paste into the editor that has the focus after it opens the list: neither a program's paste
// into an editor without the focus nor one whose change handler moved the focus on does.
void TcxCustomDropDownEdit::PasteFromClipboard()
{
    const QString before = CurrentDisplayText();
    TcxDropDownEditBase::PasteFromClipboard();
    // Nothing opens if the paste left the text unchanged, if ImmediateDropDown is off, or if the
    // popup is already open.
    if (!EditFocused() || CurrentDisplayText() == before || !DropDownProperties().ImmediateDropDown() || IsPopupOpen())
        return;
    ChangeDroppedDown(true);
}

void TcxCustomDropDownEdit::WndProc(TMessage& message)
{
    TcxDropDownEditBase::WndProc(message);
    // Adds 1 to whatever result the base gave while the popup is open.
    if (message.Msg == CM_HINTSHOW && IsPopupOpen()) message.Result += 1;
}

void TcxCustomDropDownEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxDropDownEditBase::HandlePropertiesChange(properties);
    // A popup that is no longer sizeable forgets the size the user gave it.
    if (!DropDownProperties().PopupSizeable()) m_userResizedPopup = false;
    // An open popup is shown again so that it takes the new properties.
    if (IsPopupOpen()) ShowPopupWindow();
}

void TcxCustomDropDownEdit::InitializeViewData(TcxCustomEditViewData& viewData)
{
    TcxDropDownEditBase::InitializeViewData(viewData);
    if (auto* dropDown = dynamic_cast<TcxCustomDropDownEditViewData*>(&viewData)) {
        dropDown->PopupOpen = IsPopupOpen();
        dropDown->HotWithOpenPopup = m_hotWithOpenPopup;
    }
}

// ---- in place -------------------------------------------------------------------------------

TcxCustomDropDownEditData* TcxCustomDropDownEdit::DropDownEditData() const
{
    return dynamic_cast<TcxCustomDropDownEditData*>(EditData());
}

void TcxCustomDropDownEdit::ResetEditData()
{
    TcxDropDownEditBase::ResetEditData();
    if (TcxCustomDropDownEditData* data = DropDownEditData()) {
        // Reset data takes the properties' sizes and forgets any size the user gave.
        data->UserResized = false;
        data->Width = DropDownProperties().PopupWidth();
        data->Height = DropDownProperties().PopupHeight();
    }
}

void TcxCustomDropDownEdit::ActivateInplace(TcxCustomEditData*& editData)
{
    TcxDropDownEditBase::ActivateInplace(editData);
    const TcxCustomDropDownEditData* data = DropDownEditData();
    // The user's size counts only if the edit data recorded one and the popup is still sizeable.
    m_userResizedPopup = data && data->UserResized && DropDownProperties().PopupSizeable();
    if (ShowsLookupListInPopup() && LookupData()) LookupData()->SyncWithEditText();
    // With ImmediatePopup, the popup opens as soon as the editor is activated in place.
    if (DropDownProperties().ImmediatePopup()) ChangeDroppedDown(true);
}

bool TcxCustomDropDownEdit::PassesKeyOnActivation(QChar c) const
{
    const TcxCustomDropDownEditProperties& p = DropDownProperties();
    // Enter always passes on. Other keys pass on unless both ImmediateDropDown and forwarding to
    // the popup are on.
    return c == QChar(VK_RETURN) || !p.ImmediateDropDown() || !p.ForwardsKeysToPopup();
}

void TcxCustomDropDownEdit::ActivateByKeyPress(QChar key, TcxCustomEditData*& editData)
{
    TcxDropDownEditBase::ActivateByKeyPress(key, editData);
    const TcxCustomDropDownEditProperties& p = DropDownProperties();
    // Control characters, no ImmediateDropDown, ImmediatePopup (activation has already opened the
    // popup) and keys that pass on all stop here. Going on thus needs forwarding on, and the
    // character goes to the popup it opens.
    if (key.unicode() < 32 || !p.ImmediateDropDown() || p.ImmediatePopup() || PassesKeyOnActivation(key)) return;
    ChangeDroppedDown(true);
    if (CanDropDown() && PopupFocusedControl() && m_popupWindow) ForwardCharToPopup(key);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState shift, int x, int y, TcxCustomEditData*& editData)
{
    // The flag is set only during the base's activation and restored afterwards, so MouseDown does
    // not open the list meanwhile.
    const QScopedValueRollback<bool> running(m_mouseActivationRunning, true);
    TcxDropDownEditBase::ActivateByMouse(shift, x, y, editData);
}

bool TcxCustomDropDownEdit::ValidateForDeactivation()
{
    // The popup closes first and the user's size goes back into the edit data, before validation.
    // A pending opening is discarded after it.
    ClosePopup(pcrUnknown);
    if (TcxCustomDropDownEditData* data = DropDownEditData()) data->UserResized = m_userResizedPopup;
    const bool valid = TcxDropDownEditBase::ValidateForDeactivation();
    DiscardPendingOpen();
    return valid;
}

// ---- view data ------------------------------------------------------------------------------

TcxCustomEditViewDataClass TcxCustomDropDownEditProperties::TClass::ViewDataClass() const
{
    return TcxCustomDropDownEditViewData::StaticClass();
}

bool TcxCustomDropDownEditViewData::DropDownButtonStaysPressed() const
{
    const auto* p = dynamic_cast<const TcxCustomDropDownEditProperties*>(Properties);
    // Native style keeps the button pressed too, whatever the property says.
    return p && (p->KeepDropDownButtonPressed() || NativeStyle);
}

bool TcxCustomDropDownEditViewData::IsButtonForcedPressed(int index) const
{
    const auto* p = dynamic_cast<const TcxCustomDropDownEditProperties*>(Properties);
    // Only the drop-down button is forced pressed, and only while the popup is open.
    return p && index == p->DropDownButtonIndex() && PopupOpen && DropDownButtonStaysPressed();
}

int TcxCustomDropDownEditViewData::NativeThemeState() const
{
    const auto* p = dynamic_cast<const TcxCustomTextEditProperties*>(Properties);
    // Only the fixed-list editing style gets these states, tested in this order: disabled before
    // open, open before hot.
    if (!p || p->EditingStyle() != TcxEditEditingStyle::esFixedList) return TcxCustomTextEditViewData::NativeThemeState();
    if (!Enabled) return 4;
    if (PopupOpen) return 3;
    if (ContainerState & csfHot) return 2;
    return 1;
}

bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo& viewInfo, int index)
{
    const auto* p = dynamic_cast<const TcxCustomDropDownEditProperties*>(Properties);
    // While the editor is hot with an open popup, the drop-down button cannot be pressed; other
    // buttons follow the base.
    if (p && index == p->DropDownButtonIndex() && HotWithOpenPopup) return false;
    return TcxCustomTextEditViewData::CanPressButton(viewInfo, index);
}


void TcxCustomDropDownEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomDropDownEditProperties;
    TcxDropDownEditBaseProperties::DefineProperties(filer);
    // Each setting is stored under its name, with its getter, its setter and the default given
    // after them.
    TcxStoredSettings<P>(filer, *this)
        .Add("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown, true)
        .Add("ImmediatePopup", &P::ImmediatePopup, &P::SetImmediatePopup, false)
        .Add("PopupAutoSize", &P::PopupAutoSize, &P::SetPopupAutoSize, true)
        .Add("PopupClientEdge", &P::PopupClientEdge, &P::SetPopupClientEdge, false)
        .Add("PopupHeight", &P::PopupHeight, &P::SetPopupHeight, 0)
        .Add("PopupMinHeight", &P::PopupMinHeight, &P::SetPopupMinHeight, 0)
        .Add("PopupMinWidth", &P::PopupMinWidth, &P::SetPopupMinWidth, 0)
        .Add("PopupSizeable", &P::PopupSizeable, &P::SetPopupSizeable, false)
        .Add("PopupSysPanelStyle", &P::PopupSysPanelStyle, &P::SetPopupSysPanelStyle, false)
        .Add("PopupWidth", &P::PopupWidth, &P::SetPopupWidth, 0)
        .Add("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab, false)
        .AddEnum("PopupDirection", &P::PopupDirection, &P::SetPopupDirection, pdVertical, pdVertical)
        .AddEnum("PopupHorzAlignment", &P::PopupHorzAlignment, &P::SetPopupHorzAlignment, pahLeft, pahRight)
        .AddEnum("PopupVertAlignment", &P::PopupVertAlignment, &P::SetPopupVertAlignment, pavBottom, pavBottom)
        .Add("KeepDropDownButtonPressed", &P::KeepDropDownButtonPressed, &P::SetKeepDropDownButtonPressed, false);
    // The glyph is stored as a bitmap and read back through SetButtonGlyph, so the button's kind
    // follows it.
    DefineBitmap(filer, "ButtonGlyph", ButtonGlyphIfAny(), [this](const platform::TBitmap* glyph) { SetButtonGlyph(glyph); });
}

}  // namespace cx
