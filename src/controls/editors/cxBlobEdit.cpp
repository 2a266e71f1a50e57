/*
 * Shows a blob value in a cell either as a small icon or as text, and edits it in a popup that
 * holds a memo or an image, depending on the blob kind. The view data fills the view info with the
 * icon index, the text and the rectangles, and the view info paints them. The properties hold the
 * memo and picture settings, stream them, and turn bekAuto into a concrete kind through the
 * default values provider. When the popup opens, the editor builds or reuses the storage control,
 * loads the value into it and adds OK/Cancel buttons. StorageChanged marks the storage modified,
 * and TakePopupValue writes the value back on close when BlobPopupValueTaken allows it.
 */
#include "controls/editors/cxBlobEdit.h"

#include "controls/editors/cxButtons.h"
#include "controls/editors/cxEditorsSettings.h"

#include "controls/core/cxDrawTextUtils.h"
#include "controls/core/cxGraphics.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Streaming.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QScopeGuard>

#include <array>

namespace cx {

using namespace platform;

namespace {

// Virtual-key codes for the function keys are consecutive, so F1 plus 3 is F4.
constexpr std::uint16_t kVkF4 = VK_F1 + 3;

bool IsEmptyBlob(const Variant& value)
{
    // A null or unassigned value, or an empty string, counts as no value and picks the outlined
    // icon of a pair.
    return value.IsNull() || value.IsEmpty() || (VarIsStr(value) && value.ToString().isEmpty());
}

// The kinds' glyph pairs in the icon list.
int IconPairOf(TcxBlobEditKind kind)
{
    // Each kind owns two adjacent icons: twice the pair number is its empty icon and the next one
    // is its filled icon. bekBlob, bekAuto and any other kind share pair 0.
    switch (kind) {
    case bekMemo: return 1;
    case bekPict: return 2;
    case bekOle: return 3;
    default: return 0;
    }
}

// A sheet with a folded corner; a value that is there is filled in, an empty one only outlined.
QImage DrawBlobIcon(int index)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Odd indices are the filled variants; BlobIconIndex adds 1 exactly when the value is present.
    const bool filled = index % 2 == 1;
    const QColor ink = filled ? QColor(40, 40, 40) : QColor(140, 140, 140);
    p.setPen(ink);
    p.setBrush(filled ? QColor(255, 255, 240) : QColor(245, 245, 245));
    p.drawPolygon(QPolygon({QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(2, 14)}));
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    // index / 2 picks the pair's picture: 0 dots, 1 lines, 2 hill, and pair 3 or any higher pair
    // the framed square.
    switch (index / 2) {
    case 0:  // raw bytes: two rows of dots
        for (int x = 4; x <= 11; x += 2) {
            p.drawPoint(x, 7);
            p.drawPoint(x + (x % 4 == 0 ? 1 : 0), 10);
        }
        break;
    case 1:  // text lines
        for (int y = 6; y <= 12; y += 2) p.drawLine(4, y, y == 12 ? 8 : 11, y);
        break;
    case 2:  // a hill under a sun
        p.setPen(filled ? QColor(30, 120, 40) : ink);
        p.drawLine(3, 13, 7, 8);
        p.drawLine(7, 8, 12, 13);
        p.setPen(filled ? QColor(220, 160, 0) : ink);
        p.drawRect(9, 6, 2, 2);
        break;
    default:  // an embedded object: a framed square
        p.setPen(filled ? QColor(30, 80, 170) : ink);
        p.setBrush(Qt::NoBrush);
        p.drawRect(4, 6, 7, 6);
        p.drawLine(4, 8, 11, 8);
        break;
    }
    return image;
}

}  // namespace

QString BlobDisplayText(const Variant& value, TcxBlobEditKind kind, TcxBlobPaintStyle style, bool editing)
{
    const bool text = VarIsStr(value);
    // While a memo is being edited, its whole string is shown, line breaks included.
    if (editing && kind == bekMemo && text) return value.ToString();
    if (style == TcxBlobPaintStyle::bpsDefault) {
        const bool null = value.IsNull() || value.IsEmpty();
        // In the default style a memo or picture shows a localized label, the empty one for a null
        // or unassigned value. An empty string is not null here, so it gets the non-empty label,
        // unlike IsEmptyBlob. Every other kind gets no text.
        if (kind == bekMemo) return LoadLocalizedString(null ? cxSBlobMemoEmpty : cxSBlobMemo);
        if (kind == bekPict) return LoadLocalizedString(null ? cxSBlobPictureEmpty : cxSBlobPicture);
        return {};
    }
    if (style == TcxBlobPaintStyle::bpsText && kind == bekMemo && text) {
        const QString all = value.ToString();
        // The text style shows only the first line: "ab\r\ncd" finds a break at 2 and gives "ab",
        // and a string with no break is returned whole.
        const qsizetype end = all.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        return end < 0 ? all : all.left(end);
    }
    // The icon style, and text-style values that are not memo strings, show no text; the icon path
    // draws them instead.
    return {};
}

QString BlobHostDisplayText(const Variant& value, TcxBlobEditKind kind, TcxBlobPaintStyle style)
{
    // In a host's cell a missing value shows nothing. A picture always shows its label whatever
    // the style, and a memo follows BlobDisplayText outside editing.
    if (value.IsNull() || value.IsEmpty()) return {};
    switch (kind) {
    case bekMemo: return BlobDisplayText(value, kind, style, false);
    case bekPict: return LoadLocalizedString(cxSBlobPicture);
    case bekOle: return QStringLiteral("OLE");
    default: return QStringLiteral("BLOB");
    }
}

int BlobIconIndex(TcxBlobEditKind kind, const Variant& value)
{
    // Example: a picture with a value gives 2 * 2 + 1 = 5, and an empty picture gives 4.
    return IconPairOf(kind) * 2 + (IsEmptyBlob(value) ? 0 : 1);
}

const QImage& BlobIcon(int index)
{
    // The icons are drawn once, on the first call, and then shared by every editor.
    static const std::array<QImage, kBlobIconCount> icons = [] {
        std::array<QImage, kBlobIconCount> made;
        for (int i = 0; i < kBlobIconCount; ++i) made[std::size_t(i)] = DrawBlobIcon(i);
        return made;
    }();
    // An index out of range is clamped, so -1 gives icon 0 and anything too large gives the last
    // icon.
    return icons[std::size_t(std::clamp(index, 0, kBlobIconCount - 1))];
}

bool BlobPopupValueTaken(bool storageModified, TcxPopupCloseReason reason, bool alwaysSaveData)
{
    // Nothing is taken unless the storage was changed. Accepting always takes the value. Any other
    // reason except cancel, such as closing by clicking elsewhere, takes it only when
    // AlwaysSaveData is set.
    return storageModified && (reason == pcrAccept || (reason != pcrCancel && alwaysSaveData));
}

TcxPopupCloseReason BlobPopupKeyReason(std::uint16_t key, TShiftState shift, bool enterCloses, bool alwaysSaveData)
{
    // Escape always cancels. F4 without Alt, Alt+Up or Alt+Down, and Enter when enterCloses is set
    // all close the popup. A closing key accepts only under AlwaysSaveData and otherwise cancels.
    // pcrUnknown means the key does not close the popup and is left to the storage.
    const bool alt = shift & ssAlt;
    bool closes = false;
    switch (key) {
    case VK_ESCAPE: return pcrCancel;
    case kVkF4: closes = !alt; break;
    case VK_UP:
    case VK_DOWN: closes = alt; break;
    case VK_RETURN: closes = enterCloses; break;
    default: break;
    }
    if (!closes) return pcrUnknown;
    return alwaysSaveData ? pcrAccept : pcrCancel;
}

// ---- view info and view data ----------------------------------------------------------------

void TcxBlobEditViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomTextEditViewInfo::CopyFrom(viewInfo);
    const auto* other = dynamic_cast<const TcxBlobEditViewInfo*>(&viewInfo);
    if (!other) return;
    IconIndex = other->IconIndex;
    IconRect = other->IconRect;
    BlobText = other->BlobText;
    PopupOpen = other->PopupOpen;
}

// The blob's text or icon, and the focus rectangle the open popup hides, change with the value
// and the popup: the client area is painted again.
bool TcxBlobEditViewInfo::RepaintChangesInRect(platform::TControl* window, const TRect& innerEditRect,
                                               const TcxCustomEditViewInfo* previous)
{
    bool changed = TcxCustomTextEditViewInfo::RepaintChangesInRect(window, innerEditRect, previous);
    const auto* before = dynamic_cast<const TcxBlobEditViewInfo*>(previous);
    if (window && before &&
        (before->PopupOpen != PopupOpen || before->IconIndex != IconIndex || before->BlobText != BlobText)) {
        // ClientRect is relative to the view info, so it is shifted by Origin into the window's
        // coordinates before it is invalidated.
        window->InvalidateRect(OffsetRect(ClientRect, Origin.X, Origin.Y));
        changed = true;
    }
    return changed;
}

void TcxBlobEditViewInfo::MoveBy(int dx, int dy)
{
    TcxCustomTextEditViewInfo::MoveBy(dx, dy);
    IconRect.Offset(dx, dy);
}

void TcxBlobEditViewInfo::PaintCore(TcxCanvas& canvas)
{
    // A negative IconIndex marks the text styles: the blob text becomes Text and the text painting
    // draws it. In the icon style only the base chrome is painted, then the icon is drawn clipped
    // to the client area, and the scope guard pops the clip on every exit.
    if (IconIndex < 0) {
        Text = BlobText;
        TcxCustomTextEditViewInfo::PaintCore(canvas);
    } else {
        TcxCustomEditViewInfo::PaintCore(canvas);
        canvas.PushClipRegion();
        const auto restore = qScopeGuard([&canvas] { canvas.PopClipRegion(); });
        canvas.IntersectClip(ClientRect);
        const QImage& icon = BlobIcon(IconIndex);
        AlphaDraw(*canvas.DeviceContext(), IconRect, icon, {0, 0, icon.width(), icon.height()});
    }
    // The focus rectangle sits one pixel inside the client area and is hidden while the popup is
    // open.
    if (Focused && !PopupOpen) {
        TRect focus = ClientRect;
        focus.Inflate(-1, -1);
        canvas.DrawFocusRectangle(focus);
    }
}

void TcxBlobEditViewData::PrepareBlobValue(const Variant& value, bool editing, TcxBlobEditViewInfo& viewInfo) const
{
    const auto& properties = static_cast<const TcxCustomBlobEditProperties&>(*Properties);
    const TcxBlobEditKind kind = properties.EffectiveBlobEditKind();
    // The icon style clears the text so that only the icon is drawn. The other styles set
    // IconIndex to -1, which PaintCore reads as the choice of the text path.
    if (properties.BlobPaintStyle() == TcxBlobPaintStyle::bpsIcon) {
        viewInfo.IconIndex = BlobIconIndex(kind, value);
        viewInfo.BlobText.clear();
    } else {
        viewInfo.IconIndex = -1;
        viewInfo.BlobText = BlobDisplayText(value, kind, properties.BlobPaintStyle(), editing);
    }
    // Text mirrors BlobText so that the inherited text painting and sizing see the blob's text,
    // not the inner line's.
    viewInfo.Text = viewInfo.BlobText;
}

QString TcxBlobEditViewData::DisplayTextForValue(const Variant& value)
{
    const auto& properties = static_cast<const TcxCustomBlobEditProperties&>(*Properties);
    return BlobDisplayText(value, properties.EffectiveBlobEditKind(), properties.BlobPaintStyle(), false);
}

void TcxBlobEditViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    TcxCustomDropDownEditViewData::PrepareViewInfoValue(value, viewInfo);
    // Outside editing, a memo gets its first-line or label text rather than its full string.
    if (auto* blob = dynamic_cast<TcxBlobEditViewInfo*>(&viewInfo)) PrepareBlobValue(value, false, *blob);
}

void TcxBlobEditViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                    TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    TcxCustomDropDownEditViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    auto* blob = dynamic_cast<TcxBlobEditViewInfo*>(&viewInfo);
    if (!blob) return;
    // Turning this off makes the text view info paint the text itself, because the blob's inner
    // line draws nothing.
    blob->InnerEditShowsText = false;
    // A focus rectangle is drawn only for a standalone editor, never in a host's cell.
    blob->Focused = Focused && !InPlace;
    if (const auto* edit = dynamic_cast<const TcxCustomBlobEdit*>(Edit)) {
        blob->PopupOpen = edit->IsPopupOpen();
        // Focused is passed as the editing flag, so a focused memo shows its full text.
        PrepareBlobValue(edit->EditValue(), Focused, *blob);
    }
    // One line, centred; cut with an ellipsis where it cannot be widened (not in a host's cell
    // unless the mouse is over it).
    const bool ellipsis = !InPlace || (ContainerState & csfHot);
    blob->TextFlags = cxtfSingleLine | cxtfAlignVCenter | (ellipsis ? cxtfEndEllipsis : 0u);
    const TRect client = blob->ClientRect;
    // The icon is centred in the client area: a 40x20 client with a 16x16 icon gives an offset of
    // 12 across and 2 down.
    const int w = BlobIcon(0).width(), h = BlobIcon(0).height();
    blob->IconRect = platform::Bounds(client.Left + (client.Width() - w) / 2, client.Top + (client.Height() - h) / 2, w, h);
}

void TcxBlobEditViewData::CalculateEditSize(TcxCanvas& canvas, TSize& frameSize, const TcxCustomEditViewInfo& viewInfo,
                                            TSize& minContentSize)
{
    TcxCustomDropDownEditViewData::CalculateEditSize(canvas, frameSize, viewInfo, minContentSize);
    const auto& properties = static_cast<const TcxCustomBlobEditProperties&>(*Properties);
    // In the icon style the frame is widened by one icon's width to make room for it.
    if (properties.BlobPaintStyle() == TcxBlobPaintStyle::bpsIcon) frameSize.cx += BlobIcon(0).width();
}

TSize TcxBlobEditViewData::ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties& params)
{
    // The content is measured on the display text, so the size of raw bytes never affects it.
    return TcxCustomDropDownEditViewData::ContentSize(canvas, Variant(DisplayTextForValue(value)), params);
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomBlobEditProperties::TClass::EditClass() const { return TcxBlobEdit::StaticClass(); }

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* owner) : TcxCustomPopupEditProperties(owner)
{
    const auto& classes = RegisteredGraphicClasses();
    // The first registered graphic class is the default picture class, or none when no class is
    // registered.
    m_pictureGraphicClass = classes.empty() ? nullptr : classes.front();
    SetImmediatePopup(true);
    SetImmediateDropDown(true);  // a typed character opens the popup and goes on into it
    SetPopupMinWidth(160);
    SetPopupMinHeight(140);
    SetPopupSysPanelStyle(true);
    Buttons().ButtonAt(0)->SetKind(bkEllipsis);
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind value)
{
    // Setting the current kind again returns before any change is signalled.
    if (value == m_blobEditKind) return;
    m_blobEditKind = value;
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    // Memo and picture kinds get a drop-down button, and the other kinds an ellipsis. The check
    // guards against a properties object whose buttons were removed.
    if (Buttons().Count() > 0) Buttons().ButtonAt(0)->SetKind(value == bekMemo || value == bekPict ? bkDown : bkEllipsis);
    SignalChanged();
}

TcxBlobEditKind TcxCustomBlobEditProperties::EffectiveBlobEditKind() const
{
    // bekAuto is resolved here: with no provider it becomes bekBlob, and a provider with no active
    // data leaves it bekAuto, which gets no popup storage and the blob icon pair.
    if (m_blobEditKind != bekAuto) return m_blobEditKind;
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    if (!provider) return bekBlob;
    if (!provider->HasActiveData()) return bekAuto;
    switch (provider->DefaultBlobKind()) {
    case bkGraphic: return bekPict;
    case bkMemo: return bekMemo;
    case bkOle: return bekOle;
    default: return bekBlob;
    }
}

void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle value) { StoreEditorSetting(*this, m_blobPaintStyle, value); }

void TcxCustomBlobEditProperties::SetPictureGraphicClass(TcxGraphicClassRef value)
{
    StoreEditorSetting(*this, m_pictureGraphicClass, value);
}

void TcxCustomBlobEditProperties::SetPictureTransparency(TcxImageTransparency value)
{
    StoreEditorSetting(*this, m_pictureTransparency, value);
}

QString TcxCustomBlobEditProperties::PictureGraphicClassName() const
{
    return m_pictureGraphicClass ? m_pictureGraphicClass->Name : QString();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const QString& value)
{
    SetPictureGraphicClass(GraphicClassNamed(value, m_pictureGraphicClass));
}

TcxGraphicClassRef TcxCustomBlobEditProperties::GraphicClassFor(bool pasting) const
{
    TcxGraphicClassRef result = PictureClassFor(m_pictureGraphicClass, pasting);
    // The properties' handler may replace the class chosen from the picture class and the pasting
    // flag.
    if (OnGetGraphicClass) OnGetGraphicClass(const_cast<TcxCustomBlobEditProperties*>(this), pasting, result);
    return result;
}

bool TcxCustomBlobEditProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    // Only text-style memos holding two equal strings compare equal; every other pair is reported
    // as different.
    return m_blobPaintStyle == TcxBlobPaintStyle::bpsText && EffectiveBlobEditKind() == bekMemo && VarIsStr(a) && VarIsStr(b) &&
           a.ToString() == b.ToString();
}

void TcxCustomBlobEditProperties::DisplayTextOfValue(const Variant& value, QString& text, bool) const
{
    text = BlobHostDisplayText(value, EffectiveBlobEditKind(), m_blobPaintStyle);
}

void TcxCustomBlobEditProperties::EditValueToDisplayValue(const Variant&, Variant& displayValue, bool) const
{
    // The line shows nothing of a blob: the view info draws the icon or the text.
    displayValue = Variant(QString());
}

void TcxCustomBlobEditProperties::Assign(const TPersistent* source)
{
    // Changes are locked for the whole copy and unlocked by the guard on every path, including the
    // early return for a source that is not a blob properties object.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomPopupEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomBlobEditProperties*>(source);
    if (!other) return;
    SetBlobEditKind(other->m_blobEditKind);
    SetBlobPaintStyle(other->m_blobPaintStyle);
    // These fields are copied straight, without their setters; only the kind and the paint style
    // go through setters.
    m_alwaysSaveData = other->m_alwaysSaveData;
    m_memoAutoReplace = other->m_memoAutoReplace;
    m_memoMaxLength = other->m_memoMaxLength;
    m_memoScrollBars = other->m_memoScrollBars;
    m_memoWantReturns = other->m_memoWantReturns;
    m_memoWantTabs = other->m_memoWantTabs;
    m_memoWordWrap = other->m_memoWordWrap;
    m_pictureAutoSize = other->m_pictureAutoSize;
    m_pictureFilter = other->m_pictureFilter;
    m_pictureGraphicClass = other->m_pictureGraphicClass;
    m_pictureTransparency = other->m_pictureTransparency;
    m_showExPopupItems = other->m_showExPopupItems;
    m_showPicturePopup = other->m_showPicturePopup;
    m_popupFontFollowsEditor = other->m_popupFontFollowsEditor;
    OnAssignPicture = other->OnAssignPicture;
    OnGetGraphicClass = other->OnGetGraphicClass;
}

void TcxCustomBlobEditProperties::DefineProperties(TFiler& filer)
{
    using P = TcxCustomBlobEditProperties;
    TcxCustomPopupEditProperties::DefineProperties(filer);
    // The memo's case and OEM conversion are the editor's, stored with its text settings.
    TcxStoredSettings<P>(filer, *this)
        .AddEnum("BlobEditKind", &P::BlobEditKind, &P::SetBlobEditKind, bekAuto, bekBlob)
        .AddEnum("BlobPaintStyle", &P::BlobPaintStyle, &P::SetBlobPaintStyle, TcxBlobPaintStyle::bpsIcon,
                 TcxBlobPaintStyle::bpsText)
        .Add("AlwaysSaveData", &P::AlwaysSaveData, &P::SetAlwaysSaveData, true)
        .Add("MemoAutoReplace", &P::MemoAutoReplace, &P::SetMemoAutoReplace, false)
        .Add("MemoMaxLength", &P::MemoMaxLength, &P::SetMemoMaxLength, 0)
        .AddEnum("MemoScrollBars", &P::MemoScrollBars, &P::SetMemoScrollBars, platform::ssNone, platform::ssBoth)
        .Add("MemoWantReturns", &P::MemoWantReturns, &P::SetMemoWantReturns, true)
        .Add("MemoWantTabs", &P::MemoWantTabs, &P::SetMemoWantTabs, true)
        .Add("MemoWordWrap", &P::MemoWordWrap, &P::SetMemoWordWrap, true)
        .Add("PictureAutoSize", &P::PictureAutoSize, &P::SetPictureAutoSize, true)
        .Add("PictureFilter", &P::PictureFilter, &P::SetPictureFilter, QString())
        .AddEnum("PictureTransparency", &P::PictureTransparency, &P::SetPictureTransparency,
                 TcxImageTransparency::gtDefault, TcxImageTransparency::gtTransparent)
        .Add("ShowExPopupItems", &P::ShowExPopupItems, &P::SetShowExPopupItems, true)
        .Add("ShowPicturePopup", &P::ShowPicturePopup, &P::SetShowPicturePopup, true);
    // The graphic class is streamed by its name and set back through the setter when it is read.
    DefineGraphicClassName(filer, QStringLiteral("PictureGraphicClassName"), m_pictureGraphicClass,
                           [this](TcxGraphicClassRef value) { SetPictureGraphicClass(value); });
}

std::optional<std::int64_t> TcxCustomBlobEditProperties::RedeclaredDefault(std::string_view name) const
{
    // The redeclared defaults match the values the constructor sets, so these properties count as
    // default at those values.
    static constexpr TcxRedeclaredDefault kDefaults[] = {
        {"ImmediatePopup", 1}, {"PopupMinHeight", 140}, {"PopupMinWidth", 160}, {"PopupSysPanelStyle", 1}};
    // Names not in this table are looked up in the popup edit properties.
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomPopupEditProperties::RedeclaredDefault(name);
}

// ---- the popup storages ---------------------------------------------------------------------

void TcxPopupMemo::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    // The hook sees the key first; a key it handles is zeroed so the memo does not process it too.
    if (OnPopupKey && OnPopupKey(key, shift)) {
        key = 0;
        return;
    }
    TcxMemo::HandleKeyDown(key, shift);
}

void TcxPopupImage::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    if (OnPopupKey && OnPopupKey(key, shift)) {
        key = 0;
        return;
    }
    TcxImage::HandleKeyDown(key, shift);
}

namespace {

// The memo's lines as the stored text keeps them; an empty memo stores no text at all.
Variant MemoValue(const TcxPopupMemo& memo)
{
    // The lines are joined with CRLF. An emptied memo gives Null rather than an empty string, so
    // it reads as no value.
    const QString text = memo.Lines().join(QStringLiteral("\r\n"));
    return text.isEmpty() ? Variant::Null() : Variant(text);
}

// Escape reaches the window before its memo or image: it cancels as they would.
class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
public:
    using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;

protected:
    void KeyDown(std::uint16_t& key, TShiftState shift) override
    {
        auto* edit = dynamic_cast<TcxCustomPopupEdit*>(OwnerEdit());
        // Only a plain Escape, while open and owned by a popup edit, is taken here; anything else
        // goes to the base window.
        if (key == VK_ESCAPE && shift == TShiftState{} && IsOpen() && edit) {
            edit->ClosePopupWithReason(this, pcrCancel);
            key = 0;
            return;
        }
        TcxPopupEditPopupWindow::KeyDown(key, shift);
    }

public:
    // The memo takes the character even while the window is still taking the focus.
    void ForwardCharToFocus(QChar c) override
    {
        auto* edit = dynamic_cast<TcxCustomBlobEdit*>(OwnerEdit());
        // The base forwarding runs when there is no blob owner, or when the owner refuses the
        // character (no memo, no inner memo, or read-only).
        if (!edit || !edit->TakeForwardedChar(c)) TcxPopupEditPopupWindow::ForwardCharToFocus(c);
    }
};

// The editor's line takes the focus and the keys but shows no value: it lets the icon or the
// text drawn by the editor show through.
class TcxBlobInnerEdit : public TcxCustomInnerTextEdit {
public:
    explicit TcxBlobInnerEdit(TcxCustomTextEdit* owner) : TcxCustomInnerTextEdit(owner) { SetOpaque(false); }
    // The editor's colour goes to the line; its base stays clear.
    void ClearLineBase()
    {
        QLineEdit* line = LineEdit();
        // A base that is already transparent is left alone, so the palette is not set again on
        // every appearance sync.
        if (line->palette().color(QPalette::Base) == QColor(Qt::transparent)) return;
        QPalette palette = line->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        line->setPalette(palette);
    }

protected:
    // Painting nothing leaves the editor's own icon or text visible under the line.
    void Paint() override {}
};

}  // namespace

// ---- the editor -----------------------------------------------------------------------------

void TcxCustomBlobEdit::InitializeEdit()
{
    TcxCustomPopupEdit::InitializeEdit();
    SetTabStop(true);
}

TcxPopupMemo* TcxCustomBlobEdit::PopupMemo() const { return dynamic_cast<TcxPopupMemo*>(m_storage.data()); }
TcxPopupImage* TcxCustomBlobEdit::PopupImage() const { return dynamic_cast<TcxPopupImage*>(m_storage.data()); }

TcxGraphicClassRef TcxCustomBlobEdit::GraphicClassFor(bool pasting) const
{
    TcxGraphicClassRef result = BlobProperties().GraphicClassFor(pasting);
    if (OnGetGraphicClass) OnGetGraphicClass(const_cast<TcxCustomBlobEdit*>(this), pasting, result);
    return result;
}

// The icon or text follows the value; the editor's line never shows it.
void TcxCustomBlobEdit::SyncDisplayFromEditValue()
{
    // While the editor is being created only a repaint is asked for; the view info is recalculated
    // once creation is done.
    if (!IsCreating()) RefreshViewInfoAtCursor();
    Invalidate();
}

IcxCustomInnerEdit* TcxCustomBlobEdit::CreateInnerEdit() { return new TcxBlobInnerEdit(this); }

void TcxCustomBlobEdit::SyncInnerEditAppearance()
{
    TcxCustomPopupEdit::SyncInnerEditAppearance();
    if (auto* inner = dynamic_cast<TcxBlobInnerEdit*>(InnerLineEdit())) inner->ClearLineBase();
}

void TcxCustomBlobEdit::ReadOnlyChanged()
{
    // The inner line is always read-only whatever the editor's setting: values are changed only in
    // the popup.
    if (InnerTextEdit()) InnerTextEdit()->WriteInnerReadOnly(true);
}

Variant TcxCustomBlobEdit::EffectiveEditValue() const
{
    if (IsPopupOpen()) {
        // While the popup is open the value comes from the storage, so it includes edits that have
        // not been taken yet.
        if (TcxPopupMemo* memo = PopupMemo()) return MemoValue(*memo);
        if (TcxPopupImage* image = PopupImage()) return image->EditValue();
    }
    return TcxCustomPopupEdit::EffectiveEditValue();
}

std::unique_ptr<TcxCustomEditPopupWindow> TcxCustomBlobEdit::CreatePopupWindow()
{
    return std::make_unique<TcxBlobEditPopupWindow>(this);
}

// The popup can open only once a storage exists, and only memo and picture kinds get one.
bool TcxCustomBlobEdit::CanDropDown() const { return m_storage && TcxCustomPopupEdit::CanDropDown(); }

void TcxCustomBlobEdit::InitializePopup()
{
    TcxCustomPopupEdit::InitializePopup();
    PreparePopupStorage();
}

void TcxCustomBlobEdit::PreparePopupStorage()
{
    const TcxBlobEditKind kind = BlobProperties().EffectiveBlobEditKind();
    // Any other kind, bekAuto included, frees the storage and leaves it empty, so the method stops
    // after this step.
    if (kind == bekMemo)
        PrepareMemoStorage();
    else if (kind == bekPict)
        PrepareImageStorage();
    else
        FreePopupStorage();
    if (!m_storage) return;
    m_storage->Properties().SetReadOnly(PopupIsReadOnly());
    // The value goes in last: no later setting reads it again (a picture that does not decode is
    // reported once).
    const Variant value = ReadEditValue();
    if (TcxPopupMemo* memo = PopupMemo()) {
        // The memo takes only string values; anything else is loaded as Null.
        memo->SetEditValue(VarIsStr(value) ? value : Variant::Null());
    } else {
        // Bytes that do not decode stay the image's value; emptied first, it reports them anew.
        m_storage->SetEditValue(Variant::Null());
        m_storage->SetEditValue(value);
    }
    // The flag is cleared after the value is loaded, so changes raised while loading do not count
    // as edits.
    m_storageModified = false;
    TcxCustomBlobEditProperties& p = BlobProperties();
    {
        // Nobody needs to hear that the storage is the popup control.
        p.LockChanges();
        const auto unlock = qScopeGuard([&p] { p.UnlockChanges(false); });
        p.SetPopupControl(m_storage);
    }
    MakeButtons();
}

void TcxCustomBlobEdit::FreePopupStorage()
{
    TcxCustomBlobEditProperties& p = BlobProperties();
    // The properties are detached only while they still point at this storage.
    if (p.PopupControl() == m_storage) {
        p.LockChanges();
        const auto unlock = qScopeGuard([&p] { p.UnlockChanges(false); });
        p.SetPopupControl(nullptr);
    }
    // The OK and Cancel buttons are freed with the storage; MakeButtons builds them again on the
    // next popup.
    delete m_okButton.data();
    delete m_cancelButton.data();
    delete m_storage.data();
}

void TcxCustomBlobEdit::PrepareMemoStorage()
{
    // A storage of the other type is freed first, so a kind change swaps an image for a memo.
    if (m_storage && !PopupMemo()) FreePopupStorage();
    if (!m_storage) {
        auto* memo = CreateHeld<TcxPopupMemo>(PopupWindow());
        memo->SetVisible(false);
        memo->OnPopupKey = [this, memo](std::uint16_t key, TShiftState shift) {
            // Enter closes the memo popup when the memo does not want returns, or when Ctrl is
            // held.
            const bool enterCloses = !memo->Properties().WantReturns() || (shift & ssCtrl);
            return HandlePopupKey(key, shift, enterCloses);
        };
        memo->Properties().OnChange = [this](TObject*) { StorageChanged(); };
        memo->EditStyle().SetBorderStyle(cbsNone);
        m_storage = memo;
    }
    TcxPopupMemo& memo = *PopupMemo();
    const TcxCustomBlobEditProperties& p = BlobProperties();
    TcxMemoProperties& mp = memo.Properties();
    mp.SetCharCase(p.CharCase());
    mp.SetMaxLength(p.MemoMaxLength());
    mp.SetOEMConvert(p.MemoOEMConvert());
    mp.SetScrollBars(p.MemoScrollBars());
    mp.SetWantReturns(p.MemoWantReturns());
    mp.SetWantTabs(p.MemoWantTabs());
    mp.SetWordWrap(p.MemoWordWrap());
    // A memo popup never auto-sizes to its content.
    BlobProperties().SetPopupAutoSize(false);
}

void TcxCustomBlobEdit::PrepareImageStorage()
{
    if (m_storage && !PopupImage()) FreePopupStorage();
    if (!m_storage) {
        auto* image = CreateHeld<TcxPopupImage>(PopupWindow());
        image->SetVisible(false);
        // Enter always closes an image popup.
        image->OnPopupKey = [this](std::uint16_t key, TShiftState shift) { return HandlePopupKey(key, shift, true); };
        image->Properties().OnChange = [this](TObject*) { StorageChanged(); };
        image->Properties().OnPopupClosed = [this](TObject*, int reason) { StorageDialogClosed(reason); };
        image->OnGetGraphicClass = [this](TObject*, bool pasting, TcxGraphicClassRef& graphicClass) {
            graphicClass = GraphicClassFor(pasting);
        };
        image->OnLoadError = [this](TObject*, const QString& message) {
            // Load errors go to the editor's OnLoadError when it is set; otherwise they are raised
            // as an editor error.
            if (OnLoadError)
                OnLoadError(this, message);
            else
                HandleException("EcxEditError", message.toStdString());
        };
        m_storage = image;
    }
    TcxPopupImage& image = *PopupImage();
    const TcxCustomBlobEditProperties& p = BlobProperties();
    auto& ip = static_cast<TcxCustomImageProperties&>(image.Properties());
    ip.SetShowFocusRect(false);
    ip.SetStretch(true);
    ip.SetCustomFilter(p.PictureFilter());
    ip.SetGraphicTransparency(p.PictureTransparency());
    ip.SetGraphicClass(p.PictureGraphicClass());
    TcxPopupMenuItems items = 0;
    if (p.ShowPicturePopup()) {
        items = kDefaultPopupMenuItems;
        // Without the extra items, Load and Save are taken out of the default picture menu.
        if (!p.ShowExPopupItems()) items &= ~((1u << pmiLoad) | (1u << pmiSave));
    }
    ip.PopupMenuLayout().SetMenuItems(items);
    BlobProperties().SetPopupAutoSize(p.PictureAutoSize());
}

// The character that opened the memo popup goes to its end, or with MemoAutoReplace replaces
// its text; either way the memo counts as changed. Written as the memo's value, it stays when the
// memo takes the focus afterwards.
bool TcxCustomBlobEdit::TakeForwardedChar(QChar c)
{
    TcxPopupMemo* memo = PopupMemo();
    if (!memo || !memo->InnerMemo() || memo->Properties().ReadOnly()) return false;
    // Example: a memo holding "ab" and the character 'c' give "abc" with the caret at 3; with
    // MemoAutoReplace they give "c" with the caret at 1.
    QString text = BlobProperties().MemoAutoReplace() ? QString() : memo->InnerMemo()->PlainText();
    text += c;
    const int maxLength = memo->Properties().MaxLength();
    if (maxLength > 0 && MemoValueLength(text) > maxLength) return true;  // no room: the character is dropped
    memo->SetEditValue(Variant(MemoValueText(text)));
    memo->InnerMemo()->SetCaretPosition(int(text.size()));
    StorageChanged();
    return true;
}

void TcxCustomBlobEdit::StorageChanged()
{
    m_storageModified = true;
    // The first change enables OK and makes it the default button, which MakeButtons left off.
    if (m_okButton) {
        m_okButton->SetEnabled(true);
        m_okButton->SetDefault(true);
    }
}

void TcxCustomBlobEdit::StorageDialogClosed(int reason)
{
    if (IsPopupOpen()) return;  // OK, Cancel or a closing key decide
    // Accepting the image's own dialog while the popup is closed takes the value at once; the
    // close is reported for any reason.
    if (reason == pcrAccept) TakePopupValue(pcrAccept);
    FireClosePopup(reason);
}

bool TcxCustomBlobEdit::HandlePopupKey(std::uint16_t key, TShiftState shift, bool enterCloses)
{
    const TcxPopupCloseReason reason =
        BlobPopupKeyReason(key, shift, enterCloses, BlobProperties().AlwaysSaveData());
    if (reason == pcrUnknown) return false;
    // The storage is passed as the sender of the close.
    ClosePopupWithReason(m_storage, reason);
    return true;
}

TSize TcxCustomBlobEdit::ButtonSize()
{
    const QFontMetrics metrics(CurrentEditStyle().DisplayFont().ToQFont());
    int width = 0;
    for (const TcxButton* button : {m_okButton.data(), m_cancelButton.data()})
        if (button) width = std::max(width, metrics.horizontalAdvance(RemovePrefixChars(button->Caption()) + QStringLiteral("00")));
    return {width, MulDiv(metrics.height(), 20, 13)};
}

bool TcxCustomBlobEdit::PopupIsReadOnly()
{
    // The popup is read-only when the properties are, when no data is available, or when
    // modification is not allowed.
    return BlobProperties().ReadOnly() || !DataBinding().IsDataAvailable() || !IsModificationAllowed();
}

void TcxCustomBlobEdit::MakeButtons()
{
    // A read-only popup has no OK button, and its single button reads Close.
    const bool closeOnly = PopupIsReadOnly();
    if (!m_cancelButton) {
        m_cancelButton = CreateHeld<TcxButton>(PopupWindow());
        m_cancelButton->OnClick = [this](TObject* sender) { ClosePopupWithReason(sender, pcrCancel); };
    }
    m_cancelButton->SetCaption(LoadLocalizedString(closeOnly ? cxSBlobButtonClose : cxSBlobButtonCancel));
    if (closeOnly) {
        delete m_okButton.data();
    } else {
        if (!m_okButton) {
            m_okButton = CreateHeld<TcxButton>(PopupWindow());
            m_okButton->SetCaption(LoadLocalizedString(cxSBlobButtonOK));
            m_okButton->OnClick = [this](TObject* sender) { ClosePopupWithReason(sender, pcrAccept); };
        }
        // OK starts disabled and not default, and StorageChanged turns both on.
        m_okButton->SetEnabled(false);
        m_okButton->SetDefault(false);
    }
    for (TcxButton* button : {m_okButton.data(), m_cancelButton.data()})
        if (button) button->SetVisible(true);
    ApplyEditorLookToPopup();
}

void TcxCustomBlobEdit::ApplyEditorLookToPopup()
{
    TFont& font = CurrentEditStyle().DisplayFont();
    if (TcxPopupMemo* memo = PopupMemo()) {
        memo->EditStyle().SetFont(&font);
        memo->EditStyle().SetColor(CurrentEditStyle().Color());
    }
    for (TcxButton* button : {m_okButton.data(), m_cancelButton.data()})
        if (button) button->setFont(font.ToQFont());
}

void TcxCustomBlobEdit::StyleValuesChanged(TcxContainerStyle* style)
{
    TcxCustomPopupEdit::StyleValuesChanged(style);
    if (!IsBeingDestroyed() && IsPopupOpen()) ApplyEditorLookToPopup();
}

void TcxCustomBlobEdit::ConfigurePopupWindow()
{
    TcxCustomPopupEdit::ConfigurePopupWindow();
    TcxCustomEditPopupWindow& w = *PopupWindow();
    w.SetCloseButton(false);
    if (BlobProperties().PopupFontFollowsEditor()) w.Font().SetSize(CurrentEditStyle().DisplayFont().Size());
    const TSize button = ButtonSize();
    const int h = button.cy;
    // The panel is a third taller than a button: h = 20 gives 26.
    w.SetRequestedSysPanelHeight(h + h / 3);
    // Each button takes its width plus a gap of h / 3. Example: buttons 60 wide with h = 20 give
    // (60 + 6) * 2 = 132, plus 10, plus the scroll bar width (17) = 159, so a PopupMinWidth of 160
    // wins.
    const int buttons = (button.cx + h / 3) * (m_okButton ? 2 : 1);
    w.SetMinWidth(std::max(BlobProperties().PopupMinWidth(), GetSystemMetrics(SM_CXVSCROLL) + buttons + h / 2));
}

void TcxCustomBlobEdit::ComputePopupSize(TSize& size)
{
    TcxPopupImage* image = PopupImage();
    // Only an image storage with PictureAutoSize sizes to its picture; all other cases use the
    // base size.
    if (!image || !BlobProperties().PictureAutoSize()) return TcxCustomPopupEdit::ComputePopupSize(size);
    const TSize picture = image->Picture().Size();
    // A small picture still leaves room for the buttons and the minimum size.
    TcxCustomEditPopupWindow& w = *PopupWindow();
    const TRect e = w.Extents();
    // The picture gets 4 pixels of margin, but the size is never less than the window minimum less
    // its extents: a 50x30 picture with a minimum width of 160 and extents of 2 on each side gets
    // a width of 156.
    size = {std::max(picture.cx + 4, w.Sizing().MinWidth - e.Left - e.Right),
            std::max(picture.cy + 4, w.Sizing().MinHeight - e.Top - e.Bottom)};
}

void TcxCustomBlobEdit::ArrangePopupContent(const TRect& clientRect)
{
    TcxCustomPopupEdit::ArrangePopupContent(clientRect);
    if (!m_cancelButton) return;
    TcxCustomEditPopupWindow& w = *PopupWindow();
    const TcxCustomEditPopupWindowViewInfo& vi = w.EditViewInfo();
    const TSize size = ButtonSize();
    const int h = size.cy;
    const bool top = IsTopGripCorner(vi.Frame.GripCorner);
    const bool gripRight = !IsLeftGripCorner(vi.Frame.GripCorner) && vi.Frame.Sizeable;
    const TRect inner = vi.Layout.Inner;
    const int panelHeight = vi.SysPanelHeight();
    const int panelTop = top ? inner.Top : inner.Bottom - panelHeight;
    // Centred in the panel, two pixels toward the window's edge.
    const int y = panelTop + (panelHeight - h) / 2 + (top ? -2 : 2);
    // When the grip is on the right, the buttons start left of the grip zone plus h / 6; otherwise
    // they start 2 * (h / 6) in from the edge.
    int right = inner.Right - (gripRight ? vi.Layout.GripZone.Width() + h / 6 : 2 * (h / 6));
    // Cancel goes at the right, and OK, when present, goes left of it; each step moves left by a
    // button width plus an h / 3 gap.
    for (TcxButton* button : {m_cancelButton.data(), m_okButton.data()}) {
        if (!button) continue;
        button->SetBounds(right - size.cx, y, size.cx, h);
        button->raise();
        right -= size.cx + h / 3;
    }
}

void TcxCustomBlobEdit::TakePopupValue(TcxPopupCloseReason reason)
{
    // The flag is cleared before editing starts, so a value that cannot be written because editing
    // is refused is dropped, not kept for a later close.
    if (!m_storage || !BlobPopupValueTaken(m_storageModified, reason, BlobProperties().AlwaysSaveData())) return;
    m_storageModified = false;
    if (!TryBeginEditing()) return;
    // Change events stay locked while the value is written and are unlocked by the guard on every
    // path.
    LockChangeEvents(true);
    const auto unlock = qScopeGuard([this] { LockChangeEvents(false); });
    TcxPopupImage* image = PopupImage();
    Variant value;
    if (TcxPopupMemo* memo = PopupMemo()) {
        value = MemoValue(*memo);
    } else if (image) {
        value = image->EditValue();
    }
    ChangeEditValue(value);
    AssignModifiedAfterEnter(true);
    if (image) {
        const auto fire = [this, image](TcxCustomBlobEditProperties& properties) {
            if (properties.OnAssignPicture) properties.OnAssignPicture(this, image->Picture());
        };
        // OnAssignPicture is fired on the properties returned by Properties(), and also on
        // BlobProperties() when a repository item is used.
        fire(static_cast<TcxCustomBlobEditProperties&>(Properties()));
        if (RepositoryItem()) fire(BlobProperties());
    }
    // With ImmediatePost the value is posted right away when it needs posting.
    if (EffectiveProperties().ImmediatePost() && NeedsPosting()) PostEditValue(true);
}

void TcxCustomBlobEdit::PopupWindowClosed()
{
    // The value is taken, by the recorded close reason, before the base handles the close.
    TakePopupValue(CloseReason());
    TcxCustomPopupEdit::PopupWindowClosed();
}

void TcxCustomBlobEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomPopupEdit::HandlePropertiesChange(properties);
    // The inner line is set read-only again after any property change.
    ReadOnlyChanged();
    if (IsBeingDestroyed()) return;
    if (TcxPopupImage* image = PopupImage()) {
        auto& shown = static_cast<TcxCustomImageProperties&>(image->Properties());
        // An existing image storage is kept in step with the picture class and the transparency.
        shown.SetGraphicClass(BlobProperties().PictureGraphicClass());
        shown.SetGraphicTransparency(BlobProperties().PictureTransparency());
    }
    Invalidate();
}

platform::TUnitInitialization cxBlobEditUnit()
{
    // Registration runs at unit initialization and unregistration at finalization.
    return {"cxBlobEdit",
            [] { RegisterEditorUnit(TcxBlobEditProperties::StaticClass(), scxSEditRepositoryBlobItem, nullptr); },
            [] { UnregisterEditorUnit(TcxBlobEditProperties::StaticClass(), nullptr); }};
}

}  // namespace cx
