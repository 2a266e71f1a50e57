// The image combo box: a fixed-list combo box whose items are a description, an image index and a
// value. The link between the list and the editor runs through values: the current item is the
// first whose value matches the edit value, and choosing an item makes its value the edit value;
// the text shown is the item's description (the default description for a value without one).
// The text area shows the item's image from the small images beside the description; the list
// draws each row's image (from the large images when set) in a column of its own.
#pragma once

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"
#include "controls/editors/cxImageComboBoxItems.h"

#include "platform/ImgList.h"

#include <vector>

namespace cx {

enum TcxImageAlign { iaLeft, iaRight };

// Where the image and the text go in the editor's client area: the image inside the area less 2
// pixels each side, `gap` pixels from the text (or centred without a text); the text rectangle is
// empty when the image takes the whole width.
struct TcxImageComboBoxLayout {
    TRect Image;
    TRect Text;
};
TcxImageComboBoxLayout ImageComboBoxLayout(const TRect& client, TSize image, TcxImageAlign align, bool showDescriptions,
                                           int gap);

// The text area: the text edit's, with the item's image from the small image list.
class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
    platform::TCustomImageList* Images = nullptr;
    int ImageIndex = -1;
    TRect ImageRect;

    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void MoveBy(int dx, int dy) override;
    void PaintCore(TcxCanvas& canvas) override;
};

class TcxImageComboBoxViewData : public TcxCustomDropDownEditViewData {
    PLATFORM_CLASS(TcxImageComboBoxViewData, TcxCustomDropDownEditViewData)
public:
    using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
    void Calculate(TcxCanvas& canvas, const platform::TRect& bounds, const platform::TPoint& p, int button,
                   platform::TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
    void PrepareViewInfoValue(const platform::Variant& value, TcxCustomEditViewInfo& viewInfo) override;
};

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
public:
    class TClass : public TcxCustomComboBoxProperties::TClass {
    public:
        using TcxCustomComboBoxProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override { return TcxImageComboBoxViewData::StaticClass(); }
        TcxCustomEditViewInfoClass ViewInfoClass() const override { return TcxImageComboBoxViewInfo::StaticClass(); }
    };
    PLATFORM_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)

public:
    explicit TcxCustomImageComboBoxProperties(platform::TPersistent* owner);

    // Small images: the text area, and the list without large ones. Watched: a list that is freed
    // leaves none, and a change of its images repaints.
    platform::TCustomImageList* Images() const { return m_images.List; }
    void SetImages(platform::TCustomImageList* value);
    // The images of the list when set.
    platform::TCustomImageList* LargeImages() const { return m_largeImages.List; }
    void SetLargeImages(platform::TCustomImageList* value);
    platform::TCustomImageList* ListImages() const { return LargeImages() ? LargeImages() : Images(); }

    const TcxImageComboBoxItemLookup& Lookup() const { return m_lookup; }
    const std::vector<TcxImageComboBoxItem>& Items() const { return m_lookup.Items; }
    void SetItems(const std::vector<TcxImageComboBoxItem>& items);
    // Appends an item; its image is its own index when the images cover it.
    void AddItem(const QString& description, const platform::Variant& value);
    QString DefaultDescription() const { return m_lookup.DefaultDescription; }
    void SetDefaultDescription(const QString& value);
    int DefaultImageIndex() const { return m_lookup.DefaultImageIndex; }
    void SetDefaultImageIndex(int value);
    bool ShowDescriptions() const { return m_lookup.ShowDescriptions; }
    void SetShowDescriptions(bool value);
    TcxImageAlign ImageAlign() const { return m_imageAlign; }
    void SetImageAlign(TcxImageAlign value);
    bool MultiLineText() const { return m_multiLineText; }
    void SetMultiLineText(bool value);

    bool IsLookupItemText(const QString& text) const override;
    bool ValuesAreEqual(const Variant& a, const Variant& b) const override;
    bool FormatsDisplayValue(bool) const override { return false; }
    bool AcceptsEditValue(const Variant&, bool) const override { return true; }
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;
    void ComponentFreed(platform::TComponent* component) override;

private:
    struct WatchedImages {
        platform::TCustomImageList* List = nullptr;
        platform::TNotice<platform::TCustomImageList*>::Connection Change;
    };
    void Watch(WatchedImages& watched, platform::TCustomImageList* value);
    // The list rows are the descriptions.
    void ItemsChanged();

    WatchedImages m_images;
    WatchedImages m_largeImages;

    TcxImageComboBoxItemLookup m_lookup;
    TcxImageAlign m_imageAlign = iaLeft;
    bool m_multiLineText = false;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
    PLATFORM_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
    using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
    PLATFORM_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomImageComboBoxProperties::StaticClass();
    }
    TcxCustomImageComboBoxProperties& ImageComboProperties() const
    {
        return static_cast<TcxCustomImageComboBoxProperties&>(EffectiveProperties());
    }
    // The value of the lookup's current item, Null for none.
    platform::Variant CurrentItemValue() const;
    // The item the text area shows: the lookup's current one, else the value's; -1 for none.
    int ShownItemIndex() const;
    // Calculates the view again when the shown item's image is not the one drawn.
    void FollowShownItemImage();
    // The item's value becomes the edit value (its description may name other items too).
    void SetItemIndex(int index) override;
    void ComputePopupSize(TSize& size) override;
    void AdjustInnerEditBounds() override;

protected:
    using TcxCustomComboBox::TcxCustomComboBox;

    TcxComboBoxListBox* CreateListBox() override;

    std::unique_ptr<TcxCustomTextEditLookupData> CreateLookupData() override;
    platform::Variant PendingEditValue() const override { return CurrentItemValue(); }
    // The shown text is not consulted: the current item decides.
    void DisplayValueToEditValue(const Variant&, Variant& editValue, bool) override { editValue = CurrentItemValue(); }
    void SyncDisplayFromEditValue() override;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
    PLATFORM_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxImageComboBoxProperties::StaticClass(); }
    TcxImageComboBoxProperties& Properties() const
    {
        return static_cast<TcxImageComboBoxProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomImageComboBox::TcxCustomImageComboBox;
};

// An image combo box as a filter field: one of its items (with its description), chosen from a
// list that opens at once, compared for equality or tested for null.
class TcxFilterImageComboBoxHelper : public TcxFilterComboBoxHelper {
public:
    class TClass : public TcxFilterComboBoxHelper::TClass {
    public:
        using TcxFilterComboBoxHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
    };
    PLATFORM_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
};

platform::TUnitInitialization cxImageComboBoxUnit();

}  // namespace cx
