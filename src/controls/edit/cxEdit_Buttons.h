// The buttons every properties object owns: kind, caption or glyph, place and width. A change of
// a button is a change of its collection, which the properties pass on as a change of their own.
#pragma once

#include "controls/core/cxClasses.h"

#include "platform/Classes.h"
#include "platform/Graphics.h"

#include <QString>

#include <memory>

namespace cx {

using platform::TAlignment;

// ---- buttons --------------------------------------------------------------------------------

enum TcxEditButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };

class TcxEditButton : public TcxInterfacedCollectionItem {
    PLATFORM_CLASS(TcxEditButton, TcxInterfacedCollectionItem)
public:
    explicit TcxEditButton(platform::TCollection* collection = nullptr);
    ~TcxEditButton() override;

    const QString& Caption() const { return m_caption; }
    // Also sets the visible caption: the caption without its accelerator marks.
    void SetCaption(const QString& value);
    const QString& VisibleCaption() const { return m_visibleCaption; }
    TAlignment ContentAlignment() const { return m_contentAlignment; }
    void SetContentAlignment(TAlignment value);
    bool Default() const { return m_default; }
    // Setting it clears it on every other button of the collection.
    void SetDefault(bool value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Made on first read; its changes are changes of the button.
    platform::TBitmap& Glyph();
    const platform::TBitmap* GlyphIfAny() const { return m_glyph.get(); }
    // nullptr frees the glyph.
    void SetGlyph(const platform::TBitmap* value);
    const QString& Hint() const { return m_hint; }
    void SetHint(const QString& value);
    TcxEditButtonKind Kind() const { return m_kind; }
    void SetKind(TcxEditButtonKind value);
    bool LeftAlignment() const { return m_leftAlignment; }
    void SetLeftAlignment(bool value);
    bool Stretchable() const { return m_stretchable; }
    void SetStretchable(bool value);
    int Tag() const { return m_tag; }
    void SetTag(int value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    // 0 is the default width.
    int Width() const { return m_width; }
    void SetWidth(int value);
    platform::TColor TextColor() const { return m_textColor; }
    void SetTextColor(platform::TColor value);

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    template <class T>
    void WriteSetting(T& field, const T& value);

    QString m_caption;
    QString m_visibleCaption;
    QString m_hint;
    std::unique_ptr<platform::TBitmap> m_glyph;
    platform::TColor m_textColor = platform::clBtnText;
    int m_tag = 0;
    int m_width = 0;
    TAlignment m_contentAlignment = platform::taCenter;
    TcxEditButtonKind m_kind = bkDown;
    bool m_default = false;
    bool m_enabled = true;
    bool m_leftAlignment = false;
    bool m_stretchable = true;
    bool m_visible = true;
};

// The buttons of a properties object; OnChange reports a change of any of them.
class TcxEditButtons : public platform::TCollection {
public:
    // Create(properties).
    using TClass = platform::TClassWithCreate<platform::TCollection::TClass,
                                              std::unique_ptr<TcxEditButtons>(platform::TPersistent*)>;
    PLATFORM_CLASS(TcxEditButtons, platform::TCollection)

public:
    explicit TcxEditButtons(platform::TPersistent* owner,
                            const platform::TCollectionItem::TClass* itemClass = TcxEditButton::StaticClass());

    TcxEditButton* AddButton() { return static_cast<TcxEditButton*>(Add()); }
    TcxEditButton* ButtonAt(int index) const { return static_cast<TcxEditButton*>(Items(index)); }
    int VisibleCount() const;
    // The default button, nullptr when none is.
    TcxEditButton* DefaultButton() const;
};

using TcxEditButtonsClass = const TcxEditButtons::TClass*;

}  // namespace cx
