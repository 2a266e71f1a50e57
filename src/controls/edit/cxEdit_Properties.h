// The settings half of every editor: a properties object holds how an editor behaves and looks
// independently of one control (alignment, buttons, keys, read-only state, value range,
// validation and posting switches, the editor events), converts edit values to display values
// and tells its owner (an edit or a repository item) when anything changed.
//
// Change batching: every setter compares, stores and calls SignalChanged. Between LockChanges
// and UnlockChanges(true) a change is only marked pending, and the final unlock propagates it
// once; UnlockChanges(false) drops what the batch marked. While changes are suppressed
// (SetChangedSuppressed) a change is marked pending too, and it stays pending, across later
// batches, until it is propagated.
//
// The classes of an editor family (its control, view data, view info, style, buttons and
// assigned-values classes) are class operations of the properties class's descriptor, so that a
// host painting many cells asks a properties class without making an editor.
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/core/dxCore.h"
#include "controls/edit/cxEdit_Buttons.h"
#include "controls/edit/cxEdit_Styles.h"
#include "controls/edit/cxEdit_ViewInfo.h"

#include "platform/Classes.h"
#include "platform/Keys.h"
#include "platform/Variants.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace cx {

using platform::TAlignment;
using platform::Variant;

class TcxCustomEdit;
class TcxCustomEditProperties;

// A class reference to an editor class (TcxCustomEdit or a descendant).
using TcxCustomEditClass = const platform::TComponent::TClass*;

// ---- errors ---------------------------------------------------------------------------------

class EcxEditError : public EdxException {
public:
    using EdxException::EdxException;
};

// Validation failed with an error text.
class EcxEditValidationError : public EcxEditError {
public:
    using EcxEditError::EcxEditError;
};

// ---- edit values ----------------------------------------------------------------------------

// Both numbers (of any numeric kind) or both of the same kind, and equal by the data layer's
// exact match (a Boolean never equals a number).
bool EditValuesEqual(const Variant& a, const Variant& b);
// The same kind and equal by the exact match.
bool VarSameTypeAndEqual(const Variant& a, const Variant& b);

// ---- alignment ------------------------------------------------------------------------------

// Horizontal and vertical alignment of an editor's content. Horz reads the owner's default until
// it is assigned (the properties' default comes from the data they are bound to).
class TcxEditAlignment : public platform::TPersistent {
    PLATFORM_CLASS(TcxEditAlignment, platform::TPersistent)
public:
    explicit TcxEditAlignment(platform::TPersistent* owner = nullptr) : m_owner(owner) {}

    TAlignment Horz() const;
    void SetHorz(TAlignment value);  // marks it assigned
    bool IsHorzAssigned() const { return m_horzAssigned; }
    TcxEditVertAlignment Vert() const { return m_vert; }
    void SetVert(TcxEditVertAlignment value);
    // Horz goes back to the default.
    void Reset();
    bool StoresHorz() const { return m_horzAssigned; }
    bool StoresVert() const { return m_vert != taTopJustify; }

    void Assign(const platform::TPersistent* source) override;
    platform::TPersistent* GetOwner() const override { return m_owner; }
    void DefineProperties(platform::TFiler& filer) override;

    // The Horz read while it is not assigned (taLeftJustify without one).
    std::function<TAlignment()> DefaultHorz;
    platform::TNotifyEvent OnChanged;

private:
    void Changed();
    platform::TPersistent* m_owner;
    TAlignment m_horz = platform::taLeftJustify;
    bool m_horzAssigned = false;
    TcxEditVertAlignment m_vert = taTopJustify;
};

// ---- assigned values ------------------------------------------------------------------------

// Which of MaxValue, MinValue and ReadOnly were set explicitly on the properties: an assigned
// value wins over the default-values provider, so an assigned zero or false survives.
class TcxCustomEditPropertiesValues : public platform::TPersistent {
public:
    // Create(properties).
    using TClass = platform::TClassWithCreate<platform::TPersistent::TClass,
                                              std::unique_ptr<TcxCustomEditPropertiesValues>(TcxCustomEditProperties*)>;
    PLATFORM_CLASS(TcxCustomEditPropertiesValues, platform::TPersistent)

public:
    explicit TcxCustomEditPropertiesValues(TcxCustomEditProperties* owner) : m_owner(owner) {}

    TcxCustomEditProperties* Properties() const { return m_owner; }
    bool MaxValue() const { return m_maxValue; }
    void SetMaxValue(bool value);
    bool MinValue() const { return m_minValue; }
    void SetMinValue(bool value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    // A flag is stored only where the value it marks would not be: set, the value 0, and the
    // properties class publishing the value range.
    bool StoresMaxValue() const;
    bool StoresMinValue() const;

    void Assign(const platform::TPersistent* source) override;
    platform::TPersistent* GetOwner() const override;
    void DefineProperties(platform::TFiler& filer) override;

    virtual void ClearAssignedValues();

private:
    void SetFlag(bool& flag, bool value);
    TcxCustomEditProperties* m_owner;
    bool m_maxValue = false;
    bool m_minValue = false;
    bool m_readOnly = false;
};

using TcxCustomEditPropertiesValuesClass = const TcxCustomEditPropertiesValues::TClass*;

// ---- default values from bound data ---------------------------------------------------------

// Large-object kinds a provider reports.
enum TcxBlobKind { bkNone = 0, bkBlob = 1, bkGraphic = 2, bkMemo = 3, bkOle = 4 };

// Defaults an editor takes from the data it is bound to (alignment, formats, mask, length,
// range, read-only and required state). {AE727882-6FDF-4E3A-AB35-E58AB28EFE7B}
class IcxEditDefaultValuesProvider {
public:
    virtual ~IcxEditDefaultValuesProvider() = default;
    virtual bool CanBeginEditing() const = 0;
    // Every properties object that uses this provider lets it go.
    virtual void DetachFromAllProperties() = 0;
    virtual TAlignment DefaultAlignment() const = 0;
    virtual TcxBlobKind DefaultBlobKind() const = 0;
    virtual bool CanModifyData() const = 0;
    virtual QString DefaultDisplayFormat() const = 0;
    virtual QString DefaultEditFormat() const = 0;
    virtual QString DefaultEditMask() const = 0;
    virtual bool IsFloatValue() const = 0;
    virtual int DefaultMaxLength() const = 0;
    virtual double DefaultMaxValue() const = 0;
    virtual double DefaultMinValue() const = 0;
    virtual int DefaultPrecision() const = 0;
    virtual bool DefaultReadOnly() const = 0;
    virtual bool IsValueRequired() const = 0;
    virtual platform::TObject* ProviderInstance() = 0;
    virtual bool IsDataLinked() const = 0;
    virtual bool IsBlobValue() const = 0;
    virtual bool IsCurrencyValue() const = 0;
    virtual bool HasActiveData() const = 0;
    virtual bool HasDisplayFormat(bool currencyCounts) const = 0;
    virtual bool HasImplicitDisplayFormat() const = 0;
    virtual bool HasSetTextHandler() const = 0;
    virtual bool AcceptsChar(QChar c) const = 0;
};

// The provider of an editor without data: the neutral answers. Destroying it detaches it from
// every properties object first.
class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
    PLATFORM_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
    explicit TcxCustomEditDefaultValuesProvider(platform::TPersistent* owner = nullptr)
        : TcxInterfacedPersistent(owner) {}
    ~TcxCustomEditDefaultValuesProvider() override;

    bool CanBeginEditing() const override { return true; }
    void DetachFromAllProperties() override;
    TAlignment DefaultAlignment() const override { return platform::taLeftJustify; }
    TcxBlobKind DefaultBlobKind() const override { return bkMemo; }
    bool CanModifyData() const override { return true; }
    QString DefaultDisplayFormat() const override { return {}; }
    QString DefaultEditFormat() const override { return {}; }
    QString DefaultEditMask() const override { return {}; }
    bool IsFloatValue() const override { return false; }
    int DefaultMaxLength() const override { return 0; }
    double DefaultMaxValue() const override { return 0.0; }
    double DefaultMinValue() const override { return 0.0; }
    int DefaultPrecision() const override { return 15; }
    bool DefaultReadOnly() const override { return false; }
    bool IsValueRequired() const override { return false; }
    platform::TObject* ProviderInstance() override { return this; }
    bool IsDataLinked() const override { return false; }
    bool IsBlobValue() const override { return false; }
    bool IsCurrencyValue() const override { return false; }
    bool HasActiveData() const override { return true; }
    bool HasDisplayFormat(bool) const override { return false; }
    bool HasImplicitDisplayFormat() const override { return false; }
    bool HasSetTextHandler() const override { return false; }
    bool AcceptsChar(QChar) const override { return true; }
};

using TcxCustomEditDefaultValuesProviderClass = const TcxCustomEditDefaultValuesProvider::TClass*;

// ---- properties -----------------------------------------------------------------------------

// How buttons and text share the editor.
enum TcxEditButtonsViewStyle { bvsNormal = 0, bvsButtonsOnly = 1, bvsButtonsAutoWidth = 2 };

using TcxEditButtonClickEvent = std::function<void(platform::TObject* sender, int buttonIndex)>;
using TcxEditClosePopupEvent = std::function<void(platform::TObject* sender, int reason)>;
using TcxEditValidateEvent =
    std::function<void(platform::TObject* sender, Variant& displayValue, QString& errorText, bool& error)>;

// Ctrl+Enter clicks the default button.
constexpr platform::TShortCut kDefaultClickKey = platform::scCtrl | platform::VK_RETURN;

class TcxCustomEditProperties : public TcxInterfacedPersistent {
public:
    // The class operations of an editor family. A descendant family declares its own descriptor
    // type deriving from its parent's and overrides what it changes.
    class TClass : public TcxInterfacedPersistent::TClass {
    public:
        using TcxInterfacedPersistent::TClass::TClass;
        virtual TcxCustomEditClass EditClass() const;
        virtual TcxCustomEditViewDataClass ViewDataClass() const;
        virtual TcxCustomEditViewInfoClass ViewInfoClass() const;
        virtual TcxContainerStyleClass StyleClass() const;
        virtual TcxEditButtonsClass ButtonsClass() const;
        virtual TcxCustomEditPropertiesValuesClass AssignedValuesClass() const;
        // A properties object of this class; the owner is an edit, a repository item or nullptr.
        std::unique_ptr<TcxCustomEditProperties> CreateProperties(platform::TPersistent* owner) const;
    };
    PLATFORM_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)

public:
    explicit TcxCustomEditProperties(platform::TPersistent* owner);
    ~TcxCustomEditProperties() override;
    TcxCustomEditProperties(const TcxCustomEditProperties&) = delete;
    TcxCustomEditProperties& operator=(const TcxCustomEditProperties&) = delete;

    // ---- change batching
    void LockChanges();
    // Unlocking to zero propagates a pending change once when `run`; otherwise the batch's
    // changes are dropped.
    void UnlockChanges(bool run = true);
    void SignalChanged();
    bool IsChangeLocked() const { return m_changesSuppressed || m_lockCount > 0; }
    bool IsChangePending() const { return m_changePending; }
    int LockCount() const { return int(m_lockCount); }
    void SetChangedSuppressed(bool value) { m_changesSuppressed = value; }
    bool IsPropagatingChange() const { return m_propagationDepth > 0; }
    // The owner's reaction to a change (its edit or repository item). Never copied by Assign.
    void SetOwnerChangedHandler(platform::TNotifyEvent handler) { m_ownerChanged = std::move(handler); }
    bool HasOwnerChangedHandler() const { return bool(m_ownerChanged); }

    // ---- settings
    TcxEditAlignment& Alignment();
    void SetAlignment(const TcxEditAlignment& value);
    bool StoresAlignment() const;
    TcxCustomEditPropertiesValues& AssignedValues() const;
    void SetAssignedValues(const TcxCustomEditPropertiesValues& value) { AssignedValues().Assign(&value); }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value);
    bool BeepOnError() const { return m_beepOnError; }
    void SetBeepOnError(bool value);
    // Made from ButtonsClass on first use.
    TcxEditButtons& Buttons() const;
    void SetButtons(const TcxEditButtons& value) { Buttons().Assign(&value); }
    TcxEditButtonsViewStyle ButtonsViewMode() const { return m_buttonsViewMode; }
    void SetButtonsViewMode(TcxEditButtonsViewStyle value);
    platform::TShortCut ClearKey() const { return m_clearKey; }
    void SetClearKey(platform::TShortCut value);
    platform::TShortCut ClickKey() const { return m_clickKey; }
    void SetClickKey(platform::TShortCut value);
    bool ImmediatePost() const { return m_immediatePost; }
    void SetImmediatePost(bool value);
    double MaxValue() const { return ReadMaxValue(); }
    void SetMaxValue(double value);
    double MinValue() const { return ReadMinValue(); }
    void SetMinValue(double value);
    bool ReadOnly() const { return ReadReadOnly(); }
    void SetReadOnly(bool value);
    bool TransparentView() const { return m_transparentView; }
    void SetTransparentView(bool value);
    bool UseLeftAlignmentOnEditing() const;
    void SetUseLeftAlignmentOnEditing(bool value);
    bool StoresUseLeftAlignmentOnEditing() const;
    bool MouseWheelEnabled() const { return m_mouseWheelEnabled; }
    void SetMouseWheelEnabled(bool value);
    bool ValidateOnEnter() const { return m_validateOnEnter; }
    void SetValidateOnEnter(bool value);

    // ---- the fallback chain: an assigned value, else the provider's default, else the class's
    bool ReadReadOnly() const;
    virtual double ReadMaxValue() const;
    virtual double ReadMinValue() const;
    // True when ReadOnly is assigned false; false when read-only; else what the provider allows.
    bool AllowsModification() const;
    bool UsesFieldDisplayFormatUnfocused() const;
    // The size an editor of these properties needs for a value, through a view data.
    TSize EditSizeFor(TcxCanvas& canvas, TcxCustomEditStyle* style, bool inPlace, const TcxEditSizeProperties& params,
                      const Variant& value);

    // ---- default values provider
    IcxEditDefaultValuesProvider* DefaultValuesProvider() const { return m_provider; }
    // Signals a change when the owner is an edit.
    void AttachDefaultValuesProvider(IcxEditDefaultValuesProvider* provider);
    virtual void ReleaseDefaultValuesProvider() { m_provider = nullptr; }

    // Tells ComponentFreed about components the properties depend on.
    TcxFreeNotificator& FreeNotificator();

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    // The default this class declares anew for a stored setting of an ancestor (a flag, an
    // integer or an ordinal; none keeps the ancestor's): such a value is not written.
    virtual std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const { return std::nullopt; }

    // ---- events
    TcxEditButtonClickEvent OnButtonClick;
    platform::TNotifyEvent OnChange;
    TcxEditClosePopupEvent OnPopupClosed;
    platform::TNotifyEvent OnEditValueChanged;
    TcxEditValidateEvent OnValidate;

    // ---- virtual operations
    virtual bool SupportsValidation() const { return false; }
    virtual bool DefaultUseLeftAlignmentOnEditing() const { return true; }
    virtual void ComponentFreed(platform::TComponent* component) {}
    virtual TAlignment DefaultHorzAlignment() const;
    // Bit 0: the data's display format may apply; bit 1: the data's currency flag is no format.
    virtual unsigned DisplayFormatFlags() const { return 0; }
    virtual void InputErrorText(int kind, QString& text) const;
    virtual bool UsesFieldDisplayFormat(bool focused) const;
    virtual bool NotifiesContentChange() const { return false; }
    virtual bool HandlesTabKey() const { return false; }
    virtual bool DisplayDependsOnFocus() const { return true; }
    virtual bool NotifiesEditValueChange() const { return false; }
    virtual void CopyExtraStateTo(TcxCustomEditProperties& other) const {}
    // The two values shown unfocused compare equal; false where they cannot be compared.
    virtual bool ValuesAreEqual(const Variant& a, const Variant& b) const;
    virtual std::unique_ptr<TcxCustomEditProperties> CreateSameClassInstance() const;
    // A view data of the family's class for the style; `extraFlag` is kept for descendants.
    virtual std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* style, bool inPlace,
                                                                  bool extraFlag = false);
    virtual void DisplayTextOfValue(const Variant& value, QString& text, bool fullText) const { text.clear(); }
    virtual unsigned FeatureFlags() const { return 0; }
    // 32 while there is a button.
    virtual unsigned CapabilityFlags() const;
    virtual bool IsActivatingChar(QChar c) const { return false; }
    virtual bool AcceptsEditValue(const Variant& value, bool focused) const { return true; }
    virtual bool CanRestoreOnEscape() const { return false; }
    virtual void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const
    {
        displayValue = editValue;
    }
    virtual void RestoreDefaultSettings();
    virtual void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error);
    virtual bool FormatsDisplayValue(bool focused) const { return false; }
    // Whether this class publishes MaxValue and MinValue (and so streams them).
    virtual bool PublishesValueRange() const { return false; }

protected:
    // Runs the OnValidate handlers; true when one reported an error and changed the text shown.
    bool RunValidateHandlers(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error);
    // The owner's handler runs with the propagation depth raised, also when it raises.
    virtual void PropagateChange();
    virtual void HandleAlignmentChange() { SignalChanged(); }
    virtual void HandleButtonsChange() { SignalChanged(); }

private:
    bool OwnerIsBeingDestroyed() const;
    bool OwnerIsEdit() const;
    template <class T>
    void WriteSetting(T& field, const T& value);

    mutable std::unique_ptr<TcxEditButtons> m_buttons;
    mutable platform::TNotice<platform::TCollection*, platform::TCollectionItem*>::Connection m_buttonsConnection;
    mutable std::unique_ptr<TcxCustomEditPropertiesValues> m_assignedValues;
    std::unique_ptr<TcxFreeNotificator> m_freeNotificator;
    TcxEditAlignment m_alignment;
    IcxEditDefaultValuesProvider* m_provider = nullptr;
    platform::TNotifyEvent m_ownerChanged;
    double m_maxValue = 0.0;
    double m_minValue = 0.0;
    unsigned m_lockCount = 0;
    int m_propagationDepth = 0;
    platform::TShortCut m_clearKey = platform::scNone;
    platform::TShortCut m_clickKey = kDefaultClickKey;
    TcxEditButtonsViewStyle m_buttonsViewMode = bvsNormal;
    signed char m_useLeftAlignmentOnEditing = -1;  // -1: the class's default
    bool m_autoSelect = true;
    bool m_beepOnError = false;
    bool m_changePending = false;
    bool m_keepPending = false;  // the pending change was marked while only suppressed
    bool m_changesSuppressed = false;
    bool m_immediatePost = false;
    bool m_readOnly = false;
    bool m_transparentView = false;
    bool m_mouseWheelEnabled = true;
    bool m_validateOnEnter = false;
};

using TcxCustomEditPropertiesClass = const TcxCustomEditProperties::TClass*;

// Every live properties object, in the order they were made.
const std::vector<TcxCustomEditProperties*>& EditPropertiesInstances();

// ---- in-place editor lists ------------------------------------------------------------------

// Pairs of an in-place editor and the properties it shows, kept by a host that reuses editors. The
// list owns neither; a properties object that goes is forgotten by every registered list.
class TcxInplaceEditorList {
public:
    struct TPair {
        TcxCustomEdit* Edit = nullptr;
        TcxCustomEditProperties* Properties = nullptr;
    };

    TcxInplaceEditorList();  // registers itself
    ~TcxInplaceEditorList();
    TcxInplaceEditorList(const TcxInplaceEditorList&) = delete;
    TcxInplaceEditorList& operator=(const TcxInplaceEditorList&) = delete;

    int Add(TcxCustomEdit* edit, TcxCustomEditProperties* properties = nullptr);
    int Count() const { return int(m_pairs.size()); }
    const TPair& Pair(int index) const { return m_pairs.at(size_t(index)); }
    // The first pair of the properties; without one and when `claim`, the first free pair whose
    // editor is exactly of the properties' EditClass takes them. -1 when none.
    int FindEditorPair(TcxCustomEditProperties* properties, bool claim);
    void ForgetProperties(const TcxCustomEditProperties* properties);

private:
    std::vector<TPair> m_pairs;
};

}  // namespace cx
