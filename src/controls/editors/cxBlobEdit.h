// The blob edit: a large value (memo text, a picture, OLE data or raw bytes) edited in a small
// cell. The editor shows an icon or a short text; its popup holds a memo or an image editor with
// OK and Cancel in the popup's panel.
//
// What the popup held becomes the value only when it was changed and the popup closed by OK (or
// a closing key with AlwaysSaveData), or by anything but Cancel with AlwaysSaveData (a click
// outside, Tab). A picture that was not changed is never saved again: its bytes stay the value,
// even when they do not decode (the popup then shows a placeholder and reports the failure).
#pragma once

#include "controls/edit/cxPopupEdit.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"
#include "controls/editors/cxButtons.h"
#include "controls/editors/cxImage.h"
#include "controls/editors/cxMemo.h"

#include <QPointer>

namespace cx {

enum TcxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
// Scoped: the push button has a paint style of the same names.
enum class TcxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };

// What the editor shows for a value of a kind (`editing`: a focused memo shows its whole text).
QString BlobDisplayText(const platform::Variant& value, TcxBlobEditKind kind, TcxBlobPaintStyle style, bool editing);
// The text hosts (grids, filters) show for a value.
QString BlobHostDisplayText(const platform::Variant& value, TcxBlobEditKind kind, TcxBlobPaintStyle style);
// The icon of a kind: 0 empty blob, 1 blob, 2 empty memo, 3 memo, 4 empty picture, 5 picture,
// 6 empty OLE, 7 OLE.
int BlobIconIndex(TcxBlobEditKind kind, const platform::Variant& value);
constexpr int kBlobIconCount = 8;
// The icon pictures (ours), 16 x 16.
const QImage& BlobIcon(int index);
// Whether a closing popup hands its content over.
bool BlobPopupValueTaken(bool storageModified, TcxPopupCloseReason reason, bool alwaysSaveData);
// The close reason of a key pressed in the popup's memo or image, pcrUnknown for a key that does
// not close it. Escape always cancels; the others accept only with AlwaysSaveData.
TcxPopupCloseReason BlobPopupKeyReason(std::uint16_t key, platform::TShiftState shift, bool enterCloses,
                                       bool alwaysSaveData);

class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxBlobEditViewInfo, TcxCustomTextEditViewInfo)
public:
    int IconIndex = -1;  // none: the text shows
    TRect IconRect;
    // What the blob shows as text. The editor's line holds no value, so the text the text edit
    // would paint (the line's) is never the blob's.
    QString BlobText;
    bool PopupOpen = false;

    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void MoveBy(int dx, int dy) override;
    void PaintCore(TcxCanvas& canvas) override;
    bool RepaintChangesInRect(platform::TControl* window, const TRect& innerEditRect,
                              const TcxCustomEditViewInfo* previous) override;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
    PLATFORM_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
public:
    using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
    void Calculate(TcxCanvas& canvas, const platform::TRect& bounds, const platform::TPoint& p, int button,
                   platform::TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
    void PrepareViewInfoValue(const platform::Variant& value, TcxCustomEditViewInfo& viewInfo) override;
    QString DisplayTextForValue(const platform::Variant& value) override;
    // An icon needs its width beside whatever the frame and buttons take.
    void CalculateEditSize(TcxCanvas& canvas, TSize& frameSize, const TcxCustomEditViewInfo& viewInfo,
                           TSize& minContentSize) override;
    // The text shown, never the value's bytes, sizes the editor.
    TSize ContentSize(TcxCanvas& canvas, const platform::Variant& value, const TcxEditSizeProperties& params) override;

private:
    void PrepareBlobValue(const platform::Variant& value, bool editing, TcxBlobEditViewInfo& viewInfo) const;
};

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
public:
    class TClass : public TcxCustomPopupEditProperties::TClass {
    public:
        using TcxCustomPopupEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override { return TcxBlobEditViewData::StaticClass(); }
        TcxCustomEditViewInfoClass ViewInfoClass() const override { return TcxBlobEditViewInfo::StaticClass(); }
    };
    PLATFORM_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)

public:
    explicit TcxCustomBlobEditProperties(platform::TPersistent* owner);

    TcxBlobEditKind BlobEditKind() const { return m_blobEditKind; }
    // Memo and picture get a drop-down button, the others an ellipsis.
    void SetBlobEditKind(TcxBlobEditKind value);
    // bekAuto read from the bound data: a graphic is a picture, a memo a memo, OLE data OLE,
    // anything else (and no binding) a blob. Without active data the setting stays as it is.
    TcxBlobEditKind EffectiveBlobEditKind() const;
    TcxBlobPaintStyle BlobPaintStyle() const { return m_blobPaintStyle; }
    void SetBlobPaintStyle(TcxBlobPaintStyle value);
    bool AlwaysSaveData() const { return m_alwaysSaveData; }
    void SetAlwaysSaveData(bool value) { m_alwaysSaveData = value; }
    bool MemoAutoReplace() const { return m_memoAutoReplace; }
    void SetMemoAutoReplace(bool value) { m_memoAutoReplace = value; }
    // The editor itself shows no text of its own: its case and OEM conversion are the memo's.
    TEditCharCase MemoCharCase() const { return CharCase(); }
    void SetMemoCharCase(TEditCharCase value) { SetCharCase(value); }
    bool MemoOEMConvert() const { return OEMConvert(); }
    void SetMemoOEMConvert(bool value) { SetOEMConvert(value); }
    int MemoMaxLength() const { return m_memoMaxLength; }
    void SetMemoMaxLength(int value) { m_memoMaxLength = std::max(0, value); }
    platform::TScrollStyle MemoScrollBars() const { return m_memoScrollBars; }
    void SetMemoScrollBars(platform::TScrollStyle value) { m_memoScrollBars = value; }
    bool MemoWantReturns() const { return m_memoWantReturns; }
    void SetMemoWantReturns(bool value) { m_memoWantReturns = value; }
    bool MemoWantTabs() const { return m_memoWantTabs; }
    void SetMemoWantTabs(bool value) { m_memoWantTabs = value; }
    bool MemoWordWrap() const { return m_memoWordWrap; }
    void SetMemoWordWrap(bool value) { m_memoWordWrap = value; }
    bool PictureAutoSize() const { return m_pictureAutoSize; }
    void SetPictureAutoSize(bool value) { m_pictureAutoSize = value; }
    const QString& PictureFilter() const { return m_pictureFilter; }
    void SetPictureFilter(const QString& value) { m_pictureFilter = value; }
    TcxGraphicClassRef PictureGraphicClass() const { return m_pictureGraphicClass; }
    void SetPictureGraphicClass(TcxGraphicClassRef value);
    QString PictureGraphicClassName() const;
    // An empty name sets none; a name that is not registered changes nothing.
    void SetPictureGraphicClassName(const QString& value);
    TcxImageTransparency PictureTransparency() const { return m_pictureTransparency; }
    void SetPictureTransparency(TcxImageTransparency value);
    bool ShowExPopupItems() const { return m_showExPopupItems; }
    void SetShowExPopupItems(bool value) { m_showExPopupItems = value; }
    bool ShowPicturePopup() const { return m_showPicturePopup; }
    void SetShowPicturePopup(bool value) { m_showPicturePopup = value; }
    // The popup window takes the size of the editor's font (on unless a descendant turns it off).
    bool PopupFontFollowsEditor() const { return m_popupFontFollowsEditor; }
    void SetPopupFontFollowsEditor(bool value) { m_popupFontFollowsEditor = value; }

    // The class pictures are read as: the set class, else a bitmap when pasting; then
    // OnGetGraphicClass may choose.
    TcxGraphicClassRef GraphicClassFor(bool pasting) const;

    TcxEditEditingStyle EditingStyle() const override { return TcxEditEditingStyle::esNoEdit; }
    bool DropsDownOnClick() const override { return true; }
    bool SupportsValidation() const override { return EffectiveBlobEditKind() == bekMemo; }
    bool AcceptsEditValue(const platform::Variant&, bool) const override { return true; }
    bool ValidateEditText(QString&) const override { return true; }
    // Equal only for memo texts shown as text: any other assignment counts as a change.
    bool ValuesAreEqual(const platform::Variant& a, const platform::Variant& b) const override;
    void DisplayTextOfValue(const platform::Variant& value, QString& text, bool fullText) const override;
    void EditValueToDisplayValue(const platform::Variant& editValue, platform::Variant& displayValue,
                                 bool focused) const override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;

    TcxImageAssignPictureEvent OnAssignPicture;
    TcxImageGraphicClassEvent OnGetGraphicClass;

private:
    TcxBlobEditKind m_blobEditKind = bekAuto;
    TcxBlobPaintStyle m_blobPaintStyle = TcxBlobPaintStyle::bpsIcon;
    bool m_alwaysSaveData = true;
    bool m_memoAutoReplace = false;
    int m_memoMaxLength = 0;
    platform::TScrollStyle m_memoScrollBars = platform::ssNone;
    bool m_memoWantReturns = true;
    bool m_memoWantTabs = true;
    bool m_memoWordWrap = true;
    bool m_pictureAutoSize = true;
    QString m_pictureFilter;
    TcxGraphicClassRef m_pictureGraphicClass = nullptr;
    TcxImageTransparency m_pictureTransparency = TcxImageTransparency::gtDefault;
    bool m_showExPopupItems = true;
    bool m_showPicturePopup = true;
    bool m_popupFontFollowsEditor = true;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
    PLATFORM_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
    using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

// The keys that close the blob popup reach its owner through this hook first.
using TcxBlobPopupKeyHook = std::function<bool(std::uint16_t key, platform::TShiftState shift)>;

// The memo of a memo popup.
class TcxPopupMemo : public TcxMemo {
    PLATFORM_CLASS(TcxPopupMemo, TcxMemo)
public:
    TcxBlobPopupKeyHook OnPopupKey;

protected:
    using TcxMemo::TcxMemo;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
};

// The image editor of a picture popup.
class TcxPopupImage : public TcxImage {
    PLATFORM_CLASS(TcxPopupImage, TcxImage)
public:
    TcxBlobPopupKeyHook OnPopupKey;

protected:
    using TcxImage::TcxImage;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
};

class TcxCustomBlobEdit : public TcxCustomPopupEdit {
    PLATFORM_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomBlobEditProperties::StaticClass(); }
    TcxCustomBlobEditProperties& BlobProperties() const
    {
        return static_cast<TcxCustomBlobEditProperties&>(EffectiveProperties());
    }

    // The storage of the open (or last) popup: a memo or an image editor, else none.
    TcxPopupMemo* PopupMemo() const;
    TcxPopupImage* PopupImage() const;
    TcxButton* OkButton() const { return m_okButton; }
    TcxButton* CancelButton() const { return m_cancelButton; }
    // A character typed into the editor goes on into its memo popup (with MemoAutoReplace in
    // place of the memo's text); false when there is no memo to take it.
    bool TakeForwardedChar(QChar c);
    // The class the popup image reads and writes pictures as.
    TcxGraphicClassRef GraphicClassFor(bool pasting) const;
    platform::Variant EffectiveEditValue() const override;
    // The popup edits the value; the editor's own line never takes typing.
    bool IsEditable() const override { return true; }
    void ReadOnlyChanged() override;
    void SyncInnerEditAppearance() override;

    bool CanDropDown() const override;
    std::unique_ptr<TcxCustomEditPopupWindow> CreatePopupWindow() override;
    void InitializePopup() override;
    void ConfigurePopupWindow() override;
    void ComputePopupSize(TSize& size) override;
    void ArrangePopupContent(const TRect& clientRect) override;
    void PopupWindowClosed() override;

    // The picture in the popup did not decode: the message. Without a handler the application's
    // exception reporter shows it.
    TcxImageLoadErrorEvent OnLoadError;
    TcxImageGraphicClassEvent OnGetGraphicClass;

protected:
    using TcxCustomPopupEdit::TcxCustomPopupEdit;

    void InitializeEdit() override;
    IcxCustomInnerEdit* CreateInnerEdit() override;
    platform::Variant PendingEditValue() const override { return ReadEditValue(); }
    // The text shown is no value: the value stays what it is.
    void DisplayValueToEditValue(const Variant&, Variant& editValue, bool) override { editValue = ReadEditValue(); }
    void SyncDisplayFromEditValue() override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    // A font or colour set while the popup is open reaches its memo and buttons at once.
    void StyleValuesChanged(TcxContainerStyle* style) override;

    virtual void PreparePopupStorage();
    virtual void FreePopupStorage();

private:
    void PrepareMemoStorage();
    void PrepareImageStorage();
    // The popup only shows the value: it offers Close alone and its storage takes nothing.
    bool PopupIsReadOnly();
    void MakeButtons();
    // The memo takes the editor's font and colour, the buttons its font.
    void ApplyEditorLookToPopup();
    void StorageChanged();
    bool HandlePopupKey(std::uint16_t key, platform::TShiftState shift, bool enterCloses);
    // The image's Load dialog closed: with the popup already gone, an accepted picture is taken
    // over at once (else it would be lost), and the editor reports the close.
    void StorageDialogClosed(int reason);
    // The popup's content becomes the value by the take-over rule.
    void TakePopupValue(TcxPopupCloseReason reason);
    TSize ButtonSize();

    QPointer<TcxCustomEdit> m_storage;  // held by the popup window
    QPointer<TcxButton> m_okButton;
    QPointer<TcxButton> m_cancelButton;
    bool m_storageModified = false;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
    PLATFORM_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxBlobEditProperties::StaticClass(); }
    TcxBlobEditProperties& Properties() const
    {
        return static_cast<TcxBlobEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomBlobEdit::TcxCustomBlobEdit;
};

platform::TUnitInitialization cxBlobEditUnit();

}  // namespace cx
