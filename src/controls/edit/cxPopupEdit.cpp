/*
 * Implements the popup edit, whose drop-down shows a control borrowed from elsewhere in the
 * application, and its two properties classes, which set the popup's default size and its
 * immediate-popup flags. SavePopupControlState records the control's parent, alignment, bounds,
 * visibility and, for a form, its border style in m_saved. ShowPopupWindow then moves the control
 * into the popup window, and ArrangePopupContent sizes it to the client rectangle.
 * PopupWindowClosed, or the destructor while the popup is open, calls RestorePopupControl to put
 * it back and clear m_saved. A non-null m_saved.Control marks a borrowed control, so a save must
 * come before the move and a restore before saving another control.
 */
#include "controls/edit/cxPopupEdit.h"

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Streaming.h"

namespace cx {

using namespace platform;

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomPopupEditProperties::TClass::EditClass() const { return TcxPopupEdit::StaticClass(); }
TcxCustomEditClass TcxPopupEditProperties::TClass::EditClass() const { return TcxPopupEdit::StaticClass(); }

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* owner) : TcxCustomDropDownEditProperties(owner)
{
    SetPopupAutoSize(true);
    SetPopupMinHeight(100);
    SetPopupMinWidth(100);
    SetPopupHeight(200);
    SetPopupWidth(250);
    SetPopupSizeable(true);
}

// Comparing first keeps a repeated assignment of the same control, as from Assign, from signalling
// a change.
void TcxCustomPopupEditProperties::SetPopupControl(TControl* control)
{
    if (control == m_popupControl) return;
    m_popupControl = control;
    SignalChanged();
}

void TcxCustomPopupEditProperties::Assign(const TPersistent* source)
{
    TcxCustomDropDownEditProperties::Assign(source);
    // Any properties source is accepted; only a popup-edit source also copies the popup control,
    // after the base has copied its own settings.
    if (const auto* other = dynamic_cast<const TcxCustomPopupEditProperties*>(source))
        SetPopupControl(other->PopupControl());
}

std::optional<std::int64_t> TcxCustomPopupEditProperties::RedeclaredDefault(std::string_view name) const
{
    // As the constructor sets them.
    static constexpr TcxRedeclaredDefault kDefaults[] = {
        {"PopupHeight", 200}, {"PopupMinHeight", 100}, {"PopupMinWidth", 100}, {"PopupSizeable", 1}, {"PopupWidth", 250}};
    // A name found in the local table wins; any other name falls through to the drop-down
    // properties.
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomDropDownEditProperties::RedeclaredDefault(name);
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner)
{
    SetImmediateDropDown(true);
    SetImmediatePopup(true);
}

std::optional<std::int64_t> TcxPopupEditProperties::RedeclaredDefault(std::string_view name) const
{
    // ImmediateDropDown, though set in the constructor, is not in this table, so its default comes
    // from the base lookup.
    static constexpr TcxRedeclaredDefault kDefaults[] = {{"ImmediatePopup", 1}};
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomPopupEditProperties::RedeclaredDefault(name);
}

// ---- the editor -----------------------------------------------------------------------------

TcxCustomPopupEdit::~TcxCustomPopupEdit()
{
    BeforeDestruction();
    // The control is handed back only while the popup is open; after a close, PopupWindowClosed
    // has already restored it and cleared m_saved.
    if (IsPopupOpen()) RestorePopupControl();
}

std::unique_ptr<TcxCustomEditPopupWindow> TcxCustomPopupEdit::CreatePopupWindow()
{
    return std::make_unique<TcxPopupEditPopupWindow>(this);
}

// Without a popup control there is nothing to show, so the drop-down is refused.
bool TcxCustomPopupEdit::CanDropDown() const { return PopupEditProperties().PopupControl() != nullptr; }

void TcxCustomPopupEdit::InitializePopup()
{
    TControl* control = PopupEditProperties().PopupControl();
    bool circular = control && control == PopupWindow();
    // Walks from this editor up its parent chain. Example: if the editor sits on a panel that is
    // itself the popup control, circular becomes true at that panel, since moving the panel into
    // the popup would make it its own ancestor.
    for (QWidget* w = this; control && w && !circular; w = w->parentWidget()) circular = w == control;
    if (circular) throw EcxEditError(LoadLocalizedString(cxSEditPopupCircularReferencingError).toStdString());
    TcxCustomDropDownEdit::InitializePopup();
}

TControl* TcxCustomPopupEdit::PopupFocusedControl() { return PopupEditProperties().PopupControl(); }

void TcxCustomPopupEdit::ComputePopupSize(TSize& size)
{
    const TControl* control = PopupEditProperties().PopupControl();
    // The popup takes the control's current width and height; with no control the size is empty.
    size = control ? TSize{control->Width(), control->Height()} : TSize{};
}

void TcxCustomPopupEdit::SavePopupControlState()
{
    TControl* control = PopupEditProperties().PopupControl();
    // Cleared first so that no field from an earlier control survives when this one is not a form
    // or has no parent.
    m_saved = {};
    if (!control) return;
    m_saved.Control = control;
    m_saved.Align = control->Align();
    if (auto* form = dynamic_cast<TCustomForm*>(control)) {
        m_saved.IsForm = true;
        m_saved.FormBorderStyle = form->BorderStyle();
        // A form loses its border while it is hosted; the old style is kept for
        // RestorePopupControl.
        form->SetBorderStyle(TFormBorderStyle::bsNone);
    }
    m_saved.Bounds = control->BoundsRect();
    m_saved.Parent = control->parentWidget();
    // HadParent outlives the QPointer being nulled, so a parent destroyed meanwhile can be told
    // apart from a control that never had one.
    m_saved.HadParent = m_saved.Parent != nullptr;
    m_saved.WindowWasControl = m_saved.Parent && dynamic_cast<TControl*>(m_saved.Parent->window());
    m_saved.Visible = control->Visible();
}

namespace {

// A parent inside a window being destroyed (its destruction hides it, which closes the popup) can
// take no child any more. By then the window's own class is gone: only QWidget's destructor runs.
bool ParentBeingDestroyed(const QWidget* parent, bool windowWasControl)
{
    for (const QWidget* w = parent; w; w = w->parentWidget())
        if (const auto* control = dynamic_cast<const TControl*>(w); control && control->Destroying()) return true;
    // Callers pass a non-null parent. A window that cast to TControl at save time but no longer
    // does is taken as being torn down.
    return windowWasControl && !dynamic_cast<const TControl*>(parent->window());
}

}  // namespace

// The control goes back to a parent that still exists; when that parent was destroyed meanwhile,
// or is being destroyed, the control stays hidden in the popup window and goes with it.
void TcxCustomPopupEdit::RestorePopupControl()
{
    TControl* control = m_saved.Control;
    if (!control) return;
    // Hidden first so that parent, alignment and bounds change while it is invisible; the saved
    // visibility is applied last.
    control->SetVisible(false);
    const bool parentGone = m_saved.HadParent &&
                            (!m_saved.Parent || ParentBeingDestroyed(m_saved.Parent, m_saved.WindowWasControl));
    if (!parentGone)
        control->SetParent(m_saved.Parent);
    else
        m_saved.Visible = false;
    control->SetAlign(m_saved.Align);
    control->SetBoundsRect(m_saved.Bounds);
    if (auto* form = dynamic_cast<TCustomForm*>(control); form && m_saved.IsForm)
        form->SetBorderStyle(m_saved.FormBorderStyle);
    control->SetVisible(m_saved.Visible);
    // With Control cleared, a second call returns at once and the next show saves afresh.
    m_saved = {};
}

void TcxCustomPopupEdit::ShowPopupWindow()
{
    // Shown again while open (a setting changed): a control replaced meanwhile goes back to its
    // place, and the one still shown keeps the place it came from.
    TControl* shown = PopupEditProperties().PopupControl();
    if (m_saved.Control && m_saved.Control != shown) RestorePopupControl();
    if (!m_saved.Control) SavePopupControlState();
    if (TControl* control = shown) {
        control->SetAlign(TAlign::alNone);  // the popup places it in its client rectangle
        control->SetParent(PopupWindow());
        control->SetVisible(true);
    }
    TcxCustomDropDownEdit::ShowPopupWindow();
}

void TcxCustomPopupEdit::ArrangePopupContent(const TRect& clientRect)
{
    // Only a control still parented to the popup window is sized; one moved elsewhere since
    // showing is left alone.
    if (TControl* control = PopupEditProperties().PopupControl(); control && control->parentWidget() == PopupWindow())
        control->SetBoundsRect(clientRect);
}

void TcxCustomPopupEdit::PopupWindowClosed()
{
    RestorePopupControl();
    TcxCustomDropDownEdit::PopupWindowClosed();
}

void TcxCustomPopupEdit::ClosePopupWithReason(TObject*, TcxPopupCloseReason reason)
{
    if (!IsPopupOpen()) return;
    KeepCloseReason(reason);
    // The close is posted rather than done at once, because the caller may be a control inside the
    // popup window itself.
    PopupWindow()->PostDeferredClose();
}

}  // namespace cx
