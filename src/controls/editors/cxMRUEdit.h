// The MRU edit: a combo box whose list keeps the most recently used texts. A text the user
// accepts (Enter, leaving the editor, a row chosen in the list) moves to the top of the list, or is
// put there; the list is cut to MaxItemCount, the oldest first. A second button, an ellipsis beside
// the drop-down button, fires an event of its own. Searching the list looks for a whole item.
#pragma once

#include "controls/edit/cxComboBox.h"

#include "platform/UnitInit.h"

#include <functional>

namespace cx {

class TcxCustomMRUEditProperties;

// An item is about to be dropped because the list is longer than MaxItemCount.
using TcxMRUEditDeleteLookupItemEvent = std::function<void(TcxCustomMRUEditProperties* properties, int itemIndex)>;

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
public:
    class TClass : public TcxCustomComboBoxProperties::TClass {
    public:
        using TcxCustomComboBoxProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)

public:
    explicit TcxCustomMRUEditProperties(platform::TPersistent* owner);

    // 0 keeps every item; a negative value is 0.
    int MaxItemCount() const { return m_maxItemCount; }
    void SetMaxItemCount(int value);
    // The ellipsis button (button 1) is shown; it then carries the ButtonGlyph, otherwise the
    // drop-down button does.
    bool ShowEllipsis() const { return m_showEllipsis; }
    void SetShowEllipsis(bool value);

    // Puts a text at the top: a known one (letter case ignored) moves there keeping its case, a new
    // one is inserted (announced first by NotifyNewLookupText when `notify`) and the list trimmed.
    // An empty text changes nothing.
    virtual void AddLookupItem(const QString& text, bool notify = false);
    // Fires OnNewLookupDisplayText with these properties as the sender.
    virtual void NotifyNewLookupText(const QString& text);
    // Drops the last items while there are more than MaxItemCount, each announced before it goes.
    void TrimMRUItems();

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    // The recency list travels to another MRU edit's properties.
    void CopyExtraStateTo(TcxCustomEditProperties& other) const override;

    // The ellipsis button was clicked; the sender is the editor.
    platform::TNotifyEvent OnEllipsisClick;
    TcxMRUEditDeleteLookupItemEvent OnDeleteLookupItem;

protected:
    // Button 0 shows the arrow and button 1 the ellipsis, the glyph button its glyph when it has one.
    void FixGlyphButtonKind() override;

private:
    int m_maxItemCount = 0;
    bool m_showEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
public:
    class TClass : public TcxCustomMRUEditProperties::TClass {
    public:
        using TcxCustomMRUEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
    using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
    PLATFORM_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomMRUEditProperties::StaticClass();
    }
    TcxCustomMRUEditProperties& MRUProperties() const
    {
        return static_cast<TcxCustomMRUEditProperties&>(EffectiveProperties());
    }

    // Records a text used in this editor (the list's top).
    virtual void AddItem(const QString& text);

    bool ExactLookupSearch() const override { return true; }
    void ClosePopup(TcxPopupCloseReason reason) override;

protected:
    using TcxCustomComboBox::TcxCustomComboBox;

    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    // Only the ellipsis button has a click of its own: the drop-down button opens the list.
    void HandleButtonClick(int buttonIndex) override;
    void AssignDisplayValue(const Variant& value) override;
};

class TcxMRUEdit : public TcxCustomMRUEdit {
    PLATFORM_CLASS(TcxMRUEdit, TcxCustomMRUEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxMRUEditProperties::StaticClass(); }
    TcxMRUEditProperties& Properties() const
    {
        return static_cast<TcxMRUEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomMRUEdit::TcxCustomMRUEdit;
};

platform::TUnitInitialization cxMRUEditUnit();

}  // namespace cx
