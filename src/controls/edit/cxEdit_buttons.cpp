// Edit buttons and their collection.
#include "controls/edit/cxEdit_Buttons.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/core/cxControls.h"

#include <QScopeGuard>

namespace cx {

using platform::TPersistent;

// ---- buttons --------------------------------------------------------------------------------

TcxEditButton::TcxEditButton(platform::TCollection* collection) : TcxInterfacedCollectionItem(collection) {}

// Clears the glyph's change handler before the bitmap is destroyed along with the button, so
// nothing reaches Changed on a button that is going away.
TcxEditButton::~TcxEditButton()
{
    if (m_glyph) m_glyph->OnChange = nullptr;
}

// The setter shared by most settings here. An equal value sends no notification. Any other value
// is stored and then reported through Changed(false).
template <class T>
void TcxEditButton::WriteSetting(T& field, const T& value)
{
    if (field == value) return;
    field = value;
    Changed(false);
}

// The visible caption is the caption passed through RemoveAccelChars. It is recomputed here, on
// every real change, so that readers never have to derive it.
void TcxEditButton::SetCaption(const QString& value)
{
    if (value == m_caption) return;
    m_caption = value;
    m_visibleCaption = RemoveAccelChars(value, false);
    Changed(false);
}

void TcxEditButton::SetContentAlignment(TAlignment value) { WriteSetting(m_contentAlignment, value); }
void TcxEditButton::SetEnabled(bool value) { WriteSetting(m_enabled, value); }
void TcxEditButton::SetHint(const QString& value) { WriteSetting(m_hint, value); }
void TcxEditButton::SetKind(TcxEditButtonKind value) { WriteSetting(m_kind, value); }
void TcxEditButton::SetLeftAlignment(bool value) { WriteSetting(m_leftAlignment, value); }
void TcxEditButton::SetStretchable(bool value) { WriteSetting(m_stretchable, value); }
void TcxEditButton::SetTag(int value) { WriteSetting(m_tag, value); }
void TcxEditButton::SetVisible(bool value) { WriteSetting(m_visible, value); }
void TcxEditButton::SetTextColor(platform::TColor value) { WriteSetting(m_textColor, value); }

// A negative width is no width: it is refused.
void TcxEditButton::SetWidth(int value)
{
    if (value < 0) return;
    WriteSetting(m_width, value);
}

// Keeps at most one default button in the collection. Setting it clears every other button first,
// inside one BeginUpdate/EndUpdate pair that the scope guard ends even if a handler throws.
void TcxEditButton::SetDefault(bool value)
{
    if (value == m_default) return;
    platform::TCollection* buttons = Collection();
    // Clearing the flag, or a button outside any collection, touches no other button.
    if (!value || !buttons) {
        m_default = value;
        return Changed(false);
    }
    buttons->BeginUpdate();
    const auto done = qScopeGuard([buttons] { buttons->EndUpdate(); });
    // This button is not the default yet: clearing it too changes nothing.
    for (int i = 0; i < buttons->Count(); ++i)
        if (auto* button = dynamic_cast<TcxEditButton*>(buttons->Items(i))) button->SetDefault(false);
    m_default = true;
    // Changed(true) follows the change of the whole collection, where the setters report only
    // their own item with Changed(false).
    Changed(true);
}

// The bitmap is made on first access, so reading Glyph() on a button without one creates an empty
// bitmap. Its change handler reports every later edit of the bitmap as a change of the button.
platform::TBitmap& TcxEditButton::Glyph()
{
    if (!m_glyph) {
        m_glyph = std::make_unique<platform::TBitmap>();
        m_glyph->OnChange = [this](platform::TObject*) { Changed(false); };
    }
    return *m_glyph;
}

// A null value removes the glyph, and it notifies only when there was one to remove. Any other
// bitmap is copied into the button's own bitmap, which is made on demand.
void TcxEditButton::SetGlyph(const platform::TBitmap* value)
{
    if (!value) {
        if (!m_glyph) return;
        m_glyph.reset();
        return Changed(false);
    }
    Glyph().Assign(value);
}

// Sources of any other type go to the base class. The collection update merges the many
// notifications into one.
void TcxEditButton::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxEditButton*>(source);
    if (!other) return TcxInterfacedCollectionItem::Assign(source);
    platform::TCollection* buttons = Collection();
    if (buttons) buttons->BeginUpdate();
    const auto done = qScopeGuard([buttons] {
        if (buttons) buttons->EndUpdate();
    });
    // Most fields are copied directly, bypassing their setters. Default and Glyph go through their
    // setters instead: the first keeps the single default in the collection, the second copies
    // into a bitmap the button owns.
    m_caption = other->m_caption;
    m_visibleCaption = other->m_visibleCaption;
    m_contentAlignment = other->m_contentAlignment;
    SetDefault(other->m_default);
    m_enabled = other->m_enabled;
    SetGlyph(other->m_glyph.get());
    m_kind = other->m_kind;
    m_leftAlignment = other->m_leftAlignment;
    m_stretchable = other->m_stretchable;
    m_tag = other->m_tag;
    m_textColor = other->m_textColor;
    m_visible = other->m_visible;
    m_width = other->m_width;
    m_hint = other->m_hint;
    Changed(false);
}

TcxEditButtons::TcxEditButtons(TPersistent* owner, const platform::TCollectionItem::TClass* itemClass)
    : platform::TCollection(itemClass, owner)
{
}

int TcxEditButtons::VisibleCount() const
{
    // Hidden buttons are skipped; the header's button view infos are made only for the visible
    // ones.
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (ButtonAt(i)->Visible()) ++count;
    return count;
}

// The first button with Default set, or nullptr. SetDefault keeps there from being more than one.
TcxEditButton* TcxEditButtons::DefaultButton() const
{
    for (int i = 0; i < Count(); ++i)
        if (ButtonAt(i)->Default()) return ButtonAt(i);
    return nullptr;
}


void TcxEditButton::DefineProperties(platform::TFiler& filer)
{
    using B = TcxEditButton;
    // Each setting is streamed through its getter and setter and with its default value, so
    // loading runs the same checks as code does (for example, a negative Width is refused).
    TcxStoredSettings<B>(filer, *this)
        .Add("Caption", &B::Caption, &B::SetCaption, QString())
        .AddEnum("ContentAlignment", &B::ContentAlignment, &B::SetContentAlignment, platform::taCenter, platform::taCenter)
        .Add("Default", &B::Default, &B::SetDefault, false)
        .Add("Enabled", &B::Enabled, &B::SetEnabled, true)
        .Add("Hint", &B::Hint, &B::SetHint, QString())
        .AddEnum("Kind", &B::Kind, &B::SetKind, bkDown, bkText)
        .Add("LeftAlignment", &B::LeftAlignment, &B::SetLeftAlignment, false)
        .Add("Stretchable", &B::Stretchable, &B::SetStretchable, true)
        .Add("Tag", &B::Tag, &B::SetTag, 0)
        .Add("Visible", &B::Visible, &B::SetVisible, true)
        .Add("Width", &B::Width, &B::SetWidth, 0);
    // GlyphIfAny is used so that writing a button without a glyph does not create one, as Glyph()
    // would.
    DefineBitmap(filer, "Glyph", GlyphIfAny(), [this](const platform::TBitmap* glyph) { SetGlyph(glyph); });
}

}  // namespace cx
