// The image editor: shows and edits a picture whose edit value is a picture value
// (cxPictureValue.h). A stored value keeps its bytes until the user changes the picture; a value
// that does not decode stays the edit value, is drawn as a placeholder and reported, so posting
// never turns it into Null. Cut, copy, paste, delete, load and save through keys and a context menu.
#pragma once

#include "controls/edit/cxEdit.h"
#include "controls/editors/cxPictureValue.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QMenu;

namespace cx {

class TcxCustomImage;

enum TcxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
using TcxPopupMenuItems = unsigned;  // bits 1 << TcxPopupMenuItem
constexpr TcxPopupMenuItems kDefaultPopupMenuItems = 0x3F;  // all but the custom item

enum class TcxImageTransparency { gtDefault, gtOpaque, gtTransparent };

// The items of the image editor's context menu.
class TcxPopupMenuLayout : public platform::TPersistent {
    PLATFORM_CLASS(TcxPopupMenuLayout, platform::TPersistent)
public:
    TcxPopupMenuItems MenuItems() const { return m_menuItems; }
    void SetMenuItems(TcxPopupMenuItems value) { m_menuItems = value; }
    bool Shows(TcxPopupMenuItem item) const { return m_menuItems & (1u << item); }
    const QString& CustomMenuItemCaption() const { return m_customCaption; }
    void SetCustomMenuItemCaption(const QString& value) { m_customCaption = value; }
    const QImage& CustomMenuItemGlyph() const { return m_customGlyph; }
    void SetCustomMenuItemGlyph(const QImage& value) { m_customGlyph = value; }
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    TcxPopupMenuItems m_menuItems = kDefaultPopupMenuItems;
    QString m_customCaption;
    QImage m_customGlyph;
};

// The class a name stands for: none for an empty name, `current` for a name not registered.
TcxGraphicClassRef GraphicClassNamed(const QString& name, TcxGraphicClassRef current);
// The class a picture is read as (`set`), or pasted as: a bitmap when none is set.
TcxGraphicClassRef PictureClassFor(TcxGraphicClassRef set, bool pasting);
// Streams a graphic class setting under `name`: the default class is not stored, none is stored
// as the flag "Is<name>Empty".
void DefineGraphicClassName(platform::TFiler& filer, const QString& name, TcxGraphicClassRef current,
                            const std::function<void(TcxGraphicClassRef)>& set);

using TcxImageAssignPictureEvent = std::function<void(platform::TObject* sender, const TcxPicture& picture)>;
using TcxImageGraphicClassEvent = std::function<void(platform::TObject* sender, bool pasting, TcxGraphicClassRef& graphicClass)>;
using TcxImageLoadErrorEvent = std::function<void(platform::TObject* sender, const QString& message)>;

// The image as drawn: gtOpaque drops its alpha; gtTransparent makes an image without alpha
// transparent where it has the colour of its bottom-left pixel.
QImage ImageWithTransparency(const QImage& image, TcxImageTransparency transparency);

// What painting reads: the picture (the editor's, or one of its own for a value painted in place)
// placed by the settings, or the caption when there is none.
class TcxImageViewInfo : public TcxCustomEditViewInfo {
    PLATFORM_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
public:
    const TcxPicture* Picture = nullptr;
    std::shared_ptr<const TcxPicture> OwnPicture;
    QString Caption;
    bool Center = true;
    bool Stretch = false;
    bool Proportional = true;
    bool ShowFocusRect = false;
    TcxImageTransparency GraphicTransparency = TcxImageTransparency::gtDefault;
    platform::TPoint ScrollOffset;
    // The client area with the room of the editor's scroll bars (ClientRect is without it).
    platform::TRect ContentRect;

    bool HasPicture() const { return Picture && !Picture->Empty(); }
    // Where the picture goes in the client area.
    platform::TRect PictureRect() const;
    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void PaintCore(TcxCanvas& canvas) override;
    // Only a caption shows states; a picture looks the same hot or not.
    bool StateChangeNeedsRepaint() const override { return !HasPicture(); }
};

class TcxImageViewData : public TcxCustomEditViewData {
    PLATFORM_CLASS(TcxImageViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    void Calculate(TcxCanvas& canvas, const platform::TRect& bounds, const platform::TPoint& p, int button,
                   platform::TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
    // In place: the value read into a picture of the view info's own.
    void PrepareViewInfoValue(const platform::Variant& value, TcxCustomEditViewInfo& viewInfo) override;
    TSize ContentSizeForValue(TcxCanvas& canvas, const platform::Variant& value,
                              const TcxEditSizeProperties& params) override;
};

class TcxCustomImageProperties : public TcxCustomEditProperties {
public:
    class TClass : public TcxCustomEditProperties::TClass {
    public:
        using TcxCustomEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override { return TcxImageViewData::StaticClass(); }
        TcxCustomEditViewInfoClass ViewInfoClass() const override { return TcxImageViewInfo::StaticClass(); }
    };
    PLATFORM_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)

public:
    explicit TcxCustomImageProperties(platform::TPersistent* owner);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    const QString& CustomFilter() const { return m_customFilter; }
    void SetCustomFilter(const QString& value) { m_customFilter = value; }
    // The class of new pictures and of the values read; none is allowed (set by an empty name).
    TcxGraphicClassRef GraphicClass() const { return m_graphicClass; }
    void SetGraphicClass(TcxGraphicClassRef value);
    QString GraphicClassName() const { return m_graphicClass ? m_graphicClass->Name : QString(); }
    // An empty name sets none; a name that is not registered changes nothing.
    void SetGraphicClassName(const QString& value);
    TcxImageTransparency GraphicTransparency() const { return m_graphicTransparency; }
    void SetGraphicTransparency(TcxImageTransparency value);
    TcxPopupMenuLayout& PopupMenuLayout() { return m_popupMenuLayout; }
    const TcxPopupMenuLayout& PopupMenuLayout() const { return m_popupMenuLayout; }
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value);
    bool ShowFocusRect() const { return m_showFocusRect; }
    void SetShowFocusRect(bool value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);

    // The class a value is read as, or a pasted picture written as: the set class, else a bitmap
    // when pasting; then OnGetGraphicClass may choose.
    virtual TcxGraphicClassRef GraphicClassFor(bool pasting) const;

    bool SupportsValidation() const override { return true; }
    bool CanRestoreOnEscape() const override { return true; }
    void DisplayTextOfValue(const platform::Variant& value, QString& text, bool fullText) const override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    TcxImageAssignPictureEvent OnAssignPicture;
    platform::TNotifyEvent OnCustomClick;
    TcxImageGraphicClassEvent OnGetGraphicClass;

private:
    QString m_caption;
    bool m_center = true;
    QString m_customFilter;
    TcxGraphicClassRef m_graphicClass = nullptr;
    TcxImageTransparency m_graphicTransparency = TcxImageTransparency::gtDefault;
    TcxPopupMenuLayout m_popupMenuLayout;
    bool m_proportional = true;
    bool m_showFocusRect = true;
    bool m_stretch = false;
};

using TcxImageProperties = TcxCustomImageProperties;

// Where a picture of `pictureSize` is drawn in `client`: its own size at the origin, fitted
// keeping its proportions (when it is larger, or always with stretch), or the whole area
// (stretch without proportions); centred when asked, else moved by the scroll offsets.
platform::TRect ImagePictureRect(const platform::TRect& client, platform::TSize pictureSize, bool center,
                                 bool stretch, bool proportional, platform::TPoint offset = {});

class TcxCustomImage : public TcxCustomEdit {
    PLATFORM_CLASS(TcxCustomImage, TcxCustomEdit)
public:
    ~TcxCustomImage() override;
    void AfterConstruction() override;

    TcxCustomImageProperties& ImageProperties() const
    {
        return static_cast<TcxCustomImageProperties&>(EffectiveProperties());
    }
    const TcxPicture& Picture() const { return m_picture; }
    // The class the editor reads values as and writes new pictures as.
    TcxGraphicClassRef GraphicClassFor(bool pasting) const;
    bool CanPasteFromClipboard() const;

    // What the context menu's items do; each asks the editor whether editing may begin.
    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void DeletePicture();
    // Reads a file as the editor's class (what the load dialog runs); false when it does not decode.
    bool LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;
    // The load and save dialogs: shown without blocking; the choice is applied when made.
    QFileDialog* ExecuteLoadDialog();
    QFileDialog* ExecuteSaveDialog();
    // The context menu as it would open now (items shown and enabled by the state).
    QMenu* ContextMenu();

    TcxCustomEditPropertiesClass PropertiesClass() const override;

    // The parent shows through where no picture covers the editor.
    bool Transparent() const { return TransparentView(); }
    void SetTransparent(bool value) { SetTransparentView(value); }
    // Where the picture is scrolled to: its pixel at the client area's corner.
    platform::TPoint ScrollPosition() const { return m_scrollPos; }
    // The picture scrolls when it is drawn at its own size and the editor is not in place.
    bool PictureScrolls() const;
    void BoundsChanged() override;

    // The stored value did not decode: the message, once per value stored. Without a handler the
    // application's exception reporter shows it.
    TcxImageLoadErrorEvent OnLoadError;
    TcxImageGraphicClassEvent OnGetGraphicClass;

protected:
    explicit TcxCustomImage(QWidget* parent = nullptr, bool inPlace = false);

    void SyncDisplayFromEditValue() override;
    void ApplyDisplayValue(const platform::Variant& value) override;
    bool IsAutoSizing() const override;
    void DoContextPopup(platform::TPoint mousePos, bool& handled) override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    bool UsesScrollBars() const override { return true; }
    bool ScrollsInPixels(TScrollBarKind) const override { return true; }
    void FillScrollBarsParameters() override;
    void ScrollContent(TScrollBarKind kind, TScrollCode code, int& position) override;
    virtual void DoCustomClick();
    bool HasContentToCut() const override { return !m_picture.Empty(); }

private:
    // A change the user made to the picture: the new value, the content change, the immediate post.
    void PictureChangedByUser(const std::function<void(TcxPicture&)>& change);
    void ReportLoadError();
    void ForEachImageProperties(const std::function<void(TcxCustomImageProperties&)>& action);
    void BuildContextMenu();

    // A new picture shows from its corner.
    void ResetScrolling();

    TcxPicture m_picture;
    platform::TPoint m_scrollPos;
    std::optional<platform::Variant> m_reportedValue;  // the value whose load failure was reported
    bool m_internalChange = false;
    QPointer<QMenu> m_menu;
};

class TcxImage : public TcxCustomImage {
    PLATFORM_CLASS(TcxImage, TcxCustomImage)
protected:
    using TcxCustomImage::TcxCustomImage;
};

platform::TUnitInitialization cxImageUnit();

}  // namespace cx
