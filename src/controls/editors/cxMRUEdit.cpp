/*
 * Implements the MRU edit. The properties keep the recency list in the lookup items, add a second
 * button as the ellipsis, and cut the list to MaxItemCount. The editor feeds accepted texts into
 * AddLookupItem from Enter, from a popup closed with accept and from the assigned display value,
 * and routes clicks on button 1 to OnEllipsisClick. The constructor, SetShowEllipsis and Assign
 * batch their changes under LockChanges, and a scope guard unlocks even when a step throws.
 */
#include "controls/editors/cxMRUEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxTextEdit_Lookup.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

namespace {

// Button 0 is the drop-down arrow; button 1 is the ellipsis.
constexpr int kEllipsisButton = 1;

// Letter case is ignored, so "Foo" and "foo" count as the same recent item.
int IndexOfText(const QStringList& items, const QString& text)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomMRUEditProperties::TClass::EditClass() const { return TcxMRUEdit::StaticClass(); }
TcxCustomEditClass TcxMRUEditProperties::TClass::EditClass() const { return TcxMRUEdit::StaticClass(); }

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(platform::TPersistent* owner)
    : TcxCustomComboBoxProperties(owner)
{
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    while (Buttons().Count() < 2) Buttons().AddButton();
    ChangeGlyphButton(kEllipsisButton);
    TcxEditButton* ellipsis = Buttons().ButtonAt(kEllipsisButton);
    ellipsis->SetKind(bkEllipsis);
    ellipsis->SetDefault(true);
    ellipsis->SetVisible(true);
    SetDropDownListStyle(lsEditList);
}

void TcxCustomMRUEditProperties::SetMaxItemCount(int value)
{
    // A negative count is clamped to 0, which means no limit. The list is trimmed at once, so it
    // never stays longer than a new, smaller maximum.
    value = std::max(value, 0);
    if (m_maxItemCount == value) return;
    m_maxItemCount = value;
    TrimMRUItems();
    SignalChanged();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool value)
{
    if (m_showEllipsis == value) return;
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    m_showEllipsis = value;
    Buttons().ButtonAt(kEllipsisButton)->SetVisible(value);
    // The glyph goes to the ellipsis while it is shown and back to button 0 while it is hidden.
    ChangeGlyphButton(value ? kEllipsisButton : 0);
    SignalChanged();
}

void TcxCustomMRUEditProperties::FixGlyphButtonKind()
{
    // Each button shows what it is, the arrow or the ellipsis, unless it carries a glyph.
    for (int i = 0; i < std::min(2, Buttons().Count()); ++i) {
        TcxEditButton* button = Buttons().ButtonAt(i);
        // Only the glyph button's glyph is consulted; the other button always takes its own kind.
        const platform::TBitmap* glyph = i == GlyphButtonIndex() ? button->GlyphIfAny() : nullptr;
        button->SetKind(glyph && !glyph->Empty() ? bkGlyph : i == kEllipsisButton ? bkEllipsis : bkDown);
    }
}

void TcxCustomMRUEditProperties::TrimMRUItems()
{
    // A maximum of 0 means no limit, so nothing is trimmed.
    if (m_maxItemCount == 0) return;
    while (LookupItems().size() > m_maxItemCount) {
        // Announced while the item is still in the list; the handler cannot keep it.
        if (OnDeleteLookupItem) OnDeleteLookupItem(this, int(LookupItems().size()) - 1);
        // The list is read again after the handler, and the loop stops if the list is already
        // short enough.
        QStringList items = LookupItems();
        if (items.size() <= m_maxItemCount) break;
        items.removeLast();
        SetLookupItems(items);
    }
}

void TcxCustomMRUEditProperties::NotifyNewLookupText(const QString& text)
{
    if (OnNewLookupDisplayText) OnNewLookupDisplayText(this, text);
}

void TcxCustomMRUEditProperties::AddLookupItem(const QString& text, bool notify)
{
    if (text.isEmpty()) return;
    QStringList items = LookupItems();
    const int index = IndexOfText(items, text);
    // The text is already at the top, so nothing is set and no change is signalled.
    if (index == 0) return;
    if (index > 0) {
        items.move(index, 0);  // the stored text keeps its letter case
        SetLookupItems(items);
        return;
    }
    // Only new texts are announced, and before they are inserted, so the handler sees the list
    // without them.
    if (notify) NotifyNewLookupText(text);
    items.prepend(text);
    SetLookupItems(items);
    // The trim drops items from the end, so the new text at index 0 stays whenever MaxItemCount is
    // at least 1.
    TrimMRUItems();
}

void TcxCustomMRUEditProperties::Assign(const platform::TPersistent* source)
{
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomComboBoxProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomMRUEditProperties*>(source);
    if (!other) return;
    // The setters are used rather than plain copies, so the trim and the ellipsis button's
    // visibility follow the copied values.
    SetMaxItemCount(other->m_maxItemCount);
    SetShowEllipsis(other->m_showEllipsis);
    OnEllipsisClick = other->OnEllipsisClick;
    OnDeleteLookupItem = other->OnDeleteLookupItem;
}

void TcxCustomMRUEditProperties::CopyExtraStateTo(TcxCustomEditProperties& other) const
{
    // Only the recency list is copied, and only to MRU properties; other kinds of properties get
    // nothing.
    if (auto* mru = dynamic_cast<TcxCustomMRUEditProperties*>(&other)) mru->SetLookupItems(LookupItems());
}

// ---- edit -----------------------------------------------------------------------------------

void TcxCustomMRUEdit::AddItem(const QString& text)
{
    if (text.isEmpty()) return;
    MRUProperties().AddLookupItem(text);
}

void TcxCustomMRUEdit::HandleKeyDown(std::uint16_t& key, platform::TShiftState shift)
{
    // Alt+Enter never records a text.
    if (key == platform::VK_RETURN && !(shift & platform::ssAlt)) {
        // Enter over a highlighted row takes the row; a text typed since entering and validated
        // on Enter is recorded as the validation takes it, or not at all when refused; otherwise
        // the text shown is recorded.
        const bool rowChosen = IsPopupOpen() && LookupData() && LookupData()->ListItemIndex() != -1;
        const bool validates = !IsPopupOpen() && AwaitsValidation() && EffectiveProperties().ValidateOnEnter();
        // Example: with the popup closed and no pending validation, the text shown goes to the top
        // before the base class handles Enter.
        if (!rowChosen && !validates) AddItem(Text());
    }
    // The key always reaches the base class, whether a text was recorded or not.
    TcxCustomComboBox::HandleKeyDown(key, shift);
}

void TcxCustomMRUEdit::ClosePopup(TcxPopupCloseReason reason)
{
    TcxCustomComboBox::ClosePopup(reason);
    // The text is recorded after the base class has closed the popup, so Text() reads what the
    // close left in the editor.
    if (reason == pcrAccept) AddItem(Text());
}

void TcxCustomMRUEdit::HandleButtonClick(int buttonIndex)
{
    // Clicks on the other button do nothing here.
    if (buttonIndex != kEllipsisButton) return;
    // The own handler first, then the repository item's.
    auto* own = dynamic_cast<TcxCustomMRUEditProperties*>(&Properties());
    if (own && own->OnEllipsisClick) own->OnEllipsisClick(this);
    TcxCustomMRUEditProperties& inForce = MRUProperties();
    // The RepositoryItem check limits this second call to the case where the properties in force
    // may not be the editor's own.
    if (RepositoryItem() && inForce.OnEllipsisClick) inForce.OnEllipsisClick(this);
}

void TcxCustomMRUEdit::AssignDisplayValue(const Variant& value)
{
    // What the validation left, not what was typed: that is the text taken.
    AddItem(value.IsNull() ? QString() : value.ToString());
    TcxCustomComboBox::AssignDisplayValue(value);
}

platform::TUnitInitialization cxMRUEditUnit()
{
    // Registers the properties under the repository item name with no filter helper; the second
    // lambda undoes the registration.
    return {"cxMRUEdit",
            [] { RegisterEditorUnit(TcxMRUEditProperties::StaticClass(), scxSEditRepositoryMRUItem, nullptr); },
            [] { UnregisterEditorUnit(TcxMRUEditProperties::StaticClass(), nullptr); }};
}


void TcxCustomMRUEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomMRUEditProperties;
    TcxCustomComboBoxProperties::DefineProperties(filer);
    // The defaults 0 and true match the field initializers.
    TcxStoredSettings<P>(filer, *this)
        .Add("MaxItemCount", &P::MaxItemCount, &P::SetMaxItemCount, 0)
        .Add("ShowEllipsis", &P::ShowEllipsis, &P::SetShowEllipsis, true);
}

}  // namespace cx
